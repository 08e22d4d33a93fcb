// The TCP connection to a controller: reused while host and port stay the same,
// rebuilt after a failed connect, received bytes collected in a buffer the caller drains.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/tcp_socket.h"
#include "protocol/orv_thread.h"
#include "protocol/transport.h"

namespace belora {

enum TReceiveMode { rmManual, rmAuto };

class TMyTCPClient : public TTransport {
 public:
  using TReceiveEvent = std::function<void(TMyTCPClient& Sender, TOrvMemoryStream& Buffer)>;
  using TNotifyEvent = std::function<void(TMyTCPClient& Sender)>;

  TMyTCPClient();
  ~TMyTCPClient() override;

  void Baglanti_Hazirla();
  // Raising *Stop (when given) ends a connect that waits with the GUI's pump installed.
  bool Connect(bool WorkModeDLL, const std::string& Remote_Host, int Remote_Port, int Timeout, bool UseThread,
               const std::string& ABoundIP = "", uint16_t ABoundPort = 0, const std::atomic<bool>* Stop = nullptr);
  bool DoConnect(bool WorkModeDLL, int Timeout, bool UseThread);
  bool Reconnect(bool WorkModeDLL, bool UseThread);
  bool Disconnect();
  bool Connected();
  bool Get_TCP_Connected();

  int Send(const TBytes& Data);
  int Send(TOrvMemoryStream& Stream);
  int Send(uint32_t Value);
  int Send(const std::string& Text, int Miktar);

  bool GetReadInputBuffer();
  int64_t Receive_Count();
  bool ReadBuffer(TOrvMemoryStream& AStream);
  bool Received();
  void Clear();
  void Set_Timer(bool Start);

  // Drops what is buffered and, when the last look at the connection saw bytes waiting,
  // those too: late replies to earlier commands.
  void Drop_Stale_Input();

  // TTransport, for the channel's wait.
  size_t Write_Frame(const TBytes& Frame) override;
  void Wait_Data(int Timeout_Ms, int Wake_Fd) override;
  size_t Take(TOrvMemoryStream& Into) override;
  bool Link_Up() override { return Connected(); }
  bool Drops_Noise() const override { return true; }

  // Properties; host and bound address lose every character <= 32.
  std::string Host() const { return FHost; }
  void SetHost(const std::string& Value);
  int Port() const { return FPort; }
  void SetPort(int Value) { FPort = Value; }
  std::string BoundIP() const { return FBoundIP; }
  void SetBoundIP(const std::string& Value);
  uint16_t BoundPort() const { return FBoundPort; }
  void SetBoundPort(uint16_t Value) { FBoundPort = Value; }
  uint16_t BoundPortMin = 0, BoundPortMax = 0;
  TReceiveMode ReceiveMode() const { return FReceiveMode; }
  void SetReceiveMode(TReceiveMode Value) { FReceiveMode = Value; }
  int ConnectTimeout() const { return FConnectTimeout; }

  TReceiveEvent OnReceive;
  TNotifyEvent OnConnect, OnDisconnect;

  TOrvMemoryStream Buffer;
  TOrvMemoryStream All_Buffer;
  TTcpSocket& TCP_Client() { return *FTCP; }
  TOrvThread& Thread_Recv() { return FThread_Recv; }

 private:
  bool Blocking_Connect();
  void Connection_Lost();

  std::unique_ptr<TTcpSocket> FTCP;
  bool FConnected = false;
  std::atomic<bool> FThreadConnected{false};
  TReceiveMode FReceiveMode = rmManual;
  TOrvThread FThread_Recv;
  std::string FHost, FBoundIP;
  std::string FConnected_Host;  // host text of the open connection
  int FPort = 0, FConnected_Port = 0;
  uint16_t FBoundPort = 0;
  int FConnectTimeout = 5000;
  const std::atomic<bool>* FStop = nullptr;  // of the connect running now
  std::recursive_mutex FLock;  // Buffer is shared with the automatic receive tick
};

// Connects the owner's socket on a thread of its own and reports the outcome.
class TThreadConnection {
 public:
  // Runs the connect; returns the outcome, also copied into Owner_Result (through the
  // GUI thread unless DLL_Mode).
  static bool Execute(TMyTCPClient& TCP_Client, bool DLL_Mode, std::atomic<bool>& Owner_Result,
                      const std::function<bool()>& Connect);
};

}  // namespace belora
