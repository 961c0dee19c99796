// The CFF writer: INDEX encoding, the String INDEX, and whole CFFs written
// from font records built by hand, read back by a small INDEX and DICT reader
// of the test's own and by fontTools' CFF reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_fixtures.h"
#include "support/cff_dict_decode.h"
#include "support/knotwork_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- A reader of the written CFF ---

struct Index {
  bool ok = false;
  int32_t count = 0;
  int off_size = 0;
  std::vector<Bytes> items;
  size_t end = 0;  // the first byte after the INDEX
};

uint32_t ReadOffset(const Bytes& b, size_t at, int size) {
  uint32_t v = 0;
  for (int i = 0; i < size; ++i)
    v = v << 8 | b[at + size_t(i)];
  return v;
}

Index ReadIndex(const Bytes& b, size_t at) {
  Index x;
  if (at + 2 > b.size()) return x;
  x.count = b[at] << 8 | b[at + 1];
  if (x.count == 0) {
    x.ok = true;
    x.end = at + 2;
    return x;
  }
  if (at + 3 > b.size()) return x;
  x.off_size = b[at + 2];
  if (x.off_size < 1 || x.off_size > 4) return x;
  const size_t offsets = at + 3;
  const size_t data = offsets + size_t(x.count + 1) * size_t(x.off_size) - 1;
  if (data + 1 > b.size()) return x;
  if (ReadOffset(b, offsets, x.off_size) != 1) return x;
  for (int32_t i = 0; i < x.count; ++i) {
    const uint32_t from = ReadOffset(b, offsets + size_t(i) * size_t(x.off_size), x.off_size);
    const uint32_t to = ReadOffset(b, offsets + size_t(i + 1) * size_t(x.off_size), x.off_size);
    if (to < from || data + to > b.size()) return x;
    x.items.emplace_back(b.begin() + long(data + from), b.begin() + long(data + to));
    x.end = data + to;
  }
  x.ok = true;
  return x;
}

Bytes Slice(const Bytes& b, double from, double length) {
  if (from < 0 || length < 0 || size_t(from + length) > b.size()) return {};
  return Bytes(b.begin() + long(from), b.begin() + long(from + length));
}

// The font-dict index of each glyph, read from an FDSelect of format 0 or 3.
std::vector<int> ReadFdSelect(const Bytes& b, size_t at, int glyphs) {
  std::vector<int> fds;
  if (at >= b.size()) return fds;
  if (b[at] == 0) {
    for (int g = 0; g < glyphs && at + 1 + size_t(g) < b.size(); ++g)
      fds.push_back(b[at + 1 + size_t(g)]);
    return fds;
  }
  if (b[at] != 3 || at + 3 > b.size()) return fds;
  const int ranges = b[at + 1] << 8 | b[at + 2];
  size_t p = at + 3;
  if (p + size_t(ranges) * 3 + 2 > b.size()) return fds;
  for (int r = 0; r < ranges; ++r) {
    const int first = b[p] << 8 | b[p + 1];
    const int fd = b[p + 2];
    const int next = b[p + 3] << 8 | b[p + 4];
    for (int g = first; g < next; ++g)
      fds.push_back(fd);
    p += 3;
  }
  return fds;
}

// An encoding of format 0 or 1 with its supplements: the codes in glyph
// order and the (code, SID) pairs; `end` the first byte after it.
struct Encoding {
  Bytes codes;
  std::vector<std::pair<int, int>> supplements;
  size_t end = 0;
};

Encoding ReadEncoding(const Bytes& b, size_t at) {
  Encoding e;
  if (at + 2 > b.size()) return e;
  const int format = b[at];
  size_t p = at + 2;
  if ((format & 0x7F) == 0) {
    for (int i = 0; i < b[at + 1] && p < b.size(); ++i)
      e.codes.push_back(b[p++]);
  } else {
    for (int r = 0; r < b[at + 1] && p + 2 <= b.size(); ++r, p += 2)
      for (int c = b[p]; c <= b[p] + b[p + 1]; ++c)
        e.codes.push_back(uint8_t(c));
  }
  if ((format & 0x80) != 0 && p < b.size()) {
    const int count = b[p++];
    for (int i = 0; i < count && p + 3 <= b.size(); ++i, p += 3)
      e.supplements.emplace_back(b[p], b[p + 1] << 8 | b[p + 2]);
  }
  e.end = p;
  return e;
}

// A charset of format 0, 1 or 2 for `count` glyphs after .notdef.
std::vector<uint16_t> ReadCharset(const Bytes& b, size_t at, size_t count, size_t* end) {
  std::vector<uint16_t> sids;
  if (at >= b.size()) return sids;
  const int format = b[at];
  size_t p = at + 1;
  while (sids.size() < count && p + 2 <= b.size()) {
    const int first = b[p] << 8 | b[p + 1];
    p += 2;
    if (format == 0) {
      sids.push_back(uint16_t(first));
      continue;
    }
    int left = 0;
    if (format == 1 && p < b.size()) left = b[p++];
    if (format == 2 && p + 2 <= b.size()) {
      left = b[p] << 8 | b[p + 1];
      p += 2;
    }
    for (int i = 0; i <= left; ++i)
      sids.push_back(uint16_t(first + i));
  }
  *end = p;
  return sids;
}

size_t FdSelectSize(const Bytes& b, size_t at, size_t glyphs) {
  if (at >= b.size()) return 0;
  if (b[at] == 0) return glyphs + 1;
  if (at + 3 > b.size()) return 0;
  return 3 * size_t(b[at + 1] << 8 | b[at + 2]) + 5;
}

// --- Font records built by hand ---

struct FontDictSpec {
  Bytes top;
  Bytes priv;
  bool used = true;
  int new_index = 0;
  std::vector<Bytes> subrs;  // its local subroutines
};

struct FontSpec {
  std::string name = "Hand-Made";
  Bytes top = {139, 139, 139, 139, 5};  // FontBBox 0 0 0 0
  Bytes priv = {247, 0, 20};            // defaultWidthX 108
  std::vector<Bytes> glyphs = {{14}, {139, 139, 21, 14}};
  int32_t charset_index = kKwCharsetISOAdobe;
  int32_t encoding_index = kKwEncodingStandard;
  // A custom charset (glyph 1 on) and encoding, stored through the tables
  // when not empty; they then replace the indexes above.
  std::vector<uint16_t> charset_sids;
  Bytes codes;
  std::vector<KW_SUPPLEMENT> supplements;
  bool cid = false;
  std::vector<FontDictSpec> fds;
  Bytes fdselect;            // font dict of each glyph
  std::vector<Bytes> subrs;  // a name-keyed font's local subroutines
};

