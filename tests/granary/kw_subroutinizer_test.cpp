// The subroutinizer on charstring sets made here in the recoded form, and on
// the URW fonts: every call expanded again must give back each charstring
// exactly, no call may nest deeper than the Type 2 limit, and the selection,
// the sets and their numbering follow the rules of the bias.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_cff_oracles.h"
#include "support/cff_dict_decode.h"
#include "support/knotwork_host.h"
#include "support/sanitizers.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kwtest::UrwCffClients;

// A Type 2 number in one, two or three bytes.
void PutNumber(Bytes* out, int32_t v) {
  uint8_t bytes[5];
  const int n = EncodeInteger(v, bytes);
  out->insert(out->end(), bytes, bytes + n);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The subroutine sets of a result, as the interpreter meets them.
struct SubrIndex {
  std::vector<Bytes> items;
  int32_t Bias() const {
    const auto n = int32_t(items.size());
    return n < 1240 ? 107 : n < 33900 ? 1131 : 32768;
  }
};

SubrIndex ReadIndex(const KW_SUBR_INDEX& index) {
  SubrIndex out;
  const auto* ends = otcArrayItems<int32_t>(&index.ends);
  const auto* data = otcArrayItems<uint8_t>(&index.data);
  int32_t begin = 0;
  for (int32_t i = 0; i < index.count; ++i) {
    out.items.emplace_back(data + begin, data + ends[i]);
    begin = ends[i];
  }
  return out;
}

// Expands every call of a written charstring, counting stems the way a
// Type 2 interpreter does so that mask bytes are read whole. `depth` is the
// deepest nesting met.
struct Expander {
  const SubrIndex* global;
  const SubrIndex* local;
  Bytes out;
  int stems = 0;
  int args = 0;
  int depth = 0;
  bool failed = false;

  // Appends bytes[at, at + n) to `out`, byte by byte: the round trips of
  // the real fonts copy some ten million tokens of a few bytes, which a
  // vector's range insert makes the costliest part of their tests.
  void Append(const Bytes& bytes, size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i)
      out.push_back(bytes[i]);
  }

  // Returns true when endchar ended the charstring.
  bool Run(const Bytes& bytes, int level) {
    depth = std::max(depth, level);
    if (level > 10) {
      failed = true;
      return true;
    }
    size_t at = 0;
    std::vector<int32_t> numbers;  // of this level, for call numbers
    while (at < bytes.size() && !failed) {
      const uint8_t b = bytes[at];
      if (b == 28 || b == 255 || b >= 32) {
        const size_t n = b == 28 ? 3 : b == 255 ? 5 : b >= 247 ? 2 : 1;
        int32_t value = 0;
        if (b >= 32 && b <= 246) value = b - 139;
        if (b >= 247 && b <= 250) value = (b - 247) * 256 + bytes[at + 1] + 108;
        if (b >= 251 && b <= 254) value = -(b - 251) * 256 - bytes[at + 1] - 108;
        if (b == 28) value = int16_t((bytes[at + 1] << 8) | bytes[at + 2]);
        numbers.push_back(value);
        Append(bytes, at, n);
        ++args;
        at += n;
        continue;
      }
      if (b == 10 || b == 29) {
        if (numbers.empty()) {
          failed = true;
          return true;
        }
        // The number's bytes were copied; take them back.
        uint8_t enc[5];
        const int n = EncodeInteger(numbers.back(), enc);
        out.resize(out.size() - size_t(n));
        --args;
        const SubrIndex* set = b == 29 ? global : local;
        const int32_t index = numbers.back() + set->Bias();
        numbers.pop_back();
        if (index < 0 || index >= int32_t(set->items.size())) {
          failed = true;
          return true;
        }
        if (Run(set->items[size_t(index)], level + 1)) return true;
        ++at;
        continue;
      }
      if (b == 11) return false;
      numbers.clear();
      if (b == 12) {
        Append(bytes, at, 2);
        at += 2;
        args = 0;
        continue;
      }
      out.push_back(b);
      ++at;
      if (b == 1 || b == 3 || b == 18 || b == 23) stems += args / 2;
      if (b == 19 || b == 20) {
        stems += args / 2;
        const size_t mask = size_t(stems + 7) / 8;
        Append(bytes, at, mask);
        at += mask;
      }
      args = 0;
      if (b == 14) return true;
    }
    return false;
  }
};

