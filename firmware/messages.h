// The firmware panel's captions and messages in Turkish and English, the error numbers
// they come with, and the result of one bootloader job.
#pragma once
#include <cstdint>
#include <string>

#include "platform/udp_failure.h"

namespace belora::firmware {

enum class TFwText : uint8_t {
  ftNone,
  ftDefault,        // first adapter item
  ftCancel,         // the cancel button
  ftSendToDevice,   // "Cihaza Gönder"
  ftFactory,        // "Fabrika Ayarları"
  ftSetIP,          // "IP Yaz"
  ftDeviceIP,       // "Cihaz IP"
  ftFile,           // "Dosya"
  ftConnectFailed,  // 4000 (device information)
  ftNoUpdate,       // -2
  ftInstallFailed,  // 4000 (start), 4001, 4002, 4003
  ftWriteError,     // 4006
  ftCancelled,      // -2
  ftCompleted,      // 0
  ftSelectFile,     // -2
  ftCalculating,
  ftConnecting,
  ftRemaining,
  ftElapsed,
  ftErrorCode,
};

std::string Text(TFwText Id, bool English);

// Error numbers the operator sees.
inline constexpr int kErrNone = 0;
inline constexpr int kErrStatus = -1;   // a block's status, shown while the update runs
inline constexpr int kErrRefused = -2;  // no file, no image for the device, cancelled
inline constexpr int kErrConnect = 4000;
inline constexpr int kErrBlock = 4001;
inline constexpr int kErrEntry = 4002;
inline constexpr int kErrEnd = 4003;
inline constexpr int kErrEcho = 4006;

// Why a file whose images hold no program bytes is refused.
inline constexpr const char* kNo_Program = "Dosyadaki görüntülerde program baytı yok.";

// "CMD_Error", "CMD_Count_Error", "CMD_Send_Error", "CMD_Addr_Error" for the statuses
// the panel names; empty for the others.
std::string Status_Text(uint8_t Status);

// How one job ended: the message with its error number, the status of the exchange that
// failed, and what the file or the exchange said, or why the socket could not be used.
struct TBootResult {
  int ErrCode = kErrNone;
  TFwText Message = TFwText::ftNone;
  uint8_t Status = 0;
  std::string Detail;
  TUdpFailure Socket;
  bool Ok() const { return ErrCode == kErrNone; }
  // Detail, or the socket's failure when it says nothing.
  std::string Reason() const { return Detail.empty() ? Socket.Text() : Detail; }
  // The message, "Hata Kodu: N" on a line of its own when the number is positive, then
  // the detail; line breaks as "\n".
  std::string Text(bool English) const;
};

// "Kalan Süre: HH:MM:SS          Geçen Süre: HH:MM:SS"
std::string Time_Label(int64_t Remaining_Ms, int64_t Elapsed_Ms, bool English);
// What remains when Percent of the work took Elapsed_Ms; 0 when Percent is not above 0.
int64_t Remaining_Ms(int64_t Elapsed_Ms, double Percent);

}  // namespace belora::firmware
