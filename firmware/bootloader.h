// One bootloader run: asks the module's bootloader for its processor and board, picks
// the matching image out of the firmware file and writes it in 128-byte blocks that the
// bootloader echoes, then the entry address and the closing command. Runs on the calling
// thread; every wait pumps the GUI through the hook.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "firmware/boot_connection.h"
#include "firmware/boot_frame.h"
#include "firmware/firmware_file.h"
#include "firmware/messages.h"

namespace belora::firmware {

// SendData statuses.
enum TSendStatus : uint8_t {
  ssOk = 0,
  ssOtherCommand = 3,  // the reply was for another command
  ssShortChunk = 16,   // a chunk was shorter than 128 bytes
  ssNoReply = 17,      // no valid reply after all attempts
  ssNoFrame = 18,      // the frame could not be built
  ssCancelled = 19,    // cancelled while retrying
};

struct TBootTimings {
  int Info_Attempts = 12;
  int Info_Wait_Ms = 1000;
  int Attempts = 5;  // start, blocks, entry address, end
  int Wait_Ms = 3000;
};

class TBootloder {
 public:
  using TBootloaderDeviceInfoEvent = std::function<void(const TBootDeviceInfo& DeviceInfo)>;
  // Percent of the image written (never above 100), the block's status and reply;
  // setting Stop cancels the transfer.
  using TBootloaderProgressEvent =
      std::function<void(double Percent, uint8_t Status, const TIAPData& IAPData, bool& Stop)>;

  // Requests go to ARemoteIP at ARemotePort through AConnection, which stays the
  // caller's. With AList every frame sent and received is logged into it as hex.
  TBootloder(TBootConnection& AConnection, std::string ARemoteIP, uint16_t ARemotePort, std::string ABinFile,
             std::vector<std::string>* AList = nullptr);

  TBootTimings Timings;
  // A file the caller has already read and checked: Start takes its image from it
  // instead of reading ABinFile again. It must outlive the run.
  void Use_File(const TFirmwareFile& File) { FFile = &File; }

  // From any thread, or a signal handler: the run ends at its next wait or block.
  void Stop() { FStopped = true; }
  // A cancel flag of the caller's that stops the run as well; it must outlive the run.
  void Stop_With(const std::atomic<bool>& Flag) { FAlso_Stop = &Flag; }
  bool Stopped() const { return FStopped || (FAlso_Stop && *FAlso_Stop); }

  // Command 6; false (Result says why) when no valid reply came.
  bool GetDeviceInfo(const TBootloaderDeviceInfoEvent& DeviceInfoEvent, TBootDeviceInfo& Boot_Info);
  // The whole update; MAM_Value 1..7 is sent as the memory speed, -1 leaves it.
  bool Start(const TBootloaderDeviceInfoEvent& DeviceInfoEvent, const TBootloaderProgressEvent& OnProgressEvent,
             int MAM_Value);
  // The message, error number and detail of the last GetDeviceInfo or Start.
  const TBootResult& Result() const { return FResult; }
  const TCPUBinFile& CPU_File() const { return FCPU_File; }

  // Data is padded with 0xFF to 128 bytes and sent in 128-byte chunks, each up to
  // Max_Write_Trying_Count times; Dest_Address advances 16 per chunk. IAPData holds the
  // last reply.
  uint8_t SendData(uint8_t ACommand, TBytes Data, int64_t& Dest_Address, TIAPData& IAPData, int Max_Write_Trying_Count,
                   int Response_Wait_Duration);
  // The first non-empty datagram within Maks_Bekleme_Suresi ms, unless stopped first.
  bool Wait_Response(TBytes& Gelen, int Maks_Bekleme_Suresi);
  void Send_SetMAM(uint8_t Value);

 private:
  TBytes Pack(uint8_t Command, int64_t Address, const TBytes& Data);
  // Whether a valid reply is a copy of an earlier answer rather than this request's.
  bool Stale(const TBytes& Reply, const TIAPData& Decoded, uint8_t Command, const TBytes& Chunk,
             int64_t Address) const;
  bool Fail(int ErrCode, TFwText Message, uint8_t Status = 0, std::string Detail = "");
  std::string Exchange_Detail(uint8_t Status) const;
  void Log(const std::string& Line);

  TBootConnection& FConnection;
  std::string FHost;
  uint16_t FRemotePort;
  std::string FBinFile;
  const TFirmwareFile* FFile = nullptr;
  std::vector<std::string>* FList;
  std::atomic<bool> FStopped{false};
  const std::atomic<bool>* FAlso_Stop = nullptr;
  TCPUBinFile FCPU_File;
  TBootResult FResult;
  // The last reply taken: a copy of it arriving later is no answer to the next request.
  TBytes FLast_Reply;
  // Stray datagrams can only be waiting at the start and after an exchange that needed a
  // resend; a clean run of blocks skips the extra receive before each send.
  bool FStale_Possible = true;
};

}  // namespace belora::firmware
