// Bell ring, relay and clock commands of TADeviceLib.
#include <cmath>

#include "devicelib/device_lib.h"
#include "protocol/command_table.h"
#include "platform/hooks.h"
#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora {
namespace {

constexpr int kChunkEntries = 99;
constexpr size_t kShortRecord = 5, kLongRecord = 9;

TBytes Number(uint64_t value, uint8_t width) { return iBytes::Sayisal_Veri(int64_t(value), width); }

// Big-endian, straight onto the chunk: a week's rings would otherwise make a small array each.
void Put(TBytes& to, uint64_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) to.push_back(uint8_t(value >> shift));
}

}  // namespace

bool TADeviceLib::Write_Ring_Chunk(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                   const TBytes& Chunk) {
  const bool sent = Send_Bytes(Source, Port, Device_Num, cmdWriteRings, Chunk, TimeOut(), true);
  const bool from_device = sent && ResponseOrigin() == TSonuc_Kaynagi::Cihaz;
  if (from_device && ResponseCmd() == kReplyNoBellFunction) hooks::Show_Notice(kNoBellMessage);
  return from_device && (ResponseCmd() == 0 || ResponseCmd() == kReplyMoreExpected);
}

std::string TADeviceLib::Device_Code_Meaning(uint8_t Cmd, uint8_t Code) {
  return std::string(Yanit_Kodu_Anlami(Cmd, Code));
}

bool TADeviceLib::Write_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day,
                              TRings& Rings) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  const bool long_layout = version >= kRingLayoutVersion;
  while (Rings.Count() < TRings::RingsCapacity()) Rings.Add();

  TBytes chunk;
  chunk.reserve(kChunkEntries * kLongRecord + 1);
  for (int i = 0; i < Rings.Count() && i < TRings::RingsCapacity(); ++i) {
    if (i > 0 && i % kChunkEntries == 0) {
      if (!Write_Ring_Chunk(Source, Port, Device_Num, chunk)) return false;
      chunk.clear();
    }
    TRing& ring = *Rings[i];
    if (ring.RelayNum == 0) ring.RelayNum = 1;
    if (ring.RelayNum > 16) ring.RelayNum = 16;
    const int64_t start = ring.StartTimeToSeconds(), finish = ring.FinishTimeToSeconds();
    if (long_layout) {
      Put(chunk, uint64_t(start), 4);
      Put(chunk, uint64_t(finish), 4);
      chunk.push_back(uint8_t(ring.RelayNum));
    } else if (finish > start) {
      chunk.push_back(uint8_t((start / 3600) & 0x1F));
      chunk.push_back(uint8_t((start / 60 % 60) & 0x3F));
      chunk.push_back(uint8_t(ring.RelayNum));
      Put(chunk, uint64_t(finish - start) & 0xFFFF, 2);
    } else {
      iBytes::AddBytes(chunk, {0x1F, 0x3F, uint8_t(ring.RelayNum), 0, 0});
    }
  }
  chunk.push_back(Day);
  return Write_Ring_Chunk(Source, Port, Device_Num, chunk);
}

bool TADeviceLib::Read_Rings(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Day,
                             TRings& Rings) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  const bool ok = Send_Bytes(Source, Port, Device_Num, cmdReadRings, {Day}, TimeOut(), true) && ResponseCmd() == 0;
  Rings.Clear();
  if (!ok) return false;
  const TBytes r = ResponseData();
  const size_t size = version >= kRingLayoutVersion ? kLongRecord : kShortRecord;
  try {
    for (size_t at = 0; at + size <= r.size(); at += size) {
      const uint8_t* rec = r.data() + at;
      if (size == kShortRecord) {
        const int hour = rec[0] & 0x1F, minute = rec[1] & 0x3F, relay = rec[2];
        const int64_t duration = iBytes::Veri_Sayisal(r, int64_t(at) + 3, 2) & 0x1FFF;
        if (hour >= 24 || minute >= 60 || duration == 0 || relay == 0) continue;
        TRing* ring = Rings.Add();
        const int64_t start = hour * 3600 + minute * 60;
        ring->StartTime = TRing::SecondToTime(start);
        ring->FinishTime = TRing::SecondToTime(start + duration);
        ring->RelayNum = uint32_t(relay);
      } else {
        const uint64_t start = iBytes::Veri_Sayisal(r, int64_t(at), 4);
        const uint64_t finish = iBytes::Veri_Sayisal(r, int64_t(at) + 4, 4);
        const int relay = rec[8];
        if (start >= finish || relay == 0) continue;
        TRing* ring = Rings.Add();
        ring->StartTime = TRing::SecondToTime(int64_t(start));
        ring->FinishTime = TRing::SecondToTime(int64_t(finish));
        ring->RelayNum = uint32_t(relay);
      }
    }
  } catch (...) {
    // Keep what was decoded.
  }
  return true;
}

bool TADeviceLib::Trigger_Relay(const std::string& Source, uint32_t Port, uint32_t Device_Num, uint8_t Relay_Num,
                                bool Trigger, uint16_t Seconds) {
  if (IsBusy()) return false;
  TBytes p{uint8_t(Relay_Num >= 1 ? Relay_Num - 1 : 0), uint8_t(Trigger ? 1 : 0)};
  iBytes::AddBytes(p, Number(Seconds, 2));
  return Send_Bytes(Source, Port, Device_Num, cmdTriggerRelay, p, 0, true);
}

