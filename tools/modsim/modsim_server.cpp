#include "tools/modsim/modsim_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/net_interfaces.h"
#include "platform/socket_address.h"

namespace belora::modsim {
namespace {

constexpr size_t kMaxDatagram = 65536;

std::string Peer(uint32_t ip, uint16_t port) { return net::Format_IPv4(ip) + ":" + std::to_string(port); }

}  // namespace

bool Parse_Pair(const std::string& text, TPair& out) {
  const auto number = [](std::string_view s, uint16_t& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
  };
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (!number(text, out.Local) || out.Local == 65535) return false;
    out.Remote = uint16_t(out.Local + 1);
    return true;
  }
  return number(std::string_view(text).substr(0, colon), out.Local) &&
         number(std::string_view(text).substr(colon + 1), out.Remote);
}

TModSimServer::TModSimServer(TModSim sim, TServerOptions options)
    : options_(std::move(options)), sim_(std::move(sim)) {}

TModSimServer::~TModSimServer() {
  Stop();
  for (TSocket& s : sockets_)
    if (s.Fd >= 0) ::close(s.Fd);
}

bool TModSimServer::Start(std::string* error) {
  uint32_t address = INADDR_ANY;
  if (!options_.Listen_Ip.empty() && !net::Parse_IPv4(options_.Listen_Ip, address)) {
    if (error) *error = "not an IPv4 address: " + options_.Listen_Ip;
    return false;
  }
  for (const TPair& pair : options_.Pairs) {
    TSocket s{::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), pair};
    int on = 1;
    // Many modules answer one search at once; the tool may send in bursts too.
    int buffer = 4 << 20;
    bool ok = s.Fd >= 0 && ::setsockopt(s.Fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
              ::setsockopt(s.Fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
    if (ok) {
      ::setsockopt(s.Fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
      ::setsockopt(s.Fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
      sockaddr_in sa = net::Make_Address(address, pair.Remote);
      ok = ::bind(s.Fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    if (!ok) {
      const int e = errno;
      if (s.Fd >= 0) ::close(s.Fd);
      if (error)
        *error = "cannot listen on UDP port " + std::to_string(pair.Remote) + " (" +
                 (options_.Listen_Ip.empty() ? "any address" : options_.Listen_Ip) + "): " + std::strerror(e);
      return false;
    }
    s.Pair.Remote = net::Local_Port(s.Fd);
    sockets_.push_back(s);
  }
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (error) *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void TModSimServer::Stop() {
  if (!thread_.joinable()) return;
  const char x = 0;
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], &x, 1);
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
  wake_[0] = wake_[1] = -1;
}

uint16_t TModSimServer::Port(size_t i) const { return i < sockets_.size() ? sockets_[i].Pair.Remote : 0; }

std::vector<TModule> TModSimServer::Modules() const {
  std::lock_guard<std::mutex> g(lock_);
  return sim_.Modules();
}

bool TModSimServer::Save_State(std::string* error) const {
  if (options_.State_File.empty()) return true;
  std::lock_guard<std::mutex> s(save_lock_);
  std::string text;
  {
    std::lock_guard<std::mutex> g(lock_);
    text = "# belora-modsim state: the modules as they are now\n" + Format_Description(sim_.Modules());
  }
  return files::Write_Atomic(options_.State_File, TBytes(text.begin(), text.end()), error);
}

void TModSimServer::Loop() {
  std::vector<pollfd> fds;
  for (const TSocket& s : sockets_) fds.push_back({s.Fd, POLLIN, 0});
  fds.push_back({wake_[0], POLLIN, 0});
  for (;;) {
    int timeout = -1;
    if (!queue_.empty()) timeout = int(std::max<int64_t>(0, queue_.front().Due_Ms - clock::Monotonic_Ms()));
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    if (fds.back().revents) return;
    for (size_t i = 0; i < sockets_.size(); ++i)
      if (fds[i].revents & POLLIN) Receive(i);
    Send_Due();
  }
}

void TModSimServer::Queue(TQueued q) {
  const auto later = std::upper_bound(queue_.begin(), queue_.end(), q.Due_Ms,
                                      [](int64_t due, const TQueued& x) { return due < x.Due_Ms; });
  queue_.insert(later, std::move(q));
}

void TModSimServer::Send_Due() {
  const int64_t now = clock::Monotonic_Ms();
  while (!queue_.empty() && queue_.front().Due_Ms <= now) {
    Send(queue_.front());
    queue_.pop_front();
  }
}

void TModSimServer::Receive(size_t s) {
  for (;;) {
    TBytes data(kMaxDatagram);
    sockaddr_in from{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    iovec iov{data.data(), data.size()};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(sockets_[s].Fd, &msg, MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data.resize(size_t(n));
    TRequest r;
    r.Data = std::move(data);
    r.From_Ip = ntohl(from.sin_addr.s_addr);
    r.From_Port = ntohs(from.sin_port);
    r.Pair_Local = sockets_[s].Pair.Local;
    int if_index = 0;
    uint32_t local_ip = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      r.To_Ip = ntohl(info.ipi_addr.s_addr);
      if_index = info.ipi_ifindex;
      local_ip = ntohl(info.ipi_spec_dst.s_addr);
    }
    if (options_.Trace)
      Trace("<-", Peer(r.From_Ip, r.From_Port) + " to " + Peer(r.To_Ip, sockets_[s].Pair.Remote), r.Data);

    if (front_) {
      TFrontAnswer front = front_(r);
      if (front.Taken) {
        for (const std::string& w : front.Warnings) std::fprintf(stderr, "belora-modsim: %s\n", w.c_str());
        if (!options_.Quiet)
          for (const std::string& e : front.Events) std::printf("%s\n", e.c_str());
        std::fflush(stdout);
        const int64_t due = clock::Monotonic_Ms() + front.Delay_Ms;
        for (TBytes& reply : front.Replies)
          Queue({due, s, std::move(reply), false, r.From_Ip, r.From_Port, if_index, local_ip});
        ++handled_;
        Send_Due();
        continue;
      }
    }
    TOutcome out;
    {
      std::lock_guard<std::mutex> g(lock_);
      out = sim_.Handle(r);
    }
    for (const std::string& w : out.Warnings) std::fprintf(stderr, "belora-modsim: %s\n", w.c_str());
    if (!options_.Quiet)
      for (const std::string& e : out.Events) std::printf("%s\n", e.c_str());
    std::fflush(stdout);
    if (out.Changed) {
      std::string why;
      if (!Save_State(&why)) std::fprintf(stderr, "belora-modsim: state not saved: %s\n", why.c_str());
    }
    const TFaults& f = sim_.Faults();
    const int64_t due = clock::Monotonic_Ms() + f.Delay_Ms;
    for (TAnswer& a : out.Answers) {
      ++answers_;
      if (f.Drop_Every > 0 && answers_ % uint64_t(f.Drop_Every) == 0) {
        if (options_.Trace) std::fprintf(stderr, "belora-modsim: answer %llu dropped\n", (unsigned long long)answers_);
        continue;
      }
      TQueued q{due, s, std::move(a.Data), a.Broadcast, r.From_Ip, r.From_Port, if_index, local_ip};
      if (a.Record && f.Split && q.Data.size() > 1) {
        TQueued rest = q;
        const auto half = ptrdiff_t(q.Data.size() / 2);
        rest.Data.erase(rest.Data.begin(), rest.Data.begin() + half);
        q.Data.resize(size_t(half));
        Queue(std::move(q));
        Queue(std::move(rest));
      } else {
        Queue(std::move(q));
      }
    }
    ++handled_;
    Send_Due();
  }
}

void TModSimServer::Send(const TQueued& q) {
  const TSocket& s = sockets_[q.Socket];
  // Without the arrival adapter a broadcast could leave through any adapter: answer the
  // sender instead.
  const bool broadcast = q.Broadcast && q.If_Index > 0;
  sockaddr_in to =
      broadcast ? net::Make_Address(INADDR_BROADCAST, s.Pair.Local) : net::Make_Address(q.To_Ip, q.To_Port);
  iovec iov{const_cast<uint8_t*>(q.Data.data()), q.Data.size()};
  msghdr msg{};
  msg.msg_name = &to;
  msg.msg_namelen = sizeof to;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  // A broadcast answer leaves only through the adapter the request came in on.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  if (broadcast) {
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = q.If_Index;
    info.ipi_spec_dst.s_addr = htonl(q.Local_Ip);
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
  }
  const std::string peer = Peer(ntohl(to.sin_addr.s_addr), ntohs(to.sin_port));
  for (int tries = 0;; ++tries) {
    if (::sendmsg(s.Fd, &msg, MSG_NOSIGNAL) >= 0) break;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == ENOBUFS) && tries < 100) {
      pollfd p{s.Fd, POLLOUT, 0};
      ::poll(&p, 1, 10);
      continue;
    }
    std::fprintf(stderr, "belora-modsim: cannot send to %s: %s\n", peer.c_str(), std::strerror(errno));
    return;
  }
  if (options_.Trace) Trace("->", peer, q.Data);
}

void TModSimServer::Trace(const char* direction, const std::string& peer, const TBytes& data) const {
  std::string hex;
  char buf[4];
  for (uint8_t b : data) {
    std::snprintf(buf, sizeof buf, " %02X", b);
    hex += buf;
  }
  std::fprintf(stderr, "%s %s %zu bytes:%s\n", direction, peer.c_str(), data.size(), hex.c_str());
}

}  // namespace belora::modsim
