/*
 * Keeps a profile file in memory as its own lines, so it is written back unchanged except where
 * values were set or sections erased. The constructor reads the file, and Parse splits it into a
 * preamble and sections of lines. Each line keeps its text and, for key=value lines, its trimmed
 * key and value. Readers take the first section and key whose names match without regard to ASCII
 * case. Writers edit the line lists and call Flush, which writes ToBytes to disk unless a batch is
 * open or the file was unreadable.
 */
#include "platform/inifile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/files.h"

namespace belora {
namespace {

// Only A-Z are folded; every other byte, non-ASCII text included, must match exactly.
bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Every byte up to and including space counts as blank, control characters too.
std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// A value written in matching quotes is read without them, as Windows does.
std::string unquote(const std::string& v) {
  // 'a' in single quotes reads as a; a lone quote or a mixed pair such as "a' is kept as it is.
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    return v.substr(1, v.size() - 2);
  return v;
}

const char kHex[] = "0123456789ABCDEF";

// Far beyond any profile of ours (the longest controller list is a few megabytes).
constexpr size_t kMost_Bytes = size_t(64) << 20;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

TIniFile::TIniFile(std::string file_name, files::TFile_Mode mode) : FFileName(std::move(file_name)), FMode(mode) {
  TBytes raw;
  // Only a missing file leaves no error, and it starts as an empty, writable profile. The other
  // outcomes set FRead_Error, which makes every later write refuse.
  switch (files::Read_Regular(FFileName, kMost_Bytes, raw)) {
    case files::TReadResult::Ok: FLoaded = true; break;
    case files::TReadResult::Missing: break;
    case files::TReadResult::NotRegular: FRead_Error = "normal bir dosya değil (klasör, aygıt ya da FIFO)"; break;
    case files::TReadResult::TooLarge: FRead_Error = "dosya çok büyük"; break;
    case files::TReadResult::Failed: FRead_Error = "okunamadı: " + files::Error_Text(errno); break;
  }
  FError = FRead_Error;
  Parse(raw);
}

TIniFile::TIniFile(std::string file_name, const TBytes& content) : FFileName(std::move(file_name)) {
  FLoaded = true;
  Parse(content);
}

void TIniFile::Parse(const TBytes& raw) {
  const std::string text = codepage::From_Ansi(raw);
  Section* current = nullptr;
  size_t i = 0;
  while (i < text.size()) {
    // Either CR or LF ends a line, and a CRLF pair is taken as one break. So "a\r\n\nb" gives the
    // lines "a", "", "b".
    size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) e = text.size();
    Line line{text.substr(i, e - i), {}, {}};
    i = e;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;

    const std::string t = trim(line.text);
    // A header is a section even without a closing bracket: "[Main" names Main, and "[ A ]x" names
    // A. The header is not kept as a line, so ToBytes rewrites it as "[name]" and drops anything
    // after the bracket.
    if (!t.empty() && t.front() == '[') {
      const size_t close = t.find(']');
      FSections.push_back({trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}, false});
      current = &FSections.back();
      continue;
    }
    const size_t eq = t.find('=');
    // Lines starting with ';' and lines without '=' keep an empty key, so lookups skip them while
    // ToBytes still writes their text. Here t is never empty, since it holds '='.
    if (eq != std::string::npos && t.front() != ';') {
      line.key = trim(t.substr(0, eq));
      line.value = unquote(trim(t.substr(eq + 1)));
    }
    (current ? current->lines : FPreamble).push_back(std::move(line));
  }
}

TIniFile::Section* TIniFile::Find_Section(const std::string& name) {
  for (auto& s : FSections)
    if (same_name(s.name, name)) return &s;
  return nullptr;
}

const TIniFile::Section* TIniFile::Find_Section(const std::string& name) const {
  return const_cast<TIniFile*>(this)->Find_Section(name);
}

// An empty key never matches, because blank and comment lines carry an empty key. With duplicate
// keys the first one wins.
const TIniFile::Line* TIniFile::Find_Key(const std::string& section, const std::string& key) const {
  const Section* s = Find_Section(section);
  if (!s || key.empty()) return nullptr;
  for (const auto& l : s->lines)
    if (!l.key.empty() && same_name(l.key, key)) return &l;
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& default_value) const {
  const Line* l = Find_Key(section, key);
  return l ? l->value : default_value;
}

