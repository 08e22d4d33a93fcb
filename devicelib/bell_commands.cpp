// Bell ring, relay and clock commands of TADeviceLib.
#include <algorithm>
#include <cmath>
#include <optional>

#include "devicelib/bell_codec.h"
#include "devicelib/device_lib.h"
#include "protocol/command_table.h"
#include "platform/hooks.h"
#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora {
namespace {

// Rings per write command; Write_Ring_Chunks sends a chunk each time the index reaches a multiple
// of this.
constexpr int kChunkEntries = 99;

// A relay outside 1..16 goes out as the nearest of them.
uint32_t Relay_On_Wire(uint32_t Relay) { return std::clamp<uint32_t>(Relay, 1, 16); }

}  // namespace

bool TADeviceLib::Write_Ring_Chunk(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                   const TBytes& Chunk) {
  // Uses the library's regular TimeOut(), unlike Trigger_Relay.
  const bool sent = Send_Bytes(Source, Port, Device_Num, cmdWriteRings, Chunk, TimeOut(), true);
  // Reply codes are only looked at when the send succeeded and ResponseOrigin names the device
  // (Cihaz) as the source.
  const bool from_device = sent && ResponseOrigin() == TSonuc_Kaynagi::Cihaz;
  if (from_device && ResponseCmd() == kReplyNoBellFunction) hooks::Show_Notice(kNoBellMessage);
  // Code 0 and kReplyMoreExpected both accept the chunk. Any other code stops the whole write,
  // including the no-bell code after its notice.
  return from_device && (ResponseCmd() == 0 || ResponseCmd() == kReplyMoreExpected);
}

std::string TADeviceLib::Device_Code_Meaning(uint8_t Cmd, uint8_t Code) {
  return std::string(Yanit_Kodu_Anlami(Cmd, Code));
}

// Sends all RingsCapacity() rings of a day, asking At(i) for each one; At must return a ring that
// stays valid until Add_Ring has read it.
template <class TAt>
bool TADeviceLib::Write_Ring_Chunks(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day,
                                    bool Long_Layout, const TAt& At) {
  TBytes chunk;
  // Room for a full long-layout chunk plus the day byte, so appending never reallocates.
  chunk.reserve(kChunkEntries * bell_codec::kLongRecord + 1);
  for (int i = 0; i < TRings::RingsCapacity(); ++i) {
    // With 150 rings, the first command carries rings 0..98 and the last carries rings 99..149
    // plus the day byte.
    if (i > 0 && i % kChunkEntries == 0) {
      if (!Write_Ring_Chunk(Source, Port, Device_Num, chunk)) return false;
      chunk.clear();
    }
    bell_codec::Add_Ring(chunk, At(i), Long_Layout);
  }
  // The day byte goes only into the final chunk, after its last ring.
  chunk.push_back(Day);
  return Write_Ring_Chunk(Source, Port, Device_Num, chunk);
}

bool TADeviceLib::Write_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day,
                              TRings& Rings) {
  // A busy channel refuses at once. The version read picks the ring layout, and if it fails
  // nothing is sent.
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  while (Rings.Count() < TRings::RingsCapacity()) Rings.Add();
  // Relay numbers are clamped in the caller's list as well.
  for (int i = 0; i < TRings::RingsCapacity(); ++i) Rings[i]->RelayNum = Relay_On_Wire(Rings[i]->RelayNum);
  return Write_Ring_Chunks(Source, Port, Device_Num, Day, version >= kRingLayoutVersion,
                           [&](int i) -> const TRing& { return *Rings[i]; });
}

bool TADeviceLib::Write_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day,
                              const std::vector<TRing>& Rings) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  // The padding is what a ring added to the list would be; made only for a day that needs it,
  // since it reads the local clock.
  std::optional<TRing> empty;
  // One ring is reused: the lambda copies each entry into it and returns a reference, which
  // Add_Ring reads before the next call overwrites it.
  TRing ring(0, 0, 0);
  return Write_Ring_Chunks(Source, Port, Device_Num, Day, version >= kRingLayoutVersion,
                           [&](int i) -> const TRing& {
                             if (size_t(i) < Rings.size()) {
                               ring = Rings[size_t(i)];
                             } else {
                               // The padding ring is built at the first index past the vector's
                               // end and reused for every later index.
                               if (!empty) empty.emplace();
                               ring = *empty;
                             }
                             // The clamp is applied to the copy, so the caller's vector keeps its
                             // own relay numbers.
                             ring.RelayNum = Relay_On_Wire(ring.RelayNum);
                             return ring;
                           });
}

bool TADeviceLib::Read_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day,
                             TRings& Rings) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  // The day is the request's single byte; success needs a zero reply code.
  const bool ok = Send_Bytes(Source, Port, Device_Num, cmdReadRings, {Day}, TimeOut(), true) && ResponseCmd() == 0;
  // The list is cleared before the check, so a failed read leaves it empty rather than holding
  // stale rings.
  Rings.Clear();
  if (!ok) return false;
  // The layout flag must match the one Write_Rings picks for the same version.
  bell_codec::Read_Rings(ResponseData(), version >= kRingLayoutVersion, Rings);
  return true;
}

