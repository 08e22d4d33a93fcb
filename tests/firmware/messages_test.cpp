/*
 * Checks how update results, status bytes and time estimates become texts, and the shape of the
 * three broadcast commands. Each TBootResult is rendered in Turkish (false) or English (true): a
 * numbered error line is added for some error kinds, and any detail is appended after it. The
 * broadcast commands are compared byte for byte with the simulator's own copies, so the two cannot
 * drift apart. Nothing in this file opens a socket.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>

#include "firmware/broadcast_commands.h"
#include "firmware/messages.h"
#include "tests/firmware/boot_test_util.h"

namespace belora::firmware {
namespace {

using test::Hex;
using test::operator+;

TEST(FirmwareMessages, ResultsWithTheirNumbers) {
  struct TCase {
    TBootResult result;
    const char* turkish;
    const char* english;
  };
  // The third field (17, 19) leaves no trace in any expected text; the shown number follows the
  // error kind alone, and refusals carry none even with 19 set.
  const TCase cases[] = {
      {{kErrNone, TFwText::ftCompleted, 0, "", {}},
       "Yükleme işlemi başarıyla tamamlandı.",
       "Installation completed successfully."},
      {{kErrBlock, TFwText::ftInstallFailed, 17, "", {}},
       "Yükleme yapılamadı!\nHata Kodu: 4001",
       "Installation failed!\nError Code: 4001"},
      {{kErrEcho, TFwText::ftWriteError, 0, "", {}},
       "Yazma hatası!\nLütfen, tekrar deneyin.\nHata Kodu: 4006",
       "Write error!\nPlease try again.\nError Code: 4006"},
      // Refusals and cancels carry no number.
      {{kErrRefused, TFwText::ftCancelled, 19, "", {}}, "Yükleme iptal edildi!", "Installation canceled!"},
      {{kErrRefused, TFwText::ftSelectFile, 0, "Dosya bulunamadı: x.bin", {}},
       "Lütfen, geçerli bir dosya seçin!\nDosya bulunamadı: x.bin",
       "Please select a valid file!\nDosya bulunamadı: x.bin"},
      {{kErrConnect, TFwText::ftConnectFailed, 0, "", {TUdpFailure::ufBind, 67, "", EADDRINUSE}},
       "Cihaz ile bağlantı kurulamadı!\nHata Kodu: 4000\nUDP yerel portu 67 açılamadı: port başka bir program "
       "tarafından kullanılıyor",
       "Connection to the device failed!\nError Code: 4000\nUDP yerel portu 67 açılamadı: port başka bir program "
       "tarafından kullanılıyor"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.result.Text(false), c.turkish);
    EXPECT_EQ(c.result.Text(true), c.english);
  }
  // The bare Text lookup separates lines with '\r', while a result's Text uses '\n', as the two
  // write-error expectations show.
  EXPECT_EQ(Text(TFwText::ftWriteError, false), "Yazma hatası!\rLütfen, tekrar deneyin.");
  EXPECT_EQ(Text(TFwText::ftFactory, true), "Manufacturer Settings");
}

TEST(FirmwareMessages, StatusNames) {
  // Codes 0 and 19 give an empty name, so only 3 and 16 to 18 are named here; int(status) makes a
  // failure print the code as a number, not as a raw character.
  const std::pair<uint8_t, const char*> cases[] = {
      {0, ""}, {3, "CMD_Error"}, {16, "CMD_Count_Error"}, {17, "CMD_Send_Error"}, {18, "CMD_Addr_Error"}, {19, ""}};
  for (const auto& [status, text] : cases) EXPECT_EQ(Status_Text(status), text) << int(status);
}

TEST(FirmwareMessages, RemainingAndElapsedTime) {
  // Remaining_Ms scales elapsed time to the part still to go. 20000 ms at 50 % leaves 20000 ms,
  // and 3600000 ms at 25 % leaves three hours. At 0 % the result is 0 rather than a division by
  // zero.
  EXPECT_EQ(Remaining_Ms(20000, 50), 20000);
  EXPECT_EQ(Remaining_Ms(20000, 0), 0);
  EXPECT_EQ(Remaining_Ms(3600000, 25), 3 * 3600000);
  // Both times are written as hh:mm:ss with ten spaces between them. 3·3600000+61000 ms reads
  // 03:01:01, and 999 ms rounds down to 00:00:00.
  EXPECT_EQ(Time_Label(20000, 20000, false), "Kalan Süre: 00:00:20          Geçen Süre: 00:00:20");
  EXPECT_EQ(Time_Label(3 * 3600000 + 61000, 999, true), "Remaining Time: 03:01:01          Elapsed Time: 00:00:00");
}

// True only when every byte is an ASCII digit or 'A' to 'F', so lower-case hex fails.
bool Upper_Hex(const TBytes& b) {
  return std::all_of(b.begin(), b.end(), [](uint8_t c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); });
}

TEST(FirmwareBroadcasts, CommandTextsAndAddress) {
  const TBytes start = Start_Command("10.0.5"), set_ip = Set_IP_Command("192.168.1.10"), factory = Factory_Command();
  // Layout: 38 text bytes, four raw address bytes, then 40 more text bytes. "10.0.5" has only
  // three parts, so the fourth byte is filled with zero.
  ASSERT_EQ(start.size(), 38u + 4 + 40);
  EXPECT_TRUE(Upper_Hex(TBytes(start.begin(), start.begin() + 38)));
  EXPECT_EQ(TBytes(start.begin() + 38, start.begin() + 42), Hex("0A000500"));
  EXPECT_TRUE(Upper_Hex(TBytes(start.begin() + 42, start.end())));
  ASSERT_EQ(set_ip.size(), 34u + 4 + 36);
  EXPECT_EQ(TBytes(set_ip.begin() + 34, set_ip.begin() + 38), Hex("C0A8010A"));
  // Factory is exactly set-IP with its four address bytes removed, so the two share prefix and
  // suffix.
  EXPECT_EQ(factory, TBytes(set_ip.begin(), set_ip.begin() + 34) + TBytes(set_ip.begin() + 38, set_ip.end()));
  EXPECT_TRUE(Upper_Hex(factory));
  // The simulator keeps its own copy of the texts; both must agree.
  EXPECT_EQ(start, modsim::Boot_Start_Command({10, 0, 5, 0}));
  EXPECT_EQ(set_ip, modsim::Boot_Set_Ip_Command({192, 168, 1, 10}));
  EXPECT_EQ(factory, modsim::Boot_Factory_Command());
}

}  // namespace
}  // namespace belora::firmware
