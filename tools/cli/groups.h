// The command groups of belora-cli. A group is one registration function in a file of its
// own; Run calls them in the order of kGruplar, which is also the order of the help.
#pragma once
#include "tools/cli/parser.h"

namespace belora::cli {

void Week_Komutlari(TKomutlar& k);         // week write|read|verify|clear|show|export
void Cihaz_Komutlari(TKomutlar& k);        // relay, relays, clock get|set|check, ping
void Controllers_Komutlari(TKomutlar& k);  // controllers list|add|remove
void Terminal_Komutlari(TKomutlar& k);     // device info, logs count|read|erase, users count|list
void Izleme_Komutlari(TKomutlar& k);       // terminals, monitor
void Modul_Komutlari(TKomutlar& k);        // modules search|show|set|configure|factory|reset|timesync|setip
void Firmware_Komutlari(TKomutlar& k);     // firmware pack|list|info|flash|setip|factory
#ifdef BELORA_PLAN
void Plan_Komutlari(TKomutlar& k);     // plan check|show|month|apply
void Gecmis_Komutlari(TKomutlar& k);   // history
#endif

inline constexpr void (*kGruplar[])(TKomutlar&) = {
    Week_Komutlari,
    Cihaz_Komutlari,
    Controllers_Komutlari,
    Terminal_Komutlari,
    Izleme_Komutlari,
    Modul_Komutlari,
    Firmware_Komutlari,
#ifdef BELORA_PLAN
    Plan_Komutlari,
    Gecmis_Komutlari,
#endif
};

}  // namespace belora::cli
