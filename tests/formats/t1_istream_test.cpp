// The Type 1 input stream: the PFA/PFB forms, PFB segment headers stepped
// over (also by blocks that run into the next segment), eexec decryption of
// binary and hexadecimal text, the progress poll, the charstring cipher and
// the end of the data. Fonts written by our writer are read back through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_reader.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Encrypt(const Bytes& plain, uint16_t key = 55665) {
  Bytes out;
  for (uint8_t p : plain) {
    const uint8_t c = uint8_t(p ^ (key >> 8));
    key = uint16_t((c + key) * 52845u + 22719u);
    out.push_back(c);
  }
  return out;
}

// A PFB file of the given segments (type, data), closed by the two-byte
// end-of-file header.
Bytes Pfb(const std::vector<std::pair<int, Bytes>>& segments) {
  Bytes out;
  for (const auto& [type, data] : segments) {
    out.push_back(0x80);
    out.push_back(uint8_t(type));
    for (int i = 0; i < 4; ++i)
      out.push_back(uint8_t(data.size() >> (8 * i)));
    out.insert(out.end(), data.begin(), data.end());
  }
  out.push_back(0x80);
  out.push_back(3);
  return out;
}

// Every byte ReadByte gives until the stream fails.
Bytes ReadAll(T1ISTREAM& s) {
  Bytes out;
  for (;;) {
    const uint8_t b = s.ReadByte();
    if (!s.good()) return out;
    out.push_back(b);
  }
}

TEST(T1IStream, TextFormFromTheFirstTwoBytes) {
  const struct {
    const char* name;
    Bytes data;
    int textForm;
  } cases[] = {
      {"pfa_header", Of("%!PS-AdobeFont-1.0: Sample 001.000\r"), 1},
      {"pfb_text_segment", Bytes{0x80, 0x01, 0, 0, 0, 0}, 0},
      {"pfb_binary_first_is_not_pfb", Bytes{0x80, 0x02, 0, 0, 0, 0}, 1},
      {"single_marker_byte", Bytes{0x80}, 1},
      {"empty", Bytes{}, 1},
  };
  for (const auto& c : cases) {
    T1ISTREAM s(c.data.data(), c.data.size());
    EXPECT_EQ(s.textForm, c.textForm) << c.name;
    EXPECT_TRUE(s.good()) << c.name;
  }
}

TEST(T1IStream, PfbHeadersAreSteppedOverAndTheBinarySegmentDecrypted) {
  const Bytes plain = Of("\xAA\xBB\xCC\xDD dup /Private");
  const Bytes file = Pfb({{1, Of("%!FontType1 eexec")}, {2, Encrypt(plain)}});
  T1ISTREAM s(file.data(), file.size());
  // The first call gives the marker byte of the first header itself.
  EXPECT_EQ(s.ReadByte(), 0x80);
  Bytes expected = Of("%!FontType1 eexec");
  expected.insert(expected.end(), plain.begin(), plain.end());
  const Bytes got = ReadAll(s);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(s.error, 0);
}

TEST(T1IStream, LastTextByteIsPlainAndFirstBinaryByteDecrypted) {
  // Text and cipher bytes chosen equal, so that only decryption tells them
  // apart.
  const Bytes file = Pfb({{1, Bytes{'x', 'Q'}}, {2, Bytes{'Q', 'Q'}}});
  T1ISTREAM s(file.data(), file.size());
  s.ReadByte();
  EXPECT_EQ(s.ReadByte(), 'x');
  EXPECT_EQ(s.decrypting, 0);
  EXPECT_EQ(s.ReadByte(), 'Q');
  EXPECT_EQ(s.decrypting, 1);
  const Bytes plain = t1test::Decrypt(Bytes{'Q', 'Q'}, 55665);
  EXPECT_EQ(s.ReadByte(), plain[0]);
  EXPECT_EQ(s.ReadByte(), plain[1]);
}

