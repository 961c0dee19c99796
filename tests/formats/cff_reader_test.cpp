// Reading CFF tables into fonts: INDEX structures, DICT tokens, the Top,
// Font and Private DICT values, FDSelect, charset and encoding, the glyph
// loop, the Multiple Master design space and fvar, and the structural faults
// a hostile table may hold. The tables are built here byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "formats/cff_reader.h"
#include "formats/tt_streams.h"
#include "model/components.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/ttinfo.h"
#include "support/cff_real.h"
#include "support/numeric_locale.h"
#include "support/t1_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both vectors must be distinct: inserting a vector's own range into itself is undefined, since
// the insertion may move the bytes being read.
void Add(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// ---- DICT and charstring bytes ----

// An integer operand in its five-byte form, so that a DICT's size does not
// depend on the offsets it holds.
Bytes Int(int32_t v) {
  // The cast to unsigned makes the shifts well defined for negative values and yields the two's
  // complement bytes, high byte first: -2 becomes 29, FF, FF, FF, FE.
  const uint32_t u = uint32_t(v);
  return {29, uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
}

// A small integer operand in its one-byte form.
Bytes Small(int32_t v) {
  // Holds for -107 to 107, which give bytes 32 to 246. Nothing checks the range: 108 would give
  // 247, the first byte of a two-byte operand, and the reader would swallow the byte behind it.
  return {uint8_t(v + 139)};
}

// A real operand from its text ("-2.5E-3").
Bytes Real(const std::string& text) {
  return testsupport::CffRealBytes(text);
}

// Escaped operators go by 1000 plus their second byte, the same numbering ReadDictToken returns,
// so 1007 is written as 12, 7 and comes back as 1007. One numbering serves for both writing tables
// and checking tokens.
Bytes Op(int32_t op) {
  if (op >= 1000) return {12, uint8_t(op - 1000)};
  return {uint8_t(op)};
}

// Operands followed by an operator.
Bytes Entry(std::vector<Bytes> operands, int32_t op) {
  Bytes out;
  for (const Bytes& b : operands)
    Add(out, b);
  Add(out, Op(op));
  return out;
}

// Each value takes five bytes whatever its size, so an entry of n values is 5n + 1 bytes long, or
// 5n + 2 with an escaped operator. PrivateBlock and BuildCFF count on this when they work out
// offsets before the values are known.
Bytes Ints(std::vector<int32_t> values, int32_t op) {
  std::vector<Bytes> operands;
  for (int32_t v : values)
    operands.push_back(Int(v));
  return Entry(operands, op);
}

// An INDEX of the items with the given offSize (0: the smallest that fits).
Bytes Index(const std::vector<Bytes>& items, int offSize = 0) {
  // An INDEX without items is its two-byte count and nothing more, which is why the function
  // returns before the offSize. Otherwise one offset more than there are items follows, then the
  // data. The items "ab" and "c" give 0 2, 1, 1 3 4, a b c: nine bytes.
  Bytes out = {uint8_t(items.size() >> 8), uint8_t(items.size())};
  if (items.empty()) return out;
  // Offsets count from 1, so the largest one, which marks the end of the data, is 1 plus the sizes
  // of the items. That value decides the smallest offSize: 254 bytes of data still fit in one
  // byte, 255 need two. An offSize forced by the caller is not checked against it.
  size_t total = 1;
  for (const Bytes& item : items)
    total += item.size();
  if (offSize == 0) offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
  out.push_back(uint8_t(offSize));
  size_t at = 1;
  // Writes the low offSize bytes, high byte first. Bits above them are lost without notice, so a
  // forced offSize has to be wide enough for the total.
  auto offset = [&](size_t v) {
    for (int k = offSize - 1; k >= 0; --k)
      out.push_back(uint8_t(v >> (8 * k)));
  };
  offset(at);
  for (const Bytes& item : items) {
    at += item.size();
    offset(at);
  }
  for (const Bytes& item : items)
    Add(out, item);
  return out;
}

// The shortest complete charstring: no outline, no hints and no width of its own, so a glyph made
// from it shows the default width of the Private DICT it belongs to. The CID tests use this to see
// which Font DICT a glyph was given.
const Bytes kEndchar = {14};

// One Font DICT's Private DICT and local subroutines.
struct PRIVATESPEC {
  Bytes dict;                // without Subrs
  std::vector<Bytes> subrs;  // local subroutines; none: no Subrs operator
};

// The parts of a table; the defaults make a font of two empty glyphs named
// from the ISOAdobe charset (".notdef" and "space").
struct CFFSPEC {
  std::vector<Bytes> names = {{'T', 'e', 's', 't'}};
  // A test may also put an offset operator here by hand, for instance to select a predefined
  // charset or to point past the table. It should then leave the matching member unset, or
  // BuildCFF writes that operator a second time behind this one.
  Bytes top;  // Top DICT entries before the offsets
  std::vector<std::string> strings;
  std::vector<Bytes> gsubrs;
  std::vector<Bytes> charstrings = {kEndchar, kEndchar};
  bool charStrings = true;          // write the CharStrings operator
  std::optional<Bytes> charset;     // custom charset data
  std::optional<Bytes> encoding;    // custom encoding data
  std::optional<PRIVATESPEC> priv;  // the Top DICT's Private
  std::vector<PRIVATESPEC> fds;     // a FDArray (CID-keyed) when not empty
  // Written whenever it is set, whether or not there are Font DICTs, so that a test can build a
  // table with one and not the other.
  std::optional<Bytes> fdSelect;
  int charStringsOffSize = 0;
};

// The Private DICT bytes with the Subrs operator pointing just behind them,
// followed by the subroutines.
Bytes PrivateBlock(const PRIVATESPEC& p, int32_t* dictSize) {
  Bytes dict = p.dict;
  if (!p.subrs.empty()) {
    // The Subrs offset counts from the start of the Private DICT and must cover the Subrs entry
    // itself: five operand bytes and one operator byte. A DICT of 6 bytes becomes 12 bytes long
    // and holds the offset 12, where the subroutines begin.
    const int32_t size = int32_t(dict.size()) + 6;
    Add(dict, Ints({size}, 19));
  }
  *dictSize = int32_t(dict.size());
  // Added after the size has been taken, since the size in the Top or Font DICT covers the DICT
  // alone. Counting the INDEX as well would make the reader parse subroutines as DICT entries.
  if (!p.subrs.empty()) Add(dict, Index(p.subrs));
  return dict;
}

// Lays the table out as header, Name INDEX, Top DICT INDEX, String INDEX and global subroutines,
// followed by a body with the parts the DICTs point to. Offsets in the Top and Font DICTs count
// from the first header byte, so the table can be placed anywhere in a stream.
Bytes BuildCFF(const CFFSPEC& spec) {
  Bytes head = {1, 0, 4, 4};
  Add(head, Index(spec.names));
  // The Top DICT is sized with zero offsets first; the five-byte operands
  // keep its size when the offsets go in.
  auto topDict = [&](const std::vector<int32_t>& at) {
    // The slots of `at` are 0 charset, 1 encoding, 2 CharStrings, 3 and 4 the size and offset of
    // the Private DICT, 5 FDArray and 6 FDSelect. The same conditions must hold in both calls: an
    // entry present in just one of them would shift the whole body.
    Bytes dict = spec.top;
    if (spec.charset) Add(dict, Ints({at[0]}, 15));
    if (spec.encoding) Add(dict, Ints({at[1]}, 16));
    if (spec.charStrings) Add(dict, Ints({at[2]}, 17));
    if (spec.priv) Add(dict, Ints({at[3], at[4]}, 18));
    if (!spec.fds.empty()) Add(dict, Ints({at[5]}, 1036));
    if (spec.fdSelect) Add(dict, Ints({at[6]}, 1037));
    return dict;
  };
  std::vector<Bytes> stringItems;
  for (const std::string& s : spec.strings)
    stringItems.emplace_back(s.begin(), s.end());
  // These two INDEXes have no operator that points to them. The reader finds them by their place
  // directly behind the Top DICT INDEX, so they are written even when they are empty, as two zero
  // bytes each.
  const Bytes tail = [&] {
    Bytes t = Index(stringItems);
    Add(t, Index(spec.gsubrs));
    return t;
  }();
  std::vector<int32_t> at(7, 0);
  // The body's first byte. For the default spec this is 4 header bytes, 9 for the Name INDEX, 11
  // for the Top DICT INDEX and 4 for the two empty INDEXes: 28. The CharStrings INDEX then starts
  // at 28 and the table ends at 36.
  const size_t start = head.size() + Index({topDict(at)}).size() + tail.size();
  Bytes body;
  // Appends a part to the body and returns where it starts in the table. The offset has to be
  // taken before the append. Parts lie in the order of these calls, so the last one placed also
  // ends the table.
  auto place = [&](const Bytes& b) {
    const int32_t offset = int32_t(start + body.size());
    Add(body, b);
    return offset;
  };
  if (spec.charset) at[0] = place(*spec.charset);
  if (spec.encoding) at[1] = place(*spec.encoding);
  at[2] = place(Index(spec.charstrings, spec.charStringsOffSize));
  if (spec.priv) {
    int32_t size = 0;
    const Bytes block = PrivateBlock(*spec.priv, &size);
    at[4] = place(block);
    at[3] = size;
  }
  // The Private blocks go in first because each Font DICT must hold the size and offset of its own
  // block. The Font DICTs are then collected in one INDEX, in the order of spec.fds, which gives
  // them the numbers FDSelect uses.
  if (!spec.fds.empty()) {
    std::vector<Bytes> fontDicts;
    for (const PRIVATESPEC& p : spec.fds) {
      int32_t size = 0;
      const Bytes block = PrivateBlock(p, &size);
      const int32_t offset = place(block);
      fontDicts.push_back(Ints({size, offset}, 18));
    }
    at[5] = place(Index(fontDicts));
  }
  if (spec.fdSelect) at[6] = place(*spec.fdSelect);
  Bytes out = head;
  Add(out, Index({topDict(at)}));
  Add(out, tail);
  Add(out, body);
  return out;
}

// A stream holding the bytes after `lead` zero bytes.
std::unique_ptr<TTF_FILE_RAM> Stream(const Bytes& bytes, int32_t lead = 0) {
  // The buffer is one byte larger than its content. The tests that pass Length() as a limit depend
  // on it counting the bytes written and not this capacity: an INDEX with its last byte cut off
  // would otherwise still seem to fit.
  auto s = std::make_unique<TTF_FILE_RAM>(int32_t(bytes.size()) + lead + 1);
  const Bytes zeros(size_t(lead), 0);
  s->Write(zeros.data(), lead);
  s->Write(bytes.data(), int32_t(bytes.size()));
  s->Seek(0, kTtfSeekSet);
  return s;
}

// The reader is kept beside the font because tests look at its warnings, its truncated flag and
// its local subroutines after the read. The font may be partly filled when result is not 0.
struct READ {
  std::unique_ptr<FONT> font = std::make_unique<FONT>();
  std::unique_ptr<CFF_READER> reader = std::make_unique<CFF_READER>();
  int32_t result = 0;
};

// Reads the table (after an fvar table when given) into a new font.
READ ReadTable(const Bytes& table, const Bytes* fvar = nullptr) {
  // The fvar table is read before the CFF table, since ReadCFF compares the axes of a
  // MultipleMaster entry with those already in the font. Both tables share one stream, the fvar
  // directly behind the CFF bytes.
  READ r;
  Bytes file = table;
  int32_t fvarAt = -1;
  if (fvar) {
    fvarAt = int32_t(file.size());
    Add(file, *fvar);
  }
  auto s = Stream(file);
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and so compile only in
  // functions returning void. The CFF read goes ahead even if this check fails.
  if (fvar) EXPECT_EQ(r.reader->ReadFvar(s.get(), fvarAt, r.font.get()), 0);
  // The length leaves out the fvar bytes behind the table, so a part that runs past the table's
  // end is caught although the stream still has data there.
  r.reader->table_length = uint32_t(table.size());
  r.result = r.reader->ReadCFF(s.get(), 0, r.font.get(), nullptr, 0);
  return r;
}

// A missing glyph or a null name gives an empty string. Building a std::string from a null pointer
// would be undefined, and this way a comparison simply fails.
std::string GlyphName(const FONT& f, int32_t i) {
  const GLYPH* g = f.GetGlyph(i);
  return g && g->Name() ? g->Name() : "";
}

// The arrays sit in a master while their counts sit in the font's info, so callers pass the two
// together. The count must not be larger than the array.
std::vector<int32_t> Values(const int32_t* v, int32_t n) {
  return std::vector<int32_t>(v, v + n);
}

// ---- INDEX, strings, biases ----

TEST(CffIndexTest, ReadsOrRefusesTheStructure) {
  struct CASE {
    const char* what;
    Bytes bytes;
    int64_t limit;  // 0: the stream's length
    int32_t result;
  };
  // Nine bytes: count 2, offSize 1, offsets 1, 3 and 4, then three bytes of data. The cases cut it
  // in two ways: `cut` lacks the last byte in the stream itself, while the case with a limit keeps
  // the stream whole and sets the limit to 8.
  const Bytes two = Index({{'a', 'b'}, {'c'}});
  Bytes cut = two;
  cut.pop_back();
  // Reading gives the item count or an error code. A count or offSize that cannot be read is
  // kCffEndOfData; a structure that contradicts itself or its limit is kCffBadIndex. With count
  // 200 and offSize 1 the INDEX needs 201 offset bytes, none of which are there.
  const CASE cases[] = {
      {"two items, offSize 1", two, 0, 2},
      {"offSize 4", Index({{'a', 'b'}, {'c'}}, 4), 0, 2},
      {"count 0", {0, 0}, 0, 0},
      {"offSize 0", {0, 1, 0, 1, 2}, 0, kCffBadIndex},
      {"offSize 5", {0, 1, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 'x'}, 0, kCffBadIndex},
      {"offsets backwards", {0, 2, 1, 1, 3, 2, 'a', 'b'}, 0, kCffBadIndex},
      {"first offset 0", {0, 1, 1, 0, 1, 'a'}, 0, kCffBadIndex},
      {"data past the stream", cut, 0, kCffBadIndex},
      {"data past the table", two, int64_t(two.size()) - 1, kCffBadIndex},
      {"offsets past the table", {0, 200, 1}, 0, kCffBadIndex},
      {"count cut off", {0}, 0, kCffEndOfData},
      {"offSize cut off", {0, 1}, 0, kCffEndOfData},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Stream(c.bytes);
    CFF_INDEX index;
    EXPECT_EQ(index.Read(s.get(), true, c.limit ? c.limit : s->Length()), c.result);
  }
  // Reads the same INDEX again behind three bytes of padding, so that a position taken from the
  // start of the INDEX and not from the start of the stream would show.
  auto s = Stream(two, 3);
  s->Seek(3, kTtfSeekSet);
  CFF_INDEX index;
  ASSERT_EQ(index.Read(s.get(), true, s->Length()), 2);
  // Padding 3, count 2, offSize 1 and three one-byte offsets: the data starts at 9, and the first
  // item lies there although its stored offset is 1.
  EXPECT_EQ(index.data_position, 3 + 2 + 1 + 3);
  EXPECT_EQ(index.ItemSize(0), 2);
  EXPECT_EQ(index.ItemSize(1), 1);
  EXPECT_EQ(index.ItemSize(2), 0);
  EXPECT_EQ(index.ItemSize(-1), 0);
  OWNED_STRING text;
  index.GetString(0, &text);
  EXPECT_STREQ(text.Get(), "ab");
  // The string still holds "ab" from the call before. An item number past the end must leave it
  // null, not keep the old text.
  index.GetString(2, &text);
  EXPECT_TRUE(text.IsNull());
}

TEST(CffReaderTest, SubrBiasBoundaries) {
  // A subroutine's number is the operand plus the bias, so a wrong bias calls the wrong subroutine
  // without any error. The pairs stand on both sides of the two limits, 1240 and 33900, and at the
  // ends of the count's 16-bit range.
  const std::pair<int32_t, int32_t> cases[] = {{0, 107},      {1239, 107},    {1240, 1131},
                                               {33899, 1131}, {33900, 32768}, {65535, 32768}};
  for (auto [count, bias] : cases)
    EXPECT_EQ(CFF_READER::SubrBias(count), bias) << count;
}

TEST(CffReaderTest, GetStringStandardThenStringIndex) {
  CFF_READER r;
  // SIDs 0 to 390 are the standard strings, so strings[0] answers to 391. 393 is the first SID
  // past the two added here and, like a negative one, gives null.
  r.strings = {"Alpha", "Beta"};
  EXPECT_STREQ(r.GetString(0), ".notdef");
  EXPECT_STREQ(r.GetString(390), "Semibold");
  EXPECT_STREQ(r.GetString(391), "Alpha");
  EXPECT_STREQ(r.GetString(392), "Beta");
  EXPECT_EQ(r.GetString(393), nullptr);
  EXPECT_EQ(r.GetString(-1), nullptr);
}

// ---- DICT tokens ----

struct TOKENS {
  int32_t op = 0;
  std::vector<int32_t> values;
  std::vector<double> reals;
};

// Reads up to the first operator and copies the operands still on the reader's stack. Each entry
// holds the number twice, as an integer and as a double. On an error the operands read before it
// stay on the stack, which the cut-off cases check.
TOKENS FirstToken(CFF_READER& r, const Bytes& bytes) {
  r.SetSource(bytes.data(), 0, int32_t(bytes.size()));
  TOKENS t;
  t.op = r.ReadDictToken();
  for (int32_t i = 0; i < r.stack_count; ++i) {
    t.values.push_back(r.stack[i].value);
    t.reals.push_back(r.stack[i].real);
  }
  return t;
}

TEST(CffDictTokenTest, OperandsAndOperators) {
  struct CASE {
    const char* what;
    Bytes bytes;
    int32_t op;
    std::vector<int32_t> values;
  };
  // One-byte operands are the byte less 139. In the two-byte forms, 250, 255 gives 3 * 256 + 255 +
  // 108 = 1131, and 254, 255 gives the same number negated. The list runs through the ends of each
  // form's range, where an error of one would show.
  const CASE cases[] = {
      {"one-byte forms", {32, 139, 246, 5}, 5, {-107, 0, 107}},
      {"two-byte forms", {247, 0, 250, 255, 251, 0, 254, 255, 17}, 17, {108, 1131, -108, -1131}},
      {"16-bit", {28, 0x80, 0x00, 28, 0x7F, 0xFF, 3}, 3, {-32768, 32767}},
      {"32-bit", {29, 0x80, 0, 0, 0, 29, 0, 1, 0, 0, 13}, 13, {INT32_MIN, 65536}},
      {"escaped operator", {139, 12, 7}, 1007, {0}},
      {"255 is skipped", {140, 255, 141, 0}, 0, {1, 2}},
      {"operator 27", {27}, 27, {}},
      {"end of data", {139, 140}, kCffEndOfData, {0, 1}},
      {"escape cut off", {139, 12}, kCffEndOfData, {0}},
      {"16-bit cut off", {28, 1}, kCffEndOfData, {}},
      {"32-bit cut off", {29, 1, 2, 3}, kCffEndOfData, {}},
      {"two-byte cut off", {247}, kCffEndOfData, {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFF_READER r;
    const TOKENS t = FirstToken(r, c.bytes);
    EXPECT_EQ(t.op, c.op);
    EXPECT_EQ(t.values, c.values);
  }
}

TEST(CffDictTokenTest, MoreThan48OperandsAreDropped) {
  CFF_READER r;
  Bytes bytes;
  // The first 50 values differ from each other, so the check on the last kept operand tells which
  // ones were dropped. Keeping the first 48 leaves 47 on top; keeping the last 48 would leave 59 %
  // 50 = 9.
  for (int i = 0; i < 60; ++i)
    bytes.push_back(uint8_t(139 + i % 50));
  bytes.push_back(6);
  const TOKENS t = FirstToken(r, bytes);
  EXPECT_EQ(t.op, 6);
  ASSERT_EQ(t.values.size(), 48u);
  EXPECT_EQ(t.values[47], 47);
}

TEST(CffDictTokenTest, RealsKeepTheExactValue) {
  struct CASE {
    const char* text;
    double real;
    int32_t value;
  };
  // The integer beside each real is the nearest one, with these halves going down: 2.5 gives 2 and
  // -0.5 gives -1, while -2.25 gives -2. Plain truncation would give 0 for -0.5.
  const CASE cases[] = {
      {"0.001", 0.001, 0},   {"0.039625", 0.039625, 0}, {"-2.25", -2.25, -2}, {"2.5", 2.5, 2},
      {"1E3", 1000.0, 1000}, {"25E-4", 0.0025, 0},      {"-.5", -0.5, -1},    {"12", 12.0, 12},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    CFF_READER r;
    Bytes bytes = Real(c.text);
    bytes.push_back(5);
    const TOKENS t = FirstToken(r, bytes);
    EXPECT_EQ(t.op, 5);
    ASSERT_EQ(t.reals.size(), 1u);
    // Compared without a tolerance: the text must convert to the very double the compiler makes of
    // the same literal. A value built up by repeated multiplication could miss it in the last bit.
    EXPECT_EQ(t.reals[0], c.real);
    EXPECT_EQ(t.values[0], c.value);
  }
  // d is ignored; more than 64 nibbles, or a cut-off real, fail.
  CFF_READER r;
  // The nibbles are 1, d, a, 5, f: the d is passed over, a is the decimal point and f ends the
  // number, giving 1.5. The nibble after the first f is padding, and the byte 5 behind it is the
  // operator.
  EXPECT_EQ(FirstToken(r, {30, 0x1D, 0xA5, 0xFF, 5}).reals, std::vector<double>{1.5});
  // Forty bytes of 0x11 are 80 digits, past the limit of 64, so the error comes before the end
  // nibble is reached.
  Bytes longReal = {30};
  for (int i = 0; i < 40; ++i)
    longReal.push_back(0x11);
  longReal.push_back(0xFF);
  EXPECT_EQ(FirstToken(r, longReal).op, kCffRealTooLong);
  EXPECT_EQ(FirstToken(r, {30, 0x12}).op, kCffEndOfData);
}

// The decimal comma of a German locale must not change what a real reads as.
TEST(CffDictTokenTest, RealsIgnoreTheNumericLocale) {
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale could be set";
  CFFSPEC spec;
  spec.top = Entry({Real("0.001"), Small(0), Small(0), Real("0.001"), Small(0), Small(0)}, 1007);
  spec.priv = PRIVATESPEC{Entry({Real("0.039625")}, 1009), {}};
  READ read = ReadTable(BuildCFF(spec));
  // The read has to happen while the comma locale is active, as that is what the test is about.
  // The usual locale returns before the checks, which no longer convert any text.
  locale.Restore();
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(read.font->masters.masters[0].font_matrix[0], 0.001);
  EXPECT_EQ(read.font->masters.masters[0].font_matrix[3], 0.001);
  EXPECT_EQ(read.font->masters.masters[0].blue_scale, 0.039625);
}

// ---- whole tables ----

TEST(CffReaderTest, TopDictValuesAndGlyphs) {
  CFFSPEC spec;
  // The three strings become SIDs 391, 392 and 393 in this order, and the version, full name and
  // family name entries below refer to them by those numbers.
  spec.strings = {"1.002", "Serivox Test", "Serivox"};
  spec.top = Ints({391}, 0);
  Add(spec.top, Ints({392}, 2));
  Add(spec.top, Ints({393}, 3));
  Add(spec.top, Ints({-20, -250, 1000, 900}, 5));
  Add(spec.top, Ints({4242}, 13));
  Add(spec.top, Ints({1, 2, 3}, 14));
  Add(spec.top, Ints({1}, 1001));
  Add(spec.top, Entry({Real("-12.5")}, 1002));
  Add(spec.top, Ints({-120}, 1003));
  Add(spec.top, Ints({60}, 1004));
  Add(spec.top,
      Entry({Real("0.001"), Small(0), Real("0.0002"), Real("0.001"), Small(0), Small(0)}, 1007));
  spec.charstrings = {kEndchar, kEndchar, kEndchar};
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  const FONT& f = *read.font;
  EXPECT_STREQ(f.info.font_name.Get(), "Test");
  EXPECT_STREQ(f.info.version.Get(), "1.002");
  EXPECT_STREQ(f.info.full_name.Get(), "Serivox Test");
  EXPECT_STREQ(f.info.family_name.Get(), "Serivox");
  EXPECT_EQ(f.info.unique_id, 4242);
  EXPECT_EQ(f.info.xuid_num, 3);
  EXPECT_EQ(f.info.xuid[2], 3);
  EXPECT_EQ(f.info.is_fixed_pitch, 1);
  EXPECT_EQ(f.info.italic_angle, -12.5);
  EXPECT_EQ(f.info.underline_position, -120);
  EXPECT_EQ(f.info.underline_thickness, 60);
  const MASTERINFO& m = f.masters.masters[0];
  EXPECT_EQ(m.font_bbox.xMin, -20);
  EXPECT_EQ(m.font_bbox.yMax, 900);
  EXPECT_EQ(m.font_matrix[0], 0.001);
  EXPECT_EQ(m.font_matrix[2], 0.0002);
  ASSERT_EQ(f.GlyphCount(), 3);
  EXPECT_EQ(GlyphName(f, 0), ".notdef");
  EXPECT_EQ(GlyphName(f, 1), "space");
  EXPECT_EQ(GlyphName(f, 2), "exclam");
  EXPECT_EQ(f.GetGlyph(1)->hints, nullptr);
  // A font with no MultipleMaster entry still has a design space with one master, so code that
  // walks the masters needs no special case for it.
  EXPECT_STREQ(f.mm_space->masters[0].name, "Untitled");
  EXPECT_EQ(read.reader->truncated, 0);
  EXPECT_TRUE(read.reader->warnings.empty());
}

TEST(CffReaderTest, PrivateDictValues) {
  CFFSPEC spec;
  // The reference points into the optional itself, so it stays good while spec.priv is not
  // assigned or emplaced again.
  Bytes& p = spec.priv.emplace().dict;
  // The arrays are written as differences from the value before: -15, 15, 485, 15 adds up to -15,
  // 0, 485, 500. The font keeps the sums, so a test must not compare against the numbers written
  // here.
  p = Ints({-15, 15, 485, 15}, 6);
  Add(p, Ints({-250, 10}, 7));
  Add(p, Ints({-15, 15}, 8));
  Add(p, Ints({-260, 10}, 9));
  Add(p, Ints({80}, 10));
  Add(p, Ints({88}, 11));
  Add(p, Ints({70, 20}, 1012));
  Add(p, Ints({90, 10}, 1013));
  Add(p, Entry({Real("0.039625")}, 1009));
  Add(p, Ints({9}, 1010));
  Add(p, Ints({2}, 1011));
  Add(p, Ints({1}, 1014));
  Add(p, Entry({Real("0.25")}, 1015));
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  const FONT& f = *read.font;
  const MASTERINFO& m = f.masters.masters[0];
  EXPECT_EQ(Values(m.blue_values, f.info.blue_values_num),
            (std::vector<int32_t>{-15, 0, 485, 500}));
  EXPECT_EQ(Values(m.other_blues, f.info.other_blues_num), (std::vector<int32_t>{-250, -240}));
  EXPECT_EQ(Values(m.family_blues, f.info.family_blues_num), (std::vector<int32_t>{-15, 0}));
  EXPECT_EQ(Values(m.family_other_blues, f.info.family_other_blues_num),
            (std::vector<int32_t>{-260, -250}));
  // StdHW 80 joins StemSnapH [70 90]; StdVW 88 joins StemSnapV [90 100].
  EXPECT_EQ(Values(m.stem_snap_h, f.info.stem_snap_h_num), (std::vector<int32_t>{70, 80, 90}));
  EXPECT_EQ(Values(m.stem_snap_v, f.info.stem_snap_v_num), (std::vector<int32_t>{88, 90, 100}));
  EXPECT_EQ(m.std_hw, 80);
  EXPECT_EQ(m.stem_width, 88);
  EXPECT_EQ(m.blue_scale, 0.039625);
  EXPECT_EQ(m.blue_shift, 9);
  EXPECT_EQ(m.blue_fuzz, 2);
  EXPECT_EQ(m.force_bold, 1);
  EXPECT_EQ(f.masters.force_bold_threshold, 0.25);
  ASSERT_EQ(f.ttinfo.hstem_data.Count(), 3);
  EXPECT_EQ(f.ttinfo.hstem_data.data()[1], TTINFO_STEMRECORD(80, 1000));
  ASSERT_EQ(f.ttinfo.vstem_data.Count(), 3);
  EXPECT_EQ(f.ttinfo.vstem_data.data()[0], TTINFO_STEMRECORD(88, 1000));
}

TEST(CffReaderTest, StandardStemMerge) {
  struct CASE {
    const char* what;
    Bytes dict;
    std::vector<int32_t> snap;
  };
  // StdHW is put into StemSnapH in sorted place, unless the list already has it. 70, 10 stands for
  // 70 and 80, so a StdHW of 80 adds nothing there; without StdHW the list stays 70, 90.
  const CASE cases[] = {
      {"no StemSnapH", Ints({80}, 10), {80}},
      {"StdHW already listed",
       [] {
         Bytes b = Ints({80}, 1012);
         Add(b, Ints({80}, 10));
         return b;
       }(),
       {80}},
      {"StdHW listed among others",
       [] {
         Bytes b = Ints({70, 10}, 1012);
         Add(b, Ints({80}, 10));
         return b;
       }(),
       {70, 80}},
      {"no StdHW", Ints({70, 20}, 1012), {70, 90}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFFSPEC spec;
    spec.priv = PRIVATESPEC{c.dict, {}};
    READ read = ReadTable(BuildCFF(spec));
    ASSERT_EQ(read.result, 0);
    const FONT& f = *read.font;
    EXPECT_EQ(Values(f.masters.masters[0].stem_snap_h, f.info.stem_snap_h_num), c.snap);
  }
}

TEST(CffReaderTest, ValuesPastTheCapacitiesAreDroppedWithAWarning) {
  CFFSPEC spec;
  // Each list is longer than its array: 16 against 14 for the blues, 12 against 10 for the other
  // blues, 13 against 12 for the stems and 22 against 20 for the XUID. Seven lists overflow,
  // matching the seven warnings expected below.
  std::vector<int32_t> blues(16, 10), others(12, 10), snaps(13, 5), xuid(22, 7);
  Bytes& p = spec.priv.emplace().dict;
  p = Ints(blues, 6);
  Add(p, Ints(others, 7));
  Add(p, Ints(blues, 8));
  Add(p, Ints(others, 9));
  Add(p, Ints(snaps, 1012));
  Add(p, Ints(snaps, 1013));
  Add(p, Ints({500}, 10));  // a full StemSnapH has no room for StdHW
  spec.top = Ints(xuid, 14);
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  const FONTINFO& info = read.font->info;
  EXPECT_EQ(info.blue_values_num, 14);
  EXPECT_EQ(info.other_blues_num, 10);
  EXPECT_EQ(info.family_blues_num, 14);
  EXPECT_EQ(info.family_other_blues_num, 10);
  EXPECT_EQ(info.stem_snap_h_num, 12);
  EXPECT_EQ(info.stem_snap_v_num, 12);
  EXPECT_EQ(info.xuid_num, 20);
  // The last value kept is the sum of the differences up to it: 14 times 10 is 140, and 12 times 5
  // is 60 for the stems. This shows that the surplus is cut at the end and that StdHW 500 did not
  // push out a stem.
  EXPECT_EQ(read.font->masters.masters[0].blue_values[13], 140);
  EXPECT_EQ(read.font->masters.masters[0].stem_snap_h[11], 60);
  EXPECT_EQ(read.reader->warnings.size(), 7u);
}

TEST(CffReaderTest, SixThousandGlyphsKeepFiveThousand) {
  CFFSPEC spec;
  spec.charstrings.assign(6000, kEndchar);
  // A format 2 charset with one range for every glyph after .notdef.
  spec.charset = Bytes{2, 0x01, 0x87, 0x17, 0x6E};  // SIDs from 391, 5999 glyphs
  int calls = 0;
  READ read;
  const Bytes table = BuildCFF(spec);
  auto s = Stream(table);
  read.reader->table_length = uint32_t(table.size());
  // The callback returns 0 to go on. The 250 calls expected for 5000 glyphs are one for each 20
  // glyphs kept, so the thousand glyphs dropped report nothing.
  read.result = read.reader->ReadCFF(
      s.get(), 0, read.font.get(),
      [&](int what, intptr_t) {
        if (what == progress::kPosition) ++calls;
        return 0;
      },
      0);
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(read.font->GlyphCount(), 5000);
  EXPECT_EQ(read.reader->truncated, 1);
  EXPECT_EQ(calls, 250);
  // SIDs past the String INDEX name nothing: the glyphs get unique names.
  EXPECT_EQ(GlyphName(*read.font, 1), "_1");
  EXPECT_EQ(GlyphName(*read.font, 4999), "_4999");
}

TEST(CffReaderTest, ProgressCancelKeepsTheGlyphsRead) {
  CFFSPEC spec;
  spec.charstrings.assign(50, kEndchar);
  READ read;
  const Bytes table = BuildCFF(spec);
  auto s = Stream(table);
  // Any glyph finished by the time of the cancel stays: stopping at position 20 leaves glyphs 0 to
  // 20, which is 21. A cancel is not an error, so the result is still 0.
  read.result = read.reader->ReadCFF(
      s.get(), 0, read.font.get(),
      [](int what, intptr_t data) { return what == progress::kPosition && data == 20 ? 1 : 0; }, 0);
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(read.font->GlyphCount(), 21);
}

TEST(CffReaderTest, CharsetForms) {
  struct CASE {
    const char* what;
    std::optional<Bytes> charset;
    std::vector<std::string> names;
  };
  // Glyph 0 is not listed in a charset, so the first SID belongs to glyph 1. In the format 1 case
  // the first range gives SIDs 34 and 35 to glyphs 1 and 2, and the second has 201 SIDs for the
  // one glyph left; the surplus is ignored.
  const CASE cases[] = {
      {"ISOAdobe", std::nullopt, {".notdef", "space", "exclam", "quotedbl"}},
      {"format 0", Bytes{0, 1, 0x87, 0, 34, 0, 3}, {".notdef", "B1", "A", "quotedbl"}},
      {"format 1 past the glyphs",
       Bytes{1, 0, 34, 1, 0, 3, 200},
       {".notdef", "A", "B", "quotedbl"}},
      {"format 2", Bytes{2, 0, 34, 0, 5}, {".notdef", "A", "B", "C"}},
      // An unknown format leaves every SID 0; the repeated name is not
      // given twice.
      {"unknown format", Bytes{7}, {".notdef", "_1", "_2", "_3"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFFSPEC spec;
    spec.strings = {"B1"};
    spec.charstrings.assign(4, kEndchar);
    spec.charset = c.charset;
    READ read = ReadTable(BuildCFF(spec));
    ASSERT_EQ(read.result, 0);
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(GlyphName(*read.font, i), c.names[size_t(i)]) << i;
  }
  CFFSPEC expert;
  // The operand 1 is not an offset but selects the predefined Expert charset, so the entry goes in
  // by hand and spec.charset stays unset.
  expert.top = Ints({1}, 15);
  expert.charstrings.assign(3, kEndchar);
  READ read = ReadTable(BuildCFF(expert));
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(GlyphName(*read.font, 1), "space");
  EXPECT_EQ(GlyphName(*read.font, 2), "exclamsmall");
}

TEST(CffReaderTest, CustomEncoding) {
  fixtures::T1ProgramFolderScope folder;
  struct CASE {
    const char* what;
    Bytes encoding;
    std::vector<std::pair<int, const char*>> codes;
  };
  // Codes are given to glyphs in order from glyph 1, and a code without a glyph gets a made-up
  // name such as "_0067". In the last case the high bit of the format announces a supplement,
  // which gives code 200 to SID 35, so glyph B is reached by a SID and not by its index.
  const CASE cases[] = {
      {"format 0", {0, 2, 65, 66}, {{65, "A"}, {66, "B"}, {67, "_0067"}, {32, "_0032"}}},
      // Codes for glyphs past the glyph count are ignored.
      {"format 0 past the glyphs", {0, 4, 65, 66, 67, 68}, {{66, "B"}, {67, "_0067"}}},
      {"format 1", {1, 1, 97, 1}, {{97, "A"}, {98, "B"}, {99, "_0099"}}},
      {"supplement", {0x80, 1, 65, 1, 200, 0, 35}, {{65, "A"}, {200, "B"}}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFFSPEC spec;
    spec.charset = Bytes{0, 0, 34, 0, 35};
    spec.charstrings.assign(3, kEndchar);
    spec.encoding = c.encoding;
    READ read = ReadTable(BuildCFF(spec));
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(read.font->encoding_id, 0);
    for (auto [code, name] : c.codes)
      EXPECT_STREQ(read.font->encoding->GetName(code), name) << code;
  }
}

TEST(CffReaderTest, CidKeyedFontDictsFromFDSelect) {
  struct CASE {
    const char* what;
    Bytes fdSelect;
  };
  // Glyphs 0, 1 on Font DICT 0, glyphs 2, 3 on Font DICT 1; the format 3
  // sentinel lies past the glyphs and is cut there.
  const CASE cases[] = {
      {"format 0", {0, 0, 0, 1, 1}},
      {"format 3", {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 9}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFFSPEC spec;
    // This entry makes the font CID-keyed. Charset values are then CIDs and not names, so the
    // glyphs are named after their index: glyph 1 has CID 10 but is called "_1".
    spec.top = Ints({391, 392, 0}, 1030);
    spec.strings = {"Serivox", "Identity"};
    spec.charstrings.assign(4, kEndchar);
    spec.charset = Bytes{2, 0, 10, 0, 2};  // CIDs 10 to 12
    // The two Font DICTs differ in their default width alone. The charstrings carry no width, so
    // 300 or 700 on a glyph shows which Font DICT it was read with.
    spec.fds = {PRIVATESPEC{Ints({300}, 20), {}}, PRIVATESPEC{Ints({700}, 20), {}}};
    spec.fdSelect = c.fdSelect;
    READ read = ReadTable(BuildCFF(spec));
    ASSERT_EQ(read.result, 0);
    const FONT& f = *read.font;
    ASSERT_EQ(f.GlyphCount(), 4);
    const int widths[] = {300, 300, 700, 700};
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(GlyphName(f, i), "_" + std::to_string(i));
      EXPECT_EQ(f.GetGlyph(i)->Width(0), widths[i]) << i;
    }
  }
}

// The Private DICTs of a CID-keyed font add to the same arrays: together
// they may pass the capacities of a master and the font still opens.
TEST(CffReaderTest, CidPrivateDictsPassingTheCapacities) {
  CFFSPEC spec;
  spec.top = Ints({391, 391, 0}, 1030);
  spec.strings = {"Serivox"};
  // The three DICTs give 18 blue values for 14 places, 12 other blues for 10 and 15 stems for 12.
  // No single DICT is too long: the limit has to be checked against what is already in the array.
  for (int k = 0; k < 3; ++k) {
    Bytes dict = Ints({-20, 20, 500, 10, 700, 10}, 6);
    Add(dict, Ints({-250, 10, -200, 10}, 7));
    Add(dict, Ints({40 + k, 10, 10, 10, 10}, 1012));
    spec.fds.push_back(PRIVATESPEC{dict, {}});
  }
  spec.fdSelect = Bytes{0, 0, 2};
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  const FONTINFO& info = read.font->info;
  EXPECT_EQ(info.blue_values_num, 14);
  EXPECT_EQ(info.other_blues_num, 10);
  EXPECT_EQ(info.stem_snap_h_num, 12);
  EXPECT_FALSE(read.reader->warnings.empty());
  EXPECT_EQ(read.font->GlyphCount(), 2);
}

// Font DICT 0 has no Subrs, Font DICT 1 has: each keeps its own slot.
TEST(CffReaderTest, LocalSubrsStayWithTheirFontDict) {
  CFFSPEC spec;
  spec.top = Ints({391, 391, 0}, 1030);
  spec.strings = {"Serivox"};
  // Two subroutines in the second Font DICT give a bias of 107. The null slot for the first must
  // be kept, since the lists are looked up by Font DICT number and leaving it out would move the
  // second to slot 0.
  spec.fds = {PRIVATESPEC{Ints({300}, 20), {}}, PRIVATESPEC{Ints({700}, 20), {kEndchar, kEndchar}}};
  spec.charstrings = {kEndchar, {32, 10}};  // glyph 1 calls subroutine 0 (-107 + 107)
  spec.fdSelect = Bytes{0, 0, 1};
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  ASSERT_EQ(read.reader->local_subrs.size(), 2u);
  EXPECT_EQ(read.reader->local_subrs[0], nullptr);
  ASSERT_NE(read.reader->local_subrs[1], nullptr);
  EXPECT_EQ(read.reader->local_subrs[1]->count, 2);
  EXPECT_EQ(read.reader->local_biases[1], 107);
  EXPECT_EQ(read.font->GetGlyph(1)->Width(0), 700);
}

TEST(CffReaderTest, LongCharstringsGrowTheBuffer) {
  // "0 drop" repeated, then endchar: a charstring of 40 000 bytes reads; one
  // past 65 535 bytes is damaged and its glyph comes in empty.
  for (auto [size, damaged] : {std::pair<size_t, bool>{39999, false}, {70000, true}}) {
    SCOPED_TRACE(size);
    CFFSPEC spec;
    Bytes cs;
    // Each round pushes a number and drops it again, so the operand stack never fills however long
    // the charstring is. The bound leaves room for endchar: 39999 gives 13332 rounds and 39997
    // bytes, 70000 gives 23333 rounds and exactly 70000.
    for (size_t i = 0; i + 4 <= size; i += 3)
      cs.insert(cs.end(), {139, 12, 18});
    cs.push_back(14);
    spec.charstrings = {kEndchar, cs};
    READ read = ReadTable(BuildCFF(spec));
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.font->GlyphCount(), 2);
    EXPECT_EQ(read.reader->warnings,
              damaged ? std::vector<std::string>{"glyph 1: damaged, imported empty"}
                      : std::vector<std::string>{});
  }
}

// ---- charstring bytes ----

// Type 2 operators the charstrings below use.
enum : int32_t {
  // The numbers are shared with DICT operators but mean something else there: 1012 is a division
  // in a charstring and StemSnapH in a Private DICT.
  kStem = 1,
  kHlineto = 6,
  kVlineto = 7,
  kCallsubr = 10,
  kEndcharOp = 14,
  kRmoveto = 21,
  kHmoveto = 22,
  kDiv = 1012
};

// Numbers followed by an operator (escaped ones as 1000 + x), in the forms
// of a Type 2 charstring.
Bytes Cs(std::vector<int32_t> numbers, int32_t op) {
  // Int() cannot serve here, because byte 29 is an operator in a charstring. Numbers outside -107
  // to 107 use byte 28 and two more, so 500 becomes 28, 1, 244. Values must fit in 16 signed bits;
  // higher bits are dropped.
  Bytes out;
  for (int32_t v : numbers) {
    if (v >= -107 && v <= 107)
      out.push_back(uint8_t(v + 139));
    else
      Add(out, {28, uint8_t(uint32_t(v) >> 8), uint8_t(v)});
  }
  Add(out, Op(op));
  return out;
}

Bytes Joined(std::vector<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts)
    Add(out, part);
  return out;
}

int32_t GlyphsWithOutlines(const FONT& f) {
  int32_t n = 0;
  for (int32_t i = 0; i < f.GlyphCount(); ++i)
    n += f.GetGlyph(i) && f.GetGlyph(i)->NodeCount() > 0;
  return n;
}

// A damaged charstring costs its glyph's outline, not the font: the glyph
// comes in empty with its name and the width read before the damage (the
// default width when the damage came first), and the glyphs after it read.
TEST(CffReaderTest, DamagedCharstringGivesAnEmptyGlyph) {
  // The fourth side is left to the closing of the path, so the glyph has four nodes: the move and
  // three lines.
  const Bytes square = Joined({Cs({100, 100}, kRmoveto), Cs({50}, kHlineto), Cs({50}, kVlineto),
                               Cs({-50}, kHlineto), Cs({}, kEndcharOp)});
  CFFSPEC spec;
  spec.priv = PRIVATESPEC{Ints({320}, 20), {}};  // defaultWidthX
  // The stem operator takes pairs, so with three numbers the first is the width: 500 is known
  // before the division by zero fails. In glyph 3 the failing call comes first and the default 320
  // stands in. The squares after each show that reading goes on with a clean state.
  spec.charstrings = {
      kEndchar,
      // A width, a hint, a line, then a division by zero.
      Joined({Cs({500, 10, 20}, kStem), Cs({100}, kHmoveto), Cs({50}, kHlineto), Cs({7, 0}, kDiv),
              Cs({}, kEndcharOp)}),
      square,
      // A subroutine call in a font without local subroutines, before any width.
      Joined({Cs({0}, kCallsubr), Cs({}, kEndcharOp)}),
      square,
  };
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  const FONT& f = *read.font;
  ASSERT_EQ(f.GlyphCount(), 5);
  EXPECT_EQ(GlyphsWithOutlines(f), 2);
  // The hint and the line of glyph 1 were read before the damage, so this checks that they are
  // thrown away and do not stay on a glyph reported as empty.
  for (int32_t i : {1, 3}) {
    const GLYPH* g = f.GetGlyph(i);
    EXPECT_EQ(g->NodeCount(), 0) << i;
    EXPECT_EQ(g->hints, nullptr) << i;
  }
  EXPECT_EQ(GlyphName(f, 1), "space");
  EXPECT_EQ(f.GetGlyph(1)->Width(), 500);
  EXPECT_EQ(GlyphName(f, 3), "quotedbl");
  EXPECT_EQ(f.GetGlyph(3)->Width(), 320);
  EXPECT_EQ(f.GetGlyph(4)->NodeCount(), 4);
  EXPECT_EQ(read.reader->warnings, (std::vector<std::string>{"glyph 1: damaged, imported empty",
                                                             "glyph 3: damaged, imported empty"}));
}

// An accented glyph whose base and accent come later in the charset still
// finds both: they are looked up once every glyph is read.
TEST(CffReaderTest, AccentedGlyphBeforeItsBaseAndAccent) {
  fixtures::T1ProgramFolderScope folder;
  ASSERT_TRUE(folder.Loaded());
  const Bytes mark =
      Joined({Cs({0, 0}, kRmoveto), Cs({40}, kHlineto), Cs({40}, kVlineto), Cs({}, kEndcharOp)});
  for (bool baseFirst : {false, true}) {
    SCOPED_TRACE(baseFirst ? "base and accent first" : "accented glyph first");
    CFFSPEC spec;
    // SIDs 171 Aacute, 34 A, 125 acute in either order.
    spec.charset = baseFirst ? Bytes{0, 0, 34, 0, 125, 0, 171} : Bytes{0, 0, 171, 0, 34, 0, 125};
    // Endchar with five numbers: the width 600, the accent's shift (110, 200) and the
    // StandardEncoding codes of base and accent, 65 for A and 194 for acute. The codes lead to
    // names, and the names to glyphs of this font, so their order in the charset must not matter.
    const Bytes accented = Cs({600, 110, 200, 65, 194}, kEndcharOp);
    spec.charstrings = baseFirst ? std::vector<Bytes>{kEndchar, mark, mark, accented}
                                 : std::vector<Bytes>{kEndchar, accented, mark, mark};
    READ read = ReadTable(BuildCFF(spec));
    ASSERT_EQ(read.result, 0);
    const FONT& f = *read.font;
    const int32_t at = baseFirst ? 3 : 1, base = baseFirst ? 1 : 2, accent = baseFirst ? 2 : 3;
    ASSERT_EQ(GlyphName(f, at), "Aacute");
    const GLYPH* g = f.GetGlyph(at);
    ASSERT_TRUE(g->components);
    ASSERT_EQ(g->components->Count(), 2);
    // The index is the glyph's place in this font and not its code, so it changes with the charset
    // order. The base comes first, unshifted, and the accent second.
    EXPECT_EQ(g->components->data()[0].index, base);
    EXPECT_EQ(g->components->data()[0].delta[0], SPOINT(0, 0));
    EXPECT_EQ(g->components->data()[1].index, accent);
    EXPECT_EQ(g->components->data()[1].delta[0], SPOINT(110, 200));
    EXPECT_EQ(g->Width(), 600);
  }
}

// ---- Multiple Master and fvar ----

Bytes Fvar(std::vector<std::pair<int32_t, int32_t>> axes,
           std::vector<std::vector<int32_t>> instances) {
  // The sizes in the header must match what is written below: 16 bytes before the axes, 20 bytes
  // for each axis, and 4 bytes plus 4 for each axis in an instance. They need changing together
  // with the loops.
  Bytes b;
  auto u16 = [&](uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  };
  auto u32 = [&](uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  };
  u32(0x00010000);
  u16(16);
  u16(2);
  u16(uint32_t(axes.size()));
  u16(20);
  u16(uint32_t(instances.size()));
  u16(uint32_t(4 + 4 * axes.size()));
  for (auto [minimum, maximum] : axes) {
    // Values are 16.16 fixed point. Shifting as unsigned keeps negative ones well defined: -200
    // becomes 0xFF380000. The default repeats the minimum, and the maximum gets an extra half, so
    // a reader that rounds would return 301 for 300.
    u32(0x77676874);
    u32(uint32_t(minimum) << 16);
    u32(uint32_t(minimum) << 16);
    u32(uint32_t(maximum) << 16 | 0x8000);
    u16(0);
    u16(256);
  }
  for (const auto& coordinates : instances) {
    u16(257);
    u16(0);
    // The added quarter tells two ways of dropping the fraction apart for negative values: -3 is
    // written as -2.75, where cutting towards zero gives -2 and taking the high word gives -3, the
    // value the test expects.
    for (int32_t v : coordinates)
      u32(uint32_t(v) << 16 | 0x4000);
  }
  return b;
}

TEST(CffReaderTest, FvarValuesAreSigned) {
  const Bytes fvar = Fvar({{-200, 300}, {50, 900}}, {{-100, 60}, {250, -3}});
  // The fvar table starts at byte 8, so offsets inside it have to be counted from there and not
  // from the start of the stream.
  auto s = Stream(fvar, 8);
  FONT f;
  CFF_READER r;
  ASSERT_EQ(r.ReadFvar(s.get(), 8, &f), 0);
  const MMSPACE& space = *f.mm_space;
  ASSERT_EQ(space.axis_count, 2);
  EXPECT_EQ(space.design_map[0][0].design, -200);
  EXPECT_EQ(space.design_map[0][1].design, 300);
  EXPECT_EQ(space.design_map[0][1].normalized, 1.0);
  EXPECT_EQ(space.design_map[1][0].design, 50);
  ASSERT_EQ(f.instances.Count(), 2);
  EXPECT_EQ(f.instances[0].position[0], -100);
  EXPECT_EQ(f.instances[0].position[1], 60);
  EXPECT_EQ(f.instances[1].position[1], -3);
  EXPECT_EQ(r.ReadFvar(s.get(), 8, nullptr), kCffNoFont);
  EXPECT_EQ(r.ReadMMFX(s.get(), 0, 0, nullptr), kCffNoFont);
  EXPECT_EQ(r.ReadMMFX(s.get(), 0, 0, &f), 0);
}

// MultipleMaster: 4 masters on 2 axes, user design vector (500, 250).
Bytes MultipleMasterEntry() {
  // The number of axes follows from the number of operands: the master count and the three at the
  // end take four, the rest are the design vector. Six operands make two axes, five make one, and
  // four are refused.
  return Entry({Small(4), Int(500), Int(250), Small(0), Small(0), Small(0)}, 1024);
}

TEST(CffReaderTest, MultipleMasterWithFvar) {
  CFFSPEC spec;
  spec.strings = {"Weight", "Width"};
  spec.top = MultipleMasterEntry();
  Add(spec.top, Ints({391, 392}, 1026));
  // Different ranges on the two axes bring the vector (500, 250) to the middle of both. With the
  // same range on both, the second would come out at 0.25 and the weights would differ.
  const Bytes fvar = Fvar({{0, 1000}, {0, 500}}, {});
  READ read = ReadTable(BuildCFF(spec), &fvar);
  ASSERT_EQ(read.result, 0);
  const MMSPACE& space = *read.font->mm_space;
  EXPECT_EQ(read.reader->masters, 4);
  EXPECT_EQ(space.master_count, 4);
  EXPECT_STREQ(space.axes[0]->name, "Weight");
  EXPECT_STREQ(space.axes[1]->name, "Width");
  // The masters stand at the corners of the design space, the first axis changing fastest: index 2
  // is (0, 1) and index 3 is (1, 1). The number stored in a master counts from 1.
  EXPECT_EQ(space.masters[3].position[0], 1.0);
  EXPECT_EQ(space.masters[2].position[0], 0.0);
  EXPECT_EQ(space.masters[2].position[1], 1.0);
  EXPECT_EQ(space.masters[3].number, 4);
  EXPECT_EQ(space.design_map[1][1].design, 500);
  // (0.5, 0.5) on the axes: equal weights.
  const WEIGHTVECTOR& w = read.font->info.weight_vector;
  EXPECT_EQ(w.count, 4);
  for (int m = 0; m < 4; ++m)
    EXPECT_DOUBLE_EQ(w.x[m], 0.25) << m;
  EXPECT_EQ(read.font->GetGlyph(1)->Masters(), 4);

  // The same table with a one-axis fvar: the DICT's two axes contradict it, and the read is
  // refused.
  const Bytes oneAxis = Fvar({{0, 1000}}, {});
  EXPECT_EQ(ReadTable(BuildCFF(spec), &oneAxis).result, kCffAxisCountDiffers);
}

// Without fvar the DICT's own axis count makes the axes, named from
// BlendAxisTypes before or after, with the default map.
TEST(CffReaderTest, MultipleMasterWithoutFvar) {
  for (bool typesFirst : {true, false}) {
    SCOPED_TRACE(typesFirst ? "BlendAxisTypes first" : "BlendAxisTypes after");
    CFFSPEC spec;
    spec.strings = {"Weight", "Width"};
    const Bytes types = Ints({391, 392}, 1026);
    if (typesFirst) Add(spec.top, types);
    Add(spec.top, MultipleMasterEntry());
    if (!typesFirst) Add(spec.top, types);
    READ read = ReadTable(BuildCFF(spec));
    ASSERT_EQ(read.result, 0);
    const MMSPACE& space = *read.font->mm_space;
    ASSERT_EQ(space.axis_count, 2);
    EXPECT_EQ(space.master_count, 4);
    EXPECT_STREQ(space.axes[0]->name, "Weight");
    EXPECT_STREQ(space.axes[1]->name, "Width");
    EXPECT_EQ(space.design_map_count[0], 2);
    // The default map runs from 0 to 1000 on each axis, so the vector (500, 250) becomes (0.5,
    // 0.25) here, not the (0.5, 0.5) that the fvar ranges give.
    EXPECT_EQ(space.design_map[0][1].design, 1000);
    EXPECT_EQ(space.masters[1].position[0], 1.0);
    EXPECT_EQ(space.masters[1].position[1], 0.0);
    const WEIGHTVECTOR& w = read.font->info.weight_vector;
    EXPECT_DOUBLE_EQ(w.x[0], 0.375);  // (1 - 0.5) (1 - 0.25)
    // The last master sits at the far end of both axes, so its weight is 0.5 * 0.25.
    EXPECT_DOUBLE_EQ(w.x[3], 0.125);
  }
}

// ---- failures ----

TEST(CffReaderTest, FailureCodes) {
  struct CASE {
    const char* what;
    // A function and not the bytes themselves, so that each case can set up a spec in its own
    // scope and is built when its turn comes.
    std::function<Bytes()> table;
    int32_t result;
  };
  const CASE cases[] = {
      {"empty Name INDEX",
       [] {
         CFFSPEC s;
         s.names.clear();
         return BuildCFF(s);
       },
       kCffEmptyNameIndex},
      {"empty Top DICT",
       [] {
         // One item of length 0, as opposed to the next case, where the INDEX has no items at all.
         // Both must end in the same code.
         Bytes b = {1, 0, 4, 4};
         Add(b, Index({{'T'}}));
         Add(b, Index({{}}));
         Add(b, Index({}));
         Add(b, Index({}));
         return b;
       },
       kCffEmptyTopDict},
      {"empty Top DICT INDEX",
       [] {
         Bytes b = {1, 0, 4, 4};
         Add(b, Index({{'T'}}));
         Add(b, {0, 0, 0, 0, 0, 0});
         return b;
       },
       kCffEmptyTopDict},
      {"MultipleMaster with 4 operands",
       [] {
         CFFSPEC s;
         s.top = Ints({2, 500, 0, 0}, 1024);
         return BuildCFF(s);
       },
       kCffMultipleMasterOperands},
      {"17 masters",
       [] {
         CFFSPEC s;
         s.top = Ints({17, 500, 0, 0, 0}, 1024);
         return BuildCFF(s);
       },
       kCffTooManyMasters},
      {"real too long",
       [] {
         CFFSPEC s;
         s.top = {30};
         s.top.insert(s.top.end(), 70, 0x11);
         s.top.insert(s.top.end(), {0xFF, 12, 2});
         return BuildCFF(s);
       },
       kCffRealTooLong},
      {"FontBBox with 5 operands",
       [] {
         // Five operands are one too many for FontBBox, which takes four, and one too few for
         // FontMatrix, which takes six. The two cases use the same operands and differ in the
         // code.
         CFFSPEC s;
         s.top = Ints({0, 0, 0, 0, 0}, 5);
         return BuildCFF(s);
       },
       kCffTooManyOperands},
      {"FontMatrix with 5 operands",
       [] {
         CFFSPEC s;
         s.top = Ints({0, 0, 0, 0, 0}, 1007);
         return BuildCFF(s);
       },
       kCffTooFewOperands},
      {"UniqueID without operand",
       [] {
         CFFSPEC s;
         s.top = Op(13);
         return BuildCFF(s);
       },
       kCffTooFewOperands},
      {"two operands before Subrs",
       [] {
         CFFSPEC s;
         s.priv = PRIVATESPEC{Ints({5}, 1016), {kEndchar}};
         // PrivateBlock adds the Subrs entry behind this byte, so the operator finds both the
         // stray 0 and its own offset on the stack.
         s.priv->dict.push_back(139);  // one more operand than Subrs takes
         return BuildCFF(s);
       },
       kCffTooManyOperands},
      {"no CharStrings",
       [] {
         CFFSPEC s;
         // Keeps the Top DICT from being empty once the CharStrings entry is gone. Without it the
         // read would stop earlier, with kCffEmptyTopDict.
         s.top = Ints({1}, 1001);
         s.charStrings = false;
         return BuildCFF(s);
       },
       kCffNoCharStrings},
      {"CharStrings past the table",
       [] {
         CFFSPEC s;
         s.top = Ints({100000}, 17);
         s.charStrings = false;
         return BuildCFF(s);
       },
       kCffBadIndex},
      {"Private past the table",
       [] {
         CFFSPEC s;
         // Size and offset are each positive, but their sum does not fit in a signed 32-bit
         // integer, so this also covers a bounds check that adds them.
         s.top = Ints({0x7FFFFFF0, 0x7FFFFFF0}, 18);
         return BuildCFF(s);
       },
       kCffBadPrivate},
      {"Private of negative size",
       [] {
         CFFSPEC s;
         s.top = Ints({-4, 10}, 18);
         return BuildCFF(s);
       },
       kCffBadPrivate},
      {"Subrs past the table",
       [] {
         CFFSPEC s;
         s.priv = PRIVATESPEC{Ints({0x7FFFFF00}, 19), {}};
         return BuildCFF(s);
       },
       kCffBadSubrs},
      {"Subrs before the table",
       [] {
         CFFSPEC s;
         // A Subrs offset counts from the Private DICT, so a negative one points back, here to a
         // place before the table begins.
         s.priv = PRIVATESPEC{Ints({-100000}, 19), {}};
         return BuildCFF(s);
       },
       kCffBadSubrs},
      {"FDSelect past the Font DICTs",
       [] {
         CFFSPEC s;
         s.top = Ints({391, 391, 0}, 1030);
         s.strings = {"S"};
         s.fds = {PRIVATESPEC{}, PRIVATESPEC{}};
         // Glyph 0 uses Font DICT 0 and glyph 1 asks for number 2, while two Font DICTs have the
         // numbers 0 and 1.
         s.fdSelect = Bytes{0, 0, 2};
         return BuildCFF(s);
       },
       kCffBadFDSelect},
      {"FDSelect without FDArray",
       [] {
         CFFSPEC s;
         s.fdSelect = Bytes{3, 0, 1, 0, 0, 1, 0, 2};
         return BuildCFF(s);
       },
       kCffBadFDSelect},
      {"FDSelect ranges backwards",
       [] {
         CFFSPEC s;
         s.top = Ints({391, 391, 0}, 1030);
         s.strings = {"S"};
         s.fds = {PRIVATESPEC{}, PRIVATESPEC{}};
         s.fdSelect = Bytes{3, 0, 2, 0, 1, 0, 0, 0, 1, 0, 2};
         return BuildCFF(s);
       },
       kCffBadFDSelect},
      {"bad CharStrings INDEX",
       [] {
         CFFSPEC s;
         s.charStringsOffSize = 1;
         // In this 36-byte table the search goes back from byte 30 and stops at 28, the start of
         // the CharStrings INDEX. Starting six bytes before the end keeps b[i + 3] inside the
         // table. The 7 put in at byte 30 is no valid offSize.
         Bytes b = BuildCFF(s);
         // The CharStrings offSize is the byte after its count: 0, 2, 1.
         for (size_t i = b.size() - 6; i > 0; --i)
           if (b[i] == 0 && b[i + 1] == 2 && b[i + 2] == 1 && b[i + 3] == 1) {
             b[i + 2] = 7;
             break;
           }
         return b;
       },
       kCffBadIndex},
      {"table cut off",
       [] {
         Bytes b = BuildCFF(CFFSPEC());
         // Byte 20 lies inside the Top DICT INDEX, which runs from 13 to 24. ReadTable takes the
         // shortened size as the table's length, so both the table and the stream end there.
         b.resize(20);
         return b;
       },
       kCffBadIndex},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadTable(c.table()).result, c.result);
  }
  CFF_READER r;
  auto s = Stream(BuildCFF(CFFSPEC()));
  EXPECT_EQ(r.ReadCFF(s.get(), 0, nullptr, nullptr, 0), kCffNoFont);
}

// Random damage to a valid table gives a code or a font, never a fault the
// sanitizers see.
TEST(CffReaderTest, DamagedTablesAreRefusedSafely) {
  CFFSPEC spec;
  spec.top = Ints({391, 391, 0}, 1030);
  spec.strings = {"S"};
  spec.fds = {PRIVATESPEC{Ints({-20, 20}, 6), {kEndchar}}, PRIVATESPEC{Ints({300}, 20), {}}};
  spec.fdSelect = Bytes{3, 0, 1, 0, 0, 0, 2};
  spec.charset = Bytes{2, 0, 1, 0, 0};
  const Bytes table = BuildCFF(spec);
  // The fixed seed repeats the same 2000 tables on each run, so a trial that fails can be run
  // again.
  std::mt19937 random(34);
  for (int trial = 0; trial < 2000; ++trial) {
    Bytes damaged = table;
    const int flips = 1 + int(random() % 4);
    for (int k = 0; k < flips; ++k)
      damaged[random() % damaged.size()] = uint8_t(random());
    // One trial in five is also cut short, possibly to nothing. The length is drawn from the full
    // size, which is never 0 here, so the remainder is defined.
    if (trial % 5 == 0) damaged.resize(random() % damaged.size());
    // The result is not checked: changed bytes may leave a table that still reads. What must hold
    // in either case is that the font has no more glyphs than the two written.
    READ read = ReadTable(damaged);
    EXPECT_LE(read.font->GlyphCount(), 2);
  }
}

}  // namespace

namespace {

// DICT charstring code (byte 31): what it leaves after endchar becomes the
// operands of the next operator, blended per master in a Multiple Master
// font.
TEST(CffDictTokenTest, CharstringCodeGivesOperands) {
  CFF_READER r;
  // The code pushes 5 and 3 and adds them, and the 8 left after endchar is the operand of operator
  // 6. Without endchar, as in the check after it, the data runs out inside the code.
  const TOKENS t = FirstToken(r, {31, 144, 142, 12, 10, 14, 6});
  EXPECT_EQ(t.op, 6);
  EXPECT_EQ(t.values, std::vector<int32_t>{8});
  EXPECT_EQ(FirstToken(r, {31, 144, 142}).op, kCffEndOfData);

  CFFSPEC spec;
  spec.top = Entry({Small(2), Int(500), Small(0), Small(0), Small(0)}, 1024);
  // -20 and its delta 5 blended, then 100 plain.
  spec.priv = PRIVATESPEC{{31, 119, 144, 140, 16, 239, 14, 6}, {}};
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  const FONT& f = *read.font;
  ASSERT_EQ(f.info.blue_values_num, 2);
  // Each master adds up its own differences. The first has -20 and 100, so -20 and 80; the second
  // has -20 + 5 = -15 and the same 100, so -15 and 85. The plain number goes to both masters.
  EXPECT_EQ(Values(f.masters.masters[0].blue_values, 2), (std::vector<int32_t>{-20, 80}));
  EXPECT_EQ(Values(f.masters.masters[1].blue_values, 2), (std::vector<int32_t>{-15, 85}));
  EXPECT_EQ(f.mm_space->master_count, 2);
  EXPECT_EQ(f.GetGlyph(0)->Masters(), 2);
}

}  // namespace

namespace {

// The installed OpenType fonts with CFF outlines read whole: every glyph of
// every font of the two families, FreeSerif cut to 5 000 glyphs.
TEST(CffReaderTest, InstalledFontsRead) {
  fixtures::T1ProgramFolderScope folder;
  std::vector<std::filesystem::path> files;
  for (const char* dir :
       {"/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/opentype/freefont"}) {
    // With an error code the iterator of a missing folder is simply at its end. The form without
    // one would throw, and the test could not skip.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.path().extension() == ".otf") files.push_back(entry.path());
  }
  if (files.empty()) GTEST_SKIP() << "no OpenType fonts installed";
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    TTF_FILE_PC file(path.c_str(), kTtfOpenRead);
    ASSERT_EQ(file.failure, 0);
    uint8_t head[12] = {};
    ASSERT_EQ(file.Read(head, 12), 12);
    const int tables = head[4] << 8 | head[5];
    // Stays -1 when no record of the table directory bears the CFF tag, which the check behind the
    // loop catches before the offset is used.
    int32_t at = -1, length = 0;
    for (int i = 0; i < tables; ++i) {
      uint8_t record[16] = {};
      ASSERT_EQ(file.Read(record, 16), 16);
      // Numbers in the directory are stored high byte first. The first bytes are widened to
      // unsigned so that a high bit does not shift into the sign.
      auto u32 = [&](int k) {
        return int32_t(uint32_t(record[k]) << 24 | uint32_t(record[k + 1]) << 16 |
                       uint32_t(record[k + 2]) << 8 | record[k + 3]);
      };
      if (std::memcmp(record, "CFF ", 4) == 0) {
        at = u32(8);
        length = u32(12);
      }
    }
    ASSERT_GE(at, 0);
    FONT f;
    CFF_READER reader;
    reader.table_length = uint32_t(length);
    ASSERT_EQ(reader.ReadCFF(&file, at, &f, nullptr, 0), 0);
    EXPECT_GT(f.GlyphCount(), 100);
    EXPECT_FALSE(f.info.font_name.IsNull());
    EXPECT_EQ(GlyphName(f, 0), ".notdef");
    if (path.filename() == "FreeSerifBold.otf") {
      EXPECT_EQ(f.GlyphCount(), 4777);
      EXPECT_EQ(reader.truncated, 0);
    }
    if (path.filename() == "NimbusSans-Regular.otf") {
      // As fontTools reads it; the zones come sorted.
      const MASTERINFO& m = f.masters.masters[0];
      EXPECT_EQ(f.GlyphCount(), 855);
      EXPECT_EQ(GlyphName(f, 1), "space");
      EXPECT_EQ(GlyphName(f, 34), "A");
      EXPECT_EQ(GlyphName(f, 100), "yen");
      EXPECT_EQ(f.GetGlyph(34)->Width(0), 667);
      EXPECT_EQ(f.GetGlyph(100)->Width(0), 556);
      EXPECT_EQ(m.font_matrix[0], 0.001);
      EXPECT_EQ(m.blue_scale, 0.039625);
      EXPECT_EQ(m.font_bbox.xMin, -210);
      EXPECT_EQ(m.font_bbox.yMax, 1075);
      EXPECT_EQ(f.info.underline_position, -151);
      EXPECT_EQ(Values(m.blue_values, f.info.blue_values_num),
                (std::vector<int32_t>{-23, 0, 524, 539, 709, 724, 729, 741}));
      EXPECT_EQ(m.std_hw, 81);
      EXPECT_EQ(m.stem_width, 93);
      EXPECT_EQ(f.info.stem_snap_h_num, 12);
      EXPECT_EQ(f.info.stem_snap_v_num, 12);
      EXPECT_EQ(f.ttinfo.hstem_data.Count(), 12);
    }
    if (path.filename() == "FreeSerif.otf") {
      EXPECT_EQ(f.GlyphCount(), 5000);
      EXPECT_EQ(reader.truncated, 1);
    }
    EXPECT_GT(f.info.blue_values_num, 0);
    // The message is put together just when the check fails, so warnings[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(reader.warnings.empty()) << reader.warnings[0];
  }
}

}  // namespace

namespace {

// A name from the String INDEX is kept whole, however long; one that repeats
// an earlier glyph's name is not given twice.
TEST(CffReaderTest, LongAndRepeatedNames) {
  CFFSPEC spec;
  const std::string longName(90, 'x');
  spec.strings = {longName, "A"};
  // SIDs 391, 392 and 392 again. Glyphs 2 and 3 thus ask for the same name: the first keeps it and
  // the later one is named after its index.
  spec.charset = Bytes{0, 0x01, 0x87, 0x01, 0x88, 0x01, 0x88};
  spec.charstrings.assign(4, kEndchar);
  READ read = ReadTable(BuildCFF(spec));
  ASSERT_EQ(read.result, 0);
  EXPECT_EQ(GlyphName(*read.font, 1), longName);
  EXPECT_EQ(GlyphName(*read.font, 2), "A");
  EXPECT_EQ(GlyphName(*read.font, 3), "_3");
}

}  // namespace

namespace {

// The table ends at its length, not at the stream's end: a charset that
// would run on into the next table is cut off.
TEST(CffReaderTest, TheTableEndsAtItsLength) {
  // No subroutines, Font DICTs or FDSelect are set, so the Private block is the last part placed
  // and its final byte is the table's last. The table is built twice: once to learn its size, then
  // with the charset pointing to that byte. The five-byte operand keeps the size the same.
  auto table = [](size_t glyphs) {
    CFFSPEC spec;
    Bytes dict = Ints({5}, 1016);
    dict.push_back(0);  // the last byte of the table: charset format 0
    spec.priv = PRIVATESPEC{dict, {}};
    spec.charstrings.assign(glyphs, kEndchar);
    spec.top = Ints({0}, 15);
    const int32_t size = int32_t(BuildCFF(spec).size());
    spec.top = Ints({size - 1}, 15);
    return BuildCFF(spec);
  };
  const Bytes fvar = Fvar({{0, 1000}}, {});
  // The bytes of the fvar table lie right where the SID of glyph 1 would be, so a reader bounded
  // by the stream would find one there and succeed. The length given to the reader is what makes
  // this an error.
  EXPECT_EQ(ReadTable(table(2), &fvar).result, kCffEndOfData);
  // With one glyph the charset has no SID to read.
  EXPECT_EQ(ReadTable(table(1), &fvar).result, 0);
}

}  // namespace
