// Serves the simulated modules on UDP: one socket per port pair, answers sent back to the
// sender or broadcast through the adapter the request came in on, the transport faults
// (drop, split, delay), tracing and the state file.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/udp_socket.h"
#include "platform/wake_event.h"
#include "tools/modsim/modsim_engine.h"

namespace belora::modsim {

struct TPair {
  uint16_t Local = 0;   // where the tool listens: broadcast answers go there
  uint16_t Remote = 0;  // where the modules listen; 0 picks a free port
};

struct TServerOptions {
  std::string Listen_Ip;  // empty: every local address (needed to hear broadcasts)
  std::vector<TPair> Pairs;
  std::string State_File;  // written after every change
  bool Trace = false;      // every datagram in hex on standard error
  bool Quiet = false;      // no event lines on standard output
};

// What another responder on the same sockets (the bootloader) makes of a datagram.
struct TFrontAnswer {
  bool Taken = false;           // the datagram goes no further
  std::vector<TBytes> Replies;  // back to the sender, after Delay_Ms
  std::vector<std::string> Events, Warnings;
  int Delay_Ms = 0;
};

class TModSimServer {
 public:
  TModSimServer(TModSim sim, TServerOptions options);
  ~TModSimServer();
  TModSimServer(const TModSimServer&) = delete;
  TModSimServer& operator=(const TModSimServer&) = delete;

  // Sees every datagram before the modules do; set before Start.
  void Set_Front(std::function<TFrontAnswer(const TRequest&)> front) { front_ = std::move(front); }
  // Binds every pair and starts serving; false with the port and the reason in *error.
  bool Start(std::string* error);
  // Stops serving; the modules stay.
  void Stop();
  // The port pair i listens on (the chosen one when 0 was asked for).
  uint16_t Port(size_t i) const;
  std::vector<TModule> Modules() const;
  bool Save_State(std::string* error) const;
  // Datagrams taken in and fully handled, for tests that must know a message has landed.
  uint64_t Handled() const { return handled_; }

 private:
  struct TSocket {
    std::unique_ptr<TUdpSocket> Udp;
    TPair Pair;
  };
  struct TQueued {
    int64_t Due_Ms;
    size_t Socket;
    TBytes Data;
    bool Broadcast;
    uint32_t To_Ip;
    uint16_t To_Port;
    int If_Index;          // adapter the request came in on; 0 when unknown
    std::string Local_Ip;  // our address on it, as the source of a broadcast answer
  };
  void Loop();
  void Receive(size_t s);
  void Queue(TQueued q);
  void Send_Due();
  void Send(const TQueued& q);
  void Trace(const char* direction, const std::string& peer, const TBytes& data) const;

  TServerOptions options_;
  mutable std::mutex lock_;  // guards sim_
  TModSim sim_;
  std::vector<TSocket> sockets_;
  TWake_Event wake_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::deque<TQueued> queue_;  // by due time
  std::function<TFrontAnswer(const TRequest&)> front_;
  std::atomic<uint64_t> handled_{0};
  uint64_t answers_ = 0;
  mutable std::mutex save_lock_;
};

// "LOCAL:REMOTE", or a lone local port giving LOCAL:LOCAL+1 (67 and 5000 name the two
// pairs of the modules).
bool Parse_Pair(const std::string& text, TPair& out);

}  // namespace belora::modsim
