/*
 * Sends one ICMP echo request and waits for the matching reply, over POSIX sockets. Icmp_Echo
 * first tries an unprivileged ping socket and, if that cannot be opened, a raw one. It builds the
 * echo packet with a per-call identifier and sequence, sends it, then reads and discards datagrams
 * until one carries the same identifier and sequence or the deadline passes. The atomic counter is
 * the only state shared between calls.
 */
#include "platform/icmp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/net_interfaces.h"
#include "platform/socket_address.h"

namespace belora {
namespace {

constexpr size_t kHeader = 8;

// Internet checksum: big-endian 16-bit words are summed, with an odd last byte counted as the high
// byte of a word. Carries are folded back in and the result inverted; a sum of 0x12345 folds to
// 0x2346 and returns 0xDCB9.
uint16_t Checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += (uint32_t(data[i]) << 8) | data[i + 1];
  if (size & 1) sum += uint32_t(data[size - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// Each request gets its own identifier and sequence, so pings running in parallel
// over raw sockets (which see every reply) do not take each other's answers.
std::atomic<uint32_t> g_counter{0};

struct Socket {
  int fd = -1;
  bool raw = false;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

bool Open_Socket(Socket& s) {
  s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.fd >= 0) return true;
  s.fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  s.raw = true;
  return s.fd >= 0;
}

}  // namespace

TIcmpResult Icmp_Echo(const std::string& ip, const TBytes& payload, int timeout_ms, TIcmpEchoReply& reply) {
  uint32_t address = 0;
  if (!net::Parse_IPv4(ip, address)) return icmpBadAddress;
  Socket s;
  if (!Open_Socket(s)) return icmpCannotPing;

  // The low 16 bits become the sequence, so calls fewer than 65536 apart never share one; the
  // higher bits are mixed into the identifier.
  const uint32_t n = g_counter.fetch_add(1);
  uint16_t id = static_cast<uint16_t>(::getpid() ^ (n >> 16) ^ 0x5A5A);
  const uint16_t seq = static_cast<uint16_t>(n);

  TBytes packet(kHeader + payload.size());
  packet[0] = ICMP_ECHO;
  Put16(&packet[4], id);
  Put16(&packet[6], seq);
  if (!payload.empty()) std::memcpy(&packet[kHeader], payload.data(), payload.size());
  // The checksum covers header and payload and is computed while its own field is still zero,
  // since the vector starts zeroed.
  Put16(&packet[2], Checksum(packet.data(), packet.size()));

  sockaddr_in to = net::Make_Address(address, 0);
  const int64_t start = clock::Monotonic_Ms();
  if (::sendto(s.fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) !=
      static_cast<ssize_t>(packet.size()))
    return icmpNoAnswer;
  if (!s.raw) {
    // The kernel puts the socket's local port into the identifier field.
    if (const uint16_t port = net::Local_Port(s.fd)) id = port;
  }

  TBytes buffer(65536);
  // A time-out of zero or less puts the deadline at the send time, so at most one immediate poll
  // is made.
  const int64_t deadline = start + (timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    const int64_t left = deadline - clock::Monotonic_Ms();
    if (left < 0 || net::Poll_Fd(s.fd, POLLIN, static_cast<int>(left)) <= 0) return icmpNoAnswer;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t got = ::recvfrom(s.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    // A failed or empty read does not end the wait; only the deadline or a failed poll does.
    if (got <= 0) continue;
    const uint8_t* icmp = buffer.data();
    size_t size = static_cast<size_t>(got);
    if (s.raw) {
      // A raw socket also delivers the IP header, whose length is the low nibble of the first byte
      // in 32-bit words: 0x45 means 20 bytes to skip.
      const size_t ip_header = (buffer[0] & 0x0F) * 4u;
      if (ip_header < 20 || size < ip_header) continue;
      icmp += ip_header;
      size -= ip_header;
    }
    // On loopback a raw socket also sees our own request (type 8).
    if (size < kHeader || icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0) continue;
    if (Get16(icmp + 4) != id || Get16(icmp + 6) != seq) continue;
    // Timed from just before the send, so the round trip includes reading and skipping unrelated
    // datagrams.
    reply.round_trip_ms = static_cast<uint32_t>(clock::Monotonic_Ms() - start);
    reply.from_ip = net::Format_IPv4(ntohl(from.sin_addr.s_addr));
    reply.data.assign(icmp + kHeader, icmp + size);
    return icmpOk;
  }
}

}  // namespace belora
