// One simulated module: its generation, identity and every setting its answers carry,
// and the description text (file, --module option, state file) it is read from and
// written to.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace belora::modsim {

using TMac = std::array<uint8_t, 6>;
using TIp = std::array<uint8_t, 4>;  // address bytes in order

// The answer form: every tagged generation, then the packed access device. The tagged
// ones map to the tool's protocol-type numbers 1..15 (the 900 tags share 800's layout).
enum class TGeneration : uint8_t {
  gConf,
  g200,
  g201,
  g300,
  g301,
  g400,
  g401,
  g600,
  g601,
  g620,
  g621,
  g700,
  g701,
  g800,
  g801,
  g900,
  g901,
  gPacked
};

struct TGenerationInfo {
  TGeneration Generation;
  const char* Name;  // as written in descriptions
  const char* Tag;   // opening tag of the answer
  int Type;          // the tool's protocol-type number; 16 for the packed form
  size_t Length;     // record length with the tag; 0 for the packed form
};
const std::vector<TGenerationInfo>& Generations();
const TGenerationInfo& Info(TGeneration g);

// Minutes after midnight, written "HH:MM".
struct TMinutes {
  uint16_t Value = 0;
  bool operator==(const TMinutes&) const = default;
};

struct TModConfig {
  TGeneration Generation = TGeneration::g901;
  uint8_t Model = 14;
  uint8_t Device_Type = 1;  // packed form: 1 access device, 0 converter, others are ignored by the tool
  uint32_t Format = 1000;   // packed form: below 1000 the record ends after it
  std::string Password;
  std::string Pcb;
  std::vector<uint16_t> Pairs;  // local ports of the pairs it answers on; empty = all
  bool Broadcast = false;       // answers go to 255.255.255.255 instead of the sender

  TMac Mac{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  TIp Ip{192, 168, 1, 100}, Mask{255, 255, 255, 0}, Gateway{192, 168, 1, 1};
  TIp Dns1{}, Dns2{};
  TMac Server_Mac{};
  TIp Server_Ip{};
  uint16_t Listen_Port = 5000, Server_Port = 0;
  uint32_t Baud = 115200;
  uint8_t Data_Bits = 8, Parity = 0, Stop_Bits = 0;
  bool Break = false;
  uint8_t Dtr = 0, Rts = 0;
  bool Dsr = false, Dcd = false, Cts = false;
  uint8_t Protocol = 1, Mode = 0;
  uint16_t Idle_Time = 0;
  uint32_t Close_Code = 0;
  bool Accept_All = false;
  uint16_t Wait_Ms = 0, Amount = 0;
  uint8_t Send_Marker = 0;
  bool Dhcp = false, Strict_Tcp = false, Client_Close = false;
  uint16_t Client_Close_Time = 0;
  uint32_t Firmware = 0;
  uint8_t Cpu = 1, Connection = 0;
  bool Firmware_Support = false;
  uint32_t Id = 0;
  uint32_t Timeout = 0;
  bool Web_Request = false, Keep_Alive = false, Glcd_Swap = false;
  uint8_t Method = 0;
  std::string Host, Script, Name = "Modsim";
  uint32_t Mtu = 0;
  uint8_t Adc_Lines = 0;  // as on the wire: bit 0 Ethernet, 1 serial, 2 SPI, 3 I2C
  uint32_t Adc_Interval = 0;
  bool Dst = false;
  uint8_t Dst_Begin_Month = 0, Dst_Begin_Day = 0, Dst_End_Month = 0, Dst_End_Day = 0;
  TMinutes Dst_Begin_Time, Dst_End_Time;
  TIp Ntp_Ip{};
  TMac Ntp_Mac{};
  uint16_t Ntp_Port = 123;
  int32_t Ntp_Offset = 0;  // seconds east of UTC
  uint32_t Ntp_Period = 0;
  std::string Ntp_Server;
  TMac Connection_Mac{};
  TIp Connection_Ip{};
  uint16_t Connection_Port = 0;
  uint32_t Options = 0;  // packed form's option word; bits 0 and 5 come from Glcd_Swap and Web_Request
  uint64_t Sensors = 0;

  bool operator==(const TModConfig&) const = default;
};

struct TModule {
  TModConfig Config;
  TModConfig Factory;  // what a factory reset returns to
  // Runtime, kept in the state file.
  int64_t Clock_Offset_S = 0;  // module clock minus host clock, after a time synchronisation
  std::string Time_Text;       // the last time text taken, as received
  uint32_t Resets = 0;
  uint32_t Factory_Resets = 0;
};

// The panel models of the catalogue: their records and packets differ in places.
bool Is_Panel(uint8_t model);
bool Is_Panel(const TModConfig& c);

// A key=value setting onto a module; false with *error set for an unknown key or a bad value.
// Keys are those of the description file (see Description_Help).
bool Set_Field(TModConfig& c, std::string_view key, std::string_view value, std::string* error);

// Description text: "[module]" starts each module; "key = value" lines; '#' or ';' begin
// comments; "factory.KEY" sets only the factory settings; the state keys clock_offset,
// time_text, resets and factory_resets are taken too. Errors name the line.
bool Parse_Description(std::string_view text, std::vector<TModule>& out, std::string* error);
// All settings of every module in the same format, factory settings where they differ,
// and the state keys; Parse_Description reads it back to the same modules.
std::string Format_Description(const std::vector<TModule>& modules);
// One "key=value[,key=value...]" option value as one module.
bool Parse_Module_Option(std::string_view settings, TModule& out, std::string* error);
std::string Description_Help();

std::string Mac_Text(const TMac& m);
std::string Ip_Text(const TIp& ip);

}  // namespace belora::modsim
