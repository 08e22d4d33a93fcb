/*
 * Implements TADeviceLib's core around one shared TAHaberlesme channel, marking it busy (Mesgul)
 * for each exchange. It also provides the generic helpers the command files call. Komut and
 * Komut_Sure send one command and accept only a zero reply code; Read_Number, Send_Chunks and
 * Text_Command build on them. StopProcess either swaps in a fresh channel or waits for the current
 * loop to leave. The identity, name and info commands follow, and Device_Version serves the layout
 * choices made elsewhere.
 */
#include "devicelib/device_lib.h"
#include "protocol/command_table.h"

#include <thread>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/ibytes.h"
#include "support/icmp_client.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora {
namespace {

// "Belora Cihaz Kütüphanesi 1.0", kept scrambled like the program's other own texts.
const char kLibVersion[] = "90561EDE935202D05A1A529B02D83F173F131A529E56D35A02438E03";

// Milliseconds to wait after setting Dur, before the channel is replaced or watched.
constexpr int kStopSettleMs = 250;
// Upper bound in milliseconds on the watcher thread's wait for the channel's loop to leave.
constexpr int kStopWaitLimitMs = 8000;
constexpr int kDeviceNameLength = 30;

TBytes Number(uint64_t value, uint8_t width) { return iBytes::Sayisal_Veri(int64_t(value), width); }

}  // namespace

const char* const TADeviceLib::kNoBellMessage = "Cihazınız zil çaldırma özelliğine sahip değil!";

TADeviceLib::TADeviceLib() : FHaberlesme(std::make_shared<TAHaberlesme>()) {}

TADeviceLib::~TADeviceLib() = default;

std::string TADeviceLib::LibVersion() const { return iStr::Sifresini_Coz(kLibVersion); }

uint8_t TADeviceLib::Checksum_Hesapla(const TBytes& Value, uint32_t Len) {
  return TKomutCercevesi::Checksum_Hesapla(Value, Len);
}

void TADeviceLib::Paket_Hazirla(TBytes& Paket, uint32_t Device_Num, uint8_t Cmd, const TBytes& Veri) {
  TKomutCercevesi::Paket_Hazirla(Paket, Device_Num, Cmd, Veri);
}

bool TADeviceLib::Send_Bytes(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                             const TBytes& Veri, int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir) {
  // The local copy of the shared pointer keeps this channel alive even if StopProcess replaces
  // FHaberlesme during the exchange. Mesgul is set and cleared on this same copy.
  auto channel = FHaberlesme;
  channel->Mesgul = true;
  const bool ok = channel->Gonder(Source, int(Port), Device_Num, Cmd, Veri, Azami_Yanit_Zamani, Yanit_Verisini_Ayir);
  channel->Mesgul = false;
  return ok;
}

bool TADeviceLib::Send_Bytes_For_Stop_Process(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                              uint8_t Cmd, const TBytes& Veri, int Azami_Yanit_Zamani,
                                              bool Yanit_Verisini_Ayir) {
  auto channel = FHaberlesme;
  // Dur and Mesgul are raised and pending messages processed before the send goes out.
  channel->Dur = true;
  channel->Mesgul = true;
  hooks::Process_Messages();
  const bool ok = channel->Gonder_For_Stop_Process(Source, int(Port), Device_Num, Cmd, Veri, Azami_Yanit_Zamani,
                                                   Yanit_Verisini_Ayir);
  channel->Mesgul = false;
  return ok;
}

TBytes TADeviceLib::LCD_Payload(int X, int Y, const TBytes& Mesaj, uint8_t Marker, uint8_t Clear,
                                uint8_t MsgSecondsTime) {
  // Layout: message length as 2 bytes, then X, Y, marker, clear flag, seconds to show, and the
  // message. A 5-byte message gives 12 bytes in all.
  TBytes p = Number(Mesaj.size(), 2);
  p.push_back(uint8_t(X));
  p.push_back(uint8_t(Y));
  p.push_back(Marker);
  p.push_back(Clear);
  p.push_back(MsgSecondsTime);
  iBytes::AddBytes(p, Mesaj);
  return p;
}

