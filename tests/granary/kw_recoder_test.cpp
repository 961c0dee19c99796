// The Type 1 walk of the recoder and the width choice. Charstrings are
// written as t1disasm-style text and encoded here (decrypted, no lenIV); the
// recoded Type 2 bytes are read back as text by a small decoder.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_fixtures.h"
#include "granary/kw_recoder.h"
#include "support/catch_fatal.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::Host;
using testsupport::Catch;

// One unit in 16.16 fixed point. RecordWidth takes widths in that form, so CountWidths multiplies
// its whole-unit widths by this, and a width of 500 goes in as 32768000.
constexpr int32_t kOne = 65536;

// Writes v in the shortest Type 1 number form: one byte for -107 to 107, two bytes out to 1131
// either way, otherwise 255 and four bytes. For 500, 500 - 108 = 392 = 0x188, which gives 1 + 247
// = 0xF8 and then 0x88. The expected DICT bytes further down use the same two-byte form.
void PutNumber(std::vector<uint8_t>& out, long v) {
  if (v >= -107 && v <= 107) {
    out.push_back(uint8_t(v + 139));
  } else if (v >= 108 && v <= 1131) {
    out.push_back(uint8_t(((v - 108) >> 8) + 247));
    out.push_back(uint8_t((v - 108) & 0xFF));
  } else if (v >= -1131 && v <= -108) {
    out.push_back(uint8_t(((-v - 108) >> 8) + 251));
    out.push_back(uint8_t((-v - 108) & 0xFF));
  } else {
    // The unsigned copy keeps the two's complement bits, so a negative number shifts out as its
    // four bytes, high byte first. In Type 1 these bytes are a plain integer, whereas the same
    // prefix 255 in Type 2 holds a 16.16 value, which is why T2Text divides by 65536.
    const auto bits = uint32_t(int32_t(v));
    out.push_back(255);
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(uint8_t(bits >> shift));
  }
}

// Type 1 charstring bytes from text: numbers, operator names, "esc:N" for
// the escaped operator N, "op:N" for the byte N and "raw:N" for any byte.
std::vector<uint8_t> T1(const std::string& text) {
  // Two-byte entries are escaped operators and carry their leading 12 here. An operator without a
  // name in this table can still be written as "op:N" or "esc:N", as the old moveto is with
  // "op:15".
  static const std::map<std::string, std::vector<uint8_t>> kOperators = {
      {"hstem", {1}},
      {"vstem", {3}},
      {"vmoveto", {4}},
      {"rlineto", {5}},
      {"hlineto", {6}},
      {"vlineto", {7}},
      {"rrcurveto", {8}},
      {"closepath", {9}},
      {"callsubr", {10}},
      {"return", {11}},
      {"hsbw", {13}},
      {"endchar", {14}},
      {"rmoveto", {21}},
      {"hmoveto", {22}},
      {"vhcurveto", {30}},
      {"hvcurveto", {31}},
      {"dotsection", {12, 0}},
      {"vstem3", {12, 1}},
      {"hstem3", {12, 2}},
      {"seac", {12, 6}},
      {"sbw", {12, 7}},
      {"div", {12, 12}},
      {"callothersubr", {12, 16}},
      {"pop", {12, 17}},
      {"setcurrentpoint", {12, 33}},
  };
  std::vector<uint8_t> out;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const auto found = kOperators.find(token);
    if (found != kOperators.end()) {
      out.insert(out.end(), found->second.begin(), found->second.end());
    } else if (token.rfind("esc:", 0) == 0) {
      out.push_back(12);
      out.push_back(uint8_t(std::stoi(token.substr(4))));
    } else if (token.rfind("op:", 0) == 0 || token.rfind("raw:", 0) == 0) {
      // Searching for the colon lets one line serve both prefixes, whose lengths differ. Both give
      // the same single byte; the two spellings only tell the reader whether an operator or an
      // arbitrary byte is meant.
      out.push_back(uint8_t(std::stoi(token.substr(token.find(':') + 1))));
    } else {
      // What matches no name and no prefix must be a number. std::stol throws for a word that does
      // not start with one, so a misspelt operator stops the test instead of being encoded as
      // something else.
      PutNumber(out, std::stol(token));
    }
  }
  return out;
}

// Type 2 bytes as text. Numbers in units ("%g" for 16.16 values); masks as
// "hintmask:HEX"; `mask_length_byte`: the subroutinizer's count byte follows
// each mask operator; "sep" for its four-byte separator.
std::string T2Text(const std::vector<uint8_t>& b, bool mask_length_byte = false) {
  // Two-byte operators are keyed as 0x0C00 plus their second byte. One without a name is printed
  // as "op" and that key in decimal: 12 10 is 0x0C0A, so it reads "op3082", a form the walk cases
  // expect for the arithmetic operators.
  static const std::map<int, std::string> kNames = {
      {1, "hstem"},      {3, "vstem"},           {4, "vmoveto"},     {5, "rlineto"},
      {6, "hlineto"},    {7, "vlineto"},         {8, "rrcurveto"},   {10, "callsubr"},
      {11, "return"},    {14, "endchar"},        {18, "hstemhm"},    {21, "rmoveto"},
      {22, "hmoveto"},   {23, "vstemhm"},        {24, "rcurveline"}, {25, "rlinecurve"},
      {26, "vvcurveto"}, {27, "hhcurveto"},      {29, "callgsubr"},  {30, "vhcurveto"},
      {31, "hvcurveto"}, {0x0C00, "dotsection"}, {0x0C0C, "div"},    {0x0C22, "hflex"},
      {0x0C23, "flex"},  {0x0C24, "hflex1"},     {0x0C25, "flex1"},
  };
  std::string out;
  // Operands seen since the last operator. Together with the stem count it gives the length of a
  // hint mask, which the charstring does not state, so both must be kept right for the bytes after
  // a mask to be read in step.
  int args = 0;
  int stems = 0;
  bool stems_closed = false;
  auto put = [&](const std::string& word) {
    if (!out.empty()) out += ' ';
    out += word;
  };
  size_t i = 0;
  while (i < b.size()) {
    const int v = b[i++];
    // 28 lies among the operator bytes but introduces a 16-bit number, so it has to be caught here
    // before the operator handling below.
    if (v >= 32 || v == 28) {
      double value = 0;
      if (v == 28 && i + 2 <= b.size()) {
        value = int16_t(uint16_t(b[i] << 8 | b[i + 1]));
        i += 2;
      } else if (v <= 246) {
        value = v - 139;
      } else if (v <= 250 && i < b.size()) {
        value = (v - 247) * 256 + b[i++] + 108;
      } else if (v <= 254 && i < b.size()) {
        value = -(v - 251) * 256 - b[i++] - 108;
      } else if (v == 255 && i + 4 <= b.size()) {
        value = int32_t(uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 |
                        b[i + 3]) /
                65536.0;
        i += 4;
      }
      // "%g" keeps six significant digits and drops trailing zeros, so 100 / 3 reads "33.3333" and
      // a whole value has no decimal point. Expected texts must be written the same way.
      char text[32];
      std::snprintf(text, sizeof text, "%g", value);
      put(text);
      ++args;
      continue;
    }
    int op = v;
    if (v == 12 && i < b.size()) op = 0x0C00 | b[i++];
    // Byte 9 is the first of the separator's four bytes, and the other three are skipped unread.
    // This comes before the name lookup because those three could otherwise be taken for numbers
    // or operators.
    if (v == 9) {
      put("sep");
      i += 3;
      continue;
    }
    // A stem takes two operands, and the integer division drops a width written in front of them:
    // "-7 0 10 hstem" has three operands and counts as one stem.
    if (op == 1 || op == 3 || op == 18 || op == 23) stems += args / 2;
    if (op == 19 || op == 20) {
      // Type 2 allows the last stems to be left without an operator directly before the first
      // mask, so operands waiting there are counted as stems. Once a mask has been seen no more
      // stems can be declared, and the flag stops later masks from adding to the count.
      if (!stems_closed) stems += args / 2;
      stems_closed = true;
      // The count byte stands between the operator and the mask itself. Without this step it would
      // be printed as the first mask byte and everything after it would be read one byte out of
      // place.
      if (mask_length_byte) ++i;
      std::string mask = op == 19 ? "hintmask:" : "cntrmask:";
      char hex[4];
      // One bit for each stem, rounded up to whole bytes: 2 stems take one byte and 9 take two.
      // With two stems, "80" has the first stem active and "40" the second.
      for (int k = 0; k < (stems + 7) / 8 && i < b.size(); ++k) {
        std::snprintf(hex, sizeof hex, "%02X", b[i++]);
        mask += hex;
      }
      put(mask);
      args = 0;
      continue;
    }
    const auto found = kNames.find(op);
    put(found != kNames.end() ? found->second : "op" + std::to_string(op));
    args = 0;
  }
  return out;
}

