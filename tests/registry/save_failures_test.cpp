// Every way a save can fail, on every output branch: a cancel at each
// progress poll, of the export terminal or of the encoding question, the
// writer's refusal of a font that preparation grew to the glyph limit, a
// write that fails at its first, a middle or its last byte, a rename that
// fails, and a feature text that does not compile. Whatever went wrong, the
// files in the target's folder are byte for byte as they were, no temporary
// or swap file is left, the font stays marked modified under its old name,
// and the result says what happened. A good save keeps the target's
// permission bits and writes through a symbolic link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_object.h"
#include "model/program_options.h"
#include "registry/font_registry.h"
#include "support/registry_files.h"
#include "support/registry_frame_fake.h"
#include "support/scratch_folder.h"
#include "support/t1_fixtures.h"

namespace {

// Set by the rename cases: every rename of the program fails with EIO.
bool g_failRename = false;

}  // namespace

// The C library's renames, interposed for this test program so that a save's
// last step can be made to fail; they behave as usual unless a case asks.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
  if (g_failRename) {
    errno = EIO;
    return -1;
  }
  return int(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

namespace fs = std::filesystem;
using fixtures::FileSizeLimit;
using fixtures::ReadBytes;
using fixtures::WriteBytes;

enum class Branch { kNative, kPfb, kPfa, kMultipleMaster, kTrueType, kOpenType, kWorkspace };
enum class Failure {
  kCancel,        // the user cancels at each progress poll in turn
  kTerminal,      // the user cancels the Type 1 export terminal
  kEncoding,      // the user cancels the Type 1 encoding question
  kRefusal,       // 4 999 glyphs without ".notdef": preparation reaches the limit
  kWriteFirst,    // no byte can be written
  kWriteMiddle,   // writing stops about halfway
  kWriteLast,     // the last byte cannot be written
  kRename,        // the written file cannot take the target's place
  kFeatureError,  // the feature text has a syntax error
};

const char* BranchName(Branch b) {
  switch (b) {
    case Branch::kNative:
      return "Native";
    case Branch::kPfb:
      return "Pfb";
    case Branch::kPfa:
      return "Pfa";
    case Branch::kMultipleMaster:
      return "MultipleMasterPfb";
    case Branch::kTrueType:
      return "TrueType";
    case Branch::kOpenType:
      return "OpenType";
    case Branch::kWorkspace:
      return "Workspace";
  }
  return "?";
}

const char* FailureName(Failure f) {
  switch (f) {
    case Failure::kCancel:
      return "Cancel";
    case Failure::kTerminal:
      return "TerminalCancel";
    case Failure::kEncoding:
      return "EncodingCancel";
    case Failure::kRefusal:
      return "RefusalAfterPreparation";
    case Failure::kWriteFirst:
      return "FirstWriteFails";
    case Failure::kWriteMiddle:
      return "MiddleWriteFails";
    case Failure::kWriteLast:
      return "LastWriteFails";
    case Failure::kRename:
      return "RenameFails";
    case Failure::kFeatureError:
      return "FeatureSyntaxError";
  }
  return "?";
}

const char* Extension(Branch b) {
  switch (b) {
    case Branch::kNative:
      return ".vfb";
    case Branch::kPfb:
    case Branch::kMultipleMaster:
      return ".pfb";
    case Branch::kPfa:
      return ".pfa";
    case Branch::kTrueType:
      return ".ttf";
    case Branch::kOpenType:
      return ".otf";
    case Branch::kWorkspace:
      return ".sxw";
  }
  return "";
}

// Every entry of a folder (not below it) with its bytes; a symbolic link by
// where it points.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink(ec))
      files[name] = "link to " + fs::read_symlink(entry.path(), ec).string();
    else if (entry.is_directory(ec))
      files[name] = "folder";
    else
      files[name] = ReadBytes(entry.path());
  }
  return files;
}

// The names that differ between two snapshots, for the failure message.
std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
  std::string text;
  for (const auto& [name, bytes] : after) {
    const auto found = before.find(name);
    if (found == before.end())
      text += " new:" + name;
    else if (found->second != bytes)
      text += " changed:" + name;
  }
  for (const auto& [name, bytes] : before)
    if (after.find(name) == after.end()) text += " gone:" + name;
  return text;
}

