/*
 * Serves the simulated modules over UDP on one background thread. Start binds a socket per port
 * pair and launches Loop, which blocks on all sockets plus the wake event, drains each socket
 * through Receive, then sends the queued answers that have come due. Receive offers each datagram
 * first to the front responder, otherwise hands it to the simulator under lock_, turns the answers
 * into queued sends with the drop, split and delay faults applied, and rewrites the state file
 * when something changed. The queue stays sorted by due time, so Send_Due only ever inspects its
 * front.
 */
#include "tools/modsim/modsim_server.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/net_interfaces.h"

namespace belora::modsim {
namespace {

// Many modules answer one search at once; the tool may send in bursts too.
constexpr int kReceive_Buffer = 4 << 20;
constexpr uint32_t kAnyAddress = 0;

std::string Peer(uint32_t ip, uint16_t port) { return net::Format_IPv4(ip) + ":" + std::to_string(port); }

// Text that does not parse as IPv4 yields 0, the same number as the any-address.
uint32_t Address(const std::string& text) {
  uint32_t a = 0;
  return net::Parse_IPv4(text, a) ? a : 0;
}

}  // namespace

// A lone port P gives P:P+1, e.g. "5000" gives 5000:5001; 65535 is refused because P+1 would wrap
// to 0. With a colon both halves must parse wholly into 0..65535, so "67:" or "67:x" fail, while
// an explicit remote 0 is accepted.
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

TModSimServer::~TModSimServer() { Stop(); }

// The listen address is only checked for form here; Bind takes the text itself. A failed bind
// clears sockets_, so pairs bound earlier in the loop are released too.
bool TModSimServer::Start(std::string* error) {
  uint32_t address = kAnyAddress;
  if (!options_.Listen_Ip.empty() && !net::Parse_IPv4(options_.Listen_Ip, address)) {
    if (error) *error = "not an IPv4 address: " + options_.Listen_Ip;
    return false;
  }
  for (const TPair& pair : options_.Pairs) {
    TSocket s{std::make_unique<TUdpSocket>(), pair};
    // No address reuse: a port another simulator holds must fail here, not share.
    if (!s.Udp->Bind(options_.Listen_Ip, pair.Remote, false)) {
      if (error)
        *error = "cannot listen on UDP port " + std::to_string(pair.Remote) + " (" +
                 (options_.Listen_Ip.empty() ? "any address" : options_.Listen_Ip) +
                 "): " + std::strerror(s.Udp->Last_Error());
      sockets_.clear();
      return false;
    }
    s.Udp->Set_Receive_Buffer(kReceive_Buffer);
    // Reads back the bound port, so a requested 0 becomes the port actually taken, which Port(i)
    // then reports.
    s.Pair.Remote = s.Udp->Local_Port();
    sockets_.push_back(std::move(s));
  }
  // Loop waits on the wake event beside the sockets; without it Stop could not interrupt a wait
  // with no timeout.
  if (wake_.Fd() < 0) {
    if (error) *error = "no wake event for the serving thread";
    return false;
  }
  stop_ = false;
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void TModSimServer::Stop() {
  // Only a running thread is stopped, so the destructor's call after a failed Start or an earlier
  // Stop does nothing.
  if (!thread_.joinable()) return;
  stop_ = true;
  wake_.Signal();
  thread_.join();
}

uint16_t TModSimServer::Port(size_t i) const { return i < sockets_.size() ? sockets_[i].Pair.Remote : 0; }

std::vector<TModule> TModSimServer::Modules() const {
  std::lock_guard<std::mutex> g(lock_);
  return sim_.Modules();
}

// No state file counts as success. save_lock_ serialises whole saves, while lock_ is held only for
// formatting, so the simulator is not blocked during the file write.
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
  std::vector<const TUdpSocket*> all;
  for (const TSocket& s : sockets_) all.push_back(s.Udp.get());
  while (!stop_) {
    int timeout = -1;
    // Wait no longer than the earliest queued answer: due at 250 with now 100 gives 150 ms, an
    // overdue one gives 0, an empty queue -1, which waits until a datagram or the wake event.
    if (!queue_.empty()) timeout = int(std::max<int64_t>(0, queue_.front().Due_Ms - clock::Monotonic_Ms()));
    // Any failed wait except an interrupted one ends the serving thread.
    if (TUdpSocket::Wait_Any(all, wake_.Fd(), timeout) < 0 && errno != EINTR) return;
    if (stop_) return;
    // Receive takes nothing when a socket has nothing, so each is simply asked.
    for (size_t i = 0; i < sockets_.size(); ++i) Receive(i);
    Send_Due();
  }
}

// upper_bound puts the new entry after those with the same due time, so answers due together leave
// in queuing order, e.g. the two halves of a split record.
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
  // Keeps reading until the socket has nothing more, so one wake-up handles a whole burst.
  for (;;) {
    TBytes data;
    TUdpArrival arrival;
    if (!sockets_[s].Udp->Receive(data, arrival)) return;
    TRequest r;
    r.Data = std::move(data);
    r.From_Ip = Address(arrival.From_IP);
    r.From_Port = arrival.From_Port;
    r.To_Ip = Address(arrival.Destination_IP);
    r.Pair_Local = sockets_[s].Pair.Local;
    const int if_index = arrival.Interface_Index;
    const std::string& local_ip = arrival.Local_IP;
    if (options_.Trace)
      Trace("<-", Peer(r.From_Ip, r.From_Port) + " to " + Peer(r.To_Ip, sockets_[s].Pair.Remote), r.Data);

    // A taken datagram skips the simulator and its faults: no drop, split or fault delay, only the
    // front's Delay_Ms, and its replies always go to the sender, never broadcast.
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
      // answers_ counts across all requests and includes dropped ones, so with Drop_Every 3 the
      // 3rd, 6th, 9th... answers are dropped.
      if (f.Drop_Every > 0 && answers_ % uint64_t(f.Drop_Every) == 0) {
        if (options_.Trace) std::fprintf(stderr, "belora-modsim: answer %llu dropped\n", (unsigned long long)answers_);
        continue;
      }
      TQueued q{due, s, std::move(a.Data), a.Broadcast, r.From_Ip, r.From_Port, if_index, local_ip};
      // A 7-byte record answer becomes 3 bytes then 4 bytes, both with the same due time, sent as
      // two datagrams in that order.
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
    // Sends what is already due right away, e.g. everything when the delay is 0, instead of
    // waiting for the next loop turn.
    Send_Due();
  }
}

