/*
 * Reads and writes the weekly bell programme as a file. Saving packs each day through
 * TZilGunleri::Pack into a TFIFOStack and writes the buffer atomically. Loading reads a bounded
 * regular file, picks the format by content and then by extension, and hands the bytes to either
 * the byte-format reader or the hex-text reader. Both readers build a fresh week in a local
 * TZilGunleri, check every bell, and swap the day lists into the caller's week only at the very
 * end, so a failure on any record leaves the caller's week untouched.
 */
#include "schedule/schedule_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "protocol/fifo_stack.h"
#include "support/ibytes.h"
#include "support/istr.h"

namespace belora {
namespace {

bool Hex_Rakami(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Notepad and friends put a UTF-8 mark in front of text files.
size_t Bom_Boyu(const TBytes& Veri) {
  // Gives 3 when the first three bytes are EF BB BF and 0 otherwise; callers use it as the offset
  // where the real content starts.
  return Veri.size() >= 3 && Veri[0] == 0xEF && Veri[1] == 0xBB && Veri[2] == 0xBF ? 3 : 0;
}

// Lines at CR LF, LF or CR; a break at the very end does not open another line.
std::vector<std::string> Satirlar(const std::string& Metin) {
  std::vector<std::string> out;
  std::string satir;
  for (size_t i = 0; i < Metin.size(); ++i) {
    const char c = Metin[i];
    if (c != '\r' && c != '\n') {
      satir += c;
      continue;
    }
    // Treating CR LF as one break keeps "a\r\nb" at two lines instead of three with an empty one
    // in between.
    if (c == '\r' && i + 1 < Metin.size() && Metin[i + 1] == '\n') ++i;
    out.push_back(std::move(satir));
    satir.clear();
  }
  // Only a non-empty tail is kept, so "a\nb\n" gives {"a","b"}; an empty line in the middle, as in
  // "a\n\nb", is still returned as "".
  if (!satir.empty()) out.push_back(std::move(satir));
  return out;
}

// Every pair of hex digits is one byte; a pair that is not hex gives 0, a lone last digit is dropped.
std::string Hex_Coz(const std::string& Hex) {
  // The mask clears the lowest bit of the length, so "ABC" is cut to "AB" before decoding.
  const TBytes b = iBytes::HexToBytes(Hex.substr(0, Hex.size() & ~size_t(1)));
  return std::string(b.begin(), b.end());
}

// Decimal text as a 32-bit signed number, 0 when it is none.
int64_t Sayi(const std::string& Metin) {
  const int64_t n = iMath::Str_Int(Metin, 0);
  // A number outside the 32-bit range becomes 0, the same as non-numeric text, so it cannot be
  // told apart from a real zero.
  return n < INT32_MIN || n > INT32_MAX ? 0 : n;
}

TDosya_Sonucu Bos() { return TDosya_Sonucu::Hatali({}, "Program dosyası boş."); }

// Why packed bell values are none a controller can ring; empty when they are.
std::string Deger_Hatasi(int64_t Saat, int64_t Dakika, int64_t Role, int64_t Sure) {
  // Builds texts such as "saat 24 (0..23 olmalı)"; Birim follows the value directly, as in "süre
  // 90000 saniye (0..86399 olmalı)".
  auto disinda = [](const char* Ad, int64_t Deger, int64_t En_Cok, const char* Birim = "") {
    return std::string(Ad) + " " + std::to_string(Deger) + Birim + " (0.." + std::to_string(En_Cok) + " olmalı)";
  };
  if (Saat < 0 || Saat > 23) return disinda("saat", Saat, 23);
  if (Dakika < 0 || Dakika > 59) return disinda("dakika", Dakika, 59);
  // Relay 0 passes this check: the allowed range is 0..kRole_Sayisi, while the grid reader wants
  // 1..16.
  if (Role < 0 || Role > kRole_Sayisi) return disinda("röle", Role, kRole_Sayisi);
  // The duration must stay below one day: 86399 passes and 86400 fails.
  if (Sure < 0 || Sure >= 86400) return disinda("süre", Sure, 86399, " saniye");
  return {};
}

}  // namespace

TProgram_Bicimi Uzantidaki_Bicim(const std::string& Program_File) {
  const size_t ad = Program_File.find_last_of("/\\");
  const size_t nokta = Program_File.rfind('.');
  // With no dot, or with the last dot inside a directory part (as in "dir.v2/prog"), there is no
  // extension, so the current format is assumed.
  if (nokta == std::string::npos || (ad != std::string::npos && nokta < ad)) return pbGuncel;
  std::string uzanti = Program_File.substr(nokta + 1);
  // Lower-casing covers ASCII only, which is enough for "PROG.BELORA" to match "belora".
  for (char& c : uzanti)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return uzanti == "belora" ? pbEski : pbGuncel;
}

TProgram_Bicimi Icerikteki_Bicim(const TBytes& Veri, TProgram_Bicimi Varsayilan) {
  // A zero byte decides for the byte format whatever Varsayilan says, because hex text never
  // contains NUL.
  if (std::find(Veri.begin(), Veri.end(), uint8_t(0)) != Veri.end()) return pbGuncel;
  bool hex_var = false;
  // The scan starts after a UTF-8 mark, so a hex file saved by a text editor still counts as hex.
  for (size_t i = Bom_Boyu(Veri); i < Veri.size(); ++i) {
    const uint8_t c = Veri[i];
    if (Hex_Rakami(c))
      hex_var = true;
    else if (c != '\r' && c != '\n')
      return Varsayilan;
  }
  // Content made only of line breaks, or only of the mark, has no hex digit and so keeps
  // Varsayilan.
  return hex_var ? pbEski : Varsayilan;
}

// Pack(gun) is non-const because it refreshes each bell's packed view. The days go in order 1..7,
// which is the order Program_Coz reads them back.
TBytes Program_Paketle(TZilGunleri& Hafta) {
  TFIFOStack dosya;
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) dosya.Push(Hafta.Pack(gun));
  return dosya.Buffer();
}

TDosya_Sonucu Program_Coz(TZilGunleri& Hafta, const TBytes& Veri) {
  auto bozuk = [](const std::string& Neden) {
    return TDosya_Sonucu::Hatali({}, "Program dosyası bozuk: " + Neden + ".");
  };
  if (Veri.empty()) return Bos();
  size_t poz = 0;
  // A length field that fits before Son; false when fewer than 4 bytes are left.
  auto uzunluk = [&](size_t Son, size_t& Uzunluk) {
    // poz never passes Son, so the subtraction cannot wrap. For example, with 3 bytes left before
    // Son this reports a short record instead of reading past the data.
    if (Son - poz < 4) return false;
    Uzunluk = size_t(iBytes::Veri_Sayisal(Veri, int64_t(poz), 4));
    poz += 4;
    return true;
  };
  TZilGunleri yeni;
  yeni.Clear();
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) {
    const std::string ad(Gun_Adi(gun));
    size_t blok = 0;
    if (!uzunluk(Veri.size(), blok)) return bozuk(ad + " kaydının uzunluğu eksik, dosya kısa");
    // Comparing against the remainder catches a length larger than what is left without first
    // computing poz + blok.
    if (blok > Veri.size() - poz) return bozuk(ad + " kaydı yarıda kesilmiş");
    const size_t son = poz + blok;
    TZilSaatleri& liste = *yeni.Gun(gun);
    // The day ends exactly at son, because poz moves forward by 7 only after those 7 bytes are
    // known to fit before son.
    for (int n = 1; poz < son; ++n) {
      const std::string zil = ad + " " + std::to_string(n) + ". zil";
      size_t boy = 0;
      // A length of 7 with fewer than 7 bytes left is reported as cut off. Any other length is
      // reported as the wrong size below, even if it would not fit either.
      if (!uzunluk(son, boy) || (boy == size_t(kZil_Kaydi_Boyu) && son - poz < boy))
        return bozuk(zil + " kaydı yarıda kesilmiş");
      if (boy != size_t(kZil_Kaydi_Boyu))
        return bozuk(zil + " kaydı " + std::to_string(boy) + " bayt, 7 olmalı");
      const TBytes kayit(Veri.begin() + int64_t(poz), Veri.begin() + int64_t(poz + boy));
      // The values are checked here, before Unpack. A 4-byte duration such as 90000, or one with
      // its top bit set, fails instead of being stored in Sure.
      const std::string neden = Deger_Hatasi(kayit[0], kayit[1], kayit[2], int64_t(iBytes::Veri_Sayisal(kayit, 3, 4)));
      if (!neden.empty()) return bozuk(zil + ": " + neden);
      // Bells past kZil_Kapasitesi are still checked and skipped over, so a bad 250th bell fails
      // the whole file even though that bell would have been dropped.
      if (n <= kZil_Kapasitesi) liste.Add()->Unpack(kayit);
      poz += boy;
    }
    while (liste.Count() < kZil_Kapasitesi) liste.Add();
  }
  // Bytes left after Sunday's block fail the file; for example, 3 extra bytes give "Pazar
  // kaydından sonra fazladan 3 bayt var".
  if (poz != Veri.size())
    return bozuk(std::string(Gun_Adi(kGun_Sayisi)) + " kaydından sonra fazladan " + std::to_string(Veri.size() - poz) +
                 " bayt var");
  // Swapping hands the new lists to the caller; the old lists leave with yeni when it goes out of
  // scope.
  Hafta.Gunleri_Takas(yeni);
  return TDosya_Sonucu::Basarili();
}