// The written form of a recoded charstring: without the mask-length bytes
// and the separator.
Bytes Written(const Bytes& recoded) {
  Bytes out;
  out.reserve(recoded.size());
  size_t at = 0;
  while (at < recoded.size()) {
    const uint8_t b = recoded[at];
    size_t n = 1;
    if (b == 9) n = 4;
    if (b == 12 || (b >= 247 && b <= 254)) n = 2;
    if (b == 28) n = 3;
    if (b == 255) n = 5;
    if (b == 19 || b == 20) n = recoded[at + 1];
    if (b == 9) break;
    if (b == 19 || b == 20) {
      out.push_back(b);
      for (size_t i = at + 2; i < at + n; ++i)
        out.push_back(recoded[i]);
    } else {
      for (size_t i = at; i < at + n; ++i)
        out.push_back(recoded[i]);
    }
    at += n;
  }
  return out;
}

std::vector<Bytes> Charstrings(const KW_FONT& font) {
  std::vector<Bytes> out;
  const auto* data = otcArrayItems<uint8_t>(&font.charstring_data);
  const auto* ends = otcArrayItems<int32_t>(&font.charstring_ends);
  int32_t begin = 0;
  for (int32_t i = 0; i < font.charstring_count; ++i) {
    out.emplace_back(data + begin, data + ends[i]);
    begin = ends[i];
  }
  return out;
}

// A written INDEX read back (count, offSize, offsets from 1, data).
SubrIndex ParseIndex(const Bytes& bytes) {
  SubrIndex out;
  if (bytes.size() < 2) return out;
  const int count = (bytes[0] << 8) | bytes[1];
  if (count == 0) return out;
  const int off_size = bytes[2];
  auto offset = [&](int i) {
    uint32_t v = 0;
    for (int k = 0; k < off_size; ++k)
      v = (v << 8) | bytes[size_t(3 + i * off_size + k)];
    return v;
  };
  const size_t data = size_t(3 + (count + 1) * off_size) - 1;
  for (int i = 0; i < count; ++i)
    out.items.emplace_back(bytes.begin() + long(data + offset(i)),
                           bytes.begin() + long(data + offset(i + 1)));
  return out;
}

// A set of fonts made in the test, subroutinized in place.
struct SubrFixture {
  kwtest::OutputHost host;
  KW_CONTEXT* kw = nullptr;
  int counter = 0;
  std::vector<std::vector<Bytes>> originals;  // recoded, by font

  SubrFixture() {
    kw = host.OpenWithOutput();
    kwResetSet(kw);
  }

  // Appends the separator to each charstring, as the recoder does.
  KW_FONT& AddFont(const std::vector<Bytes>& charstrings) {
    KW_FONT& font = otcArrayAppend<KW_FONT>(&kw->set->fonts);
    size_t total = 0;
    for (const Bytes& cs : charstrings)
      total += cs.size() + 4;
    otcArrayInit(&font.charstring_ends, int32_t(charstrings.size()) + 1, 64);
    otcArrayInit(&font.charstring_data, int32_t(total) + 1, 4096);
    font.charstring_count = int32_t(charstrings.size());
    originals.emplace_back();
    for (const Bytes& cs : charstrings) {
      Bytes recoded = cs;
      recoded.insert(recoded.end(), {9, 0, 0, uint8_t(counter++)});
      otcArrayAppendBytes(&font.charstring_data, recoded.data(), recoded.size());
      otcArrayAppend<int32_t>(&font.charstring_ends) = font.charstring_data.count;
      originals.back().push_back(recoded);
    }
    return font;
  }

