/*
 * Expands each VEVENT of an iCalendar text into the local dates it covers within a span of years,
 * appending one TTakvim_Gunu per date. Takvim_Gunleri parses the text with libical and gives each
 * event a fresh TEtkinlik. Its Ekle reads start and length, walks the recurrence rule and the
 * RDATEs, drops EXDATE matches, and hands each occurrence to Olay. Olay clips the occurrence to
 * the years asked and marks days in a per-event bitmap, so an event gives each date at most once.
 */
#include "plan/ical_dates.h"

#include <libical/ical.h>

#include <ctime>
#include <limits>
#include <memory>

namespace belora::plan {
namespace {

// A rule with no end would run for ever; this many occurrences reach far past any plan.
constexpr int kEn_Cok_Tekrar = 100000;

// Deleter for unique_ptr, so the parsed root component is freed on every return path of
// Takvim_Gunleri.
struct TBilesen_Sil {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// A time with no zone (floating or UTC) is converted as UTC.
std::time_t Saniye(icaltimetype t) {
  return icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
}

// Floating times are wall-clock times counted as if UTC, so their dates come back by UTC.
TTarih Yerel_Tarih(std::time_t an, bool Yuzen = false) {
  std::tm tm{};
#ifdef _WIN32
  // The Windows and POSIX thread-safe calls take their arguments in opposite order.
  if (Yuzen) gmtime_s(&tm, &an); else localtime_s(&tm, &an);
#else
  if (Yuzen) gmtime_r(&an, &tm); else localtime_r(&an, &tm);
#endif
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// All-day dates and floating times already hold the wall-clock date, so their fields are used as
// they are; zoned and UTC times go through seconds to the PC's local date.
TTarih Yerel_Tarih(icaltimetype t) {
  if (icaltime_is_date(t) || (!t.zone && !icaltime_is_utc(t))) return {t.year, t.month, t.day};
  return Yerel_Tarih(Saniye(t));
}

class TEtkinlik {
 public:
  // FIlk and FSon are the day counts of 1 January of the first year and 31 December of the last;
  // e.g. 2025..2025 is a 365-day window. FOut is the caller's vector, held by reference.
  TEtkinlik(icalcomponent* c, int ilk, int son, std::vector<TTakvim_Gunu>& out)
      : FEtkinlik(c), FIlk(TTarih{ilk, 1, 1}.Sira()), FSon(TTarih{son, 12, 31}.Sira()), FOut(out) {
    const char* ozet = icalcomponent_get_summary(c);
    FAd = ozet ? ozet : "";
  }

  bool Ekle(std::string& Neden) {
    const icaltimetype bas = icalcomponent_get_dtstart(FEtkinlik);
    // The comma operator sets Neden and returns false in one statement.
    if (icaltime_is_null_time(bas)) return Neden = "başlangıcı (DTSTART) olmayan bir etkinlik var", false;
    icaltimetype bit = icalcomponent_get_dtend(FEtkinlik);
    FTum_Gun = icaltime_is_date(bas);
    if (FTum_Gun) {
      // An all-day end is exclusive: DTSTART 2025-01-01 with DTEND 2025-01-03 gives 2 days. A
      // missing end, or one not after the start, gives 1.
      const long gun = icaltime_is_null_time(bit) ? 1 : Yerel_Tarih(bit).Sira() - Yerel_Tarih(bas).Sira();
      FGun_Sayisi = gun < 1 ? 1 : gun;
    } else {
      // A missing or backward end counts as zero length.
      FSure = icaltime_is_null_time(bit) ? 0 : Saniye(bit) - Saniye(bas);
      if (FSure < 0) FSure = 0;
    }
    icalproperty* kural = icalcomponent_get_first_property(FEtkinlik, ICAL_RRULE_PROPERTY);
    if (!kural) {
      Olay(bas);
    } else {
      // Occurrences come in order, so the first past FSon ends the walk. Those before FIlk are
      // still walked, and Olay drops them.
      icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(kural), bas);
      if (!it) return Neden = "tekrar kuralı (RRULE) okunamadı", false;
      for (int n = 0; n < kEn_Cok_Tekrar; ++n) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t) || Yerel_Tarih(t).Sira() > FSon) break;
        if (!Haric(t)) Olay(t);
      }
      icalrecur_iterator_free(it);
    }
    // RDATEs are not cut at FSon here; Olay clips them.
    for (icalproperty* p = icalcomponent_get_first_property(FEtkinlik, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(FEtkinlik, ICAL_RDATE_PROPERTY)) {
      const icaltimetype t = icalproperty_get_rdate(p).time;
      if (!icaltime_is_null_time(t) && !Haric(t)) Olay(t);
    }
    return true;
  }

