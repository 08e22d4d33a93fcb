// The week as CSV, and the day-by-day comparison a read-back is judged by.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/files.h"
#include "schedule/week_compare.h"
#include "schedule/week_csv.h"
#include "tests/test_util.h"

namespace belora {
namespace {

// One bell as the tests write it: a day number for Gun, start and finish as text that Zil_Zamani
// parses, and a relay number.
struct TBell {
  int Day;
  const char* Start;
  const char* Finish;
  uint32_t Relay;
};

// Clearing first drops the empty bells a new week starts with, so each day holds exactly the
// listed bells. They are appended in list order without sorting, which lets the tests check that
// any ordering comes from Week_Csv.
void Fill(TZilGunleri& week, const std::vector<TBell>& bells) {
  week.Clear();
  for (const auto& b : bells) {
    TZilSaati* z = week.Gun(b.Day)->Add();
    z->StartTime = Zil_Zamani(b.Start);
    z->FinishTime = Zil_Zamani(b.Finish);
    z->RelayNum = b.Relay;
  }
}

// Every CSV starts with this header, even for an empty week, so each expected text is the header
// followed by the rows.
const char kHeader[] = "Gün,Başlama,Bitiş,Röle\n";

// Rows are written by day number, whatever order the days were filled in, and each row carries its
// day's name. Within a day, rows follow start time. A bell whose start equals its finish
// (07:00-07:00) is not written. Times gain seconds, so "08:20" comes out as 08:20:00.
TEST(WeekCsv, DaysInOrderBellsSortedEmptyOnesLeftOut) {
  struct TCase {
    const char* Name;
    std::vector<TBell> Bells;
    std::string Body;
  };
  // In the second case day 7 is filled first yet comes last, after days 2 and 3.
  const std::vector<TCase> cases = {
      {"empty week", {}, ""},
      {"days out of order, Turkish names",
       {{7, "10:00", "10:00:03", 2}, {2, "08:20", "08:20:05", 1}, {3, "12:00", "12:00:30", 16}},
       "Salı,08:20:00,08:20:05,1\nÇarşamba,12:00:00,12:00:30,16\nPazar,10:00:00,10:00:03,2\n"},
      {"bells of a day sorted, an empty bell left out",
       {{1, "09:10", "09:10:05", 3}, {1, "07:00", "07:00", 4}, {1, "08:30", "08:30:10", 2}},
       "Pazartesi,08:30:00,08:30:10,2\nPazartesi,09:10:00,09:10:05,3\n"},
  };
  for (const auto& c : cases) {
    TZilGunleri week;
    Fill(week, c.Bells);
    EXPECT_EQ(Week_Csv(week), kHeader + c.Body) << c.Name;
  }
}

// Week_Csv sorts only for its output: afterwards the day still lists 09:00 before 08:00, so
// writing a CSV does not reorder what the editor holds.
TEST(WeekCsv, LeavesTheWeeksOwnOrderAlone) {
  TZilGunleri week;
  Fill(week, {{1, "09:00", "09:00:05", 1}, {1, "08:00", "08:00:05", 1}});
  Week_Csv(week);
  EXPECT_EQ(Zil_Satirlari(*week.Gun(1)),
            (std::vector<std::string>{"09:00:00-09:00:05 R1", "08:00:00-08:00:05 R1"}));
}

// On success the file holds the three-byte UTF-8 byte order mark followed by exactly Week_Csv's
// text. Both on success and on failure, the result carries the path it was given.
TEST(WeekCsv, SavesTheSameTextOrSaysWhyNot) {
  test::TempDir dir;
  TZilGunleri week;
  Fill(week, {{4, "13:15", "13:15:20", 5}});
  const std::string path = dir.File("hafta.csv");
  const TDosya_Sonucu saved = Save_Week_Csv(path, week);
  // Neden is streamed into the failure message, so a failed save shows its reason.
  ASSERT_TRUE(saved) << saved.Neden;
  EXPECT_EQ(saved.Dosya, path);
  TBytes data;
  ASSERT_TRUE(files::Read_All(path, data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "\xEF\xBB\xBF" + Week_Csv(week));

  // A path in a directory that does not exist makes the save fail without creating the file; the
  // result still names that path and gives a non-empty reason.
  const TDosya_Sonucu refused = Save_Week_Csv(dir.File("yok/hafta.csv"), week);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.Dosya, dir.File("yok/hafta.csv"));
  EXPECT_FALSE(refused.Neden.empty());
  EXPECT_FALSE(files::Exists(dir.File("yok/hafta.csv")));
}

// Farkli_Gunler lists, in ascending order, the numbers of the days whose bells differ. Bells with
// equal start and finish do not count, but order within a day does, so a swapped pair flags day 2.
// In the last case day 2 lost its 09:00 bell and day 6 gained one, so both days are listed.
TEST(WeekCompare, OrderCountsEmptyBellsDoNot) {
  struct TCase {
    const char* Name;
    std::vector<TBell> Read;
    std::vector<int> Differ;
  };
  const std::vector<TBell> expected = {{2, "08:00", "08:00:05", 1}, {2, "09:00", "09:00:05", 2}};
  const std::vector<TCase> cases = {
      {"same", expected, {}},
      {"same plus empty bells", {{2, "08:00", "08:00:05", 1}, {2, "09:00", "09:00:05", 2}, {5, "07:00", "07:00", 1}},
       {}},
      {"another relay", {{2, "08:00", "08:00:05", 1}, {2, "09:00", "09:00:05", 3}}, {2}},
      {"swapped order", {{2, "09:00", "09:00:05", 2}, {2, "08:00", "08:00:05", 1}}, {2}},
      {"missing and extra day", {{2, "08:00", "08:00:05", 1}, {6, "09:00", "09:00:05", 2}}, {2, 6}},
  };
  TZilGunleri want;
  Fill(want, expected);
  for (const auto& c : cases) {
    TZilGunleri got;
    Fill(got, c.Read);
    EXPECT_EQ(Farkli_Gunler(want, got), c.Differ) << c.Name;
  }
}

TEST(WeekCompare, DaysDifferExactlyWhenTheirLinesDo) {
  // Raw times as a file or a controller may bring them: what decides is the line the
  // operator reads (time of day to the second, relay), never the date or a stray millisecond.
  const double kSecond = 1.0 / 86400.0;
  // 36525 is the date the trailing comment gives, and 8/24 of a day adds 08:00.
  const double eight = 36525.0 + 8.0 / 24.0;  // 01.01.2000 08:00
  struct TCase {
    const char* Name;
    double Start, Finish;
    uint32_t Relay;
    bool Differs;
  };
  const std::vector<TCase> cases = {
      {"the same", eight, eight + 5 * kSecond, 1, false},
      {"another date", eight + 400, eight + 400 + 5 * kSecond, 1, false},
      // Before 30.12.1899 the time of day counts away from zero.
      {"a date before 1899", -40000 - 8.0 / 24.0, -40000 - 8.0 / 24.0 - 5 * kSecond, 1, false},
      {"a millisecond's fraction off", eight + 0.0004 * kSecond, eight + 5 * kSecond, 1, false},
      {"a second off", eight + kSecond, eight + 5 * kSecond, 1, true},
      {"ends a second later", eight, eight + 6 * kSecond, 1, true},
      {"another relay", eight, eight + 5 * kSecond, 2, true},
      {"a start without a time", std::nan(""), eight + 5 * kSecond, 1, true},
  };
  // Index 0 exists without Add because a new week starts with empty bells on every day.
  TZilGunleri want;
  (*want.Gun(3))[0]->StartTime = eight;
  (*want.Gun(3))[0]->FinishTime = eight + 5 * kSecond;
  (*want.Gun(3))[0]->RelayNum = 1;
  for (const auto& c : cases) {
    TZilGunleri got;
    (*got.Gun(3))[0]->StartTime = c.Start;
    (*got.Gun(3))[0]->FinishTime = c.Finish;
    (*got.Gun(3))[0]->RelayNum = c.Relay;
    // Both checks must agree in every case: Farkli_Gunler flags day 3 exactly when Zil_Satirlari
    // renders the two days differently. A 0.0004 s shift keeps 08:00:00, and a NaN start cannot
    // render as the same line.
    EXPECT_EQ(Farkli_Gunler(want, got), c.Differs ? std::vector<int>{3} : std::vector<int>{}) << c.Name;
    EXPECT_EQ(Zil_Satirlari(*want.Gun(3)) != Zil_Satirlari(*got.Gun(3)), c.Differs) << c.Name << ": as the lines say";
  }
}

}  // namespace
}  // namespace belora