// Binary data cut into several segments, an empty one among them: neither
// single bytes nor blocks that straddle a boundary ever see header bytes.
TEST(T1IStream, DataSplitAcrossSegmentsReadsWithoutHeaders) {
  Bytes plain;
  for (int i = 0; i < 40; ++i)
    plain.push_back(uint8_t(i * 7 + 3));
  const Bytes cipher = Encrypt(plain);
  const Bytes file = Pfb({{1, Of("ab")},
                          {2, Bytes(cipher.begin(), cipher.begin() + 10)},
                          {2, Bytes{}},
                          {2, Bytes(cipher.begin() + 10, cipher.begin() + 25)},
                          {2, Bytes(cipher.begin() + 25, cipher.end())}});
  const struct {
    const char* name;
    std::vector<uint32_t> blocks;  // 0: one ReadByte
  } cases[] = {
      {"single_bytes", std::vector<uint32_t>(40, 0)},
      {"one_block_over_every_boundary", {40}},
      {"bytes_then_blocks_straddling", {0, 0, 12, 0, 20, 5}},
      {"blocks_ending_on_boundaries", {10, 15, 15}},
  };
  for (const auto& c : cases) {
    T1ISTREAM s(file.data(), file.size());
    EXPECT_EQ(s.ReadByte(), 0x80);
    EXPECT_EQ(s.ReadByte(), 'a');
    EXPECT_EQ(s.ReadByte(), 'b');
    Bytes got;
    for (uint32_t n : c.blocks) {
      if (n == 0) {
        got.push_back(s.ReadByte());
      } else {
        Bytes block(n, 0xEE);
        EXPECT_EQ(s.ReadBlock(block.data(), n), 1) << c.name;
        got.insert(got.end(), block.begin(), block.end());
      }
    }
    EXPECT_EQ(got, plain) << c.name;
    EXPECT_TRUE(s.good()) << c.name;
    s.ReadByte();
    EXPECT_FALSE(s.good()) << c.name << ": the data ends there";
  }
}

TEST(T1IStream, ABlockAtTheStartOfAPfbStepsOverTheFirstHeader) {
  const Bytes file = Pfb({{1, Of("%!abc")}});
  T1ISTREAM s(file.data(), file.size());
  Bytes block(5);
  ASSERT_EQ(s.ReadBlock(block.data(), 5), 1);
  EXPECT_EQ(block, Of("%!abc"));
}

// A PFA's eexec part as the font reader switches it on: hexadecimal digits
// with white space anywhere, case free.
TEST(T1IStream, HexadecimalEexecText) {
  const Bytes plain = Of("\x01\x02\x03\x04/lenIV 4 def");
  std::string hex;
  static const char kDigits[] = "0123456789abcdef";
  for (uint8_t c : Encrypt(plain)) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  std::string spaced;  // blanks, CR and LF between and inside pairs
  for (size_t i = 0; i < hex.size(); ++i) {
    spaced += hex[i];
    spaced += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? " " : "";
  }
  std::string upper = hex;
  for (char& c : upper)
    c = char(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"plain_pairs", hex}, {"white_space_inside_pairs", spaced}, {"upper_case", upper}};
  for (const auto& c : cases) {
    const Bytes file = Of(c.text);
    T1ISTREAM s(file.data(), file.size());
    s.decrypting = s.hexInput = 1;
    Bytes got;
    for (size_t i = 0; i < 4; ++i)
      got.push_back(s.ReadByte());
    Bytes block(plain.size() - 4);
    EXPECT_EQ(s.ReadBlock(block.data(), uint32_t(block.size())), 1) << c.name;
    got.insert(got.end(), block.begin(), block.end());
    EXPECT_EQ(got, plain) << c.name;
    EXPECT_EQ(s.error, 0) << c.name;
  }
}

TEST(T1IStream, HexadecimalDigitsOfEitherCaseAndOtherBytes) {
  const struct {
    const char* name;
    std::string text;
    int cipher;  // -1: error 22 and the byte 0
  } cases[] = {
      {"upper", "8F", 0x8F},
      {"lower", "8f", 0x8F},
      {"split_by_line", "8\r\nf", 0x8F},
      {"non_digit_counts_zero", "8g", 0x80},
      {"high_first",
       "\xFF"
       "0",
       -1},
      {"high_second", "8\xFF", -1},
  };
  for (const auto& c : cases) {
    const Bytes file = Of(c.text);
    T1ISTREAM s(file.data(), file.size());
    s.decrypting = s.hexInput = 1;
    const uint8_t got = s.ReadByte();
    if (c.cipher < 0) {
      EXPECT_EQ(got, 0) << c.name;
      EXPECT_EQ(s.error, T1ISTREAM::kBadHexDigit) << c.name;
    } else {
      EXPECT_EQ(got, t1test::Decrypt(Bytes{uint8_t(c.cipher)}, 55665)[0]) << c.name;
      EXPECT_EQ(s.error, 0) << c.name;
    }
  }
}

TEST(T1IStream, ABlockOfBadHexadecimalTextFails) {
  const Bytes file =
      Of("01 02 \xFF"
         "3 04");
  T1ISTREAM s(file.data(), file.size());
  s.decrypting = s.hexInput = 1;
  uint8_t block[4] = {1, 1, 1, 1};
  EXPECT_EQ(s.ReadBlock(block, 4), 0);
  EXPECT_EQ(s.error, T1ISTREAM::kBadHexDigit);
  EXPECT_EQ(block[2], 0);
  EXPECT_EQ(block[3], 0);
}