// One font's recoding driven directly: a font record without a parse, the
// recoder begun for it, glyphs added from text.
struct Recoding {
  Host host;
  KW_CONTEXT* kw = nullptr;
  KW_FONT* font = nullptr;
  std::vector<std::vector<uint8_t>> subr_storage;
  std::vector<KW_SUBR_BYTES> subr_items;
  CS_SUBR_SET set{};
  // Holds the source bytes of the added glyphs for the life of the fixture. When the outer vector
  // grows, the inner vectors are moved and keep their buffers, so pointers already handed to the
  // recoder stay valid.
  std::vector<std::vector<uint8_t>> glyph_storage;

  // Sets the font's flags and the context's options before RecoderBeginFont runs, since the
  // recoder takes its mode from them at that point: the stack limit, for one, is 47 rather than 48
  // when subroutinizing. A test that changes the options later has to begin the font again.
  explicit Recoding(uint32_t options = 0, uint32_t font_flags = 0) {
    kw = host.Open();
    font = &otcArrayAppend<KW_FONT>(&kw->set->fonts);
    font->source_name = kwCopyString(kw, "fixture.t1");
    font->flags = font_flags;
    kw->options = options;
    kw->state_flags = 0;
    RecoderBeginFont(kw, font);
  }
  // Subroutines by index; an empty text is a missing subroutine.
  void Subrs(const std::vector<std::string>& texts) {
    subr_storage.clear();
    for (const std::string& text : texts)
      subr_storage.push_back(T1(text));
    subr_items.clear();
    for (size_t k = 0; k < texts.size(); ++k) {
      // A missing subroutine is passed as a null pointer with length 0. Its slot stays in the
      // list, so the numbers of the subroutines after it do not shift.
      const bool missing = texts[k].empty();
      subr_items.push_back(
          {missing ? nullptr : subr_storage[k].data(), int32_t(subr_storage[k].size())});
    }
    // The list points into the vectors: it is never grown or freed.
    set.len_iv = -1;
    set.subrs.data = subr_items.data();
    set.subrs.count = set.subrs.capacity = int32_t(subr_items.size());
    RecoderSetSubrs(kw, &set, 1);
  }
  // 0 when recoded, else the fatal code.
  int Add(const std::string& text, uint16_t id = 34, int32_t fd = 0) {
    // The default id 34 is the standard string id of "A", which is why the messages expected
    // throughout name the glyph <A>. The bytes are stored first, so that what the recoder is given
    // outlives this call.
    glyph_storage.push_back(T1(text));
    const std::vector<uint8_t>& bytes = glyph_storage.back();
    return Catch([&] { RecoderAddGlyph(kw, bytes.data(), int32_t(bytes.size()), id, fd); });
  }
  // Takes ready-made bytes for sequences cut off in the middle of a number or an escape.
  int AddBytes(const std::vector<uint8_t>& bytes, uint16_t id = 34) {
    glyph_storage.push_back(bytes);
    const std::vector<uint8_t>& kept = glyph_storage.back();
    return Catch([&] { RecoderAddGlyph(kw, kept.data(), int32_t(kept.size()), id, 0); });
  }
  // Settles the widths and returns the total size predicted for the glyphs. The tests call it
  // before they fetch a glyph, because the form of the width at the start of a charstring depends
  // on this choice.
  int64_t Size() { return RecoderCharstringsSize(kw, font); }
  // The settled bytes of a glyph (the widths chosen first).
  std::vector<uint8_t> Fetch(int32_t position) {
    OTC_ARRAY out;
    otcArrayInit(&out, 64, 64);
    RecoderFetch(kw, position, &out);
    std::vector<uint8_t> bytes = kwtest::Bytes(out);
    otcArrayFree(&out);
    return bytes;
  }
  std::string Glyph(int32_t position) {
    // When subroutinizing, the recoder puts a count byte after each mask operator, so the reader
    // has to be told of it or the masks would be misread.
    return T2Text(Fetch(position), (kw->options & kKwSubroutinize) != 0);
  }
  std::string Error() const { return host.Error(); }
};

// --- Reading the bytes ---

TEST(RecoderReadingTest, CutOrRunawayCharstringsAreBad) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The tails follow a valid hsbw, so the failure comes from the tail and not from a missing
  // width. The empty case leaves the prefix out on purpose.
  const std::vector<uint8_t> start = T1("0 500 hsbw");
  auto with = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> all = start;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // 247 and 254 each need one more byte and 255 needs four, so these numbers run past the end. 139
  // 139 21 is a well-formed "0 0 rmoveto": nothing in it is cut, but no endchar follows.
  const Case cases[] = {
      {"two-byte number cut", with({247})},
      {"negative two-byte number cut", with({254})},
      {"five-byte number cut after three bytes", with({255, 0, 0, 1})},
      {"escape cut", with({12})},
      {"bytes end before endchar", with({139, 139, 21})},
      {"empty charstring", {}},
      {"unknown operator 0", with({0})},
      {"unknown operator 16", with({16})},
      {"unknown escaped operator 12 31", with({12, 31})},
      {"unknown escaped operator 12 255", with({12, 255})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recoding r;
    EXPECT_EQ(r.AddBytes(c.bytes), kwtest::kFatalCode);
    EXPECT_EQ(r.Error(), "bad charstring <A>");
  }
}