 private:
  // Compares by date when the exception is date-only or the event is all-day, else by exact
  // instant.
  bool Haric(icaltimetype t) {
    for (icalproperty* p = icalcomponent_get_first_property(FEtkinlik, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(FEtkinlik, ICAL_EXDATE_PROPERTY)) {
      const icaltimetype x = icalproperty_get_exdate(p);
      const bool ayni = (icaltime_is_date(x) || FTum_Gun) ? Yerel_Tarih(x) == Yerel_Tarih(t)
                                                           : Saniye(x) == Saniye(t);
      if (ayni) return true;
    }
    return false;
  }

  void Olay(icaltimetype bas) {
    // For all-day events a 2-day occurrence starting on day 100 covers days 100..101.
    long ilk = Yerel_Tarih(bas).Sira(), son = ilk + FGun_Sayisi - 1;
    if (!FTum_Gun) {
      // The last covered second is end minus one, so an event ending at midnight does not take the
      // next day; 23:00 plus 3600 s ends at 23:59:59. A zero-length event takes only its start
      // day.
      const std::time_t bitis = Saniye(bas) + (FSure > 0 ? FSure - 1 : 0);
      // A floating start is read back in UTC, matching how Saniye counted it.
      son = Yerel_Tarih(bitis, !bas.zone && !icaltime_is_utc(bas)).Sira();
    }
    long a = std::max(ilk, FIlk);
    const long b = std::min(son, FSon);
    if (a > b) return;
    // Every occurrence lasts as long, so one starting no earlier than the latest so far finds
    // the days up to that one's end already in: a long event repeated often costs its days
    // once, not once per repeat.
    if (ilk >= FSon_Bas) {
      if (FSon_Bit >= a) a = FSon_Bit + 1;
      FSon_Bas = ilk;
      FSon_Bit = std::max(FSon_Bit, b);
    }
    if (FKapsanan.empty()) FKapsanan.resize(size_t(FSon - FIlk + 1));
    for (long g = a; g <= b; ++g) {
      // Catches days given twice by out-of-order RDATEs or overlapping occurrences.
      if (FKapsanan[size_t(g - FIlk)]) continue;
      FKapsanan[size_t(g - FIlk)] = true;
      FOut.push_back({TTarih::Siradan(g), FAd});
    }
  }

  icalcomponent* FEtkinlik;
  long FIlk, FSon;
  std::vector<TTakvim_Gunu>& FOut;
  std::string FAd;
  bool FTum_Gun = false;
  long FGun_Sayisi = 1;
  std::time_t FSure = 0;
  // The days of the years asked for this event has given already, and the latest occurrence.
  std::vector<bool> FKapsanan;
  long FSon_Bas = std::numeric_limits<long>::min(), FSon_Bit = std::numeric_limits<long>::min();
};

}  // namespace

bool Takvim_Gunleri(std::string_view Metin, int Ilk_Yil, int Son_Yil, std::vector<TTakvim_Gunu>& Gunler,
                    std::string& Neden) {
  // Makes libical report parse errors through its results instead of treating them as fatal.
  icalerror_set_errors_are_fatal(0);
  const std::string metin(Metin);
  std::unique_ptr<icalcomponent, TBilesen_Sil> kok(icalparser_parse_string(metin.c_str()));
  // A bare VEVENT is accepted as well as a VCALENDAR.
  if (!kok || (icalcomponent_isa(kok.get()) != ICAL_VCALENDAR_COMPONENT &&
               icalcomponent_isa(kok.get()) != ICAL_VEVENT_COMPONENT))
    return Neden = "iCalendar takvimi değil (BEGIN:VCALENDAR bulunamadı)", false;
  if (icalcomponent_isa(kok.get()) == ICAL_VEVENT_COMPONENT)
    return TEtkinlik(kok.get(), Ilk_Yil, Son_Yil, Gunler).Ekle(Neden);
  for (icalcomponent* c = icalcomponent_get_first_component(kok.get(), ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(kok.get(), ICAL_VEVENT_COMPONENT)) {
    // Stops at the first failing event; days from earlier events stay in Gunler.
    if (!TEtkinlik(c, Ilk_Yil, Son_Yil, Gunler).Ekle(Neden)) return false;
  }
  return true;
}

}  // namespace belora::plan
