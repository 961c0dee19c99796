#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "formats/ps_keywords.h"
#include "formats/t1_writer.h"
#include "model/encoding.h"

namespace {

constexpr uint16_t kAsciiSegment = 0x0180;
constexpr uint16_t kBinarySegment = 0x0280;
constexpr uint16_t kEndOfFile = 0x0380;
constexpr int kHexBytesPerLine = 36;  // 72 digits
constexpr int kTrailerZeroLines = 8;

// The characters that end a name in a program; leading ones are skipped.
constexpr std::string_view kNameDelimiters = " \t\n\r,;![]{}'\"<>?/`()%";

bool IsNameDelimiter(char c) {
  return kNameDelimiters.find(c) != std::string_view::npos;
}

// The text of a PostScript literal string: "\" is escaped, and so is every
// parenthesis that has no partner, since an unpaired one would end the string
// early or swallow what follows. Paired parentheses and all other bytes are
// legal inside a string and go out as they are.
std::string EscapeStringText(const char* text) {
  const size_t length = std::strlen(text);
  std::vector<bool> unpaired(length, false);
  std::vector<size_t> open;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '(') {
      open.push_back(i);
    } else if (text[i] == ')') {
      if (open.empty())
        unpaired[i] = true;
      else
        open.pop_back();
    }
  }
  for (size_t i : open)
    unpaired[i] = true;
  std::string escaped;
  escaped.reserve(length + 2);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\\' || unpaired[i]) escaped += '\\';
    escaped += text[i];
  }
  return escaped;
}

// Always with a decimal point: the program's locale must not reach the file.
std::string FormatReal(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 40);
  char text[400];  // the largest double has 309 digits before the point
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return {};
  return std::string(text, end);
}

// Fills the length field at lengthPos of the open PFB segment with the
// number of bytes written since it; returns the position after them (where
// the next segment begins). Sets error when the stream fails.
uint64_t FillSegmentLength(std::ostream& out, uint64_t lengthPos, uint16_t& error) {
  if (error) return 0;
  const std::streamoff end = out.good() ? static_cast<std::streamoff>(out.tellp()) : -1;
  if (end < 0 || static_cast<uint64_t>(end) < lengthPos + 4 ||
      static_cast<uint64_t>(end) - lengthPos - 4 > std::numeric_limits<uint32_t>::max()) {
    error = T1ESTREAM::kStreamFailed;
    return 0;
  }
  const uint64_t length = static_cast<uint64_t>(end) - lengthPos - 4;
  char bytes[4];
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  out.seekp(static_cast<std::streamoff>(lengthPos));
  out.write(bytes, 4);
  out.seekp(end);
  if (!out.good()) error = T1ESTREAM::kStreamFailed;
  return static_cast<uint64_t>(end);
}

// A PFB segment header at position at: the kind and a length that is filled
// in when the segment ends.
void BeginSegment(T1ESTREAM& s, uint16_t kind, uint64_t at) {
  s.WriteWord(kind);
  s.WriteWord(0);
  s.WriteWord(0);
  s.segmentLengthPos = at + 2;
}

}  // namespace

T1ESTREAM::T1ESTREAM(const char* p, int pfaForm) : path(p ? p : ""), pfa(pfaForm) {
  standardEncoding = std::make_unique<ENCODING>();
  g_EncodingList.LoadEncoding(standardEncoding.get(), 2, 1);
}

T1ESTREAM::T1ESTREAM(int pfaForm) : pfa(pfaForm), inMemory_(true) {
  out_ = std::make_unique<std::ostringstream>(std::ios::out | std::ios::binary);
  standardEncoding = std::make_unique<ENCODING>();
  g_EncodingList.LoadEncoding(standardEncoding.get(), 2, 1);
}

T1ESTREAM::~T1ESTREAM() = default;