// Type 2 bytes: a move and `lines` one-unit lines, then endchar.
Bytes Outline(int lines) {
  Bytes b = {139, 139, 21};
  for (int i = 0; i < lines; ++i)
    b.insert(b.end(), {140, 139, 5});
  b.push_back(14);
  return b;
}

int ZeroFontDict(void* element) {
  *static_cast<KW_FD*>(element) = KW_FD{};
  return 0;
}

void Put(OTC_ARRAY* array, const Bytes& bytes) {
  otcArrayInit(array, 16, 256);
  otcArrayAppendBytes(array, bytes.data(), bytes.size());
}

// A Subrs INDEX as the subroutinizer leaves it.
void PutSubrs(KW_SUBR_INDEX* index, const std::vector<Bytes>& subrs) {
  otcArrayInit(&index->ends, 16, 256);
  otcArrayInit(&index->data, 16, 4096);
  int32_t end = 0;
  for (const Bytes& subr : subrs) {
    otcArrayAppendBytes(&index->data, subr.data(), subr.size());
    end += int32_t(subr.size());
    otcArrayAppend<int32_t>(&index->ends) = end;
  }
  index->count = int32_t(subrs.size());
}

struct WriterHost : kwtest::OutputHost {
  int64_t told_size = -1;
  int told_flag = -1;
  int begin_calls = 0;

  static void Begin(void* user, int64_t size, int flag) {
    auto& h = static_cast<WriterHost&>(Of(user));
    h.told_size = size;
    h.told_flag = flag;
    ++h.begin_calls;
  }

  KW_CONTEXT* Start() {
    OpenWithOutput();
    kw->cb.begin_output = Begin;
    kwResetSet(kw);
    output.clear();
    messages.clear();
    errors.clear();
    return kw;
  }

  // A font record as the parser and the store leave it.
  KW_FONT& AddFont(const FontSpec& spec) {
    KW_FONT& font = otcArrayAppend<KW_FONT>(&kw->set->fonts);
    font.source_name = kwCopyString(kw, "hand.t1");
    font.font_name = kwCopyCounted(kw, spec.name.data(), spec.name.size());
    Put(&font.top_dict, spec.top);
    Put(&font.private_dict, spec.priv);
    otcArrayInit(&font.synthetic_dict, 4, 4);
    otcArrayInit(&font.fds, 4, 8);
    font.fds.initElement = ZeroFontDict;
    font.charset_index = spec.charset_index;
    font.encoding_index = spec.encoding_index;
    if (!spec.charset_sids.empty())
      font.charset_index =
          CharsetAdd(kw, int32_t(spec.charset_sids.size()), spec.charset_sids.data());
    if (!spec.codes.empty()) {
      font.encoding_index = EncodingAdd(kw, spec.codes.data(), int32_t(spec.codes.size()),
                                        spec.supplements.data(), int32_t(spec.supplements.size()));
    }
    font.fdselect_index = -1;
    otcArrayInit(&font.charstring_ends, 16, 256);
    otcArrayInit(&font.charstring_data, 16, 4096);
    int32_t end = 0;
    for (const Bytes& glyph : spec.glyphs) {
      otcArrayAppendBytes(&font.charstring_data, glyph.data(), glyph.size());
      end += int32_t(glyph.size());
      otcArrayAppend<int32_t>(&font.charstring_ends) = end;
    }
    font.charstring_count = int32_t(spec.glyphs.size());
    if (!spec.cid) PutSubrs(&font.local_subrs, spec.subrs);
    if (spec.cid) {
      font.flags |= kKwFontCID;
      font.fd_count = int32_t(spec.fds.size());
      for (const FontDictSpec& s : spec.fds) {
        KW_FD& fd = otcArrayAppend<KW_FD>(&font.fds);
        Put(&fd.top_dict, s.top);
        Put(&fd.private_dict, s.priv);
        otcArrayInit(&fd.subrs, 4, 4);
        fd.used = s.used;
        fd.new_index = s.new_index;
        fd.len_iv = -1;
        PutSubrs(&fd.local_subrs, s.subrs);
      }
      font.fdselect_index = FdSelectAdd(kw, int32_t(spec.fdselect.size()), spec.fdselect.data());
    }
    return font;
  }

  int Write() {
    try {
      kwWriteSet(kw);
    } catch (int code) {
      return code;
    }
    return 0;
  }

  // One font written alone.
  int WriteOne(const FontSpec& spec) {
    Start();
    AddFont(spec);
    return Write();
  }
};

// What a written Private DICT adds after the entries it was given: nothing,
// or Subrs alone; its operand, 0 when absent (and a failure when the DICT
// holds anything else).
double PrivateSubrs(const Bytes& cff, const std::vector<double>& priv, size_t entries) {
  if (priv[0] < double(entries)) {
    ADD_FAILURE() << "Private DICT of " << priv[0] << " bytes, " << entries << " given";
    return -1;
  }
  const Bytes added = Slice(cff, priv[1] + double(entries), priv[0] - double(entries));
  if (added.empty()) return 0;
  const cfftest::DecodedDict dict = cfftest::DecodeDict(added);
  if (!dict.ok || dict.in_order.size() != 1 || dict.entries.count(19) == 0 ||
      dict.entries.at(19).size() != 1) {
    ADD_FAILURE() << "the Private DICT ends with " << added.size() << " bytes other than Subrs";
    return -1;
  }
  return dict.entries.at(19)[0];
}

