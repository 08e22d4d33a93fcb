// Schedule files: the week saved as seven length-prefixed day blocks, and the older
// hex-text format, which is still read but never written.
#pragma once
#include <cstddef>
#include <string>

#include "platform/bytes.h"
#include "platform/file_result.h"
#include "schedule/week.h"

namespace belora {

enum TProgram_Bicimi { pbGuncel, pbEski };

// A week file is some kilobytes; anything far larger is not one, so it is not read at all.
constexpr size_t kEn_Buyuk_Program_Dosyasi = size_t(16) << 20;

// pbEski for the extension "belora" in any letter case, else pbGuncel.
TProgram_Bicimi Uzantidaki_Bicim(const std::string& Program_File);
// What the bytes plainly are: a NUL byte only occurs in the byte format, and the older
// format is hex digits and line breaks only. Varsayilan when neither holds.
TProgram_Bicimi Icerikteki_Bicim(const TBytes& Veri, TProgram_Bicimi Varsayilan);

// The whole file body of the byte format; refreshes the packed view of every bell.
TBytes Program_Paketle(TZilGunleri& Hafta);

// The readers below replace the week only when the whole content is sound; otherwise the
// week stays as it was and the result's Neden says why, in the operator's words (Dosya is
// left empty: there is only the bytes).

// The byte format: seven day records and nothing after them, 7-byte bells with values a
// controller can ring. Every day gets 200 bells, the file's first (a longer day is cut).
TDosya_Sonucu Program_Coz(TZilGunleri& Hafta, const TBytes& Veri);
// The older format, sorted. A bell line with fewer than four values or a value out of
// range fails with its 1-based line number.
TDosya_Sonucu Eski_Program_Coz(TZilGunleri& Hafta, const TBytes& Veri);
// Either format, by content first, then Varsayilan: what loading a file does once it is read.
TDosya_Sonucu Program_Verisi_Coz(TZilGunleri& Hafta, const TBytes& Veri, TProgram_Bicimi Varsayilan);

// Writes the byte format; the previous file stays intact unless the new one is complete.
TDosya_Sonucu SaveToFile(TZilGunleri& Hafta, const std::string& Program_File);
// Reads either format (content first, then extension) from a regular file of at most
// kEn_Buyuk_Program_Dosyasi bytes; on failure the week is unchanged.
TDosya_Sonucu LoadFromFile(TZilGunleri& Hafta, const std::string& Program_File);

}  // namespace belora