// A charstring with fewer bytes than lenIV has a negative length once those bytes are taken off.
// The length must be refused before anything is read, which the null data pointer puts to the
// test.
TEST(RecoderReadingTest, ShorterThanLenIVIsBad) {
  Recoding r;
  EXPECT_EQ(Catch([&] { RecoderAddGlyph(r.kw, nullptr, -3, 34, 0); }), kwtest::kFatalCode);
  EXPECT_EQ(r.Error(), "bad charstring <A>");
}

TEST(RecoderReadingTest, DesignationFollowsTheFontKind) {
  // Byte 0 is an unknown operator, used here as the quickest way to an error, so the parts differ
  // only in how the glyph is named: by string id for a name-keyed font, by number for a CID-keyed
  // one.
  Recoding named;
  EXPECT_EQ(named.AddBytes({0}, 1), kwtest::kFatalCode);  // SID 1 is "space"
  EXPECT_EQ(named.Error(), "bad charstring <space>");

  Recoding cid(0, kKwFontCID);
  EXPECT_EQ(cid.AddBytes({0}, 1234), kwtest::kFatalCode);
  EXPECT_EQ(cid.Error(), "bad charstring cid#1234");

  // Here the designation is set by hand and the report called directly, so the subroutine form of
  // the message is checked without any charstring being walked.
  Recoding subr;
  subr.kw->recoder->designation_kind = kKwGlyphSubr;
  subr.kw->recoder->designation = 17;
  EXPECT_EQ(Catch([&] { ReportBadCharstring(subr.kw); }), kwtest::kFatalCode);
  EXPECT_EQ(subr.Error(), "bad charstring subr#17");
}

// These operators are recognised but cannot be converted, and they get a message with their name
// in place of the general "bad charstring". They fail with no operands and no hsbw before them, so
// the operator is refused before its operands matter.
TEST(RecoderReadingTest, UnsupportedOperatorsAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"op:2", "unsupported operator [compose]"},
      {"op:17", "unsupported operator [curveto]"},
      {"esc:19", "unsupported operator [setwv]"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    Recoding r;
    EXPECT_EQ(r.Add(text), kwtest::kFatalCode);
    EXPECT_EQ(r.Error(), message);
  }
}

// --- Widths ---

// Counts widths as glyphs of font dict `fd` would, without recoding them.
void CountWidths(KW_CONTEXT* kw, int32_t fd, const std::vector<std::pair<int32_t, int>>& widths) {
  // RecordWidth takes no font dict argument: the recoder's current fd decides which table a width
  // is counted in, so it has to be set before the loop.
  kw->recoder->fd = fd;
  for (const auto& [width, count] : widths)
    for (int k = 0; k < count; ++k)
      RecordWidth(kw, width * kOne);
}

TEST(RecoderWidthsTest, ChoiceOfDefaultAndNominal) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int>> widths;
    int64_t cost;
    bool optimise;
    bool has_default;
    int32_t default_width;
    int32_t nominal;
    std::vector<uint8_t> dict;
  };
  // For 500 and 600 ten times each, the nominal is 500 + 107 = 607 and the default 500. Each 600
  // is then written as -7, one byte, so the glyphs take 10 bytes and the DICT 6, against 40 with
  // plain widths. In the last case the choice would cost 5 + 4 = 9 against a plain 12 but cannot
  // be used. In the DICT bytes, 20 and 21 are the defaultWidthX and nominalWidthX operators.
  const Case cases[] = {
      {"no widths", {}, 0, true, false, 0, 0, {}},
      {"one width is the default", {{500, 7}}, 0, true, true, 500, 0, {0xF8, 0x88, 20}},
      {"one width of 0 writes nothing", {{0, 3}}, 0, true, true, 0, 0, {}},
      // Every pair (i, j) costs 10 at best; the first, i = 0 and j = 0, wins.
      {"two widths ten times each",
       {{500, 10}, {600, 10}},
       10,
       true,
       true,
       500,
       607,
       {0xF8, 0x88, 20, 0xF8, 0xF3, 21}},
      // The one-byte widths already cost what a choice would with its DICT.
      {"small widths keep the plain form", {{0, 1}, {100, 1}}, 2, true, false, 0, 0, {}},
      // Nominal -19893 with default 0 is the cheapest choice, but 20000 would
      // then be 39893 from the nominal: the widths stay in the glyphs.
      {"widths beyond a charstring number from the nominal",
       {{-20000, 2}, {0, 3}, {20000, 1}},
       12,
       false,
       false,
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recoding r;
    CountWidths(r.kw, 0, c.widths);
    const int64_t cost = ChooseWidths(r.kw, r.font, 0);
    // With no width counted the test looks only at the cost and reads no table entry.
    if (c.widths.empty()) {
      EXPECT_EQ(cost, 0);
      continue;
    }
    EXPECT_EQ(cost, c.cost);
    const RC_WIDTH_TABLE& table = otcArrayAt<RC_WIDTH_TABLE>(&r.kw->recoder->width_tables, 0);
    EXPECT_EQ(table.optimise, c.optimise);
    EXPECT_EQ(table.has_default, c.has_default);
    // The default is compared only when one was chosen, as has_default and not the value tells
    // whether it applies. A width of 0 can itself be the default, as in the third case.
    if (c.has_default) EXPECT_EQ(table.default_width, c.default_width);
    EXPECT_EQ(table.nominal_width, c.nominal);
    EXPECT_EQ(kwtest::Bytes(r.font->private_dict), c.dict);
    // A second run reports the same cost and writes nothing more.
    EXPECT_EQ(ChooseWidths(r.kw, r.font, 0), c.cost);
    EXPECT_EQ(kwtest::Bytes(r.font->private_dict), c.dict);
  }
}

