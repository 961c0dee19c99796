// Feeds arbitrary charstrings and subroutines to the recoder: the input is cut
// into pieces that become the Subrs and CharStrings of a small Type 1 program
// (encrypted with the charstring cipher, so the store decrypts them back to
// the fuzzer's bytes), and the whole compile runs on it. Every compile either
// ends through the throwing fatal callback or writes a CFF of exactly the
// announced size that our CFF reader takes without a structural fault (with
// the add-Euro option, a Euro drawn on whatever zero the input gives); a
// second compile on the same context writes the same bytes; once the context
// is freed nothing is left allocated. With subroutinizing asked for, the font
// is also compiled without it, and the compiler's own CFF reader must draw
// every glyph of the two CFFs alike, point for point.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_cff_reader.h"
#include "granary/kw_t1_parser.h"
#include "kw_written_cff.h"
#include "support/cff_reader_host.h"
#include "support/knotwork_host.h"

namespace {

void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "kw_recode: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

// Glyph names with Standard codes, so that accented composites find their
// components by code: letters, then accents; last the zero and dollar from
// which the add-Euro option draws a Euro.
const char* const kNames[] = {".notdef", "A",       "B",     "C",        "a",     "b",
                              "c",       "space",   "grave", "acute",    "tilde", "dieresis",
                              "ring",    "cedilla", "Aring", "ccedilla", "zero",  "dollar"};
constexpr int kNameCount = int(sizeof kNames / sizeof kNames[0]);

std::string Encrypt(const std::string& plain) {
  uint16_t r = 4330;
  std::string out;
  out.reserve(plain.size());
  for (unsigned char c : plain) {
    const auto cipher = uint8_t(c ^ (r >> 8));
    r = uint16_t((cipher + r) * 52845u + 22719u);
    out += char(cipher);
  }
  return out;
}

struct Pieces {
  uint8_t settings = 0;
  uint8_t euro_keys = 0;  // the keys the Euro addition reads: angle and StdVW
  std::vector<std::string> subrs;
  std::vector<std::string> glyphs;
};

// byte 0: settings; byte 1: subroutine count (low 4 bits) and the Euro's
// keys (bits 4-5 the italic angle, bits 6-7 the StdVW); then pieces, each
// a length byte and that many bytes (cut at the end of the input).
Pieces Split(const uint8_t* data, size_t size) {
  Pieces p;
  p.settings = data[0];
  const int subr_count = size > 1 ? data[1] & 15 : 0;
  p.euro_keys = size > 1 ? uint8_t(data[1] >> 4) : 0;
  size_t at = 2;
  std::vector<std::string> all;
  while (at < size && all.size() < size_t(subr_count + kNameCount)) {
    const size_t length = std::min<size_t>(data[at], size - at - 1);
    all.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
    at += 1 + length;
  }
  for (size_t i = 0; i < all.size(); ++i) {
    if (int(i) < subr_count)
      p.subrs.push_back(all[i]);
    else
      p.glyphs.push_back(all[i]);
  }
  return p;
}

std::string Program(const Pieces& p, int len_iv) {
  std::string text =
      "%!PS-AdobeFont-1.0: Fuzz-Regular 001.000\n"
      "10 dict begin\n"
      "/FontName /Fuzz-Regular def\n/PaintType 0 def\n/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/Encoding StandardEncoding def\n"
      "/FontBBox {0 -10 500 700} readonly def\n";
  // Angles and stem widths the Euro must survive: upright, italic, nearly
  // lying down and absurd; no StdVW, zero, negative and huge.
  static const char* const kAngles[] = {nullptr, "-12", "89.9", "1e6"};
  static const char* const kStdVW[] = {nullptr, "[0]", "[-50]", "[1e40]"};
  if (const char* angle = kAngles[p.euro_keys & 3])
    text += std::string("/FontInfo 2 dict dup begin\n/ItalicAngle ") + angle +
            " def\nend readonly def\n";
  text +=
      "currentdict end\n"
      "dup /Private 8 dict dup begin\n"
      "/RD{string currentfile exch readstring pop}executeonly def\n"
      "/ND{noaccess def}executeonly def\n"
      "/NP{noaccess put}executeonly def\n"
      "/BlueValues [-15 0 500 515] def\n";
  if (const char* std_vw = kStdVW[(p.euro_keys >> 2) & 3])
    text += std::string("/StdVW ") + std_vw + " def\n";
  text += "/lenIV " + std::to_string(len_iv) + " def\n";
  text += "/Subrs " + std::to_string(p.subrs.size()) + " array\n";
  auto bytes = [&](const std::string& piece) { return len_iv >= 0 ? Encrypt(piece) : piece; };
  for (size_t i = 0; i < p.subrs.size(); ++i) {
    const std::string b = bytes(p.subrs[i]);
    text += "dup " + std::to_string(i) + " " + std::to_string(b.size()) + " RD " + b + " NP\n";
  }
  text += "ND\n2 index /CharStrings " + std::to_string(p.glyphs.size() + 1) + " dict dup begin\n";
  for (size_t i = 0; i < p.glyphs.size(); ++i) {
    const std::string b = bytes(p.glyphs[i]);
    text += std::string("/") + kNames[i] + " " + std::to_string(b.size()) + " RD " + b + " ND\n";
  }
  text += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n";
  return text;
}

int64_t g_announced = -1;
void RememberSize(void*, int64_t total, int) {
  g_announced = total;
}

int Compile(kwtest::OutputHost& host, const std::string& program, uint32_t options,
            std::vector<uint8_t>* out) {
  host.output.clear();
  g_announced = -1;
  host.OpenWithOutput();
  host.kw->cb.begin_output = RememberSize;
  const int code = host.Compile(program, options);
  *out = host.output;
  return code;
}

// What the compiler's CFF reader makes of a CFF: every glyph's outline,
// advance and box as one list of numbers, and the error that ended the
// reading (empty when none).
struct Drawing {
  std::vector<int64_t> events;
  std::string error;
};

void Note(void* user, std::initializer_list<int64_t> values) {
  auto* events = static_cast<std::vector<int64_t>*>(user);
  events->insert(events->end(), values);
}

Drawing Draw(const std::vector<uint8_t>& cff) {
  Drawing drawing;
  otc::CFF_OUTLINE_CALLBACKS outline;
  outline.user = &drawing.events;
  outline.begin_path = [](void* u) { Note(u, {1}); };
  outline.move_to = [](void* u, int32_t x, int32_t y) { Note(u, {2, x, y}); };
  outline.line_to = [](void* u, int32_t x, int32_t y) { Note(u, {3, x, y}); };
  outline.curve_to = [](void* u, bool flex, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t x3, int32_t y3) {
    Note(u, {4, flex, x1, y1, x2, y2, x3, y3});
  };
  outline.close_path = [](void* u) { Note(u, {5}); };
  outline.stem = [](void* u, bool vertical, int32_t a, int32_t b) { Note(u, {6, vertical, a, b}); };
  outline.end = [](void* u) { Note(u, {7}); };
  cfftest::ReaderHost reader(cff);
  const int code = reader.Run([&] {
    otc::CFF_READER* r = reader.Open();
    const otc::CFF_FONT_INFO* info = otc::CffFontInfo(r);
    for (int32_t g = 0; g < info->glyph_count; ++g) {
      const otc::CFF_GLYPH_INFO* glyph = otc::CffGlyphInfo(r, g, &outline);
      Note(&drawing.events, {8, glyph->id, glyph->code, glyph->advance_width, glyph->bbox_left,
                             glyph->bbox_bottom, glyph->bbox_right, glyph->bbox_top});
    }
  });
  if (code != 0) drawing.error = reader.LastError().empty() ? "?" : reader.LastError();
  reader.Close();
  Require(reader.live_blocks == 0);
  return drawing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 8192) return 0;
  kwfuzz::ScanEncodingsOnce();
  const Pieces pieces = Split(data, size);
  if (pieces.glyphs.empty()) return 0;
  const int len_iv = (pieces.settings & 0x07) == 7 ? -1 : (pieces.settings & 0x07);
  uint32_t options = (pieces.settings & 0x08) ? kKwExpandSeac : 0;
  const bool subroutinize = (pieces.settings & 0x40) != 0;
  if (subroutinize) options |= kKwSubroutinize;
  if (pieces.settings & 0x80) options |= kKwAddEuro;
  const std::string program = Program(pieces, len_iv);

