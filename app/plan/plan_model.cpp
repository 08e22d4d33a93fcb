/*
 * Keeps a year plan under edit along with the last saved copy, the file text it was read from and
 * the current problem list. Each edit changes FPlan and then calls Kur, which rebuilds FYil and
 * the problem list and sets FKurulu. The day view and bell list answer only while FKurulu is set.
 * Kaydet writes through FYazici. On failure it keeps the writer's problems and their positions in
 * the old text. On success the written text becomes the new baseline. Problem positions come
 * either from the loaded file's lines or from the failed save, as FSorunlar_Kayittan says.
 */
#include "app/plan/plan_model.h"

#include <algorithm>
#include <utility>

#include "plan/plan_file.h"
#include "plan/plan_save.h"
#include "plan/plan_text.h"
#include "platform/files.h"
#include "support/izaman.h"

namespace belora::app::yillik {
namespace {

using plan::TKural_Turu;
using plan::TTarih;

size_t Sayi(const plan::TPlan& p, TKural_Yeri::TTur t) {
  return t == TKural_Yeri::kDonem ? p.Donemler.size() : p.Gunler.size();
}

// A negative index or one past the end of its list does not exist.
bool Var(const plan::TPlan& p, TKural_Yeri y) { return y.Sira >= 0 && size_t(y.Sira) < Sayi(p, y.Tur); }

// Only period and day sections map to a rule. Any other section, or a negative index, gives an
// empty place.
TKural_Yeri Kurala(const plan::TSorun_Yeri& y) {
  if (y.Sira < 0) return {};
  if (y.Bolum == plan::TSorun_Yeri::bDonem) return {TKural_Yeri::kDonem, y.Sira};
  if (y.Bolum == plan::TSorun_Yeri::bGun) return {TKural_Yeri::kGun, y.Sira};
  return {};
}

}  // namespace

// September onward counts toward that year's school year. Example: month 8 of year Y gives Y-1,
// month 9 gives Y.
int Okul_Yili(TTarih Tarih) { return Tarih.Ay >= 9 ? Tarih.Yil : Tarih.Yil - 1; }

// The writer is kept in a member, and Kaydet calls it through that member.
TPlan_Modeli::TPlan_Modeli()
    : FYazici([](const std::string& Dosya, const plan::TPlan& Yeni, std::string_view Eski,
                 const std::vector<std::string>* Adlar, std::vector<plan::TPlan_Sorunu>& Sorunlar,
                 std::string* Yazilan) { return plan::Plan_Kaydet(Dosya, Yeni, Eski, Adlar, Sorunlar, Yazilan); }) {}

bool TPlan_Modeli::Ac(const std::string& Dosya) {
  FPlan = {};
  FSorunlar.clear();
  FSorunlar_Kayittan = false;
  FEski_Metin.clear();
  TBytes veri;
  // If the file cannot be read, the old text stays empty.
  if (files::Read_All(Dosya, veri)) FEski_Metin.assign(veri.begin(), veri.end());
  plan::Plan_Dosyasi_Oku(Dosya, FPlan, FOkuma_Sorunlari);
  FPlan.Dosya = Dosya;
  // The saved copy is taken after Dosya is set, so a freshly opened plan compares as unsaved only
  // after an edit.
  FKaydedilen = FPlan;
  const bool okundu = FOkuma_Sorunlari.empty();
  Kur();
  // Returns true only when reading reported no problems. The plan is set up either way.
  return okundu;
}

void TPlan_Modeli::Yeni(const std::string& Dosya, const std::string& Hafta_Dosyasi) {
  FPlan = {};
  FPlan.Dosya = Dosya;
  FPlan.Hafta = {"normal", 0};
  // A new plan has one week, "normal", with the given bell file, and the plan's own week points to
  // it.
  FPlan.Haftalar.push_back({"normal", Hafta_Dosyasi, 0});
  FEski_Metin.clear();
  FOkuma_Sorunlari.clear();
  FSorunlar_Kayittan = false;
  // Never written: unsaved until it is.
  FKaydedilen = {};
  Kur();
}

void TPlan_Modeli::Cihaz_Adlari_Ver(std::vector<std::string> Adlar) {
  FCihaz_Adlari = std::move(Adlar);
  // The flag tells "no names given" apart from an empty name list. Without it Kur passes nullptr.
  FCihaz_Adlari_Var = true;
  Kur();
}

void TPlan_Modeli::Kur() {
  FSorunlar = FOkuma_Sorunlari;
  FSorunlar_Kayittan = false;
  // Reading problems keep FKurulu false even when FYil.Kur succeeds.
  FKurulu = FYil.Kur(FPlan, FCihaz_Adlari_Var ? &FCihaz_Adlari : nullptr, FSorunlar) && FOkuma_Sorunlari.empty();
}

plan::TSorun_Yeri TPlan_Modeli::Sorunun_Yeri(size_t Sorun) const {
  if (Sorun >= FSorunlar.size()) return {};
  // After a failed save, FKayit_Yerleri runs parallel to FSorunlar. A missing entry gives an empty
  // place.
  if (FSorunlar_Kayittan) return Sorun < FKayit_Yerleri.size() ? FKayit_Yerleri[Sorun] : plan::TSorun_Yeri{};
  // Lines of the file as loaded: the plan's loaded rules and weeks still carry theirs.
  return plan::Sorunun_Yeri(FPlan, FSorunlar[Sorun].Satir);
}

TKural_Yeri TPlan_Modeli::Sorunun_Kurali(size_t Sorun) const { return Kurala(Sorunun_Yeri(Sorun)); }

int TPlan_Modeli::Sorunun_Haftasi(size_t Sorun) const {
  const plan::TSorun_Yeri y = Sorunun_Yeri(Sorun);
  // Gives -1 unless the problem lies in the weeks section.
  return y.Bolum == plan::TSorun_Yeri::bHaftalar ? y.Sira : -1;
}

TKural_Yeri TPlan_Modeli::Kural_Ekle(TTarih Ilk, TTarih Son, const plan::THafta_Secimi& Secim, const std::string& Ad) {
  // Swapping keeps Ilk no later than Son, so dates given in either order make the same rule.
  if (Son < Ilk) std::swap(Ilk, Son);
  TKural_Yeri yer;
  // Equal dates make a one-day rule. Otherwise a period is appended. The returned place is the new
  // last index of that list.
  if (Ilk == Son) {
    FPlan.Gunler.push_back({Ilk, Ad, Secim, 0});
    yer = {TKural_Yeri::kGun, int(FPlan.Gunler.size()) - 1};
  } else {
    FPlan.Donemler.push_back({Ad, Ilk, Son, Secim, 0});
    yer = {TKural_Yeri::kDonem, int(FPlan.Donemler.size()) - 1};
  }
  Kur();
  return yer;
}

bool TPlan_Modeli::Kural_Duzelt(TKural_Yeri Yer, TTarih Ilk, TTarih Son, const plan::THafta_Secimi& Secim,
                                const std::string& Ad) {
  if (!Var(FPlan, Yer)) return false;
  if (Son < Ilk) std::swap(Ilk, Son);
  if (Yer.Tur == TKural_Yeri::kGun) {
    auto& k = FPlan.Gunler[size_t(Yer.Sira)];
    // A day rule takes only Ilk, so Son is ignored for it.
    k.Tarih = Ilk, k.Secim = Secim, k.Ad = Ad;
  } else {
    auto& k = FPlan.Donemler[size_t(Yer.Sira)];
    k.Baslangic = Ilk, k.Bitis = Son, k.Secim = Secim, k.Ad = Ad;
  }
  Kur();
  return true;
}

TKural_Yeri TPlan_Modeli::Kural_Tasi(TKural_Yeri Yer, int Yon) {
  if (!Var(FPlan, Yer)) return Yer;
  // Only the sign of Yon counts: negative moves up one place, anything else moves down one.
  const TKural_Yeri hedef{Yer.Tur, Yer.Sira + (Yon < 0 ? -1 : 1)};
  // Moving the first rule up or the last one down returns the place unchanged and does not
  // rebuild.
  if (!Var(FPlan, hedef)) return Yer;
  if (Yer.Tur == TKural_Yeri::kGun)
    std::swap(FPlan.Gunler[size_t(Yer.Sira)], FPlan.Gunler[size_t(hedef.Sira)]);
  else
    std::swap(FPlan.Donemler[size_t(Yer.Sira)], FPlan.Donemler[size_t(hedef.Sira)]);
  Kur();
  return hedef;
}

bool TPlan_Modeli::Kural_Sil(TKural_Yeri Yer) {
  if (!Var(FPlan, Yer)) return false;
  if (Yer.Tur == TKural_Yeri::kGun)
    FPlan.Gunler.erase(FPlan.Gunler.begin() + Yer.Sira);
  else
    FPlan.Donemler.erase(FPlan.Donemler.begin() + Yer.Sira);
  Kur();
  return true;
}

std::string TPlan_Modeli::Kural_Metni(TKural_Yeri Yer) const {
  if (!Var(FPlan, Yer)) return {};
  if (Yer.Tur == TKural_Yeri::kGun) {
    const auto& k = FPlan.Gunler[size_t(Yer.Sira)];
    return (k.Ad.empty() ? "Gün kuralı" : k.Ad) + " (" + k.Tarih.Metin() + "): " + k.Secim.Metin();
  }
  const auto& k = FPlan.Donemler[size_t(Yer.Sira)];
  return (k.Ad.empty() ? "Dönem" : k.Ad) + " (" + k.Baslangic.Metin() + " – " + k.Bitis.Metin() +
         "): " + k.Secim.Metin();
}

bool TPlan_Modeli::Hafta_Ekle(const std::string& Ad, const std::string& Dosya, std::string& Neden) {
  // Names may not be empty, contain ":" or equal the silent week name. The same check guards
  // renaming.
  if (Ad.empty() || Ad.find(':') != std::string::npos || Ad == plan::kSessiz) {
    Neden = "Hafta adı boş olamaz, \":\" içeremez ve \"sessiz\" olamaz.";
    return false;
  }
  if (FPlan.Adli_Hafta(Ad)) {
    Neden = "\"" + Ad + "\" adlı bir hafta zaten var.";
    return false;
  }
  if (Dosya.empty()) {
    Neden = "Haftanın zil programı dosyası seçilmedi.";
    return false;
  }
  FPlan.Haftalar.push_back({Ad, Dosya, 0});
  Kur();
  return true;
}

bool TPlan_Modeli::Hafta_Adlandir(const std::string& Eski, const std::string& Yeni, std::string& Neden) {
  // An unchanged name succeeds without any check, even when no such week exists.
  if (Eski == Yeni) return true;
  if (!FPlan.Adli_Hafta(Eski)) {
    Neden = "\"" + Eski + "\" adlı bir hafta yok.";
    return false;
  }
  if (Yeni.empty() || Yeni.find(':') != std::string::npos || Yeni == plan::kSessiz) {
    Neden = "Hafta adı boş olamaz, \":\" içeremez ve \"sessiz\" olamaz.";
    return false;
  }
  if (FPlan.Adli_Hafta(Yeni)) {
    Neden = "\"" + Yeni + "\" adlı bir hafta zaten var.";
    return false;
  }
  auto izle = [&](plan::THafta_Secimi& s) {
    if (s.Hafta == Eski) s.Hafta = Yeni;
  };
  // The week itself, the plan's week and every rule that chooses it are renamed together, so no
  // reference is left pointing at the old name.
  for (auto& h : FPlan.Haftalar)
    if (h.Ad == Eski) h.Ad = Yeni;
  izle(FPlan.Hafta);
  for (auto& k : FPlan.Donemler) izle(k.Secim);
  for (auto& k : FPlan.Gunler) izle(k.Secim);
  Kur();
  return true;
}

bool TPlan_Modeli::Hafta_Sil(const std::string& Ad, std::string& Neden) {
  const auto it = std::find_if(FPlan.Haftalar.begin(), FPlan.Haftalar.end(), [&](const auto& h) { return h.Ad == Ad; });
  if (it == FPlan.Haftalar.end()) {
    Neden = "\"" + Ad + "\" adlı bir hafta yok.";
    return false;
  }
  // A week still in use cannot be removed. Only the first user found is reported.
  if (FPlan.Hafta.Hafta == Ad) {
    Neden = "\"" + Ad + "\" planın haftası; önce planın haftasını değiştirin.";
    return false;
  }
  for (const auto& k : FPlan.Donemler)
    if (k.Secim.Hafta == Ad) {
      Neden = "\"" + Ad + "\" haftasını \"" + (k.Ad.empty() ? k.Baslangic.Metin() : k.Ad) +
              "\" dönemi kullanıyor; önce o kuralı değiştirin ya da silin.";
      return false;
    }
  for (const auto& k : FPlan.Gunler)
    if (k.Secim.Hafta == Ad) {
      Neden = "\"" + Ad + "\" haftasını \"" + (k.Ad.empty() ? k.Tarih.Metin() : k.Ad) +
              "\" gün kuralı kullanıyor; önce o kuralı değiştirin ya da silin.";
      return false;
    }
  FPlan.Haftalar.erase(it);
  Kur();
  return true;
}

bool TPlan_Modeli::Plan_Haftasi(const plan::THafta_Secimi& Secim, std::string& Neden) {
  if (!FPlan.Adli_Hafta(Secim.Hafta)) {
    Neden = "\"" + Secim.Hafta + "\" adlı bir hafta yok.";
    return false;
  }
  FPlan.Hafta = Secim;
  Kur();
  return true;
}

void TPlan_Modeli::Cihazlari_Ayarla(const std::vector<std::string>& Adlar, bool Hepsi) {
  FPlan.Cihazlar_Verildi = !Hepsi;
  // Hepsi clears the list and the given flag, so Planin_Cihazlari then returns the whole
  // controller list.
  FPlan.Cihazlar = Hepsi ? std::vector<std::string>{} : Adlar;
  Kur();
}

void TPlan_Modeli::Milli_Tatiller(bool Acik) {
  FPlan.Milli_Tatiller = Acik;
  Kur();
}

void TPlan_Modeli::Ical_Ekle(const std::string& Dosya) {
  FPlan.Ical_Dosyalari.push_back(Dosya);
  Kur();
}

bool TPlan_Modeli::Ical_Sil(size_t Sira) {
  if (Sira >= FPlan.Ical_Dosyalari.size()) return false;
  // Out-of-range indexes return false and leave the plan unchanged.
  FPlan.Ical_Dosyalari.erase(FPlan.Ical_Dosyalari.begin() + long(Sira));
  Kur();
  return true;
}

std::string TPlan_Modeli::Karar_Metni(const plan::TKarar& k) const {
  std::string kural = k.Kural;
  // A decision without a rule name is labelled by its kind.
  if (kural.empty()) switch (k.Tur) {
      case TKural_Turu::ktGun: kural = "Gün kuralı"; break;
      case TKural_Turu::ktDonem: kural = "Dönem"; break;
      case TKural_Turu::ktTatil: kural = "Tatil"; break;
      case TKural_Turu::ktHafta: kural = "Planın haftası"; break;
    }
  return kural + ": " + k.Secim.Metin();
}

TGun_Gorunumu TPlan_Modeli::Gorunum(TTarih Tarih) const {
  TGun_Gorunumu g;
  // Before a successful setup the view is returned with its default values.
  if (!FKurulu) return g;
  const plan::TKarar k = FYil.Karar(Tarih);
  g.Tek_Gun = k.Tur == TKural_Turu::ktGun;
  g.Tatil = k.Tur == TKural_Turu::ktTatil;
  g.Ipucu = Karar_Metni(k);
  if (k.Sessiz()) {
    g.Renk = TGun_Gorunumu::kRenk_Sessiz;
  } else {
    // The colour is the index of the chosen week in the plan's list. If no week matches, the
    // default stays.
    for (size_t i = 0; i < FPlan.Haftalar.size(); ++i)
      if (FPlan.Haftalar[i].Ad == k.Secim.Hafta) g.Renk = int(i);
  }
  return g;
}

std::vector<TLejant_Satiri> TPlan_Modeli::Lejant() const {
  std::vector<TLejant_Satiri> l;
  // Each week's index matches the colour that Gorunum gives it. The three fixed rows carry 0.
  for (size_t i = 0; i < FPlan.Haftalar.size(); ++i)
    l.push_back({TLejant_Satiri::kHafta, FPlan.Haftalar[i].Ad, int(i)});
  l.push_back({TLejant_Satiri::kSessiz, std::string(plan::kSessiz), 0});
  l.push_back({TLejant_Satiri::kTek_Gun, "tek gün kuralı", 0});
  l.push_back({TLejant_Satiri::kTatil, "tatil", 0});
  return l;
}

std::vector<TZil_Satiri> TPlan_Modeli::Ziller(TTarih Tarih) const {
  std::vector<TZil_Satiri> satirlar;
  if (!FKurulu) return satirlar;
  TZilSaatleri ziller;
  FYil.Zilleri(FYil.Karar(Tarih), ziller);
  for (int i = 0; i < ziller.Count(); ++i) {
    const TZilSaati* z = ziller[i];
    // Empty bell slots are skipped, so row numbers need not match slot indexes.
    if (z->Bos()) continue;
    satirlar.push_back({iZaman::Normal_Saat_Kalibi(z->StartTime, false), iZaman::Normal_Saat_Kalibi(z->FinishTime, false),
                        int(z->RelayNum)});
  }
  return satirlar;
}

bool TPlan_Modeli::Kaydedilmemis() const {
  // A plan that was never saved always counts as unsaved.
  return FKaydedilen.Dosya.empty() || !plan::Ayni_Plan(FPlan, FKaydedilen);
}

bool TPlan_Modeli::Kaydet(bool Okunamayanlari_At) {
  // While reading problems remain, saving needs the caller's consent to drop what could not be
  // read.
  if (!FOkuma_Sorunlari.empty() && !Okunamayanlari_At) {
    FSorunlar_Kayittan = false;
    return false;
  }
  std::vector<plan::TPlan_Sorunu> sorunlar;
  std::string yazilan;
  if (!FYazici(FPlan.Dosya, FPlan, FEski_Metin, FCihaz_Adlari_Var ? &FCihaz_Adlari : nullptr, sorunlar, &yazilan)) {
    // On failure the writer's problems replace the current list and are located in the old text,
    // not in the plan's lines.
    FKayit_Yerleri = plan::Sorunlarin_Yerleri(FPlan, FEski_Metin, sorunlar);
    FSorunlar = std::move(sorunlar);
    FSorunlar_Kayittan = true;
    return false;
  }
  // The rules now stand where the written text has them, so later problems point there.
  FPlan = plan::Metindeki_Yerleri(FPlan, yazilan);
  // The written text becomes the old text that the next save and problem lookup use.
  FEski_Metin = std::move(yazilan);
  FOkuma_Sorunlari.clear();
  FKaydedilen = FPlan;
  // Reading problems are gone, so this rebuild can set FKurulu again.
  Kur();
  return true;
}

}  // namespace belora::app::yillik
