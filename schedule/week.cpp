/*
 * Models the weekly bell programme: a bell with authoritative times and a packed 7-byte view, a
 * day's list of bells, and the seven-day week, plus their exchange with the bell grid. Grid text
 * is checked by Saat_Girisi and Zil_Satiri_Hatasi and taken in by Listeden_Al, which builds bells
 * on the nominal date 01.01.2000. Pack and Unpack move bells to and from bytes. Sirala orders each
 * day by start and then end, using a key that caches the decoded date.
 */
#include "schedule/week.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "protocol/fifo_stack.h"
#include "support/ibytes.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora {
namespace {

TDateTime Saniye_Ekle(TDateTime Zaman, double Saniye) { return iZaman::AddTime(Zaman, iZaman::SecondTo(Saniye)); }

// No zero padding is added: hour 8 and minute 5 give "8:5".
std::string Saat_Dakika(uint8_t Saat, uint8_t Dakika) { return std::to_string(Saat) + ":" + std::to_string(Dakika); }

// Whole seconds, the date with a two-digit year: a time that did not parse (30.12.1899)
// sorts after the day's bells dated 01.01.2000.
int64_t Siralama_Saniyesi(TDateTime Zaman) { return iZaman::DateTimeToSecond(Zaman, true); }

}  // namespace

// The calendar is decoded once per date instead of once per bell: the bells of a day share
// one date, and decoding it dominated the cost of a week write.
int64_t TSiralama_Anahtari::operator()(TDateTime Zaman) {
  constexpr int64_t kGun_Ms = 86400000;
  // Values that are not finite, or that lie outside the bounds checked here, bypass the cache and
  // go straight to full decoding.
  if (!std::isfinite(Zaman) || Zaman <= -693594.0 || Zaman >= 2958465.0) return Siralama_Saniyesi(Zaman);
  // Split as the calendar decoding splits, so both give the same whole second.
  int64_t gun = int64_t(std::trunc(Zaman));
  // The fraction of the day is rounded to milliseconds. A fraction that rounds to a full day rolls
  // over to the next day with ms 0.
  int64_t ms = std::llround(std::fabs(Zaman - double(gun)) * double(kGun_Ms));
  if (ms >= kGun_Ms) {
    ms -= kGun_Ms;
    ++gun;
  }
  // The cache is used here: consecutive calls on the same date reuse FGun_Saniyesi. FGun starts at
  // INT64_MIN, so the first call always decodes.
  if (gun != FGun) {
    FGun = gun;
    FGun_Saniyesi = Siralama_Saniyesi(double(gun));
  }
  // ms / 1000 truncates, so 08:05:30.999 gives the same second as 08:05:30.
  return FGun_Saniyesi + ms / 1000;
}

namespace {

}  // namespace

std::string_view Gun_Adi(int Gun) { return Gun >= 1 && Gun <= kGun_Sayisi ? kGun_Adlari[size_t(Gun - 1)] : ""; }

void Zil_Izgarasini_Hazirla(IGrid& Izgara) {
  // This gives 4 columns and 201 rows: the header row plus one row for each bell a controller
  // keeps.
  Izgara.SetColCount(1 + int(kZil_Sutun_Basliklari.size()));
  Izgara.SetRowCount(1 + kZil_Kapasitesi);
  for (size_t i = 0; i < kZil_Sutun_Basliklari.size(); ++i)
    Izgara.SetCell(int(i) + 1, 0, std::string(kZil_Sutun_Basliklari[i]));
}

TDateTime Zil_Zamani(const std::string& Saat_Metni) {
  return iZaman::ConvertToDateTime("01.01.2000 " + Saat_Metni, ".");
}

std::string Fazla_Zil_Hatasi(const TZilGunleri& Hafta) {
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) {
    const int n = Hafta.Gun(gun)->Count();
    if (n > kZil_Kapasitesi)
      return std::string(Gun_Adi(gun)) + " günü " + std::to_string(n) + " zil var; cihaz bir günde en çok " +
             std::to_string(kZil_Kapasitesi) + " zil alır. Program cihaza yazılmadı.";
  }
  return {};
}

// ---- TZilSaati

TZilSaati::TZilSaati() {
  // A week holds 1400 of these and sorting makes more: parse the empty bell's time once.
  static const TDateTime kBos = Zil_Zamani(Saat_Dakika(0, 0));
  // A function-local static is initialised once, on the first construction, and C++ makes that
  // initialisation thread-safe.
  StartTime = FinishTime = kBos;
}

