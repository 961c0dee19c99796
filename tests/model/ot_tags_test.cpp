/*
 * Checks how quoted, comma-separated text becomes records in one process-wide tag list, and how a
 * tag and kind are turned back into a name. The text goes through ReadTagList into that list, and
 * the tests then either copy the list into comparable rows or query it with LookupTagName. Because
 * the list outlives the stream it was read from, it has to be cleared between readings that are
 * compared separately. The last test fills the same list from the data folder instead of from
 * literal text.
 */
#include "model/ot_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/textfiles.h"

namespace {

struct Row {
  int kind;
  std::string name;
  std::string tag;  // four bytes, zero-padded ones cut at the first zero
};

// EXPECT_EQ on vectors of rows needs this operator, and the stream operator below makes a mismatch
// print as readable fields instead of raw bytes.
bool operator==(const Row& a, const Row& b) {
  return a.kind == b.kind && a.name == b.name && a.tag == b.tag;
}

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.kind << ", \"" << row.name << "\", \"" << row.tag << "\"}";
}

// Every test starts and ends with an empty process-wide list.
class TagListTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearTagList(); }
  void TearDown() override { ClearTagList(); }

  // Returns the whole shared list after the reading, not just what this text added, so a caller
  // that wants only its own records must start from an empty list. The tag is measured with
  // strnlen because a full four-byte tag has no room for a terminator.
  static std::vector<Row> Read(const std::string& text) {
    TAGLIST_STREAM in;
    in.data = text.data();
    in.size = text.size();
    ReadTagList(in);
    std::vector<Row> rows;
    for (const TAGINFO& record : TagList())
      rows.push_back({record.kind, record.name, std::string(record.tag, strnlen(record.tag, 4))});
    return rows;
  }

  // The capacity passed is 63 for a 64-byte buffer, which leaves a byte for the terminator. The
  // "untouched" filler would show up in a comparison if a lookup reported success without writing
  // a name.
  static std::string Name(const char* tag, int kind) {
    char buffer[64] = "untouched";
    return LookupTagName(tag, kind, buffer, 63) ? buffer : "<none>";
  }
};

