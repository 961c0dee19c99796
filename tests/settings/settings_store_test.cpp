/*
 * Checks that a SettingsStore keeps ini text, typed values and a tree of sections intact, both in
 * memory and across saves to disk. Text tests parse a literal with FromText and query the result.
 * File tests write through one store, call Flush, and then judge the outcome with a second store
 * opened on the same path or by comparing the raw bytes. A write or removal stays pending inside
 * its store until a Flush merges it into the file as it then stands, so many tests open two stores
 * first and let them save in turn. Tests that change the environment, the write-failure switch or
 * the lock wait put them back before they end, because later tests run in the same process.
 */
#include "settings/settings_store.h"
#include "settings/settings_store_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as stored, so the result can be compared for byte equality. A file
// that can't be opened gives an empty string, not a failure.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Truncates an existing file in place, so its permission bits stay as they were. The assertion
// returns from this helper alone: after a failed write the calling test is marked failed but goes
// on.
void WriteAll(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  ASSERT_TRUE(out.good()) << path;
}

// Fixture for the tests that touch the disk. It adds folder listings to the base's scratch folder,
// so a test can check what a save left behind besides the file's content.
class SettingsStoreFileTest : public fixtures::ScratchFolderTest {
 protected:
  // Lists files and folders alike by bare name, so a leftover temporary of whatever name makes the
  // comparison with FileAndLock fail.
  std::vector<std::string> DirectoryEntries(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.push_back(entry.path().filename());
    // Directory iteration has no defined order. Sorted, "serivox.ini" comes before
    // "serivox.ini.lock" because it is a prefix of it, which is the order FileAndLock returns.
    std::sort(names.begin(), names.end());
    return names;
  }
  // What a save leaves in its folder: the file and the lock file beside it,
  // never a temporary.
  static std::vector<std::string> FileAndLock() { return {"serivox.ini", "serivox.ini.lock"}; }
};