// The choice by the plain rule, every (i, j) pair in order, for tables
// whose many equal costs make the first-pair rule decide.
TEST(RecoderWidthsTest, ChoiceMatchesThePairByPairRule) {
  // Bytes a number takes in a charstring or DICT. Anything past 1131 is charged 3, even a
  // difference too large for the three-byte form, so whether the differences fit has to be checked
  // apart from the cost.
  const auto size = [](int64_t v) {
    return v >= -107 && v <= 107 ? 1 : v >= -1131 && v <= 1131 ? 2 : 3;
  };
  // The seed is fixed, so each run tries the same 200 tables and the traced round number is enough
  // to find a failing one again. The generator returns its upper bits because the low bits of such
  // a sequence repeat quickly.
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // The three spreads centre on 0 and reach about 150, 1250 and 20000 either way. They cover
    // mostly short numbers, the edge between two and three bytes, and differences that can leave
    // the 16-bit range.
    const uint32_t spread = round % 3 == 0 ? 300 : round % 3 == 1 ? 2500 : 40000;
    std::map<int32_t, int> counts;
    const int distinct = 2 + int(next(30));
    for (int k = 0; k < distinct; ++k)
      counts[int32_t(next(spread)) - int32_t(spread / 2)] += 1 + int(next(round % 2 ? 3 : 12));
    // The map yields widths in ascending order, the order the recoder's own table has. The
    // first-pair rule depends on it, because the indices i and j must run over the same sequence
    // in both.
    std::vector<std::pair<int32_t, int>> widths(counts.begin(), counts.end());
    // Draws that hit the same value merge, so fewer widths than asked for can remain. A lone width
    // follows a rule of its own, becoming the default with no nominal, and that is covered by the
    // table of cases above.
    if (widths.size() < 2) continue;

    int64_t plain = 0;
    for (const auto& [w, n] : widths)
      plain += size(w) * n;
    int64_t best = -1;
    size_t best_i = 0, best_j = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
      for (size_t j = 0; j < widths.size(); ++j) {
        int64_t cost = 0;
        // Glyphs with the default width j write nothing and cost nothing. The nominal lies 107
        // above width i, which puts width i at -107, the lowest one-byte number, so widths up to
        // 214 above it also take one byte: with i at 500, the range is 500 to 714.
        for (size_t k = 0; k < widths.size(); ++k)
          if (k != j) cost += size(widths[k].first - (widths[i].first + 107)) * widths[k].second;
        // The strict comparison keeps the first of several equal pairs. Using <= would pick the
        // last one and give a different default or nominal at the same cost.
        if (best < 0 || cost < best) {
          best = cost;
          best_i = i;
          best_j = j;
        }
      }
    }
    const int32_t nominal = widths[best_i].first + 107;
    const int32_t default_width = widths[best_j].first;
    // An entry takes its number and one operator byte, and a value of 0 is left out because it is
    // what a reader assumes anyway. For 500 and 607 this is 3 + 3 = 6.
    const int64_t dict =
        (default_width ? size(default_width) + 1 : 0) + (nominal ? size(nominal) + 1 : 0);
    bool fits = true;
    for (size_t k = 0; k < widths.size(); ++k)
      if (k != best_j) {
        const int64_t d = int64_t(widths[k].first) - nominal;
        if (d < -32768 || d > 32767) fits = false;
      }
    // The choice must save bytes outright; on a tie the plain widths stay. The DICT bytes count in
    // this comparison but are not part of the cost ChooseWidths returns, which is why best alone
    // is expected below.
    const bool chosen = best + dict < plain && fits;

    Recoding r;
    CountWidths(r.kw, 0, widths);
    EXPECT_EQ(ChooseWidths(r.kw, r.font, 0), chosen ? best : plain);
    const RC_WIDTH_TABLE& table = otcArrayAt<RC_WIDTH_TABLE>(&r.kw->recoder->width_tables, 0);
    EXPECT_EQ(table.has_default, chosen);
    EXPECT_EQ(table.nominal_width, chosen ? nominal : 0);
    if (chosen) EXPECT_EQ(table.default_width, default_width);
  }
}

TEST(RecoderWidthsTest, WidthTableIsSortedWithCounts) {
  Recoding r;
  // 600 comes in two separate groups and must end as one entry of 2 + 1 = 3, while -5, 500 and 0
  // arrive out of order and have to be put in front of it.
  CountWidths(r.kw, 0, {{600, 2}, {-5, 1}, {500, 3}, {600, 1}, {0, 1}});
  const RC_WIDTH_TABLE& table = otcArrayAt<RC_WIDTH_TABLE>(&r.kw->recoder->width_tables, 0);
  std::vector<std::pair<int32_t, int32_t>> got;
  for (int32_t k = 0; k < table.widths.count; ++k) {
    const RC_WIDTH& w = otcArrayAt<RC_WIDTH>(&table.widths, k);
    got.emplace_back(w.width, w.count);
  }
  const std::vector<std::pair<int32_t, int32_t>> want = {{-5, 1}, {0, 1}, {500, 3}, {600, 3}};
  EXPECT_EQ(got, want);
}

TEST(RecoderWidthsTest, CIDFontDictsTakeTheirOwnEntries) {
  Recoding r(0, kKwFontCID);
  // Font dicts 0 and 2 of the source survive as 0 and 1.
  for (int32_t k = 0; k < 3; ++k) {
    KW_FD& fd = otcArrayAppend<KW_FD>(&r.font->fds);
    fd.used = k != 1;
    // Widths are counted and chosen by the new index, while the DICT bytes belong to the source
    // font dict that has that index. Choice 1 must therefore write to fds[2], and the dropped
    // fds[1] must stay empty. Mixing up the two indices would show here.
    fd.new_index = k == 2 ? 1 : (k == 0 ? 0 : -1);
  }
  CountWidths(r.kw, 0, {{1000, 4}});
  CountWidths(r.kw, 1, {{500, 10}, {600, 10}});
  ChooseWidths(r.kw, r.font, 0);
  ChooseWidths(r.kw, r.font, 1);
  const auto* fds = otcArrayItems<KW_FD>(&r.font->fds);
  // 0xFA 0x7C is (250 - 247) * 256 + 124 + 108 = 1000, followed by the operator for the default
  // width. The other dict gets 500 and 607, as in the case of two widths ten times each.
  EXPECT_EQ(kwtest::Bytes(fds[0].private_dict), (std::vector<uint8_t>{0xFA, 0x7C, 20}));
  EXPECT_TRUE(kwtest::Bytes(fds[1].private_dict).empty());
  EXPECT_EQ(kwtest::Bytes(fds[2].private_dict),
            (std::vector<uint8_t>{0xF8, 0x88, 20, 0xF8, 0xF3, 21}));
  EXPECT_TRUE(kwtest::Bytes(r.font->private_dict).empty());
}

// --- The walk ---

// The standard flex and hint-replacement subroutines.
const std::vector<std::string> kStandardSubrs = {
    "3 0 callothersubr pop pop setcurrentpoint return",
    "0 1 callothersubr return",
    "0 2 callothersubr return",
    "1 3 callothersubr pop callsubr return",
    "0 60 hstem return",
    "0 0 rmoveto return",
};
// A flex of depth 50 between (100, 0) and (200, 0), level ends.
const char* const kFlex =
    "1 callsubr 50 0 rmoveto 2 callsubr -40 0 rmoveto 2 callsubr 20 10 rmoveto 2 callsubr "
    "20 0 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 20 -10 rmoveto 2 callsubr 10 0 rmoveto "
    "2 callsubr 50 200 0 0 callsubr";

// One glyph in and out: its Type 1 text, the Type 2 text expected for it and the exact warnings,
// in the order they are raised.
struct WalkCase {
  const char* name;
  std::string type1;
  std::string type2;
  std::vector<std::string> warnings;
};

// Gives each case a font of its own, so the glyph is at position 0 and its width becomes the
// default. Size has to run before Glyph. Lines that begin with "--- " are dropped before the
// warnings are compared; what remains must match completely, so an unexpected warning fails the
// case too.
void RunWalkCases(const std::vector<WalkCase>& cases, uint32_t options = 0) {
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recoding r(options);
    r.Subrs(kStandardSubrs);
    ASSERT_EQ(r.Add(c.type1), 0) << r.Error();
    r.Size();
    EXPECT_EQ(r.Glyph(0), c.type2);
    std::vector<std::string> warnings;
    for (const std::string& w : r.host.warnings)
      if (w.rfind("--- ", 0) != 0) warnings.push_back(w);
    EXPECT_EQ(warnings, c.warnings);
  }
}

