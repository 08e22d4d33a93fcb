// A TCP client connection over a non-blocking socket: connect with time-out and
// optional local address, write everything, wait for and read what has arrived.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/bytes.h"

namespace belora {

class TTcpListener;

// Failures come back as false, 0 or an empty array; Last_Error() holds the errno
// value of the last failure (ETIMEDOUT for a connect time-out, ENXIO for a host
// name that does not resolve, EINVAL for an unusable local address).
// Reads and writes may run on two threads at once; Connect and Close may not run
// alongside anything else.
class TTcpSocket {
 public:
  TTcpSocket() = default;
  ~TTcpSocket();
  TTcpSocket(const TTcpSocket&) = delete;
  TTcpSocket& operator=(const TTcpSocket&) = delete;
  TTcpSocket(TTcpSocket&& other) noexcept;
  TTcpSocket& operator=(TTcpSocket&& other) noexcept;

  // Closes any previous connection first. host: a dotted IPv4 address or a name. With the
  // GUI's pump installed, raising *stop (when given) ends the wait for the peer early.
  bool Connect(const std::string& host, uint16_t port, int timeout_ms, const std::string& bind_ip = "",
               uint16_t bind_port = 0, bool no_delay = true, const std::atomic<bool>* stop = nullptr);
  void Close();

  // Socket open and the peer not known to have closed; looks at the socket.
  bool Connected();
  // Whether that look found bytes waiting to be read.
  bool Input_Seen() const { return input_seen_; }
  bool Is_Open() const { return fd_ >= 0; }
  bool Peer_Closed() const { return peer_closed_; }

  // Returns how many bytes went out; gives up when the socket takes nothing for
  // stall_timeout_ms.
  size_t Write_All(const uint8_t* data, size_t size, int stall_timeout_ms = 5000);
  size_t Write_All(const TBytes& data, int stall_timeout_ms = 5000) {
    return Write_All(data.data(), data.size(), stall_timeout_ms);
  }

  size_t Available() const;
  // True when a Read has something to say: data, or the peer's close or an error.
  // A signal of wake_fd (a TWake_Event's descriptor) ends the wait early with false.
  bool Wait_Readable(int timeout_ms, int wake_fd = -1);
  // Whatever has arrived, up to max bytes, without waiting. Empty with
  // Peer_Closed() set when the peer has closed.
  TBytes Read(size_t max = 65536);
  // Appends what has arrived (up to max bytes) to out without waiting; the count appended.
  size_t Read_Append(TBytes& out, size_t max = SIZE_MAX);

  uint16_t Local_Port() const;
  std::string Peer_Address() const;
  uint16_t Peer_Port() const;
  int Last_Error() const { return last_error_; }

 private:
  friend class TTcpListener;
  void Adopt(int fd);
  bool Connect_To(uint32_t address, uint16_t port, int64_t deadline_ms, uint32_t bind_address, uint16_t bind_port,
                  bool no_delay, const std::atomic<bool>* stop);
  // Waits for a connect in progress until the deadline; wait_slice(ms) is the system's wait,
  // 1 once settled, 0 when the slice passed, -1 with errno. 0 once settled, else the errno
  // value why not (ETIMEDOUT, ECANCELED when stop was set).
  static int Wait_Connected(const std::function<int(int)>& wait_slice, int64_t deadline_ms,
                            const std::atomic<bool>* stop);
  // One system send or receive without waiting: the byte count, 0 for the peer's close
  // (receive only), or -1 with err set to the errno value (EAGAIN: nothing now).
  long Send_Some(const uint8_t* data, size_t size, int& err);
  long Receive_Some(uint8_t* into, size_t size, int& err);

  int fd_ = -1;
  std::atomic<bool> peer_closed_{false};
  bool input_seen_ = false;
  std::atomic<int> last_error_{0};
};

}  // namespace belora