// Reads a written single-font CFF and checks every structure against the
// spec: each offset of the Top DICT and the FD DICTs must lead to exactly the
// bytes the font record held, and the structures must follow one another
// without gaps, up to the end of the data.
void ExpectFontAt(const Bytes& cff, const FontSpec& spec,
                  const std::vector<std::string>& strings = {}) {
  ASSERT_GE(cff.size(), 4u);
  const size_t size = cff.size();
  const int abs_off = size < 256 ? 1 : size < 65536 ? 2 : size < (1u << 24) ? 3 : 4;
  EXPECT_EQ(Bytes(cff.begin(), cff.begin() + 4), (Bytes{1, 0, 4, uint8_t(abs_off)}));

  const Index names = ReadIndex(cff, 4);
  ASSERT_TRUE(names.ok);
  ASSERT_EQ(names.count, 1);
  EXPECT_EQ(std::string(names.items[0].begin(), names.items[0].end()), spec.name);

  const Index tops = ReadIndex(cff, names.end);
  ASSERT_TRUE(tops.ok);
  ASSERT_EQ(tops.count, 1);
  const Bytes& top = tops.items[0];
  ASSERT_GE(top.size(), spec.top.size());
  EXPECT_EQ(Bytes(top.begin(), top.begin() + long(spec.top.size())), spec.top);
  const cfftest::DecodedDict tail =
      cfftest::DecodeDict(Bytes(top.begin() + long(spec.top.size()), top.end()));
  ASSERT_TRUE(tail.ok);

  const Index string_index = ReadIndex(cff, tops.end);
  ASSERT_TRUE(string_index.ok);
  std::vector<std::string> written;
  for (const Bytes& s : string_index.items)
    written.emplace_back(s.begin(), s.end());
  EXPECT_EQ(written, strings);

  const Index gsubrs = ReadIndex(cff, string_index.end);
  ASSERT_TRUE(gsubrs.ok);
  EXPECT_EQ(gsubrs.count, 0);
  size_t next = gsubrs.end;

  // The tail: the writer's entries in their order, each written only when it
  // is not the predefined default.
  std::vector<int> ops;
  for (const auto& [op, operands] : tail.in_order)
    ops.push_back(op);
  std::vector<int> want_ops;
  if (spec.encoding_index != kKwEncodingStandard || !spec.codes.empty()) want_ops.push_back(16);
  if (spec.charset_index != kKwCharsetISOAdobe || !spec.charset_sids.empty())
    want_ops.push_back(15);
  want_ops.push_back(17);
  if (spec.cid) {
    want_ops.push_back(cfftest::Escaped(37));
    want_ops.push_back(cfftest::Escaped(36));
  } else {
    want_ops.push_back(18);
  }
  ASSERT_EQ(ops, want_ops);
  // Predefined tables are named by their index, not placed in the data.
  if (spec.encoding_index == kKwEncodingExpert && spec.codes.empty())
    EXPECT_EQ(tail.entries.at(16), std::vector<double>{1});
  if (spec.charset_index > 0 && spec.charset_index < 3 && spec.charset_sids.empty())
    EXPECT_EQ(tail.entries.at(15), std::vector<double>{double(spec.charset_index)});

  // The custom encoding, then the custom charset, then the FDSelect.
  if (!spec.codes.empty()) {
    EXPECT_EQ(tail.entries.at(16).at(0), double(next));
    const Encoding encoding = ReadEncoding(cff, next);
    EXPECT_EQ(encoding.codes, spec.codes);
    std::vector<std::pair<int, int>> supplements;
    for (const KW_SUPPLEMENT& s : spec.supplements)
      supplements.emplace_back(s.code, s.sid);
    EXPECT_EQ(encoding.supplements, supplements);
    next = encoding.end;
  }
  if (!spec.charset_sids.empty()) {
    EXPECT_EQ(tail.entries.at(15).at(0), double(next));
    size_t end = 0;
    EXPECT_EQ(ReadCharset(cff, next, spec.charset_sids.size(), &end), spec.charset_sids);
    next = end;
  }
  if (spec.cid) {
    EXPECT_EQ(tail.entries.at(cfftest::Escaped(37)).at(0), double(next));
    EXPECT_EQ(ReadFdSelect(cff, next, int(spec.glyphs.size())),
              std::vector<int>(spec.fdselect.begin(), spec.fdselect.end()));
    next += FdSelectSize(cff, next, spec.glyphs.size());
  }
  const double charstrings = tail.entries.at(17).at(0);
  EXPECT_EQ(charstrings, double(next));
  const Index glyphs = ReadIndex(cff, size_t(charstrings));
  ASSERT_TRUE(glyphs.ok);
  EXPECT_EQ(glyphs.items, spec.glyphs);
  next = glyphs.end;

  if (!spec.cid) {
    const std::vector<double> priv = tail.entries.at(18);
    ASSERT_EQ(priv.size(), 2u);
    EXPECT_EQ(priv[1], double(next));
    EXPECT_EQ(Slice(cff, priv[1], double(spec.priv.size())), spec.priv);
    // With subroutines the Private DICT ends with Subrs, whose operand is
    // the DICT's whole size: the Subrs INDEX follows at once.
    const double subrs = PrivateSubrs(cff, priv, spec.priv.size());
    if (spec.subrs.empty()) {
      EXPECT_EQ(priv[0], double(spec.priv.size()));
      EXPECT_EQ(subrs, 0);
    } else {
      EXPECT_EQ(subrs, priv[0]);
    }
    next += size_t(priv[0]);
    if (!spec.subrs.empty()) {
      const Index index = ReadIndex(cff, next);
      ASSERT_TRUE(index.ok);
      EXPECT_EQ(index.items, spec.subrs);
      next = index.end;
    }
  } else {
    EXPECT_EQ(tail.entries.at(cfftest::Escaped(36)).at(0), double(next));
    const Index fdarray = ReadIndex(cff, next);
    ASSERT_TRUE(fdarray.ok);
    std::vector<const FontDictSpec*> used;
    for (const FontDictSpec& fd : spec.fds)
      if (fd.used) used.push_back(&fd);
    std::sort(used.begin(), used.end(), [](const FontDictSpec* a, const FontDictSpec* b) {
      return a->new_index < b->new_index;
    });
    ASSERT_EQ(size_t(fdarray.count), used.size());
    next = fdarray.end;
    std::vector<size_t> subrs_at;
    for (size_t i = 0; i < used.size(); ++i) {
      const Bytes& fd = fdarray.items[i];
      ASSERT_GE(fd.size(), used[i]->top.size());
      EXPECT_EQ(Bytes(fd.begin(), fd.begin() + long(used[i]->top.size())), used[i]->top);
      const cfftest::DecodedDict fd_tail =
          cfftest::DecodeDict(Bytes(fd.begin() + long(used[i]->top.size()), fd.end()));
      ASSERT_TRUE(fd_tail.ok);
      ASSERT_EQ(fd_tail.in_order.size(), 1u);
      const std::vector<double> priv = fd_tail.entries.at(18);
      ASSERT_EQ(priv.size(), 2u);
      EXPECT_EQ(priv[1], double(next)) << "font dict " << i;
      EXPECT_EQ(Slice(cff, priv[1], double(used[i]->priv.size())), used[i]->priv);
      const double subrs = PrivateSubrs(cff, priv, used[i]->priv.size());
      if (used[i]->subrs.empty()) {
        EXPECT_EQ(priv[0], double(used[i]->priv.size())) << "font dict " << i;
        EXPECT_EQ(subrs, 0) << "font dict " << i;
      } else {
        EXPECT_GT(subrs, 0) << "font dict " << i;
        subrs_at.push_back(size_t(priv[1] + subrs));
      }
      next += size_t(priv[0]);
    }
    // The Subrs INDEXes after all the Private DICTs, in font-dict order,
    // each where its Private DICT's distance leads.
    size_t with_subrs = 0;
    for (const FontDictSpec* fd : used) {
      if (fd->subrs.empty()) continue;
      ASSERT_LT(with_subrs, subrs_at.size());
      EXPECT_EQ(subrs_at[with_subrs++], next);
      const Index index = ReadIndex(cff, next);
      ASSERT_TRUE(index.ok);
      EXPECT_EQ(index.items, fd->subrs);
      next = index.end;
    }
  }
  EXPECT_EQ(next, cff.size());
}