TDosya_Sonucu Eski_Program_Coz(TZilGunleri& Hafta, const TBytes& Veri) {
  auto bozuk = [](size_t Satir, const std::string& Neden) {
    return TDosya_Sonucu::Hatali({}, "Program dosyasının " + std::to_string(Satir + 1) + ". satırı bozuk" +
                                         (Neden.empty() ? "" : ": ") + Neden + ".");
  };
  // The mark is skipped before the text is split into lines. Bom_Boyu gives 0 for input shorter
  // than 3 bytes, so the start iterator stays in range.
  const std::vector<std::string> satirlar = Satirlar(std::string(Veri.begin() + long(Bom_Boyu(Veri)), Veri.end()));
  TZilGunleri yeni;
  yeni.Clear();
  bool dolu = false;
  uint8_t gun = 1;
  for (size_t i = 0; i < satirlar.size(); ++i) {
    // Whitespace-only lines do not set dolu, so a file of such lines is reported as empty.
    if (iStr::Bosluk_At(satirlar[i]).empty()) continue;  // a stray blank line carries nothing
    dolu = true;
    // Each line is hex-encoded text. When the decoded text contains "-->", the line is a day
    // header, and its number picks the day for the lines that follow.
    const std::string metin = Hex_Coz(satirlar[i]);
    if (metin.find("-->") != std::string::npos) {
      gun = uint8_t(Sayi(iMath::Rakamlari_Al(metin)));
      continue;
    }
    // Bell lines before any header go to day 1, since gun starts at 1. After a header whose number
    // is outside 1..7, bell lines are skipped silently until the next valid header.
    if (gun < 1 || gun > kGun_Sayisi) continue;
    // The decoded line holds its own line-broken values: hour, minute, relay and duration, each
    // hex-encoded again. Values after the fourth are ignored.
    const std::vector<std::string> degerler = Satirlar(metin);
    // The reported number is i + 1 and counts blank lines too, so the fifth physical line fails as
    // "Program dosyasının 5. satırı bozuk.".
    if (degerler.size() < 4) return bozuk(i, "");
    int64_t v[4];
    for (size_t k = 0; k < 4; ++k) v[k] = Sayi(iStr::Bosluk_At(Hex_Coz(degerler[k])));
    const std::string neden = Deger_Hatasi(v[0], v[1], v[2], v[3]);
    if (!neden.empty()) return bozuk(i, neden);
    // The days were emptied by Clear, so here, unlike the byte format, a day is not padded to 200
    // and holds only the bells listed for it.
    TZilSaati* zil = yeni.Gun(gun)->Add();
    zil->Saat = uint8_t(v[0]);
    zil->Dakika = uint8_t(v[1]);
    zil->Role = uint8_t(v[2]);
    zil->Sure = int32_t(v[3]);
    // Start, finish and relay are rebuilt from the four packed fields just set.
    zil->Paketten_Kur();
  }
  // A file with no non-blank line fails with the empty-file message instead of loading an empty
  // week.
  if (!dolu) return Bos();
  yeni.Sirala();
  Hafta.Gunleri_Takas(yeni);
  return TDosya_Sonucu::Basarili();
}

