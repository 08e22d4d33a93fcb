/*
 * Drives one update over a datagram connection. Start runs GetDeviceInfo first and picks the image
 * for the reported processor and board. It then sends the start command, an optional memory-speed
 * frame, each block of the image, the entry address and the end command, in that order. Every
 * request goes through SendData, which frames it with Pack, sends it and waits in Wait_Response,
 * skipping replies that Stale finds to be copies. FLast_Reply and FStale_Possible carry state from
 * one exchange to the next, so one object's requests must stay in sequence.
 */
#include "firmware/bootloader.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "support/ibytes.h"
#include "support/izaman.h"

namespace belora::firmware {
namespace {

// Received datagrams longer than this are cut to this length before they are logged or decoded.
constexpr size_t kMaxDatagram = 32768;

std::string Hex(const TBytes& b) { return iBytes::ToStringHex(b, " ", 0); }

}  // namespace

// Only a reference to the connection is kept, so the connection must outlive this object; with a
// null AList, Log drops every line.
TBootloder::TBootloder(TBootConnection& AConnection, std::string ARemoteIP, uint16_t ARemotePort, std::string ABinFile,
                       std::vector<std::string>* AList)
    : FConnection(AConnection),
      FHost(std::move(ARemoteIP)),
      FRemotePort(ARemotePort),
      FBinFile(std::move(ABinFile)),
      FList(AList) {}

void TBootloder::Log(const std::string& Line) {
  if (FList) FList->push_back(Line);
}

TBytes TBootloder::Pack(uint8_t Command, int64_t Address, const TBytes& Data) {
  // The CPU type is 0 until Start has chosen an image, because Start clears FCPU_File before
  // GetDeviceInfo sends its request.
  const uint8_t cpu = FCPU_File.File_CPUType;
  // The sector numbers and the hex text are built only when a list is attached.
  if (FList) {
    Log("Address: " + std::to_string(Address) +
        ", Start_Addr: " + std::to_string(CommonClass::AddressToSectorNum(cpu, Address)) + ", " +
        "End_Addr: " + std::to_string(CommonClass::AddressToSectorNum(cpu, Address + int64_t(Data.size()))));
    Log("--> Data: " + Hex(Data));
  }
  return ToPack(cpu, Command, Address, Data);
}

bool TBootloder::Wait_Response(TBytes& Gelen, int Maks_Bekleme_Suresi) {
  Gelen.clear();
  TTiming t;
  iZaman::TimingInit(t, Maks_Bekleme_Suresi);
  // Each turn pumps GUI messages, then receives for one slice, until the overall deadline passes
  // or a stop is seen.
  while (!iZaman::Timing(t) && !Stopped()) {
    hooks::Process_Messages();
    // Short slices while a GUI is pumped, so its cancel button answers at once.
    const int64_t slice_max = hooks::Has_Message_Pump() ? 10 : 100;
    // The slice is the time left, clamped to 1..slice_max ms. With a pump and 250 ms left it is 10
    // ms; with 5 ms left it is 5 ms; past the deadline it is 1 ms, so Receive never gets a zero or
    // negative wait.
    const int slice = int(std::clamp<int64_t>(t.EndTime - t.NowTime, 1, slice_max));
    switch (FConnection.Receive(Gelen, slice)) {
      case TBootConnection::TReceived::rcDatagram:
        if (Gelen.empty()) continue;
        if (Gelen.size() > kMaxDatagram) Gelen.resize(kMaxDatagram);
        // The hex text costs more than the exchange itself: made only for a log.
        if (FList) Log("<-- " + Hex(Gelen));
        return true;
      case TBootConnection::TReceived::rcNothing:
        break;
      case TBootConnection::TReceived::rcError:
        // On a receive error the slice is slept off, so a failing socket does not spin the loop.
        clock::Sleep_Ms(slice);
        break;
    }
  }
  // A timeout or stop never leaves partial bytes for the caller.
  Gelen.clear();
  return false;
}

// A network may deliver a datagram twice, and after a resend the answer to the earlier
// send may still come, late. Such a copy is a reply already taken, or a write's echo that
// names an earlier block's address; it is dropped and the wait goes on. A copy of the last
// reply is still the answer when it says what this request expects (a bootloader that
// does not echo addresses answers two blocks of the same bytes alike).
bool TBootloder::Stale(const TBytes& Reply, const TIAPData& Decoded, uint8_t Command, const TBytes& Chunk,
                       int64_t Address) const {
  // The decoded address is read as unsigned 32-bit, so a value with its top bit set compares as a
  // large positive number.
  const int64_t named = int64_t(uint32_t(Decoded.Address));
  // A write echo that names an image address below the current block's is a late answer to an
  // earlier block, even when it differs from the last reply.
  if (Command == bcWrite && Decoded.Command == bcWrite && named >= kImageAddress && named < Address) return true;
  if (FLast_Reply.empty() || Reply != FLast_Reply) return false;
  // An exact copy of the last reply is stale only when it is for another command, or when it is a
  // write echo whose data differs from this chunk.
  return Decoded.Command != Command || (Command == bcWrite && Decoded.Data != Chunk);
}

uint8_t TBootloder::SendData(uint8_t ACommand, TBytes Data, int64_t& Dest_Address, TIAPData& IAPData,
                             int Max_Write_Trying_Count, int Response_Wait_Duration) {
  // Only data shorter than one block is padded, so an empty request becomes one block of 0xFF.
  // With 200 bytes, the first 128 are sent and then ssShortChunk is returned for the remaining 72.
  if (Data.size() < kBlockSize) Data.resize(kBlockSize, 0xFF);
  IAPData = {};
  for (size_t pos = 0; pos < Data.size(); pos += kBlockSize) {
    if (Data.size() - pos < kBlockSize) return ssShortChunk;
    const TBytes chunk(Data.begin() + ptrdiff_t(pos), Data.begin() + ptrdiff_t(pos + kBlockSize));
    const TBytes frame = Pack(ACommand, Dest_Address, chunk);
    if (frame.empty()) return ssNoFrame;
    bool answered = false;
    for (int attempt = 0; attempt < Max_Write_Trying_Count && !answered; ++attempt) {
      // Draining happens only when stray datagrams may be queued: before the first exchange, after
      // one that needed a resend, and before every resend.
      if (FStale_Possible || attempt > 0) FConnection.Drain();
      // It is set before sending so that a failure or stop in this exchange leaves the next one
      // draining.
      FStale_Possible = true;
      if (!FConnection.Send(FHost, FRemotePort, frame)) {
        if (Stopped()) return ssCancelled;
        continue;
      }
      TTiming t;
      iZaman::TimingInit(t, Response_Wait_Duration);
      TBytes reply;
      bool valid = false;
      // Each receive waits only for what remains of this attempt's Response_Wait_Duration, and at
      // least 1 ms, so skipped stale replies do not lengthen the attempt.
      while (Wait_Response(reply, int(std::max<int64_t>(1, t.EndTime - clock::Monotonic_Ms())))) {
        valid = FromPack(IAPData, reply);
        // An undecodable reply ends the wait as invalid and the loop retries; a fresh valid reply
        // ends it as the answer.
        if (!valid || !Stale(reply, IAPData, ACommand, chunk, Dest_Address)) break;
        Log("<-- (eski yanıt, atlandı)");
        valid = false;
        // The stale decode is cleared so that it cannot pass as the answer if the wait then runs
        // out.
        IAPData = {};
        if (iZaman::Timing(t)) break;
      }
      if (valid) {
        // A fresh valid reply for a different command fails at once, without further attempts.
        if (IAPData.Command != ACommand) return ssOtherCommand;
        FLast_Reply = reply;
        // It stays true when this chunk needed more than one attempt, because the earlier sends
        // may still be answered late.
        FStale_Possible = attempt > 0;
        answered = true;
      } else if (Stopped()) {
        return ssCancelled;
      }
    }
    if (!answered) return ssNoReply;
    // The address moves by 16 for each chunk, not by the chunk's 128 bytes.
    Dest_Address += 16;
  }
  return ssOk;
}

void TBootloder::Send_SetMAM(uint8_t Value) {
  const TBytes frame = Pack(bcSetMAM, 0, TBytes{Value});
  // The frame is sent once, with no wait for a reply and no retry, and a send failure is not
  // reported.
  FConnection.Send(FHost, FRemotePort, frame);
}

// Fail always returns false, so callers can return its result directly.
bool TBootloder::Fail(int ErrCode, TFwText Message, uint8_t Status, std::string Detail) {
  // A cancel wins over whatever the interrupted exchange reported.
  if (Stopped() || Status == ssCancelled)
    FResult = {kErrRefused, TFwText::ftCancelled, Status, "", {}};
  else
    // The detail already names a socket failure; the result keeps it whole as well.
    FResult = {ErrCode, Message, Status, std::move(Detail), FConnection.Failure()};
  return false;
}

std::string TBootloder::Exchange_Detail(uint8_t Status) const {
  std::string s = Status_Text(Status);
  const std::string to = " (" + FHost + ":" + std::to_string(FRemotePort) + ")";
  switch (Status) {
    case ssOtherCommand:
      return s + ": yanıt başka bir komut için geldi.";
    case ssNoReply:
      s += ": cihazdan geçerli yanıt gelmedi" + to + ".";
      if (FConnection.Failure().Failed()) s += " " + FConnection.Failure().Text();
      return s;
    default:
      return s;
  }
}

bool TBootloder::GetDeviceInfo(const TBootloaderDeviceInfoEvent& DeviceInfoEvent, TBootDeviceInfo& Boot_Info) {
  Boot_Info = {};
  int64_t address = 0;
  TIAPData reply;
  const uint8_t s = SendData(bcDeviceInfo, {}, address, reply, Timings.Info_Attempts, Timings.Info_Wait_Ms);
  if (s != ssOk) return Fail(kErrConnect, TFwText::ftConnectFailed, s, Exchange_Detail(s));
  // The reply must hold at least the size that Device_Info_Size derives from it; a shorter reply
  // leaves Boot_Info empty.
  const size_t needed = Device_Info_Size(reply.Data);
  if (reply.Data.size() < needed)
    return Fail(kErrConnect, TFwText::ftConnectFailed, s,
                "Cihaz bilgisi eksik geldi: " + std::to_string(reply.Data.size()) + " bayt, en az " +
                    std::to_string(needed) + " bayt olmalı (" + FHost + ":" + std::to_string(FRemotePort) + ").");
  Boot_Info = Decode_Device_Info(reply.Data);
  // Success clears any earlier result before the event runs.
  FResult = {};
  if (DeviceInfoEvent) DeviceInfoEvent(Boot_Info);
  return true;
}

bool TBootloder::Start(const TBootloaderDeviceInfoEvent& DeviceInfoEvent,
                       const TBootloaderProgressEvent& OnProgressEvent, int MAM_Value) {
  FCPU_File = {};
  TBootDeviceInfo info;
  if (!GetDeviceInfo(DeviceInfoEvent, info)) return false;

  TFirmwareFile loaded;
  // A file given through Use_File is used as it is; otherwise ABinFile is read again on each
  // Start.
  if (!FFile) loaded = Load_Firmware(FBinFile);
  const TFirmwareFile& file = FFile ? *FFile : loaded;
  // Only unreadable files stop here. A readable file without a fitting image reaches the processor
  // check, which reports the device's processor and board, or the file's own detail when the file
  // did not parse.
  if (file.File_Error()) return Fail(kErrRefused, TFwText::ftSelectFile, 0, file.Detail);
  FCPU_File = Choose_Image(file, info.CPU_Type, info.PCB_Model);
  if (FCPU_File.File_CPUType == 0 || FCPU_File.File_CPUType != info.CPU_Type) {
    std::string why = file.Ok() ? "Cihaz: işlemci " + info.CPU_Name + " (kod " + std::to_string(info.CPU_Type) +
                                      "), kart " + std::to_string(info.PCB_Model) + "."
                                : file.Detail;
    FCPU_File = {};
    return Fail(kErrRefused, TFwText::ftNoUpdate, 0, why);
  }
  // Nothing to write: the module is not sent into an update that would leave it empty.
  if (FCPU_File.FileData.empty()) {
    FCPU_File = {};
    return Fail(kErrRefused, TFwText::ftNoUpdate, 0, kNo_Program);
  }

  int64_t address = 0;
  TIAPData reply;
  uint8_t s = SendData(bcStart, {}, address, reply, Timings.Attempts, Timings.Wait_Ms);
  if (s != ssOk) return Fail(kErrConnect, TFwText::ftInstallFailed, s, Exchange_Detail(s));
  // Values outside 1..7 send nothing, so -1 leaves the memory speed as it is.
  if (MAM_Value >= 1 && MAM_Value <= 7) Send_SetMAM(uint8_t(MAM_Value));

  const TBytes& image = FCPU_File.FileData;
  const size_t size = image.size();
  address = kImageAddress;
  for (size_t pos = 0; pos < size;) {
    // The last block may be short, and SendData pads it with 0xFF; a 300-byte image goes as 128,
    // 128 and 44 bytes.
    const size_t n = std::min(kBlockSize, size - pos);
    const TBytes block(image.begin() + ptrdiff_t(pos), image.begin() + ptrdiff_t(pos + n));
    const int64_t block_address = address;
    bool stop = false;
    s = SendData(bcWrite, block, address, reply, Timings.Attempts, Timings.Wait_Ms);
    // An unanswered block is a failed block, not a write error: only an echo can differ.
    if (s != ssOk) {
      // Except on a cancel, the progress event reports the percent reached before the failing
      // block.
      if (s != ssCancelled && OnProgressEvent) OnProgressEvent(double(pos) * 100.0 / double(size), s, reply, stop);
      return Fail(kErrBlock, TFwText::ftInstallFailed, s,
                  Exchange_Detail(s) + " Blok " + std::to_string(pos / kBlockSize + 1) + ".");
    }
    // The echo is compared with the block padded the same way it was sent.
    TBytes padded = block;
    padded.resize(kBlockSize, 0xFF);
    if (reply.Data != padded)
      return Fail(kErrEcho, TFwText::ftWriteError, s,
                  "Blok " + std::to_string(pos / kBlockSize + 1) + " (adres " + std::to_string(block_address) +
                      ") cihazdan farklı geri geldi.");
    pos += n;
    // At 256 of 300 bytes the percent is 85.33; the cap keeps it from passing 100.
    if (OnProgressEvent) OnProgressEvent(std::min(100.0, double(pos) * 100.0 / double(size)), s, reply, stop);
    if (stop || Stopped()) return Fail(kErrRefused, TFwText::ftCancelled);
    hooks::Process_Messages();
  }

  address = 0;
  // The entry address goes as 4 bytes padded to one block, and the address counter restarts at 0
  // for this command and for the end command.
  s = SendData(bcEntry, iBytes::Sayisal_Veri(FCPU_File.App_Entry_Address, 4), address, reply, Timings.Attempts,
               Timings.Wait_Ms);
  if (s != ssOk) return Fail(kErrEntry, TFwText::ftInstallFailed, s, Exchange_Detail(s));
  address = 0;
  s = SendData(bcEnd, {}, address, reply, Timings.Attempts, Timings.Wait_Ms);
  if (s != ssOk) return Fail(kErrEnd, TFwText::ftInstallFailed, s, Exchange_Detail(s));
  FResult = {kErrNone, TFwText::ftCompleted, ssOk, "", {}};
  return true;
}

}  // namespace belora::firmware