  kwtest::OutputHost host;
  host.block_size = (pieces.settings & 0x10) ? 7 : size_t(1) << 30;
  host.allocation_limit = size_t(256) << 20;
  host.send_messages = (pieces.settings & 0x20) == 0;
  std::vector<uint8_t> first, second;
  const int code = Compile(host, program, options, &first);
  const int64_t announced = g_announced;
  const int again = Compile(host, program, options, &second);
  // KW_RECODE_VERBOSE=1 prints how each input ended, to check seeds.
  if (std::getenv("KW_RECODE_VERBOSE") != nullptr) {
    std::fprintf(stderr, "code %d, %zu bytes%s%s\n", code, first.size(),
                 host.errors.empty() ? "" : ": ", host.Error().c_str());
  }
  Require(code == again);
  Require(first == second);
  if (code == 0) {
    Require(!first.empty());
    Require(announced == int64_t(first.size()));
    Require(kwfuzz::ReadsBack(first));
  }
  if (subroutinize) {
    // Subroutines change where the bytes are, never what they draw, and a
    // font compiles with them exactly when it compiles without.
    std::vector<uint8_t> plain;
    const int plain_code = Compile(host, program, options & ~kKwSubroutinize, &plain);
    Require(plain_code == code);
    if (code == 0) {
      const Drawing with = Draw(first);
      const Drawing without = Draw(plain);
      if (std::getenv("KW_RECODE_VERBOSE") != nullptr) {
        std::fprintf(stderr, "with: %zu events, error '%s'; without: %zu events, error '%s'\n",
                     with.events.size(), with.error.c_str(), without.events.size(),
                     without.error.c_str());
        for (size_t i = 0; i < std::min(with.events.size(), without.events.size()); ++i) {
          if (with.events[i] == without.events[i]) continue;
          std::fprintf(stderr, "first difference at %zu\n", i);
          break;
        }
      }
      Require(with.error == without.error);
      Require(with.events == without.events);
    }
  }
  host.Close();
  Require(host.live_blocks == 0);
  return 0;
}
