// Transformation programs in memory and in ".prg" files: what a save writes,
// what a load accepts and where it stops, that a failed save keeps the old
// file, and the listing of the registered programs.
#include "geometry/transform_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/action_host_fake.h"
#include "support/registry_files.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using fixtures::FileSizeLimit;
using fixtures::FolderNames;
using fixtures::ReadBytes;
using fixtures::WriteBytes;

// A std::string copy of the header constant, so that the tests can join it with + and ask for its
// size(). It ends in a blank, so a program name follows it directly.
const std::string kHeader = kProgramHeader;

// The program under test is the global g_TransformProgram, not a member of the fixture, so
// whatever a test appends or loads would still be there for the next one. TearDown empties it,
// which lets each test here start from an empty list.
class TransformProgram : public fixtures::ScratchFolderTest {
 protected:
  void TearDown() override {
    FreeTransformProgram();
    ScratchFolderTest::TearDown();
  }

  // Appends the action of id with the given parameter text.
  static ACTION_BASE* Append(int32_t id, const char* params = "") {
    ACTION_BASE* action = CreateAction(id, nullptr);
    EXPECT_NE(action, nullptr) << "id " << id;
    // EXPECT_NE records the failure but goes on, and ASSERT_NE cannot be used in a function that
    // returns a value, so null has to be handled by hand before the pointer is used.
    if (!action) return nullptr;
    action->ParseParams(params);
    // The list entry takes over the raw pointer. What the caller gets back is borrowed and ends
    // with the entry, when the program is freed or a load replaces it.
    g_TransformProgram.emplace_back(action);
    return action;
  }

  // Gives the ids in program order. A null entry becomes -100, which no test expects, so it shows
  // up as a failed comparison instead of a crash.
  static std::vector<int32_t> ProgramIds() {
    std::vector<int32_t> ids;
    for (const auto& action : g_TransformProgram)
      ids.push_back(action ? action->id : -100);
    return ids;
  }

  // Reads bytes as a program file, without the disk.
  static int ReadBytesAsProgram(const std::string& bytes, std::string* name,
                                std::vector<std::string>* descriptions = nullptr,
                                ACTION_HOST* parent = nullptr) {
    // The source works on the caller's bytes through a pointer and a length, so the string must
    // live until ReadProgramLines has returned.
    TextLineSource lines(bytes.data(), bytes.size());
    return ReadProgramLines(lines, name, parent, descriptions);
  }
};

TEST_F(TransformProgram, SaveWritesHeaderOneLinePerActionAndEnd) {
  // Two numbers go in, but the saved line reads "10 20 0": the third parameter, left out here, is
  // written with its value 0.
  Append(action_id::kShift, "10 20");
  Append(action_id::kOverlap);
  const fs::path path = dir_ / "narrow.prg";
  ASSERT_EQ(SaveProgram(path, "Narrow"), 1);
  EXPECT_EQ(ReadBytes(path),
            "%%SERIVOX TRANSFORMATION: Narrow\r\n"
            "0 : 10 20 0\r\n"
            "17 : \r\n"
            "%%END\r\n");
  // Only the file itself is left in the folder.
  EXPECT_EQ(FolderNames(dir_), std::set<std::string>{"narrow.prg"});
}

TEST_F(TransformProgram, EmptyNameAndEmptyProgramAreWritten) {
  const fs::path path = dir_ / "empty.prg";
  ASSERT_EQ(SaveProgram(path, ""), 1);
  EXPECT_EQ(ReadBytes(path), kHeader + "\r\n%%END\r\n");
  // A value other than the expected one, so that the check for "" proves the load stored an empty
  // name rather than leaving the string alone.
  std::string name = "before";
  EXPECT_EQ(LoadProgram(path, &name, nullptr, nullptr), 1);
  EXPECT_EQ(name, "");
  EXPECT_TRUE(g_TransformProgram.empty());
}