// --- INDEX encoding ---

TEST(KwCffWriterIndex, SizeAndOffSizeFollowTheLastOffset) {
  struct Case {
    int64_t count, data;
    int off_size;
    int64_t size;
  };
  // The last offset is data + 1, so 254 data bytes still fit one byte and 255
  // do not.
  const Case cases[] = {
      {0, 0, 1, 2},
      {1, 0, 1, 5},
      {1, 254, 1, 3 + 2 + 254},
      {1, 255, 2, 3 + 4 + 255},
      {3, 65534, 2, 3 + 8 + 65534},
      {3, 65535, 3, 3 + 12 + 65535},
      {2, 16777214, 3, 3 + 9 + 16777214},
      {2, 16777215, 4, 3 + 12 + 16777215},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(IndexOffSize(c.data), c.off_size);
    EXPECT_EQ(IndexSize(c.count, c.data), c.size);
  }
}

TEST(KwCffWriterIndex, HeaderBytes) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  const int32_t small[] = {3, 3, 7};
  IndexWriteHeader(kw, 3, small);
  EXPECT_EQ(h.output, (Bytes{0, 3, 1, 1, 4, 4, 8}));

  h.output.clear();
  const int32_t wide[] = {255};
  IndexWriteHeader(kw, 1, wide);
  EXPECT_EQ(h.output, (Bytes{0, 1, 2, 0, 1, 1, 0}));

  h.output.clear();
  IndexWriteHeader(kw, 0, nullptr);
  EXPECT_EQ(h.output, (Bytes{0, 0}));
}

TEST(KwCffWriterIndex, CountPastSixteenBitsIsRefusedNotWrapped) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  const std::vector<int32_t> ends(65536, 0);
  int code = 0;
  try {
    IndexWriteHeader(kw, 65536, ends.data());
  } catch (int thrown) {
    code = thrown;
  }
  EXPECT_EQ(code, kwtest::kFatalCode);
  EXPECT_TRUE(h.output.empty());
}

// --- String INDEX ---

TEST(KwCffWriterStrings, AllStandardStringsGiveTheEmptyIndex) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  EXPECT_EQ(StringGetSID(kw, "space", 5), 1);
  EXPECT_EQ(StringGetSID(kw, "Regular", 7), 388);
  EXPECT_EQ(StringIndexSize(kw), 2);
  StringIndexWrite(kw);
  EXPECT_EQ(h.output, (Bytes{0, 0}));
}

TEST(KwCffWriterStrings, CustomStringsAreWrittenInSidOrder) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  // Sorted by length and bytes these would be "qb", "zz", "aaa"; "space" is
  // a standard string.
  const std::vector<std::string> texts = {"zz", "aaa", "qb", "space"};
  for (const std::string& t : texts)
    StringGetSID(kw, t.data(), t.size());
  EXPECT_EQ(StringIndexSize(kw), IndexSize(3, 7));
  StringIndexWrite(kw);
  const Index index = ReadIndex(h.output, 0);
  ASSERT_TRUE(index.ok);
  EXPECT_EQ(index.end, h.output.size());
  EXPECT_EQ(int64_t(h.output.size()), IndexSize(3, 7));
  ASSERT_EQ(index.count, 3);
  EXPECT_EQ(index.items[0], (Bytes{'z', 'z'}));
  EXPECT_EQ(index.items[1], (Bytes{'a', 'a', 'a'}));
  EXPECT_EQ(index.items[2], (Bytes{'q', 'b'}));
}

TEST(KwCffWriterStrings, LongStringIsReturnedCutAt100) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  const std::string text(150, 'q');
  const uint16_t sid = StringGetSID(kw, text.data(), text.size());
  EXPECT_EQ(std::string(StringGetText(kw, sid)), std::string(100, 'q'));
  // The String INDEX itself holds the whole string.
  StringIndexWrite(kw);
  const Index index = ReadIndex(h.output, 0);
  ASSERT_EQ(index.count, 1);
  EXPECT_EQ(index.items[0].size(), 150u);
}

TEST(KwCffWriterStrings, LastSidIsWrittenAndTheNextIsRefused) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  // Added in sorted order, so each lands at the end of the table.
  const int custom = 65000 - 391;
  char text[8];
  for (int i = 0; i < custom; ++i) {
    std::snprintf(text, sizeof text, "s%05d", i);
    ASSERT_EQ(StringGetSID(kw, text, 6), 391 + i);
  }
  StringIndexWrite(kw);
  const Index index = ReadIndex(h.output, 0);
  ASSERT_TRUE(index.ok);
  EXPECT_EQ(index.count, custom);
  EXPECT_EQ(index.off_size, 3);
  EXPECT_EQ(std::string(index.items.back().begin(), index.items.back().end()), "s64608");

  int code = 0;
  try {
    StringGetSID(kw, "s99999", 6);
  } catch (int thrown) {
    code = thrown;
  }
  EXPECT_EQ(code, kwtest::kFatalCode);
  EXPECT_EQ(h.Error(), "too many strings");
}