// Values from -2147483648 to 4294967295 are taken, and those above the signed maximum wrap into
// the same 32 bits: 4294967295 reads as -1 and 2147483648 as the lowest int. One more, 4294967296,
// no longer fits 32 bits and gives the default, as does text that is not wholly a number.
TEST(SettingsStoreText, ReadsIntegersAsThirtyTwoBitWords) {
  const SettingsStore store = SettingsStore::FromText(
      "[Options]\n"
      "Decimal=1234\nNegative=-400\nPlus=+7\nHex=0x953051\nHexUpper=0XFF07\n"
      "AllOnesHex=0xFFFFFFFF\nAllOnesDecimal=4294967295\nLowest=-2147483648\n"
      "JustAboveMax=2147483648\nNegativeHex=-0x10\n"
      "TooBig=4294967296\nTooBigHex=0x100000000\nWord=abc\nTrailing=12abc\n"
      "Empty=\nBareHex=0x\nBareSign=-\nDoubleSign=--5\nFraction=1.5\nInnerBlank=1 2\n");
  // No key in the text holds 77, so a result of 77 can come only from the fallback.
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

// A missing key and a missing section behave alike: the caller's default comes back and Has says
// no. "Present" under "Nowhere" shows that a key found in another section doesn't count.
TEST(SettingsStoreText, AbsentValuesGiveTheDefault) {
  const SettingsStore store = SettingsStore::FromText("[Options]\nPresent=5\n");
  EXPECT_EQ(store.GetInt("Options", "Missing", -3), -3);
  EXPECT_EQ(store.GetInt("Nowhere", "Present", -3), -3);
  EXPECT_EQ(store.GetString("Options", "Missing", "fallback"), "fallback");
  EXPECT_EQ(store.GetString("Options", "Present", "fallback"), "5");
  EXPECT_FALSE(store.Has("Options", "Missing"));
  EXPECT_FALSE(store.Has("Nowhere", "Present"));
  EXPECT_TRUE(store.Keys("Nowhere").empty());
}

// One bad line never spoils the rest: it is skipped and reading goes on. A header that is broken
// or empty also ends the section before it, so the lines below are dropped until the next good
// header rather than landing in the wrong section.
TEST(SettingsStoreText, ReadsMessyFilesTolerantly) {
  // The text starts with a UTF-8 byte order mark and mixes CRLF with plain LF line ends.
  // "[options]" near the end reopens "Options" in another case, so "Merged" joins the values read
  // earlier.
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
  // A nullopt marks a line that must leave no value. In "Escapes", \t becomes a tab and \x41
  // becomes A, while the unknown \q and the one-digit \x4 stay as typed. "HalfQuoted" keeps its
  // quote because no closing one follows.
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
  // Seven are Spaced Key, Dup, Quoted, HalfQuoted, Escapes, Equals and Merged. The count catches
  // what the table can't name, such as an entry made from the line with no key or a second "Dup".
  EXPECT_EQ(store.Keys("Options").size(), 7u);
}

// The two-byte names are the UTF-8 forms of a small and a capital a-umlaut. They differ in their
// second byte, outside ASCII, and so count as two different names.
TEST(SettingsStoreText, NamesIgnoreAsciiCaseOnly) {
  SettingsStore store = SettingsStore::FromText("[Options]\nEditGridX=5\n\xC3\xA4=1\n");
  EXPECT_EQ(store.GetInt("OPTIONS", "editgridx", 0), 5);
  EXPECT_FALSE(store.Has("Options", "\xC3\x84"));  // non-ASCII letters are not folded

  // The write finds the entry under its other spelling and changes its value. Keys still lists
  // "EditGridX" as first read, and no second entry appears.
  ASSERT_TRUE(store.WriteInt("options", "EDITGRIDX", 6));
  EXPECT_EQ(store.GetInt("Options", "EditGridX", 0), 6);
  EXPECT_EQ(store.Keys("oPtIoNs"), (std::vector<std::string>{"EditGridX", "\xC3\xA4"}));

  store.Remove("OPTIONS", "editGRIDx");
  EXPECT_FALSE(store.Has("Options", "EditGridX"));
}

// The refusal is the return value, and a refused write must not leave a key behind in the section
// it named.
TEST(SettingsStoreText, RefusesEmptyNames) {
  SettingsStore store = SettingsStore::FromText("");
  EXPECT_FALSE(store.WriteInt("", "Key", 1));
  EXPECT_FALSE(store.WriteString("Options", "", "x"));
  EXPECT_TRUE(store.Keys("Options").empty());
}

// The order is the program's own variable, then XDG_CONFIG_HOME, then HOME. The first names the
// folder itself, while the others get a "serivox" folder below them. With none usable the path is
// empty.
TEST(SettingsStorePath, DefaultPathFollowsTheEnvironment) {
  const char* const names[] = {"SERIVOX_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    // Copied into a string because the pointer from getenv may stop being valid once setenv or
    // unsetenv changes the variable.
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
    for (int i = 0; i < 3; ++i) {
      if (c.values[i] != nullptr) {
        setenv(names[i], c.values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    // A non-fatal check, so a wrong case still lets the loop below restore the environment for the
    // tests that follow.
    EXPECT_EQ(SettingsStore::DefaultPath(), fs::path(c.expected)) << c.meaning;
  }
  // An unset variable has to be unset again, not set to empty, to leave the environment as it was
  // found.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

// The samples are texts that an ini line would lose or misread if written plainly: edge blanks,
// quotes, backslashes, line breaks, comment and header marks, control characters, and bytes that
// aren't valid UTF-8.
TEST_F(SettingsStoreFileTest, ValuesRoundTripThroughTheFile) {
  const int32_t ints[] = {
      0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0x953051};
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
  // Section and key names need the same care as values. This section name has blanks at both ends
  // and a bracket inside, and the key starts with "=" and ends in a line break.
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
  // A fresh store has nothing but the file to answer from, so these reads prove the saved text and
  // not the first store's memory.
  const SettingsStore reread(File());
  for (std::size_t i = 0; i < std::size(ints); ++i) {
    // The default 42 is not among the samples, so a lost integer can't pass by chance. The strings
    // below use "absent" for the same reason.
    EXPECT_EQ(reread.GetInt("Options", "Int" + std::to_string(i), 42), ints[i]) << i;
  }
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    EXPECT_EQ(reread.GetString("General", "Text" + std::to_string(i), "absent"), strings[i]) << i;
  }
  EXPECT_EQ(reread.GetString(oddSection, oddKey, "absent"), "odd");
  // Integers are kept as signed decimal text.
  EXPECT_NE(ReadAll(File()).find("\nInt3=-2147483648\n"), std::string::npos);
}

// Names match without regard to case, so a different spelling must update the entry and not add a
// twin. The whole file is compared, which also shows that the section header isn't written twice.
TEST_F(SettingsStoreFileTest, KeepsTheSpellingFirstWritten) {
  SettingsStore store(File());
  store.WriteInt("Options", "EditGridX", 5);
  store.WriteInt("OPTIONS", "EDITGRIDX", 6);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadAll(File()), "[Options]\nEditGridX=6\n");

  // This store learned the spelling from the file, so the rule holds across a reopen and not just
  // within one store's life.
  SettingsStore other(File());
  other.WriteInt("options", "editgridx", 7);
  ASSERT_TRUE(other.Flush());
  EXPECT_EQ(ReadAll(File()), "[Options]\nEditGridX=7\n");
}

// Two instances of the program each save only what they changed, so neither
// erases the other's values, even from a stale copy.
TEST_F(SettingsStoreFileTest, FlushMergesWithChangesMadeOnDisk) {
  // Both stores open before anything is saved, so each starts empty and learns of the other's
  // values only through its own Flush.
  SettingsStore first(File());
  SettingsStore second(File());

  first.WriteInt("Options", "A", 1);
  first.WriteString("General", "MainWnd", "0 0 640 480");
  ASSERT_TRUE(first.Flush());
  // "second" has never seen A or MainWnd. Had it written just its own contents, this save would
  // drop both.
  second.WriteInt("Options", "B", 2);
  ASSERT_TRUE(second.Flush());
  EXPECT_EQ(second.GetInt("Options", "A", 0), 1) << "a flush brings in values saved meanwhile";

  first.WriteInt("Options", "A", 3);
  first.Remove("Options", "B");  // never loaded by `first`, removed all the same
  ASSERT_TRUE(first.Flush());
  second.WriteInt("Options", "C", 4);  // `second` still holds A=1 and B=2
  ASSERT_TRUE(second.Flush());

  // Writing C must not bring back the stale A=1 and B=2 that "second" held: a value is saved
  // because it was changed, not because it is in memory.
  const SettingsStore reread(File());
  EXPECT_EQ(reread.GetInt("Options", "A", 0), 3);
  EXPECT_FALSE(reread.Has("Options", "B"));
  EXPECT_EQ(reread.GetInt("Options", "C", 0), 4);
  EXPECT_EQ(reread.GetString("General", "MainWnd", ""), "0 0 640 480");
}

// Neither "a" nor "b" exists yet, so Flush has to make two levels of folder before it can place
// the lock file and the settings file.
TEST_F(SettingsStoreFileTest, FlushCreatesMissingDirectoriesAndLeavesNoTemporary) {
  const fs::path nested = dir_ / "a" / "b" / "serivox.ini";
  SettingsStore store(nested);
  store.WriteInt("Options", "A", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore(nested).GetInt("Options", "A", 0), 1);
  EXPECT_EQ(DirectoryEntries(nested.parent_path()), FileAndLock());
}

TEST_F(SettingsStoreFileTest, FailedFlushKeepsTheTargetAndThePendingChanges) {
  // A directory where the file should be: it can be neither read nor replaced.
  fs::create_directory(File());
  // Content inside the folder lets the test see that a failed save didn't clear the obstacle out
  // of its way.
  WriteAll(File() / "inside", "precious");
  SettingsStore store(File());
  store.WriteInt("Options", "A", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(ReadAll(File() / "inside"), "precious");
  // The settings name is still the folder here. The lock file beside it is expected even after a
  // failed save, but a temporary is not.
  EXPECT_EQ(DirectoryEntries(dir_), FileAndLock());

  // Once the obstacle is gone the same changes are saved.
  fs::remove_all(File());
  // Nothing is written again between the two calls, so the value can only come from the changes
  // the failed Flush kept.
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SettingsStore(File()).GetInt("Options", "A", 0), 1);
}

// A regular file stands where the parent folder would have to be, so no folder can be made at that
// path.
TEST_F(SettingsStoreFileTest, FlushFailsWhenTheDirectoryCannotBeMade) {
  WriteAll(dir_ / "plain-file", "");
  SettingsStore store(dir_ / "plain-file" / "serivox.ini");
  store.WriteInt("Options", "A", 1);
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(SettingsStore::FromText("").Flush()) << "a store without a path cannot save";
}

TEST_F(SettingsStoreFileTest, FailedFlushInReadOnlyDirectoryLeavesOldFile) {
  WriteAll(File(), "[Options]\nA=1\n");
  // With read and search rights but no write right, the old file can still be loaded while no new
  // entry, such as a lock file or temporary, can be made in the folder.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // A user such as root isn't bound by permission bits. If the probe file can be created, the save
  // would succeed too and the test would prove nothing.
  if (std::ofstream(dir_ / "probe")) {
    GTEST_SKIP() << "permissions are not enforced for this user";
  }
  SettingsStore store(File());
  store.WriteInt("Options", "A", 2);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(ReadAll(File()), "[Options]\nA=1\n");
}

// Builds a file in which the limit falls inside one value, to show that the cut value is dropped
// whole and not kept shortened.
TEST_F(SettingsStoreFileTest, ReadsOnlyTheFirst16MiB) {
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  std::string text = "[Options]\nEarly=1\n";
  // Each filler line is 5 + 1018 + 1 = 1024 bytes. They all reuse one key, and about 16 384 of
  // them fill the limit, well below the reader's 100 000 entries, so the size limit alone is
  // tested.
  const std::string filler = "Fill=" + std::string(1018, 'x') + "\n";
  // The spare 16 bytes keep the padding length computed below from going under zero: the loop
  // stops with more than 16 bytes still free.
  while (text.size() + filler.size() + 16 < kLimit)
    text += filler;
  // A comment line fills up to exactly 10 bytes before the limit. "Straddle=" takes 9 of them, so
  // the limit falls after the first z, and a careless reader would report the value "z".
  text += ";" + std::string(kLimit - 10 - text.size() - 2, 'p') + "\n";
  ASSERT_EQ(text.size(), kLimit - 10);
  text += "Straddle=" + std::string(40, 'z') + "\n";  // crosses the limit
  text += "Late=2\n";
  WriteAll(File(), text);

  const SettingsStore store(File());
  EXPECT_EQ(store.GetInt("Options", "Early", 0), 1);
  EXPECT_TRUE(store.Has("Options", "Fill"));
  EXPECT_FALSE(store.Has("Options", "Straddle")) << "a value cut by the limit is dropped";
  EXPECT_FALSE(store.Has("Options", "Late"));
}

using Bytes = std::vector<uint8_t>;

// The span only views the vector, so the vector must live as long as the span is used.
std::span<const uint8_t> AsSpan(const Bytes& bytes) {
  return bytes;
}

// Each type comes back from the file with its type, also for strings that
// look like integers or like the bytes mark.
TEST_F(SettingsStoreFileTest, TypedValuesSurviveAReopen) {
  const int32_t ints[] = {0, -1, 17, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
  // Strings that read as plain integers, such as "5", have to be marked in the file to stay
  // strings, and so does text that starts like the bytes form. "-0", "007" and "+5" are not how an
  // integer is written, so they need no mark.
  const std::string strings[] = {"5", "-0",     "0x10",    "007", "+5",    "-2147483648",
                                 "",  " edge ", "\\b0D00", "\\b", "\"5\"", "4294967296"};
  // An empty block, zero bytes, line breaks and ini marks are included because none of them may
  // end the value early or change its type.
  const Bytes blocks[] = {
      {},
      {0x00},
      {0x00, 0xFF, '\r', '\n', 0x00},
      {0x0D, 0x00, 0x74, 0x00, 0x23, 0x81},
      {'"', ' ', '5', '\\', '=', '[', ';'},
  };
  {
    SettingsStore store(File());
    for (std::size_t i = 0; i < std::size(ints); ++i)
      ASSERT_TRUE(store.WriteInt("Typed", "Int" + std::to_string(i), ints[i]));
    for (std::size_t i = 0; i < std::size(strings); ++i)
      ASSERT_TRUE(store.WriteString("Typed", "Text" + std::to_string(i), strings[i]));
    for (std::size_t i = 0; i < std::size(blocks); ++i)
      ASSERT_TRUE(store.WriteBytes("Typed", "Bytes" + std::to_string(i), AsSpan(blocks[i])));
    ASSERT_TRUE(store.Flush());
  }
  const SettingsStore reread(File());
  for (std::size_t i = 0; i < std::size(ints); ++i) {
    const std::string key = "Int" + std::to_string(i);
    // The outputs start with values that differ from the samples, so a read that returns true
    // without storing anything is caught. The three bytes preset for the blocks also show that an
    // empty block clears the vector.
    int32_t value = 42;
    EXPECT_EQ(reread.TypeOf("Typed", key), SettingType::kInt) << key;
    EXPECT_TRUE(reread.ReadInt("Typed", key, &value)) << key;
    EXPECT_EQ(value, ints[i]) << key;
  }
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    const std::string key = "Text" + std::to_string(i);
    std::string value = "unchanged";
    EXPECT_EQ(reread.TypeOf("Typed", key), SettingType::kString) << strings[i];
    EXPECT_TRUE(reread.ReadString("Typed", key, &value)) << strings[i];
    EXPECT_EQ(value, strings[i]);
  }
  for (std::size_t i = 0; i < std::size(blocks); ++i) {
    const std::string key = "Bytes" + std::to_string(i);
    Bytes value = {1, 2, 3};
    EXPECT_EQ(reread.TypeOf("Typed", key), SettingType::kBytes) << key;
    EXPECT_TRUE(reread.ReadBytes("Typed", key, &value)) << key;
    EXPECT_EQ(value, blocks[i]) << key;
  }
  // The documented file forms.
  const std::string text = ReadAll(File());
  // Text0 is quoted because a bare 5 would come back as an integer. Text8 has its backslash
  // doubled to keep it apart from Bytes3, where a single \b starts a run of hex digits. Bytes0 is
  // the mark alone, an empty block.
  for (const char* line : {"\nInt3=-2147483648\n", "\nText0=\"5\"\n", "\nText1=-0\n",
                           "\nText8=\\\\b0D00\n", "\nBytes0=\\b\n", "\nBytes3=\\b0D0074002381\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
}

// Strict reads take only their own type; the lenient readers answer as they
// always did, so the preferences load unchanged.
TEST(SettingsStoreText, StrictReadsTakeOnlyTheirType) {
  SettingsStore store = SettingsStore::FromText(
      "[T]\nInt=12\nFive=\"5\"\nHex=0x10\nWord=abc\nBlock=\\b0102\nEmpty=\n");
  // GetInt and GetString convert where they can: the string "0x10" gives 16, and the integer 12
  // gives "12". Bytes convert to neither, so "Block" gives both defaults. "Empty" is a present
  // string, so GetString returns "" and not the default.
  const struct {
    const char* key;
    SettingType type;
    int32_t getInt;         // with default -7
    const char* getString;  // with default "dflt"
  } cases[] = {
      {"Int", SettingType::kInt, 12, "12"},        {"Five", SettingType::kString, 5, "5"},
      {"Hex", SettingType::kString, 16, "0x10"},   {"Word", SettingType::kString, -7, "abc"},
      {"Block", SettingType::kBytes, -7, "dflt"},  {"Empty", SettingType::kString, -7, ""},
      {"Missing", SettingType::kNone, -7, "dflt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.TypeOf("t", c.key), c.type);
    EXPECT_EQ(store.GetInt("T", c.key, -7), c.getInt);
    EXPECT_EQ(store.GetString("T", c.key, "dflt"), c.getString);
    EXPECT_EQ(store.Has("T", c.key), c.type != SettingType::kNone);

    int32_t number = 99;
    EXPECT_EQ(store.ReadInt("T", c.key, &number), c.type == SettingType::kInt);
    if (c.type != SettingType::kInt) EXPECT_EQ(number, 99) << "a failed read changes nothing";
    std::string text = "unchanged";
    EXPECT_EQ(store.ReadString("T", c.key, &text), c.type == SettingType::kString);
    if (c.type != SettingType::kString) EXPECT_EQ(text, "unchanged");
    Bytes bytes = {9};
    EXPECT_EQ(store.ReadBytes("T", c.key, &bytes), c.type == SettingType::kBytes);
    if (c.type != SettingType::kBytes) EXPECT_EQ(bytes, Bytes{9});
  }
  Bytes block;
  ASSERT_TRUE(store.ReadBytes("T", "Block", &block));
  EXPECT_EQ(block, (Bytes{1, 2}));

  // A write replaces the type along with the value.
  ASSERT_TRUE(store.WriteString("T", "Int", "12"));
  EXPECT_EQ(store.TypeOf("T", "Int"), SettingType::kString);
  ASSERT_TRUE(store.WriteInt("T", "Block", 3));
  EXPECT_EQ(store.TypeOf("T", "Block"), SettingType::kInt);
  EXPECT_FALSE(store.WriteBytes("", "Key", AsSpan(block)));
  EXPECT_FALSE(store.WriteBytes("T", "", AsSpan(block)));
}

// A file written before values had types is typed by the documented rule.
TEST(SettingsStoreText, UnmarkedFilesAreTypedByTheirText) {
  // An integer is text in exactly the form the store writes: no plus sign, no leading zero, no -0,
  // and within the signed 32-bit range. Bytes are \b followed by whole pairs of hex digits, in
  // either case and with blanks allowed, so "\b0" with its single digit stays a string. Quotes or
  // a doubled backslash force a string.
  const struct {
    const char* raw;
    SettingType type;
    int32_t number;
    std::string text;  // the string, or the bytes
  } cases[] = {
      {"5", SettingType::kInt, 5, ""},
      {"0", SettingType::kInt, 0, ""},
      {"-2147483648", SettingType::kInt, std::numeric_limits<int32_t>::min(), ""},
      {"2147483647", SettingType::kInt, std::numeric_limits<int32_t>::max(), ""},
      {"2147483648", SettingType::kString, 0, "2147483648"},
      {"-0", SettingType::kString, 0, "-0"},
      {"007", SettingType::kString, 0, "007"},
      {"+5", SettingType::kString, 0, "+5"},
      {"0x10", SettingType::kString, 0, "0x10"},
      {"5 ", SettingType::kInt, 5, ""},  // blanks around a value never count
      {"\"5\"", SettingType::kString, 0, "5"},
      {"0 0 640 480", SettingType::kString, 0, "0 0 640 480"},
      {"", SettingType::kString, 0, ""},
      {"C:\\\\fonts\\\\a.vfb", SettingType::kString, 0, "C:\\fonts\\a.vfb"},
      {"\\\\b00", SettingType::kString, 0, "\\b00"},
      {"\\bogus", SettingType::kString, 0, "\\bogus"},
      {"\\b0", SettingType::kString, 0, "\\b0"},
      {"\\b", SettingType::kBytes, 0, ""},
      {"\\b00ff 0A", SettingType::kBytes, 0, std::string("\x00\xFF\x0A", 3)},
      {"\"\\b00\"", SettingType::kString, 0, "\\b00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    // A file of one section and one value isolates the typing rule, so each row is judged without
    // neighbours.
    const SettingsStore store = SettingsStore::FromText(std::string("[S]\nV=") + c.raw + "\n");
    ASSERT_EQ(store.TypeOf("S", "V"), c.type);
    int32_t number = 0;
    std::string text;
    Bytes bytes;
    switch (c.type) {
      case SettingType::kInt:
        ASSERT_TRUE(store.ReadInt("S", "V", &number));
        EXPECT_EQ(number, c.number);
        break;
      case SettingType::kString:
        ASSERT_TRUE(store.ReadString("S", "V", &text));
        EXPECT_EQ(text, c.text);
        break;
      // No row has the type kNone, so what reaches this branch is kBytes. The row with a zero byte
      // gives its length explicitly, as the string would otherwise end at that byte.
      default:
        ASSERT_TRUE(store.ReadBytes("S", "V", &bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    }
    // Written again, the value keeps its type and content.
    const SettingsStore again = SettingsStore::FromText(store.ToText());
    EXPECT_EQ(again.TypeOf("S", "V"), c.type);
    // Compares the two written forms and not the raw text, since writing may normalise it: "5 "
    // loses its blank. After that first pass, reading and writing again must change nothing.
    EXPECT_EQ(again.ToText(), store.ToText());
  }
}

TEST(SettingsStoreText, SectionsFormATreeByTheirNames) {
  // In the file these headers hold single backslashes. Before K, B, D and H a backslash is no
  // known escape and stands for itself, so it separates the levels of the tree.
  SettingsStore store = SettingsStore::FromText(
      "[Settings\\KIVToolBar-1]\nA=1\n"
      "[settings\\KIVToolBar-1\\Buttons]\nB=1\n"
      "[Settings\\Deep\\Below\\Here]\nC=1\n"
      "[SettingsOther]\nD=1\n"
      "[Settings Extra]\nE=1\n"
      "[Header Alone]\n");
  // Names are listed by lower-cased text, each in its own spelling. A blank sorts before a
  // backslash and "o" after it, so "Settings Extra" comes before the Settings tree and
  // "SettingsOther" after it.
  EXPECT_EQ(store.SectionNames(),
            (std::vector<std::string>{"Header Alone", "Settings Extra",
                                      "Settings\\Deep\\Below\\Here", "Settings\\KIVToolBar-1",
                                      "settings\\KIVToolBar-1\\Buttons", "SettingsOther"}));
  // "Settings" has no header of its own but exists because sections lie below it. A name must
  // match up to a backslash, so "Settings\KIVToolBar" and "Setting" are no parents. The empty name
  // is no section, yet it lists the top level, with "Settings" once although three headers share
  // it.
  const struct {
    const char* section;
    bool has;
    std::vector<std::string> children;
  } cases[] = {
      {"Settings", true, {"Deep", "KIVToolBar-1"}},
      {"SETTINGS\\deep", true, {"Below"}},
      {"Settings\\KIVToolBar-1", true, {"Buttons"}},
      {"Settings\\KIVToolBar-1\\Buttons", true, {}},
      {"Settings\\KIVToolBar", false, {}},
      {"Setting", false, {}},
      {"Header Alone", true, {}},
      {"Nowhere", false, {}},
      {"", false, {"Header Alone", "Settings", "Settings Extra", "SettingsOther"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    EXPECT_EQ(store.HasSection(c.section), c.has);
    EXPECT_EQ(store.SubSectionNames(c.section), c.children);
  }
  EXPECT_FALSE(store.CreateSection(""));
  EXPECT_FALSE(store.RemoveSectionTree("Nowhere"));
  // Removes the tree in spite of the other case and the missing header. "Settings Extra" and
  // "SettingsOther" merely begin with the same letters and stay.
  EXPECT_TRUE(store.RemoveSectionTree("SETTINGS"));
  EXPECT_EQ(store.SectionNames(),
            (std::vector<std::string>{"Header Alone", "Settings Extra", "SettingsOther"}));
}

// A created section stays as a header alone, also once emptied; a section
// emptied by Remove goes.
TEST_F(SettingsStoreFileTest, CreatedSectionsLastUntilRemoved) {
  {
    SettingsStore store(File());
    ASSERT_TRUE(store.CreateSection("Settings\\Empty"));
    ASSERT_TRUE(store.CreateSection("Settings\\Emptied"));
    store.WriteInt("Settings\\Emptied", "A", 1);
    store.Remove("Settings\\Emptied", "A");
    store.WriteInt("Plain", "A", 1);
    store.WriteInt("Plain", "B", 1);
    // This save puts "Plain" into the file, so the second Flush has to take it out again and not
    // merely leave it unwritten.
    ASSERT_TRUE(store.Flush());
    store.Remove("Plain", "A");
    store.Remove("Plain", "B");
    EXPECT_FALSE(store.HasSection("Plain"));
    ASSERT_TRUE(store.Flush());
  }
  // "Emptied" comes before "Empty" because "i" sorts before "y". The backslash in a name is
  // doubled when written, and a blank line separates the sections.
  EXPECT_EQ(ReadAll(File()), "[Settings\\\\Emptied]\n\n[Settings\\\\Empty]\n");
}

// A removed tree stays removed when the flush merges another copy's save,
// including what that copy added below it; writes made after the removal
// are kept.
TEST_F(SettingsStoreFileTest, RemovedTreeHoldsThroughTheMerge) {
  WriteAll(File(), "[Tree]\nOld=1\n[Tree\\Sub]\nOld=1\n[Elsewhere]\nOld=1\n[TreeSibling]\nOld=1\n");
  // Both stores load the tree now, so "second" will later add to sections that "first" has already
  // removed in memory.
  SettingsStore first(File());
  SettingsStore second(File());

  // Written before the removal, so the removal must discard this pending change along with the
  // loaded values. The write to "Tree\Later" further down comes after it and must survive.
  first.WriteInt("Tree\\Sub", "BeforeRemoval", 1);
  ASSERT_TRUE(first.RemoveSectionTree("tree"));
  EXPECT_FALSE(first.HasSection("Tree\\Sub"));
  first.WriteInt("Tree\\Later", "AfterRemoval", 2);

  second.WriteInt("Tree", "Added", 3);
  second.WriteInt("Tree\\Sub\\Deeper", "Added", 3);
  ASSERT_TRUE(second.CreateSection("Tree\\NewSub"));
  second.WriteInt("Elsewhere", "Added", 3);
  ASSERT_TRUE(second.Flush());

  // The file now holds what "second" added under "Tree". The merge drops the whole tree from it
  // first and then applies the later write, which leaves "Tree\Later" alone, while "Elsewhere"
  // keeps both its old and its added key.
  ASSERT_TRUE(first.Flush());
  const SettingsStore reread(File());
  EXPECT_EQ(reread.SectionNames(),
            (std::vector<std::string>{"Elsewhere", "Tree\\Later", "TreeSibling"}));
  EXPECT_EQ(reread.GetInt("Tree\\Later", "AfterRemoval", 0), 2);
  EXPECT_EQ(reread.Keys("Elsewhere"), (std::vector<std::string>{"Added", "Old"}));
  EXPECT_EQ(first.ToText(), reread.ToText()) << "the store holds the merged values";

  // A removal inside a removed tree, and a removal covering earlier ones.
  SettingsStore third(File());
  third.WriteInt("Tree\\A\\B", "X", 1);
  third.WriteInt("Tree\\C", "X", 1);
  ASSERT_TRUE(third.Flush());
  ASSERT_TRUE(third.RemoveSectionTree("Tree\\A"));
  third.WriteInt("Tree\\A", "Y", 1);
  // The wider removal takes in the earlier one for "Tree\A" and also the Y written after that one.
  // Z is the only write after this point, so "Tree\C" returns with Z and without its saved X.
  ASSERT_TRUE(third.RemoveSectionTree("Tree"));
  third.WriteInt("Tree\\C", "Z", 1);
  ASSERT_TRUE(third.Flush());
  EXPECT_EQ(SettingsStore(File()).SectionNames(),
            (std::vector<std::string>{"Elsewhere", "Tree\\C", "TreeSibling"}));
  EXPECT_EQ(SettingsStore(File()).Keys("Tree\\C"), std::vector<std::string>{"Z"});
}

// The pending changes cover a number, a block of bytes and a removed tree, so the retry shows that
// each of these kinds outlives a failed save.
TEST_F(SettingsStoreFileTest, InjectedWriteFailureKeepsFileAndChanges) {
  const std::string before = "[Options]\nA=1\n[Tree]\nB=2\n";
  WriteAll(File(), before);
  SettingsStore store(File());
  store.WriteInt("Options", "A", 5);
  const Bytes block = {0, 0xFF};
  store.WriteBytes("Options", "Block", AsSpan(block));
  ASSERT_TRUE(store.RemoveSectionTree("Tree"));

  settings_testing::FailFileWrites(true);
  // The result is stored and the switch turned off before anything is checked. A failing assertion
  // in between would leave writes failing for the tests that follow.
  const bool flushed = store.Flush();
  settings_testing::FailFileWrites(false);
  EXPECT_FALSE(flushed);
  EXPECT_EQ(ReadAll(File()), before) << "the old file is byte-identical";
  EXPECT_EQ(DirectoryEntries(dir_), FileAndLock());
  EXPECT_EQ(store.GetInt("Options", "A", 0), 5);

  ASSERT_TRUE(store.Flush()) << "the same changes are saved once writes work again";
  const SettingsStore reread(File());
  EXPECT_EQ(reread.GetInt("Options", "A", 0), 5);
  EXPECT_EQ(reread.TypeOf("Options", "Block"), SettingType::kBytes);
  EXPECT_FALSE(reread.HasSection("Tree"));
}

// The reader takes at most 16 MiB and 100 000 sections and values, so a
// save the next start could not read whole is refused like any failed save:
// the file stays as it was and the changes stay pending until they fit.
TEST_F(SettingsStoreFileTest, RefusesToSaveWhatTheReaderWouldCut) {
  using Change = void (*)(SettingsStore&);
  // Each row has one change that makes the file too big to read back and one that undoes it. Both
  // run on the same store, around a Flush that must fail.
  const struct {
    const char* meaning;
    Change grow;
    Change shrink;
  } cases[] = {
      {"escapes make a string four times longer",
       [](SettingsStore& s) {
         // A control character is written as four characters such as \x01, so 5 MiB grows to 20
         // MiB, over the 16 MiB limit.
         s.WriteString("A", "Big", std::string(std::size_t{5} << 20, '\x01'));
       },
       [](SettingsStore& s) { s.Remove("A", "Big"); }},
      {"bytes take two digits each",
       [](SettingsStore& s) {
         // Two hex digits for each byte turn 9 MiB into 18 MiB of text.
         const Bytes block(std::size_t{9} << 20, 0xAB);
         s.WriteBytes("A", "Big", block);
       },
       [](SettingsStore& s) { s.Remove("A", "Big"); }},
      {"more values than the reader keeps",
       [](SettingsStore& s) {
         // The 100 000 values reach the limit by themselves. The sections and the file's own value
         // count as well and push the total over it.
         for (int i = 0; i < 100000; ++i)
           s.WriteInt("A\\Many", "K" + std::to_string(i), i);
       },
       [](SettingsStore& s) { s.RemoveSectionTree("A"); }},
  };
  const std::string before = "[Old]\nKept=1\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    WriteAll(File(), before);
    SettingsStore store(File());
    c.grow(store);
    // A small change that would fit by itself. It must wait with the big one, since a save is all
    // or nothing.
    store.WriteInt("Z", "After", 7);
    EXPECT_FALSE(store.Flush());
    // Compared through a plain boolean, so a mismatch doesn't print megabytes of text. The next
    // test does the same.
    EXPECT_TRUE(ReadAll(File()) == before) << "the file is untouched";
    EXPECT_EQ(DirectoryEntries(dir_), FileAndLock());
    EXPECT_EQ(store.GetInt("Z", "After", 0), 7);

    // The oversized change leaves the pending set, so the next Flush writes the small one and
    // still merges with the old content.
    c.shrink(store);
    ASSERT_TRUE(store.Flush());
    const SettingsStore reread(File());
    EXPECT_EQ(reread.GetInt("Old", "Kept", 0), 1);
    EXPECT_EQ(reread.GetInt("Z", "After", 0), 7);
    EXPECT_FALSE(reread.HasSection("A"));
  }
}

// A file the reader could load only in part is never written back: the part
// it could not read would be lost for good.
TEST_F(SettingsStoreFileTest, NeverRewritesAFileReadOnlyInPart) {
  std::string tooLong = "[Old]\nKept=1\n";
  const std::string filler = "Fill=" + std::string(1018, 'x') + "\n";
  // Stops only once the text is past 16 MiB, so the "Tail" section added next lies wholly beyond
  // what is read.
  while (tooLong.size() <= (std::size_t{16} << 20))
    tooLong += filler;
  tooLong += "[Tail]\nLast=1\n";
  std::string tooMany = "[Old]\nKept=1\n[Many]\n";
  // The 100 000 keys come after a section and a value that already count, so the reader reaches
  // its limit before "Tail".
  for (int i = 0; i < 100000; ++i)
    tooMany += "K" + std::to_string(i) + "=1\n";
  tooMany += "[Tail]\nLast=1\n";
  const struct {
    const char* meaning;
    const std::string& text;
  } cases[] = {{"over the size limit", tooLong}, {"over the entry limit", tooMany}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    WriteAll(File(), c.text);
    SettingsStore store(File());
    EXPECT_EQ(store.GetInt("Old", "Kept", 0), 1) << "what fits is read";
    // Confirms that the load really was partial. Without this, the refused save below could have
    // some other cause.
    EXPECT_FALSE(store.Has("Tail", "Last"));
    store.WriteInt("Z", "After", 7);
    // The pending change is tiny, so the refusal comes from the file on disk and not from the size
    // of the change.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(ReadAll(File()) == c.text) << "the file is untouched";
    EXPECT_EQ(store.GetInt("Z", "After", 0), 7) << "the change stays pending";
  }
}

// Another copy may create a tree after this one loaded the file; removing it
// here still removes it from the file, though this copy never had it.
TEST_F(SettingsStoreFileTest, RemovingATreeThisCopyNeverLoadedHolds) {
  SettingsStore first(File());
  SettingsStore second(File());
  second.WriteInt("Tree", "X", 1);
  second.WriteInt("Tree\\Sub", "Y", 1);
  second.WriteInt("Elsewhere", "Z", 1);
  ASSERT_TRUE(second.Flush());

  // False says that this store held no such tree, but the removal is still recorded and applied at
  // the next Flush. A caller must not read false as "nothing will be removed".
  EXPECT_FALSE(first.RemoveSectionTree("tree")) << "the answer is about this copy";
  first.WriteInt("Tree\\Sub", "Later", 2);
  ASSERT_TRUE(first.Flush());
  const SettingsStore reread(File());
  // X and Y from the other store are gone. "Tree\Sub" is there again only because "Later" was
  // written after the removal.
  EXPECT_EQ(reread.SectionNames(), (std::vector<std::string>{"Elsewhere", "Tree\\Sub"}));
  EXPECT_EQ(reread.Keys("Tree\\Sub"), std::vector<std::string>{"Later"});
  EXPECT_FALSE(first.RemoveSectionTree("")) << "an empty name names no tree";
}

// The replacement keeps who may read the file: settings can hold paths the
// user keeps private.
TEST_F(SettingsStoreFileTest, ReplacementKeepsThePermissionBits) {
  // None of these is 0644, the mode a new file commonly gets, so a replacement that merely took
  // the default would be noticed. 0604 gives others a right the group lacks, which shows that the
  // bits are copied and not just narrowed.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
    SCOPED_TRACE(mode);
    WriteAll(File(), "[Options]\nA=1\n");
    ASSERT_EQ(::chmod(File().c_str(), mode), 0);
    SettingsStore store(File());
    store.WriteInt("Options", "A", 2);
    ASSERT_TRUE(store.Flush());
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps only the permission bits and the set-id
    // and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(SettingsStore(File()).GetInt("Options", "A", 0), 2);
  }
}

// Two running copies saving at once: each save merges over the file as the
// other left it, so nothing either saved is lost.
TEST_F(SettingsStoreFileTest, TwoProcessesSavingAtOnceKeepEveryValue) {
  constexpr int kValues = 500;
  // Each save syncs the file to disk; on a memory file system, where syncing
  // costs nothing, the saves take far less time. What is tested is the lock,
  // not the disk.
  fs::path file = File();
  // Removes the folder when the test function ends, also when a failed assertion returns early.
  // The error-code overload keeps the destructor from throwing.
  struct RemoveFolder {
    fs::path folder;
    ~RemoveFolder() {
      std::error_code ec;
      if (!folder.empty()) fs::remove_all(folder, ec);
    }
  } memoryFolder;
  // Making a folder in there needs both write and search rights. Where they are missing, the test
  // runs in the scratch folder, slower but with the same checks.
  if (const fs::path shm = "/dev/shm"; ::access(shm.c_str(), W_OK | X_OK) == 0) {
    memoryFolder.folder = shm / dir_.filename();
    if (fs::create_directory(memoryFolder.folder)) file = memoryFolder.folder / "serivox.ini";
  }
  pid_t writers[2] = {};
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      // Each child opens its own store after the fork, so the two share nothing but the files on
      // disk.
      SettingsStore store(file);
      for (int i = 0; i < kValues; ++i) {
        store.WriteInt("Copy" + std::to_string(w), "V" + std::to_string(i), i);
        // _exit skips destructors, so a child that finishes early can't remove the shared folder
        // while the other still saves. Failures go out as an exit code, 10 or 11 by writer, since
        // a test failure recorded in a child never reaches the parent.
        if (!store.Flush()) ::_exit(10 + w);
      }
      ::_exit(0);
    }
  }
  // Both children must have ended before the file is read, or the count below could miss saves
  // still to come.
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save succeeds: " << status;
  }
  const SettingsStore reread(file);
  int kept = 0;
  for (int w = 0; w < 2; ++w) {
    // A missing value reads as -1, which equals no index, so it adds 0. With two writers of 500
    // values each, the full count is 1000.
    for (int i = 0; i < kValues; ++i)
      kept += reread.GetInt("Copy" + std::to_string(w), "V" + std::to_string(i), -1) == i;
  }
  EXPECT_EQ(kept, 2 * kValues) << "values kept of the two copies' saves";
}

// A save waits a bounded time for another's lock and then fails like any
// failed save: the file stays, the changes stay pending.
TEST_F(SettingsStoreFileTest, SaveFailsWhenTheLockCannotBeHad) {
  const std::string before = "[Options]\nA=1\n";
  WriteAll(File(), before);
  SettingsStore store(File());
  store.WriteInt("Options", "A", 2);

  const fs::path lockPath = dir_ / "serivox.ini.lock";
  // A flock lock belongs to the open file description, not to the process. This separate open
  // therefore stands in for another running copy, although the store under test is in the same
  // process.
  const int other = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0) << "another copy saving";
  // Shortens the wait for this one Flush. The wait is set again right after the timing and before
  // any check, so a failure can't carry it into other tests.
  settings_testing::SetLockWait(std::chrono::milliseconds(100));
  // The steady clock never jumps with changes of the system time, which could otherwise falsify
  // the measured wait.
  const auto start = std::chrono::steady_clock::now();
  const bool flushed = store.Flush();
  const auto waited = std::chrono::steady_clock::now() - start;
  settings_testing::SetLockWait(std::chrono::milliseconds(-1));
  EXPECT_FALSE(flushed);
  EXPECT_GE(waited, std::chrono::milliseconds(100)) << "it waited for the other save";
  EXPECT_EQ(ReadAll(File()), before);
  EXPECT_EQ(store.GetInt("Options", "A", 0), 2);
  ::close(other);

  // Closing the descriptor above released the lock, so this call gets it. The value wasn't written
  // again, which shows that the timed-out save kept it pending.
  ASSERT_TRUE(store.Flush()) << "the same change is saved once the other save ends";
  EXPECT_EQ(SettingsStore(File()).GetInt("Options", "A", 0), 2);
  // A finished save holds the lock no longer.
  const int probe = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  // The open has no O_CREAT, so it succeeds only if the lock file is still there after the save.
  ASSERT_GE(probe, 0);
  // LOCK_NB makes flock fail at once if the lock is still held, so a lock left behind shows up as
  // a failure and not as a hang.
  EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
  ::close(probe);
}

}  // namespace