// The file is opened (created, or truncated) by the first bytes bound for it,
// not before: a font the writer refuses leaves whatever is at the path as it
// was. The memory form starts at the same moment, so both hold the same bytes.
bool T1ESTREAM::Start() {
  if (started_) return out_ && out_->good();
  started_ = true;
  if (!inMemory_) {
    auto file = std::make_unique<std::ofstream>();
    if (!path.empty()) file->open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file->is_open()) file->setstate(std::ios::failbit);
    out_ = std::move(file);
  }
  if (!out_->good()) {
    if (!error) error = kStreamFailed;
    return false;
  }
  if (!pfa) BeginSegment(*this, kAsciiSegment, 0);
  return out_->good();
}

bool T1ESTREAM::good() const {
  if (!started_) return true;
  return out_ && out_->good();
}

int T1ESTREAM::Close() {
  if (!started_) return 1;  // nothing was bound for the file
  if (!out_) return 0;
  out_->flush();
  if (!inMemory_) {
    auto& file = static_cast<std::ofstream&>(*out_);
    if (file.is_open()) file.close();
  }
  return out_->fail() ? 0 : 1;
}

std::string T1ESTREAM::Bytes() const {
  if (!inMemory_ || !out_) return {};
  return static_cast<const std::ostringstream&>(*out_).str();
}

// ---- the cipher ----

void T1ESTREAM::Encrypt(uint8_t* bytes, size_t count, uint16_t& key) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t cipher = static_cast<uint8_t>(bytes[i] ^ (key >> 8));
    key = static_cast<uint16_t>((uint32_t{cipher} + key) * uint32_t{c1} + c2);
    bytes[i] = cipher;
  }
}

void T1ESTREAM::EncryptCharstring(uint8_t* bytes, size_t count) {
  if (!charstringEncryptionOn) return;
  uint16_t key = kCharstringKey;
  Encrypt(bytes, count, key);
}

// ---- raw output ----

void T1ESTREAM::WriteBytes(const void* bytes, size_t count) {
  if (error) return;
  if (!good()) {
    error = kStreamFailed;
    return;
  }
  if (count == 0) return;
  const char* data = static_cast<const char*>(bytes);
  if (destination == kToPublic) {
    publicBuffer.append(data, count);
    return;
  }
  if (destination == kToPrivate) {
    privateBuffer.append(data, count);
    return;
  }
  if (!Start()) {
    error = kStreamFailed;
    return;
  }
  if (!eexecOn) {
    out_->write(data, static_cast<std::streamsize>(count));
  } else {
    // The caller's bytes may be constant text: encrypt a copy.
    std::vector<uint8_t> cipher(data, data + count);
    Encrypt(cipher.data(), cipher.size(), r);
    if (pfa) {
      static constexpr char kDigits[] = "0123456789abcdef";
      std::string hex;
      hex.reserve(count * 2 + count / kHexBytesPerLine + 1);
      for (uint8_t b : cipher) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
        if (++hexColumn == kHexBytesPerLine) {
          hex += '\r';
          hexColumn = 0;
        }
      }
      out_->write(hex.data(), static_cast<std::streamsize>(hex.size()));
    } else {
      out_->write(reinterpret_cast<const char*>(cipher.data()),
                  static_cast<std::streamsize>(cipher.size()));
    }
  }
  if (!out_->good()) error = kStreamFailed;
}

void T1ESTREAM::WriteWord(uint16_t value) {
  if (error) return;
  if (!Start()) {
    error = kStreamFailed;
    return;
  }
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  out_->write(bytes, 2);
  if (!out_->good()) error = kStreamFailed;
}

// ---- tokens ----

void T1ESTREAM::WriteString(const char* text) {
  if (!text) return;
  WriteBytes(text, std::strlen(text));
}

void T1ESTREAM::WriteToken(const char* text, int newline) {
  WriteString(text);
  WriteBytes(newline ? "\r" : " ", 1);
}

void T1ESTREAM::WriteKeyword(int keyword, int newline) {
  const char* text = PSKeywordText(keyword);
  if (!text) {
    if (!error) error = kUnknownKeyword;
    return;
  }
  WriteToken(text, newline);
}

void T1ESTREAM::WriteInt(int32_t value, int newline) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  WriteToken(text, newline);
}

void T1ESTREAM::WriteClampedInt(int32_t value, int32_t minimum, int32_t maximum, int newline) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  WriteInt(value, newline);
}