bool TADeviceLib::Send_Bytes_For_LCD(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                                     int X, int Y, const TBytes& Mesaj, uint8_t Clear, uint8_t MsgSecondsTime,
                                     int Azami_Yanit_Zamani, bool Yanit_Verisini_Ayir) {
  // Marker 0 here; the monitoring variant sends 1.
  return Send_Bytes(Source, Port, Device_Num, Cmd, LCD_Payload(X, Y, Mesaj, 0, Clear, MsgSecondsTime),
                    Azami_Yanit_Zamani, Yanit_Verisini_Ayir);
}

bool TADeviceLib::Send_Cmd_OK(const std::string& Source, uint32_t Cihaz_No) {
  auto channel = FHaberlesme;
  channel->Mesgul = true;
  const bool ok = channel->Cmd_Tamam_Gonder(Source, Cihaz_No);
  channel->Mesgul = false;
  return ok;
}

bool TADeviceLib::Broadcast(const std::string& Source, uint32_t Baudrate_Remote_Port,
                            TBroadcastIslemTipi Broadcast_Islem_Tipi) {
  auto channel = FHaberlesme;
  channel->Mesgul = true;
  const bool ok = channel->Broadcast.BroadCast(Source, int(Baudrate_Remote_Port), Broadcast_Islem_Tipi);
  channel->Mesgul = false;
  return ok;
}

TBytes TADeviceLib::Broadcast_Popup_First_Data() {
  auto& found = FHaberlesme->Broadcast.Cihazlar;
  // Each call takes the first found device off the list; once none are left the result is empty.
  if (found.Count() == 0) return {};
  // The result is the device's Cihaz_Id bytes followed by its Cihaz_No bytes.
  TBytes out = found[0]->Cihaz_Id;
  iBytes::AddBytes(out, found[0]->Cihaz_No);
  found.Delete(0);
  return out;
}

bool TADeviceLib::MonitorSendBytes(const std::string& Source, uint32_t Device_Num, uint8_t Cmd, const TBytes& Veri) {
  auto channel = FHaberlesme;
  channel->Mesgul = true;
  const bool ok = channel->MonitoringGonder(Source, Device_Num, Cmd, Veri);
  channel->Mesgul = false;
  return ok;
}

bool TADeviceLib::MonitorSendBytesForLCD(const std::string& Source, uint32_t Device_Num, uint8_t Cmd, int X, int Y,
                                         const TBytes& Mesaj, uint8_t Clear, uint8_t MsgSecondsTime) {
  return MonitorSendBytes(Source, Device_Num, Cmd, LCD_Payload(X, Y, Mesaj, 1, Clear, MsgSecondsTime));
}

bool TADeviceLib::StopProcess(bool DoFree) {
  auto channel = FHaberlesme;
  // With DoFree, the old channel is told to stop, given kStopSettleMs, then dropped for a fresh
  // one; this path always returns true.
  if (DoFree) {
    channel->Dur = true;
    iZaman::Wait(kStopSettleMs);
    // The old channel lives on in any exchange still running on it, which ends through Dur.
    FHaberlesme = std::make_shared<TAHaberlesme>();
    return true;
  }
  // There is nothing to wait for when the channel is not inside its loop.
  if (!channel->Dongu_Icinde) return true;
  channel->Mesgul = true;
  hooks::Process_Messages();
  channel->Dur = true;
  iZaman::Wait(kStopSettleMs);
  // Reset before the thread starts, so the wait below cannot see true left over from an earlier
  // run.
  FThreadTerminated = false;
  // The watcher thread holds its own copy of the channel. It leaves when the loop ends, when Dur
  // is cleared, or after 8000 ms.
  std::thread([this, channel] {
    channel->Dur = true;
    TTiming limit;
    iZaman::TimingInit(limit, kStopWaitLimitMs);
    while (channel->Dongu_Icinde && channel->Dur && !iZaman::Timing(limit)) clock::Sleep_Ms(5);
    FThreadTerminated = true;
  }).detach();
  while (!FThreadTerminated) iZaman::Zaman_Ver(1, 5);
  channel->Mesgul = false;
  return true;
}

