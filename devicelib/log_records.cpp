/*
 * Implements TLog's construction, its partial copy and its event-text lookup, plus the minimum
 * record size per layout. Both the identity's record size and each cut record are checked against
 * that minimum before the log decoder indexes into them.
 */
#include "devicelib/log_records.h"

#include "support/izaman.h"

namespace belora {

// A fresh log carries its creation time until a decoder overwrites FZaman.
TLog::TLog() : FZaman(iZaman::Now()) {}

// FReader_Name, FPersonel_Name, FSicil_No, FCredit and FCreditType of the target are left
// unchanged.
void TLog::Assigned(const TLog& ALog) {
  FKaynak = ALog.FKaynak;
  FCihaz_No = ALog.FCihaz_No;
  FKart_Bilgisi = ALog.FKart_Bilgisi;
  FLog_Olay = ALog.FLog_Olay;
  FReader_No = ALog.FReader_No;
  FZaman = ALog.FZaman;
}

// The index is the TLogEvent value. The 41 texts follow the enum order from aleAccess to
// aleLifetimeAccessToFinished, so a new event needs its text at the same position.
std::string TLog::EventToString(int ALog_Event) {
  static const char* const texts[] = {
      "Geçiş başarılı",
      "Yetkisiz kullanıcı erişimi",
      "Zaman kuşağının dışında geçiş",
      "Zaman kısıtlaması",
      "Kontör bitmiş",
      "Şifre hatalı girilmiş",
      "F1 tuşu ile başarılı geçiş",
      "F2 tuşu ile başarılı geçiş",
      "F3 tuşu ile başarılı geçiş",
      "F4 tuşu ile başarılı geçiş",
      "Anti-Passback Giriş",
      "Anti-Passback Çıkış",
      "Anti-Passback Girmeden Çıkış",
      "Anti-Passback Çıkmadan Giriş",
      "Exit butonu ile çıkış",
      "Kapı açık kalmış",
      "Bilinmeyen Durum",
      "Kapı zorla açıldı",
      "Cihaz kapağı açıldı",
      "Kapı sensörü aktif. (Manual geçiş yapılmış veya zorla geçiş yapılmış)",
      "Alarm sensörü aktif",
      "Günlük erişim hakkı bitmiş",
      "Üyelik bitmiş",
      "Sıfır tuşu ile geçiş",
      "Bir tuşu ile geçiş",
      "İki tuşu ile geçiş",
      "Üç tuşu ile geçiş",
      "Dört tuşu ile geçiş",
      "Beş tuşu ile geçiş",
      "Altı tuşu ile geçiş",
      "Yedi tuşu ile geçiş",
      "Sekiz tuşu ile geçiş",
      "Dokuz tuşu ile geçiş",
      "Zaman dilimindeki geçiş hakkı dolmuş",
      "Kullanıcı cihaza başarı ile erişmiş ancak turnike veya kapıdan geçmemiş",
      "Bağlantı koptu",
      "Yeniden bağlandı",
      "Sistem açıldı",
      "Geçiş izninin olmadığı günde erişim yapmış.",
      "Üyelik süresi dolmuş.",
      "Üyelik süresi erişim hakkı bitmiş.",
  };
  // The bound comes from the table itself, so negative codes and codes from 41 up yield the empty
  // string.
  constexpr int n = int(sizeof texts / sizeof texts[0]);
  return ALog_Event >= 0 && ALog_Event < n ? texts[ALog_Event] : "";
}

// Bytes 0..13 hold card, time or reader, and event. Version 900 on adds 14..18, and version 1000
// credit devices add 19..22. For example, version 1000 with dmCredit needs 23 bytes.
size_t Min_Log_Record(uint32_t Version, devicelib::TDeviceModel Model) {
  if (Version < 900) return kOldLogRecord;
  // Registration number at 14..18, and on credit devices of the new layout the credit at 19..22.
  return Version >= 1000 && Model == devicelib::dmCredit ? 23 : 19;
}

}  // namespace belora
