// Whether the plan's service applies the plan on its own (the systemd timer), when it last
// ran and with what result, and how the operator turns it on. The commands go through a
// runner tests replace.
#pragma once
#include <functional>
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

// The program runs as the system's administrator.
bool Yonetici();
// Journal may be null (no journal).
TServis_Durumu Servis_Durumu(const TKomut_Calistirici& Calistir, journal::TJournal* Journal, bool Root);
// The command that turns the timer on for this user: systemctl itself as root, else through pkexec.
std::vector<std::string> Etkinlestirme_Komutu(bool Root);

}  // namespace belora::app::yillik