TEST_F(TransformProgram, SavedProgramLoadsBackWithNameParentAndDescriptions) {
  Append(action_id::kRotate, "90 0 3 250 300");
  Append(action_id::kAutohint);
  Append(action_id::kOverlap);
  // The expected texts are taken from the actions, not from the strings passed to Append, because
  // formatting can change the spelling: an angle given as 90 is written as 90.00.
  std::vector<std::string> texts;
  for (const auto& action : g_TransformProgram)
    texts.push_back(action->FormatParams());
  const fs::path path = dir_ / "p.prg";
  ASSERT_EQ(SaveProgram(path, "Turn and clean"), 1);
  FreeTransformProgram();

  fixtures::FakeActionHost host;
  std::string name;
  std::vector<std::string> descriptions;
  ASSERT_EQ(LoadProgram(path, &name, &host, &descriptions), 1);
  EXPECT_EQ(name, "Turn and clean");
  ASSERT_EQ(ProgramIds(),
            (std::vector<int32_t>{action_id::kRotate, action_id::kAutohint, action_id::kOverlap}));
  // Stops the test on a wrong count, since the loop below indexes both lists up to 3.
  ASSERT_EQ(descriptions.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    ACTION_BASE* action = g_TransformProgram[i].get();
    EXPECT_EQ(action->FormatParams(), texts[i]) << i;
    EXPECT_EQ(action->parent, &host);
    EXPECT_EQ(descriptions[i], action->GetDescription());
  }
  EXPECT_EQ(descriptions[1], "Autohint");
  EXPECT_EQ(descriptions[2], "Remove overlap");
}

// One action of every id this build has, each with parameters other than its
// defaults, comes back from a file with the same text.
TEST_F(TransformProgram, EveryBuiltActionSurvivesSaveAndLoad) {
  struct Case {
    int32_t id;
    const char* params;  // as FormatParams writes them; "" for no parameters
  };
  // The parameter strings must be spelled exactly as FormatParams writes them, for example "1.25
  // 0.50 0 1" with two decimals, because they serve both as input and as the expected text.
  const Case cases[] = {
      {action_id::kShift, "-15 40 1"},
      {action_id::kMirror, "0 1"},
      {action_id::kScale, "1.25 0.50 0 1"},
      {action_id::kRotate, "90.00 0 3 250 300"},
      {action_id::kSlant, "7.50 1 2"},
      {action_id::kRemove, "0031"},
      {action_id::kAutohint, ""},
      {action_id::kTTAutohint, ""},
      {action_id::kAutoreplace, ""},
      {action_id::kToLinks, ""},
      {action_id::kToHints, ""},
      {action_id::kDecompose, ""},
      {action_id::kConvert3, ""},
      {action_id::kConvert2, ""},
      {action_id::kReverseAll, "0002"},
      {action_id::kAlignment, ""},
      {action_id::kExtremes, ""},
      {action_id::kOverlap, ""},
      {action_id::kWidth, "750 2 1"},
      {action_id::kBearing, "30 -20 1 3 1 -100 800 1"},
      {action_id::kAlignWidth, ""},
      {action_id::kAutospacing, "3 4"},
      {action_id::kMakeLayer, ""},
      {action_id::kOptimize, "4 1"},
      {action_id::kDropTTH, ""},
      {action_id::kAdjust, "000b -25 1 1"},
  };
  for (const Case& c : cases) {
    ACTION_BASE* action = Append(c.id, c.params);
    ASSERT_NE(action, nullptr);
    // Checks parsing and formatting in memory first, so that a mismatch after the load further
    // down points to the file and not to the action.
    EXPECT_EQ(action->FormatParams(), c.params) << "id " << c.id;
    // Compares against a newly created action. If a case used the default parameters, a load that
    // lost them would still give the expected text and the round trip would prove nothing.
    if (*c.params) {
      std::unique_ptr<ACTION_BASE> fresh(CreateAction(c.id, nullptr));
      EXPECT_NE(fresh->FormatParams(), c.params) << "id " << c.id << " must not be its default";
    }
  }
  const fs::path path = dir_ / "all.prg";
  ASSERT_EQ(SaveProgram(path, "All"), 1);
  FreeTransformProgram();
  std::string name;
  ASSERT_EQ(LoadProgram(path, &name, nullptr, nullptr), 1);
  ASSERT_EQ(g_TransformProgram.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); i++) {
    EXPECT_EQ(g_TransformProgram[i]->id, cases[i].id);
    EXPECT_EQ(g_TransformProgram[i]->FormatParams(), cases[i].params) << "id " << cases[i].id;
  }
}