  // A CID-keyed font whose glyph g uses font dict fd_of[g].
  KW_FONT& AddCidFont(const std::vector<Bytes>& charstrings, const std::vector<uint8_t>& fd_of) {
    KW_FONT& font = AddFont(charstrings);
    font.flags |= kKwFontCID;
    const int fd_count = *std::max_element(fd_of.begin(), fd_of.end()) + 1;
    otcArrayInit(&font.fds, fd_count, 4);  // no storage past the records
    for (int i = 0; i < fd_count; ++i) {
      KW_FD& fd = otcArrayAppend<KW_FD>(&font.fds);
      fd.used = true;
      fd.new_index = i;
    }
    font.fd_count = fd_count;
    font.fdselect_index = FdSelectAdd(kw, int32_t(fd_of.size()), fd_of.data());
    return font;
  }

  KW_FONT& Font(int i) { return otcArrayAt<KW_FONT>(&kw->set->fonts, i); }
  int FontCount() const { return kw->set->fonts.count; }

  int Run() {
    try {
      Subroutinize(kw, kw->set->fonts.count, otcArrayItems<KW_FONT>(&kw->set->fonts));
    } catch (int code) {
      return code;
    }
    return 0;
  }

  SubrIndex Global() {
    host.output.clear();
    GlobalSubrsWrite(kw);
    EXPECT_EQ(int64_t(host.output.size()), GlobalSubrsSize(kw));
    return ParseIndex(host.output);
  }
  int FontDict(int f, int32_t glyph) {
    KW_FONT& font = Font(f);
    if ((font.flags & kKwFontCID) == 0) return 0;
    const auto& entry = otcArrayAt<KW_FDSELECT_ENTRY>(&kw->fdselect->entries, font.fdselect_index);
    return otcArrayAt<uint8_t>(&entry.indexes, glyph);
  }
  // The local set a glyph's calls use.
  SubrIndex Local(int f, int32_t glyph) {
    KW_FONT& font = Font(f);
    if ((font.flags & kKwFontCID) == 0) return ReadIndex(font.local_subrs);
    const auto& entry = otcArrayAt<KW_FDSELECT_ENTRY>(&kw->fdselect->entries, font.fdselect_index);
    const int fd = otcArrayAt<uint8_t>(&entry.indexes, glyph);
    return ReadIndex(otcArrayAt<KW_FD>(&font.fds, fd).local_subrs);
  }

  // Every charstring expanded equals its original; returns the deepest
  // nesting of calls.
  int ExpectRoundTrip() {
    const SubrIndex global = Global();
    int deepest = 0;
    for (int f = 0; f < FontCount(); ++f) {
      const std::vector<Bytes> now = Charstrings(Font(f));
      EXPECT_EQ(now.size(), originals[size_t(f)].size());
      std::map<int, SubrIndex> locals;  // by font dict
      for (size_t g = 0; g < now.size() && g < originals[size_t(f)].size(); ++g) {
        const int fd = FontDict(f, int32_t(g));
        if (locals.count(fd) == 0) locals[fd] = Local(f, int32_t(g));
        const SubrIndex& local = locals[fd];
        Expander e{&global, &local, {}};
        e.out.reserve(originals[size_t(f)][g].size());
        e.Run(now[g], 0);
        EXPECT_FALSE(e.failed) << "font " << f << " glyph " << g;
        EXPECT_EQ(e.out, Written(originals[size_t(f)][g])) << "font " << f << " glyph " << g;
        deepest = std::max(deepest, e.depth);
      }
    }
    EXPECT_LE(deepest, 10);
    return deepest;
  }
};

// Opcodes and small pieces of charstrings.
constexpr uint8_t kRlineto = 5;
constexpr uint8_t kRmoveto = 21;
constexpr uint8_t kEndchar = 14;

