// What the firmware panel and `belora-cli firmware` drive: the update of one module
// ("Cihaza Gönder"), its bootloader information ("Boot Bilgisi"), "IP Yaz" and
// "Fabrika Ayarları", with progress, elapsed and remaining time and one result each.
// Everything runs on the calling thread; Cancel may come from any thread or a signal
// handler.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "firmware/bootloader.h"
#include "firmware/broadcast_commands.h"

namespace belora::firmware {

struct TFirmwareTarget {
  std::string Device_IP = kFactoryIP;
  std::string Bound_IP;  // the adapter to send from; "" = any
  TPortPair Ports = kPorts67;
};

struct TFlashOptions {
  std::string Bin_File;
  int MAM_Value = -1;         // 1..7 sets the memory speed
  bool Start_Command = true;  // false: the module already waits in its bootloader
};

struct TProgress {
  double Percent = 0;       // of the image written, never above 100
  uint8_t Status = 0;       // of the block just sent
  std::string Status_Text;  // "CMD_Error", ... when the panel names the status
  int64_t Elapsed_Ms = 0;
  int64_t Remaining_Ms = 0;
  bool Time_Changed = false;  // the half-second tick passed: show Time_Text now
  std::string Time_Text;
};

class TFirmwareJob {
 public:
  TFirmwareTarget Target;
  bool English = false;
  TBootTimings Timings;
  // Monotonic milliseconds; tests give their own.
  std::function<int64_t()> Clock;

  // "Cihaz ile bağlantı kuruluyor..." once the file is accepted and the run begins.
  std::function<void(const std::string& Text)> On_Phase;
  std::function<void(const TBootDeviceInfo& Info)> On_Device_Info;
  std::function<void(const TProgress& Progress)> On_Progress;

  TFirmwareJob();

  // Checks the file, broadcasts the start command (unless told not to), then writes
  // the image; 0 "Yükleme işlemi başarıyla tamamlandı." or the failure. A run that reached
  // the module is reported for the journal.
  TBootResult Flash(const TFlashOptions& Options);
  // Asks a module already in its bootloader for its information.
  TBootResult Boot_Info(TBootDeviceInfo* Info = nullptr);
  // Gives a module in its bootloader the address Target.Device_IP.
  TBootResult Set_IP();
  // Returns a module in its bootloader to factory settings; Target.Device_IP becomes
  // the factory address.
  TBootResult Factory();

  void Cancel();
  bool Cancelled() const { return FCancel; }

 private:
  TBootResult Flash_Run(const TFlashOptions& Options);
  TBootResult Broadcast(const TBytes& Datagram);
  TBootResult Not_Connected(const TUdpFailure& Why) const;
  void Progress(double Percent, uint8_t Status, bool& Stop);
  void Report(double Percent, uint8_t Status);

  std::atomic<bool> FCancel{false};
  std::atomic<TBootloder*> FBoot{nullptr};
  int64_t FStartTime = 0;
  int64_t FLastTick = 0;
};

}  // namespace belora::firmware
