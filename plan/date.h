// A calendar date without a time or a zone: what the year plan decides by. Days are counted
// from 1970-01-01 so ranges and the rolling week are plain arithmetic.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace belora::plan {

struct TTarih {
  int Yil = 1970, Ay = 1, Gun = 1;

  // Days since 1970-01-01 (negative before it).
  long Sira() const;
  static TTarih Siradan(long Sira);
  // 1 = Monday .. 7 = Sunday, the program's day numbers.
  int Hafta_Gunu() const;
  TTarih operator+(long Gun_Sayisi) const { return Siradan(Sira() + Gun_Sayisi); }
  // "YYYY-MM-DD".
  std::string Metin() const;
  bool operator==(const TTarih&) const = default;
  auto operator<=>(const TTarih& o) const { return Sira() <=> o.Sira(); }
};

bool Gecerli_Tarih(int Yil, int Ay, int Gun);
// "YYYY-MM-DD" exactly; nothing for any other text or an impossible date.
std::optional<TTarih> Tarih_Coz(std::string_view Metin);
// The PC's local date now.
TTarih Bugun();
// Local midnight at the start of the date, in milliseconds since 1970.
int64_t Gece_Yarisi_Ms(const TTarih& Tarih);

}  // namespace belora::plan