bool TADeviceLib::Stop_Process(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  const bool result = StopProcess(true);
  // The stop text is sent only with a non-blank source and a non-zero port and device; its result
  // does not change the return value.
  if (!iStr::Bosluk_At(Source).empty() && Port != 0 && Device_Num != 0)
    Send_Bytes_For_Stop_Process(Source, Port, Device_Num, 0, iBytes::FromString(kStopText), TimeOut(), true);
  return result;
}

bool TADeviceLib::Komut(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                        const TBytes& Veri, bool Okuma) {
  if (IsBusy()) return false;
  if (!Send_Bytes(Source, Port, Device_Num, Cmd, Veri, TimeOut(), true) || ResponseCmd() != 0) return false;
  // With Okuma set, an empty reply is handed to Unusable_Reply; without it, a zero reply code is
  // enough.
  return !Okuma || ResponseSize() > 0 || Unusable_Reply();
}

bool TADeviceLib::Program_Failure(uint8_t Kod) {
  // Records Kod on the channel as the program's result and always returns false, so a caller can
  // return its result directly.
  FHaberlesme->Program_Sonucu(Kod);
  return false;
}

bool TADeviceLib::Refused() { return Program_Failure(rcRefused); }

bool TADeviceLib::Komut_Sure(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                             const TBytes& Veri, int Sure) {
  if (IsBusy()) return false;
  // Like Komut, but with the caller's timeout and no check of the reply's size.
  return Send_Bytes(Source, Port, Device_Num, Cmd, Veri, Sure, true) && ResponseCmd() == 0;
}

bool TADeviceLib::Read_Number(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                              uint8_t Width, bool Little_Endian, uint64_t& Value) {
  Value = 0;
  if (!Komut(Source, Port, Device_Num, Cmd, {}, true)) return false;
  const TBytes r = ResponseData();
  // A reply shorter than Width goes to Unusable_Reply; with Width 4 and a 3-byte reply, Value
  // stays 0.
  if (r.size() < Width) return Unusable_Reply();
  Value = iBytes::Veri_Sayisal(r, 0, Width, Little_Endian);
  return true;
}

bool TADeviceLib::Send_Chunks(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                              const std::vector<TBytes>& Records, size_t Per_Chunk, const TBytes& Prefix, int Sure) {
  // Each chunk starts with Prefix. With 250 records and Per_Chunk 100, three commands go out
  // holding 100, 100 and 50 records. An empty Records still sends one command holding only Prefix.
  TBytes chunk = Prefix;
  for (size_t i = 0; i < Records.size(); ++i) {
    if (i > 0 && i % Per_Chunk == 0) {
      if (!Komut_Sure(Source, Port, Device_Num, Cmd, chunk, Sure)) return false;
      chunk = Prefix;
    }
    iBytes::AddBytes(chunk, Records[i]);
  }
  return Komut_Sure(Source, Port, Device_Num, Cmd, chunk, Sure);
}

bool TADeviceLib::Device_Control(const std::string& Source, uint32_t Port, uint32_t Device_Num, int PingTimeOut) {
  if (IsBusy()) return false;
  // A ping runs first only for a timeout of 1 or more; a failed ping or a non-zero reply status
  // ends the check before any command is sent.
  if (PingTimeOut >= 1) {
    TOrvICMPClient icmp;
    icmp.Host = Source;
    // Only the low 16 bits of the timeout are used.
    icmp.ReceiveTimeout = uint16_t(PingTimeOut & 0xFFFF);
    if (!icmp.Ping("") || icmp.ICMPReply.Status != 0) return false;
  }
  return Komut(Source, Port, Device_Num, cmdDeviceControl, {}, false);
}

