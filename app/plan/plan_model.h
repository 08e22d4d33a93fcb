// What the "Yıllık Plan" window edits, without Qt: the plan as loaded and as edited, the
// year plan rebuilt after every edit to decide each date, and the calendar's colours,
// tool-tips, legend and a date's bells taken from it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.h"
#include "plan/plan_text.h"
#include "plan/year_plan.h"

namespace belora::app::yillik {

// A rule of the list: a [[period]] or a [[day]], by its place in the plan's vector.
struct TKural_Yeri {
  enum TTur { kDonem, kGun } Tur = kDonem;
  int Sira = -1;
  bool Gecerli() const { return Sira >= 0; }
  bool operator==(const TKural_Yeri&) const = default;
};

// What the calendar shows of a date.
struct TGun_Gorunumu {
  // The deciding week's place in the plan's weeks; kRenk_Sessiz for "sessiz", kRenk_Yok
  // when the plan can not decide dates yet.
  int Renk = kRenk_Yok;
  bool Tek_Gun = false;  // decided by a [[day]] rule
  bool Tatil = false;    // decided by a holiday
  std::string Ipucu;     // "Yarıyıl tatili: sessiz"
  static constexpr int kRenk_Sessiz = -1, kRenk_Yok = -2;
};

struct TLejant_Satiri {
  enum TIsaret { kHafta, kSessiz, kTek_Gun, kTatil } Isaret = kHafta;
  std::string Metin;
  int Renk = 0;  // kHafta: the week's colour index
};

// One bell of a date, as the program writes times.
struct TZil_Satiri {
  std::string Baslangic, Bitis;
  int Role = 0;
  bool operator==(const TZil_Satiri&) const = default;
};

// Writes the edited plan to its file, as plan::Plan_Kaydet does (tests replace it).
using TPlan_Yazici = std::function<bool(const std::string& Dosya, const plan::TPlan& Yeni, std::string_view Eski_Metin,
                                        const std::vector<std::string>* Cihaz_Adlari,
                                        std::vector<plan::TPlan_Sorunu>& Sorunlar, std::string* Yazilan)>;

class TPlan_Modeli {
 public:
  TPlan_Modeli();

  // Reads the plan file. False when it could not be read or parsed; the problems are kept
  // and the window shows them. A plan read but not whole (a week file missing) is kept
  // for mending: true, with its problems.
  bool Ac(const std::string& Dosya);
  // A new plan (not yet written) whose every date rings week "normal" of Hafta_Dosyasi.
  void Yeni(const std::string& Dosya, const std::string& Hafta_Dosyasi);
  const std::string& Dosya() const { return FPlan.Dosya; }

  // Names of the controller list, for checking the plan's controllers; none = unchecked.
  void Cihaz_Adlari_Ver(std::vector<std::string> Adlar);
  const std::vector<std::string>& Cihaz_Adlari() const { return FCihaz_Adlari; }

  const plan::TPlan& Plan() const { return FPlan; }
  const plan::TYil_Plani& Yil_Plani() const { return FYil; }
  // Problems of the edited plan (or of the last save), each where the file has it.
  const std::vector<plan::TPlan_Sorunu>& Sorunlar() const { return FSorunlar; }
  // The rule a problem is about, when it is about one.
  TKural_Yeri Sorunun_Kurali(size_t Sorun) const;
  // The named week (its place in the plan's weeks) a problem is about; -1 for none.
  int Sorunun_Haftasi(size_t Sorun) const;
  // The year plan could be built: dates can be decided.
  bool Kurulu() const { return FKurulu; }

  // Selection [Ilk, Son] (in either order) → a new rule at the end of its kind, so it wins:
  // one date gives a [[day]] rule, more a [[period]].
  TKural_Yeri Kural_Ekle(plan::TTarih Ilk, plan::TTarih Son, const plan::THafta_Secimi& Secim, const std::string& Ad);
  // The rule's dates (a day rule takes Ilk), week and name.
  bool Kural_Duzelt(TKural_Yeri Yer, plan::TTarih Ilk, plan::TTarih Son, const plan::THafta_Secimi& Secim,
                    const std::string& Ad);
  // Yon -1 = earlier (loses to more), +1 = later; the new place, or Yer when it can not move.
  TKural_Yeri Kural_Tasi(TKural_Yeri Yer, int Yon);
  bool Kural_Sil(TKural_Yeri Yer);
  // "1. dönem sınavları (2026-11-09 – 2026-11-13): sinav"
  std::string Kural_Metni(TKural_Yeri Yer) const;

  // Named weeks. Each returns false with Neden in the operator's words when refused.
  bool Hafta_Ekle(const std::string& Ad, const std::string& Dosya, std::string& Neden);
  // Every rule and the plan's own week follow the new name.
  bool Hafta_Adlandir(const std::string& Eski, const std::string& Yeni, std::string& Neden);
  bool Hafta_Sil(const std::string& Ad, std::string& Neden);
  // The week of every date no rule names: a named week (or one day of it); not "sessiz".
  bool Plan_Haftasi(const plan::THafta_Secimi& Secim, std::string& Neden);

  // The controllers the plan applies to; Hepsi = every controller of the list.
  void Cihazlari_Ayarla(const std::vector<std::string>& Adlar, bool Hepsi);
  void Milli_Tatiller(bool Acik);
  void Ical_Ekle(const std::string& Dosya);
  bool Ical_Sil(size_t Sira);

  // The calendar.
  TGun_Gorunumu Gorunum(plan::TTarih Tarih) const;
  std::vector<TLejant_Satiri> Lejant() const;
  std::vector<TZil_Satiri> Ziller(plan::TTarih Tarih) const;
  // "Yarıyıl tatili: sessiz", "Planın haftası: normal".
  std::string Karar_Metni(const plan::TKarar& Karar) const;

  // Unsaved edits: the plan differs from what was loaded or last saved.
  bool Kaydedilmemis() const;
  // What the file held but could not be read (a rule naming no week): a save drops it.
  bool Okunamayan_Var() const { return !FOkuma_Sorunlari.empty(); }
  // Writes through Yazici (plan::Plan_Kaydet by default), keeping the file's comments.
  // False keeps the edits and sets Sorunlar() to why. While Okunamayan_Var(), only with
  // Okunamayanlari_At.
  bool Kaydet(bool Okunamayanlari_At = false);
  void Yazici_Ver(TPlan_Yazici Yazici) { FYazici = std::move(Yazici); }

 private:
  void Kur();

  plan::TPlan FPlan, FKaydedilen;
  std::string FEski_Metin;
  plan::TYil_Plani FYil;
  bool FKurulu = false;
  std::vector<plan::TPlan_Sorunu> FSorunlar, FOkuma_Sorunlari;
  // Where the problems of the last failed save lie, one per problem.
  std::vector<plan::TSorun_Yeri> FKayit_Yerleri;
  plan::TSorun_Yeri Sorunun_Yeri(size_t Sorun) const;
  bool FSorunlar_Kayittan = false;
  std::vector<std::string> FCihaz_Adlari;
  bool FCihaz_Adlari_Var = false;
  TPlan_Yazici FYazici;
};

// The school year that holds a date: the year of its September.
int Okul_Yili(plan::TTarih Tarih);

}  // namespace belora::app::yillik