TEST(T1IStream, ProgressIsPolledEvery1024BytesAndCancelKeepsTheByte) {
  Bytes file(2000);
  for (size_t i = 0; i < file.size(); ++i)
    file[i] = uint8_t('a' + i % 26);
  T1ISTREAM s(file.data(), file.size());
  std::vector<intptr_t> polled;
  s.progress = [&](int what, intptr_t data) {
    EXPECT_EQ(what, progress::kPosition);
    polled.push_back(data);
    return data == 1024 ? 1 : 0;
  };
  for (size_t i = 0; i < 1024; ++i)
    ASSERT_EQ(s.ReadByte(), file[i]);
  EXPECT_EQ(s.error, 0);
  EXPECT_EQ(s.ReadByte(), file[1024]);
  EXPECT_EQ(s.error, T1ISTREAM::kCancelled);
  EXPECT_EQ(polled, (std::vector<intptr_t>{0, 1024}));
}

TEST(T1IStream, CharstringsDecryptEachFromItsOwnKey) {
  const Bytes plain = Of(std::string("\0\0\0\0 139 endchar", 16));
  const Bytes cipher = Encrypt(plain, 4330);
  T1ISTREAM s(nullptr, 0);
  Bytes first = cipher, second = cipher;
  s.DecryptCharstring(first.data(), first.size());
  s.DecryptCharstring(second.data(), second.size());
  EXPECT_EQ(first, plain);
  EXPECT_EQ(second, first);

  // The running key of Decrypt advances with the cipher bytes: two halves
  // give the whole.
  Bytes halves = cipher;
  uint16_t key = 4330;
  s.Decrypt(halves.data(), 5, key);
  s.Decrypt(halves.data() + 5, halves.size() - 5, key);
  EXPECT_EQ(halves, first);
}

TEST(T1IStream, TheEndOfTheDataFailsEveryRead) {
  const struct {
    const char* name;
    Bytes file;
    size_t bytes;  // data bytes before the end
  } cases[] = {
      {"pfa", Of("abc"), 3},
      {"pfb_length_past_the_end", Bytes{0x80, 1, 200, 0, 0, 0, 'a', 'b'}, 3},
      {"pfb_header_cut_short", Bytes{0x80, 1, 1, 0, 0, 0, 'a', 0x80, 2, 9}, 2},
      {"pfb_huge_length",
       Bytes{0x80, 1, 2, 0, 0, 0, 'a', 'b', 0x80, 2, 0xFF, 0xFF, 0xFF, 0xFF, 'c'}, 4},
  };
  for (const auto& c : cases) {
    T1ISTREAM s(c.file.data(), c.file.size());
    EXPECT_EQ(ReadAll(s).size(), c.bytes) << c.name;
    EXPECT_FALSE(s.good()) << c.name;
    EXPECT_EQ(s.ReadByte(), 0) << c.name;
    EXPECT_EQ(s.ReadRawByte(), -1) << c.name;
    uint8_t block[4] = {1, 2, 3, 4};
    EXPECT_EQ(s.ReadBlock(block, 4), 0) << c.name;
  }
  // A block that runs past the end fails and is not filled from beyond it.
  const Bytes file = Of("abcdef");
  T1ISTREAM s(file.data(), file.size());
  Bytes block(10, 0xEE);
  EXPECT_EQ(s.ReadBlock(block.data(), 10), 0);
  EXPECT_FALSE(s.good());
  EXPECT_EQ(block, (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 0, 0}));
}

class T1IStreamFile : public fixtures::ScratchFolderTest {};

TEST_F(T1IStreamFile, FilesAreReadWholeOrFailFromTheStart) {
  const Bytes pfb = Pfb({{1, Of("%!x")}, {2, Encrypt(Of("abcd"))}});
  const auto path = (dir_ / "font.pfb").string();
  ASSERT_TRUE(t1test::WriteFileBytes(path, std::string(pfb.begin(), pfb.end())));
  T1ISTREAM s(path.c_str());
  ASSERT_TRUE(s.good());
  EXPECT_EQ(s.textForm, 0);
  EXPECT_EQ(s.Length(), pfb.size());
  EXPECT_EQ(s.path, path);
  s.ReadByte();
  EXPECT_EQ(ReadAll(s), Of("%!xabcd"));

  const auto large = dir_ / "large.pfa";
  ASSERT_TRUE(t1test::WriteFileBytes(large.string(), "%!"));
  std::filesystem::resize_file(large, T1ISTREAM::kMaxFileSize + 1);
  const std::string missing = (dir_ / "missing.pfa").string();
  // A memory block over the limit fails before a byte of it is read.
  const uint8_t byte = 0;
  EXPECT_FALSE(T1ISTREAM(&byte, T1ISTREAM::kMaxFileSize + 1).good());
  for (const std::string& p : {missing, large.string(), dir_.string()}) {
    T1ISTREAM failed(p.c_str());
    EXPECT_FALSE(failed.good()) << p;
    EXPECT_EQ(failed.ReadByte(), 0) << p;
  }
}

