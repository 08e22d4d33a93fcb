// The dates iCalendar events fall on, for the plan's holidays: all-day and timed events,
// several days long, with yearly (or any) recurrence rules and their exceptions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "plan/date.h"

namespace belora::plan {

struct TTakvim_Gunu {
  TTarih Tarih;
  std::string Ad;  // the event's SUMMARY
};

// Every local date within years Ilk_Yil..Son_Yil an event of the calendar touches. An
// all-day event's end is exclusive; a timed one silences each local date from its start to
// its end (zoned times converted to the PC's zone, floating ones taken as local). False, and
// Neden, when the text is no calendar or an event has no start.
bool Takvim_Gunleri(std::string_view Metin, int Ilk_Yil, int Son_Yil, std::vector<TTakvim_Gunu>& Gunler,
                    std::string& Neden);

}  // namespace belora::plan