bool TADeviceLib::Trigger_Relay(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Relay_Num,
                                bool Trigger, uint16_t Seconds) {
  if (IsBusy()) return false;
  const TBytes p = bell_codec::Relay_Trigger(Relay_Num, Trigger, Seconds);
  // Passes a timeout of 0 here, where the other commands pass TimeOut().
  return Send_Bytes(Source, Port, Device_Num, cmdTriggerRelay, p, 0, true);
}

bool TADeviceLib::Trigger_All_Relays(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  // Komut without a read: a zero reply code is enough, and the reply may be empty.
  return Komut(Source, Port, Device_Num, cmdTriggerAllRelays, {}, false);
}

bool TADeviceLib::Stop_All_Relays(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  return Komut(Source, Port, Device_Num, cmdStopAllRelays, {}, false);
}

bool TADeviceLib::Trigger_Buzzer_Signal(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  return Komut(Source, Port, Device_Num, cmdTriggerBuzzer, {}, false);
}

bool TADeviceLib::Stop_Buzzer_Signal(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
  return Komut(Source, Port, Device_Num, cmdStopBuzzer, {}, false);
}

bool TADeviceLib::Read_Date(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime& Date) {
  Date = 0;
  // With the read flag set, Komut hands an empty reply to Unusable_Reply before any parsing.
  if (!Komut(Source, Port, Device_Num, cmdReadDate, {}, true)) return false;
  const uint8_t kod = bell_codec::Read_Date(ResponseData(), Date);
  // A codec error goes to Program_Failure, which records the code on the channel and returns
  // false; Date keeps the 0 the codec set.
  return kod == rcSuccess || Program_Failure(kod);
}

bool TADeviceLib::Write_Date(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime Date) {
  return Komut(Source, Port, Device_Num, cmdWriteDate, bell_codec::Date(Date), false);
}

bool TADeviceLib::Read_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime& Time) {
  Time = 0;
  if (!Komut(Source, Port, Device_Num, cmdReadTime, {}, true)) return false;
  const uint8_t kod = bell_codec::Read_Time(ResponseData(), Time);
  return kod == rcSuccess || Program_Failure(kod);
}

bool TADeviceLib::Write_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime Time) {
  return Komut(Source, Port, Device_Num, cmdWriteTime, bell_codec::Time(Time), false);
}

bool TADeviceLib::Read_Daylight_Saving_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                            bool& Enable) {
  Enable = false;
  if (!Komut(Source, Port, Device_Num, cmdReadDaylightSaving, {}, true)) return false;
  // Only the first byte counts; any non-zero value means enabled.
  Enable = ResponseData()[0] != 0;
  return true;
}

bool TADeviceLib::Write_Daylight_Saving_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                             bool Enable) {
  return Komut(Source, Port, Device_Num, cmdWriteDaylightSaving, iBytes::Mantiksal_Veri(Enable), false);
}

bool TADeviceLib::Read_Default_Relay_Duration(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                              double& Relay_Duration) {
  Relay_Duration = 0;
  if (!Komut(Source, Port, Device_Num, cmdReadRelayDuration, {}, true)) return false;
  // The value is in tenths of a second, so a byte of 35 reads as 3.5 s.
  Relay_Duration = ResponseData()[0] / 10.0;
  return true;
}

bool TADeviceLib::Write_Default_Relay_Duration(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                               double Relay_Duration) {
  // Relay_Duration clamps and rounds to one byte of tenths, so writing 3.54 s stores 35 and reads
  // back as 3.5.
  return Komut(Source, Port, Device_Num, cmdWriteRelayDuration, {bell_codec::Relay_Duration(Relay_Duration)}, false);
}

bool TADeviceLib::Read_Relay_Using_Status(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                          uint8_t Relay_Num, bool& Relay_Status) {
  Relay_Status = false;
  // Only relays 1 and 2 are handled; any other number fails without an exchange.
  if (Relay_Num != 1 && Relay_Num != 2) return false;
  if (!Komut(Source, Port, Device_Num, Relay_Num == 1 ? cmdReadRelay1Use : cmdReadRelay2Use, {}, true)) return false;
  Relay_Status = ResponseData()[0] != 0;
  return true;
}

bool TADeviceLib::Write_Relay_Using_Status(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                           uint8_t Relay_Num, bool Relay_Status) {
  if (Relay_Num != 1 && Relay_Num != 2) return false;
  return Komut(Source, Port, Device_Num, Relay_Num == 1 ? cmdWriteRelay1Use : cmdWriteRelay2Use,
               iBytes::Mantiksal_Veri(Relay_Status), false);
}

bool TADeviceLib::Write_Relay_Trigger_Times(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                            TTriggerTimes& Trigger_Times) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  // Devices below kTriggerLayoutVersion get the 28-byte one-window layout; later ones get the
  // 140-byte layout.
  return Komut(Source, Port, Device_Num, cmdWriteTriggerTimes,
               bell_codec::Trigger_Times(Trigger_Times, version < kTriggerLayoutVersion), false);
}

bool TADeviceLib::Read_Relay_Trigger_Times(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                           TTriggerTimes& Trigger_Times) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  if (!Send_Bytes(Source, Port, Device_Num, cmdReadTriggerTimes, {}, TimeOut(), true) || ResponseCmd() != 0)
    return false;
  // A reply of the wrong size ends in Unusable_Reply, and the windows are left as they were.
  return bell_codec::Read_Trigger_Times(ResponseData(), version < kTriggerLayoutVersion, Trigger_Times) ||
         Unusable_Reply();
}

}  // namespace belora
