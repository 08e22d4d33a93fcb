// belora-cli: the administrator's command-line access to controllers and schedule files.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace belora::cli {

enum TCikis { kBasari = 0, kCihaz_Hatasi = 1, kKullanim_Hatasi = 2 };

// Runs one command line (without the program name); writes results to out and
// messages to err. Progress goes to err only when progress is true.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress);

// ADDR: HOST[:PORT] (port 5000 when omitted) or SERIAL@BAUD.
struct TAdres {
  std::string Source;
  int Port = 5000;
};
bool Adres_Coz(const std::string& text, TAdres& adres, std::string& hata);

// What a result code of an exchange means, for the operator: the device's own code
// (read against the command it answers, when komut >= 0) or one the program set.
std::string Sonuc_Aciklamasi(int code, bool cihazdan, int komut);
// The same when the origin is not known: the program's codes are taken as its own.
std::string Sonuc_Aciklamasi(int code);

}  // namespace belora::cli