// --- The whole CFF ---

TEST(KwCffWriterLayout, NameKeyedFontAndTheBeginOutputSize) {
  WriterHost h;
  FontSpec spec;
  ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
  ExpectFontAt(h.output, spec);
  EXPECT_EQ(h.begin_calls, 1);
  EXPECT_EQ(h.told_size, int64_t(h.output.size()));
  EXPECT_EQ(h.told_flag, 0);
  // The fonts go with the compile.
  EXPECT_EQ(kwCurrentFont(h.kw), nullptr);

  // The Euro bit of the state flags reaches the host with the size.
  h.Start();
  h.AddFont(spec);
  h.kw->state_flags |= kKwEuroAdded | kKwSourceShown;
  ASSERT_EQ(h.Write(), 0) << h.Error();
  EXPECT_EQ(h.told_flag, int(kKwEuroAdded));
  EXPECT_EQ(h.told_size, int64_t(h.output.size()));
}

TEST(KwCffWriterLayout, PredefinedAndCustomTablesInTheTopDict) {
  struct Case {
    const char* name;
    int32_t charset, encoding;
    std::vector<uint16_t> charset_sids;
    Bytes codes;
    std::vector<KW_SUPPLEMENT> supplements;
  };
  const Case cases[] = {
      {"StandardAndISOAdobeWriteNeither", kKwCharsetISOAdobe, kKwEncodingStandard, {}, {}, {}},
      {"ExpertEncodingIsNamedByIndex", kKwCharsetISOAdobe, kKwEncodingExpert, {}, {}, {}},
      {"ExpertCharsetIsNamedByIndex", kKwCharsetExpert, kKwEncodingStandard, {}, {}, {}},
      {"ExpertSubsetCharset", kKwCharsetExpertSubset, kKwEncodingExpert, {}, {}, {}},
      {"CustomCharsetOnly", 0, 0, {34, 40}, {}, {}},
      {"CustomEncodingOnly", 0, 0, {}, {66}, {}},
      {"CustomEncodingWithSupplementAndCharset", 0, 0, {34, 35}, {66, 67}, {{97, 34}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterHost h;
    FontSpec spec;
    spec.glyphs = {{14}, {14}, {14}};
    spec.charset_index = c.charset;
    spec.encoding_index = c.encoding;
    spec.charset_sids = c.charset_sids;
    spec.codes = c.codes;
    spec.supplements = c.supplements;
    ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
    ExpectFontAt(h.output, spec);
  }
}

TEST(KwCffWriterLayout, CustomStringsPrecedeTheAreas) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  FontSpec spec;
  // version (0) as a custom string, as the parser would write it.
  const uint16_t sid = StringGetSID(kw, "002.500", 7);
  ASSERT_EQ(sid, 391);
  spec.top = {247, 23, 0};  // 391 version
  h.AddFont(spec);
  ASSERT_EQ(h.Write(), 0) << h.Error();
  ExpectFontAt(h.output, spec, {"002.500"});
}

// The Top DICT's offsets take one more byte past 107 and 1131 and two more
// past 32767; each change moves every later offset. Sweeping the data before
// them across each boundary puts the CharStrings and Private offsets on both
// sides of it, and at the exact places where a single pass would be wrong.
TEST(KwCffWriterLayout, OffsetsSettleAcrossEveryEncodingBoundary) {
  WriterHost h;
  struct Sweep {
    int from, to;
  };
  // Name lengths move the CharStrings offset across 107 and 1131, and then
  // across 32767.
  for (const Sweep& sweep : {Sweep{60, 120}, Sweep{1060, 1130}, Sweep{32680, 32760}}) {
    for (int length = sweep.from; length <= sweep.to; ++length) {
      FontSpec spec;
      spec.name = std::string(size_t(length), 'N');
      ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
      ExpectFontAt(h.output, spec);
      EXPECT_EQ(h.told_size, int64_t(h.output.size()));
      if (HasFailure()) FAIL() << "name length " << length;
    }
  }
  // A glyph's length moves the Private offset across 32767 with the
  // CharStrings offset still small.
  // A line is three bytes; names one and two bytes longer fill the places
  // between.
  for (int lines = 10880; lines <= 10930; ++lines) {
    for (const char* name : {"P", "PP", "PPP"}) {
      FontSpec spec;
      spec.name = name;
      spec.glyphs = {{14}, Outline(lines)};
      ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
      ExpectFontAt(h.output, spec);
      EXPECT_EQ(h.told_size, int64_t(h.output.size()));
      if (HasFailure()) FAIL() << "lines " << lines << " name " << name;
    }
  }
}

FontSpec CidSpec() {
  FontSpec spec;
  spec.name = "Hand-CID";
  spec.cid = true;
  // ROS with two custom strings and Supplement 0, then CIDCount 11.
  spec.top = {28, 1, 135, 28, 1, 136, 139, 12, 30, 150, 12, 34};
  spec.fds = {
      {{28, 1, 137, 12, 38}, {247, 0, 20, 139, 21}, true, 0},    // defaultWidthX 108
      {{139, 12, 38}, {139, 20}, false, 0},                      // unused
      {{28, 1, 138, 12, 38}, {139, 20, 248, 136, 21}, true, 1},  // nominalWidthX 500
  };
  spec.glyphs = {Outline(0), Outline(3), Outline(1), Outline(2)};
  spec.fdselect = {0, 1, 1, 0};
  spec.charset_sids = {5, 9, 10};  // the CIDs after CID 0
  return spec;
}

TEST(KwCffWriterLayout, CidKeyedFontWithTwoUsedFontDicts) {
  WriterHost h;
  KW_CONTEXT* kw = h.Start();
  const std::vector<std::string> strings = {"Adobe", "Identity", "Hand-CID-One", "Hand-CID-Three"};
  for (size_t i = 0; i < strings.size(); ++i)
    ASSERT_EQ(StringGetSID(kw, strings[i].data(), strings[i].size()), 391 + i);
  const FontSpec spec = CidSpec();
  h.AddFont(spec);
  ASSERT_EQ(h.Write(), 0) << h.Error();
  ExpectFontAt(h.output, spec, strings);
  EXPECT_EQ(h.told_size, int64_t(h.output.size()));
}

// What cannot be written is refused before the first byte: a glyph count
// past the INDEX's 16 bits, or data whose offsets pass a 32-bit DICT operand.
// Only the counts are set; the writer must refuse before it reads the bytes.
TEST(KwCffWriterLayout, UnwritableFontsAreRefusedBeforeOutput) {
  struct Case {
    const char* error;
    int32_t glyphs, data;
    int32_t subrs = 0;  // local subroutines of the font, or of a used font dict
    bool cid = false;
  };
  const Case cases[] = {
      {"too many glyphs", 65536, 2},
      {"CFF data too large", 1, INT32_MAX},
      {"too many subroutines", 1, 2, 65536},
      {"too many subroutines", 4, 2, 65536, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    WriterHost h;
    h.Start();
    KW_FONT& font = h.AddFont(c.cid ? CidSpec() : FontSpec{});
    font.charstring_count = c.glyphs;
    font.charstring_data.count = c.data;
    if (c.cid)
      otcArrayItems<KW_FD>(&font.fds)[2].local_subrs.count = c.subrs;
    else
      font.local_subrs.count = c.subrs;
    EXPECT_EQ(h.Write(), kwtest::kFatalCode);
    EXPECT_EQ(h.Error(), c.error);
    EXPECT_TRUE(h.output.empty());
    EXPECT_EQ(h.begin_calls, 0);
    h.Close();
    EXPECT_EQ(h.live_blocks, 0);
  }
}

TEST(KwCffWriterLayout, FontWithoutNameWritesAnEmptyName) {
  WriterHost h;
  FontSpec spec;
  spec.name = "";
  ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
  ExpectFontAt(h.output, spec);
}

// --- Subroutines in the layout ---

std::string RunPython(const std::string& script, const Bytes& cff);

// A Private DICT of `length` bytes: defaultWidthX 108, then BlueValues with
// zeros to fill the rest.
Bytes PrivateOfLength(size_t length) {
  Bytes b = {247, 0, 20};
  b.insert(b.end(), length - 4, 139);
  b.push_back(6);
  return b;
}

// The Subrs operand of a name-keyed Private DICT is the DICT's size, the
// operand's own bytes included: entries that leave room for a one-byte
// operand at 107 need two past it, and no DICT of 108 (or 1132, or 32768 to
// 32769) bytes exists. The sweeps put the size on both sides of each
// boundary; the table fixes the sizes at the boundaries.
TEST(KwCffWriterSubrs, NameKeyedPrivateSizeIsItsOwnSubrsOperand) {
  struct Case {
    size_t entries;
    double size;
  };
  const Case cases[] = {{105, 107},   {106, 109},     {1128, 1131},
                        {1129, 1133}, {32763, 32767}, {32764, 32770}};
  WriterHost h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    FontSpec spec;
    spec.priv = PrivateOfLength(c.entries);
    spec.subrs = {{140, 139, 5, 11}, {14}};
    ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
    ExpectFontAt(h.output, spec);
    const Index names = ReadIndex(h.output, 4);
    const Index tops = ReadIndex(h.output, names.end);
    ASSERT_TRUE(tops.ok);
    EXPECT_EQ(cfftest::DecodeDict(tops.items.at(0)).entries.at(18).at(0), c.size);
  }
  for (const size_t from : {96, 1120, 32755}) {
    for (size_t entries = from; entries < from + 16; ++entries) {
      FontSpec spec;
      spec.priv = PrivateOfLength(entries);
      spec.subrs = {Outline(2)};
      ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
      ExpectFontAt(h.output, spec);
      EXPECT_EQ(h.told_size, int64_t(h.output.size()));
      if (HasFailure()) FAIL() << "Private entries " << entries;
    }
  }
}

// A CID-keyed font's Private DICTs come one after another and the Subrs
// INDEXes after all of them, so each distance spans the later Private DICTs
// and the earlier INDEXes, and lengthening one operand moves the others.
// The first used dict's distance crosses the encoding boundaries with the
// second's Private DICT, the second's with the first's Subrs INDEX; dicts
// without subroutines (the unused one has some, never written) sit between.
TEST(KwCffWriterSubrs, CidSubrsDistancesSettleAcrossEveryEncodingBoundary) {
  WriterHost h;
  auto spec_with = [](size_t second_private, size_t first_subr, bool first_has, bool second_has) {
    FontSpec spec = CidSpec();
    spec.fds[1].subrs = {{11}};
    spec.fds.push_back({{139, 12, 38}, {139, 20}, true, 1});  // a used dict, no subroutines
    spec.fds[2].new_index = 2;
    spec.fds[2].priv = PrivateOfLength(second_private);
    if (first_has) spec.fds[0].subrs = {Bytes(first_subr, 139), {11}};
    if (second_has) spec.fds[2].subrs = {{14}, {140, 139, 5, 11}};
    spec.fdselect = {0, 1, 2, 0};
    spec.fds[1].used = false;
    return spec;
  };
  struct Sweep {
    size_t from, to;
  };
  auto write = [&h](const FontSpec& spec) {
    KW_CONTEXT* kw = h.Start();
    for (const char* s : {"Adobe", "Identity", "Hand-CID-One", "Hand-CID-Three"})
      StringGetSID(kw, s, std::strlen(s));
    h.AddFont(spec);
    ASSERT_EQ(h.Write(), 0) << h.Error();
    ExpectFontAt(h.output, spec, {"Adobe", "Identity", "Hand-CID-One", "Hand-CID-Three"});
    EXPECT_EQ(h.told_size, int64_t(h.output.size()));
  };
  for (const Sweep& sweep : {Sweep{90, 110}, Sweep{1110, 1132}, Sweep{32745, 32770}}) {
    for (size_t length = sweep.from; length <= sweep.to; ++length) {
      write(spec_with(length, 1, true, true));
      write(spec_with(length, 1, true, false));
      if (HasFailure()) FAIL() << "second Private DICT " << length;
    }
  }
  for (const Sweep& sweep : {Sweep{90, 110}, Sweep{1110, 1132}, Sweep{32745, 32770}}) {
    for (size_t length = sweep.from; length <= sweep.to; ++length) {
      write(spec_with(8, length, true, true));
      if (HasFailure()) FAIL() << "first subroutine " << length;
    }
  }
  write(spec_with(8, 1, false, true));
  write(spec_with(8, 1, false, false));
}

// fontTools resolves the calls of our layout: glyphs that call local
// subroutines (one returning, one ending the glyph) draw what the same
// glyphs written out whole draw, in a name-keyed font and in a CID-keyed
// one whose dicts have subroutine sets of their own (numbered alike, so a
// call resolved in the wrong dict draws another outline). The fonts are
// large enough that the operands of Subrs take three bytes.
const char kDrawGlyphs[] = R"PY(
import sys
from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
for path in sys.argv[1:]:
    cff = CFFFontSet()
    cff.decompile(open(path, 'rb'), None)
    top = cff[cff.fontNames[0]]
    if 'ROS' not in top.rawDict:
        top.rawDict.setdefault('charset', 0)
        subrs = [top.Private.Subrs if 'Subrs' in top.Private.rawDict else []]
    else:
        subrs = [fd.Private.Subrs if 'Subrs' in fd.Private.rawDict else [] for fd in top.FDArray]
    print('subrs', len(cff.GlobalSubrs), *[len(s) for s in subrs])
    for g in top.getGlyphOrder():
        pen = RecordingPen()
        top.CharStrings[g].draw(pen)
        print(g, top.CharStrings[g].width, pen.value)
)PY";

