/*
 * Checks how FONTMETRICS writes font information as INF text and which of those keys it reads
 * back. A shared fixture swaps the global encoding list for one holding just the standard
 * encoding, then gives the tests helpers to write a file and look for exact lines. The writer
 * tests compare text, the reader tests feed text from memory, and a round trip through a file
 * joins the two. Reading recovers less than was written, because several values are reduced to a
 * word or a letter on the way out.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/encoding.h"
#include "model/font_metrics.h"
#include "support/numeric_locale.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

// Gives each test a scratch folder and a known encoding list. The list is global, so the previous
// one is kept in saved_ and put back afterwards; otherwise these tests would change what later
// ones see.
class InfFileTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The copy must be taken before Clear. TearDown runs even when the assertion below fails, and
    // it restores whatever saved_ holds.
    saved_ = g_EncodingList;
    g_EncodingList.Clear();
    ASSERT_EQ(
        g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/standard.enc").c_str()),
        1);
  }
  void TearDown() override {
    g_EncodingList = saved_;
    ScratchFolderTest::TearDown();
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // Repeated calls within a test reuse the same file name, so the returned text is that of the
  // latest call.
  std::string Written(const FONTMETRICS& m, int flags) {
    const std::string path = Path("out.inf");
    EXPECT_EQ(m.WriteINF(path.c_str(), flags), 0);
    return t1test::ReadFileBytes(path);
  }

  static bool HasLine(const std::string& text, const std::string& line) {
    // Putting a line break in front lets the first line match like the others. Requiring one on
    // both sides rules out partial matches: "ItalicAngle 0" is not found in "ItalicAngle 0.25".
    // The argument may itself span several lines, which then have to be adjacent.
    return ("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos;
  }

  ENCODINGLIST saved_;
};

TEST_F(InfFileTest, WritesEveryLineInOrder) {
  FONTMETRICS m;
  FONTINFO& fi = m.info;
  SetString(&fi.font_name, "QuillSans-BoldItalic");
  SetString(&fi.full_name, "Quill Sans Bold Italic");
  SetString(&fi.pref_family_name, "Quill Sans");
  SetString(&fi.version, "001.000");
  // The angle is written with two significant digits, so -12.5 comes out as -12.
  fi.italic_angle = -12.5;
  fi.font_style = FONTINFO::kBold | FONTINFO::kItalic;
  fi.panose[1] = 2;
  m.master.cap_height = 690;
  m.master.stem_width = 88;
  // Comparing the entire text also fixes the order, the line endings and the absence of extra
  // lines. With no menu or family name set, the three menu names fall back to the preferred family
  // name.
  const std::string expected =
      "FontName (QuillSans-BoldItalic)\r\n"
      "FullName (Quill Sans Bold Italic)\r\n"
      "AppleName (QuillSans-BoldItalic)\r\n"
      "FamilyName (Quill Sans)\r\n"
      "Version (001.000)\r\n"
      "isFixedPitch false\r\n"
      "CharacterSet (custom)\r\n"
      "Encoding (StandardEncoding)\r\n"
      "Pi false\r\n"
      "ItalicAngle -12\r\n"
      "CapHeight 690\r\n"
      "UnderlinePosition -100\r\n"
      "UnderlineThickness 50\r\n"
      "StemWidth 88\r\n"
      "Serif true\r\n"
      "MSMenuName (Quill Sans)\r\n"
      "VPMenuName (Quill Sans)\r\n"
      "WORDMenuName (Quill Sans)\r\n"
      "VPStyle (T)\r\n"
      "WindowsCharSet 0\r\n"
      "WindowsFirstChar 32\r\n"
      "WindowsLastChar 255\r\n";
  EXPECT_EQ(Written(m, 2), expected);
}

TEST_F(InfFileTest, WritesCharacterSetLines) {
  struct Case {
    int charset;
    int style;
    int flags;
    int encoding_id;
    const char* lines;
  };
  // For charset 0 the encoding line depends on flags and encoding_id together: with flags 2, id 2
  // gives StandardEncoding and id 0 gives SpecificEncoding. Charsets 204 and 238 name files of
  // their own, and the italic bit in style 33 turns cyrillicreg.cs into cyrillicit.cs. Pi is false
  // in the rows for charset 0 and true in the others.
  const Case cases[] = {
      {0, 64, 1, 0, "CharacterSet (custom)\r\nEncoding (StandardEncoding)\r\nPi false"},
      {0, 64, 2, 2, "CharacterSet (custom)\r\nEncoding (StandardEncoding)\r\nPi false"},
      {0, 64, 2, 0, "CharacterSet (custom)\r\nEncoding (SpecificEncoding)\r\nPi false"},
      {0, 64, 3, 1, "CharacterSet (custom)\r\nEncoding (SpecificEncoding)\r\nPi false"},
      {204, 64, 1, 1, "CharacterSet (cyrillicreg.cs)\r\nEncoding (cyrillic.enc)\r\nPi true"},
      {204, 33, 1, 1, "CharacterSet (cyrillicit.cs)\r\nEncoding (cyrillic.enc)\r\nPi true"},
      {238, 64, 0, 0, "CharacterSet (ce.cs)\r\nEncoding (ce.enc)\r\nPi true"},
      {238, 64, 1, 1, "CharacterSet (ce.cs)\r\nEncoding (ce.enc)\r\nPi true"},
      {2, 64, 1, 1, "CharacterSet (custom)\r\nEncoding (SpecificEncoding)\r\nPi true"},
  };
  for (const Case& c : cases) {
    FONTMETRICS m;
    m.info.ms_charset = uint16_t(c.charset);
    m.info.font_style = uint16_t(c.style);
    m.encoding_id = c.encoding_id;
    const std::string text = Written(m, c.flags);
    EXPECT_TRUE(HasLine(text, c.lines)) << c.charset << " " << c.flags << "\n" << text;
    EXPECT_TRUE(HasLine(text, "WindowsCharSet " + std::to_string(c.charset)));
  }
}

TEST_F(InfFileTest, WritesValuesInTheirForms) {
  struct Case {
    double angle;
    uint16_t style;
    uint8_t serif;
    const char* angle_line;
    const char* style_line;
    const char* serif_line;
  };
  // Two significant digits turn 1234 into 1.2e+03. The serif digits 10 and 11 sit on either side
  // of the upper limit for "Serif true", and 0 and 1 lie below the range. A style of 0 is written
  // as N, just like 64.
  const Case cases[] = {
      {0.0, 64, 0, "ItalicAngle 0", "VPStyle (N)", "Serif false"},
      {-9.0, 1, 10, "ItalicAngle -9", "VPStyle (I)", "Serif true"},
      {0.25, 32, 11, "ItalicAngle 0.25", "VPStyle (B)", "Serif false"},
      {1234.0, 0, 1, "ItalicAngle 1.2e+03", "VPStyle (N)", "Serif false"},
  };
  for (const Case& c : cases) {
    FONTMETRICS m;
    m.info.italic_angle = c.angle;
    m.info.font_style = c.style;
    m.info.panose[1] = c.serif;
    const std::string text = Written(m, 2);
    EXPECT_TRUE(HasLine(text, c.angle_line)) << text;
    EXPECT_TRUE(HasLine(text, c.style_line)) << text;
    EXPECT_TRUE(HasLine(text, c.serif_line)) << text;
  }
}

TEST_F(InfFileTest, MenuNameIsTheFirstSetNameAbbreviated) {
  struct Case {
    const char* menu;
    const char* family;
    const char* pref_family;
    const char* font;
    const char* expected;
  };
  // The names are tried from left to right, with "Untitled" as the last resort. A long name is
  // abbreviated word by word and loses its spaces: Sans shrinks to Sa, Condensed to Conde and
  // Italic to I, which leaves 22 characters.
  const Case cases[] = {
      {"Menu", "Family", "Pref", "Font", "Menu"},
      {nullptr, "Family", "Pref", "Font", "Family"},
      {nullptr, nullptr, "Pref", "Font", "Pref"},
      {nullptr, nullptr, nullptr, "Font", "Font"},
      {nullptr, nullptr, nullptr, nullptr, "Untitled"},
      {nullptr, "Arbor Sans Condensed Extra Bold Italic", nullptr, nullptr,
       "ArborSaCondeExtraBoldI"},
  };
  for (const Case& c : cases) {
    FONTMETRICS m;
    SetString(&m.info.menu_name, c.menu);
    SetString(&m.info.family_name, c.family);
    SetString(&m.info.pref_family_name, c.pref_family);
    SetString(&m.info.font_name, c.font);
    const std::string text = Written(m, 2);
    for (const char* key : {"MSMenuName", "VPMenuName", "WORDMenuName"})
      EXPECT_TRUE(HasLine(text, std::string(key) + " (" + c.expected + ")")) << text;
  }
}

TEST_F(InfFileTest, ReadsTheKeysItKnows) {
  struct Case {
    const char* text;
    const char* menu;
    int style;
    int charset;
    int fixed;
    uint8_t panose[4];
  };
  const Case cases[] = {
      {"MSMenuName (Arbor Sans)\r\n", "Arbor Sans", 64, 0, 0, {2, 0, 0, 0}},
      {"MSMenuName (Arbor)\r\nVPStyle (T)\r\n", "Arbor", 33, 0, 0, {2, 0, 13, 0}},
      {"msmenuname (Arbor (Old) Sans)", "Arbor (Old) Sans", 64, 0, 0, {2, 0, 0, 0}},
      {"MSMenuName Arbor\r\n", nullptr, 64, 0, 0, {2, 0, 0, 0}},
      {"VPStyle ()\r\n", nullptr, 0, 0, 0, {2, 0, 0, 0}},
      {"VPStyle (B)\r\nSerif true\r\n", nullptr, 32, 0, 0, {2, 3, 13, 0}},
      {"VPStyle (I)\r\nSerif false\r\n", nullptr, 1, 0, 0, {2, 0, 5, 0}},
      {"VPStyle (N)\r\n", nullptr, 64, 0, 0, {2, 0, 5, 0}},
      {"WindowsCharSet 238\r\nisFixedPitch TRUE\r\n", nullptr, 64, 238, 1, {2, 0, 0, 9}},
      {"WindowsCharSet none\r\nISFIXEDPITCH false\r\n", nullptr, 64, 0, 0, {2, 0, 0, 0}},
      // Keys the reader does not take are passed over word by word.
      {"FontName (Quill)\r\nFullName (Quill Sans)\r\nItalicAngle -12\r\n",
       nullptr,
       64,
       0,
       0,
       {2, 0, 0, 0}},
      {"MSMenuName (unclosed", "unclosed", 64, 0, 0, {2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    FONTMETRICS m;
    const std::string text = c.text;
    // The reader gets a pointer and a length that leaves out the terminating zero, so the unclosed
    // name in the last case has to end where the buffer does.
    ASSERT_EQ(m.ReadINFFromMemory(text.data(), text.size()), 0) << text;
    EXPECT_STREQ(m.info.menu_name.Get(), c.menu) << text;
    EXPECT_EQ(m.info.font_style, c.style) << text;
    EXPECT_EQ(m.info.ms_charset, c.charset) << text;
    EXPECT_EQ(m.info.is_fixed_pitch, c.fixed) << text;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(m.info.panose[i], c.panose[i]) << text << " digit " << i;
  }
}

TEST_F(InfFileTest, RoundTripAndFailures) {
  FONTMETRICS m;
  SetString(&m.info.family_name, "Arbor Sans");
  m.info.ms_charset = 238;
  m.info.is_fixed_pitch = 1;
  m.info.font_style = 33;
  m.info.panose[1] = 5;
  const std::string path = Path("arbor.inf");
  ASSERT_EQ(m.WriteINF(path.c_str(), 2), 0);
  FONTMETRICS back;
  ASSERT_EQ(back.ReadINF(path.c_str()), 0);
  // The family name went out as the menu name, so that is the field it comes back in.
  EXPECT_STREQ(back.info.menu_name.Get(), "Arbor Sans");
  EXPECT_EQ(back.info.ms_charset, 238);
  EXPECT_EQ(back.info.is_fixed_pitch, 1);
  EXPECT_EQ(back.info.font_style, 33);
  // The serif digit does not survive exactly: 5 is written as "Serif true", and reading that gives
  // 3.
  EXPECT_EQ(back.info.panose[1], 3);

  FONTMETRICS missing;
  // A file that can't be opened gives a nonzero result, and the metrics end up with the same
  // values as for a text without known keys.
  EXPECT_NE(missing.ReadINF(Path("missing.inf").c_str()), 0);
  EXPECT_EQ(missing.info.panose[0], 2);
  EXPECT_TRUE(missing.info.menu_name.IsNull());
  EXPECT_EQ(missing.info.font_style, FONTINFO::kRegular);
  EXPECT_NE(m.WriteINF(Path("no/such/folder/x.inf").c_str(), 2), 0);
}

}  // namespace

TEST_F(InfFileTest, AngleIgnoresADecimalCommaLocale) {
  // Where the decimal sign is a comma, locale-dependent formatting would write 0,25. The object is
  // created before Written so that the file is produced under that locale, and the test is skipped
  // on systems that cannot provide it.
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale could be made";
  FONTMETRICS m;
  m.info.italic_angle = 0.25;
  const std::string text = Written(m, 2);
  EXPECT_TRUE(HasLine(text, "ItalicAngle 0.25")) << text;
}