// The fixture's glyphs and empty ones up to `count`.
void GrowTo(FONT& font, int32_t count) {
  const int masters = font.GlyphCount() > 0 ? font.GetGlyph(0)->Masters() : 1;
  for (int32_t i = font.GlyphCount(); i < count; ++i) {
    auto* g = new GLYPH(masters);
    g->SetName(("g" + std::to_string(i)).c_str());
    for (int m = 0; m < masters; ++m)
      g->SetWidth(m, 500);
    font.glyphs.Append(&g, 1);
  }
  font.BuildNamesCodeMap();
}

// Glyphs with scattered Unicode values, which only the OpenType font's
// character map carries: it becomes larger than the Type 1 program it is
// built from, so that a limit on the file size fails the final font's write
// and not the intermediate program's.
void AddScatteredUnicodes(FONT& font) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    GLYPH* g = font.GetGlyph(i);
    if (i < fixtures::kT1GlyphCount) continue;
    for (int k = 0; k < 8; ++k)
      g->AddUnicode(uint16_t(0x3400 + 2 * (k * 600 + i)));
  }
  font.BuildNamesCodeMap();
}

// A layout feature whose text the compiler rejects, exported with the font.
void AddBrokenFeature(FONT& font) {
  font.ot_data = std::make_unique<OT_DATA>();
  auto* info = new OT_FEATURE_INFO("liga", "feature liga {\n  sub A A by ;;; ]\n} liga;\n");
  font.ot_data->featureInfos.Append(&info, 1);
  font.export_params = std::make_unique<EXPORT_PARAMS>();
  font.export_params->FromOptions(*g_Options);
  font.export_params->TTEExportOT = 1;
  font.export_flags |= 1;
}

class RenameFails {
 public:
  RenameFails() { g_failRename = true; }
  ~RenameFails() { g_failRename = false; }
  RenameFails(const RenameFails&) = delete;
  RenameFails& operator=(const RenameFails&) = delete;
};

// One save of a branch: a fresh registry and font, the target in `folder`.
struct SAVE_RUN {
  // What the font and registry are like.
  bool interactive = false;
  bool nearLimit = false;
  bool brokenFeature = false;
  bool largeMap = false;     // AddScatteredUnicodes on 600 glyphs
  bool terminal = false;     // the font's Type 1 parameters show the export terminal
  bool ownEncoding = false;  // an encoding of its own and no character set: the question

  std::unique_ptr<FONTREGISTRY> registry;
  int32_t index = -1;
  FONT* font = nullptr;
  fs::path target;
  fs::path fontFile;  // the font's own file name (the native file a workspace saves)
};

class SaveFailuresTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Swap and feature files that go to the temporary folder land in one of
    // the test's own, where leftovers can be seen.
    temporary_ = dir_ / "tmp";
    fs::create_directories(temporary_);
    if (const char* before = std::getenv("TMPDIR")) savedTmp_ = before;
    hadTmp_ = std::getenv("TMPDIR") != nullptr;
    ::setenv("TMPDIR", temporary_.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp_)
      ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    ScratchFolderTest::TearDown();
  }

  // A folder of the test holding the target with known bytes, a feature file
  // and metrics file of the user's named after it, and for a workspace the
  // font's native file.
  fs::path MakeFolder(const std::string& name, Branch branch) {
    const fs::path folder = dir_ / name;
    fs::create_directories(folder);
    WriteBytes(folder / (std::string("font") + Extension(branch)), "the old target\r\n");
    WriteBytes(folder / "font.fea", "# the user's own feature file\n");
    WriteBytes(folder / "font.afm", "the user's metrics\r\n");
    if (branch == Branch::kWorkspace) WriteBytes(folder / "a.vfb", "the old native file\r\n");
    return folder;
  }

  static SAVE_RUN NewRun(Branch branch, const fs::path& folder, SAVE_RUN run) {
    run.registry = std::make_unique<FONTREGISTRY>(16);
    run.registry->interactive = run.interactive ? 1 : 0;
    std::unique_ptr<FONT> font =
        branch == Branch::kMultipleMaster ? fixtures::MakeT1MMFont() : fixtures::MakeT1Font();
    // The writers refuse this font once preparation has added ".notdef"
    // (the fixture has a space already).
    if (run.nearLimit) GrowTo(*font, 4999);
    if (run.brokenFeature) AddBrokenFeature(*font);
    if (run.terminal) {
      font->export_params = std::make_unique<EXPORT_PARAMS>();
      font->export_params->FromOptions(*g_Options);
      font->export_params->T1Terminal = 1;
      font->export_flags |= 2;
    }
    if (run.ownEncoding) {
      font->encoding_id = 0;
      font->info.ms_charset = 0;
    }
    if (run.largeMap) {
      GrowTo(*font, 600);
      AddScatteredUnicodes(*font);
    }
    // The font came from a native file of its own and has changed since.
    run.fontFile = folder / (branch == Branch::kWorkspace ? "a.vfb" : "origin.vfb");
    SetString(&font->file_name, run.fontFile.c_str());
    font->modified = 1;
    run.font = font.get();
    run.index = run.registry->AddFont(std::move(font), run.fontFile.c_str());
    run.target = folder / (branch == Branch::kWorkspace ? "font.sxw" : "font");
    if (branch != Branch::kWorkspace) run.target += Extension(branch);
    return run;
  }

  // The save, through SaveFontAs for every branch.
  static int Save(Branch branch, SAVE_RUN& run) {
    return run.registry->SaveFontAs(run.index, run.target.c_str(),
                                    branch == Branch::kMultipleMaster ? 1 : 0);
  }

  fs::path temporary_;
  std::string savedTmp_;
  bool hadTmp_ = false;
  fixtures::T1ProgramFolderScope programFolder_;
};