TEST_F(TransformProgram, FilesWithoutTheHeaderAreRefusedAndTheProgramKept) {
  const std::string refused[] = {
      "",
      "\r\n0 : 1 2 0\r\n",
      "%%SERIVOX TRANSFORMATION:Narrow\r\n17 : \r\n",  // the blank is part of the header
      "%%SERIVOX TRANSFORMATION:",
      "%%serivox transformation: Narrow\r\n",
      " %%SERIVOX TRANSFORMATION: Narrow\r\n",
  };
  // A sentinel held by address: the pointer comparisons below notice even a program that was
  // cleared and refilled with an equal action.
  ACTION_BASE* kept = Append(action_id::kAutohint);
  for (const std::string& bytes : refused) {
    SCOPED_TRACE(bytes);
    std::string name = "unchanged";
    std::vector<std::string> descriptions{"unchanged"};
    EXPECT_EQ(ReadBytesAsProgram(bytes, &name, &descriptions), 0);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(descriptions, std::vector<std::string>{"unchanged"});
    ASSERT_EQ(g_TransformProgram.size(), 1u);
    EXPECT_EQ(g_TransformProgram[0].get(), kept);

    // The same bytes now go through the disk, so that both LoadProgram and ReadProgramName refuse
    // them and leave the name, the descriptions and the program as they were.
    const fs::path path = dir_ / "refused.prg";
    WriteBytes(path, bytes);
    EXPECT_EQ(LoadProgram(path, &name, nullptr, &descriptions), 0);
    EXPECT_EQ(ReadProgramName(path, &name), 0);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(g_TransformProgram[0].get(), kept);
  }
  std::string name = "unchanged";
  EXPECT_EQ(LoadProgram((dir_ / "missing.prg").string(), &name, nullptr, nullptr), 0);
  EXPECT_EQ(ReadProgramName((dir_ / "missing.prg").string(), &name), 0);
  EXPECT_EQ(name, "unchanged");
  EXPECT_EQ(g_TransformProgram.size(), 1u);
}

