/*
 * Checks how a result is worded in the sentence and reason forms, depending on whether the program
 * or the device produced the code and, for device codes, on the command being answered.
 */
#include "devicelib/result_text.h"

#include <gtest/gtest.h>

namespace belora {
namespace {

// The two origins a result can have; the same number means different things under each.
constexpr auto P = TSonuc_Kaynagi::Program, C = TSonuc_Kaynagi::Cihaz;
// Two command codes: under kWriteRings device code 8 has a text of its own, under kReadDate it
// gets only the generic refusal.
constexpr uint8_t kWriteRings = 0x55, kReadDate = 0x3D;

TEST(ResultText, WordsEveryOriginInBothForms) {
  // Rows cover each named program code, an unknown program code (77), which falls back to a
  // generic text that still shows the number, and device codes with and without a command-specific
  // meaning, including command 0.
  const struct {
    TYanit_Sonucu sonuc;
    const char* cumle;
    const char* neden;
  } cases[] = {
      {{rcTimeout, P, kReadDate}, "sonuç kodu 3: zaman aşımı: cihaz zamanında cevap vermedi",
       "Cihaz cevap vermedi (program kodu 3)"},
      {{rcNoReply, P, kReadDate}, "sonuç kodu 8: kullanılabilir cevap gelmeden bekleme bitti",
       "Cihaz cevap vermedi (program kodu 8)"},
      {{rcSendFailed, P, kReadDate}, "sonuç kodu 5: bağlantı kurulamadı veya komut gönderilemedi",
       "Bağlantı kurulamadı (program kodu 5)"},
      {{rcChecksum, P, kReadDate}, "sonuç kodu 6: cevabın sağlama toplamı yanlış",
       "Cihazın cevabı bozuk geldi (program kodu 6)"},
      {{rcPortOpen, P, kReadDate}, "sonuç kodu 9: seri port açılamadı", "Seri port açılamadı (program kodu 9)"},
      {{rcBadReply, P, kReadDate}, "sonuç kodu 10: cihazın cevabı eksik veya bu komut için kullanılamaz",
       "Cihazın cevabı kullanılamaz (program kodu 10)"},
      {{rcRefused, P, kWriteRings},
       "sonuç kodu 12: komut gönderilmedi: gönderilecek kayıt yok ya da cihazın kayıt boyu kullanılamaz",
       "Komut gönderilmedi (program kodu 12)"},
      {{rcInvalidDateTime, P, kReadDate}, "sonuç kodu 13: cihazın gönderdiği tarih veya saat geçersiz",
       "Cihazın tarih veya saati geçersiz (program kodu 13)"},
      {{rcTooLong, P, kReadDate}, "sonuç kodu 14: cihazın cevabı bu komutun cevabı olamayacak kadar uzun",
       "Cihazın cevabı fazla uzun (program kodu 14)"},
      {{77, P, kReadDate}, "sonuç kodu 77: program hatası", "Program hatası (program kodu 77)"},
      // The same numbers from a device are its own, read against the command they answer.
      {{8, C, kWriteRings}, "sonuç kodu 8 (cihazdan): cihazın zil çaldırma özelliği yok",
       "Cihaz reddetti: cihazın zil çaldırma özelliği yok (cihaz kodu 8)"},
      {{8, C, kReadDate}, "sonuç kodu 8 (cihazdan): cihaz komutu 8 koduyla reddetti", "Cihaz reddetti (cihaz kodu 8)"},
      {{3, C, 0}, "sonuç kodu 3 (cihazdan): cihaz komutu 3 koduyla reddetti", "Cihaz reddetti (cihaz kodu 3)"},
  };
  // Each row is checked in both forms; the trace prints the code so a failing row can be told
  // apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.sonuc.Kod));
    EXPECT_EQ(Sonuc_Metni(c.sonuc, TSonuc_Bicimi::Cumle), c.cumle);
    EXPECT_EQ(Sonuc_Metni(c.sonuc, TSonuc_Bicimi::Neden), c.neden);
  }
}

}  // namespace
}  // namespace belora
