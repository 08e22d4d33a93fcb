/*
 * Converts between UTF-8 text and Windows-1254 bytes through one table built on first use. The
 * system decodes each of the 256 bytes (MultiByteToWideChar on Windows, iconv elsewhere), and a
 * hash map holds the reverse direction. To_Ansi walks the input code point by code point and looks
 * each one up, while From_Ansi indexes the table per byte and writes UTF-8. The counting helpers
 * look only at UTF-8 lead bytes and need no table.
 */
#include "platform/codepage.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <array>
#include <mutex>
#include <unordered_map>

namespace belora::codepage {
namespace {

struct Table {
  std::array<char32_t, 256> to_unicode{};
  std::unordered_map<char32_t, uint8_t> to_ansi;
};

// The code point of one byte; the byte itself where the code page defines none, as
// Windows does, so any byte string survives a round trip.
#ifdef _WIN32
char32_t Decode_Byte(int b) {
  const char in = static_cast<char>(b);
  wchar_t out = 0;
  // MB_ERR_INVALID_CHARS makes an undefined byte fail instead of turning into a default character,
  // so the fallback below is reached.
  if (::MultiByteToWideChar(1254, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1) return out;
  return static_cast<char32_t>(b);
}
#else
char32_t Decode_Byte(iconv_t cd, int b) {
  char32_t cp = static_cast<char32_t>(b);
  // When iconv_open failed, every byte maps to its own value.
  if (cd == reinterpret_cast<iconv_t>(-1)) return cp;
  char in = static_cast<char>(b);
  char* inp = &in;
  size_t inleft = 1;
  uint8_t out[4] = {};
  char* outp = reinterpret_cast<char*>(out);
  size_t outleft = sizeof out;
  // Resets the converter's state so each byte is converted on its own.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // UTF-32LE fills all four output bytes for one character, so outleft == 0 marks a complete
  // conversion; the bytes are joined little-endian.
  if (iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<size_t>(-1) && outleft == 0)
    cp = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
  return cp;
}
#endif

// Built once, byte by byte; the reverse map takes the lowest byte of a code point.
const Table& table() {
  static Table t;
  static std::once_flag once;
  // call_once lets exactly one caller build the table while callers on other threads wait for it.
  std::call_once(once, [] {
#ifdef _WIN32
    for (int b = 0; b < 256; ++b) t.to_unicode[b] = Decode_Byte(b);
#else
    iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1254");
    for (int b = 0; b < 256; ++b) t.to_unicode[b] = Decode_Byte(cd, b);
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
#endif
    // Writing from 255 down lets each lower byte overwrite a higher one that has the same code
    // point.
    for (int b = 255; b >= 0; --b) t.to_ansi[t.to_unicode[b]] = static_cast<uint8_t>(b);
  });
  return t;
}

// Decodes one UTF-8 character at s[i]; returns false on a malformed sequence.
bool next_code_point(std::string_view s, size_t& i, char32_t& cp) {
  const auto c = static_cast<uint8_t>(s[i]);
  int extra;
  if (c < 0x80) { cp = c; ++i; return true; }
  if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
  else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
  else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
  else { ++i; return false; }
  // The sequence's last byte is s[i + extra], which must lie inside the string, so a truncated
  // tail counts as malformed.
  if (i + extra >= s.size()) { ++i; return false; }
  for (int k = 1; k <= extra; ++k) {
    const auto cc = static_cast<uint8_t>(s[i + k]);
    // On failure only the lead byte is consumed, so the next bytes are examined afresh; To_Ansi
    // emits one '?' for each failure.
    if ((cc & 0xC0) != 0x80) { ++i; return false; }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return true;
}

// Chooses 1 to 4 bytes by range; e.g. U+011F (287) gives 0xC0|4 = 0xC4 and 0x80|31 = 0x9F.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

TBytes To_Ansi(std::string_view utf8) {
  const Table& t = table();
  TBytes out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    // A malformed sequence still advances i, so the loop always ends.
    if (!next_code_point(utf8, i, cp)) { out.push_back('?'); continue; }
    auto it = t.to_ansi.find(cp);
    out.push_back(it == t.to_ansi.end() ? uint8_t('?') : it->second);
  }
  return out;
}

std::string From_Ansi(const uint8_t* data, size_t size) {
  const Table& t = table();
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) append_utf8(out, t.to_unicode[data[i]]);
  return out;
}

size_t Char_Count(std::string_view utf8) {
  size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx); stray bytes of malformed input
  // count as characters too.
  for (char c : utf8) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

std::string Left_Chars(std::string_view utf8, size_t n) {
  size_t i = 0, chars = 0;
  while (i < utf8.size()) {
    if ((static_cast<uint8_t>(utf8[i]) & 0xC0) != 0x80) {
      // Stops on the lead byte of character n+1, so the cut never splits a character; n = 0 gives
      // an empty string.
      if (chars == n) break;
      ++chars;
    }
    ++i;
  }
  return std::string(utf8.substr(0, i));
}

}  // namespace belora::codepage