// The glyphs as fontTools draws them; `counts` gets the first line, the
// counts of the global and the local subroutine sets.
std::string DrawGlyphs(const Bytes& cff, std::string* counts) {
  const std::string out = RunPython(kDrawGlyphs, cff);
  const size_t line = out.find('\n');
  *counts = out.substr(0, line == std::string::npos ? out.size() : line + 1);
  return line == std::string::npos ? out : out.substr(line + 1);
}

TEST(KwCffWriterSubrs, FontToolsResolvesLocalCallsAsTheWholeGlyphs) {
  // Subroutine 0 (called as -107) draws two lines and returns; subroutine 1
  // (-106) draws one and ends the glyph. A CID dict's set draws one line
  // less for subroutine 0, a set of another size.
  const Bytes two_lines = {140, 139, 5, 140, 139, 5, 11};
  const Bytes one_line = {140, 139, 5, 11};
  const Bytes last_line = {140, 139, 5, 14};
  const Bytes filler(1300, 139);  // never called; pushes the distances past 1131
  const Bytes calls = {139, 139, 21, 32, 10, 33, 10};
  {
    FontSpec whole, called;
    whole.glyphs = {Outline(0), Outline(3), Outline(5)};
    called.glyphs = {Outline(0), calls, {139, 139, 21, 32, 10, 32, 10, 33, 10}};
    called.priv = PrivateOfLength(1200);
    whole.priv = called.priv;
    called.subrs = {two_lines, last_line, filler};
    WriterHost h;
    ASSERT_EQ(h.WriteOne(whole), 0) << h.Error();
    std::string counts;
    const std::string want = DrawGlyphs(h.output, &counts);
    EXPECT_EQ(counts, "subrs 0 0\n");
    ASSERT_EQ(h.WriteOne(called), 0) << h.Error();
    EXPECT_EQ(DrawGlyphs(h.output, &counts), want);
    EXPECT_EQ(counts, "subrs 0 3\n");
  }
  {
    FontSpec whole = CidSpec(), called = CidSpec();
    whole.glyphs = {Outline(0), Outline(2), Outline(3), Outline(3)};
    called.glyphs = {Outline(0), calls, {139, 139, 21, 32, 10, 32, 10, 33, 10}, calls};
    called.fds[0].subrs = {two_lines, last_line, filler};
    called.fds[2].subrs = {one_line, last_line};
    called.fds[2].priv = whole.fds[2].priv = PrivateOfLength(1500);
    std::string want, counts;
    for (FontSpec* spec : {&whole, &called}) {
      WriterHost h;
      KW_CONTEXT* kw = h.Start();
      for (const char* s : {"Adobe", "Identity", "Hand-CID-One", "Hand-CID-Three"})
        StringGetSID(kw, s, std::strlen(s));
      h.AddFont(*spec);
      ASSERT_EQ(h.Write(), 0) << h.Error();
      if (spec == &whole) {
        want = DrawGlyphs(h.output, &counts);
        EXPECT_EQ(counts, "subrs 0 0 0\n");
      } else {
        EXPECT_EQ(DrawGlyphs(h.output, &counts), want);
        EXPECT_EQ(counts, "subrs 0 3 2\n");
      }
    }
  }
}