// ---- failures ----

struct FAILURE_CASE {
  Branch branch;
  Failure failure;
};

std::string CaseName(const ::testing::TestParamInfo<FAILURE_CASE>& info) {
  return std::string(BranchName(info.param.branch)) + "_" + FailureName(info.param.failure);
}

class SaveFailureTable : public SaveFailuresTest,
                         public ::testing::WithParamInterface<FAILURE_CASE> {
 protected:
  // One failing save in a fresh folder, checked: the result, the folder's
  // files and the temporary folder as they were, the font modified under its
  // old name, and no progress or wait cursor left open.
  void RunFailing(const std::string& name, int expected, SAVE_RUN setup,
                  const std::function<int(SAVE_RUN&)>& save) {
    SCOPED_TRACE(name);
    const Branch branch = GetParam().branch;
    const fs::path folder = MakeFolder(name, branch);
    SAVE_RUN run = NewRun(branch, folder, std::move(setup));
    const auto before = Snapshot(folder);
    const auto temporaryBefore = Snapshot(temporary_);
    const std::string autosaveBefore = run.registry->entries[size_t(run.index)].autosaveName;

    const int result = save(run);

    EXPECT_EQ(result, expected);
    const auto after = Snapshot(folder);
    EXPECT_TRUE(after == before) << "the target's folder changed:" << Differences(before, after);
    const auto temporaryAfter = Snapshot(temporary_);
    EXPECT_TRUE(temporaryAfter == temporaryBefore)
        << "the temporary folder changed:" << Differences(temporaryBefore, temporaryAfter);
    FONT* font = run.registry->GetFont(run.index);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->modified, 1);
    EXPECT_STREQ(font->file_name.Get(), run.fontFile.c_str());
    EXPECT_EQ(run.registry->entries[size_t(run.index)].fileName, run.fontFile.string());
    EXPECT_EQ(run.registry->entries[size_t(run.index)].autosaveName, autosaveBefore);
  }

  // The size of the target a good run writes, in a folder of its own.
  // The answers of an interactive run can change what is written (a
  // TrueType font of a Names-mode font is written in Names mode after the
  // question), so the size is taken in the mode of the failing run.
  rlim_t GoodRunSize(bool largeMap, bool interactive) {
    const Branch branch = GetParam().branch;
    fixtures::FakeFrame frame;
    frame.strict = !interactive;
    SAVE_RUN run =
        NewRun(branch, MakeFolder(interactive ? "good-interactive" : "good-silent", branch),
               SAVE_RUN{.interactive = interactive, .largeMap = largeMap});
    const int result = Save(branch, run);
    EXPECT_EQ(result, kSaveDone);
    std::error_code ec;
    const auto size = fs::file_size(run.target, ec);
    EXPECT_GT(size, 16u) << "a good run wrote no target";
    return ec ? 0 : rlim_t(size);
  }

  // How many times a good interactive run polls its progress.
  int GoodRunPolls() {
    const Branch branch = GetParam().branch;
    fixtures::FakeFrame frame;
    SAVE_RUN run = NewRun(branch, MakeFolder("polls", branch), SAVE_RUN{.interactive = true});
    EXPECT_EQ(Save(branch, run), kSaveDone);
    EXPECT_EQ(frame.progress_depth, 0);
    EXPECT_EQ(frame.wait_depth, 0);
    return frame.progress_polls;
  }
};

