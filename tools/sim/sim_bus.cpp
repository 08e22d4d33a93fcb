/*
 * Simulates several terminals on one broadcast bus that answer discovery frames, and serves that
 * bus over TCP connections or a pseudo-terminal. Each served link runs on its own thread: bytes
 * are split into frames, each frame goes to TSimBus::Handle under the bus mutex, and any reply
 * bytes are written back. Handle decodes the 13-byte payload into a type and three big-endian
 * words, changes terminal slots or silence times, and records every decoded packet. Stop sets the
 * shared stop flag, joins all threads and closes the kept pty slave descriptors; the destructor
 * calls it.
 */
#include "tools/sim/sim_bus.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <charconv>
#include <map>

#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "tools/sim/sim_link.h"

namespace belora::sim {

namespace {

// Big-endian read of four bytes starting at `at`; Handle only calls it at offsets 1, 5 and 9 of a
// 13-byte payload.
uint32_t Be32(const TSimBytes& d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// Eight bytes: Id then No, each big-endian, so Id 0x01020304 gives 01 02 03 04.
TSimBytes Entry(const TSimBusTerminal& t) {
  TSimBytes e(8);
  for (int i = 0; i < 4; ++i) {
    e[size_t(i)] = uint8_t(t.Id >> (24 - 8 * i));
    e[size_t(4 + i)] = uint8_t(t.No >> (24 - 8 * i));
  }
  return e;
}

// The last byte must equal the low 8 bits of the sum of all bytes before it.
bool Sum_Right(const TSimBytes& f) {
  unsigned s = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i) s += f[i];
  return uint8_t(s) == f.back();
}

// The whole text must be consumed, so "12a", "" and a bare "0x" fail; values above 32 bits fail
// with result_out_of_range.
bool Parse_U32(const std::string& text, uint32_t& out) {
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(begin, end, out, hex ? 16 : 10);
  return begin != end && r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// Splits on every colon, so "1:2:3:4" gives four parts and is rejected, and an empty part such as
// "1::2" fails in Parse_U32.
bool TSimBus::Parse_Terminal(const std::string& text, TSimBusTerminal& out) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return false;
  TSimBusTerminal t;
  if (!Parse_U32(parts[0], t.Id) || !Parse_U32(parts[1], t.No)) return false;
  // Default slot, e.g. Id 70 gives 70 % 32 + 1 = 7; an explicit slot must lie in 1..32.
  uint32_t slot = t.Id % kSlots + 1;
  if (parts.size() == 3 && (!Parse_U32(parts[2], slot) || slot < 1 || slot > uint32_t(kSlots))) return false;
  t.Slot = int(slot);
  // On any failure `out` is left untouched.
  out = t;
  return true;
}

// One terminal's answer comes through whole. Several at once overlap on the line: each
// bit is low when any sender holds it low, and the result never passes its checksum.
TSimBytes TSimBus::Answer_Group(const std::vector<TSimBusTerminal*>& group, std::vector<uint32_t>& answered) const {
  if (group.empty()) return {};
  TSimBytes out = Sim_Encode(kBroadcastDevice, 0, Entry(*group[0]));
  if (group.size() == 1) {
    answered.push_back(group[0]->Id);
    return out;
  }
  for (size_t i = 1; i < group.size(); ++i) {
    const TSimBytes other = Sim_Encode(kBroadcastDevice, 0, Entry(*group[i]));
    // Every entry is 8 bytes, so all encoded frames have the same length and the byte-wise AND
    // lines up.
    for (size_t k = 0; k < out.size(); ++k) out[k] &= other[k];
  }
  // If the ANDed bytes happen to checksum correctly, the last byte is bumped so a collision never
  // passes; only single-terminal groups are added to `answered`.
  if (Sum_Right(out)) out.back() = uint8_t(out.back() + 1);
  return out;
}

TSimBytes TSimBus::Handle(const TSimFrame& request) {
  // Anything but a 13-byte discovery frame gets no reply and is not recorded.
  if (request.Device_Num != kBroadcastDevice || request.Command != kBroadcastCommand || request.Data.size() != 13)
    return {};
  TSimBusPacket p{request.Data[0], Be32(request.Data, 1), Be32(request.Data, 5), Be32(request.Data, 9), {}};
  // Time is read once, before the lock, and used for every silence check and update in this call.
  const int64_t now = clock::Monotonic_Ms();
  std::lock_guard<std::mutex> g(lock_);
  auto awake = [&](const TSimBusTerminal& t) { return t.Silent_Until <= now; };
  TSimBytes reply;
  switch (p.Type) {
    // W2 is compared as unsigned, so a W2 outside 1..32 selects nobody and the reply is empty, yet
    // the packet is still recorded.
    case 0: {  // slotted: the terminals of slot W2
      std::vector<TSimBusTerminal*> group;
      for (TSimBusTerminal& t : terminals_)
        if (awake(t) && uint32_t(t.Slot) == p.W2) group.push_back(&t);
      reply = Answer_Group(group, p.Answered);
      break;
    }
    case 1: {  // all at once: each in its slot; colliders spread out for the next query
      // The map orders groups by slot, so reply frames come out in ascending slot order.
      std::map<int, std::vector<TSimBusTerminal*>> slots;
      for (TSimBusTerminal& t : terminals_)
        if (awake(t)) slots[t.Slot].push_back(&t);
      for (auto& [slot, group] : slots) {
        const TSimBytes b = Answer_Group(group, p.Answered);
        reply.insert(reply.end(), b.begin(), b.end());
        // After sorting by Id the lowest Id keeps the slot and the others take the following
        // slots, wrapping after 32: a three-terminal group in slot 32 moves its second to slot 1
        // and its third to slot 2.
        std::sort(group.begin(), group.end(), [](auto* a, auto* b) { return a->Id < b->Id; });
        for (size_t i = 1; i < group.size(); ++i) group[i]->Slot = int((slot - 1 + int(i)) % kSlots) + 1;
      }
      break;
    }
    case 4:  // keep silent for W3 seconds
      for (TSimBusTerminal& t : terminals_)
        if (t.Id == p.W1) t.Silent_Until = now + int64_t(p.W3) * 1000;
      break;
    case 5:  // the silence is over for everyone
      for (TSimBusTerminal& t : terminals_) t.Silent_Until = 0;
      break;
    default:  // number and identity changes are not simulated
      break;
  }
  // Recorded for every accepted frame, including types that change nothing.
  packets_.push_back(std::move(p));
  return reply;
}

std::vector<TSimBusPacket> TSimBus::Packets() const {
  std::lock_guard<std::mutex> g(lock_);
  return packets_;
}

std::vector<TSimBusTerminal> TSimBus::Terminals() const {
  std::lock_guard<std::mutex> g(lock_);
  return terminals_;
}

TSimBusServer::~TSimBusServer() { Stop(); }

bool TSimBusServer::Listen(const std::string& host, uint16_t port) {
  // A second Listen while the accept thread exists fails; the 50 ms accept timeout lets the loop
  // notice stop_.
  if (accept_thread_.joinable() || !listener_.Listen(host, port)) return false;
  stop_ = false;
  accept_thread_ = std::thread([this] {
    while (!stop_) {
      TTcpSocket client;
      if (!listener_.Accept(client, 50)) continue;
      std::lock_guard<std::mutex> g(threads_lock_);
      // The shared_ptr keeps the link alive for as long as its serving thread's lambda; threads
      // stay in threads_ until Stop.
      threads_.emplace_back([this, link = std::shared_ptr<TSimLink>(Tcp_Link(std::move(client)))] { Serve(*link); });
    }
  });
  return true;
}

// The slave descriptor stays open in pty_slaves_ until Stop closes it.
bool TSimBusServer::Serve_Pty(std::string& slave_path) {
  int slave = -1;
  std::shared_ptr<TSimLink> link = Open_Pty_Link(slave_path, slave);
  if (!link) return false;
  stop_ = false;
  std::lock_guard<std::mutex> g(threads_lock_);
  pty_slaves_.push_back(slave);
  threads_.emplace_back([this, link] { Serve(*link); });
  return true;
}

void TSimBusServer::Stop() {
  // The accept thread is joined before threads_ is swapped out, so no connection thread can be
  // added after the swap and missed by the joins.
  stop_ = true;
  if (accept_thread_.joinable()) accept_thread_.join();
  listener_.Close();
  std::list<std::thread> threads;
  std::vector<int> slaves;
  {
    std::lock_guard<std::mutex> g(threads_lock_);
    threads.swap(threads_);
    slaves.swap(pty_slaves_);
  }
  for (std::thread& t : threads) t.join();
#ifndef _WIN32
  for (int fd : slaves) ::close(fd);
#endif
}

// One splitter per link carries partial frames over between reads; the 50 ms wait lets stop_ end
// the loop, and a closed peer ends it at once.
void TSimBusServer::Serve(TSimLink& link) {
  TSimSplitter splitter;
  TSimFrame f;
  while (!stop_) {
    if (!link.Wait_Readable(50)) continue;
    bool gone = false;
    const TSimBytes b = link.Read(gone);
    if (gone) break;
    splitter.Append(b.data(), b.size());
    while (splitter.Next(f)) {
      const TSimBytes reply = bus_.Handle(f);
      if (!reply.empty()) link.Write(reply.data(), reply.size());
    }
  }
}

}  // namespace belora::sim
