// The hinting text file: a glyph's hinting context (outline points, zones,
// stems and program) as plain text, so that scripts can move it in and out of
// the editor.
//
// Six sections in a fixed order, each a header line "<count> <NAME>" and that
// many item lines; the first five end with an empty line. Lines end with
// "\r\n" when written. The reader splits the text at any white space, so LF
// line ends and stray CRs are read as well, and the section names are skipped
// as words: the sections are known by their position.
//
// The file comes from scripts and other hands, so the reader trusts nothing in
// it: it reads the file whole under a size cap, checks every count before
// anything is allocated from it, and turns a number that does not parse, a
// file that ends early, a count past its limit and an overlong word into -4
// with the interpreter left as it was.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "hinting/tth_interpreter.h"
#include "model/points.h"
#include "model/textfiles.h"

namespace {

// The mnemonics by command code. RINGLINKH and RINGLINKV share the ring-to-grid
// mnemonics; a lookup takes the first match, so those words read as codes 11
// and 12, which have no command class.
constexpr const char* kMnemonics[tth::kCodeCount] = {
    "null", "at", "ab", "slh",  "slv", "dlh", "dlv", "ah",  "av",  "pgh", "pgv", "rgh",
    "rgv",  "ih", "iv", "pgxy", "rgh", "rgv", "rih", "riv", "mdh", "mdv", "dh",  "dv",
};

// A word (section name or mnemonic) is at most this long; any longer token is
// not something this file holds.
constexpr size_t kMaxWord = 255;

// The largest file the reader takes. A file at every count limit with the
// widest numbers stays under 6 MB (65 535 points of at most 31 bytes, 65 535
// commands of at most 53, four lists of 4 096 items of at most 15); 16 MB
// leaves room for hand-edited spacing and still bounds what a hostile file
// costs in memory. A larger file cannot be a hinting text file, so it is
// malformed (-4), not unreadable (-1, kept for files that cannot be opened or
// read).
constexpr size_t kMaxTextFileBytes = size_t(16) << 20;

constexpr int kBadFile = -4;

// Whitespace-separated tokens over the file's bytes.
class Tokens {
 public:
  explicit Tokens(const std::vector<uint8_t>& bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  // The next token; false at the end of the text or for a token over kMaxWord.
  bool Word(std::string_view* word) {
    while (pos_ < text_.size() && IsSpace(text_[pos_]))
      ++pos_;
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]))
      ++pos_;
    *word = text_.substr(start, pos_ - start);
    return word->size() <= kMaxWord;
  }

  // The next token as a decimal integer (optional sign) within lo..hi.
  bool Number(int64_t lo, int64_t hi, int64_t* value) {
    std::string_view word;
    if (!Word(&word)) return false;
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
    int64_t v = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (error != std::errc() || end != word.data() + word.size()) return false;
    if (v < lo || v > hi) return false;
    *value = v;
    return true;
  }

  bool Int32(int32_t* value) {
    int64_t v = 0;
    if (!Number(INT32_MIN, INT32_MAX, &v)) return false;
    *value = int32_t(v);
    return true;
  }

  // A section header: the count within 0..limit, then the name, skipped.
  bool Header(int32_t limit, int32_t* count) {
    int64_t v = 0;
    std::string_view name;
    if (!Number(0, limit, &v) || !Word(&name)) return false;
    *count = int32_t(v);
    return true;
  }

 private:
  static bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// Reads a zone section; zone values are 16-bit, and a number outside that
// range was not written by this file's writer, so it fails.
bool ReadZones(Tokens& tokens, std::vector<TTH_ZONE>* zones) {
  int32_t count = 0;
  if (!tokens.Header(TTH_INTERPRETER::kMaxTextZonesOrStems, &count)) return false;
  zones->reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    int64_t position = 0, width = 0;
    if (!tokens.Number(INT16_MIN, INT16_MAX, &position) ||
        !tokens.Number(INT16_MIN, INT16_MAX, &width)) {
      return false;
    }
    zones->push_back(TTH_ZONE{int32_t(position), int32_t(width)});
  }
  return true;
}

bool ReadStems(Tokens& tokens, std::vector<int32_t>* stems) {
  int32_t count = 0;
  if (!tokens.Header(TTH_INTERPRETER::kMaxTextZonesOrStems, &count)) return false;
  stems->reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t width = 0;
    if (!tokens.Int32(&width)) return false;
    stems->push_back(width);
  }
  return true;
}

void AppendNumber(std::string& text, int64_t v) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
  (void)error;
  text.append(buffer, end);
}

void AppendZones(std::string& text, const std::vector<TTH_ZONE>& zones, const char* name) {
  AppendNumber(text, int64_t(zones.size()));
  text += ' ';
  text += name;
  text += "\r\n";
  // The file holds 16-bit zone values; a wider one is held at the nearest
  // end of the range rather than wrapped to the other sign.
  for (const TTH_ZONE& z : zones) {
    AppendNumber(text, ClampToInt16(z.position));
    text += ' ';
    AppendNumber(text, ClampToInt16(z.width));
    text += "\r\n";
  }
  text += "\r\n";
}

