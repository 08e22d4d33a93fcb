/*
 * Tests loading and saving the week's bell program in two formats. The byte format holds seven
 * length-prefixed day records, each made of 11-byte bell records. The older line format stores
 * each line hex-encoded twice. Hex_Yaz, Eski_Zil and Eski_Gun build older-format lines, Kayit
 * builds byte records, and Ozet renders a day's ringing bells as text for comparison.
 * Program_Paketle and Program_Coz pack and parse the byte format, Eski_Program_Coz parses the
 * older one, Uzantidaki_Bicim and Icerikteki_Bicim choose a format from a name or from content,
 * and LoadFromFile and SaveToFile work on disk, where a failed load names the file and leaves the
 * week in memory as it was.
 */
#include "schedule/schedule_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "support/izaman.h"
#include "tests/test_util.h"

namespace belora {
namespace {

std::string Hex_Yaz(const std::string& s) {
  static const char* rakam = "0123456789ABCDEF";
  std::string out;
  // Each byte becomes two uppercase hex digits, high nibble first: "-" (0x2D) becomes "2D", so the
  // output is always twice the input's length.
  for (unsigned char c : s) out += {rakam[c >> 4], rakam[c & 15]};
  return out;
}

// One bell line of the older format: hex text of the hex texts of four decimal numbers.
std::string Eski_Zil(int saat, int dakika, int role, int sure) {
  // Each number is hexed on its own, the four are joined by CRLF, and the whole line is hexed
  // again, so the line holds only hex digits.
  return Hex_Yaz(Hex_Yaz(std::to_string(saat)) + "\r\n" + Hex_Yaz(std::to_string(dakika)) + "\r\n" +
                 Hex_Yaz(std::to_string(role)) + "\r\n" + Hex_Yaz(std::to_string(sure)));
}
std::string Eski_Gun(int gun) { return Hex_Yaz("-->" + std::to_string(gun)); }

TBytes Bayt(const std::string& s) { return TBytes(s.begin(), s.end()); }

void Zil_Ekle(TZilGunleri& hafta, int gun, const char* baslama, const char* bitis, uint32_t role) {
  // Add appends after whatever the day already holds.
  TZilSaati* z = hafta.Gun(gun)->Add();
  z->StartTime = Zil_Zamani(baslama);
  z->FinishTime = Zil_Zamani(bitis);
  z->RelayNum = role;
}

// The ringing bells of a day, e.g. "08:00:00-08:00:05/2 ".
std::string Ozet(const TZilGunleri& hafta, int gun) {
  std::string out;
  // Empty bells are skipped and the rest appear in stored order, so a summary also shows whether a
  // day came out sorted.
  for (const auto& z : *hafta.Gun(gun))
    if (!z->Bos())
      out += iZaman::Normal_Saat_Kalibi(z->StartTime, false) + "-" + iZaman::Normal_Saat_Kalibi(z->FinishTime, false) +
             "/" + std::to_string(z->RelayNum) + " ";
  return out;
}

TZilGunleri Pazartesi_Zili() {
  TZilGunleri hafta;
  // Without Clear the week would start with 200 empty bells a day, and the later Count checks of 1
  // rely on the week holding only the new bell.
  hafta.Clear();
  Zil_Ekle(hafta, 1, "08:00", "08:00:05", 2);
  return hafta;
}

TEST(ProgramDosyasi, ByteFormatLayout) {
  TZilGunleri bos;
  bos.Clear();
  // A cleared week packs to seven 4-byte zero lengths, which makes 28 bytes.
  EXPECT_EQ(Program_Paketle(bos), TBytes(28, 0));

  TZilGunleri hafta = Pazartesi_Zili();
  // Monday's record is 11 bytes: the 4-byte bell length 7, then hour 8, minute 0, relay 2 and a
  // 4-byte duration of 5. The six days after it are zero lengths.
  EXPECT_EQ(Program_Paketle(hafta), test::Hex("0000000B 00000007 08 00 02 00000005" + std::string(6 * 8, '0')));

  // Default bells are written like any other.
  TZilGunleri yeni;
  // A default week keeps its 1400 empty bells of 4 + 7 bytes each after the seven day lengths: 28
  // + 11 × 1400 = 15428 bytes.
  EXPECT_EQ(Program_Paketle(yeni).size(), 28u + 11u * 1400u);
}

// A bell record of the byte format: length 7, hour, minute, relay, duration.
std::string Kayit(int saat, int dakika, int role, uint32_t sure) {
  // The duration is written as four bytes, most significant first; for example, 86399 gives 00 01
  // 51 7F.
  return "00000007 " + Hex_Yaz(std::string{char(saat), char(dakika), char(role)}) +
         Hex_Yaz(std::string{char(sure >> 24), char(sure >> 16), char(sure >> 8), char(sure)}) + " ";
}
const std::string kAlti_Bos_Gun(6 * 8, '0');

TEST(ProgramDosyasi, SoundByteFormatLoads) {
  std::string iki_yuz_elli = "00000ABE ";  // 250 bells of 11 bytes
  for (int i = 0; i < 250; ++i) iki_yuz_elli += Kayit(i / 60, i % 60, 1, 1);

  struct Case {
    const char* ad;
    std::string veri;
    std::string pazartesi, sali;
  } cases[] = {
      {"28 zero bytes", std::string(56, '0'), "", ""},
      {"the 39-byte Monday example", "0000000B 00000007 08 00 02 00000005" + kAlti_Bos_Gun, "08:00:00-08:00:05/2 ", ""},
      {"largest values", "0000000B " + Kayit(23, 59, 16, 1) + "0000000B " + Kayit(0, 0, 0, 86399) + std::string(40, '0'),
       "23:59:00-23:59:01/16 ", "00:00:00-23:59:59/0 "},
      {"empty bells written like any other", "00000016 " + Kayit(0, 0, 0, 0) + Kayit(9, 0, 3, 10) + kAlti_Bos_Gun,
       "09:00:00-09:00:10/3 ", ""},
  };
  // Every case must load and pad each day to exactly 200 bells. In the largest-values case a
  // relay-0 bell lasting 86399 s still shows in the summary, while the all-zero record of the last
  // case counts as empty.
  for (const auto& c : cases) {
    TZilGunleri hafta;
    const TDosya_Sonucu r = Program_Coz(hafta, test::Hex(c.veri));
    ASSERT_TRUE(r) << c.ad << ": " << r.Neden;
    for (int g = 1; g <= 7; ++g) EXPECT_EQ(hafta.Gun(g)->Count(), 200) << c.ad << " day " << g;
    EXPECT_EQ(Ozet(hafta, 1), c.pazartesi) << c.ad;
    EXPECT_EQ(Ozet(hafta, 2), c.sali) << c.ad;
    EXPECT_EQ(Ozet(hafta, 7), "") << c.ad;
  }

  TZilGunleri hafta;
  // Monday holds 250 bells here but comes out with 200. Item 199 is the bell made for i = 199: 199
  // / 60 = 3 and 199 % 60 = 19, hence 03:19:00.
  ASSERT_TRUE(Program_Coz(hafta, test::Hex(iki_yuz_elli + kAlti_Bos_Gun)));
  ASSERT_EQ(hafta.Gun(1)->Count(), 200);
  EXPECT_EQ(iZaman::Normal_Saat_Kalibi(hafta.Gun(1)->Get_Item(199)->StartTime, false), "03:19:00");
}

// What the program writes reads back to the same bytes: seven days of 200 bells, empty ones included.
TEST(ProgramDosyasi, WrittenWeekLoadsUnchanged) {
  TZilGunleri hafta;  // 200 empty bells a day
  hafta.Gun(2)->Get_Item(0)->StartTime = Zil_Zamani("07:45");
  hafta.Gun(2)->Get_Item(0)->FinishTime = Zil_Zamani("07:45:10");
  hafta.Gun(2)->Get_Item(0)->RelayNum = 5;
  hafta.Gun(7)->Get_Item(199)->StartTime = Zil_Zamani("23:00");
  hafta.Gun(7)->Get_Item(199)->FinishTime = Zil_Zamani("23:59:59");
  hafta.Gun(7)->Get_Item(199)->RelayNum = 16;
  const TBytes yazilan = Program_Paketle(hafta);
  ASSERT_EQ(yazilan.size(), 28u + 11u * 1400u);

  TZilGunleri geri;
  const TDosya_Sonucu r = Program_Coz(geri, yazilan);
  ASSERT_TRUE(r) << r.Neden;
  // Packing the loaded week again must give the same bytes, which also shows that the empty bells
  // and their positions survive the load.
  EXPECT_EQ(Program_Paketle(geri), yazilan);
  EXPECT_EQ(Ozet(geri, 2), "07:45:00-07:45:10/5 ");
}

// Each damaged shape is refused whole, with its reason, and the week being edited stays.
TEST(ProgramDosyasi, DamagedByteFormatIsRefusedWhole) {
  // An 11-byte Monday record after its length, used as the prefix for the cases that break a later
  // day.
  const std::string pazartesi = "0000000B 00000007 08 00 02 00000005 ";
  struct Case {
    const char* ad;
    TBytes veri;
    const char* neden;
  } cases[] = {
      {"empty file", {}, "Program dosyası boş."},
      {"shorter than a length", test::Hex("00 00"), "Pazartesi kaydının uzunluğu eksik"},
      {"cut inside Tuesday's length", test::Hex(pazartesi + "00 00"), "Salı kaydının uzunluğu eksik"},
      {"Sunday missing", test::Hex(pazartesi + std::string(40, '0')), "Pazar kaydının uzunluğu eksik"},
      {"cut inside a day record", test::Hex("000000FF 00000007 08 00 02 00000005"), "Pazartesi kaydı yarıda kesilmiş"},
      {"cut inside a bell's length", test::Hex("00000002 0000" + kAlti_Bos_Gun), "Pazartesi 1. zil kaydı yarıda"},
      {"cut inside a bell", test::Hex("00000009 00000007 08 00 02 0000" + kAlti_Bos_Gun),
       "Pazartesi 1. zil kaydı yarıda"},
      {"bytes after Sunday", test::Hex(std::string(56, '0') + "FF"), "Pazar kaydından sonra fazladan 1 bayt"},
      {"short bell record", test::Hex("00000007 00000003 08 00 02" + kAlti_Bos_Gun), "Pazartesi 1. zil kaydı 3 bayt"},
      {"long bell record", test::Hex("0000000C 00000008 08 00 02 00000005 00" + kAlti_Bos_Gun),
       "Pazartesi 1. zil kaydı 8 bayt"},
      {"hour 24", test::Hex("00000016" + Kayit(8, 0, 1, 5) + Kayit(24, 0, 1, 5) + kAlti_Bos_Gun),
       "Pazartesi 2. zil: saat 24 (0..23 olmalı)"},
      {"minute 60", test::Hex("00000000 0000000B" + Kayit(8, 60, 1, 5) + std::string(40, '0')),
       "Salı 1. zil: dakika 60"},
      {"relay 17", test::Hex("0000000B" + Kayit(8, 0, 17, 5) + kAlti_Bos_Gun), "röle 17 (0..16 olmalı)"},
      {"a day long", test::Hex("0000000B" + Kayit(0, 0, 1, 86400) + kAlti_Bos_Gun), "süre 86400 saniye"},
      {"a text file", Bayt("hafta programi\r\n"), "Pazartesi kaydı yarıda kesilmiş"},
  };
  test::TempDir dir;
  const std::string ad = dir.File("bozuk.zil");
  // In "Sunday missing", the 20 bytes after Monday hold only the lengths of Tuesday to Saturday.
  // In the text file, the first four bytes are read as a Monday length far beyond the file's end,
  // so the day record is cut.
  for (const auto& c : cases) {
    ASSERT_TRUE(files::Write_Atomic(ad, c.veri));
    // Each case starts from a one-bell Monday; Count staying at 1 shows that a refused file merged
    // nothing in, not even padding.
    TZilGunleri hafta = Pazartesi_Zili();
    // This goes through the file on disk, so the result must also carry the file name in Dosya.
    const TDosya_Sonucu sonuc = LoadFromFile(hafta, ad);
    EXPECT_FALSE(sonuc.Tamam) << c.ad;
    EXPECT_EQ(sonuc.Dosya, ad) << c.ad;
    EXPECT_NE(sonuc.Neden.find(c.neden), std::string::npos) << c.ad << ": " << sonuc.Neden;
    EXPECT_EQ(Ozet(hafta, 1), "08:00:00-08:00:05/2 ") << c.ad;
    EXPECT_EQ(hafta.Count(), 1) << c.ad;
  }
}

TEST(ProgramDosyasi, SavedWeekLoadsBackWithoutStartSeconds) {
  test::TempDir dir;
  TZilGunleri hafta;
  hafta.Clear();
  // The byte format keeps hour, minute and duration only: 08:00:30 to 08:01 lasts 30 s and reloads
  // as 08:00:00 to 08:00:30.
  Zil_Ekle(hafta, 1, "08:00:30", "08:01", 2);
  Zil_Ekle(hafta, 5, "13:15", "13:15:20", 16);
  ASSERT_TRUE(SaveToFile(hafta, dir.File("hafta.prg")));

  TZilGunleri geri;
  ASSERT_TRUE(LoadFromFile(geri, dir.File("hafta.prg")));
  EXPECT_EQ(Ozet(geri, 1), "08:00:00-08:00:30/2 ");
  EXPECT_EQ(Ozet(geri, 5), "13:15:00-13:15:20/16 ");
  // Saving pads every day to 200 bells, so all 1400 come back.
  EXPECT_EQ(geri.Count(), 1400);
}

TEST(ProgramDosyasi, OlderFormat) {
  const std::vector<std::string> satirlar = {
      Eski_Zil(12, 0, 1, 5),               // before any marker: Monday
      "33380D0A333333300D0A33320D0A3335",  // 08:30, relay 2, 5 s
      "2D2D3E33",                          // Wednesday
      Eski_Zil(7, 0, 4, 10),
      Eski_Gun(9),  // no such day: skip until the next marker
      Eski_Zil(6, 0, 1, 1),
      Eski_Gun(7),
      Eski_Zil(5, 0, 1, 1),
      "",  // a blank line carries nothing
  };
  // Each line-break style is tried both with and without a UTF-8 byte order mark.
  for (const std::string bom : {"", "\xEF\xBB\xBF"})
    for (const char* kesme : {"\r\n", "\n", "\r"}) {
      std::string metin = bom;
      for (const auto& s : satirlar) metin += s + kesme;
      TZilGunleri hafta;
      // The failure message prints the code of the first line-break character, which tells the
      // variants apart.
      ASSERT_TRUE(Eski_Program_Coz(hafta, Bayt(metin))) << int(kesme[0]);
      EXPECT_EQ(Ozet(hafta, 1), "08:30:00-08:30:05/2 12:00:00-12:00:05/1 ");  // sorted
      EXPECT_EQ(Ozet(hafta, 3), "07:00:00-07:00:10/4 ");
      EXPECT_EQ(Ozet(hafta, 7), "05:00:00-05:00:01/1 ");
      // Four bells come back: the one after the day-9 marker is skipped, and the older format adds
      // no padding.
      EXPECT_EQ(hafta.Count(), 4);
    }
}

TEST(ProgramDosyasi, OlderFormatStopsAtAShortBellLine) {
  // The second line holds only two CRLF-separated fields instead of four, so loading fails there
  // even though the third line is valid.
  const std::string metin = Eski_Zil(8, 0, 1, 5) + "\r\n" + Hex_Yaz("3132\r\n30") + "\r\n" + Eski_Zil(9, 0, 1, 5);
  TZilGunleri hafta;
  const TDosya_Sonucu r = Eski_Program_Coz(hafta, Bayt(metin));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Neden, "Program dosyasının 2. satırı bozuk.");
}

// A value no controller can ring fails the load at its line; the week being edited stays.
TEST(ProgramDosyasi, OlderFormatRefusesValuesOutOfRange) {
  const struct {
    int saat, dakika, role, sure;
    const char* neden;
  } cases[] = {
      {99, 0, 1, 5, "3. satırı bozuk: saat 99 (0..23 olmalı)"},
      {-1, 0, 1, 5, "saat -1"},
      {8, 60, 1, 5, "dakika 60 (0..59 olmalı)"},
      {8, 0, 300, 5, "röle 300 (0..16 olmalı)"},
      {8, 0, 17, 5, "röle 17"},
      {8, 0, 1, 86400, "süre 86400 saniye (0..86399 olmalı)"},
      {8, 0, 1, -5, "süre -5 saniye"},
  };
  for (const auto& c : cases) {
    // The file's first line uses the largest accepted values, showing that the limits themselves
    // pass. The second switches to Tuesday, and the third carries the value under test, so each
    // reason names the third line.
    const std::string metin = Eski_Zil(23, 59, 16, 86399) + "\r\n" + Eski_Gun(2) + "\r\n" +
                              Eski_Zil(c.saat, c.dakika, c.role, c.sure) + "\r\n";
    TZilGunleri hafta = Pazartesi_Zili();
    const TDosya_Sonucu r = Eski_Program_Coz(hafta, Bayt(metin));
    EXPECT_FALSE(r) << c.neden;
    EXPECT_NE(r.Neden.find(c.neden), std::string::npos) << r.Neden;
    EXPECT_EQ(Ozet(hafta, 1), "08:00:00-08:00:05/2 ") << c.neden;
    EXPECT_EQ(hafta.Count(), 1) << c.neden;
  }
}

TEST(ProgramDosyasi, ExtensionNamesTheFormat) {
  const struct {
    const char* ad;
    TProgram_Bicimi bicim;
  } cases[] = {
      {"hafta.belora", pbEski},
      {"C:\\Programlar\\HAFTA.BeLoRa", pbEski},
      {".belora", pbEski},
      {"hafta.prg", pbGuncel},
      {"hafta.belora.yedek", pbGuncel},
      {"belora", pbGuncel},
      {"x.belora/hafta", pbGuncel},
      {"hafta.beloraa", pbGuncel},
  };
  // Only a final .belora extension, in any letter case and after the last path separator, names
  // the older format; any other name, including one with no extension, names the byte format.
  for (const auto& c : cases) EXPECT_EQ(Uzantidaki_Bicim(c.ad), c.bicim) << c.ad;
}

TEST(ProgramDosyasi, ContentShowsTheFormat) {
  const struct {
    const char* ad;
    TBytes veri;
    TProgram_Bicimi varsayilan, bicim;
  } cases[] = {
      {"empty week", TBytes(28, 0), pbEski, pbGuncel},
      {"Monday bell", test::Hex("0000000B 00000007 08 00 02 00000005"), pbEski, pbGuncel},
      {"hex lines", Bayt("2D2D3E33\r\n" + Eski_Zil(8, 30, 2, 5) + "\r\n"), pbGuncel, pbEski},
      {"hex lines after a UTF-8 mark",
       Bayt("\xEF\xBB\xBF"
            "2D2D3E33\n"),
       pbGuncel, pbEski},
      {"hex with a NUL", Bayt(std::string("2D2D\0", 5)), pbEski, pbGuncel},
      {"nothing", {}, pbEski, pbEski},
      {"nothing", {}, pbGuncel, pbGuncel},
      {"line breaks only", Bayt("\r\n"), pbGuncel, pbGuncel},
      {"other text", Bayt("hafta programi\r\n"), pbGuncel, pbGuncel},
      {"other text", Bayt("hafta programi\r\n"), pbEski, pbEski},
      {"binary without NUL", test::Hex("FF 01 02 03"), pbEski, pbEski},
  };
  // Content decides only when it plainly matches one format: lines of hex digits, after an
  // optional UTF-8 mark, mean the older format, and a NUL byte means the byte format. Empty
  // content, bare line breaks, other text and binary data without a NUL keep the default passed
  // in.
  for (const auto& c : cases) EXPECT_EQ(Icerikteki_Bicim(c.veri, c.varsayilan), c.bicim) << c.ad;
}

TEST(ProgramDosyasi, EitherFormatLoadsUnderEitherName) {
  test::TempDir dir;
  TZilGunleri kaynak = Pazartesi_Zili();
  const std::string eski = Eski_Zil(8, 0, 2, 5) + "\r\n";
  for (const char* ad : {"hafta.belora", "hafta.BELORA", "hafta.prg", "hafta"}) {
    // For each of these names SaveToFile writes the byte format, and the load follows the content;
    // 1400 bells mean the byte format was read.
    ASSERT_TRUE(SaveToFile(kaynak, dir.File(ad)));
    TZilGunleri hafta;
    ASSERT_TRUE(LoadFromFile(hafta, dir.File(ad))) << ad;
    EXPECT_EQ(Ozet(hafta, 1), "08:00:00-08:00:05/2 ") << ad;
    EXPECT_EQ(hafta.Count(), 1400) << ad;  // read as the byte format

    // The same name now holds a single older-format line and loads as that, with no padding.
    ASSERT_TRUE(files::Write_Atomic(dir.File(ad), Bayt(eski)));
    ASSERT_TRUE(LoadFromFile(hafta, dir.File(ad))) << ad;
    EXPECT_EQ(Ozet(hafta, 1), "08:00:00-08:00:05/2 ") << ad;
    EXPECT_EQ(hafta.Count(), 1) << ad;  // read as the older format
  }
}

TEST(ProgramDosyasi, FailedLoadReportsTheFileAndKeepsTheWeek) {
  test::TempDir dir;
  // A directory named like a program file has to fail just as a missing file does.
  std::filesystem::create_directory(dir.File("klasor.prg"));
  // The second line is a lone hex field, so parsing the older format fails at that line.
  ASSERT_TRUE(files::Write_Atomic(dir.File("bozuk.belora"), Bayt(Eski_Zil(9, 0, 1, 5) + "\r\n" + Hex_Yaz("3132"))));
  for (const std::string& ad : {dir.File("yok.prg"), dir.File("klasor.prg"), dir.File("bozuk.belora")}) {
    TZilGunleri hafta = Pazartesi_Zili();
    const TDosya_Sonucu sonuc = LoadFromFile(hafta, ad);
    EXPECT_FALSE(sonuc.Tamam) << ad;
    EXPECT_EQ(sonuc.Dosya, ad);
    EXPECT_FALSE(sonuc.Neden.empty()) << ad;
    EXPECT_EQ(Ozet(hafta, 1), "08:00:00-08:00:05/2 ") << ad;
    EXPECT_EQ(hafta.Count(), 1) << ad;
  }
}

#ifndef _WIN32  // FIFOs are POSIX-only
// Only a regular file of sensible size is read: a device or a FIFO without a writer would
// otherwise fill memory or never return.
TEST(ProgramDosyasi, OnlyRegularFilesOfSensibleSizeAreRead) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("boru.zil").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("klasor.zil"));
  {
    // Opening and closing the stream creates an empty file for resize_file to grow.
    std::ofstream buyuk(dir.File("buyuk.zil"));
  }
  // The file is grown to one byte over the size limit.
  std::filesystem::resize_file(dir.File("buyuk.zil"), kEn_Buyuk_Program_Dosyasi + 1);
  const struct {
    std::string ad, neden;
  } cases[] = {
      {dir.File("yok.zil"), "bulunamadı"},
      {dir.File("klasor.zil"), "dosya değil"},
      {dir.File("boru.zil"), "dosya değil"},
      {"/dev/zero", "dosya değil"},
      {dir.File("buyuk.zil"), "çok büyük"},
  };
  for (const auto& c : cases) {
    TZilGunleri hafta = Pazartesi_Zili();
    const TDosya_Sonucu sonuc = LoadFromFile(hafta, c.ad);
    EXPECT_FALSE(sonuc.Tamam) << c.ad;
    EXPECT_EQ(sonuc.Dosya, c.ad);
    EXPECT_NE(sonuc.Neden.find(c.neden), std::string::npos) << c.ad << ": " << sonuc.Neden;
    EXPECT_EQ(hafta.Count(), 1) << c.ad;
  }
}
#endif

