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
    if (c == '\r' && i + 1 < Metin.size() && Metin[i + 1] == '\n') ++i;
    out.push_back(std::move(satir));
    satir.clear();
  }
  if (!satir.empty()) out.push_back(std::move(satir));
  return out;
}

// Every pair of hex digits is one byte; a pair that is not hex gives 0, a lone last digit is dropped.
std::string Hex_Coz(const std::string& Hex) {
  const TBytes b = iBytes::HexToBytes(Hex.substr(0, Hex.size() & ~size_t(1)));
  return std::string(b.begin(), b.end());
}

// Decimal text as a 32-bit signed number, 0 when it is none.
int64_t Sayi(const std::string& Metin) {
  const int64_t n = iMath::Str_Int(Metin, 0);
  return n < INT32_MIN || n > INT32_MAX ? 0 : n;
}

TDosyaSonucu Sonuc(const std::string& Dosya, std::string Hata = {}) { return {Hata.empty(), Dosya, std::move(Hata)}; }

}  // namespace

TProgram_Bicimi Uzantidaki_Bicim(const std::string& Program_File) {
  const size_t ad = Program_File.find_last_of("/\\");
  const size_t nokta = Program_File.rfind('.');
  if (nokta == std::string::npos || (ad != std::string::npos && nokta < ad)) return pbGuncel;
  std::string uzanti = Program_File.substr(nokta + 1);
  for (char& c : uzanti)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return uzanti == "belora" ? pbEski : pbGuncel;
}

TProgram_Bicimi Icerikteki_Bicim(const TBytes& Veri, TProgram_Bicimi Varsayilan) {
  if (std::find(Veri.begin(), Veri.end(), uint8_t(0)) != Veri.end()) return pbGuncel;
  bool hex_var = false;
  for (size_t i = Bom_Boyu(Veri); i < Veri.size(); ++i) {
    const uint8_t c = Veri[i];
    if (Hex_Rakami(c))
      hex_var = true;
    else if (c != '\r' && c != '\n')
      return Varsayilan;
  }
  return hex_var ? pbEski : Varsayilan;
}

TBytes Program_Paketle(TZilGunleri& Hafta) {
  TFIFOStack dosya;
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) dosya.Push(Hafta.Pack(gun));
  return dosya.Buffer();
}

void Program_Coz(TZilGunleri& Hafta, const TBytes& Veri) {
  Hafta.Clear();
  TFIFOStack dosya(Veri);
  TBytes blok;
  for (int gun = 1; gun <= kGun_Sayisi; ++gun) {
    Hafta.Gun(gun)->FillTime();
    dosya.Pop(blok);
    Hafta.Unpack(gun, blok);
  }
}

bool Eski_Program_Coz(TZilGunleri& Hafta, const TBytes& Veri, int* Hatali_Satir) {
  Hafta.Clear();
  const std::vector<std::string> satirlar = Satirlar(std::string(Veri.begin() + long(Bom_Boyu(Veri)), Veri.end()));
  uint8_t gun = 1;
  for (size_t i = 0; i < satirlar.size(); ++i) {
    if (iStr::Bosluk_At(satirlar[i]).empty()) continue;  // a stray blank line carries nothing
    const std::string metin = Hex_Coz(satirlar[i]);
    if (metin.find("-->") != std::string::npos) {
      gun = uint8_t(Sayi(iMath::Rakamlari_Al(metin)));
      continue;
    }
    if (gun < 1 || gun > kGun_Sayisi) continue;
    const std::vector<std::string> degerler = Satirlar(metin);
    if (degerler.size() < 4) {
      if (Hatali_Satir) *Hatali_Satir = int(i + 1);
      return false;
    }
    int64_t v[4];
    for (size_t k = 0; k < 4; ++k) v[k] = Sayi(iStr::Bosluk_At(Hex_Coz(degerler[k])));
    TZilSaati* zil = Hafta.Gun(gun)->Add();
    zil->Saat = uint8_t(v[0]);
    zil->Dakika = uint8_t(v[1]);
    zil->Role = uint8_t(v[2]);
    zil->Sure = int32_t(v[3]);
    zil->Paketten_Kur();
  }
  Hafta.Sirala();
  return true;
}

TDosyaSonucu SaveToFile(TZilGunleri& Hafta, const std::string& Program_File) {
  if (!files::Write_Atomic(Program_File, Program_Paketle(Hafta)))
    return Sonuc(Program_File, "Program dosyası yazılamadı.");
  return Sonuc(Program_File);
}

TDosyaSonucu LoadFromFile(TZilGunleri& Hafta, const std::string& Program_File) {
  TBytes veri;
  if (!files::Read_All(Program_File, veri))
    return Sonuc(Program_File,
                 files::Exists(Program_File) ? "Program dosyası okunamadı." : "Program dosyası bulunamadı.");
  // Read aside and swap in, so a bad file leaves the week being edited as it was.
  TZilGunleri yeni;
  if (Icerikteki_Bicim(veri, Uzantidaki_Bicim(Program_File)) == pbEski) {
    int satir = 0;
    if (!Eski_Program_Coz(yeni, veri, &satir))
      return Sonuc(Program_File, "Program dosyasının " + std::to_string(satir) + ". satırı bozuk.");
  } else {
    Program_Coz(yeni, veri);
  }
  Hafta.Gunleri_Takas(yeni);
  return Sonuc(Program_File);
}

}  // namespace belora
