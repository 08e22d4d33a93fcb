// The access-terminal personality of the simulator: settings, fee tariffs, the four-level
// access configuration, users and a passage log, answered in the record layouts of the
// firmware version and model it plays. Records are built from the byte tables here,
// independently of the command library's own packers.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "support/types.h"
#include "tools/sim/sim_frame.h"

namespace belora::sim {

struct TSimAnswer {
  uint8_t Code = 0;
  TSimBytes Data;
};

class TSimTerminal {
 public:
  // model: 1 normal, 2 credit.
  TSimTerminal(uint32_t version, uint8_t model);

  // Nothing for a command that is not the terminal's.
  std::optional<TSimAnswer> Answer(uint8_t cmd, const TSimBytes& data);
  // The identity fields after id and version: users per chunk, list and single user
  // record sizes, log record size, model.
  std::array<uint32_t, 5> Identity_Tail() const;

  // A card held to reader 1 or 2 at the given time: the terminal decides and logs it.
  void Pass_Card(uint64_t card, uint8_t reader, TDateTime when);

  size_t User_Count() const { return users_.size(); }
  size_t Log_Count() const { return logs_.size(); }
  std::vector<uint64_t> User_Cards() const;
  // Credit of a user as the terminal keeps it; -1 for none or no such user.
  int Credit_Of(uint64_t card) const;

  static constexpr size_t kUsersPerChunk = 20;
  static constexpr uint32_t kUserCapacity = 5000;
  static constexpr uint32_t kLogCapacity = 10000;

 private:
  struct TUserRec {
    uint8_t Status = 0x11;
    uint16_t Password = 0, Credit_Word = 0;
    uint16_t Group = 0xFFFF;
    uint8_t Daily_Number = 0, Daily_Count = 0;
    std::array<uint8_t, 5> Counts{};
    TSimBytes Lifetime;  // as written, 7 or 9 bytes
    TSimBytes Name;      // 16 bytes
    uint64_t Registration = 0;
    uint8_t Days = 0x7F, Time_Limit = 0;
    uint16_t Tariff = 0;
    std::array<uint32_t, 5> Periods{};
  };
  struct TLogRec {
    uint64_t Card = 0;
    uint8_t Reader = 1, Event = 0;
    TDateTime Time = 0;
    uint64_t Registration = 0;
    uint32_t Credit = 0;
    bool Next_Tariff = false;
  };

  bool Credit_Model() const { return model_ == 2; }
  size_t Lifetime_Size() const { return version_ < 1000 ? 7 : 9; }
  size_t Write_Size() const;
  size_t List_Size() const;
  size_t Log_Size() const;

  // One user of the write layout at data[at]; the card comes back in card.
  TUserRec Parse_User(const TSimBytes& data, size_t at, uint64_t& card) const;
  TSimBytes User_Bytes(uint64_t card, const TUserRec& u, bool single) const;
  TSimBytes Log_Bytes(const TLogRec& l) const;
  TSimAnswer Write_Users(const TSimBytes& data);
  TSimAnswer Logs_Out(size_t count, bool consume);
  TSimAnswer Setting(uint8_t cmd, const TSimBytes& data, bool& handled);

  const uint32_t version_;
  const uint8_t model_;
  std::map<uint8_t, TSimBytes> settings_;  // by read command
  uint8_t sensors_ = 0x05;
  TSimBytes sensor_settings_ = TSimBytes(8, 0);
  TSimBytes default_key_ = TSimBytes(6, 0xFF);
  std::map<uint8_t, TSimBytes> blocks_;
  std::vector<TSimBytes> tariffs_;
  std::array<std::vector<TSimBytes>, 4> access_;  // codes, holidays, zones, groups
  std::map<uint64_t, TUserRec> users_;
  std::deque<TLogRec> logs_;
  std::vector<TLogRec> taken_;  // read by the limited reader, ready to be rolled back
  std::optional<uint64_t> card_on_reader_;
};

}  // namespace belora::sim
