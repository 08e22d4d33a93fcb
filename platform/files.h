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

}  // namespace belora::files