TEST_P(SaveFailureTable, KeepsTargetFontAndFolder) {
  const Branch branch = GetParam().branch;
  const int failed = kSaveFailed;
  auto plain = [branch](SAVE_RUN& run) { return Save(branch, run); };
  switch (GetParam().failure) {
    case Failure::kCancel: {
      const int polls = GoodRunPolls();
      ASSERT_GT(polls, 0) << "a good run made no progress poll to cancel at";
      for (int poll = 1; poll <= polls; ++poll) {
        fixtures::FakeFrame frame;
        frame.cancel_at_poll = poll;
        RunFailing("cancel-" + std::to_string(poll), kSaveDone, SAVE_RUN{.interactive = true},
                   plain);
        EXPECT_EQ(frame.progress_depth, 0);
        EXPECT_EQ(frame.wait_depth, 0);
      }
      break;
    }
    case Failure::kTerminal: {
      fixtures::FakeFrame frame;
      frame.terminal_ok = 0;
      RunFailing("terminal", kSaveDone, SAVE_RUN{.interactive = true, .terminal = true}, plain);
      EXPECT_EQ(frame.terminals.size(), 1u);
      EXPECT_EQ(frame.progress_depth, 0);
      EXPECT_EQ(frame.wait_depth, 0);
      break;
    }
    case Failure::kEncoding: {
      fixtures::FakeFrame frame;
      frame.encoding_ok = 0;
      RunFailing("encoding", kSaveDone, SAVE_RUN{.interactive = true, .ownEncoding = true}, plain);
      EXPECT_EQ(frame.encoding_asked, 1);
      EXPECT_EQ(frame.progress_depth, 0);
      EXPECT_EQ(frame.wait_depth, 0);
      break;
    }
    case Failure::kRefusal:
    case Failure::kWriteFirst:
    case Failure::kWriteMiddle:
    case Failure::kWriteLast:
    case Failure::kRename:
    case Failure::kFeatureError: {
      std::string name;
      SAVE_RUN setup;
      std::function<int(SAVE_RUN&)> save = plain;
      switch (GetParam().failure) {
        case Failure::kRefusal:
          name = "refusal";
          setup.nearLimit = true;
          break;
        case Failure::kRename:
          name = "rename";
          save = [branch](SAVE_RUN& run) {
            RenameFails scope;
            return Save(branch, run);
          };
          break;
        case Failure::kFeatureError:
          name = "feature";
          setup.brokenFeature = true;
          break;
        default:
          // The OpenType font is built from a Type 1 program larger than
          // itself unless its character map is large: with one, the limits
          // fail the final font's writes (0 fails the program's first).
          setup.largeMap = branch == Branch::kOpenType;
          break;
      }
      const bool sizeLimited = GetParam().failure == Failure::kWriteFirst ||
                               GetParam().failure == Failure::kWriteMiddle ||
                               GetParam().failure == Failure::kWriteLast;
      // Silent, the frame failing on any dialog; then interactive, where
      // the progress and wait cursor must be closed again on the way out.
      for (const bool interactive : {false, true}) {
        SAVE_RUN run{.interactive = interactive,
                     .nearLimit = setup.nearLimit,
                     .brokenFeature = setup.brokenFeature,
                     .largeMap = setup.largeMap};
        if (sizeLimited) {
          const rlim_t size = GoodRunSize(setup.largeMap, interactive);
          ASSERT_GT(size, 0u);
          const rlim_t limit = GetParam().failure == Failure::kWriteFirst    ? 0
                               : GetParam().failure == Failure::kWriteMiddle ? size / 2
                                                                             : size - 1;
          name = "limit-" + std::to_string(limit);
          save = [branch, limit](SAVE_RUN& run) {
            FileSizeLimit scope(limit);
            return Save(branch, run);
          };
        }
        fixtures::FakeFrame frame;
        frame.strict = !interactive;
        RunFailing(name + (interactive ? "-interactive" : "-silent"), failed, std::move(run), save);
        EXPECT_EQ(frame.progress_depth, 0);
        EXPECT_EQ(frame.wait_depth, 0);
        if (GetParam().failure == Failure::kFeatureError)
          EXPECT_NE(frame.output.find("ERROR"), std::string::npos) << frame.output;
      }
      break;
    }
  }
}