// Content decides first; Varsayilan matters only for data that neither contains a NUL nor is pure
// hex.
TDosya_Sonucu Program_Verisi_Coz(TZilGunleri& Hafta, const TBytes& Veri, TProgram_Bicimi Varsayilan) {
  return Icerikteki_Bicim(Veri, Varsayilan) == pbEski ? Eski_Program_Coz(Hafta, Veri) : Program_Coz(Hafta, Veri);
}

TDosya_Sonucu SaveToFile(TZilGunleri& Hafta, const std::string& Program_File) {
  std::string neden;
  if (!files::Write_Atomic(Program_File, Program_Paketle(Hafta), &neden))
    return TDosya_Sonucu::Hatali(Program_File, "Program dosyası yazılamadı: " + neden + ".");
  return TDosya_Sonucu::Basarili(Program_File);
}

TDosya_Sonucu LoadFromFile(TZilGunleri& Hafta, const std::string& Program_File) {
  auto hatali = [&](const char* Neden) { return TDosya_Sonucu::Hatali(Program_File, Neden); };
  TBytes veri;
  switch (files::Read_Regular(Program_File, kEn_Buyuk_Program_Dosyasi, veri)) {
    case files::TReadResult::Ok:
      break;
    case files::TReadResult::Missing:
      return hatali("Program dosyası bulunamadı.");
    case files::TReadResult::NotRegular:
      return hatali("Program dosyası okunamadı: bu bir dosya değil (klasör, aygıt veya boru).");
    case files::TReadResult::TooLarge:
      // The 16 MiB in the message matches kEn_Buyuk_Program_Dosyasi, which is 16 << 20 bytes.
      return hatali("Program dosyası çok büyük: en çok 16 MiB olabilir.");
    case files::TReadResult::Failed:
      return hatali("Program dosyası okunamadı.");
  }
  // The extension only supplies the fallback for content whose format is unclear.
  TDosya_Sonucu r = Program_Verisi_Coz(Hafta, veri, Uzantidaki_Bicim(Program_File));
  // The readers leave Dosya empty, so it is filled here; both success and failure then name the
  // file.
  r.Dosya = Program_File;
  return r;
}

}  // namespace belora