TEST_F(TagListTest, ReadsRecordsUntilEndOrTheEndOfTheText) {
  // In the expected rows, kind 1 is a script, 2 a language and 3 a feature. In the NOTE case,
  // "NOTE" and then "Latin" are each passed over as single words, so the next field, "SCRIPT",
  // starts a proper record with "Greek" and "grek".
  struct Case {
    const char* name;
    std::string text;
    std::vector<Row> expected;
  } cases[] = {
      {"script and feature",
       "\"SCRIPT\",\"Latin\",\"latn\",\n\"FEATURE\",\"Kerning\",\"kern\",\n\"END\",",
       {{1, "Latin", "latn"}, {3, "Kerning", "kern"}}},
      {"kind in any letter case",
       "\"script\",\"Latin\",\"latn\",\"Language\",\"Turkish\",\"TRK \",",
       {{1, "Latin", "latn"}, {2, "Turkish", "TRK "}}},
      {"END stops the reading",
       "\"SCRIPT\",\"Latin\",\"latn\",\"END\",\"SCRIPT\",\"Greek\",\"grek\",",
       {{1, "Latin", "latn"}}},
      {"end is no END: skipped like any other word",
       "\"end\",\"SCRIPT\",\"Greek\",\"grek\",",
       {{1, "Greek", "grek"}}},
      {"no END record", "\"SCRIPT\",\"Latin\",\"latn\",", {{1, "Latin", "latn"}}},
      {"other words are skipped alone, without resynchronising",
       "\"NOTE\",\"Latin\",\"SCRIPT\",\"Greek\",\"grek\",",
       {{1, "Greek", "grek"}}},
      {"line breaks and text around quotes mean nothing",
       "x\"SCRIPT\"y,\n \"Latin\"\n , \"latn\" ,",
       {{1, "Latin", "latn"}}},
      {"a field without quotes ends the list", "SCRIPT,\"Latin\",\"latn\",", {}},
      {"a record cut short keeps empty values", "\"SCRIPT\",\"Latin\",", {{1, "Latin", ""}}},
      {"tags cut to four characters",
       "\"FEATURE\",\"Ligatures\",\"ligatures\",",
       {{3, "Ligatures", "liga"}}},
      {"names cut to 63 characters",
       "\"SCRIPT\",\"" + std::string(100, 'n') + "\",\"latn\",",
       {{1, std::string(63, 'n'), "latn"}}},
      {"a field is read up to 255 characters",
       std::string(300, ' ') + "\"SCRIPT\",\"Latin\",\"latn\",",
       {}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, not once per case, so records of the previous case would
    // otherwise still be in the list.
    ClearTagList();
    EXPECT_EQ(Read(c.text), c.expected);
  }
}

TEST_F(TagListTest, ReadQuotedFieldKeepsTheBufferWithoutAValue) {
  // Commas split this into three fields: one without quotes, one with text after its closing
  // quote, and one whose quote is never closed.
  const std::string text = "plain,\"quoted\" rest,\"open";
  TAGLIST_STREAM in{text.data(), text.size(), 0};
  char buffer[16] = "before";
  EXPECT_TRUE(ReadQuotedField(in, buffer, 15));
  EXPECT_STREQ(buffer, "before");
  // The limit of 3 shortens what is stored, not what is consumed: the next call starts at the
  // third field, not at "ted".
  EXPECT_TRUE(ReadQuotedField(in, buffer, 3));
  EXPECT_STREQ(buffer, "quo");
  EXPECT_TRUE(ReadQuotedField(in, buffer, 15));
  EXPECT_STREQ(buffer, "open");
  EXPECT_FALSE(ReadQuotedField(in, buffer, 15));
}

TEST_F(TagListTest, LookupFindsTheFirstRecordOfTheKindByAllFourBytes) {
  Read(
      "\"FEATURE\",\"Kerning\",\"kern\",\"SCRIPT\",\"Lao\",\"lao \",\"SCRIPT\",\"Latin\",\"latn\","
      "\"SCRIPT\",\"Other Latin\",\"latn\",\"LANGUAGE\",\"Default\",\"dflt\",");
  struct Case {
    const char* tag;
    int kind;
    const char* expected;
  } cases[] = {
      {"kern", TAGINFO::kFeature, "Kerning"},
      {"kern", TAGINFO::kScript, "<none>"},  // listed only as a feature
      {"latn", TAGINFO::kScript, "Latin"},   // the first of two
      {"lao ", TAGINFO::kScript, "Lao"},
      {"lao\0", TAGINFO::kScript, "<none>"},  // all four bytes count
      {"dflt", TAGINFO::kLanguage, "Default"},
      {"DFLT", TAGINFO::kLanguage, "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(Name(c.tag, c.kind), c.expected);
  }
  char shortBuffer[4];
  EXPECT_EQ(LookupTagName("latn", TAGINFO::kScript, shortBuffer, 3), 1);
  EXPECT_STREQ(shortBuffer, "Lat");
  EXPECT_EQ(LookupTagName(nullptr, TAGINFO::kScript, shortBuffer, 3), 0);

  // The list read again after a clear is found, not what was indexed before.
  ClearTagList();
  EXPECT_EQ(Name("latn", TAGINFO::kScript), "<none>");
  Read("\"SCRIPT\",\"Latin again\",\"latn\",");
  EXPECT_EQ(Name("latn", TAGINFO::kScript), "Latin again");
}

TEST_F(TagListTest, LoadsTheGeneratedFileOfTheProgramFolder) {
  // The folder is a global that other tests may read, so it is put back right after loading,
  // before the expectations on the result.
  const std::string saved = g_ProgramFolder;
  SetProgramFolder("/nonexistent-serivox-folder");
  EXPECT_EQ(LoadTagList(), 0);
  EXPECT_EQ(TagList().Count(), 0);

  SetProgramFolder(SERIVOX_DATA_DIR);
  const int read = LoadTagList();
  g_ProgramFolder = saved;
  EXPECT_GT(read, 100);
  EXPECT_EQ(Name("latn", TAGINFO::kScript), "Latin");
  EXPECT_EQ(Name("lao ", TAGINFO::kScript), "Lao");
  EXPECT_EQ(Name("dev2", TAGINFO::kScript), "Devanagari");
  EXPECT_EQ(Name("kern", TAGINFO::kFeature), "<none>");  // no feature register is published
  for (const TAGINFO& record : TagList())
    EXPECT_EQ(record.kind, TAGINFO::kScript) << record.name;
}

}  // namespace