// Left out: the native writer and the workspace save (which saves its fonts
// with `interactive` 0) poll no progress, so there is nothing to cancel; they
// prepare nothing, so no preparation can grow a font to the writers' limit;
// only the Type 1 branches show the export terminal and ask for the
// encoding (the OpenType branch's intermediate program is written in the
// standard encoding without the terminal); only the TrueType and OpenType
// branches compile feature text into the saved file.
const FAILURE_CASE kFailureCases[] = {
    {Branch::kNative, Failure::kWriteFirst},
    {Branch::kNative, Failure::kWriteMiddle},
    {Branch::kNative, Failure::kWriteLast},
    {Branch::kNative, Failure::kRename},

    {Branch::kPfb, Failure::kCancel},
    {Branch::kPfb, Failure::kTerminal},
    {Branch::kPfb, Failure::kEncoding},
    {Branch::kPfb, Failure::kRefusal},
    {Branch::kPfb, Failure::kWriteFirst},
    {Branch::kPfb, Failure::kWriteMiddle},
    {Branch::kPfb, Failure::kWriteLast},
    {Branch::kPfb, Failure::kRename},

    {Branch::kPfa, Failure::kCancel},
    {Branch::kPfa, Failure::kTerminal},
    {Branch::kPfa, Failure::kEncoding},
    {Branch::kPfa, Failure::kRefusal},
    {Branch::kPfa, Failure::kWriteFirst},
    {Branch::kPfa, Failure::kWriteMiddle},
    {Branch::kPfa, Failure::kWriteLast},
    {Branch::kPfa, Failure::kRename},

    {Branch::kMultipleMaster, Failure::kCancel},
    {Branch::kMultipleMaster, Failure::kTerminal},
    {Branch::kMultipleMaster, Failure::kEncoding},
    {Branch::kMultipleMaster, Failure::kRefusal},
    {Branch::kMultipleMaster, Failure::kWriteFirst},
    {Branch::kMultipleMaster, Failure::kWriteMiddle},
    {Branch::kMultipleMaster, Failure::kWriteLast},
    {Branch::kMultipleMaster, Failure::kRename},

    {Branch::kTrueType, Failure::kCancel},
    {Branch::kTrueType, Failure::kRefusal},
    {Branch::kTrueType, Failure::kWriteFirst},
    {Branch::kTrueType, Failure::kWriteMiddle},
    {Branch::kTrueType, Failure::kWriteLast},
    {Branch::kTrueType, Failure::kRename},
    {Branch::kTrueType, Failure::kFeatureError},

    {Branch::kOpenType, Failure::kCancel},
    {Branch::kOpenType, Failure::kRefusal},
    {Branch::kOpenType, Failure::kWriteFirst},
    {Branch::kOpenType, Failure::kWriteMiddle},
    {Branch::kOpenType, Failure::kWriteLast},
    {Branch::kOpenType, Failure::kRename},
    {Branch::kOpenType, Failure::kFeatureError},

    {Branch::kWorkspace, Failure::kWriteFirst},
    {Branch::kWorkspace, Failure::kWriteMiddle},
    {Branch::kWorkspace, Failure::kWriteLast},
    {Branch::kWorkspace, Failure::kRename},
};

INSTANTIATE_TEST_SUITE_P(EveryBranch, SaveFailureTable, ::testing::ValuesIn(kFailureCases),
                         CaseName);

// ---- the target's folder moved while the save runs ----

// The user moves the target's folder while the font is written (at each
// progress poll in turn): the folder is no longer where the font was to go,
// so the save fails, and the moved folder holds its files as they were and
// nothing of the save; nothing appears where the folder was.
class FolderMovedTable : public SaveFailuresTest, public ::testing::WithParamInterface<Branch> {};