void AppendStems(std::string& text, const std::vector<int32_t>& stems, const char* name) {
  AppendNumber(text, int64_t(stems.size()));
  text += ' ';
  text += name;
  text += "\r\n";
  for (int32_t width : stems) {
    AppendNumber(text, width);
    text += "\r\n";
  }
  text += "\r\n";
}

}  // namespace

int TTH_INTERPRETER::SaveToTextFile(const char* path) const {
  if (!path) return -1;
  std::string text;

  // Points at the precision of the current size, back in font units. Without
  // a usable size (upm or ppm not positive) the points were never scaled and
  // are written as they are.
  const double factor = upm > 0 && ppm > 0 ? double(upm) / double(ppm) : 1.0;
  AppendNumber(text, int64_t(base_outline.size()));
  text += " POINTS\r\n";
  for (const TTH_POINT& p : base_outline) {
    const IPOINT pixels = p.ToPixels();
    AppendNumber(text, SaturateToInt32(std::ceil(double(pixels.x) * factor - 0.5)));
    text += ' ';
    AppendNumber(text, SaturateToInt32(std::ceil(double(pixels.y) * factor - 0.5)));
    text += ' ';
    AppendNumber(text, uint16_t(p.mode));
    text += "\r\n";
  }
  text += "\r\n";

  AppendZones(text, base_bottom_zones, "BOTTOMZONES");
  AppendZones(text, base_top_zones, "TOPZONES");
  AppendStems(text, base_hstems, "HSTEMS");
  AppendStems(text, base_vstems, "VSTEMS");

  // A command whose code has no mnemonic cannot be written; the count covers
  // only the commands that are.
  int64_t written = 0;
  for (const auto& command : commands)
    written += command && command->code < tth::kCodeCount;
  AppendNumber(text, written);
  text += " PROGRAM\r\n";
  for (const auto& command : commands) {
    if (!command || command->code >= tth::kCodeCount) continue;
    for (const char* c = kMnemonics[command->code]; *c; ++c)
      text += char(*c - 'a' + 'A');
    for (int32_t i = 0; i < command->UsedParameters(); ++i) {
      text += ' ';
      AppendNumber(text, command->parameters[i]);
    }
    text += "\r\n";
  }

  return WriteFileReplacing(path, text) ? 0 : -1;
}

int TTH_INTERPRETER::LoadFromTextFile(const char* path) {
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return -1;
  // Read in chunks under the cap: no size from the file system is trusted.
  std::vector<uint8_t> bytes;
  bool tooLarge = false;
  uint8_t chunk[65536];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, f);
    if (got == 0) break;
    if (bytes.size() + got > kMaxTextFileBytes) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError && !tooLarge) return -1;  // a folder, or a failing disk
  if (tooLarge) return kBadFile;

  Tokens tokens(bytes);

  // Points, zones and stems are read whole before any list is replaced.
  std::vector<TTH_POINT> points;
  int32_t count = 0;
  if (!tokens.Header(kMaxTextItems, &count)) return kBadFile;
  points.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = 0, y = 0, mode = 0;
    if (!tokens.Int32(&x) || !tokens.Int32(&y) || !tokens.Int32(&mode)) return kBadFile;
    TTH_POINT p;
    p.SetFromUnits(IPOINT{x, y}, 0);
    p.mode = int16_t(uint16_t(uint32_t(mode) & 0xFFFF));
    points.push_back(p);
  }
  std::vector<TTH_ZONE> bottoms, tops;
  std::vector<int32_t> hs, vs;
  if (!ReadZones(tokens, &bottoms) || !ReadZones(tokens, &tops) || !ReadStems(tokens, &hs) ||
      !ReadStems(tokens, &vs)) {
    return kBadFile;
  }

  // The program, read whole as well, so a malformed file changes nothing.
  if (!tokens.Header(kMaxTextItems, &count)) return kBadFile;
  std::vector<std::unique_ptr<TTH_COMMAND>> program;
  program.reserve(size_t(count));
  int result = 0;
  for (int32_t i = 0; i < count && result == 0; ++i) {
    std::string_view word;
    if (!tokens.Word(&word)) return kBadFile;
    std::string lower(word);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    int32_t code = -1;
    for (int32_t k = 0; k < tth::kCodeCount && code < 0; ++k) {
      if (lower == kMnemonics[k]) code = k;
    }
    if (code < 0) {
      result = -2;
      break;
    }
    std::unique_ptr<TTH_COMMAND> command = CreateCommand(code);
    if (!command) {
      result = -3;
      break;
    }
    for (int32_t k = 0; k < command->UsedParameters(); ++k) {
      if (!tokens.Int32(&command->parameters[k])) return kBadFile;
    }
    program.push_back(std::move(command));
  }

  // Success, or an unknown mnemonic (-2) or one without a class (-3): the
  // points, zones and stems are replaced and the program holds the commands
  // read before the failing one.
  base_outline = std::move(points);
  outline = base_outline;
  base_bottom_zones = std::move(bottoms);
  bottom_zones = base_bottom_zones;
  base_top_zones = std::move(tops);
  top_zones = base_top_zones;
  base_hstems = std::move(hs);
  hstems = base_hstems;
  base_vstems = std::move(vs);
  vstems = base_vstems;
  ResetProgram();
  commands = std::move(program);
  return result;
}