// --- fontTools reads what we write ---

std::string RunPython(const std::string& script, const Bytes& cff) {
  char path[] = "/tmp/kw-cff-writerXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "no temporary file";
  const bool written = write(fd, cff.data(), cff.size()) == ssize_t(cff.size());
  close(fd);
  if (!written) return "short write";
  bool ok = false;
  std::string out = kwtest::RunFilter(std::string("/usr/bin/python3 - ") + path, script, &ok);
  unlink(path);
  return ok ? out : "python failed: " + out;
}

// Prints what the CFF reader of fontTools makes of the data, and draws every
// charstring (an error in any of them fails the script).
const char kReadCff[] = R"PY(
import sys
from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
cff = CFFFontSet()
data = open(sys.argv[1], 'rb')
cff.decompile(data, None)
name = cff.fontNames[0]
top = cff[name]
# Without a charset operator the font has the ISOAdobe charset, which this
# reader does not assume by itself.
if 'ROS' not in top.rawDict:
    top.rawDict.setdefault('charset', 0)
print('name', name)
print('bbox', list(top.FontBBox))
print('order', ' '.join(top.charset))
cs = top.CharStrings
order = top.getGlyphOrder()
print('glyphs', len(order))
segments = []
for g in order:
    pen = RecordingPen()
    cs[g].draw(pen)
    segments.append(str(sum(1 for op, _ in pen.value if op == 'lineTo')))