TEST_P(FolderMovedTable, MovedFolderHoldsOnlyTheOldTarget) {
  const Branch branch = GetParam();
  int polls = 0;
  {
    fixtures::FakeFrame frame;
    SAVE_RUN run = NewRun(branch, MakeFolder("polls", branch), SAVE_RUN{.interactive = true});
    ASSERT_EQ(Save(branch, run), kSaveDone);
    polls = frame.progress_polls;
  }
  ASSERT_GT(polls, 0);
  for (int poll = 1; poll <= polls; ++poll) {
    SCOPED_TRACE("moved at poll " + std::to_string(poll));
    const fs::path folder = MakeFolder("folder-" + std::to_string(poll), branch);
    const fs::path moved = dir_ / ("moved-" + std::to_string(poll));
    SAVE_RUN run = NewRun(branch, folder, SAVE_RUN{.interactive = true});
    const auto before = Snapshot(folder);
    const auto temporaryBefore = Snapshot(temporary_);
    fixtures::FakeFrame frame;
    frame.on_poll = [&](int at) {
      if (at == poll) fs::rename(folder, moved);
    };

    EXPECT_EQ(Save(branch, run), kSaveFailed);
    ASSERT_TRUE(fs::is_directory(moved));
    const auto after = Snapshot(moved);
    EXPECT_TRUE(after == before) << "the moved folder changed:" << Differences(before, after);
    EXPECT_FALSE(fs::exists(folder));
    const auto temporaryAfter = Snapshot(temporary_);
    EXPECT_TRUE(temporaryAfter == temporaryBefore)
        << "the temporary folder changed:" << Differences(temporaryBefore, temporaryAfter);
    EXPECT_EQ(frame.progress_depth, 0);
    EXPECT_EQ(frame.wait_depth, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BranchesThatPoll, FolderMovedTable,
                         ::testing::Values(Branch::kPfb, Branch::kTrueType, Branch::kOpenType),
                         [](const ::testing::TestParamInfo<Branch>& info) {
                           return std::string(BranchName(info.param));
                         });

// ---- success: permission bits and symbolic links ----

class SaveSuccessTable : public SaveFailuresTest, public ::testing::WithParamInterface<Branch> {};

TEST_P(SaveSuccessTable, KeepsModeBitsAndLinks) {
  const Branch branch = GetParam();
  fixtures::FakeFrame frame;
  frame.strict = true;
  const int good = kSaveDone;

  {
    SCOPED_TRACE("mode bits");
    const fs::path folder = MakeFolder("mode", branch);
    SAVE_RUN run = NewRun(branch, folder, SAVE_RUN{});
    ASSERT_EQ(::chmod(run.target.c_str(), 0640), 0);
    EXPECT_EQ(Save(branch, run), good);
    struct stat st {};
    ASSERT_EQ(::stat(run.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(ReadBytes(run.target), "the old target\r\n");
  }
  {
    SCOPED_TRACE("symbolic link");
    const fs::path folder = MakeFolder("link", branch);
    const fs::path real = dir_ / "elsewhere";
    fs::create_directories(real);
    SAVE_RUN run = NewRun(branch, folder, SAVE_RUN{});
    const fs::path file = real / run.target.filename();
    WriteBytes(file, "the file behind the link\r\n");
    fs::remove(run.target);
    fs::create_symlink(file, run.target);

    EXPECT_EQ(Save(branch, run), good);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(run.target)));
    EXPECT_EQ(fs::read_symlink(run.target), file);
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes, "the file behind the link\r\n");
    EXPECT_GT(bytes.size(), 16u);
  }
  if (branch == Branch::kNative) {
    // Saved: the font is clean under its new name.
    SAVE_RUN run = NewRun(branch, MakeFolder("native", branch), SAVE_RUN{});
    EXPECT_EQ(Save(branch, run), kSaveDone);
    FONT* font = run.registry->GetFont(run.index);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->modified, 0);
    EXPECT_STREQ(font->file_name.Get(), run.target.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBranch, SaveSuccessTable,
                         ::testing::Values(Branch::kNative, Branch::kPfb, Branch::kPfa,
                                           Branch::kMultipleMaster, Branch::kTrueType,
                                           Branch::kOpenType, Branch::kWorkspace),
                         [](const ::testing::TestParamInfo<Branch>& info) {
                           return std::string(BranchName(info.param));
                         });

}  // namespace
