// The bootloader's UDP connection: a socket bound to an adapter and the local port of the
// pair in force, which says why when it cannot be bound or used.
#pragma once
#include <cstdint>
#include <string>

#include "platform/udp_failure.h"
#include "platform/udp_socket.h"

namespace belora::firmware {

class TBootConnection {
 public:
  // ABound_IP "" binds to every adapter; APort 0 lets the system choose.
  bool Open(const std::string& ABound_IP, uint16_t APort);
  void Close() { FSocket.Close(); }
  bool Send(const std::string& Host, uint16_t Port, const TBytes& Data);
  // Through the adapter Bound_IP ("" = routing chooses) to 255.255.255.255; through a
  // loopback adapter to that address. Send through a loopback-bound socket goes there too.
  bool Broadcast(const std::string& Bound_IP, uint16_t Port, const TBytes& Data);
  enum class TReceived : uint8_t { rcDatagram, rcNothing, rcError };
  // Waits up to Wait_Ms for one datagram; on rcError Failure() says why. After a Send only
  // a datagram from the address and port sent to counts; others are dropped (rcNothing).
  TReceived Receive(TBytes& Data, int Wait_Ms);
  // Datagrams dropped for coming from another socket.
  uint64_t Foreign() const { return FForeign; }
  // Drops what is already waiting, so a late reply never passes for the next one.
  void Drain();
  const TUdpFailure& Failure() const { return FFailure; }
  uint16_t Local_Port() const { return FSocket.Local_Port(); }

 private:
  TUdpSocket FSocket;
  TUdpFailure FFailure;
  std::string FBound_IP;
  // Where the last Send went: replies count only from there.
  uint32_t FPeer_Address = 0;
  uint16_t FPeer_Port = 0;
  bool FPeer_Set = false;
  uint64_t FForeign = 0;
};

}  // namespace belora::firmware
