/*
 * Runs one bootloader job at a time (flash, device information, set IP, factory reset) and turns
 * each into a TBootResult. Flash checks the file, then the address, then broadcasts the start
 * command and opens a TBootConnection before TBootloder writes the image. Progress from the
 * bootloader comes back through Progress and Report, which turn it into TProgress with elapsed and
 * remaining time. FCancel is cleared when a flash or information job starts and is shared with the
 * bootloader through Stop_With, so Cancel stops a running exchange.
 */
#include "firmware/update_job.h"

#include <cerrno>
#include <cmath>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/net_interfaces.h"
#include "support/istr.h"

namespace belora::firmware {
namespace {

// Time_Text is refreshed at most this often, so the label does not change on every block.
constexpr int64_t kTickMs = 500;

}  // namespace

TFirmwareJob::TFirmwareJob() : Clock(clock::Monotonic_Ms) {}

void TFirmwareJob::Cancel() { FCancel = true; }

TBootResult TFirmwareJob::Not_Connected(const TUdpFailure& Why) const {
  // Every failure to reach the module carries kErrConnect and the socket's failure, so Reason can
  // show why.
  return {kErrConnect, TFwText::ftConnectFailed, 0, "", Why};
}

TBootResult TFirmwareJob::Broadcast(const TBytes& Datagram) {
  // A failed send becomes a connect failure; a sent datagram gives the default, error-free result.
  const TUdpFailure f = Send_Broadcast(Target.Bound_IP, Target.Ports, Datagram);
  return f.Failed() ? Not_Connected(f) : TBootResult{};
}

void TFirmwareJob::Progress(double Percent, uint8_t Status, bool& Stop) {
  // Stop is taken from FCancel after the report, so a Cancel that arrives during On_Progress is
  // seen by this same block.
  if (On_Progress) Report(Percent, Status);
  Stop = FCancel;
}

void TFirmwareJob::Report(double Percent, uint8_t Status) {
  const int64_t now = Clock();
  TProgress p;
  p.Percent = Percent;
  p.Status = Status;
  p.Status_Text = Status_Text(Status);
  // Elapsed time counts from FStartTime, which Flash_Run sets just before the bootloader starts,
  // so connecting and the start broadcast are not included.
  p.Elapsed_Ms = now - FStartTime;
  p.Remaining_Ms = Remaining_Ms(p.Elapsed_Ms, Percent);
  // Until the percentage rounds above zero (0.4 rounds to 0), every report says "calculating";
  // after that the time label is only set once kTickMs has passed since the last one.
  if (std::lround(Percent) <= 0) {
    p.Time_Changed = true;
    p.Time_Text = Text(TFwText::ftCalculating, English);
  } else if (now - FLastTick >= kTickMs) {
    FLastTick = now;
    p.Time_Changed = true;
    p.Time_Text = Time_Label(p.Remaining_Ms, p.Elapsed_Ms, English);
  }
  On_Progress(p);
}

TBootResult TFirmwareJob::Flash(const TFlashOptions& Options) {
  const TBootResult r = Flash_Run(Options);
  // Only a run that reached the module changed anything; a refused file did not.
  if (r.ErrCode != kErrRefused) {
    // Only the file name goes into the journal: "C:\fw\a.bin" or "/fw/a.bin" both become "a.bin".
    const size_t ayrac = Options.Bin_File.find_last_of("/\\");
    hooks::Record_Change({"", iStr::Bosluk_At(Target.Device_IP), islem::kYazilim_Guncelleme, r.Ok(), r.Text(false),
                          ayrac == std::string::npos ? Options.Bin_File : Options.Bin_File.substr(ayrac + 1)});
  }
  return r;
}

TBootResult TFirmwareJob::Flash_Run(const TFlashOptions& Options) {
  FCancel = false;
  const TFirmwareFile file =
      Options.Bin_File.empty() ? TFirmwareFile{TFileStatus::fsMissing, "", {}, {}} : Load_Firmware(Options.Bin_File);
  if (file.File_Error()) return {kErrRefused, TFwText::ftSelectFile, 0, file.Detail, {}};
  // A file with nothing to offer is refused before the module is sent into its bootloader.
  if (!file.Ok()) return {kErrRefused, TFwText::ftNoUpdate, 0, file.Detail, {}};
  if (!file.Has_Program()) return {kErrRefused, TFwText::ftNoUpdate, 0, kNo_Program, {}};
  const std::string host = iStr::Bosluk_At(Target.Device_IP);
  uint32_t address = 0;
  // A bad address fails as a connect error with EINVAL before anything is sent. Because it is not
  // kErrRefused, Flash still journals it.
  if (!net::Parse_IPv4(host, address))
    return Not_Connected({TUdpFailure::ufSend, Target.Ports.Remote, Target.Device_IP, EINVAL});

  if (On_Phase) On_Phase(Text(TFwText::ftConnecting, English));
  if (Options.Start_Command) {
    const TBootResult sent = Broadcast(Start_Command(host));
    if (!sent.Ok()) return sent;
  }
  TBootConnection connection;
  if (!connection.Open(Target.Bound_IP, Target.Ports.Local)) return Not_Connected(connection.Failure());
  TBootloder boot(connection, host, Target.Ports.Remote, Options.Bin_File);
  boot.Timings = Timings;
  boot.Use_File(file);
  boot.Stop_With(FCancel);
  // The tick starts together with the clock, so the first timed label appears kTickMs after the
  // start.
  FStartTime = FLastTick = Clock();
  boot.Start(
      On_Device_Info,
      [this](double Percent, uint8_t Status, const TIAPData&, bool& Stop) { Progress(Percent, Status, Stop); },
      Options.MAM_Value);
  return boot.Result();
}

TBootResult TFirmwareJob::Boot_Info(TBootDeviceInfo* Info) {
  FCancel = false;
  const std::string host = iStr::Bosluk_At(Target.Device_IP);
  uint32_t address = 0;
  if (!net::Parse_IPv4(host, address))
    return Not_Connected({TUdpFailure::ufSend, Target.Ports.Remote, Target.Device_IP, EINVAL});
  TBootConnection connection;
  if (!connection.Open(Target.Bound_IP, Target.Ports.Local)) return Not_Connected(connection.Failure());
  // No file is given, because only the device information is asked for.
  TBootloder boot(connection, host, Target.Ports.Remote, "");
  boot.Timings = Timings;
  boot.Stop_With(FCancel);
  TBootDeviceInfo info;
  boot.GetDeviceInfo(On_Device_Info, info);
  // Info may be null when the caller only needs the result.
  if (Info) *Info = info;
  return boot.Result();
}

TBootResult TFirmwareJob::Set_IP() {
  const TBootResult r = Broadcast(Set_IP_Command(Target.Device_IP));
  hooks::Record_Change({"", "bootloader " + iStr::Bosluk_At(Target.Device_IP), islem::kModul_Ayarlari, r.Ok(),
                        r.Ok() ? "IP Yaz gönderildi" : r.Text(false), ""});
  return r;
}

TBootResult TFirmwareJob::Factory() {
  const TBootResult r = Broadcast(Factory_Command());
  hooks::Record_Change({"", "bootloader " + iStr::Bosluk_At(Target.Device_IP), islem::kModul_Ayarlari, r.Ok(),
                        r.Ok() ? "Fabrika Ayarları gönderildi" : r.Text(false), ""});
  // The address is switched to the factory one whether or not the broadcast went out.
  Target.Device_IP = kFactoryIP;
  return r;
}

}  // namespace belora::firmware