// Where the reading of the action lines stops: what was read before stays,
// the rest is ignored.
TEST_F(TransformProgram, MalformedLinesEndTheReading) {
  struct Case {
    const char* what;
    std::string lines;  // after the header
    std::vector<int32_t> ids;
  };
  using namespace action_id;
  // Most cases put 17 (kOverlap) before the doubtful line and 6 (kAutohint) after it: the first
  // shows that earlier actions stay, the second whether reading went on. 4294967302 is 2^32 + 6,
  // so cutting it to 32 bits would give a false kAutohint. In the last case "010" must give 10;
  // read as octal it would give 8, kAutoreplace.
  const Case cases[] = {
      {"end line", "17 : \r\n%%END\r\n6 : \r\n", {kOverlap}},
      {"end line with more text", "17 : \r\n%%END of it\r\n6 : \r\n", {kOverlap}},
      {"no end line: read to the end", "17 : \r\n6 : ", {kOverlap, kAutohint}},
      {"id 40", "17 : \r\n40 : 1 2\r\n6 : \r\n", {kOverlap}},
      {"id 34", "17 : \r\n34 : \r\n6 : \r\n", {kOverlap}},
      {"negative id", "17 : \r\n-1 : \r\n6 : \r\n", {kOverlap}},
      {"id beyond 64 bits", "17 : \r\n99999999999999999999999 : \r\n6 : \r\n", {kOverlap}},
      {"id beyond 32 bits wrapping to 6", "17 : \r\n4294967302 : \r\n6 : \r\n", {kOverlap}},
      {"first effect id", "17 : \r\n22 : 20 20 1 1 0\r\n6 : \r\n", {kOverlap, kBold, kAutohint}},
      {"last effect id", "17 : \r\n29 : 0 100 0\r\n6 : \r\n", {kOverlap, kEnvelope, kAutohint}},
      {"no number before the colon", "17 : \r\n : 1 2 0\r\n6 : \r\n", {kOverlap}},
      {"no number first", "abc : 1 2 0\r\n6 : \r\n", {}},
      {"no colon", "17 : \r\n6\r\n8 : \r\n", {kOverlap}},
      {"empty line", "17 : \r\n\r\n6 : \r\n", {kOverlap}},
      {"blanks and text around the id", "  6 x: \r\n\t17:\r\n", {kAutohint, kOverlap}},
      {"first colon cuts", "6 : 1 : 2\r\n", {kAutohint}},
      // Ids are decimal: a leading zero is no octal, and "0x" stops at the x.
      {"decimal ids", "010 : \r\n08 : 5 5 0\r\n0x11 : \r\n", {kToHints, kAutoreplace, kShift}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name;
    std::vector<std::string> descriptions;
    // The result is 1 even where a line is malformed. Once the header has been accepted, a bad
    // line ends the reading but does not make it a failure.
    ASSERT_EQ(ReadBytesAsProgram(kHeader + "P\r\n" + c.lines, &name, &descriptions), 1);
    EXPECT_EQ(name, "P");
    EXPECT_EQ(ProgramIds(), c.ids);
    // Descriptions must grow in step with the program, one for each action kept, so that a caller
    // can use one index for both.
    EXPECT_EQ(descriptions.size(), c.ids.size());
  }
}

TEST_F(TransformProgram, AHugeFileIsReadUpToTheCap) {
  std::string bytes = kHeader + "Big\n";
  // Writes 1000 lines more than the cap and no end line, so nothing but the cap can stop the
  // reading early.
  for (size_t i = 0; i < kMaxProgramActions + 1000; ++i)
    bytes += "6:\n";
  std::string name;
  ASSERT_EQ(ReadBytesAsProgram(bytes, &name), 1);
  EXPECT_EQ(g_TransformProgram.size(), kMaxProgramActions);
}

TEST_F(TransformProgram, AProgramTooLongToReadBackIsNotSaved) {
  const std::string path = (dir_ / "long.prg").string();
  WriteBytes(path, "old");
  // The <= appends one action more than the cap, the smallest program that a load would cut short.
  // Saving it must fail before the old file is touched.
  for (size_t i = 0; i <= kMaxProgramActions; ++i)
    Append(action_id::kOverlap);
  EXPECT_EQ(SaveProgram(path, "Long"), 0);
  EXPECT_EQ(ReadBytes(path), "old");
}

TEST_F(TransformProgram, ALineBreakInTheNameStaysInTheHeader) {
  const std::string path = (dir_ / "name.prg").string();
  // Written unchanged, the second line of this name would be read back as a shift action with the
  // parameters 100 0 0. Instead each break character becomes one blank, so "\r\n" gives two blanks
  // and "\n" gives one.
  ASSERT_EQ(SaveProgram(path, "A\r\n0 : 100 0 0\nB"), 1);
  std::string name;
  ASSERT_EQ(LoadProgram(path, &name, nullptr, nullptr), 1);
  EXPECT_EQ(name, "A  0 : 100 0 0 B");
  EXPECT_TRUE(g_TransformProgram.empty());
}

TEST_F(TransformProgram, LineEndsOfEitherKindReadTheSame) {
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (const char* end : ends) {
    // PrintToString spells out the control characters, which would be invisible in a failure
    // message.
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string bytes =
        kHeader + "Mixed" + end + "6 : " + end + "17 : " + end + "%%END" + end;
    const fs::path path = dir_ / "ends.prg";
    WriteBytes(path, bytes);
    std::string name;
    ASSERT_EQ(LoadProgram(path, &name, nullptr, nullptr), 1);
    EXPECT_EQ(name, "Mixed");
    // An empty line ends the reading, so if "\r\n" counted as two line ends, the program would
    // stop right after the name with no actions. The exact list also shows that each load replaces
    // the program of the round before instead of adding to it.
    EXPECT_EQ(ProgramIds(), (std::vector<int32_t>{action_id::kAutohint, action_id::kOverlap}));
    EXPECT_EQ(ReadProgramName(path, &name), 1);
    EXPECT_EQ(name, "Mixed");
  }
}

// A line is read up to 510 characters; the rest of a longer line is dropped
// and never read as a line of its own.
TEST_F(TransformProgram, OverlongLinesAreCutAndTheirRestDropped) {
  std::string longLine = "17 :";
  // Pads the line with blanks to exactly the limit, so that the text appended next starts at the
  // first character to be dropped.
  longLine.resize(kProgramLineLimit, ' ');
  longLine += "5 : 0003";  // would be a remove-hints action if read as a line
  const std::string longName(600, 'n');
  const std::string bytes = kHeader + longName + "\r\n" + longLine + "\r\n6 : \r\n%%END\r\n";
  const fs::path path = dir_ / "long.prg";
  WriteBytes(path, bytes);
  std::string name;
  ASSERT_EQ(LoadProgram(path, &name, nullptr, nullptr), 1);
  // The header counts towards the limit. It takes 26 of the 510 characters, so 484 of the 600
  // letters remain as the name.
  EXPECT_EQ(name, std::string(kProgramLineLimit - kHeader.size(), 'n'));
  EXPECT_EQ(ProgramIds(), (std::vector<int32_t>{action_id::kOverlap, action_id::kAutohint}));
  ASSERT_EQ(ReadProgramName(path, &name), 1);
  EXPECT_EQ(name.size(), kProgramLineLimit - kHeader.size());
}

TEST_F(TransformProgram, FailedSaveReturnsZeroAndKeepsTheOldFile) {
  Append(action_id::kShift, "10 20 1");
  Append(action_id::kOverlap);
  const fs::path path = dir_ / "kept.prg";
  const std::string old = kHeader + "Old\r\n6 : \r\n%%END\r\n";
  WriteBytes(path, old);
  // Starts at 1 so that the 0 checked below must come from SaveProgram. The inner block ends the
  // size limit before the file is read back and compared.
  int result = 1;
  {
    // The new text is longer than the old file, so the write fails partway.
    FileSizeLimit limit(old.size() - 4);
    result = SaveProgram(path, "A name long enough to pass the limit");
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(path), old);
  // Besides the old content, the folder itself must be unchanged: a partly written helper file
  // left behind would show up here.
  EXPECT_EQ(FolderNames(dir_), std::set<std::string>{"kept.prg"});

  EXPECT_EQ(SaveProgram((dir_ / "no-such-folder" / "x.prg").string(), "X"), 0);
}

// Points the global program folder at the scratch folder and restores it afterwards, so that other
// tests in the same process see the former value. The base SetUp has to run first because it
// provides dir_.
class RegisteredPrograms : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    savedFolder_ = g_ProgramFolder;
    SetProgramFolder(dir_.c_str());
    fs::create_directories(dir_ / "programs");
  }
  void TearDown() override {
    g_ProgramFolder = savedFolder_;
    ScratchFolderTest::TearDown();
  }
  std::string savedFolder_;
};

