// Schedule files: the week saved as seven length-prefixed day blocks, and the older
// hex-text format, which is still read but never written.
#pragma once
#include <string>

#include "platform/bytes.h"
#include "schedule/week.h"

namespace belora {

// Outcome of a file operation; the file name travels with the error for the warning.
struct TDosyaSonucu {
  bool Tamam = false;
  std::string Dosya;
  std::string Hata;  // empty on success
  explicit operator bool() const { return Tamam; }
};

enum TProgram_Bicimi { pbGuncel, pbEski };

// pbEski for the extension "belora" in any letter case, else pbGuncel.
TProgram_Bicimi Uzantidaki_Bicim(const std::string& Program_File);
// What the bytes plainly are: a NUL byte only occurs in the byte format, and the older
// format is hex digits and line breaks only. Varsayilan when neither holds.
TProgram_Bicimi Icerikteki_Bicim(const TBytes& Veri, TProgram_Bicimi Varsayilan);

// The whole file body of the byte format; refreshes the packed view of every bell.
TBytes Program_Paketle(TZilGunleri& Hafta);
// Replaces the week from the byte format: every day gets 200 bells, the file's first.
void Program_Coz(TZilGunleri& Hafta, const TBytes& Veri);
// Replaces the week from the older format and sorts it. False at a bell line with fewer
// than four values (Hatali_Satir gets its 1-based number); the week then holds what was
// read before it, unsorted.
bool Eski_Program_Coz(TZilGunleri& Hafta, const TBytes& Veri, int* Hatali_Satir = nullptr);

// Writes the byte format; the previous file stays intact unless the new one is complete.
TDosyaSonucu SaveToFile(TZilGunleri& Hafta, const std::string& Program_File);
// Reads either format (content first, then extension); on failure the week is unchanged.
TDosyaSonucu LoadFromFile(TZilGunleri& Hafta, const std::string& Program_File);

}  // namespace belora
