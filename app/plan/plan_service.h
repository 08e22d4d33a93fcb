// Whether the plan's service applies the plan on its own (the systemd timer), when it last
// ran and with what result, and how the operator turns it on. The commands go through a
// runner tests replace.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace belora::journal {
class TJournal;
}

namespace belora::app::yillik {

// Runs a program with its arguments; its exit status (-1 when it could not run) and its
// standard output.
using TKomut_Calistirici = std::function<int(const std::vector<std::string>& Arg, std::string& Cikti)>;
int Komut_Calistir(const std::vector<std::string>& Arg, std::string& Cikti);

inline constexpr const char* kZamanlayici = "belora-plan.timer";
inline constexpr const char* kElle_Komut = "sudo systemctl enable --now belora-plan.timer";
// Where the service keeps its journal (its unit says so): not the operator's own.
inline constexpr const char* kServis_Gunlugu = "/var/lib/belora/journal.sqlite";

struct TServis_Durumu {
  bool Kurulu = false;  // the package's timer is known to systemd
  bool Etkin = false;
  std::string Son_Tetikleme;  // as systemctl says it; empty when never
  // The last run the journal has: "2026-12-13 00:05: 3 cihaz, 1 başarısız"; empty for none.
  std::string Son_Calisma;
  // This user may turn it on from the program (root, or pkexec is there to ask).
  bool Etkinlestirilebilir = false;
  // The lines the window shows.
  std::string Metin() const;
};

// The first of the journals that opens for reading: by default the service's, then this user's
// (where "plan apply" run by hand as the service writes). Read only: the service's file is
// another user's and is never made, changed or set aside from here. Null when none opens.
std::unique_ptr<journal::TJournal> Servis_Gunlugu_Ac(std::vector<std::string> Yollar = {});

// The program runs as the system's administrator.
bool Yonetici();
// Journal may be null (no journal).
TServis_Durumu Servis_Durumu(const TKomut_Calistirici& Calistir, journal::TJournal* Journal, bool Root);
// The command that turns the timer on for this user: systemctl itself as root, else through pkexec.
std::vector<std::string> Etkinlestirme_Komutu(bool Root);

}  // namespace belora::app::yillik