bool TADeviceLib::Read_Device_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                 TReadDeviceIdRec& Device_Rec) {
  // The record is reset first, so a failure leaves it all zero.
  Device_Rec = TReadDeviceIdRec{};
  if (!Komut(Source, Port, Device_Num, cmdReadDeviceId, {}, false)) return false;
  const TBytes r = ResponseData();
  // Without its version the record would pass for the oldest firmware's, and every
  // command that picks a layout by it would pick the wrong one.
  if (r.size() < Komut_Bilgisi(cmdReadDeviceId).En_Kisa) return Unusable_Reply();
  // Each field only when the reply reaches into it; a field cut short reads as far as it goes.
  auto field = [&](size_t offset) -> uint32_t {
    // For a 26-byte reply, field(20) reads 4 bytes, field(24) reads only 2, and field(28) would
    // give 0.
    if (r.size() <= offset) return 0;
    const size_t n = std::min<size_t>(4, r.size() - offset);
    return uint32_t(iBytes::Veri_Sayisal(r, int64_t(offset), uint8_t(n)));
  };
  Device_Rec.Device_Id = field(0);
  Device_Rec.Device_Version = field(4);
  Device_Rec.Adding_User_Count = field(8);
  Device_Rec.User_Size = field(12);
  Device_Rec.SizeOf_TUser = field(16);
  Device_Rec.Log_Size = field(20);
  // The model is the low byte of the value at offset 24.
  Device_Rec.Device_Model = devicelib::TDeviceModel(uint8_t(field(24)));
  return true;
}

bool TADeviceLib::Write_Device_Id(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint32_t Device_Id) {
  return Komut(Source, Port, Device_Num, cmdWriteDeviceId, Number(Device_Id, 4), false);
}

bool TADeviceLib::Device_Num_Change(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                    uint32_t Device_Id, uint32_t New_Device_Num) {
  // The payload is the 4-byte device id, then the 2-byte new number.
  TBytes p = Number(Device_Id, 4);
  iBytes::AddBytes(p, Number(New_Device_Num, 2));
  return Komut(Source, Port, Device_Num, cmdDeviceNumChange, p, false);
}

bool TADeviceLib::Read_Device_Info(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                   uint32_t Device_Id, TFindDeviceInfo* Device_Info) {
  // The request carries Device_Id as 4 bytes.
  if (!Komut(Source, Port, Device_Num, cmdReadDeviceInfo, Number(Device_Id, 4), true)) return false;
  TFindDeviceInfo discarded;
  // A null Device_Info still parses the reply, into a local that is then dropped.
  TFindDeviceInfo& info = Device_Info ? *Device_Info : discarded;
  info.FKaynak = Source;
  info.FDevice_Num = Device_Num;
  // The port is stored only when Source is not a COM port.
  if (!COM_Port_mu(Source)) info.FPort_No = Port;
  const TBytes data = ResponseData();
  // A parse failure goes to Unusable_Reply; fields read before it keep their values.
  return TExtractDeviceInfo(data, info).Extract() || Unusable_Reply();
}

bool TADeviceLib::Text_Command(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Cmd,
                               std::string& Out) {
  Out.clear();
  if (!Komut(Source, Port, Device_Num, Cmd, {}, true)) return false;
  Out = TExtractDeviceInfo::Device_Text(ResponseData());
  return true;
}

bool TADeviceLib::Read_Device_Name(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                   std::string& Device_Name) {
  return Text_Command(Source, Port, Device_Num, cmdReadDeviceName, Device_Name);
}

bool TADeviceLib::Write_Device_Name(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                    const std::string& Device_Name) {
  // The name goes through Sola_Yanastir with length 30 and a space fill before it is sent.
  const std::string padded = iStr::Sola_Yanastir(Device_Name, kDeviceNameLength, ' ');
  return Komut(Source, Port, Device_Num, cmdWriteDeviceName, iBytes::FromString(padded), false);
}

bool TADeviceLib::Read_Device_Type(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                   std::string& Device_Type) {
  return Text_Command(Source, Port, Device_Num, cmdReadDeviceType, Device_Type);
}

bool TADeviceLib::Read_Device_Version(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                      std::string& Version) {
  return Text_Command(Source, Port, Device_Num, cmdReadDeviceVersion, Version);
}

bool TADeviceLib::Read_Device_Serial_Number(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                            std::string& Serial_Number) {
  return Text_Command(Source, Port, Device_Num, cmdReadSerialNumber, Serial_Number);
}

bool TADeviceLib::Device_Version(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                 uint32_t& Version) {
  TReadDeviceIdRec rec;
  const bool ok = Read_Device_Id(Source, Port, Device_Num, rec);
  // Version is written even on failure, when the reset record gives 0.
  Version = rec.Device_Version;
  return ok;
}

}  // namespace belora
