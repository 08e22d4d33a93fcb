// Whole-file reads and atomic whole-file writes (temporary file beside the target, then rename).
#pragma once
#include <string>
#include "platform/bytes.h"

namespace belora::files {

// Reads the whole file; false (and an empty result) when it cannot be opened or read.
bool Read_All(const std::string& path, TBytes& out);
// Writes data to a temporary file in the same folder, flushes it to disk and renames it
// over path, so a crash or a full disk never leaves a half-written file. False on failure.
bool Write_Atomic(const std::string& path, const TBytes& data);
bool Exists(const std::string& path);

enum class TReadResult { Ok, Missing, NotRegular, TooLarge, Failed };
// Reads a whole regular file of at most max_size bytes. A folder, device or FIFO is refused
// without reading from it or waiting on it; out is empty unless the result is Ok.
TReadResult Read_Regular(const std::string& path, size_t max_size, TBytes& out);

}  // namespace belora::files