void TModSimServer::Send(const TQueued& q) {
  TUdpSocket& udp = *sockets_[q.Socket].Udp;
  // Without the arrival adapter a broadcast could leave through any adapter: answer the
  // sender instead. With it, the answer leaves only through that adapter.
  const bool broadcast = q.Broadcast && q.If_Index > 0 && !q.Local_Ip.empty();
  const std::string to = broadcast ? "255.255.255.255" : net::Format_IPv4(q.To_Ip);
  // A broadcast goes to the pair's local port, where the tool listens; a directed answer goes to
  // the sender's own port.
  const uint16_t port = broadcast ? sockets_[q.Socket].Pair.Local : q.To_Port;
  const std::string peer = to + ":" + std::to_string(port);
  const bool sent =
      broadcast ? udp.Send_Through(q.If_Index, q.Local_Ip, to, port, q.Data) : udp.Send_To(to, port, q.Data);
  // A failed send is reported and the answer is discarded, not retried.
  if (!sent) {
    std::fprintf(stderr, "belora-modsim: cannot send to %s: %s\n", peer.c_str(), std::strerror(udp.Last_Error()));
    return;
  }
  if (options_.Trace) Trace("->", peer, q.Data);
}

// Each byte becomes a space and two hex digits, e.g. 0x01 0xAB gives " 01 AB"; buf holds those
// three characters plus the terminator.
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
