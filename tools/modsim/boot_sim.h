// The bootloader of a simulated module: the start command sends it into its bootloader,
// where it answers the update frames, keeps the image and entry address written, and takes
// "IP Yaz" and "Fabrika Ayarları". Frames are read and built here from the byte layout,
// with no code of the tool's. No sockets: the server hands it every datagram first.
#pragma once
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/modsim/modsim_module.h"
#include "tools/modsim/modsim_server.h"

namespace belora::modsim {

struct TBootConfig {
  TIp Ip{192, 168, 1, 4};  // the address the start command must name
  uint32_t Processor = 1768;
  uint32_t Version = 0x312;  // below 0x200 no boot date is sent, below 0x300 no board
  uint32_t Boot_Date = 20230515;
  uint32_t Pcb = 0;
  bool Start_In_Bootloader = false;
  std::string Save_File;  // the image (and FILE.entry) after every finished update
};

// Blocks count from 1 in address order (block 1 is at 0x4000).
struct TBootFaults {
  int Drop_Every = 0;           // every Nth reply is not sent
  int Corrupt_Echo_Block = 0;   // the echo of this block comes back with its first byte changed
  int Other_Command_Block = 0;  // this block is answered as command 3
  int Delay_Ms = 0;             // replies go out this much later
  // After this many blocks of an update the module goes dark; the next start command or
  // information request finds it back in its bootloader, once.
  int Power_Cut_After = 0;
  bool Twice = false;  // every reply goes out twice, as a duplicating network delivers it
};

struct TBootOutcome {
  bool Taken = false;  // the datagram was for the bootloader, answered or not
  std::vector<TBytes> Replies;
  std::vector<std::string> Events;
  std::vector<std::string> Warnings;
  int Delay_Ms = 0;
};

// Thread-safe: the server calls Handle while tests read the state.
class TBootSim {
 public:
  explicit TBootSim(TBootConfig config = {}, TBootFaults faults = {});

  TBootOutcome Handle(const TBytes& datagram);

  bool In_Bootloader() const;
  bool Dark() const;
  TIp Ip() const;
  // Written from 0x4000 in whole blocks; empty before the first block.
  TBytes Image() const;
  bool Entry_Set() const;
  uint32_t Entry() const;
  int Updates_Finished() const;  // command 5 closed an update
  int Blocks_Received() const;   // blocks of the current update, resends not counted
  int Mam() const;               // -1 until command 7
  // The image to path and the entry address as "0x%08X" to path + ".entry".
  bool Save(const std::string& path, std::string* error) const;

 private:
  struct TFrame;
  void Frame(const TFrame& f, TBootOutcome& out);
  void Reply(uint8_t command, const TFrame& f, const TBytes& data, TBootOutcome& out);
  bool Broadcast_Command(const TBytes& d, TBootOutcome& out);

  mutable std::mutex lock_;
  TBootConfig config_;
  TBootFaults faults_;
  bool boot_ = false, dark_ = false, power_cut_spent_ = false;
  TBytes image_;
  bool entry_set_ = false;
  uint32_t entry_ = 0;
  std::set<uint32_t> blocks_;  // addresses
  int finished_ = 0, mam_ = -1;
  uint64_t replies_ = 0;
};

// The bootloader sees every datagram of the server first; boot must outlive the server.
void Attach(TModSimServer& server, TBootSim& boot);

// The three broadcasts of the tool, built here from the command texts.
TBytes Boot_Start_Command(const TIp& ip);
TBytes Boot_Set_Ip_Command(const TIp& ip);
TBytes Boot_Factory_Command();

}  // namespace belora::modsim