// Several expected texts follow from positions rather than operands. In the seac case adx becomes
// 300 + 10 - 20 = 290. In the setcurrentpoint case the pen is at (10, 0), so 50 60 turns into a
// move by 40 60; after the next line it is at (60, 60), and 70 80 becomes 10 20. In the flex case
// the first two moves, 50 and -40, add up to the leading 10 of hflex.
TEST(RecoderWalkTest, OperatorsReachTheRecorder) {
  // One glyph per font: its width is the default and is not written.
  const std::string unhinted = "unhinted <A>";
  // Type 2 stems are written as distances from the previous edge: stems 0 50 and 0 60 become "0 50
  // -50 60", and the two masks switch from one to the other. Moves and lines take their shortest
  // operator, so a move by nothing is still written, as "0 vmoveto", and alternating lines join
  // into one operator. The result of an arithmetic othersubr is computed in the Type 2 charstring,
  // so a div that uses it has to stay there as an operator.
  RunWalkCases({
      {"side bearing moves the first point",
       "30 500 hsbw 0 0 rmoveto 100 100 rlineto endchar",
       "30 hmoveto 100 100 rlineto endchar",
       {unhinted}},
      {"sbw sets both side bearings",
       "10 20 500 0 sbw 0 0 rmoveto 100 0 rlineto endchar",
       "10 20 rmoveto 100 hlineto endchar",
       {unhinted}},
      {"sbw with a vertical width",
       "10 20 500 5 sbw 0 0 rmoveto 100 0 rlineto endchar",
       "10 20 rmoveto 100 hlineto endchar",
       {unhinted, "sbw with vertical width (ignored) <A>"}},
      {"one-operand moves and lines",
       "0 500 hsbw 5 hmoveto 7 vlineto 8 hlineto 3 vmoveto 9 hlineto endchar",
       "5 hmoveto 7 8 vlineto 3 vmoveto 9 hlineto endchar",
       {unhinted}},
      {"the old moveto",
       "0 500 hsbw 4 5 op:15 9 hlineto endchar",
       "4 5 rmoveto 9 hlineto endchar",
       {unhinted}},
      {"curves in their three Type 1 forms",
       "0 500 hsbw 0 0 rmoveto 1 2 3 4 5 6 rrcurveto 10 20 30 40 vhcurveto "
       "10 20 30 40 hvcurveto endchar",
       "0 vmoveto 1 2 3 4 5 6 rrcurveto 10 20 30 40 10 20 30 40 vhcurveto endchar",
       {unhinted}},
      {"subroutine bodies are walked in place",
       "0 500 hsbw 5 callsubr 100 hlineto endchar",
       "0 vmoveto 100 hlineto endchar",
       {unhinted}},
      {"stems relative to the side bearing",
       "20 500 hsbw 0 100 hstem 10 30 vstem 0 0 rmoveto 100 hlineto 100 vlineto endchar",
       "0 100 hstem 30 30 vstem 20 hmoveto 100 100 hlineto endchar",
       {}},
      {"div to a fraction",
       "0 500 hsbw 0 0 rmoveto 100 3 div hlineto endchar",
       "0 vmoveto 33.3333 hlineto endchar",
       {unhinted}},
      // The five-byte number is taken as 16.16 and so is the divisor.
      {"div of a five-byte number by a small one",
       "0 500 hsbw 0 0 rmoveto 50000 5 div hlineto endchar",
       "0 vmoveto 10000 hlineto endchar",
       {unhinted}},
      // Five-byte numbers beyond 16.16 divide by each other, and an ordinary
      // number by one of them, at their true values.
      {"div of two five-byte numbers",
       "0 500 hsbw 0 0 rmoveto 2000000 100000 div hlineto 50000 100000 div vlineto endchar",
       "0 vmoveto 20 0.5 hlineto endchar",
       {unhinted}},
      {"div of a small number by a five-byte one",
       "0 500 hsbw 0 0 rmoveto 20000 40000 div hlineto endchar",
       "0 vmoveto 0.5 hlineto endchar",
       {unhinted}},
      {"div with one operand becomes the Type 2 div",
       "0 500 hsbw 0 0 rmoveto 10 hlineto 1 2 2 20 callothersubr 7 div 3 2 24 callothersubr "
       "endchar",
       "0 vmoveto 10 hlineto 1 2 op3082 7 div 3 op3092 endchar",
       {unhinted}},
      {"arithmetic othersubrs become Type 2 operators",
       "0 500 hsbw 0 0 rmoveto 10 hlineto 1 2 2 21 callothersubr 5 2 24 callothersubr endchar",
       "0 vmoveto 10 hlineto 1 2 op3083 5 op3092 endchar",
       {unhinted}},
      {"seac kept: adx corrected by the side bearings",
       "10 500 hsbw 20 300 200 65 194 seac",
       "290 200 65 194 endchar",
       {}},
      {"flex sequence",
       std::string("0 500 hsbw 0 0 rmoveto 100 0 rlineto ") + kFlex + " 0 100 rlineto endchar",
       "0 vmoveto 100 hlineto 10 20 10 20 20 20 10 hflex 100 vlineto endchar",
       {unhinted}},
      {"setcurrentpoint outside flex, twice",
       "0 500 hsbw 0 0 rmoveto 10 hlineto 50 60 setcurrentpoint 10 hlineto "
       "70 80 setcurrentpoint 10 hlineto endchar",
       "0 vmoveto 10 hlineto 40 60 rmoveto 10 hlineto 10 20 rmoveto 10 hlineto endchar",
       {unhinted, "illegal setcurrentpt (converted to move) <A> (X2)"}},
      {"two substitutions with no path between",
       "0 500 hsbw 0 50 hstem 0 0 rmoveto 100 hlineto 4 1 3 callothersubr pop callsubr "
       "4 1 3 callothersubr pop callsubr 100 vlineto endchar",
       "0 50 -50 60 hstemhm hintmask:80 0 vmoveto 100 hlineto hintmask:40 100 vlineto endchar",
       {"consecutive hint substitutions (collapsed) <A>"}},
      {"three lines after closepath without a move",
       "0 500 hsbw 0 0 rmoveto 10 hlineto closepath 10 hlineto closepath 10 hlineto closepath "
       "10 hlineto endchar",
       "0 vmoveto 10 hlineto 0 vmoveto 10 hlineto 0 vmoveto 10 hlineto 0 vmoveto 10 hlineto "
       "endchar",
       {unhinted, "no move after closepath (inserted) <A> (X3)"}},
  });
}