void TZilSaati::Assign(const TZilSaati& Kaynak) {
  StartTime = Kaynak.StartTime;
  FinishTime = Kaynak.FinishTime;
  RelayNum = Kaynak.RelayNum;
}

// Only the time of day is counted; the date part is ignored.
int64_t TZilSaati::Baslama_Saniyesi() const { return iZaman::TimeToSecond(StartTime); }
int64_t TZilSaati::Bitis_Saniyesi() const { return iZaman::TimeToSecond(FinishTime); }

TBytes TZilSaati::Pack() {
  // Hour and minute come from StartTime, and the seconds are dropped, so 08:05:30 packs as 8:05.
  const auto p = iZaman::DecodeDateTime(StartTime);
  Saat = uint8_t(p.Hour);
  Dakika = uint8_t(p.Minute);
  // A RelayNum above 255 wraps: 257 packs as 1.
  Role = uint8_t(RelayNum % 256);
  // An empty bell packs with duration 0 whatever its times are, so a finish before the start never
  // produces a negative duration.
  Sure = Bos() ? 0 : int32_t(Bitis_Saniyesi() - Baslama_Saniyesi());
  TBytes out{Saat, Dakika, Role};
  iBytes::AddBytes(out, iBytes::Sayisal_Veri(Sure, 4));
  return out;
}

void TZilSaati::Unpack(const TBytes& Buffer) {
  if (Buffer.size() < size_t(kZil_Kaydi_Boyu)) return;
  Saat = Buffer[0];
  Dakika = Buffer[1];
  Role = Buffer[2];
  // Sure keeps the same 32 bits as a signed value, while FinishTime is built from the unsigned
  // reading.
  const uint32_t sure = uint32_t(iBytes::Veri_Sayisal(Buffer, 3, 4));
  Sure = int32_t(sure);
  StartTime = Zil_Zamani(Saat_Dakika(Saat, Dakika));
  FinishTime = Saniye_Ekle(StartTime, double(sure));  // the stored duration is unsigned
  RelayNum = Role;
}

void TZilSaati::Paketten_Kur() {
  StartTime = Zil_Zamani(Saat_Dakika(Saat, Dakika));
  FinishTime = Saniye_Ekle(StartTime, double(Sure));
  RelayNum = Role;
}

// ---- TZilSaatleri

void TZilSaatleri::FillTime() {
  // Nothing is cleared first, so calling this on a filled list gives 200 more bells than it had.
  for (int i = 0; i < kZil_Kapasitesi; ++i) Add();
}

void TZilSaatleri::Assign(const TZilSaatleri& Kaynak) {
  // The self-check is needed because Clear would delete the source bells before they could be
  // copied.
  if (&Kaynak == this) return;
  Clear();
  for (const auto& zil : Kaynak) Add()->Assign(*zil);
}

void TZilSaatleri::Sirala() {
  struct TAnahtar {
    int64_t Baslama, Bitis;
  };
  TSiralama_Anahtari anahtar;
  std::vector<TAnahtar> anahtarlar;
  anahtarlar.reserve(size_t(Count()));
  // Both keys are computed once per bell with one shared key object, so bells on the same date
  // decode that date only once.
  for (const auto& zil : *this) anahtarlar.push_back({anahtar(zil->StartTime), anahtar(zil->FinishTime)});
  const auto once = [](const TAnahtar& x, const TAnahtar& y) {
    return x.Baslama != y.Baslama ? x.Baslama < y.Baslama : x.Bitis < y.Bitis;
  };
  // A week is sorted before every write; once sorted, the stable sort would only move
  // every bell to where it already is.
  if (std::is_sorted(anahtarlar.begin(), anahtarlar.end(), once)) return;
  std::vector<size_t> sira(anahtarlar.size());
  for (size_t i = 0; i < sira.size(); ++i) sira[i] = i;
  // The indices are sorted, not the bells; afterwards sira[k] is the old index of the bell that
  // belongs at position k. stable_sort keeps equal bells in their original order.
  std::stable_sort(sira.begin(), sira.end(), [&](size_t a, size_t b) { return once(anahtarlar[a], anahtarlar[b]); });
  Permute(sira);
}

// ---- TZilGunleri

TZilSaatleri* TZilGunleri::Gun(int Gun) { return Gun >= 1 && Gun <= kGun_Sayisi ? &FGunler[size_t(Gun - 1)] : nullptr; }

const TZilSaatleri* TZilGunleri::Gun(int Gun) const {
  return Gun >= 1 && Gun <= kGun_Sayisi ? &FGunler[size_t(Gun - 1)] : nullptr;
}

void TZilGunleri::Clear() {
  for (auto& gun : FGunler) gun.Clear();
}

