// The shared path and text routines: whether a file exists (wildcards in
// the last component only), the open-escape test of metrics text and the
// clean-up of names.
#include "appkit/path_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

TEST(PathText, HasUnescapedSlash) {
  const struct {
    const char* text;
    bool open;
  } cases[] = {
      {"a/b", true},      {"a//b", false},   {"a/b ", false}, {"/ab", false},
      {"a\\\\\\b", true}, {"", false},       {"ab", false},   {"/", false},
      {"a/", true},       {"a//", false},    {"//", false},  // the run reaches back into the first
                                                             // character
      {"///", true},      {"a/\\\\", false},  // only the last escape character counts
      {"a\\\\/", true},   {"x//y/z", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasUnescapedSlash(c.text), c.open) << c.text;
}

TEST(PathText, StripSpaces) {
  const struct {
    std::string text;
    std::string stripped;
  } cases[] = {
      {"Caf\xC3\xA9 Name ", "CafName"},
      {" \t\r\nA\x01"
       "B\x7F~",
       "AB\x7F~"},
      {"\xFF\x80", ""},
      {"", ""},
      {"Plain", "Plain"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    StripSpaces(&text);
    EXPECT_EQ(text, c.stripped);
  }
}

class FileExistsTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    for (const char* name :
         {"plain.txt", "odd[1].vfb", "font1.vfb", "star*name", "back\\b", "caf\xC3\xA9.txt"})
      std::ofstream(dir_ / name) << "x";
    std::filesystem::create_directories(dir_ / "sub");
  }
  std::string In(const std::string& name) const { return dir_.string() + "/" + name; }
};

TEST_F(FileExistsTest, Table) {
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {"plain.txt", true},
      {"missing.txt", false},
      {"sub", true},
      {"sub/", true},
      {"", true},  // the scratch folder itself, with a trailing "/"
      // Wildcards in the last component.
      {"*", true},
      {"*.txt", true},
      {"*.otf", false},
      {"pl?in.txt", true},
      {"pl?n.txt", false},
      {"p*t", true},
      {"p*t?", false},
      {"s?b", true},       // a folder matches too
      {"caf?.txt", true},  // "?" takes a whole character
      {"caf??.txt", false},
      // Names holding "[": the name is taken as it is, never as a set.
      {"odd[1].vfb", true},
      {"odd[1]*", true},
      {"font[1].vfb", false},
      {"font[1]*", false},
      {"font[0-9].vfb", false},
      // An existing name holding a wildcard character is found as it is.
      {"star*name", true},
      // "\" is a plain character too, not an escape.
      {"back\\?", true},
      {"back\\*", true},
      // Wildcards before the last component are plain characters.
      {"s*/../plain.txt", false},
      {"missing/*", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileExists(In(c.name)) != 0, c.exists) << c.name;
  EXPECT_EQ(FileExists(""), 0);
  EXPECT_NE(FileExists(dir_.string()), 0);
  EXPECT_NE(FileExists("/"), 0);
}

TEST_F(FileExistsTest, EmptyFolderHoldsNothingForAStar) {
  std::filesystem::create_directories(dir_ / "empty");
  EXPECT_EQ(FileExists(In("empty/*")), 0);
  EXPECT_EQ(FileExists(In("empty/?")), 0);
  EXPECT_EQ(FileExists(In("empty/.*")), 0);
  EXPECT_NE(FileExists(In("sub/..")), 0);  // an existing path, taken as it is
}

}  // namespace