TEST_F(RegisteredPrograms, ListsEveryProgramFileWhoseNameReads) {
  const fs::path programs = dir_ / "programs";
  // The files are written out of order, b before a, while the list is expected in order of file
  // name. Among them, c.PRG shows that the case of the extension does not matter, and d.prg that
  // an empty name is still a name that reads.
  WriteBytes(programs / "b.prg", kHeader + "Bold\r\n%%END\r\n");
  WriteBytes(programs / "a.prg", kHeader + "Twice\r\n6 : \r\n%%END\r\n");
  WriteBytes(programs / "c.PRG", kHeader + "Twice\r\n17 : \r\n%%END\r\n");
  WriteBytes(programs / "d.prg", kHeader + "\n");
  WriteBytes(programs / "bad.prg", "%%SERIVOX TRANSFORMATION:Bad\r\n");
  WriteBytes(programs / "note.txt", kHeader + "Note\r\n");
  WriteBytes(dir_ / "outside.prg", kHeader + "Outside\r\n");
  // A directory with the right extension, which must not be listed.
  fs::create_directories(programs / "folder.prg");

  const std::vector<REGISTERED_PROGRAM> list = ListRegisteredPrograms();
  std::vector<std::pair<std::string, std::string>> got;
  for (const REGISTERED_PROGRAM& p : list)
    got.emplace_back(p.name, p.path);
  // The expected paths are joined as plain text, so g_ProgramFolder has to end in a separator.
  const std::string folder = g_ProgramFolder + "programs/";
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"Twice", folder + "a.prg"},
                     {"Bold", folder + "b.prg"},
                     {"Twice", folder + "c.PRG"},
                     {"", folder + "d.prg"},
                 }));

  // Two programs of one name each load their own file.
  std::string name;
  // a.prg and c.PRG are both named "Twice" but hold different actions, 6 and 17, so the ids tell
  // which file was opened. The path identifies a program; the name does not.
  ASSERT_EQ(LoadProgram(list[0].path, &name, nullptr, nullptr), 1);
  ASSERT_EQ(g_TransformProgram.size(), 1u);
  EXPECT_EQ(g_TransformProgram[0]->id, action_id::kAutohint);
  ASSERT_EQ(LoadProgram(list[2].path, &name, nullptr, nullptr), 1);
  ASSERT_EQ(g_TransformProgram.size(), 1u);
  EXPECT_EQ(g_TransformProgram[0]->id, action_id::kOverlap);
  // This fixture does not empty the global program in its TearDown, so the test that loads one
  // frees it here.
  FreeTransformProgram();
}

TEST_F(RegisteredPrograms, NoFolderListsNothing) {
  // SetUp created the folder, so it is removed again to get the case of a missing one, which must
  // give an empty list and no error.
  fs::remove_all(dir_ / "programs");
  EXPECT_TRUE(ListRegisteredPrograms().empty());
}

}  // namespace