int TZilGunleri::Count() const {
  int n = 0;
  for (const auto& gun : FGunler) n += gun.Count();
  return n;
}

void TZilGunleri::Sirala() {
  for (auto& gun : FGunler) gun.Sirala();
}

void TZilGunleri::Gunleri_Takas(TZilGunleri& Diger) { std::swap(FGunler, Diger.FGunler); }

namespace {

// "HH:MM" or "HH:MM:SS" with one or two digits a part, blanks ignored, within a day.
bool Saat_Gecerli(const std::string& Metin) {
  int parca[3] = {0, 0, 0}, sayi = 0, basamak = 0;
  for (char c : Metin) {
    if (c >= '0' && c <= '9') {
      // A third digit in one part fails, as in "123:00".
      if (++basamak > 2) return false;
      parca[sayi] = parca[sayi] * 10 + (c - '0');
    } else if (c == ':' && basamak > 0 && sayi < 2) {
      ++sayi;
      basamak = 0;
    } else {
      return false;
    }
  }
  // At least one colon is needed, with a digit after the last one: "8" and "8:" fail, while "8:5"
  // passes.
  return sayi >= 1 && basamak > 0 && parca[0] <= 23 && parca[1] <= 59 && parca[2] <= 59;
}

std::string Role_Metni_Rakamlari(const std::string& Metin) {
  const std::string role = iMath::Rakamlari_Al(Metin);
  // Relay text that gives no digits means relay 1.
  return role.empty() ? "1" : role;
}

}  // namespace

std::string Alinmayan_Satirlar_Metni(const std::vector<std::string>& Nedenler) {
  if (Nedenler.empty()) return {};
  std::string metin = std::to_string(Nedenler.size()) + " satır alınmadı: ";
  // At most three reasons are listed; five reasons give "5 satır alınmadı: a, b, c, ...".
  const size_t gosterilen = std::min<size_t>(Nedenler.size(), 3);
  for (size_t i = 0; i < gosterilen; ++i) metin += (i ? ", " : "") + Nedenler[i];
  if (gosterilen < Nedenler.size()) metin += ", ...";
  return metin;
}

std::string Zil_Satiri_Hatasi(const std::string& Baslama_Metni, const std::string& Bitis_Metni,
                              const std::string& Role_Metni) {
  const std::string baslama = iStr::Bosluk_At(Baslama_Metni);
  const std::string bitis = iStr::Bosluk_At(Bitis_Metni);
  // The start is checked first, so when both are missing the text is "başlama saati yok".
  if (baslama.empty() || bitis.empty()) return baslama.empty() ? "başlama saati yok" : "bitiş saati yok";
  // The invalid one is named, the start first when both are invalid.
  if (!Saat_Gecerli(baslama) || !Saat_Gecerli(bitis)) return (Saat_Gecerli(baslama) ? bitis : baslama) + " geçersiz saat";
  // Times are compared as seconds of the day. Equal times fail, and a bell cannot run past
  // midnight.
  if (iZaman::TimeToSecond(Zil_Zamani(bitis)) <= iZaman::TimeToSecond(Zil_Zamani(baslama)))
    return baslama + " - " + bitis + ": bitiş saati başlamadan sonra değil";
  const std::string role = Role_Metni_Rakamlari(Role_Metni);
  // More than nine digits counts as too large before any conversion, so a long digit string cannot
  // wrap back into range.
  const int64_t role_no = role.size() > 9 ? INT64_MAX : iMath::Str_Int(role, 0);
  if (role_no < 1 || role_no > kRole_Sayisi) return role + " geçersiz röle";
  return {};
}

std::string Saat_Girisi(const std::string& Metin, bool Saniyeli) {
  const std::string metin = iStr::Bosluk_At(Metin);
  int parca[3] = {0, 0, 0}, sayi = 0;
  if (metin.find(':') != std::string::npos) {
    if (!Saat_Gecerli(metin)) return metin;
    for (char c : metin) {
      if (c == ':')
        ++sayi;
      else
        parca[sayi] = parca[sayi] * 10 + (c - '0');
    }
    // sayi becomes the number of parts: 2 for "8:30" and 3 for "8:30:15".
    ++sayi;
  } else {
    // Digits only: two for the hour, two for the minutes, the rest seconds ("07455" is
    // 07:45:05); one or three digits begin with a one-digit hour ("830").
    if (metin.empty() || metin.size() > 6 || metin.find_first_not_of("0123456789") != std::string::npos) return metin;
    // One digit gives the hour alone ("8"). "830" gives 8:30, "0830" gives 08:30, "07455" gives
    // 07:45:05 and "074530" gives 07:45:30.
    const size_t saat = metin.size() == 3 || metin.size() == 1 ? 1 : 2;
    const auto sayi_al = [&](size_t bas, size_t boy) { return int(iMath::Str_Int(metin.substr(bas, boy), 0)); };
    parca[0] = sayi_al(0, saat);
    sayi = 1;
    if (metin.size() > saat) parca[sayi++] = sayi_al(saat, 2);
    if (metin.size() > saat + 2) parca[sayi++] = sayi_al(saat + 2, 2);
  }
  // For example, "2460" gives hour 24 and is returned as typed.
  if (parca[0] > 23 || parca[1] > 59 || parca[2] > 59) return metin;
  const auto iki = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  std::string sonuc = iki(parca[0]) + ":" + iki(parca[1]);
  // Seconds are shown when they were typed or when Saniyeli asks for them.
  if (sayi == 3 || Saniyeli) sonuc += ":" + iki(parca[2]);
  return sonuc;
}

