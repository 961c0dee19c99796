/*
 * Checks how settings are parsed from INI text, where the default file is looked for, and how
 * changes reach the disk. The text tests build a store from a string and query it without any
 * file. The path test rewrites the process environment and puts it back afterwards. The file tests
 * work in a scratch folder: they write values, flush, then load a fresh store from the same path
 * or compare raw bytes, so a value that lives only in the writing store's memory does not pass for
 * a saved one.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// line ends as they are on disk, so tests can compare exact bytes.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper but not the
// test that called it.
void WriteAll(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  ASSERT_TRUE(out.good()) << path;
}

class SettingsStoreFileTest : public fixtures::ScratchFolderTest {
 protected:
  // Directory iteration has no set order, so a caller expecting several names would have to sort
  // them first. The callers here expect exactly one.
  std::vector<std::string> DirectoryEntries(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.push_back(entry.path().filename());
    return names;
  }
};

// Numbers above the signed maximum that still fit 32 bits keep their bit pattern: 2147483648 reads
// as -2147483648 and 4294967295 as -1. One more, 4294967296, needs a 33rd bit and gives the
// default. The whole value must be a number, so 12abc does not read as 12.
TEST(SettingsStoreText, ReadsIntegersAsThirtyTwoBitWords) {
  const SettingsStore store = SettingsStore::FromText(
      "[Options]\n"
      "Decimal=1234\nNegative=-400\nPlus=+7\nHex=0x953051\nHexUpper=0XFF07\n"
      "AllOnesHex=0xFFFFFFFF\nAllOnesDecimal=4294967295\nLowest=-2147483648\n"
      "JustAboveMax=2147483648\nNegativeHex=-0x10\n"
      "TooBig=4294967296\nTooBigHex=0x100000000\nWord=abc\nTrailing=12abc\n"
      "Empty=\nBareHex=0x\nBareSign=-\nDoubleSign=--5\nFraction=1.5\nInnerBlank=1 2\n");
  // No valid entry in the text equals 77, so a result of 77 can only be the fallback.
  constexpr int32_t kDefault = 77;
  const struct {
    const char* key;
    int32_t expected;
  } cases[] = {
      {"Decimal", 1234},
      {"Negative", -400},
      {"Plus", 7},
      {"Hex", 0x953051},
      {"HexUpper", 0xFF07},
      {"AllOnesHex", -1},
      {"AllOnesDecimal", -1},
      {"Lowest", std::numeric_limits<int32_t>::min()},
      {"JustAboveMax", std::numeric_limits<int32_t>::min()},
      {"NegativeHex", -16},
      {"TooBig", kDefault},
      {"TooBigHex", kDefault},
      {"Word", kDefault},
      {"Trailing", kDefault},
      {"Empty", kDefault},
      {"BareHex", kDefault},
      {"BareSign", kDefault},
      {"DoubleSign", kDefault},
      {"Fraction", kDefault},
      {"InnerBlank", kDefault},
      {"Absent", kDefault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store.GetInt("Options", c.key, kDefault), c.expected) << c.key;
  }
}

TEST(SettingsStoreText, AbsentValuesGiveTheDefault) {
  const SettingsStore store = SettingsStore::FromText("[Options]\nPresent=5\n");
  EXPECT_EQ(store.GetInt("Options", "Missing", -3), -3);
  // The key exists, but in another section: a lookup must not search across sections.
  EXPECT_EQ(store.GetInt("Nowhere", "Present", -3), -3);
  EXPECT_EQ(store.GetString("Options", "Missing", "fallback"), "fallback");
  EXPECT_EQ(store.GetString("Options", "Present", "fallback"), "5");
  EXPECT_FALSE(store.Has("Options", "Missing"));
  EXPECT_FALSE(store.Has("Nowhere", "Present"));
  EXPECT_TRUE(store.Keys("Nowhere").empty());
}

TEST(SettingsStoreText, ReadsMessyFilesTolerantly) {
  const SettingsStore store = SettingsStore::FromText(
      "\xEF\xBB\xBF"
      "Orphan=1\r\n"
      "; a comment\r\n"
      "# another = comment\r\n"
      "\r\n"
      "   [ Options ]   \r\n"
      "  Spaced Key   =   spaced value  \r\n"
      "NoEquals\r\n"
      "  = no key\r\n"
      "Dup=1\r\n"
      "Dup=2\r\n"
      "Quoted=\"  kept  \"\r\n"
      "HalfQuoted=\"open\r\n"
      "Escapes=a\\tb\\q\\x41\\x4\r\n"
      "Equals=a=b=c\r\n"
      "[Broken\r\n"
      "LostAfterBrokenHeader=1\r\n"
      "[]\n"
      "LostAfterEmptyHeader=1\n"
      "[options]\n"
      "Merged=yes\n"
      "[General]\n"
      "Last=no final newline");
  // Nullopt marks a key that must not turn up in that section. A broken or empty header ends the
  // section before it, so the lines below it are lost instead of landing in Options. In Escapes,
  // \t and \x41 become a tab and A, while the unknown \q and the one-digit \x4 stay as written.
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  } cases[] = {
      {"Options", "Orphan", std::nullopt},
      {"Options", "Spaced Key", "spaced value"},
      {"Options", "NoEquals", std::nullopt},
      {"Options", "Dup", "2"},
      {"Options", "Quoted", "  kept  "},
      {"Options", "HalfQuoted", "\"open"},
      {"Options", "Escapes", "a\tb\\qA\\x4"},
      {"Options", "Equals", "a=b=c"},
      {"Options", "LostAfterBrokenHeader", std::nullopt},
      {"Options", "LostAfterEmptyHeader", std::nullopt},
      {"Options", "Merged", "yes"},
      {"General", "Last", "no final newline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.Has(c.section, c.key), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(store.GetString(c.section, c.key, "absent"), *c.expected);
    }
  }
  // Spaced Key, Dup, Quoted, HalfQuoted, Escapes, Equals and Merged make seven. The count also
  // catches keys not listed above, such as a second entry for Dup or one with an empty name.
  EXPECT_EQ(store.Keys("Options").size(), 7u);
}

TEST(SettingsStoreText, NamesIgnoreAsciiCaseOnly) {
  SettingsStore store = SettingsStore::FromText("[Options]\nEditGridX=5\n\xC3\xA4=1\n");
  EXPECT_EQ(store.GetInt("OPTIONS", "editgridx", 0), 5);
  EXPECT_FALSE(store.Has("Options", "\xC3\x84"));  // non-ASCII letters are not folded

  ASSERT_TRUE(store.WriteInt("options", "EDITGRIDX", 6));
  EXPECT_EQ(store.GetInt("Options", "EditGridX", 0), 6);
  // The write above went through other spellings, yet there is still one entry, in its old place
  // and under the name first read.
  EXPECT_EQ(store.Keys("oPtIoNs"), (std::vector<std::string>{"EditGridX", "\xC3\xA4"}));

  store.Remove("OPTIONS", "editGRIDx");
  EXPECT_FALSE(store.Has("Options", "EditGridX"));
}

TEST(SettingsStoreText, RefusesEmptyNames) {
  SettingsStore store = SettingsStore::FromText("");
  EXPECT_FALSE(store.WriteInt("", "Key", 1));
  EXPECT_FALSE(store.WriteString("Options", "", "x"));
  // A refused write must not leave a key with an empty name behind.
  EXPECT_TRUE(store.Keys("Options").empty());
}

TEST(SettingsStorePath, DefaultPathFollowsTheEnvironment) {
  const char* const names[] = {"SERIVOX_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  // Copies, not the pointers from getenv, because the setenv and unsetenv calls below may
  // invalidate those.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  const struct {
    const char* meaning;
    const char* values[3];  // nullptr: unset
    const char* expected;
  } cases[] = {
      {"own variable wins", {"/cfg", "/xdg", "/home/u"}, "/cfg/serivox.ini"},
      {"empty own variable is unset", {"", "/xdg", "/home/u"}, "/xdg/serivox/serivox.ini"},
      {"relative xdg is ignored",
       {nullptr, "rel", "/home/u"},
       "/home/u/.config/serivox/serivox.ini"},
      {"home as last resort", {nullptr, nullptr, "/home/u"}, "/home/u/.config/serivox/serivox.ini"},
      {"nothing set", {nullptr, nullptr, nullptr}, ""},
  };
  for (const auto& c : cases) {
    // Each row sets or unsets all three variables, so nothing carries over from the row before or
    // from the caller's environment.
    for (int i = 0; i < 3; ++i) {
      if (c.values[i] != nullptr) {
        setenv(names[i], c.values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    EXPECT_EQ(SettingsStore::DefaultPath(), fs::path(c.expected)) << c.meaning;
  }
  // The environment belongs to the whole process, so later tests would see the last row's values.
  // The loop above uses EXPECT, which does not return early, so a mismatch there still reaches
  // this restore.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST_F(SettingsStoreFileTest, ValuesRoundTripThroughTheFile) {
  const int32_t ints[] = {
      0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0x953051};
  // Most of these would be changed or misread if written bare: outer blanks would be trimmed,
  // quotes and backslashes taken as syntax, line breaks would end the entry. The last one is not
  // valid UTF-8, so values have to pass as plain bytes.
  const std::string strings[] = {
      "",
      "plain",
      " leading blank",
      "trailing blank ",
      "\"quoted\"",
      "\"",
      "ends with quote\"",
      "back\\slash\\",
      "\\n is not a newline",
      "line\nbreak\r\nand\rreturn",
      "\ttabs\t",
      "a=b",
      "; not a comment",
      "[not a section]",
      std::string("controls \x01\x1F\x7F"),
      "\xC3\xBCnicode \xE2\x82\xAC and raw \xFF\xFE bytes",
  };
  // Names need the same care as values: this section holds brackets and outer blanks, and the key
  // holds an equals sign, a semicolon and a newline.
  const std::string oddSection = " odd [section] = ;# ";
  const std::string oddKey = "=key; [x]\n";
  {
    SettingsStore store(File());
    for (std::size_t i = 0; i < std::size(ints); ++i) {
      store.WriteInt("Options", "Int" + std::to_string(i), ints[i]);
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) {
      store.WriteString("General", "Text" + std::to_string(i), strings[i]);
    }
    store.WriteString(oddSection, oddKey, "odd");
    ASSERT_TRUE(store.Flush());
  }
  const SettingsStore reread(File());
  for (std::size_t i = 0; i < std::size(ints); ++i) {
    // Neither 42 here nor "absent" below is among the written values, so a lost entry cannot pass
    // as a match.
    EXPECT_EQ(reread.GetInt("Options", "Int" + std::to_string(i), 42), ints[i]) << i;
  }
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    EXPECT_EQ(reread.GetString("General", "Text" + std::to_string(i), "absent"), strings[i]) << i;
  }
  EXPECT_EQ(reread.GetString(oddSection, oddKey, "absent"), "odd");
  // Integers are kept as signed decimal text.
  EXPECT_NE(ReadAll(File()).find("\nInt3=-2147483648\n"), std::string::npos);
}

TEST_F(SettingsStoreFileTest, KeepsTheSpellingFirstWritten) {
  SettingsStore store(File());
  store.WriteInt("Options", "EditGridX", 5);
  store.WriteInt("OPTIONS", "EDITGRIDX", 6);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadAll(File()), "[Options]\nEditGridX=6\n");

  // This store knows the spelling only from the file, so the name on disk must win over the one
  // used in the write.
  SettingsStore other(File());
  other.WriteInt("options", "editgridx", 7);
  ASSERT_TRUE(other.Flush());
  EXPECT_EQ(ReadAll(File()), "[Options]\nEditGridX=7\n");
}

// Two instances of the program each save only what they changed, so neither
// erases the other's values, even from a stale copy.
TEST_F(SettingsStoreFileTest, FlushMergesWithChangesMadeOnDisk) {
  // Both load before either saves, so each later flush meets a file that has changed since its
  // store last read it.
  SettingsStore first(File());
  SettingsStore second(File());

  first.WriteInt("Options", "A", 1);
  first.WriteString("General", "MainWnd", "0 0 640 480");
  ASSERT_TRUE(first.Flush());
  second.WriteInt("Options", "B", 2);
  ASSERT_TRUE(second.Flush());
  EXPECT_EQ(second.GetInt("Options", "A", 0), 1) << "a flush brings in values saved meanwhile";

  first.WriteInt("Options", "A", 3);
  first.Remove("Options", "B");  // never loaded by `first`, removed all the same
  ASSERT_TRUE(first.Flush());
  second.WriteInt("Options", "C", 4);  // `second` still holds A=1 and B=2
  // Only C may be applied to the file. Writing back the whole copy would turn A from 3 to 1 and
  // bring B back.
  ASSERT_TRUE(second.Flush());

  const SettingsStore reread(File());
  EXPECT_EQ(reread.GetInt("Options", "A", 0), 3);
  EXPECT_FALSE(reread.Has("Options", "B"));
  EXPECT_EQ(reread.GetInt("Options", "C", 0), 4);
  EXPECT_EQ(reread.GetString("General", "MainWnd", ""), "0 0 640 480");
}

TEST_F(SettingsStoreFileTest, FlushCreatesMissingDirectoriesAndLeavesNoTemporary) {
  const fs::path nested = dir_ / "a" / "b" / "serivox.ini";
  SettingsStore store(nested);
  store.WriteInt("Options", "A", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore(nested).GetInt("Options", "A", 0), 1);
  // The exact list matters: a temporary file left beside the target would show up as a second
  // name.
  EXPECT_EQ(DirectoryEntries(nested.parent_path()), std::vector<std::string>{"serivox.ini"});
}

TEST_F(SettingsStoreFileTest, FailedFlushKeepsTheTargetAndThePendingChanges) {
  // A directory where the file should be: it can be neither read nor replaced.
  fs::create_directory(File());
  WriteAll(File() / "inside", "precious");
  SettingsStore store(File());
  store.WriteInt("Options", "A", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(ReadAll(File() / "inside"), "precious");
  EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"serivox.ini"});

  // Once the obstacle is gone the same changes are saved.
  fs::remove_all(File());
  // Nothing is written between the two flushes, so A can only come from the changes kept after the
  // failure.
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore(File()).GetInt("Options", "A", 0), 1);
}

TEST_F(SettingsStoreFileTest, FlushFailsWhenTheDirectoryCannotBeMade) {
  // A regular file stands where the parent folder would have to be, so no folder can be created
  // there.
  WriteAll(dir_ / "plain-file", "");
  SettingsStore store(dir_ / "plain-file" / "serivox.ini");
  store.WriteInt("Options", "A", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(SettingsStore::FromText("").Flush()) << "a store without a path cannot save";
}

TEST_F(SettingsStoreFileTest, FailedFlushInReadOnlyDirectoryLeavesOldFile) {
  WriteAll(File(), "[Options]\nA=1\n");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // A superuser can create files despite the mode bits, and then the flush would not fail. The
  // probe tests the effect itself instead of asking for the user id.
  if (std::ofstream(dir_ / "probe")) {
    GTEST_SKIP() << "permissions are not enforced for this user";
  }
  SettingsStore store(File());
  store.WriteInt("Options", "A", 2);
  EXPECT_FALSE(store.Flush());
  // The file itself is still writable, since the folder's mode only stops entries from being
  // added, removed or renamed. A flush that overwrote it in place would succeed and fail this
  // test.
  EXPECT_EQ(ReadAll(File()), "[Options]\nA=1\n");
}

TEST_F(SettingsStoreFileTest, ReadsOnlyTheFirst16MiB) {
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  std::string text = "[Options]\nEarly=1\n";
  // Each filler line is 5 + 1018 + 1 = 1024 bytes. The 16 spare bytes in the loop condition leave
  // room for the padding line below, whose length is an unsigned subtraction that must not wrap.
  const std::string filler = "Fill=" + std::string(1018, 'x') + "\n";
  while (text.size() + filler.size() + 16 < kLimit)
    text += filler;
  text += ";" + std::string(kLimit - 10 - text.size() - 2, 'p') + "\n";
  ASSERT_EQ(text.size(), kLimit - 10);
  // Ten bytes remain before the limit, enough for "Straddle=" and one z. A reader that kept the
  // cut line would report the value "z", which looks valid but is wrong.
  text += "Straddle=" + std::string(40, 'z') + "\n";  // crosses the limit
  text += "Late=2\n";
  WriteAll(File(), text);

  const SettingsStore store(File());
  EXPECT_EQ(store.GetInt("Options", "Early", 0), 1);
  EXPECT_TRUE(store.Has("Options", "Fill"));
  EXPECT_FALSE(store.Has("Options", "Straddle")) << "a value cut by the limit is dropped";
  EXPECT_FALSE(store.Has("Options", "Late"));
}

}  // namespace
