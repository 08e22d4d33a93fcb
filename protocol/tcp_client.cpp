/*
 * Wraps one TTcpSocket in a client that keeps the connection while the requested host text and
 * port stay the same, and rebuilds all of its state after a failed connect. Received bytes land in
 * Buffer, either from the receive thread's ticks in rmAuto mode or on demand through
 * Receive_Count, ReadBuffer and Take; FLock guards Buffer between the two. Apart from the tick
 * itself, only Set_Timer resumes the ticks. A connect can run on a helper thread while this thread
 * keeps pumping GUI messages.
 */
#include "protocol/tcp_client.h"

#include <thread>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/ibytes.h"
#include "support/izaman.h"
#include "support/istr.h"

namespace belora {
namespace {
constexpr int kDefaultConnectTimeout = 5000;
constexpr int kReceiveInterval = 10;
constexpr size_t kRead_Slice = 65536;
}  // namespace

TMyTCPClient::TMyTCPClient() {
  FThread_Recv.SetInterval(kReceiveInterval);
  FThread_Recv.SetOnExecute([this](TOrvThread& thread, bool&) {
    // The tick drains the socket with polling paused, so ticks never overlap.
    thread.Pause();
    iZaman::Zaman_Ver(1, 1);
    GetReadInputBuffer();
    thread.Play();
  });
  Baglanti_Hazirla();
}

TMyTCPClient::~TMyTCPClient() {
  FThread_Recv.Stop();
  if (FTCP) FTCP->Close();
}

void TMyTCPClient::Baglanti_Hazirla() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // Closes any old socket before replacing it. Set_Timer below then only pauses the ticks, since
  // FConnected was just cleared.
  if (FTCP) FTCP->Close();
  FTCP = std::make_unique<TTcpSocket>();
  Buffer.Clear();
  All_Buffer.Clear();
  FConnected = false;
  FConnected_Host.clear();
  FConnected_Port = 0;
  FConnectTimeout = kDefaultConnectTimeout;
  Set_Timer(true);
}

void TMyTCPClient::SetHost(const std::string& Value) { FHost = iStr::Bosluk_At(Value); }

void TMyTCPClient::SetBoundIP(const std::string& Value) { FBoundIP = iStr::Bosluk_At(Value); }

bool TMyTCPClient::Connect(bool WorkModeDLL, const std::string& Remote_Host, int Remote_Port, int Timeout,
                           bool UseThread, const std::string& ABoundIP, uint16_t ABoundPort,
                           const std::atomic<bool>* Stop) {
  try {
    FConnected = FTCP->Connected();
    // The same text and port keep the connection; another spelling of the address reconnects.
    if (FConnected && FConnected_Host == Remote_Host && FConnected_Port == Remote_Port) return true;
    // The ticks are paused and Buffer is cleared under the lock, so a running tick cannot add
    // bytes from the old connection.
    FThread_Recv.Pause();
    {
      std::lock_guard<std::recursive_mutex> guard(FLock);
      Buffer.Clear();
      FTCP->Close();
    }
    SetHost(Remote_Host);
    SetPort(Remote_Port);
    SetBoundIP(ABoundIP);
    SetBoundPort(ABoundPort);
    // FStop is visible to Blocking_Connect only for this one connect.
    FStop = Stop;
    const bool up = DoConnect(WorkModeDLL, Timeout, UseThread);
    FStop = nullptr;
    if (!up) {
      // After a failed connect the client has a fresh socket and cleared buffers, host text and
      // port, as after construction.
      Baglanti_Hazirla();
      return false;
    }
    FConnected_Host = Remote_Host;
    FConnected_Port = Remote_Port;
    Set_Timer(true);
    return true;
  } catch (...) {
    return false;
  }
}

bool TMyTCPClient::Blocking_Connect() {
  // A port outside 1..65535 fails before any socket call is made.
  if (FPort <= 0 || FPort > 65535) return false;
  if (!FTCP->Connect(FHost, uint16_t(FPort), FConnectTimeout, FBoundIP, FBoundPort, true, FStop)) return false;
  FConnected = true;
  Set_Timer(true);
  if (OnConnect) OnConnect(*this);
  return true;
}

bool TMyTCPClient::DoConnect(bool WorkModeDLL, int Timeout, bool UseThread) {
  try {
    hooks::Process_Messages();
    FConnectTimeout = Timeout;
    // Without a thread, the socket's own state must also confirm the connect.
    if (!UseThread) return Blocking_Connect() && Get_TCP_Connected();

    FThreadConnected = false;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      // Blocking_Connect runs on the helper thread, so OnConnect is called from that thread.
      TThreadConnection::Execute(*this, WorkModeDLL, FThreadConnected, [&] { return Blocking_Connect(); });
      finished = true;
    });
    const int64_t deadline = clock::Monotonic_Ms() + Timeout;
    // This loop stops waiting on success or once Timeout has passed. The join below still waits
    // for the helper, whose connect is limited by FConnectTimeout, which was set to the same
    // Timeout.
    while (!FThreadConnected && clock::Monotonic_Ms() < deadline) {
      clock::Sleep_Ms(1);
      hooks::Process_Messages();
    }
    // The worker may still be handing its result to this thread: keep pumping until it is done.
    while (!finished) {
      hooks::Process_Messages();
      clock::Sleep_Ms(1);
    }
    worker.join();
    FConnected = FThreadConnected;
    return FConnected;
  } catch (...) {
    return false;
  }
}