TEST(RecoderWalkTest, ExpandedCompositeDrawsBaseAndAccent) {
  // Glyphs by Standard code for the expansion: A (65) and acute (194).
  kwtest::FixtureText f;
  f.encoding = "/Encoding StandardEncoding def\n";
  f.charstrings =
      "/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND\n"
      "/A {\n\t0 600 hsbw\n\t0 50 hstem\n\t0 0 rmoveto\n\t300 700 rlineto\n"
      "\t300 -700 rlineto\n\tclosepath\n\tendchar\n\t} ND\n"
      "/acute {\n\t40 300 hsbw\n\t700 40 hstem\n\t0 700 rmoveto\n\t100 100 rlineto\n"
      "\tclosepath\n\tendchar\n\t} ND\n";
  f.charstring_count = 3;
  const std::string program = f.Program();
  ASSERT_FALSE(program.empty()) << "t1asm";
  Host host;
  // The font is parsed first so that the expansion can find the component glyphs by their standard
  // codes. Each case then begins the same font again and adds only its own composite.
  ASSERT_EQ(host.Parse(program, kKwExpandSeac), 0) << host.Error();
  KW_CONTEXT* kw = host.kw;

  struct Case {
    const char* name;
    std::string type1;
    std::string type2;  // "" for a bad charstring
  };
  // The accent is shifted by adx - asb = 200 - 40 = 160 and by 150, so its first point (40, 700)
  // lands on (200, 850). The base ends at (600, 0), hence the move -400 850. Its stem rises from
  // 700 to 850, which is 800 above the base stem's top edge at 50. In the failing cases, 66 has no
  // glyph in this font and 131 / 2 is 65.5.
  const Case cases[] = {
      {"base and accent, accent moved by (adx, ady)", "0 600 hsbw 40 200 150 65 194 seac",
       "0 50 800 40 hstemhm hintmask:80 0 vmoveto 300 700 300 -700 rlineto hintmask:40 "
       "-400 850 rmoveto 100 100 rlineto endchar"},
      {"a component code without a glyph", "0 600 hsbw 40 200 150 66 194 seac", ""},
      {"a component code that is no integer", "0 600 hsbw 40 200 150 131 2 div 194 seac", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Feed("");
    ASSERT_EQ(Catch([&] { RecoderBeginFont(kw, host.Font()); }), 0);
    const std::vector<uint8_t> bytes = T1(c.type1);
    const int code =
        Catch([&] { RecoderAddGlyph(kw, bytes.data(), int32_t(bytes.size()), 34, 0); });
    if (c.type2.empty()) {
      EXPECT_EQ(code, kwtest::kFatalCode);
      EXPECT_EQ(host.Error(), "bad charstring <A>");
      continue;
    }
    ASSERT_EQ(code, 0) << host.Error();
    RecoderCharstringsSize(kw, host.Font());
    OTC_ARRAY out;
    otcArrayInit(&out, 64, 64);
    RecoderFetch(kw, 0, &out);
    EXPECT_EQ(T2Text(kwtest::Bytes(out)), c.type2);
    otcArrayFree(&out);
  }
}

TEST(RecoderWalkTest, LongCurveRunSplitsAtTheStackLimit) {
  // Nine curves of six operands make 54, more than either stack limit allows in one operator, so
  // the run has to be split, and between whole curves.
  std::string curves;
  for (int k = 0; k < 9; ++k)
    curves += "1 2 3 4 5 6 rrcurveto ";
  for (uint32_t options : {0u, kKwSubroutinize}) {
    SCOPED_TRACE(options);
    Recoding r(options);
    EXPECT_EQ(r.kw->recoder->stack_limit, options ? 47 : 48);
    ASSERT_EQ(r.Add("0 500 hsbw 0 0 rmoveto " + curves + "endchar"), 0) << r.Error();
    r.Size();
    // Operands per rrcurveto: 8 curves fill 48, 7 fit in 47.
    std::istringstream words(r.Glyph(0));
    std::vector<int> run_sizes;
    int operands = 0;
    std::string word;
    while (words >> word) {
      // The operands counted so far belong to this operator and are recorded before the count
      // starts again. A word counts as a number if it ends in a digit, which holds here because
      // the operators this glyph produces end in letters.
      if (word == "rrcurveto") run_sizes.push_back(operands);
      const bool number = std::isdigit(uint8_t(word.back())) != 0;
      operands = number ? operands + 1 : 0;
    }
    // Seven curves need 42 operands and an eighth would make 48, one more than the 47 allowed when
    // subroutinizing. So the runs are 42 and 12 there, and 48 and 6 otherwise.
    EXPECT_EQ(run_sizes, options ? (std::vector<int>{42, 12}) : (std::vector<int>{48, 6}));
    // The subroutinizer's separator follows the charstring.
    const std::string text = r.Glyph(0);
    const std::string tail = options ? "endchar sep" : "rrcurveto endchar";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  }
}

// --- Faults: each is a bad charstring, never a read or call out of bounds ---

TEST(RecoderFaultsTest, BoundedCallsAndArithmetic) {
  // Subroutine 0 calls itself; k of 2 to 11 calls k - 1, so that calling k
  // nests k deep; 12 ends without return; 13 is missing; 14 holds a seac.
  std::vector<std::string> subrs = {"0 callsubr return", "0 0 rmoveto return"};
  // Subroutine 1 is a leaf, so calling 10 nests ten deep, the Type 2 limit, and calling 11 goes
  // one too far. The three entries pushed after the loop get the numbers 12, 13 and 14, which
  // makes 15 the first number outside the list. Adding a subroutine changes what that case tests.
  for (int k = 2; k <= 11; ++k)
    subrs.push_back(std::to_string(k - 1) + " callsubr return");
  subrs.push_back("0 0 rmoveto");
  subrs.push_back("");
  subrs.push_back("0 0 0 65 194 seac");
  struct Case {
    const char* name;
    std::string body;  // after "0 500 hsbw"
    bool bad;
  };
  // Division is checked in the forms it can arrive in: div, the escaped operator and the
  // othersubr. A quotient must fit in 16.16, so 30000 / (1 / 100) = 3000000 is refused although
  // both operands are in range. The accepted cases sit just inside a limit, so a check made too
  // strict fails the test as well.
  const Case cases[] = {
      {"ten nested subroutine calls", "10 callsubr 10 hlineto endchar", false},
      {"eleven nested subroutine calls", "11 callsubr 10 hlineto endchar", true},
      {"a subroutine that calls itself", "0 callsubr endchar", true},
      {"a negative subroutine number", "-1 callsubr endchar", true},
      {"a subroutine number at the count", "15 callsubr endchar", true},
      {"a missing subroutine", "13 callsubr endchar", true},
      {"a subroutine that ends without return", "12 callsubr endchar", true},
      {"a glyph that returns", "0 0 rmoveto 10 hlineto return", true},
      {"callsubr with an empty stack", "callsubr endchar", true},
      {"a negative othersubr", "0 -1 callothersubr endchar", true},
      {"othersubr 31", "0 31 callothersubr endchar", true},
      {"othersubr 4, which has no meaning", "0 4 callothersubr endchar", true},
      {"callothersubr with one operand", "0 callothersubr endchar", true},
      {"div by zero", "0 0 rmoveto 10 0 div hlineto endchar", true},
      {"escaped div by zero", "0 0 rmoveto 10 0 esc:25 hlineto endchar", true},
      {"othersubr 23 by zero", "0 0 rmoveto 10 0 2 23 callothersubr hlineto endchar", true},
      // Type 2 would hand an unused result to the next operator as its operand.
      {"an othersubr result left unused", "0 0 rmoveto 1 2 2 20 callothersubr 10 hlineto endchar",
       true},
      {"escaped div with one operand", "0 0 rmoveto 10 esc:25 endchar", true},
      {"a quotient outside 16.16", "0 0 rmoveto 30000 1 100 div div hlineto endchar", true},
      {"othersubr 23 quotient outside 16.16",
       "0 0 rmoveto 30000 1 100 div 2 23 callothersubr hlineto endchar", true},
      // A five-byte number divided by an ordinary one divides as integers:
      // 40000 / 1 is out of range.
      {"large-number div overflowing", "0 0 rmoveto 40000 1 div hlineto endchar", true},
      {"roll with a negative count", "0 0 rmoveto 1 2 -1 1 esc:30 endchar", true},
      {"a kept composite whose seac is in a subroutine", "14 callsubr", false},
      {"hsbw with one operand", "hsbw endchar", true},
      {"sbw with three operands", "1 2 3 sbw endchar", true},
      {"a line with no operand", "0 0 rmoveto rlineto endchar", true},
      {"setcurrentpoint outside flex with one operand", "0 0 rmoveto 5 setcurrentpoint endchar",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recoding r;
    r.Subrs(subrs);
    const int code = r.Add("0 500 hsbw " + c.body);
    if (c.bad) {
      EXPECT_EQ(code, kwtest::kFatalCode);
      EXPECT_EQ(r.Error(), "bad charstring <A>");
    } else {
      // For the accepted bodies only acceptance is tested; the bytes they produce are not looked
      // at.
      EXPECT_EQ(code, 0) << r.Error();
    }
  }
}

// The nesting limit does not help here, since the calls go only four deep. What has to be bounded
// is the total amount read.
TEST(RecoderFaultsTest, RepeatedCallsAreBoundedPerGlyphAndPerFont) {
  // Subroutine 1 calls 0 ten thousand times, 2 calls 1 as often and 3 calls
  // 2: a glyph calling 3 would read 10^12 subroutines. It is refused after
  // its share of reading, and so is a font of glyphs that each stay within
  // theirs but together read too much.
  auto repeat = [](const std::string& call, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
      text += call + " ";
    return text + "return";
  };
  Recoding r;
  r.Subrs({"return", repeat("0 callsubr", 10000), repeat("1 callsubr", 10000),
           repeat("2 callsubr", 10000), repeat("1 callsubr", 30)});
  EXPECT_EQ(r.Add("0 500 hsbw 3 callsubr endchar"), kwtest::kFatalCode);
  EXPECT_EQ(r.Error(), "bad charstring <A>");
  // 30 walks of subroutine 1 read about 900 000 bytes: one glyph may, but
  // not the hundredth of them.
  RecoderBeginFont(r.kw, r.font);
  r.Subrs({"return", repeat("0 callsubr", 10000), "", "", repeat("1 callsubr", 30)});
  int added = 0;
  // One walk of subroutine 1 reads 10000 calls of 2 bytes, 10000 returns and its own return, 30001
  // bytes, and subroutine 4 does this 30 times. Accepting 41 to 99 such glyphs puts the limit for
  // a font between about 37 and 90 million bytes. The bound of 200 ends the loop should no limit
  // apply.
  while (added < 200 && r.Add("0 500 hsbw 4 callsubr endchar") == 0)
    ++added;
  EXPECT_GT(added, 40);
  EXPECT_LT(added, 100);
  EXPECT_EQ(r.Error(), "bad charstring <A>");
}

TEST(RecoderFaultsTest, CompositeInsideAnExpandedComposite) {
  // "A" is itself a composite here: expanding Aacute would expand A in turn.
  kwtest::FixtureText f;
  f.encoding = "/Encoding StandardEncoding def\n";
  f.charstrings =
      "/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND\n"
      "/A {\n\t0 600 hsbw\n\t0 0 0 65 194 seac\n\t} ND\n"
      "/acute {\n\t40 300 hsbw\n\t0 700 rmoveto\n\t100 100 rlineto\n\tendchar\n\t} ND\n";
  f.charstring_count = 3;
  const std::string program = f.Program();
  ASSERT_FALSE(program.empty()) << "t1asm";
  Host host;
  EXPECT_EQ(host.Parse(program, kKwExpandSeac), kwtest::kFatalCode);
  EXPECT_EQ(host.Error(), "bad charstring <A>");
  // The error leaves the parse in the middle of a nested walk. After closing, no block may be
  // left, so what that walk had allocated must have been released too.
  host.Close();
  EXPECT_EQ(host.live_blocks, 0);
}

// --- Widths settled in the glyphs ---

// The first word of each settled glyph ("" when it starts with its move),
// and a check that the predicted size is what the glyphs take.
std::vector<std::string> SettledWidths(Recoding& r) {
  // The size must be asked for before any glyph is fetched: this call settles the widths, and its
  // result is the prediction checked against the fetched bytes at the end.
  const int64_t size = r.Size();
  int64_t fetched = 0;
  std::vector<std::string> firsts;
  for (int32_t i = 0; i < RecoderGlyphCount(r.kw); ++i) {
    fetched += int64_t(r.Fetch(i).size());
    const std::string text = r.Glyph(i);
    const std::string first = text.substr(0, text.find(' '));
    // Every glyph here starts with the stem "0 10 hstem", after its width.
    firsts.push_back(text.rfind("0 10 hstem", 0) == 0 ? "" : first);
  }
  // Compares the total of the bytes really delivered with the predicted size, so a width counted
  // at the wrong length shows up even if its value reads correctly.
  EXPECT_EQ(size, fetched);
  return firsts;
}

// The stem comes right after the width, so a written width is the first word of the charstring and
// an omitted one leaves "0 10 hstem" in front, which is how SettledWidths tells them apart. The
// width is text so that it can hold a div.
std::string WidthGlyph(const std::string& width) {
  return "0 " + width + " hsbw 0 10 hstem 0 0 rmoveto 10 hlineto endchar";
}

TEST(RecoderWidthsTest, WidthsSettledInTheGlyphs) {
  struct Case {
    const char* name;
    std::vector<std::string> widths;  // as Type 1 text
    std::vector<std::string> written;
    std::vector<uint8_t> dict;
    std::vector<std::string> warnings;
  };
  const std::vector<std::string> nine(9, "500");
  std::vector<std::string> fractional_tenth = nine;
  // 501 / 2 = 250.5 comes after nine whole widths and before another. One fractional width gives
  // up the choice for the whole font, so the widths around it are written in full as well and the
  // DICT stays empty.
  fractional_tenth.push_back("501 2 div");
  fractional_tenth.push_back("500");
  std::vector<std::string> fractional_written(9, "500");
  fractional_written.push_back("250.5");
  fractional_written.push_back("500");
  std::vector<std::string> two_widths;
  std::vector<std::string> two_written;
  for (int k = 0; k < 10; ++k) {
    two_widths.insert(two_widths.end(), {"500", "600"});
    // 500 is the default and leaves nothing in the glyph; 600 is written as its distance from the
    // nominal, 600 - 607 = -7.
    two_written.insert(two_written.end(), {"", "-7"});
  }
  const Case cases[] = {
      {"one width everywhere is the default",
       {"500", "500", "500"},
       {"", "", ""},
       {0xF8, 0x88, 20},
       {}},
      {"two widths ten times each", two_widths, two_written, {0xF8, 0x88, 20, 0xF8, 0xF3, 21}, {}},
      {"a fractional tenth width",
       fractional_tenth,
       fractional_written,
       {},
       {"font has fractional width(s)"}},
      {"widths too far apart for one nominal",
       {"-20000", "-20000", "0", "0", "0", "20000"},
       {"-20000", "-20000", "0", "0", "0", "20000"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recoding r;
    for (const std::string& width : c.widths)
      ASSERT_EQ(r.Add(WidthGlyph(width)), 0) << r.Error();
    EXPECT_EQ(SettledWidths(r), c.written);
    EXPECT_EQ(kwtest::Bytes(r.font->private_dict), c.dict);
    std::vector<std::string> warnings;
    for (const std::string& w : r.host.warnings)
      if (w.rfind("--- ", 0) != 0) warnings.push_back(w);
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(RecoderWidthsTest, EachFontDictSettlesItsOwnWidths) {
  Recoding r(0, kKwFontCID);
  for (int32_t k = 0; k < 2; ++k) {
    KW_FD& fd = otcArrayAppend<KW_FD>(&r.font->fds);
    fd.used = true;
    fd.new_index = k;
  }
  // Font dict 0: 1000 only; font dict 1: 500 and 600 ten times each.
  ASSERT_EQ(r.Add(WidthGlyph("1000"), 0, 0), 0) << r.Error();
  // Widths 500 and 600 alternate, so glyphs 1 to 20 all belong to font dict 1 and the even
  // positions hold 600.
  for (int k = 0; k < 10; ++k) {
    ASSERT_EQ(r.Add(WidthGlyph("500"), uint16_t(1 + 2 * k), 1), 0) << r.Error();
    ASSERT_EQ(r.Add(WidthGlyph("600"), uint16_t(2 + 2 * k), 1), 0) << r.Error();
  }
  // A last glyph returns to font dict 0 after twenty of the other. Its 1000 must be settled with
  // dict 0's default and so vanish; a recoder that used the most recent dict for all glyphs would
  // write something here.
  ASSERT_EQ(r.Add(WidthGlyph("1000"), 21, 0), 0) << r.Error();
  const std::vector<std::string> written = SettledWidths(r);
  EXPECT_EQ(written[0], "");
  EXPECT_EQ(written[1], "");
  EXPECT_EQ(written[2], "-7");
  EXPECT_EQ(written[21], "");
  const auto* fds = otcArrayItems<KW_FD>(&r.font->fds);
  EXPECT_EQ(kwtest::Bytes(fds[0].private_dict), (std::vector<uint8_t>{0xFA, 0x7C, 20}));
  EXPECT_EQ(kwtest::Bytes(fds[1].private_dict),
            (std::vector<uint8_t>{0xF8, 0x88, 20, 0xF8, 0xF3, 21}));
}

// --- Per font ---

TEST(RecoderFontTest, BeginFontSetsTheModeOfTheFont) {
  struct Case {
    const char* name;
    uint32_t options;
    uint32_t flags;
    int32_t masters;
    int stack_limit;
    bool optimise;
    int32_t output_step;
    int32_t ends_step;
  };
  // Subroutinizing lowers the stack limit by one, a CID-keyed font gets larger growth steps for
  // its output buffers, and with two masters the width choice is off, so the glyphs carry their
  // widths. Each row changes one setting against the first, so a failure points at that setting.
  const Case cases[] = {
      {"name-keyed", 0, 0, 1, 48, true, 10000, 50},
      {"subroutinized", kKwSubroutinize, 0, 1, 47, true, 10000, 50},
      {"CID-keyed buffers", 0, kKwFontCID, 1, 48, true, 1000000, 1000},
      {"two masters carry their widths", 0, 0, 2, 48, false, 10000, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    KW_CONTEXT* kw = host.Open();
    KW_FONT& font = otcArrayAppend<KW_FONT>(&kw->set->fonts);
    font.flags = c.flags;
    kw->options = c.options;
    // The number of masters has to be in the context before the font is begun, as the recoder
    // takes its own copy then.
    kw->master_count = c.masters;
    ASSERT_EQ(Catch([&] { RecoderBeginFont(kw, &font); }), 0) << host.Error();
    const RECODER* rc = kw->recoder;
    EXPECT_EQ(rc->stack_limit, c.stack_limit);
    EXPECT_EQ(rc->optimise_widths, c.optimise);
    EXPECT_EQ(rc->master_count, c.masters);
    EXPECT_EQ(rc->output.increment, c.output_step);
    EXPECT_EQ(rc->ends.increment, c.ends_step);
    EXPECT_NE(kw->charstring_kind, nullptr);
  }
}

TEST(RecoderFontTest, SubroutinizingRefusesAnotherCharstringKind) {
  // Stands for a charstring kind that this recoder did not set. It is static because the context
  // keeps its address.
  static const int kOtherKind = 1;
  Recoding r;
  // The kind this recoder set stays acceptable for the next font.
  r.kw->options = kKwSubroutinize;
  EXPECT_EQ(Catch([&] { RecoderBeginFont(r.kw, r.font); }), 0) << r.Error();
  r.kw->charstring_kind = &kOtherKind;
  r.kw->options = 0;
  EXPECT_EQ(Catch([&] { RecoderBeginFont(r.kw, r.font); }), 0) << r.Error();
  // Set again so that the third call does not depend on what the second left in the context. Only
  // the option differs between the two: another kind is accepted without subroutinizing and
  // refused with it.
  r.kw->charstring_kind = &kOtherKind;
  r.kw->options = kKwSubroutinize;
  EXPECT_EQ(Catch([&] { RecoderBeginFont(r.kw, r.font); }), kwtest::kFatalCode);
  EXPECT_EQ(r.Error(), "can't mix charstring types when subroutinizing");
}

TEST(RecoderFontTest, AbandonedGlyphLeavesNothingBehind) {
  Recoding r;
  std::vector<std::string> subrs = {"0 0 rmoveto return", "0 callsubr return"};
  for (int k = 2; k <= 10; ++k)
    subrs.push_back(std::to_string(k - 1) + " callsubr return");
  r.Subrs(subrs);
  ASSERT_EQ(r.Add(WidthGlyph("500")), 0) << r.Error();
  // Subroutine k nests k + 1 deep: 10 is abandoned ten calls deep.
  EXPECT_EQ(r.Add("0 500 hsbw 10 callsubr endchar"), kwtest::kFatalCode);
  // The next font starts clean: ten nested calls are allowed again and the
  // glyph count starts from nothing.
  RecoderBeginFont(r.kw, r.font);
  r.Subrs(subrs);
  ASSERT_EQ(r.Add("0 500 hsbw 0 10 hstem 9 callsubr 10 hlineto endchar"), 0) << r.Error();
  EXPECT_EQ(RecoderGlyphCount(r.kw), 1);
  r.Size();
  // The width 500 is missing from the text because the new font has one width and makes it the
  // default. The "0 vmoveto" comes from subroutine 0 at the bottom of the ten calls, so the whole
  // chain was walked.
  EXPECT_EQ(r.Glyph(0), "0 10 hstem 0 vmoveto 10 hlineto endchar");
  r.host.Close();
  EXPECT_EQ(r.host.live_blocks, 0);
}

}  // namespace
