/*
 * Reports whether the plan's systemd timer is installed and enabled, when it last fired and what
 * the journal says of the service's last run, and builds the command that turns it on.
 * Servis_Durumu asks systemctl only through the runner it is given, so Komut_Calistir is just the
 * default runner. Son_Calisma reads the last-run line from a journal opened read-only by
 * Servis_Gunlugu_Ac. TServis_Durumu::Metin turns the gathered flags into the lines the window
 * shows.
 */
#include "app/plan/plan_service.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "journal/journal.h"
#include "platform/change_record.h"

namespace belora::app::yillik {
namespace {

// systemctl ends its answers with a newline; without this trim "enabled\n" would never equal
// "enabled", and "not-found" would never match either.
std::string Kirp(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Milliseconds since the epoch become local "YYYY-MM-DD HH:MM"; the division truncates, so
// 1700000000999 ms is read as second 1700000000.
std::string Zaman(int64_t ms) {
  const std::time_t t = std::time_t(ms / 1000);
  std::tm yerel{};
  localtime_r(&t, &yerel);
  char m[32];
  std::strftime(m, sizeof m, "%Y-%m-%d %H:%M", &yerel);
  return m;
}

// The service's last run: its entries share the newest service entry's minute.
std::string Son_Calisma(journal::TJournal& j) {
  // Reads plan-apply entries in pages of 200, at most 10 pages (2000 entries). A read failure or
  // an empty page ends the search with an empty string.
  journal::TSorgu s;
  s.Islem = islem::kPlan_Uygulama;
  s.Sinir = 200;
  std::vector<journal::TKayit> kayitlar;
  std::string hata;
  // Atla moves forward by Sinir after each page, so each page starts where the previous one
  // stopped.
  for (int sayfa = 0; sayfa < 10; ++sayfa, s.Atla += s.Sinir) {
    kayitlar.clear();
    if (!j.Oku(s, kayitlar, hata) || kayitlar.empty()) return {};
    for (size_t i = 0; i < kayitlar.size(); ++i) {
      if (kayitlar[i].Arac != journal::kServis) continue;
      const journal::TKayit& son = kayitlar[i];
      int toplam = 0, hatali = 0;
      std::string neden;
      // The first kServis entry the query yields is taken as the run's newest. Later service
      // entries belong to the same run until one is more than 60,000 ms older. For example, with
      // the newest at 00:05:30, an entry at 00:05:10 (20 s older) counts, and one at 00:04:20 (70
      // s older) ends the count.
      for (size_t k = i; k < kayitlar.size(); ++k) {
        const auto& r = kayitlar[k];
        if (r.Arac != journal::kServis) continue;
        if (son.Zaman_Ms - r.Zaman_Ms > 60'000) break;
        ++toplam;
        // The post-increment test is true only for the first failure, so Neden keeps the first
        // failed entry's result, not the last.
        if (!r.Basarili && hatali++ == 0) neden = r.Sonuc;
      }
      // Returns at the first service entry found, so later pages are read only while earlier pages
      // hold no service entry at all.
      return Zaman(son.Zaman_Ms) + ": " + std::to_string(toplam) + " cihaz" +
             (hatali ? ", " + std::to_string(hatali) + " başarısız (" + neden + ")" : ", hepsi başarılı");
    }
  }
  return {};
}

}  // namespace

// Each argument is wrapped in single quotes, and an embedded quote becomes '\'' (close, escaped
// quote, reopen); for example it's becomes 'it'\''s'. Standard error is discarded. Output is
// appended to Cikti, which is not cleared first. The result is -1 when the shell could not start
// or the child did not exit normally, otherwise the exit status.
int Komut_Calistir(const std::vector<std::string>& Arg, std::string& Cikti) {
  std::string komut;
  for (const auto& a : Arg) {
    // Single quotes keep every argument as given.
    komut += " '";
    for (char c : a) komut += c == '\'' ? std::string("'\\''") : std::string(1, c);
    komut += "'";
  }
  komut += " 2>/dev/null";
  FILE* f = popen(komut.c_str(), "r");
  if (!f) return -1;
  char tampon[512];
  size_t n;
  while ((n = fread(tampon, 1, sizeof tampon, f)) > 0) Cikti.append(tampon, n);
  // pclose gives a wait status, so WIFEXITED/WEXITSTATUS extract the code; a child killed by a
  // signal counts as -1.
  const int durum = pclose(f);
  if (durum == -1 || !WIFEXITED(durum)) return -1;
  return WEXITSTATUS(durum);
}

// Kurulu needs a runnable systemctl with some answer other than "not-found". Etkin needs exit 0
// and exactly "enabled". "disabled" with a non-zero exit therefore gives Kurulu true and Etkin
// false.
TServis_Durumu Servis_Durumu(const TKomut_Calistirici& Calistir, journal::TJournal* Journal, bool Root) {
  TServis_Durumu d;
  std::string cikti;
  const int rc = Calistir({"systemctl", "is-enabled", kZamanlayici}, cikti);
  cikti = Kirp(cikti);
  // "not-found" (or no systemctl at all): the package's units are not installed.
  d.Kurulu = rc >= 0 && !cikti.empty() && cikti != "not-found";
  d.Etkin = rc == 0 && cikti == "enabled";
  if (d.Kurulu) {
    std::string son;
    // systemctl prints "n/a" or "0" for a timer that never fired; both leave Son_Tetikleme empty,
    // which Metin shows as "hiç".
    if (Calistir({"systemctl", "show", kZamanlayici, "--property=LastTriggerUSec", "--value"}, son) == 0) {
      son = Kirp(son);
      if (son != "n/a" && son != "0") d.Son_Tetikleme = son;
    }
    std::string yol;
    // Outside root, enabling is offered only when `command -v pkexec` exits 0, that is, when the
    // shell finds pkexec on the PATH.
    d.Etkinlestirilebilir = Root || Calistir({"sh", "-c", "command -v pkexec"}, yol) == 0;
  }
  if (Journal) d.Son_Calisma = Son_Calisma(*Journal);
  return d;
}

// With no paths given, the service's journal is tried first, then the user's default. Empty paths
// are skipped. The first journal that opens for reading is returned, and null when none does.
std::unique_ptr<journal::TJournal> Servis_Gunlugu_Ac(std::vector<std::string> Yollar) {
  if (Yollar.empty()) Yollar = {kServis_Gunlugu, journal::TJournal::Varsayilan_Yol()};
  auto j = std::make_unique<journal::TJournal>();
  std::string hata;
  for (const std::string& yol : Yollar)
    if (!yol.empty() && j->Okumak_Icin_Ac(yol, hata)) return j;
  return nullptr;
}

bool Yonetici() { return geteuid() == 0; }

std::vector<std::string> Etkinlestirme_Komutu(bool Root) {
  // Outside root, pkexec is put in front, so the command is "pkexec systemctl enable --now
  // belora-plan.timer".
  std::vector<std::string> k = {"systemctl", "enable", "--now", kZamanlayici};
  if (!Root) k.insert(k.begin(), "pkexec");
  return k;
}

// The first line gives the state. The trigger line appears only when the timer is installed; the
// last-run line always appears. The manual command is added only when the timer is installed, off,
// and cannot be enabled from the program, which is the case where the window hides its button.
std::string TServis_Durumu::Metin() const {
  std::string m;
  if (!Kurulu)
    m = "Otomatik uygulama hizmeti bu bilgisayarda kurulu değil.";
  else if (Etkin)
    m = "Otomatik uygulama açık: plan her gece ve açılıştan sonra uygulanır.";
  else
    m = "Otomatik uygulama kapalı.";
  if (Kurulu) m += "\nSon tetikleme: " + (Son_Tetikleme.empty() ? std::string("hiç") : Son_Tetikleme);
  m += "\nSon çalışma: " + (Son_Calisma.empty() ? std::string("günlükte kayıt yok") : Son_Calisma);
  if (Kurulu && !Etkin && !Etkinlestirilebilir) m += "\nAçmak için: " + std::string(kElle_Komut);
  return m;
}

}  // namespace belora::app::yillik
