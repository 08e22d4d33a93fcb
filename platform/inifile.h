// Profile (INI) files as Windows keeps them: case-insensitive sections and keys,
// Windows-1254 text, CRLF lines; every write reaches the disk atomically.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/bytes.h"
#include "platform/files.h"

namespace belora {

class TIniFile {
 public:
  // Reads the file if it exists; a missing file is an empty profile. Writes set the file's
  // permission bits by mode.
  explicit TIniFile(std::string file_name, files::TFile_Mode mode = files::TFile_Mode::Keep);
  // The profile from content already in memory; writes still go to file_name.
  TIniFile(std::string file_name, const TBytes& content);

  const std::string& FileName() const { return FFileName; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& default_value) const;
  int64_t ReadInteger(const std::string& section, const std::string& key, int64_t default_value) const;
  // The "stream value" form: two upper-case hex digits per byte. Empty when missing.
  TBytes ReadBinaryStream(const std::string& section, const std::string& key) const;

  // Writers change the profile and write the file at once, unless a batch is open.
  // They return false when the file could not be written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int64_t value);
  bool WriteBinaryStream(const std::string& section, const std::string& key, const TBytes& value);
  bool EraseSection(const std::string& section);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // key names

  // Collects writes and replaces the file once, on Commit; false when that write failed.
  void Begin_Batch();
  bool Commit_Batch();

  // True when the file existed and could be read by the constructor.
  bool Loaded() const { return FLoaded; }
  // The file is there but could not be read (or is no regular file): every write is refused,
  // so what it holds is never replaced by a profile that lacks it.
  bool Unreadable() const { return !FRead_Error.empty(); }
  // Why the read or the last write failed, in the operator's words; empty when nothing failed.
  const std::string& Error() const { return FError; }
  // The exact bytes the file holds (or would hold) now.
  TBytes ToBytes() const;

 private:
  struct Line {
    std::string text;  // the whole line as read or written
    std::string key;   // trimmed key of a "key=value" line, empty otherwise
    std::string value; // trimmed value of such a line
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
    bool added = false;  // created by a write, not read from the file
  };

  Section* Find_Section(const std::string& name);
  const Section* Find_Section(const std::string& name) const;
  const Line* Find_Key(const std::string& section, const std::string& key) const;
  bool Flush();
  void Parse(const TBytes& raw);

  std::string FFileName;
  std::vector<Line> FPreamble;  // lines before the first section, kept as they are
  std::vector<Section> FSections;
  files::TFile_Mode FMode = files::TFile_Mode::Keep;
  std::string FRead_Error;
  std::string FError;
  bool FLoaded = false;
  bool FBatch = false;
};

}  // namespace belora
