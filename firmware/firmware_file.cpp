/*
 * Reads and writes firmware files made of an optional signature and marker, an image count, and a
 * directory whose entries point at images. Each image ends in a trailer holding the entry address,
 * the board in the newer layout, and the processor code. Load_Firmware reads the file under a size
 * cap and hands the bytes to Parse_Firmware, which checks each count, offset and size before
 * copying anything. Choose_Image then picks one image for a device, while Pack_Firmware builds the
 * same structure for Write_Firmware_File to write.
 */
#include "firmware/firmware_file.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "firmware/boot_frame.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "support/ibytes.h"

namespace belora::firmware {

namespace {

struct TLayoutInfo {
  size_t Directory;  // where the first entry starts
  size_t Entry;      // bytes per entry
  size_t Trailer;    // bytes after the program
};
// In the old layout the count sits at 0, entries are 12 bytes and the trailer is 8. In the new
// layout the count follows the 256-byte signature and the 4-byte marker, entries are 16 bytes with
// the board added, and the trailer is 12.
constexpr TLayoutInfo kOld{4, 12, 8}, kNew{kSignatureSize + 8, 16, 12};

// Every byte up to and including the space is dropped and only ASCII is lowercased, so " Ab C"
// becomes "abc".
std::string Compact_Lower(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (c > 32) out += char(c < 128 ? std::tolower(c) : c);
  return out;
}

TFirmwareFile Failed(TFileStatus status, std::string detail) {
  TFirmwareFile f;
  f.Status = status;
  f.Detail = std::move(detail);
  return f;
}

std::string N(uint64_t v) { return std::to_string(v); }

}  // namespace

// Only Load_Firmware's read failures count here; parse failures such as fsDamaged do not.
bool TFirmwareFile::File_Error() const {
  return Status == TFileStatus::fsMissing || Status == TFileStatus::fsNotRegular || Status == TFileStatus::fsTooLarge ||
         Status == TFileStatus::fsUnreadable;
}

bool TFirmwareFile::Has_Program() const {
  return std::any_of(Images.begin(), Images.end(), [](const TFirmwareImage& i) { return !i.Image.FileData.empty(); });
}

uint32_t Get_UInt32(const TBytes& B, size_t Poz, bool Decode) {
  // The bounds check never adds to Poz, so a position near the size_t maximum cannot wrap; a read
  // that would pass the end gives 0.
  if (Poz > B.size() || B.size() - Poz < 4) return 0;
  TBytes four(B.begin() + std::ptrdiff_t(Poz), B.begin() + std::ptrdiff_t(Poz) + 4);
  if (Decode) iBytes::Sifre_Coz(four);
  return uint32_t(iBytes::Veri_Sayisal(four, 0, 4));
}

bool Has_Signature(const TBytes& File) {
  if (File.size() < kSignatureSize) return false;
  const std::string head(File.begin(), File.begin() + kSignatureSize);
  // Both sides are compacted, so the zero padding after the signature, spacing and case are all
  // ignored.
  return Compact_Lower(head) == Compact_Lower(kSignature);
}

TFirmwareFile Parse_Firmware(const TBytes& File) {
  TFirmwareFile f;
  const bool newer = Has_Signature(File);
  f.Layout = newer ? TFileLayout::flNew : TFileLayout::flOld;
  const TLayoutInfo& L = newer ? kNew : kOld;
  const uint64_t size = File.size();
  // The marker is read for every file but checked only when the signature matched and the 4 marker
  // bytes are present.
  const uint32_t marker = Get_UInt32(File, kSignatureSize, false);
  if (newer && size >= kSignatureSize + 4 && marker != kLayoutMarker)
    return Failed(TFileStatus::fsBadMarker,
                  "Dosya biçimi işareti " + N(marker) + ", beklenen " + N(kLayoutMarker) + ".");
  if (size < L.Directory)
    return Failed(TFileStatus::fsDamaged, "Dosya kısa: " + N(size) + " bayt, görüntü sayısına bile yetmiyor.");
  const uint64_t count = Get_UInt32(File, L.Directory - 4, false);
  // The sum is taken in 64 bits, so a huge count cannot wrap; in the old layout a count of 2 ends
  // the directory at 4 + 24 = 28.
  const uint64_t directory_end = L.Directory + count * L.Entry;
  if (directory_end > size)
    return Failed(TFileStatus::fsDamaged,
                  "Dosya bozuk: " + N(count) + " görüntülük dizin dosyaya sığmıyor (" + N(size) + " bayt).");
  if (count == 0) return Failed(TFileStatus::fsNoImage, "Dosyada hiç görüntü yok.");
  for (uint64_t k = 0; k < count; ++k) {
    const size_t at = size_t(L.Directory + k * L.Entry);
    TFirmwareImage i;
    size_t field = at;
    i.CPU = Get_UInt32(File, field, false);
    if (newer) i.PCB = Get_UInt32(File, field += 4, false);
    i.Offset = Get_UInt32(File, field += 4, false);
    i.Size = Get_UInt32(File, field += 4, false);
    const std::string which = N(k + 1) + ". görüntü";
    if (i.Size < L.Trailer)
      return Failed(TFileStatus::fsDamaged, "Dosya bozuk: " + which + " " + N(i.Size) + " bayt, sonundaki " +
                                                N(L.Trailer) + " baytlık bilgiye yetmiyor.");
    // An image may neither overlap the directory nor run past the file's end, and the widened sum
    // keeps Offset + Size from wrapping.
    if (i.Offset < directory_end || uint64_t(i.Offset) + i.Size > size)
      return Failed(TFileStatus::fsDamaged, "Dosya bozuk: " + which + " (konum " + N(i.Offset) + ", " + N(i.Size) +
                                                " bayt) dosyanın görüntü alanı dışında (" + N(directory_end) + "–" +
                                                N(size) + ").");
    // The program is the image minus its trailer; an old-layout image of 1000 bytes at offset 28
    // gives 992 program bytes, with the trailer at 1020.
    const size_t program = i.Size - L.Trailer, trailer = i.Offset + program;
    i.Image.FileData.assign(File.begin() + i.Offset, File.begin() + std::ptrdiff_t(trailer));
    i.Image.FileSize = uint32_t(program);
    // Only the entry address is stored scrambled. The CPU code is read from the trailer's last 4
    // bytes and cut to 8 bits.
    i.Image.App_Entry_Address = Get_UInt32(File, trailer, true);
    if (newer) i.Image.File_PCBType = Get_UInt32(File, trailer + 4, false);
    i.Image.File_CPUType = uint8_t(Get_UInt32(File, trailer + L.Trailer - 4, false));
    f.Images.push_back(std::move(i));
  }
  return f;
}

TFirmwareFile Load_Firmware(const std::string& Path) {
  TBytes data;
  switch (files::Read_Regular(Path, kMaxFirmwareFile, data)) {
    case files::TReadResult::Ok:
      return Parse_Firmware(data);
    case files::TReadResult::Missing:
      return Failed(TFileStatus::fsMissing, "Dosya bulunamadı: " + Path);
    case files::TReadResult::NotRegular:
      return Failed(TFileStatus::fsNotRegular, Path + " bir dosya değil (klasör, aygıt veya boru).");
    case files::TReadResult::TooLarge:
      return Failed(TFileStatus::fsTooLarge, Path + " çok büyük: en çok 64 MiB olabilir.");
    case files::TReadResult::Failed:
      break;
  }
  return Failed(TFileStatus::fsUnreadable, Path + " okunamadı.");
}

TCPUBinFile Choose_Image(const TFirmwareFile& File, uint8_t CPU_Modeli, uint32_t PCB_Model) {
  // A failed parse or an invalid processor code yields the default image with CPU type 0, which
  // Start treats as no image.
  if (!File.Ok() || !CommonClass::isValidCPUType(CPU_Modeli)) return {};
  for (const TFirmwareImage& i : File.Images)
    if (i.CPU == CPU_Modeli && (File.Layout == TFileLayout::flOld || i.PCB == PCB_Model)) return i.Image;
  return {};
}

TCPUBinFile ReadCPUBinFile(const std::string& BinFileName, uint8_t CPU_Modeli, uint32_t PCB_Model) {
  return Choose_Image(Load_Firmware(BinFileName), CPU_Modeli, PCB_Model);
}

TBytes Pack_Firmware(const std::vector<TPackImage>& Images, TFileLayout Layout, const std::string& Signature) {
  const bool newer = Layout == TFileLayout::flNew;
  const TLayoutInfo& L = newer ? kNew : kOld;
  TBytes out;
  if (newer) {
    // The signature is converted to the ANSI code page, then cut or zero-padded to 256 bytes.
    out = codepage::To_Ansi(Signature);
    out.resize(kSignatureSize, 0);
    iBytes::AddBytes(out, iBytes::Sayisal_Veri(kLayoutMarker, 4));
  }
  iBytes::AddBytes(out, iBytes::Sayisal_Veri(int64_t(Images.size()), 4));
  // The first image starts right after the directory, and each later offset adds the previous
  // image's size including its trailer.
  uint64_t offset = L.Directory + Images.size() * L.Entry;
  for (const TPackImage& i : Images) {
    iBytes::AddBytes(out, iBytes::Sayisal_Veri(i.CPU, 4));
    if (newer) iBytes::AddBytes(out, iBytes::Sayisal_Veri(i.PCB, 4));
    const uint64_t size = i.Program.size() + L.Trailer;
    iBytes::AddBytes(out, iBytes::Sayisal_Veri(int64_t(offset), 4));
    iBytes::AddBytes(out, iBytes::Sayisal_Veri(int64_t(size), 4));
    offset += size;
  }
  for (const TPackImage& i : Images) {
    iBytes::AddBytes(out, i.Program);
    TBytes entry = iBytes::Sayisal_Veri(i.Entry, 4);
    // It is scrambled so that Get_UInt32 with Decode reads it back.
    iBytes::Sifrele(entry);
    iBytes::AddBytes(out, entry);
    if (newer) iBytes::AddBytes(out, iBytes::Sayisal_Veri(i.PCB, 4));
    iBytes::AddBytes(out, iBytes::Sayisal_Veri(i.CPU, 4));
  }
  return out;
}

bool Write_Firmware_File(const std::string& Path, const std::vector<TPackImage>& Images, TFileLayout Layout,
                         std::string* Error) {
  uint64_t total = 0;
  for (const TPackImage& i : Images) total += i.Program.size();
  // Offsets and sizes are 32-bit numbers in the file.
  if (total > kMaxFirmwareFile) {
    if (Error) *Error = "görüntüler bir güncelleme dosyası için çok büyük";
    return false;
  }
  return files::Write_Atomic(Path, Pack_Firmware(Images, Layout), Error);
}

}  // namespace belora::firmware