// "0x1F" reads as 31. The text must be consumed to its end, so "12abc" and a bare "0x" both give
// the default.
int64_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int64_t default_value) const {
  const std::string v = ReadString(section, key, "");
  if (v.empty()) return default_value;
  char* end = nullptr;
  const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
  const long long n = std::strtoll(hex ? v.c_str() + 2 : v.c_str(), &end, hex ? 16 : 10);
  return (end && *end == '\0') ? n : default_value;
}

// Reads pairs up to the first pair that is not hex; a lone trailing digit is ignored. So "0A1"
// yields the one byte 0x0A, and lower-case digits are accepted.
TBytes TIniFile::ReadBinaryStream(const std::string& section, const std::string& key) const {
  const std::string v = ReadString(section, key, "");
  TBytes out;
  out.reserve(v.size() / 2);
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    const int hi = hex_digit(v[i]), lo = hex_digit(v[i + 1]);
    if (hi < 0 || lo < 0) break;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

// A missing section is appended at the end, marked as added, under the name as spelled by the
// caller.
bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = Find_Section(section);
  if (!s) {
    FSections.push_back({section, {}, true});
    s = &FSections.back();
  }
  const std::string text = key + "=" + value;
  auto found = std::find_if(s->lines.begin(), s->lines.end(),
                            [&](const Line& l) { return !l.key.empty() && same_name(l.key, key); });
  if (found != s->lines.end()) {
    // The key keeps the spelling already in the file: writing PORT with 7 over "Port = 5" gives
    // "Port=7".
    found->text = found->key + "=" + value;
    found->value = value;
  } else {
    // A new key goes after the section's last non-blank line, before its trailing blank lines.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && trim(std::prev(pos)->text).empty()) --pos;
    s->lines.insert(pos, Line{text, key, value});
  }
  return Flush();
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int64_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBinaryStream(const std::string& section, const std::string& key, const TBytes& value) {
  std::string hex;
  hex.reserve(value.size() * 2);
  for (uint8_t b : value) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return WriteString(section, key, hex);
}

bool TIniFile::EraseSection(const std::string& section) {
  // Every section with a matching name is removed, duplicates included, although readers only ever
  // see the first one.
  std::erase_if(FSections, [&](const Section& s) { return same_name(s.name, section); });
  return Flush();
}

bool TIniFile::SectionExists(const std::string& section) const { return Find_Section(section) != nullptr; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find_Key(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto& s : FSections) names.push_back(s.name);
  return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find_Section(section))
    for (const auto& l : s->lines)
      if (!l.key.empty()) keys.push_back(l.key);
  return keys;
}

// A batch only holds Flush back; the profile in memory changes at once.
void TIniFile::Begin_Batch() { FBatch = true; }

bool TIniFile::Commit_Batch() {
  FBatch = false;
  return Flush();
}

TBytes TIniFile::ToBytes() const {
  std::string text;
  // Starts as true, so a first added section after an empty preamble gets no blank line above it.
  bool last_blank = true;
  auto put = [&](const std::string& line) {
    text += line + "\r\n";
    last_blank = trim(line).empty();
  };
  for (const auto& l : FPreamble) put(l.text);
  for (const auto& s : FSections) {
    // A section added by the program is set apart by one blank line, as Windows writes it;
    // sections read from the file keep their own spacing.
    if (s.added && !last_blank) put("");
    put("[" + s.name + "]");
    for (const auto& l : s.lines) put(l.text);
  }
  return codepage::To_Ansi(text);
}

bool TIniFile::Flush() {
  // An open batch reports success without writing; the file is written by Commit_Batch.
  if (FBatch) return true;
  if (Unreadable()) {
    FError = FRead_Error + "; üzerine yazılmadı";
    return false;
  }
  // Cleared first, so FError holds only this write's failure text.
  FError.clear();
  return files::Write_Atomic(FFileName, ToBytes(), &FError, FMode);
}

}  // namespace belora