void T1ESTREAM::WriteReal(double value, int decimals, int newline) {
  if (value == std::floor(value) && value >= std::numeric_limits<int32_t>::min() &&
      value <= std::numeric_limits<int32_t>::max()) {
    WriteInt(static_cast<int32_t>(value), newline);
    return;
  }
  // Integral values beyond 32 bits still go out without a fraction.
  WriteToken(FormatReal(value, value == std::floor(value) ? 0 : decimals).c_str(), newline);
}

void T1ESTREAM::WriteBool(int flag, int newline) {
  WriteToken(flag ? "true" : "false", newline);
}

void T1ESTREAM::WriteStringDef(const char* text) {
  WriteString("(");
  WriteString(EscapeStringText(text ? text : "").c_str());
  WriteString(") readonly def\r");
}

std::string T1ESTREAM::PSName(const char* name) {
  if (!name) return {};
  const char* start = name;
  while (*start && IsNameDelimiter(*start))
    ++start;
  const char* end = start;
  while (*end && !IsNameDelimiter(*end))
    ++end;
  return std::string(start, end);
}

int T1ESTREAM::WriteName(const char* name, int newline) {
  const std::string cut = PSName(name);
  if (cut.empty()) return 0;
  WriteString("/");
  WriteToken(cut.c_str(), newline);
  return 1;
}

void T1ESTREAM::WriteLines(int block, int first, int last, int newline) {
  const int count = T1FixedLineCount(block);
  if (last < 0 || last >= count) last = count - 1;
  if (first < 0) first = 0;
  for (int i = first; i <= last; ++i)
    WriteToken(T1FixedLine(block, i), newline);
}

// ---- the two parts and the end of the program ----

int T1ESTREAM::FlushParts() {
  if (!terminal) {
    WriteParts(publicBuffer.data(), publicBuffer.size(), privateBuffer.data(),
               privateBuffer.size());
    return 0;
  }
  T1EXPORTTEXTS texts;
  texts.publicText = publicBuffer.c_str();
  texts.privateText = privateBuffer.c_str();
  const int answer = terminal(texts);
  if (answer == -1) return 1;
  if (answer == 0) {
    WriteParts(texts.editedPublic.data(), texts.editedPublic.size(), texts.editedPrivate.data(),
               texts.editedPrivate.size());
  } else {
    WriteParts(publicBuffer.data(), publicBuffer.size(), privateBuffer.data(),
               privateBuffer.size());
  }
  return 0;
}

void T1ESTREAM::WriteParts(const char* publicText, size_t publicLength, const char* privateText,
                           size_t privateLength) {
  destination = kToFile;
  if (!Start()) {
    if (!error) error = kStreamFailed;
    return;
  }
  if (publicText) WriteBytes(publicText, publicLength);
  if (!pfa) {
    BeginSegment(*this, kBinarySegment, FillSegmentLength(*out_, segmentLengthPos, error));
  }
  eexecOn = 1;
  hexColumn = 0;
  WriteBytes("1234", 4);
  if (privateText) WriteBytes(privateText, privateLength);
}

void T1ESTREAM::WriteTrailer() {
  if (!Start()) {
    if (!error) error = kStreamFailed;
    return;
  }
  WriteLines(kT1Closing, 0, -1, 1);
  eexecOn = 0;
  if (pfa) {
    WriteBytes("\r", 1);
  } else {
    BeginSegment(*this, kAsciiSegment, FillSegmentLength(*out_, segmentLengthPos, error));
  }
  for (int i = 0; i < kTrailerZeroLines; ++i)
    WriteLines(kT1Zeros, 0, -1, 1);
  WriteLines(kT1Cleartomark, 0, -1, 1);
  if (!pfa) {
    FillSegmentLength(*out_, segmentLengthPos, error);
    WriteWord(kEndOfFile);
  }
}

T1ESTREAM::GLYPHHINTS T1ESTREAM::HintsOf(const GLYPH* glyph) const {
  const auto found = glyphHints.find(glyph);
  return found == glyphHints.end() ? GLYPHHINTS{} : found->second;
}