bool TADeviceLib::Trigger_All_Relays(const std::string& Source, uint32_t Port, uint32_t Device_Num) {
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
  if (!Komut(Source, Port, Device_Num, cmdReadDate, {}, true)) return false;
  const TBytes r = ResponseData();
  if (r.size() < 3) return Unusable_Reply();
  return iZaman::TryEncodeDate(2000 + r[2], r[1], r[0], Date) || Program_Failure(rcInvalidDateTime);
}

bool TADeviceLib::Write_Date(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime Date) {
  return Komut(Source, Port, Device_Num, cmdWriteDate, iBytes::Tarihsel_Veri(Date, true, false), false);
}

bool TADeviceLib::Read_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime& Time) {
  Time = 0;
  if (!Komut(Source, Port, Device_Num, cmdReadTime, {}, true)) return false;
  const TBytes r = ResponseData();
  if (r.size() < 3) return Unusable_Reply();
  return iZaman::TryEncodeTime(r[0], r[1], r[2], 0, Time) || Program_Failure(rcInvalidDateTime);
}

bool TADeviceLib::Write_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num, TDateTime Time) {
  return Komut(Source, Port, Device_Num, cmdWriteTime, iBytes::Tarihsel_Veri(Time, false, true), false);
}

bool TADeviceLib::Read_Daylight_Saving_Time(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                            bool& Enable) {
  Enable = false;
  if (!Komut(Source, Port, Device_Num, cmdReadDaylightSaving, {}, true)) return false;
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
  Relay_Duration = ResponseData()[0] / 10.0;
  return true;
}

bool TADeviceLib::Write_Default_Relay_Duration(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                               double Relay_Duration) {
  const double clamped = std::isnan(Relay_Duration) ? 0 : std::clamp(Relay_Duration, 0.0, 25.0);
  const auto tenths = uint8_t(std::nearbyint(clamped * 10.0));  // halves go to the even neighbour
  return Komut(Source, Port, Device_Num, cmdWriteRelayDuration, {tenths}, false);
}

bool TADeviceLib::Read_Relay_Using_Status(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                          uint8_t Relay_Num, bool& Relay_Status) {
  Relay_Status = false;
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
  TBytes p;
  for (int day = Monday; day <= Sunday; ++day) {
    if (version < kTriggerLayoutVersion) {
      const TTriggerTimesItem& w = *Trigger_Times.Get_Item(day, 1);
      iBytes::AddBytes(p, {uint8_t(w.Start() / 60), uint8_t(w.Start() % 60), uint8_t(w.Stop() / 60),
                           uint8_t(w.Stop() % 60)});
      continue;
    }
    for (int k = 1; k <= 5; ++k) {
      const TTriggerTimesItem& w = *Trigger_Times.Get_Item(day, k);
      iBytes::AddBytes(p, Number(w.Start(), 2));
      iBytes::AddBytes(p, Number(w.Stop(), 2));
    }
  }
  return Komut(Source, Port, Device_Num, cmdWriteTriggerTimes, p, false);
}

bool TADeviceLib::Read_Relay_Trigger_Times(const std::string& Source, uint32_t Port, uint32_t Device_Num,
                                           TTriggerTimes& Trigger_Times) {
  if (IsBusy()) return false;
  uint32_t version = 0;
  if (!Device_Version(Source, Port, Device_Num, version)) return false;
  if (!Send_Bytes(Source, Port, Device_Num, cmdReadTriggerTimes, {}, TimeOut(), true) || ResponseCmd() != 0)
    return false;
  const TBytes r = ResponseData();
  const bool old_layout = version < kTriggerLayoutVersion;
  if (r.size() != (old_layout ? 28u : 140u)) return Unusable_Reply();
  for (int day = Monday; day <= Sunday; ++day) {
    if (old_layout) {
      const uint8_t* b = r.data() + 4 * day;
      TTriggerTimesItem& w = *Trigger_Times.Get_Item(day, 1);
      // Out-of-range bytes give midnight rather than a time that does not exist.
      TDateTime start = 0, stop = 0;
      iZaman::TryEncodeTime(b[0], b[1], 0, 0, start);
      iZaman::TryEncodeTime(b[2], b[3], 0, 0, stop);
      w.SetStartTime(iZaman::AddTime(TRing::SecondToTime(0), start));
      w.SetStopTime(iZaman::AddTime(TRing::SecondToTime(0), stop));
      for (int k = 2; k <= 5; ++k) {
        Trigger_Times.Get_Item(day, k)->SetStart(0);
        Trigger_Times.Get_Item(day, k)->SetStop(0);
      }
      continue;
    }
    for (int k = 1; k <= 5; ++k) {
      const int64_t at = 20 * day + 4 * (k - 1);
      TTriggerTimesItem& w = *Trigger_Times.Get_Item(day, k);
      w.SetStart(uint16_t(iBytes::Veri_Sayisal(r, at, 2)));
      w.SetStop(uint16_t(iBytes::Veri_Sayisal(r, at + 2, 2)));
    }
  }
  return true;
}

}  // namespace belora