Bytes Num(int32_t v) {
  Bytes b;
  PutNumber(&b, v);
  return b;
}
// A five-byte number: a token of its own for every distinct value.
Bytes Fixed(uint32_t v) {
  return {255, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}
Bytes Op(uint8_t op) {
  return {op};
}

int32_t CountItems(const SubrIndex& index) {
  return int32_t(index.items.size());
}

// --- Selection thresholds ---

TEST(SubroutinizerSelection, ShortSequencesNeedTheirCount) {
  struct Case {
    const char* name;
    bool endchar;
    int occurrences;
    int subroutines;
  };
  const Case cases[] = {
      {"three bytes ending with endchar, 6 times", true, 6, 1},
      {"three bytes ending with endchar, 5 times", true, 5, 0},
      {"three bytes inside, 6 times", false, 6, 0},
      {"three bytes inside, 7 times", false, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubrFixture fx;
    std::vector<Bytes> glyphs;
    for (int i = 0; i < c.occurrences; ++i) {
      // Distinct two-byte numbers around the sequence keep it from growing.
      if (c.endchar) {
        glyphs.push_back(Concat({Num(1000 + 7 * i), Num(1), Num(2), Op(kEndchar)}));
      } else {
        glyphs.push_back(Concat(
            {Num(1000 + 7 * i), Num(1), Num(2), Op(kRmoveto), Num(600 + 9 * i), Op(kEndchar)}));
      }
    }
    fx.AddFont(glyphs);
    ASSERT_EQ(fx.Run(), 0);
    EXPECT_EQ(CountItems(fx.Global()) + CountItems(ReadIndex(fx.Font(0).local_subrs)),
              c.subroutines);
    fx.ExpectRoundTrip();
  }
}

// Glyph j of a sequence set: "F(2j) F(2j+1) endchar", 11 bytes, a whole
// charstring that becomes one subroutine ending with endchar.
Bytes Sequence(uint32_t j) {
  return Concat({Fixed(2 * j + 7), Fixed(2 * j + 8), Op(kEndchar)});
}

// --- Sets and numbering ---

TEST(SubroutinizerSets, SingleFontAlternatesGlobalAndLocal) {
  struct Case {
    int selections;
    int best;  // sequences that occur three times, the rest twice
    int global;
    int local;
    int bias;
  };
  const Case cases[] = {
      {200, 0, 0, 200, 107},    // below 215: all local
      {300, 0, 150, 150, 107},  // alternating, numbered -107 up in each
      {2478, 215, 1239, 1239, 107},
      {2480, 215, 1240, 1240, 1131},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selections);
    SubrFixture fx;
    std::vector<Bytes> glyphs;
    for (int j = 0; j < c.selections; ++j) {
      const int times = j < c.best ? 3 : 2;
      for (int k = 0; k < times; ++k)
        glyphs.push_back(Sequence(uint32_t(j)));
    }
    fx.AddFont(glyphs);
    ASSERT_EQ(fx.Run(), 0);
    const SubrIndex global = fx.Global();
    const SubrIndex local = ReadIndex(fx.Font(0).local_subrs);
    EXPECT_EQ(CountItems(global), c.global);
    EXPECT_EQ(CountItems(local), c.local);
    EXPECT_EQ(local.Bias(), c.bias);
    // Each glyph is now one call; the best are called with one-byte numbers,
    // and those numbers start at -107 in each set.
    const std::vector<Bytes> now = Charstrings(fx.Font(0));
    std::set<int> first_numbers;
    for (size_t g = 0; g < now.size(); ++g) {
      ASSERT_GE(now[g].size(), 2u);
      const uint8_t op = now[g].back();
      EXPECT_TRUE(op == 10 || op == 29);
      const int j = int(g < size_t(3 * c.best) ? g / 3 : c.best + (g - 3 * size_t(c.best)) / 2);
      if (j < c.best) EXPECT_EQ(now[g].size(), 2u) << "glyph " << g;
      if (now[g].size() == 2) first_numbers.insert(now[g][0] - 139);
    }
    EXPECT_TRUE(first_numbers.count(-107));
    fx.ExpectRoundTrip();
  }
}

TEST(SubroutinizerSets, CidFontDictsGetLocalSetsAndSharedGlobals) {
  SubrFixture fx;
  std::vector<Bytes> glyphs;
  std::vector<uint8_t> fd_of;
  const Bytes shared = Concat({Num(300), Num(400), Num(500), Op(kRlineto)});
  const Bytes only0 = Concat({Num(-300), Num(-400), Num(-500), Op(kRlineto)});
  const Bytes only1 = Concat({Num(-600), Num(-700), Num(-800), Op(kRlineto)});
  for (int i = 0; i < 8; ++i) {
    const int fd = i % 2;
    glyphs.push_back(Concat({Num(1000 + 3 * i), Op(kRmoveto), shared, fd == 0 ? only0 : only1,
                             Num(2000 + 5 * i), Op(kRmoveto), Op(kEndchar)}));
    fd_of.push_back(uint8_t(fd));
  }
  fx.AddCidFont(glyphs, fd_of);
  ASSERT_EQ(fx.Run(), 0);
  EXPECT_EQ(CountItems(fx.Global()), 1);
  EXPECT_EQ(CountItems(fx.Local(0, 0)), 1);
  EXPECT_EQ(CountItems(fx.Local(0, 1)), 1);
  EXPECT_NE(fx.Local(0, 0).items, fx.Local(0, 1).items);
  fx.ExpectRoundTrip();
}

// --- Nesting, separators, limits, memory ---

// Bytes of all subroutines of a result.
std::vector<Bytes> AllBodies(SubrFixture& fx) {
  std::vector<Bytes> out = fx.Global().items;
  for (int f = 0; f < fx.FontCount(); ++f) {
    const SubrIndex local = ReadIndex(fx.Font(f).local_subrs);
    out.insert(out.end(), local.items.begin(), local.items.end());
  }
  return out;
}

int CountText(const std::vector<std::string>& texts, const std::string& text) {
  return int(std::count(texts.begin(), texts.end(), text));
}

TEST(SubroutinizerDepth, ElevenNestedLevelsLoseOneWithOneWarning) {
  // T_k = A_k T_(k-1) Z_k; each level also stands alone, twice, between
  // unique numbers, so every level is worth a subroutine of its own.
  SubrFixture fx;
  std::vector<Bytes> levels(12);
  uint32_t unique = 1000;
  for (int k = 1; k <= 11; ++k)
    levels[size_t(k)] = Concat({Fixed(unique++), levels[size_t(k - 1)], Fixed(unique++)});
  std::vector<Bytes> glyphs;
  for (int k = 1; k <= 11; ++k) {
    for (int copy = 0; copy < 2; ++copy)
      glyphs.push_back(Concat({Fixed(unique++), levels[size_t(k)], Fixed(unique++), Op(kEndchar)}));
  }
  fx.AddFont(glyphs);
  ASSERT_EQ(fx.Run(), 0);
  EXPECT_EQ(CountText(fx.host.warnings, "subr stack depth exceeded (reduced)"), 1);
  EXPECT_EQ(CountItems(fx.Global()) + CountItems(ReadIndex(fx.Font(0).local_subrs)), 10);
  EXPECT_EQ(fx.ExpectRoundTrip(), 10);
}

TEST(SubroutinizerSeparators, NoSubroutineSpansTwoGlyphs) {
  // 600 equal glyphs: the separator counter repeats every 256 glyphs, so
  // "separator, glyph" repeats too, and must still not be taken.
  SubrFixture fx;
  const Bytes glyph =
      Concat({Num(10), Num(20), Op(kRmoveto), Num(30), Num(40), Op(kRlineto), Op(kEndchar)});
  fx.AddFont(std::vector<Bytes>(600, glyph));
  ASSERT_EQ(fx.Run(), 0);
  const Bytes separator = {9, 0, 0};
  for (const Bytes& body : AllBodies(fx))
    EXPECT_EQ(std::search(body.begin(), body.end(), separator.begin(), separator.end()),
              body.end());
  fx.ExpectRoundTrip();
  for (const Bytes& now : Charstrings(fx.Font(0)))
    EXPECT_EQ(now.size(), 2u);  // one call each
}

TEST(SubroutinizerLimits, SetCountStaysWithinSixteenBits) {
  // Two fonts share 65 600 sequences: all are global candidates, and the
  // global INDEX stops at 65 535.
  SubrFixture fx;
  std::vector<Bytes> glyphs;
  for (uint32_t j = 0; j < 65600; ++j)
    glyphs.push_back(Sequence(j));
  fx.AddFont(glyphs);
  fx.AddFont(glyphs);
  ASSERT_EQ(fx.Run(), 0);
  const SubrIndex global = fx.Global();
  EXPECT_EQ(CountItems(global), 65535);
  EXPECT_EQ(global.Bias(), 32768);
  fx.ExpectRoundTrip();
}

TEST(SubroutinizerMemory, PoolsAreReusedAndFreedWithTheContext) {
  SubrFixture fx;
  std::vector<Bytes> glyphs;
  for (uint32_t j = 0; j < 3000; ++j)
    glyphs.push_back(Sequence(j % 1500));
  fx.AddFont(glyphs);
  ASSERT_EQ(fx.Run(), 0);
  const long after_first = fx.host.live_blocks;
  const std::vector<Bytes> first = Charstrings(fx.Font(0));
  // The same font again in the same context: the same blocks serve.
  kwResetSet(fx.kw);
  fx.originals.clear();
  fx.counter = 0;
  fx.AddFont(glyphs);
  ASSERT_EQ(fx.Run(), 0);
  EXPECT_EQ(fx.host.live_blocks, after_first);
  EXPECT_EQ(Charstrings(fx.Font(0)), first);
  fx.ExpectRoundTrip();
  fx.host.Close();
  EXPECT_EQ(fx.host.live_blocks, 0);
}

TEST(SubroutinizerMemory, EmptyFontsGiveEmptySets) {
  SubrFixture fx;
  fx.AddFont({});
  ASSERT_EQ(fx.Run(), 0);
  EXPECT_EQ(GlobalSubrsSize(fx.kw), 2);
  EXPECT_EQ(SubrsSize(&fx.Font(0).local_subrs), 2);
  EXPECT_EQ(fx.Font(0).charstring_count, 0);
}

// --- Real fonts ---

// The recoded charstrings of a URW font, separators included, and the size
// its CharStrings INDEX would have without subroutines.
struct UrwRecoded {
  int code = 0;  // of the parse
  std::string error;
  std::vector<Bytes> charstrings;
  int64_t index_size = 0;
};

// Every URW font (in the order of UrwFonts()) parsed once for the two tests
// below, which share their suite with the tests of the same fonts' OpenType
// builds (kw_cff_oracles.h), whose subroutinized CFF they read.
const std::vector<UrwRecoded>& UrwRecodedFonts() {
  static std::vector<UrwRecoded> fonts;
  static bool made = false;
  if (!made) {
    made = true;
    for (const std::string& name : kwtest::UrwFonts()) {
      kwtest::Host host;
      host.source = name;
      UrwRecoded r;
      r.code = host.Parse(kwtest::ReadFile(kwtest::kUrwFolder + name), kKwSubroutinize);
      r.error = host.Error();
      if (r.code == 0) {
        r.charstrings = Charstrings(*host.Font());
        r.index_size = CharStringsIndexSize(host.Font());
      }
      fonts.push_back(std::move(r));
    }
    kwtest::UrwCffClients::AtSuiteEnd([] {
      std::vector<UrwRecoded>().swap(fonts);
      made = false;
    });
  }
  return fonts;
}

// An INDEX of a written CFF at `at`: its items, and its length in bytes;
// false when it runs past the data.
bool IndexAt(const Bytes& cff, size_t at, SubrIndex* index, int64_t* length) {
  index->items.clear();
  if (at + 2 > cff.size()) return false;
  const size_t count = size_t(cff[at] << 8 | cff[at + 1]);
  if (count == 0) {
    *length = 2;
    return true;
  }
  if (at + 3 > cff.size()) return false;
  const size_t off_size = cff[at + 2];
  const size_t offsets = at + 3;
  if (off_size < 1 || off_size > 4 || offsets + (count + 1) * off_size > cff.size()) return false;
  auto offset = [&](size_t i) {
    size_t v = 0;
    for (size_t k = 0; k < off_size; ++k)
      v = v << 8 | cff[offsets + i * off_size + k];
    return v;
  };
  const size_t data = offsets + (count + 1) * off_size - 1;
  if (data + offset(count) > cff.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    if (offset(i) < 1 || offset(i + 1) < offset(i)) return false;
    index->items.emplace_back(cff.begin() + long(data + offset(i)),
                              cff.begin() + long(data + offset(i + 1)));
  }
  *length = int64_t(data + offset(count) - at);
  return true;
}

// What a written single-font CFF holds for the subroutinizer: its
// charstrings and both subroutine sets, with the lengths of their INDEXes.
struct WrittenSets {
  bool ok = false;
  SubrIndex charstrings, global, local;
  int64_t charstrings_length = 0, global_length = 0, local_length = 2;  // no Subrs: an empty INDEX
};

WrittenSets ReadWrittenSets(const Bytes& cff) {
  WrittenSets w;
  if (cff.size() < 4) return w;
  SubrIndex names, tops, strings;
  int64_t length = 0;
  size_t at = cff[2];
  if (!IndexAt(cff, at, &names, &length)) return w;
  at += size_t(length);
  if (!IndexAt(cff, at, &tops, &length) || tops.items.size() != 1) return w;
  at += size_t(length);
  if (!IndexAt(cff, at, &strings, &length)) return w;
  at += size_t(length);
  if (!IndexAt(cff, at, &w.global, &w.global_length)) return w;
  const cfftest::DecodedDict top = cfftest::DecodeDict(tops.items[0]);
  if (!top.ok || !top.entries.count(17) || !top.entries.count(18) ||
      top.entries.at(18).size() != 2)
    return w;
  if (!IndexAt(cff, size_t(top.entries.at(17)[0]), &w.charstrings, &w.charstrings_length))
    return w;
  const size_t private_length = size_t(top.entries.at(18)[0]);
  const size_t private_at = size_t(top.entries.at(18)[1]);
  if (private_at + private_length > cff.size()) return w;
  const cfftest::DecodedDict priv = cfftest::DecodeDict(
      Bytes(cff.begin() + long(private_at), cff.begin() + long(private_at + private_length)));
  if (!priv.ok) return w;
  if (priv.entries.count(19)) {
    if (priv.entries.at(19).size() != 1 ||
        !IndexAt(cff, private_at + size_t(priv.entries.at(19)[0]), &w.local, &w.local_length))
      return w;
  }
  w.ok = true;
  return w;
}

// Each URW font recoded and subroutinized, as its OpenType build writes it:
// every glyph of the written CFF expands back to its recoded form, no call
// nests past 10, and the charstrings with both subroutine sets take less
// room than the charstrings alone.
TEST_F(UrwCffClients, UrwFontsExpandBackExactly) {
  const std::vector<std::string> names = kwtest::UrwFonts();
  if (names.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const std::vector<UrwRecoded>& recoded = UrwRecodedFonts();
  const std::vector<kwtest::UrwOpenTypeFont>& built = kwtest::UrwOpenTypeFonts();
  ASSERT_EQ(recoded.size(), names.size());
  ASSERT_EQ(built.size(), names.size());
  int64_t before_total = 0;
  int64_t after_total = 0;
  for (size_t f = 0; f < names.size(); ++f) {
    SCOPED_TRACE(names[f]);
    ASSERT_EQ(recoded[f].code, 0) << recoded[f].error;
    ASSERT_EQ(built[f].built.code, 0) << built[f].built.error;
    const WrittenSets written = ReadWrittenSets(built[f].built.cff);
    ASSERT_TRUE(written.ok) << "the CFF's INDEXes do not read";
    const std::vector<Bytes>& originals = recoded[f].charstrings;
    const std::vector<Bytes>& now = written.charstrings.items;
    ASSERT_EQ(now.size(), originals.size());
    int deepest = 0;
    for (size_t g = 0; g < now.size(); ++g) {
      Expander e{&written.global, &written.local, {}};
      e.out.reserve(originals[g].size());
      e.Run(now[g], 0);
      ASSERT_FALSE(e.failed) << "glyph " << g;
      ASSERT_EQ(e.out, Written(originals[g])) << "glyph " << g;
      deepest = std::max(deepest, e.depth);
    }
    EXPECT_LE(deepest, 10);
    const int64_t before = recoded[f].index_size;
    const int64_t after = written.charstrings_length + written.global_length + written.local_length;
    EXPECT_LT(after, before);
    before_total += before;
    after_total += after;
  }
  std::printf("URW CharStrings %lld bytes recoded, %lld subroutinized (%.3f)\n",
              (long long)before_total, (long long)after_total,
              double(after_total) / double(before_total));
}

// All URW fonts' recoded charstrings as one font of some 28 000 glyphs:
// large sets with two- and three-byte calls and the larger biases still
// expand back exactly, within the call depth, in linear time. It runs in the
// optimised tree: under the sanitizers its one subroutinizing takes some 20
// CPU-seconds, while the memory of the same code is checked there on every
// URW font subroutinized alone.
TEST_F(UrwCffClients, AllUrwGlyphsAsOneFont) {
  if (kUnderSanitizers) GTEST_SKIP() << "runs in the optimised tree";
  if (kwtest::UrwFonts().empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const std::vector<UrwRecoded>& recoded = UrwRecodedFonts();
  for (const UrwRecoded& font : recoded)
    ASSERT_EQ(font.code, 0) << font.error;
  std::vector<Bytes> glyphs;
  for (const UrwRecoded& font : recoded) {
    for (const Bytes& cs : font.charstrings)
      glyphs.emplace_back(cs.begin(), cs.end() - 4);  // the fixture gives each its separator again
  }
  SubrFixture fx;
  fx.AddFont(glyphs);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(fx.Run(), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int64_t before = [&] {
    int64_t n = 0;
    for (const Bytes& cs : fx.originals[0])
      n += int64_t(cs.size());
    return n;
  }();
  const int64_t after = CharStringsIndexSize(&fx.Font(0)) + GlobalSubrsSize(fx.kw) +
                        SubrsSize(&fx.Font(0).local_subrs);
  std::printf("%zu glyphs: %lld bytes recoded, %lld subroutinized, %.1f s\n", glyphs.size(),
              (long long)before, (long long)after, seconds);
  EXPECT_LT(after, before);
  fx.ExpectRoundTrip();
}

}  // namespace

// One glyph that repeats a short sequence many times has a candidate for
// almost every length, each containing all the shorter ones: weighing them
// all is quadratic (minutes and gigabytes for two such glyphs). The
// weighing stops at an allowance that real fonts stay far below, and the
// result still draws the same.
TEST(SubroutinizerLimits, RepetitiveGlyphsAreWeighedWithinAnAllowance) {
  SubrFixture fx;
  Bytes repeated = Concat({Num(0), Num(0), Op(kRmoveto)});
  for (int i = 0; i < 16000; ++i) {
    const Bytes pair = Concat({Num(5), Num(5), Op(kRlineto)});
    repeated.insert(repeated.end(), pair.begin(), pair.end());
  }
  repeated.push_back(kEndchar);
  fx.AddFont({Concat({Op(kEndchar)}), repeated, repeated});
  ASSERT_EQ(fx.Run(), 0) << fx.host.Error();
  fx.ExpectRoundTrip();
  EXPECT_LT(fx.Font(0).charstring_data.count, int32_t(repeated.size()));
}