// Debian's URW fonts as PFB files, and as PFA text made from them by
// t1ascii: the stream gives the clear text and the private part that an
// independent split of the PFB finds.
TEST(T1IStream, UrwFontsReadAsPfbAndAsPfa) {
  std::vector<std::string> fonts;
  const t1test::ToolRun listing = t1test::RunTool("dpkg -L fonts-urw-base35 2>/dev/null");
  size_t start = 0;
  while (start < listing.output.size()) {
    size_t end = listing.output.find('\n', start);
    if (end == std::string::npos) end = listing.output.size();
    const std::string line = listing.output.substr(start, end - start);
    if (line.size() > 4 && line.compare(line.size() - 4, 4, ".pfb") == 0) fonts.push_back(line);
    start = end + 1;
  }
  if (fonts.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const bool haveAscii = t1test::HaveTool("t1ascii");
  for (const std::string& path : fonts) {
    const t1test::Program split = t1test::Split(t1test::ReadFileBytes(path));
    ASSERT_TRUE(split.ok) << path;
    T1ISTREAM pfb(path.c_str());
    ASSERT_TRUE(pfb.good()) << path;
    EXPECT_EQ(pfb.ReadByte(), 0x80) << path;
    std::string clear;
    while (clear.size() < split.clear.size() && pfb.good())
      clear += char(pfb.ReadByte());
    EXPECT_EQ(clear, split.clear) << path;
    std::string priv(split.priv.size(), '\0');
    EXPECT_EQ(pfb.ReadBlock(reinterpret_cast<uint8_t*>(priv.data()), uint32_t(priv.size())), 1);
    EXPECT_EQ(priv, split.priv) << path;

    if (!haveAscii) continue;
    const t1test::ToolRun ascii = t1test::RunTool("t1ascii '" + path + "'");
    ASSERT_EQ(ascii.status, 0) << path;
    const auto* bytes = reinterpret_cast<const uint8_t*>(ascii.output.data());
    T1ISTREAM pfa(bytes, ascii.output.size());
    EXPECT_EQ(pfa.textForm, 1) << path;
    ASSERT_EQ(pfa.SkipTo("eexec"), 1) << path;
    pfa.decrypting = pfa.hexInput = 1;
    std::string hexPriv(split.priv.size(), '\0');
    EXPECT_EQ(pfa.ReadBlock(reinterpret_cast<uint8_t*>(hexPriv.data()), uint32_t(hexPriv.size())),
              1);
    EXPECT_EQ(hexPriv, split.priv) << path;
  }
}

// Our writer's programs read back: a PFB through its segments, a PFA with
// decryption switched on after "eexec" as the font reader does; both give
// the clear text and then the private part that an independent split finds.
TEST(T1IStream, ProgramsOfOurWriterReadBack) {
  fixtures::T1ProgramFolderScope folder;
  auto font = fixtures::MakeT1Font();
  for (int pfa : {0, 1}) {
    const std::string program = fixtures::WriteT1(*font, pfa);
    const t1test::Program split = t1test::Split(program);
    ASSERT_TRUE(split.ok) << pfa;
    const Bytes file(program.begin(), program.end());
    T1ISTREAM s(file.data(), file.size());
    EXPECT_EQ(s.textForm, pfa);
    std::string clear;
    if (!pfa) s.ReadByte();
    while (clear.size() < split.clear.size() && s.good())
      clear += char(s.ReadByte());
    EXPECT_EQ(clear, split.clear) << pfa;
    if (pfa) {
      s.decrypting = s.hexInput = 1;
      s.r = 55665;
    }
    Bytes priv(split.priv.size());
    ASSERT_EQ(s.ReadBlock(priv.data(), uint32_t(priv.size())), 1) << pfa;
    EXPECT_EQ(std::string(priv.begin(), priv.end()), split.priv) << pfa;
  }
}

}  // namespace