std::vector<std::string> TZilGunleri::Listeden_Al(int Gun_No, const IGrid& Izgara) {
  std::vector<std::string> alinmayan;
  TZilSaatleri* gun = Gun(Gun_No);
  if (!gun) return alinmayan;
  // The day is cleared first and rejected rows add nothing, so the day holds only accepted rows
  // and is not padded to 200.
  gun->Clear();
  // Row 0 is the header row, so rows start at 1.
  for (int satir = 1; satir < Izgara.RowCount(); ++satir) {
    const std::string baslama = iStr::Bosluk_At(Izgara.Cell(1, satir));
    const std::string bitis = iStr::Bosluk_At(Izgara.Cell(2, satir));
    const std::string role_metni = iStr::Bosluk_At(Izgara.Cell(3, satir));
    // A blank row is skipped without adding a reason to the returned list.
    if (baslama.empty() && bitis.empty() && role_metni.empty()) continue;
    if (const std::string neden = Zil_Satiri_Hatasi(baslama, bitis, role_metni); !neden.empty()) {
      alinmayan.push_back(std::to_string(satir) + ". satır: " + neden);
      continue;
    }
    TZilSaati* zil = gun->Add();
    zil->StartTime = Zil_Zamani(baslama);
    zil->FinishTime = Zil_Zamani(bitis);
    zil->RelayNum = uint32_t(iMath::Str_Int(Role_Metni_Rakamlari(role_metni), 0));
    // Pack is called only to refresh the packed fields; the returned bytes are discarded.
    zil->Pack();  // refreshes the packed view
  }
  return alinmayan;
}

void TZilGunleri::Listeye_Yaz(int Gun_No, IGrid& Izgara) const {
  const TZilSaatleri* gun = Gun(Gun_No);
  if (!gun) return;
  // Every row is blanked and numbered first, so rows past the last bell do not keep older values.
  for (int satir = 1; satir < Izgara.RowCount(); ++satir) {
    Izgara.SetCell(0, satir, std::to_string(satir));
    for (int sutun = 1; sutun <= 3; ++sutun) Izgara.SetCell(sutun, satir, "");
  }
  int satir = 1;
  for (const auto& zil : *gun) {
    // An empty bell still advances satir, so bell i always stays on row i.
    if (!zil->Bos()) {
      // Only the first five characters of the start text are kept, while the finish keeps its full
      // text.
      Izgara.SetCell(1, satir, iZaman::Normal_Saat_Kalibi(zil->StartTime, false).substr(0, 5));
      Izgara.SetCell(2, satir, iZaman::Normal_Saat_Kalibi(zil->FinishTime, false));
      Izgara.SetCell(3, satir, std::to_string(zil->RelayNum));
    }
    ++satir;
  }
}

TBytes TZilGunleri::Pack(int Gun_No) {
  TZilSaatleri* gun = Gun(Gun_No);
  TFIFOStack blok;
  // A day outside 1..7 packs as the buffer of an empty stack.
  if (gun)
    for (const auto& zil : *gun) blok.Push(zil->Pack());
  return blok.Buffer();
}

void TZilGunleri::Unpack(int Gun_No, const TBytes& Buffer) {
  TZilSaatleri* gun = Gun(Gun_No);
  if (!gun) return;
  TFIFOStack blok(Buffer);
  TBytes kayit;
  // One record is popped for each existing bell. A record shorter than 7 bytes leaves its bell
  // unchanged, because of TZilSaati::Unpack's size check.
  for (const auto& zil : *gun) {
    blok.Pop(kayit);
    zil->Unpack(kayit);
  }
}

}  // namespace belora
