/*
 * Runs the simulated device behind any number of links. Listen starts an accept thread that hands
 * each TCP client to Start_Worker, and Serve_Pty does the same for one pseudo-terminal. Each
 * worker thread runs Serve, which splits frames, asks the device for replies and sends them
 * through Send, where the fault options apply. The destructor calls Stop, which ends the accept
 * thread, joins the workers and closes the kept slave descriptors. workers_ and pty_slaves_ are
 * guarded by workers_lock_, and the listener by listener_lock_.
 */
#include "tools/sim/sim_server.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <system_error>

#include "platform/clock.h"
#include "support/ibytes.h"
#include "tools/sim/sim_link.h"

namespace belora::sim {

TSimServer::TSimServer(TSimOptions options) : options_(options), device_(std::move(options)) {}

TSimServer::~TSimServer() { Stop(); }

bool TSimServer::Listen(const std::string& host, uint16_t port) {
  // A second call while the accept thread runs fails.
  if (accept_thread_.joinable() || !listener_.Listen(host, port)) return false;
  stop_ = false;
  accept_thread_ = std::thread([this] { Accept_Loop(); });
  return true;
}

bool TSimServer::Serve_Pty(std::string& slave_path) {
  int slave = -1;
  std::unique_ptr<TSimLink> link = Open_Pty_Link(slave_path, slave);
  if (!link) return false;
  stop_ = false;
  {
    std::lock_guard<std::mutex> g(workers_lock_);
    // The slave stays open until Stop, so the master sees no hang-up between clients.
    pty_slaves_.push_back(slave);
  }
  return Start_Worker(std::move(link));
}

void TSimServer::Stop() {
  stop_ = true;
  // The accept thread is joined before the workers are taken out, so it cannot add a worker after
  // the swap.
  if (accept_thread_.joinable()) accept_thread_.join();
  listener_.Close();
  std::list<TWorker> workers;
  std::vector<int> slaves;
  {
    std::lock_guard<std::mutex> g(workers_lock_);
    workers.swap(workers_);
    slaves.swap(pty_slaves_);
  }
  // The workers are joined outside the lock, after being moved out of workers_.
  for (TWorker& w : workers) w.Thread.join();
#ifndef _WIN32
  for (int fd : slaves) ::close(fd);
#endif
}

// The caller holds workers_lock_. Workers whose Done flag is set are joined and erased.
size_t TSimServer::Reap_Workers() {
  size_t running = 0;
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (!*it->Done) {
      ++running;
      ++it;
      continue;
    }
    it->Thread.join();
    it = workers_.erase(it);
  }
  return running;
}

bool TSimServer::Start_Worker(std::unique_ptr<TSimLink> link) {
  // Reap_Workers runs under this lock. A Max_Clients of 0 or below still allows one client.
  std::lock_guard<std::mutex> g(workers_lock_);
  // A client over the limit is closed at once (the link goes out of scope).
  if (Reap_Workers() >= size_t(std::max(options_.Max_Clients, 1))) return false;
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    // The link lives in the thread's lambda, so it is destroyed when the worker ends, or at once
    // if creating the thread throws.
    std::thread t([this, l = std::move(link), done] {
      Serve(*l);
      *done = true;
    });
    workers_.push_back(TWorker{std::move(t), done});
  } catch (const std::system_error&) {
    // Out of threads: this client is turned away, the simulator goes on.
    return false;
  }
  return true;
}

void TSimServer::Accept_Loop() {
  while (!stop_) {
    if (offline_) {
      clock::Sleep_Ms(20);
      continue;
    }
    TTcpSocket client;
    bool accepted = false;
    int error = 0;
    {
      // A worker going offline closes the listener; never while it is polled here.
      std::lock_guard<std::mutex> g(listener_lock_);
      // Go_Offline may have closed the listener between the first check and taking the lock.
      if (offline_) continue;
      accepted = listener_.Accept(client, 50);
      error = listener_.Last_Error();
    }
    // A timeout is the usual result of the 50 ms wait, and any other failure backs off before
    // retrying.
    if (accepted) {
      Start_Worker(Tcp_Link(std::move(client)));
    } else if (error != ETIMEDOUT) {
      clock::Sleep_Ms(50);  // out of descriptors or the like: do not spin
    }
  }
}

void TSimServer::Serve(TSimLink& link) {
  TSimSplitter splitter;
  TSimSession session;
  TSimFrame f;
  int frames = 0, replies = 0;
  bool closing = false;
  while (!stop_ && !closing) {
    // The 50 ms wait bounds how long a stop goes unnoticed.
    if (!link.Wait_Readable(50)) continue;
    bool gone = false;
    const TBytes b = link.Read(gone);
    if (gone) break;
    splitter.Append(b.data(), b.size());
    while (!closing && !stop_ && splitter.Next(f)) {
      // The frame is re-encoded only so that it can be printed.
      if (options_.Trace) Trace("<-", Sim_Encode(f.Device_Num, f.Command, f.Data));
      ++frames;
      // frames_total_ counts frames over all links. The frame that goes past Offline_After is not
      // answered; the listener closes and serving this link ends.
      if (options_.Offline_After > 0 && ++frames_total_ > options_.Offline_After) {
        Go_Offline();
        closing = true;
        break;
      }
      std::optional<TBytes> reply = device_.Handle(f, session);
      if (reply && !options_.Never_Answer) Send(link, std::move(*reply), replies);
      // With Close_After 3, the third frame on a TCP link is answered and then the loop ends, and
      // the worker's lambda destroys the link.
      closing = link.Closable() && options_.Close_After > 0 && frames >= options_.Close_After;
    }
    // Added only after every whole frame of this read was handled, which is what lets Bytes_In
    // tell that everything sent so far was processed.
    bytes_in_ += b.size();
  }
}

void TSimServer::Go_Offline() {
  std::lock_guard<std::mutex> g(listener_lock_);
  offline_ = true;
  listener_.Close();
}

void TSimServer::Send(TSimLink& link, TBytes reply, int& replies) {
  ++replies;
  // With Corrupt_Every 3, replies 3, 6, 9 and so on get their last byte raised by one.
  if (options_.Corrupt_Every > 0 && replies % options_.Corrupt_Every == 0) reply.back() = uint8_t(reply.back() + 1);
  Pause(options_.Reply_Delay_Ms);
  Trace("->", reply);
  if (options_.Trickle_Ms <= 0) {
    link.Write(reply.data(), reply.size());
    return;
  }
  // Sends one byte per write with a pause between bytes. A stop can leave the reply half sent.
  for (size_t i = 0; i < reply.size() && !stop_; ++i) {
    if (i > 0) Pause(options_.Trickle_Ms);
    link.Write(&reply[i], 1);
  }
}

// Sleeps in slices so that Stop() is not held up by a long delay.
void TSimServer::Pause(int ms) const {
  const int64_t end = clock::Monotonic_Ms() + ms;
  for (int64_t now = clock::Monotonic_Ms(); now < end && !stop_; now = clock::Monotonic_Ms())
    clock::Sleep_Ms(int(std::min<int64_t>(end - now, 10)));
}

void TSimServer::Trace(const char* direction, const TBytes& frame) const {
  if (!options_.Trace) return;
  std::fprintf(stderr, "%s %s\n", direction, iBytes::ToStringHex(frame, " ", 0).c_str());
}

}  // namespace belora::sim