TEST(ProgramDosyasi, FailedSaveReportsTheFile) {
  test::TempDir dir;
  TZilGunleri hafta = Pazartesi_Zili();
  // The directory yok does not exist, so the save cannot create its file.
  const std::string ad = dir.File("yok/hafta.prg");
  const TDosya_Sonucu sonuc = SaveToFile(hafta, ad);
  EXPECT_FALSE(sonuc.Tamam);
  EXPECT_EQ(sonuc.Dosya, ad);
  EXPECT_FALSE(sonuc.Neden.empty());
}

#ifndef _WIN32  // the full disk is a file size limit (setrlimit)
// A file-size limit makes the write fail half-way, even for root.
TEST(ProgramDosyasi, FailedSaveKeepsThePreviousFile) {
  test::TempDir dir;
  const std::string ad = dir.File("hafta.prg");
  TZilGunleri eski_hafta = Pazartesi_Zili();
  // The previous file is saved without any limit and read back so it can be compared afterwards.
  ASSERT_TRUE(SaveToFile(eski_hafta, ad));
  TBytes once;
  ASSERT_TRUE(files::Read_All(ad, once));

  TZilGunleri buyuk;  // 1400 bells: far over the limit
  TDosya_Sonucu sonuc;
  // A default week packs to 15428 bytes, far over the 100-byte limit, so the write fails part-way.
  test::With_File_Size_Limit(100, [&] { sonuc = SaveToFile(buyuk, ad); });

  EXPECT_FALSE(sonuc.Tamam);
  EXPECT_EQ(sonuc.Dosya, ad);
  TBytes sonra;
  ASSERT_TRUE(files::Read_All(ad, sonra));
  EXPECT_EQ(sonra, once);
  // Only the saved file remains in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
}
#endif

}  // namespace
}  // namespace belora