bool TThreadConnection::Execute(TMyTCPClient&, bool DLL_Mode, std::atomic<bool>& Owner_Result,
                                const std::function<bool()>& Connect) {
  auto publish = [&](bool value) {
    // In DLL mode the result is stored directly; otherwise the store runs on the GUI thread, which
    // is why DoConnect pumps messages until the helper ends.
    if (DLL_Mode)
      Owner_Result = value;
    else
      hooks::Run_On_Gui_Thread([&] { Owner_Result = value; });
  };
  // The result starts at false, so a true left over from an earlier connect cannot end the owner's
  // wait.
  publish(false);
  bool connected = false;
  try {
    connected = Connect();
  } catch (...) {
    connected = false;
  }
  publish(connected);
  return connected;
}

bool TMyTCPClient::Reconnect(bool WorkModeDLL, bool UseThread) {
  if (Connected()) return true;
  FThread_Recv.Pause();
  // Reuses the host and port of the last Connect, with the default 5000 ms timeout.
  const bool ok = DoConnect(WorkModeDLL, kDefaultConnectTimeout, UseThread);
  if (ok) Set_Timer(true);
  return ok;
}

void TMyTCPClient::Connection_Lost() {
  FThread_Recv.Pause();
  const bool was = FConnected;
  FConnected = false;
  FTCP->Close();
  // OnDisconnect fires only when the client was marked connected, so repeated losses are reported
  // once.
  if (was && OnDisconnect) OnDisconnect(*this);
}

bool TMyTCPClient::Disconnect() {
  Connection_Lost();
  FConnected_Host.clear();
  return true;
}

bool TMyTCPClient::Get_TCP_Connected() {
  if (FTCP->Connected()) return true;
  // A socket that is no longer connected but is still open, or a FConnected flag that is still
  // set, is cleaned up through Connection_Lost.
  if (FTCP->Is_Open() || FConnected) Connection_Lost();
  return false;
}

bool TMyTCPClient::Connected() { return FConnected && Get_TCP_Connected(); }

int TMyTCPClient::Send(const TBytes& Data) {
  if (Data.empty() || !FTCP->Is_Open()) return 0;
  // All or nothing: a partial write returns 0, not the number of bytes written.
  return FTCP->Write_All(Data, FConnectTimeout) == Data.size() ? int(Data.size()) : 0;
}

int TMyTCPClient::Send(TOrvMemoryStream& Stream) {
  const TBytes rest = iBytes::GetBytes(Stream.Bytes(), Stream.Position(), 0);
  const int n = Send(rest);
  // Only a full send moves the position to the end; after a failed send the position stays where
  // it was.
  if (n > 0) Stream.SetPosition(Stream.Size());
  return n;
}

int TMyTCPClient::Send(uint32_t Value) { return Send(iBytes::Sayisal_Veri(Value, 4)); }

// Miktar is ignored, and the whole text is sent.
int TMyTCPClient::Send(const std::string& Text, int /*Miktar*/) { return Send(iBytes::FromString(Text)); }

bool TMyTCPClient::GetReadInputBuffer() {
  try {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // Having nothing to read counts as success.
    if (!FConnected || !FTCP->Is_Open()) return true;
    // One read says it all: bytes, nothing yet, or the peer's close. A flood comes in
    // slices, so the caller's size check sees it before it is all in memory.
    if (FTCP->Read_Append(Buffer.Bytes(), kRead_Slice) == 0) {
      if (FTCP->Peer_Closed() || FTCP->Last_Error() != 0) Connection_Lost();
      return true;
    }
    // OnReceive runs with FLock held and sees the whole of Buffer, not just the new bytes.
    if (OnReceive) OnReceive(*this, Buffer);
    return true;
  } catch (...) {
    return false;
  }
}

int64_t TMyTCPClient::Receive_Count() {
  GetReadInputBuffer();
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return Buffer.Size();
}

bool TMyTCPClient::ReadBuffer(TOrvMemoryStream& AStream) {
  FThread_Recv.Pause();
  try {
    // Receive_Count reads from the socket first, so bytes still waiting in the socket are
    // included.
    if (Receive_Count() > 0) {
      std::lock_guard<std::recursive_mutex> guard(FLock);
      AStream.Write(Buffer.Bytes());
      Buffer.Clear();
    }
  } catch (...) {
    Set_Timer(true);
    return false;
  }
  Set_Timer(true);
  return true;
}

bool TMyTCPClient::Received() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return Buffer.Size() > 0;
}

void TMyTCPClient::Clear() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  Buffer.Clear();
}

void TMyTCPClient::Set_Timer(bool Start) {
  FThread_Recv.Pause();
  // Every call pauses the ticks. They resume only in rmAuto with Start true and an open, connected
  // socket, so in the default rmManual mode there is no polling.
  if (FReceiveMode == rmAuto && Start && FConnected && FTCP && FTCP->Is_Open()) FThread_Recv.Play();
}

size_t TMyTCPClient::Write_Frame(const TBytes& Frame) { return size_t(Send(Frame)); }

void TMyTCPClient::Drop_Stale_Input() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  Buffer.Clear();
  if (!FTCP->Input_Seen()) return;
  do {
    Buffer.Clear();
    GetReadInputBuffer();
  } while (Buffer.Size() >= int64_t(kRead_Slice));
  Buffer.Clear();
}

void TMyTCPClient::Wait_Data(int Timeout_Ms, int Wake_Fd) {
  // A closed socket has nothing to wait for: the caller sees the link down at once.
  if (FTCP->Is_Open() && !Received()) FTCP->Wait_Readable(Timeout_Ms, Wake_Fd);
}

size_t TMyTCPClient::Take(TOrvMemoryStream& Into) {
  const int64_t n = Receive_Count();
  if (n <= 0) return 0;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  // All of Buffer is moved; the lock keeps a tick from adding bytes between the append and the
  // clear.
  Into.Append(Buffer.Bytes());
  Buffer.Clear();
  return size_t(n);
}

}  // namespace belora