print('lines', ' '.join(segments))
if hasattr(top, 'ROS'):
    print('ros', top.ROS[0], top.ROS[1], top.ROS[2])
    print('fdselect', ' '.join(str(top.FDSelect[i]) for i in range(len(order))))
    for fd in top.FDArray:
        print('fd', fd.FontName, fd.Private.defaultWidthX, fd.Private.nominalWidthX)
else:
    print('private', top.Private.defaultWidthX, top.Private.nominalWidthX)
)PY";

TEST(KwCffWriterClients, FontToolsReadsNameKeyedAndCidKeyedFonts) {
  {
    WriterHost h;
    FontSpec spec;
    spec.name = std::string(1200, 'L');                      // offsets past 1131
    spec.glyphs = {Outline(0), Outline(11000), Outline(5)};  // Private past 32767
    ASSERT_EQ(h.WriteOne(spec), 0) << h.Error();
    EXPECT_EQ(RunPython(kReadCff, h.output),
              "name " + spec.name +
                  "\nbbox [0, 0, 0, 0]\norder .notdef space exclam\nglyphs 3\n"
                  "lines 0 11000 5\nprivate 108 0\n");
  }
  {
    WriterHost h;
    KW_CONTEXT* kw = h.Start();
    for (const char* s : {"Adobe", "Identity", "Hand-CID-One", "Hand-CID-Three"})
      StringGetSID(kw, s, std::strlen(s));
    h.AddFont(CidSpec());
    ASSERT_EQ(h.Write(), 0) << h.Error();
    EXPECT_EQ(RunPython(kReadCff, h.output),
              "name Hand-CID\nbbox [0, 0, 0, 0]\n"
              "order .notdef cid00005 cid00009 cid00010\nglyphs 4\nlines 0 3 1 2\n"
              "ros Adobe Identity 0\nfdselect 0 1 1 0\n"
              "fd Hand-CID-One 108 0\nfd Hand-CID-Three 0 500\n");
  }
}

// A whole compile: the fixture font parsed, recoded and written, read back
// at every offset and by fontTools, widths included.
const char kReadWidths[] = R"PY(
import sys
from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
cff = CFFFontSet()
data = open(sys.argv[1], 'rb')
cff.decompile(data, None)
top = cff[cff.fontNames[0]]
if 'charset' not in top.rawDict:
    top.rawDict['charset'] = 0
for g in top.getGlyphOrder():
    cs = top.CharStrings[g]
    pen = RecordingPen()
    cs.draw(pen)
    print(g, cs.width, sum(1 for op, _ in pen.value if op == 'lineTo'))
)PY";

TEST(KwCffWriterCompile, FixtureFontIsWrittenWhole) {
  const std::string program = kwtest::FixtureText().Program();
  ASSERT_FALSE(program.empty()) << "t1asm failed";
  WriterHost h;
  h.Start();
  h.Feed(program);
  try {
    kwCompile(h.kw, 0);
  } catch (int code) {
    FAIL() << h.Error();
  }
  EXPECT_EQ(h.begin_calls, 1);
  EXPECT_EQ(h.told_size, int64_t(h.output.size()));
  EXPECT_EQ(kwCurrentFont(h.kw), nullptr);

  const Bytes& cff = h.output;
  const Index names = ReadIndex(cff, 4);
  ASSERT_TRUE(names.ok);
  ASSERT_EQ(names.count, 1);
  EXPECT_EQ(std::string(names.items[0].begin(), names.items[0].end()), "Fixture-Regular");
  const Index tops = ReadIndex(cff, names.end);
  ASSERT_TRUE(tops.ok);
  const cfftest::DecodedDict top = cfftest::DecodeDict(tops.items.at(0));
  ASSERT_TRUE(top.ok);
  // Standard encoding and the ISOAdobe charset (.notdef, space, A is not its
  // start, so a custom charset follows the empty Global Subrs).
  EXPECT_EQ(top.entries.count(16), 0u);
  const Index strings = ReadIndex(cff, tops.end);
  ASSERT_TRUE(strings.ok);
  const Index gsubrs = ReadIndex(cff, strings.end);
  ASSERT_TRUE(gsubrs.ok);
  ASSERT_EQ(top.entries.count(15), 1u);
  EXPECT_EQ(top.entries.at(15).at(0), double(gsubrs.end));
  size_t charset_end = 0;
  EXPECT_EQ(ReadCharset(cff, gsubrs.end, 2, &charset_end), (std::vector<uint16_t>{1, 34}));
  EXPECT_EQ(top.entries.at(17).at(0), double(charset_end));
  const Index glyphs = ReadIndex(cff, charset_end);
  ASSERT_TRUE(glyphs.ok);
  EXPECT_EQ(glyphs.count, 3);
  const std::vector<double> priv = top.entries.at(18);
  ASSERT_EQ(priv.size(), 2u);
  EXPECT_EQ(priv[1], double(glyphs.end));
  EXPECT_EQ(size_t(priv[0] + priv[1]), cff.size());

  EXPECT_EQ(RunPython(kReadWidths, cff), ".notdef 500 0\nspace 250 0\nA 500 2\n");
}

}  // namespace

// A set is recoded in one form: a font recoded for subroutines keeps its
// separators and mask lengths, which a set written without subroutines
// would carry into the CFF, and the other way round the subroutinizer
// would read mask bytes as lengths.
TEST(KwCffWriterCompile, SetMixingSubroutinizedAndPlainFontsIsRefused) {
  const std::string program = kwtest::FixtureText().Program();
  ASSERT_FALSE(program.empty()) << "t1asm failed";
  for (const uint32_t first : {kKwSubroutinize, 0u}) {
    WriterHost h;
    h.Start();
    int code = 0;
    try {
      kwResetSet(h.kw);
      h.Feed(program);
      kwAddFont(h.kw, first);
      h.Feed(program);
      kwAddFont(h.kw, first ^ kKwSubroutinize);
    } catch (int thrown) {
      code = thrown;
    }
    EXPECT_EQ(code, kwtest::kFatalCode) << first;
    EXPECT_EQ(h.Error(), "can't mix charstring types when subroutinizing") << first;
    EXPECT_TRUE(h.output.empty()) << first;
  }
}
