// Whole-file reads and atomic whole-file writes (temporary file beside the target, then rename).
#pragma once
#include <string>
#include "platform/bytes.h"

namespace belora::files {

// Reads the whole file; false (and an empty result) when it cannot be opened or read.
bool Read_All(const std::string& path, TBytes& out);

// How a save sets the permission bits of the file it writes.
enum class TFile_Mode {
  Keep,        // as the old file had them; a new file gets 0666 less the umask
  Owner_Only,  // 0600, also for an existing file (it holds something private)
};

// Writes data to a hidden temporary file (".<name>.belora-tmp-XXXXXX") beside the target,
// flushes it to disk and renames it over the target, so a crash or a full disk never leaves
// a half-written file. A symbolic link stays a link: the file it names is replaced. A target
// that is not a regular file, or that is read-only or not writable for this user, is refused
// (write bits all clear count as read-only even for root). On failure no temporary file is
// left and *error, when given, says why in the operator's words.
bool Write_Atomic(const std::string& path, const TBytes& data, std::string* error = nullptr,
                  TFile_Mode mode = TFile_Mode::Keep);
// The operator's words for a system error number (errno).
std::string Error_Text(int error_number);
bool Exists(const std::string& path);

enum class TReadResult { Ok, Missing, NotRegular, TooLarge, Failed };
// Reads a whole regular file of at most max_size bytes. A folder, device or FIFO is refused
// without reading from it or waiting on it; out is empty unless the result is Ok.
TReadResult Read_Regular(const std::string& path, size_t max_size, TBytes& out);

}  // namespace belora::files
