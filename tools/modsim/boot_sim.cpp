/*
 * Simulates a controller's bootloader for testing an updater. Attach installs Handle as the
 * server's front handler. Handle first recognises the broadcast start, set-address and factory
 * commands; then, while in the bootloader, it parses a framed request, verifies its checksum and
 * passes it to Frame, which changes state and builds replies through Reply. The image, entry
 * address, block set and boot/dark flags are shared under lock_, which each accessor takes and
 * Handle holds for a whole request. An update runs command 1, then 2 per block, 4 for the entry
 * address and 5 to finish; TBootFaults can inject delays, dropped or doubled replies, a corrupt
 * echo, a wrong reply command and one power cut.
 */
#include "tools/modsim/boot_sim.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/files.h"

namespace belora::modsim {
namespace {

// The command texts as the tool sends them.
constexpr std::string_view kTextA = "1B1C0C80EE1F8C39BE23A2066851243792D78B";
constexpr std::string_view kTextB = "EDCDC68B656BE0D2873EDEB82FC5BBBB173165A4";
constexpr std::string_view kTextC = "14AF48EAA65763DC08E98130D60FA09C42";
constexpr std::string_view kTextD = "8D82554AD3C43A60478B50A4230E299A4FA4";
const TIp kFactoryIp{192, 168, 1, 4};

constexpr uint32_t kImageStart = 0x4000;
constexpr size_t kBlock = 128;
// The address counts 16 per 128-byte block.
constexpr uint32_t kBytesPerAddress = 8;

TBytes Text(std::string_view s) { return TBytes(s.begin(), s.end()); }
TBytes Cat(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
bool Match(const TBytes& d, size_t at, std::string_view s) {
  return d.size() >= at + s.size() && std::equal(s.begin(), s.end(), d.begin() + ptrdiff_t(at));
}
// An 8-bit sum over [from, to) that wraps modulo 256.
uint8_t Sum(const TBytes& b, size_t from, size_t to) {
  unsigned s = 0;
  for (size_t i = from; i < to; ++i) s += b[i];
  return uint8_t(s);
}
void Put_Le(TBytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Reads n bytes most significant first, the way requests carry their numbers.
uint32_t Be(const TBytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b[at + size_t(i)];
  return v;
}
std::string Hex32(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}
// Writes the image file first, then path.entry holding the entry as Hex32 text such as 0x00004000.
// If the first write fails, the second is not attempted.
bool Write_Image(const std::string& path, const TBytes& image, uint32_t entry, std::string* error) {
  return files::Write_Atomic(path, image, error) &&
         files::Write_Atomic(path + ".entry", Text(Hex32(entry) + "\n"), error);
}

}  // namespace

// A request as the tool sends it: big-endian numbers.
struct TBootSim::TFrame {
  uint8_t Command = 0;
  uint16_t Start_Sector = 0, End_Sector = 0;
  uint32_t Address = 0;
  TBytes Data;
};

// Each command is text, then the four address bytes where present, then text. Broadcast_Command
// recognises each form by its exact length and by the texts around the address.
TBytes Boot_Start_Command(const TIp& ip) { return Cat(Cat(Text(kTextA), TBytes(ip.begin(), ip.end())), Text(kTextB)); }
TBytes Boot_Set_Ip_Command(const TIp& ip) { return Cat(Cat(Text(kTextC), TBytes(ip.begin(), ip.end())), Text(kTextD)); }
TBytes Boot_Factory_Command() { return Cat(Text(kTextC), Text(kTextD)); }

void Attach(TModSimServer& server, TBootSim& boot) {
  server.Set_Front([&boot](const TRequest& r) {
    TBootOutcome o = boot.Handle(r.Data);
    return TFrontAnswer{o.Taken, std::move(o.Replies), std::move(o.Events), std::move(o.Warnings), o.Delay_Ms};
  });
}

TBootSim::TBootSim(TBootConfig config, TBootFaults faults)
    : config_(std::move(config)), faults_(faults), boot_(config_.Start_In_Bootloader) {}

bool TBootSim::In_Bootloader() const {
  std::lock_guard<std::mutex> g(lock_);
  return boot_;
}
bool TBootSim::Dark() const {
  std::lock_guard<std::mutex> g(lock_);
  return dark_;
}
TIp TBootSim::Ip() const {
  std::lock_guard<std::mutex> g(lock_);
  return config_.Ip;
}
TBytes TBootSim::Image() const {
  std::lock_guard<std::mutex> g(lock_);
  return image_;
}
bool TBootSim::Entry_Set() const {
  std::lock_guard<std::mutex> g(lock_);
  return entry_set_;
}
uint32_t TBootSim::Entry() const {
  std::lock_guard<std::mutex> g(lock_);
  return entry_;
}
int TBootSim::Updates_Finished() const {
  std::lock_guard<std::mutex> g(lock_);
  return finished_;
}
int TBootSim::Blocks_Received() const {
  std::lock_guard<std::mutex> g(lock_);
  return int(blocks_.size());
}
int TBootSim::Mam() const {
  std::lock_guard<std::mutex> g(lock_);
  return mam_;
}

// Copies under the lock and writes outside it, so file I/O never holds up Handle.
bool TBootSim::Save(const std::string& path, std::string* error) const {
  TBytes image;
  uint32_t entry = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    image = image_;
    entry = entry_;
  }
  return Write_Image(path, image, entry, error);
}

bool TBootSim::Broadcast_Command(const TBytes& d, TBootOutcome& out) {
  const auto ip_at = [&](size_t at) { return TIp{d[at], d[at + 1], d[at + 2], d[at + 3]}; };
  // A start command for another address is still taken, which prevents frame parsing of it, but it
  // changes nothing.
  if (d.size() == kTextA.size() + 4 + kTextB.size() && Match(d, 0, kTextA) && Match(d, kTextA.size() + 4, kTextB)) {
    out.Taken = true;
    if (ip_at(kTextA.size()) != config_.Ip) {
      out.Events.push_back("bootloader: start command for " + Ip_Text(ip_at(kTextA.size())) + ", not for us");
      return true;
    }
    // A start command also ends a power cut.
    if (dark_) out.Events.push_back("bootloader: power is back");
    dark_ = false;
    boot_ = true;
    out.Events.push_back("bootloader: start command: " + Ip_Text(config_.Ip) + " waits in its bootloader");
    return true;
  }
  const bool set_ip =
      d.size() == kTextC.size() + 4 + kTextD.size() && Match(d, 0, kTextC) && Match(d, kTextC.size() + 4, kTextD);
  const bool factory =
      d.size() == kTextC.size() + kTextD.size() && Match(d, 0, kTextC) && Match(d, kTextC.size(), kTextD);
  if (!set_ip && !factory) return false;
  out.Taken = true;
  // Set-address and factory settings act only in the bootloader with power on; otherwise they are
  // taken and only warned about.
  if (!boot_ || dark_) {
    out.Warnings.push_back(std::string("bootloader: ") + (set_ip ? "\"IP Yaz\"" : "\"Fabrika Ayarları\"") +
                           " ignored: not in the bootloader");
    return true;
  }
  config_.Ip = set_ip ? ip_at(kTextC.size()) : kFactoryIp;
  out.Events.push_back(std::string("bootloader: ") + (set_ip ? "address set to " : "factory settings: address ") +
                       Ip_Text(config_.Ip));
  return true;
}

TBootOutcome TBootSim::Handle(const TBytes& d) {
  std::lock_guard<std::mutex> g(lock_);
  TBootOutcome out;
  out.Delay_Ms = faults_.Delay_Ms;
  // Outside the bootloader, anything that is not a broadcast command returns with Taken false.
  if (Broadcast_Command(d, out) || !boot_) return out;
  TFrame f;
  // Frame layout: 0x01, big-endian length, command, start and end sector, address, two unused
  // bytes, data, a checksum of the data, then 0x02. The length counts the whole frame, so the data
  // is length - 16 bytes and 16 is the smallest length accepted.
  const size_t length = d.size() >= 3 ? size_t(d[1]) << 8 | d[2] : 0;
  if (d.size() < 16 || d[0] != 0x01 || length < 16 || length > d.size() || d[length - 1] != 0x02) return out;
  out.Taken = true;
  f.Command = d[3];
  f.Start_Sector = uint16_t(Be(d, 4, 2));
  f.End_Sector = uint16_t(Be(d, 6, 2));
  f.Address = Be(d, 8, 4);
  f.Data.assign(d.begin() + 14, d.begin() + ptrdiff_t(length - 2));
  // A frame with a bad checksum is taken but gets no reply.
  if (d[length - 2] != Sum(d, 14, length - 2)) {
    out.Warnings.push_back("bootloader: frame of command " + std::to_string(f.Command) + " with a wrong checksum");
    return out;
  }
  // After a power cut, only command 6 wakes the simulator; every other valid frame is swallowed
  // without a reply.
  if (dark_) {
    if (f.Command != 6) return out;
    dark_ = false;
    out.Events.push_back("bootloader: power is back");
  }
  Frame(f, out);
  return out;
}

void TBootSim::Reply(uint8_t command, const TFrame& f, const TBytes& data, TBootOutcome& out) {
  ++replies_;
  // replies_ also counts dropped replies, so Drop_Every 3 drops the 3rd, 6th and 9th.
  if (faults_.Drop_Every > 0 && replies_ % uint64_t(faults_.Drop_Every) == 0) {
    out.Events.push_back("bootloader: reply " + std::to_string(replies_) + " dropped");
    return;
  }
  // Replies carry their numbers least significant byte first.
  TBytes r{0x01};
  // The length is 16 plus the data, matching the request layout, with the two unused bytes sent as
  // zero.
  Put_Le(r, uint32_t(16 + data.size()), 2);
  r.push_back(command);
  Put_Le(r, f.Start_Sector, 2);
  Put_Le(r, f.End_Sector, 2);
  Put_Le(r, f.Address, 4);
  r.push_back(0);
  r.push_back(0);
  r.insert(r.end(), data.begin(), data.end());
  r.push_back(Sum(data, 0, data.size()));
  r.push_back(0x02);
  // Twice queues the same reply two times in one outcome.
  if (faults_.Twice) out.Replies.push_back(r);
  out.Replies.push_back(std::move(r));
}

void TBootSim::Frame(const TFrame& f, TBootOutcome& out) {
  switch (f.Command) {
    case 6: {
      TBytes info;
      Put_Le(info, config_.Processor, 4);
      Put_Le(info, config_.Version, 4);
      // The info grows with the version: 8 bytes below 0x200; 0x200 adds the boot date and 0x300
      // the PCB, giving 16.
      if (config_.Version >= 0x200) Put_Le(info, config_.Boot_Date, 4);
      if (config_.Version >= 0x300) Put_Le(info, config_.Pcb, 4);
      Reply(6, f, info, out);
      return;
    }
    case 1:
      // Starting an update clears the image, entry and received blocks; finished_ and the spent
      // power cut are kept.
      image_.clear();
      entry_set_ = false;
      entry_ = 0;
      blocks_.clear();
      out.Events.push_back("bootloader: update started");
      Reply(1, f, {}, out);
      return;
    case 2: {
      if (f.Address < kImageStart || f.Data.size() != kBlock) {
        out.Warnings.push_back("bootloader: block of " + std::to_string(f.Data.size()) + " bytes at " +
                               Hex32(f.Address) + " refused");
        return;
      }
      // The cut happens once, on the first new block address after Power_Cut_After distinct
      // blocks; a repeated block is still accepted. The block that triggers the cut is neither
      // stored nor answered.
      if (faults_.Power_Cut_After > 0 && !power_cut_spent_ && int(blocks_.size()) >= faults_.Power_Cut_After &&
          !blocks_.count(f.Address)) {
        dark_ = true;
        power_cut_spent_ = true;
        out.Events.push_back("bootloader: power cut after " + std::to_string(blocks_.size()) + " blocks");
        return;
      }
      blocks_.insert(f.Address);
      // The address steps 16 per block, so 0x4010 is block 2, placed at byte 128 of the image.
      const uint64_t block = (f.Address - kImageStart) / (kBlock / kBytesPerAddress) + 1;
      const size_t at = size_t(f.Address - kImageStart) * kBytesPerAddress;
      // Gaps left by blocks that arrive out of order are filled with 0xFF.
      if (image_.size() < at + kBlock) image_.resize(at + kBlock, 0xFF);
      std::copy(f.Data.begin(), f.Data.end(), image_.begin() + ptrdiff_t(at));
      TBytes echo = f.Data;
      // Block numbers here are 1-based, matching Corrupt_Echo_Block and Other_Command_Block.
      if (block == uint64_t(faults_.Corrupt_Echo_Block)) echo[0] ^= 0x5A;
      Reply(block == uint64_t(faults_.Other_Command_Block) ? 3 : 2, f, echo, out);
      return;
    }
    case 4:
      if (f.Data.size() < 4) {
        out.Warnings.push_back("bootloader: entry address frame without an address");
        return;
      }
      entry_ = Be(f.Data, 0, 4);
      entry_set_ = true;
      out.Events.push_back("bootloader: entry address " + Hex32(entry_));
      Reply(4, f, {}, out);
      return;
    case 5: {
      ++finished_;
      // Finishing leaves the bootloader, so later frames are ignored until a start command
      // arrives.
      boot_ = false;
      out.Events.push_back("bootloader: update finished: " + std::to_string(image_.size()) + " bytes, entry " +
                           Hex32(entry_) + "; the application runs");
      Reply(5, f, {}, out);
      std::string why;
      // A failed save only adds a warning; the reply has already been queued by then.
      if (!config_.Save_File.empty() && !Write_Image(config_.Save_File, image_, entry_, &why))
        out.Warnings.push_back("bootloader: image not saved: " + why);
      return;
    }
    case 7:
      // An empty frame sets -1, and this command gets no reply.
      mam_ = f.Data.empty() ? -1 : f.Data[0];
      out.Events.push_back("bootloader: memory speed " + std::to_string(mam_));
      return;
    default:
      out.Warnings.push_back("bootloader: unknown command " + std::to_string(f.Command));
      return;
  }
}

}  // namespace belora::modsim
