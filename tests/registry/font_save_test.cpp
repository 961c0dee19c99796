// Saving through the registry in the native format and as Type 1 programs,
// the export terminal, and the workspace script: what lands on disk, what the
// font keeps, what the user is asked, and that a failed or cancelled save
// leaves the target as it was with no temporary file beside it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "registry/font_registry.h"
#include "registry/registry_internal.h"
#include "support/font_fixtures.h"
#include "support/pfb_font.h"
#include "support/registry_files.h"
#include "support/registry_frame_fake.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixtures::FileSizeLimit;
using fixtures::FolderNames;
using fixtures::ReadBytes;
using fixtures::WriteBytes;

constexpr int kVfbReadMode = 1;
constexpr int kVfbWriteMode = 2;
constexpr char kUrwFolder[] = "/usr/share/fonts/type1/urw-base35/";

// The creation date is the only text of a program that depends on when it
// was written.
std::string WithoutDate(std::string bytes) {
  const std::string key = "%%CreationDate:";
  const size_t at = bytes.find(key);
  if (at != std::string::npos)
    for (size_t i = at + key.size(); i < bytes.size() && bytes[i] != '\r'; ++i)
      bytes[i] = '#';
  return bytes;
}

// The clear text of a program file, PFB segments or PFA alike.
std::string ClearText(const std::string& bytes) {
  if (!bytes.empty() && uint8_t(bytes[0]) == 0x80 && bytes.size() > 6) {
    const uint32_t length = uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8 | uint8_t(bytes[4]) << 16 |
                            uint32_t(uint8_t(bytes[5])) << 24;
    return bytes.substr(6, length);
  }
  return bytes.substr(0, bytes.find("eexec") + 5);
}

std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    const int rc = pclose(pipe);
    if (status) *status = rc;
  }
  return out;
}

// A registry of one test, its frame and the data the Type 1 writer needs.
class RegistrySave : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ASSERT_TRUE(folder_.Loaded());
  }

  int32_t Add(std::unique_ptr<FONT> font, const fs::path& file = {}) {
    if (!file.empty()) SetString(&font->file_name, file.c_str());
    return registry_.AddFont(std::move(font), file.empty() ? nullptr : file.c_str());
  }
  FONT& FontAt(int32_t index) { return *registry_.GetFont(index); }
  // A font with its own Type 1 parameters, so that the preferences of the
  // run do not matter.
  std::unique_ptr<FONT> T1Font(int encodingChoice = 2, int terminal = 0) {
    auto font = fixtures::MakeT1Font();
    font->export_params = std::make_unique<EXPORT_PARAMS>();
    font->export_params->T1Encoding = encodingChoice;
    font->export_params->T1Terminal = terminal;
    font->export_params->T1PFM = 1;
    font->export_params->T1AFM = 1;
    font->export_flags |= registry_detail::kType1Params;
    return font;
  }

  fixtures::T1ProgramFolderScope folder_;
  fixtures::FakeFrame frame_;
  FONTREGISTRY registry_{8};
};

// ---- the native file ----

TEST_F(RegistrySave, NativeSaveWritesTheWriterBytesAndMovesTheFontToItsFile) {
  frame_.encoding_slot = 3;
  const int32_t index = Add(fixtures::MakeT1Font(), dir_ / "from.pfb");
  FONT& font = FontAt(index);
  font.modified = 1;
  const fs::path target = dir_ / "saved.vfb";
  WriteBytes(target, "old");
  ::chmod(target.c_str(), 0640);
  EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveDone);

  SAVESTREAM expected(kVfbWriteMode);
  expected.encoding_slot = 3;
  ASSERT_EQ(expected.WriteFont(&font, nullptr), 1);
  EXPECT_EQ(ReadBytes(target), expected.Bytes());
  EXPECT_EQ(std::string(font.file_name.Get()), target.string());
  EXPECT_EQ(font.modified, 0);
  // The entry follows, and its autosave file is named after the new file.
  EXPECT_EQ(registry_.entries[size_t(index)].fileName, target.string());
  EXPECT_NE(registry_.entries[size_t(index)].autosaveName.find("saved"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderNames(dir_), std::set<std::string>{"saved.vfb"});
  EXPECT_EQ(frame_.wait_depth, 0);

  OPENSTREAM in(target.c_str(), kVfbReadMode);
  FONT* back = nullptr;
  FONT* second = nullptr;
  ASSERT_EQ(in.ReadFont(&back, &second, 0), 1);
  std::unique_ptr<FONT> owned(back);
  delete second;
  EXPECT_EQ(owned->GlyphCount(), font.GlyphCount());
}

TEST_F(RegistrySave, NativeSaveThatFailsKeepsTheFontsFileAndMark) {
  const fs::path own = dir_ / "own.vfb";
  const int32_t index = Add(fixtures::MakeT1Font(), own);
  FONT& font = FontAt(index);
  font.modified = 1;
  const std::string autosave = registry_.entries[size_t(index)].autosaveName;
  // The folder is missing; or the target is a folder, which no file may
  // replace.
  fs::create_directories(dir_ / "taken.vfb" / "inside");
  for (const fs::path& target : {dir_ / "missing" / "x.vfb", dir_ / "taken.vfb"}) {
    SCOPED_TRACE(target.string());
    EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveFailed);
    EXPECT_EQ(std::string(font.file_name.Get()), own.string());
    EXPECT_EQ(font.modified, 1);
    EXPECT_EQ(registry_.entries[size_t(index)].fileName, own.string());
    EXPECT_EQ(registry_.entries[size_t(index)].autosaveName, autosave);
    EXPECT_EQ(FolderNames(dir_), std::set<std::string>{"taken.vfb"});
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.vfb" / "inside"));
  }
}

TEST_F(RegistrySave, ReadOnlyTargetIsRefusedWithTheMessageAndKept) {
  const int32_t index = Add(T1Font());
  FONT& font = FontAt(index);
  font.modified = 1;
  for (const char* name : {"locked.vfb", "locked.pfb"}) {
    SCOPED_TRACE(name);
    const fs::path target = dir_ / name;
    WriteBytes(target, "mine");
    ::chmod(target.c_str(), 0444);
    frame_.messages.clear();
    EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveDone);
    ASSERT_EQ(frame_.messages.size(), 1u);
    EXPECT_EQ(frame_.messages[0].first,
              "You are trying to write over the read-only file. Please, change file attributes "
              "or change the file name.");
    EXPECT_EQ(frame_.messages[0].second, "Save operation aborted.");
    EXPECT_EQ(ReadBytes(target), "mine");
    EXPECT_EQ(font.modified, 1);
  }
  EXPECT_EQ(FolderNames(dir_), (std::set<std::string>{"locked.pfb", "locked.vfb"}));

  // A batch run is told on the output panel, and nothing is asked.
  registry_.interactive = 0;
  frame_.strict = true;
  frame_.output.clear();
  EXPECT_EQ(registry_.SaveFontAs(index, (dir_ / "locked.pfb").c_str(), 0), kSaveDone);
  EXPECT_NE(frame_.output.find("You are trying to write over the read-only file."),
            std::string::npos);
  EXPECT_NE(frame_.output.find("Save operation aborted."), std::string::npos);
}

// ---- Type 1 ----

TEST_F(RegistrySave, Type1WritesProgramAndMetricsWithoutAskingWhenNotInteractive) {
  registry_.interactive = 0;
  frame_.strict = true;
  const int32_t index = Add(T1Font());
  for (const auto& [name, pfa] : {std::pair{"font.pfb", 0}, std::pair{"font.pfa", 1}}) {
    SCOPED_TRACE(name);
    const fs::path target = dir_ / name;
    WriteBytes(target, "old");
    EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveDone);
    const std::string bytes = ReadBytes(target);
    EXPECT_EQ(bytes.empty() ? -1 : int(uint8_t(bytes[0]) == 0x80), pfa ? 0 : 1);
    EXPECT_NE(ClearText(bytes).find("/FontName /SerivoxTest"), std::string::npos);
  }
  EXPECT_EQ(FolderNames(dir_),
            (std::set<std::string>{"font.afm", "font.inf", "font.pfa", "font.pfb", "font.pfm"}));
}

TEST_F(RegistrySave, Type1EncodingChoiceThreeIsTwoInNamesMode) {
  // Choice 2 keeps a standard font's AFM standard; choice 3 makes it
  // font-specific.
  registry_.interactive = 0;
  const struct {
    int32_t mode;
    const char* scheme;
  } cases[] = {{FONT::kNamesMode, "EncodingScheme AdobeStandardEncoding"},
               {FONT::kIndexMode, "EncodingScheme FontSpecific"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const int32_t index = Add(T1Font(3));
    FONT& font = FontAt(index);
    font.chart_mode = c.mode;
    const fs::path target = dir_ / ("mode" + std::to_string(c.mode) + ".pfb");
    EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveDone);
    fs::path afm = target;
    afm.replace_extension(".afm");
    EXPECT_NE(ReadBytes(afm).find(c.scheme), std::string::npos);
  }
}

TEST_F(RegistrySave, EncodingExportAnswerSetsTheCharsetForTheWriteOnly) {
  const struct {
    int ok;
    int32_t choice;
    const char* inf;  // null: nothing written
  } cases[] = {{1, 0, "WindowsCharSet 200"}, {1, 1, "WindowsCharSet 2"}, {0, 1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ok) + "/" + std::to_string(c.choice));
    const int32_t index = Add(T1Font());
    FONT& font = FontAt(index);
    font.encoding_id = 5;  // not a standard encoding: the dialog is asked
    font.info.ms_charset = 0;
    frame_.encoding_ok = c.ok;
    frame_.encoding_answer.choice = c.choice;
    frame_.encoding_asked = 0;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path target = dir_ / "charset.pfb";
    WriteBytes(target, "old");
    EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveDone);
    EXPECT_EQ(frame_.encoding_asked, 1);
    EXPECT_EQ(font.info.ms_charset, 0);
    EXPECT_EQ(frame_.progress_depth, 0);
    EXPECT_EQ(frame_.wait_depth, 0);
    if (c.inf == nullptr) {
      EXPECT_EQ(ReadBytes(target), "old");
      EXPECT_EQ(FolderNames(dir_), std::set<std::string>{"charset.pfb"});
    } else {
      EXPECT_NE(ReadBytes(dir_ / "charset.inf").find(c.inf), std::string::npos);
    }
  }
}

TEST_F(RegistrySave, CancelLeavesTheTargetAndNoTemporaryFile) {
  // A cancel at the progress polls of the run, or in the export terminal.
  const struct {
    const char* name;
    int cancel_at_poll;
    int terminal;
    int multipleMaster = 0;  // the Multiple Master file types, chosen for a one-master font
  } cases[] = {{"a.pfb", 1, 0}, {"a.pfb", 2, 0}, {"a.pfa", 4, 0},    {"a.pfb", 8, 0},
               {"a.pfb", 0, 1}, {"a.pfa", 0, 1}, {"a.pfb", 1, 0, 1}, {"a.pfa", 0, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " poll " + std::to_string(c.cancel_at_poll));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path target = dir_ / c.name;
    WriteBytes(target, "user's font");
    const int32_t index = Add(T1Font(2, c.terminal));
    FONT& font = FontAt(index);
    font.info.ms_charset = 0;
    frame_.cancel_at_poll = c.cancel_at_poll;
    frame_.progress_polls = 0;
    frame_.terminal_ok = c.terminal ? 0 : 1;
    EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), c.multipleMaster), kSaveDone);
    EXPECT_EQ(ReadBytes(target), "user's font");
    EXPECT_EQ(FolderNames(dir_), std::set<std::string>{c.name});
    EXPECT_EQ(frame_.progress_depth, 0);
    EXPECT_EQ(frame_.wait_depth, 0);
    if (c.cancel_at_poll > 0) EXPECT_GE(frame_.progress_polls, c.cancel_at_poll);
  }
}

TEST_F(RegistrySave, ExportTerminalShowsLinesAndWritesWhatIsAccepted) {
  const int32_t index = Add(T1Font(2, 0));
  FONT& font = FontAt(index);
  const fs::path plain = dir_ / "plain.pfb";
  ASSERT_EQ(registry_.SaveFontAs(index, plain.c_str(), 0), kSaveDone);
  EXPECT_TRUE(frame_.terminals.empty());

  font.export_params->T1Terminal = 1;
  const fs::path shown = dir_ / "shown.pfb";
  ASSERT_EQ(registry_.SaveFontAs(index, shown.c_str(), 0), kSaveDone);
  ASSERT_EQ(frame_.terminals.size(), 1u);
  EXPECT_EQ(WithoutDate(ReadBytes(shown)), WithoutDate(ReadBytes(plain)));
  // Each carriage return of the program shows as a line end.
  for (const std::string* text :
       {&frame_.terminals[0].public_text, &frame_.terminals[0].private_text}) {
    EXPECT_NE(text->find("\r\n"), std::string::npos);
    for (size_t i = 0; i < text->size(); ++i)
      if ((*text)[i] == '\r') ASSERT_EQ(text->substr(i, 2), "\r\n");
  }

  // Accepting unedited changes none of the font's own strings, line feeds
  // in them included.
  SetString(&font.info.notice, "Copy\r\nright");
  SetString(&font.info.copyright, "First line\nSecond line");
  font.export_params->T1Terminal = 0;
  const fs::path plainStrings = dir_ / "plain-strings.pfa";
  ASSERT_EQ(registry_.SaveFontAs(index, plainStrings.c_str(), 0), kSaveDone);
  font.export_params->T1Terminal = 1;
  const fs::path shownStrings = dir_ / "shown-strings.pfa";
  ASSERT_EQ(registry_.SaveFontAs(index, shownStrings.c_str(), 0), kSaveDone);
  EXPECT_EQ(WithoutDate(ReadBytes(shownStrings)), WithoutDate(ReadBytes(plainStrings)));
  frame_.terminals.resize(1);

  // An edit comes back in the program's own line ends.
  frame_.terminal_edit = true;
  frame_.terminal_public = "%Edited here\r\n" + frame_.terminals[0].public_text;
  frame_.terminal_private = frame_.terminals[0].private_text;
  const fs::path edited = dir_ / "edited.pfa";
  ASSERT_EQ(registry_.SaveFontAs(index, edited.c_str(), 0), kSaveDone);
  const std::string clear = ClearText(ReadBytes(edited));
  EXPECT_NE(clear.find("%Edited here\r"), std::string::npos);
  EXPECT_EQ(clear.find('\n'), std::string::npos);

  // Not interactive: no terminal, whatever the parameters say.
  registry_.interactive = 0;
  frame_.strict = true;
  ASSERT_EQ(registry_.SaveFontAs(index, (dir_ / "quiet.pfb").c_str(), 0), kSaveDone);
  EXPECT_EQ(frame_.terminals.size(), 2u);
}

TEST_F(RegistrySave, Type1WriterRefusalIsAFailureThatKeepsTheTarget) {
  // 4 999 glyphs pass the registry's own check; the ".notdef" that the
  // preparation adds takes the font to the writer's limit.
  registry_.interactive = 0;
  auto font = T1Font();
  for (int32_t i = font->GlyphCount(); i < 4999; ++i) {
    GLYPH* g = fixtures::AddT1Glyph(*font, ("g" + std::to_string(i)).c_str(), 500);
    ASSERT_NE(g, nullptr);
  }
  ASSERT_EQ(font->GlyphCount(), 4999);
  ASSERT_EQ(font->GetGlyphByName(".notdef"), nullptr);
  const int32_t index = Add(std::move(font));
  const fs::path target = dir_ / "big.pfb";
  WriteBytes(target, "kept");
  EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveFailed);
  EXPECT_EQ(ReadBytes(target), "kept");
  EXPECT_EQ(FolderNames(dir_), std::set<std::string>{"big.pfb"});
  EXPECT_NE(frame_.output.find("5000"), std::string::npos);
}

TEST_F(RegistrySave, Type1StreamThatCannotOpenIsAFailure) {
  registry_.interactive = 0;
  const int32_t index = Add(T1Font());
  const fs::path target = dir_ / "missing" / "x.pfb";
  EXPECT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveFailed);
  EXPECT_TRUE(FolderNames(dir_).empty());
}

TEST_F(RegistrySave, FailedWriteKeepsTheTargetAndTheFontsState) {
  registry_.interactive = 0;
  const fs::path own = dir_ / "own.pfb";
  const int32_t index = Add(T1Font(), own);
  FONT& font = FontAt(index);
  for (const char* name : {"x.vfb", "x.pfb", "x.pfa"}) {
    SCOPED_TRACE(name);
    const fs::path target = dir_ / name;
    WriteBytes(target, "old");
    font.modified = 1;
    int result = 0;
    {
      FileSizeLimit limit(512);
      result = registry_.SaveFontAs(index, target.c_str(), 0);
    }
    EXPECT_EQ(result, kSaveFailed);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(font.modified, 1);
    EXPECT_EQ(std::string(font.file_name.Get()), own.string());
    fs::remove(target);
    EXPECT_TRUE(FolderNames(dir_).empty());
  }
}

// ---- outside readers of what a URW font becomes ----

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FreeTypeFace(const fs::path& path) {
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) != 0)
      face = nullptr;
  }
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  std::map<std::string, long> Advances() const {
    std::map<std::string, long> out;
    for (FT_Long g = 0; face && g < face->num_glyphs; ++g) {
      char name[128] = {};
      if (FT_Get_Glyph_Name(face, FT_UInt(g), name, sizeof name) == 0 &&
          FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE) == 0)
        out[name] = face->glyph->metrics.horiAdvance;
    }
    return out;
  }
  long Kerning(const char* left, const char* right) const {
    FT_Vector kern{};
    const FT_UInt l = FT_Get_Name_Index(face, left);
    const FT_UInt r = FT_Get_Name_Index(face, right);
    if (l == 0 || r == 0 || FT_Get_Kerning(face, l, r, FT_KERNING_UNSCALED, &kern) != 0)
      return -99999;
    return kern.x;
  }
};

TEST_F(RegistrySave, UrwFontSavedAsType1ReadsInOutsideTools) {
  const std::string source = std::string(kUrwFolder) + "NimbusSans-Regular.t1";
  const std::string sourceAfm = std::string(kUrwFolder) + "NimbusSans-Regular.afm";
  if (!fs::exists(source) || !fs::exists(sourceAfm)) GTEST_SKIP() << "fonts-urw-base35 missing";
  for (const char* tool : {"t1disasm", "gs"})
    if (!t1test::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
  fixtures::NameTableScope scope(&names);
  std::unique_ptr<FONT> font = fixtures::ReadPfbWithAfmKerning(source, sourceAfm);
  ASSERT_NE(font, nullptr);
  // A name of its own, so that Ghostscript cannot take its own copy instead.
  SetString(&font->info.font_name, "SerivoxNimbus");
  registry_.interactive = 0;
  frame_.strict = true;
  const int32_t index = Add(std::move(font));

  const FreeTypeFace original(source);
  ASSERT_NE(original.face, nullptr);
  const std::map<std::string, long> advances = original.Advances();
  // The kerning as fontTools reads the source's metrics file.
  const std::string kernAV =
      RunCommand("/usr/bin/python3 -c \"from fontTools import afmLib; print(afmLib.AFM('" +
                 sourceAfm + "')[('A','V')])\" 2>&1");
  ASSERT_NE(kernAV, "0\n");

  for (const char* name : {"nimbus.pfb", "nimbus.pfa"}) {
    SCOPED_TRACE(name);
    const fs::path target = dir_ / name;
    ASSERT_EQ(registry_.SaveFontAs(index, target.c_str(), 0), kSaveDone);

    const FreeTypeFace ours(target);
    ASSERT_NE(ours.face, nullptr);
    EXPECT_EQ(ours.face->num_glyphs, original.face->num_glyphs);
    const std::map<std::string, long> got = ours.Advances();
    for (const auto& [glyph, advance] : advances) {
      const auto found = got.find(glyph);
      ASSERT_NE(found, got.end()) << glyph;
      EXPECT_EQ(found->second, advance) << glyph;
    }

    int status = -1;
    const std::string listing = RunCommand("t1disasm '" + target.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(listing.find("/CharStrings"), std::string::npos);
    EXPECT_NE(listing.find("/A {"), std::string::npos);

    const std::string shown = RunCommand(
        "gs -q -dNOSAFER -dBATCH -dNODISPLAY -c \"(" + target.string() +
            ") (r) file .loadfont FontDirectory /SerivoxNimbus known == /SerivoxNimbus findfont "
            "1000 scalefont setfont newpath 0 0 moveto (A) show currentpoint pop round cvi == "
            "quit\" 2>&1",
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown, "true\n" + std::to_string(advances.at("A")) + "\n");
  }

  // The metrics beside the PFB: the AFM in fontTools, the PFM's kerning in
  // FreeType.
  const std::string afmCheck = RunCommand(
      "/usr/bin/python3 -c \"from fontTools import afmLib; a=afmLib.AFM('" +
      (dir_ / "nimbus.afm").string() + "'); print(a['A'][1], a[('A','V')], len(a.chars()))\" 2>&1");
  EXPECT_EQ(afmCheck, std::to_string(advances.at("A")) + " " + kernAV.substr(0, kernAV.size() - 1) +
                          " " + std::to_string(advances.size() - advances.count(".notdef")) + "\n");
  FreeTypeFace withPfm(dir_ / "nimbus.pfb");
  ASSERT_NE(withPfm.face, nullptr);
  ASSERT_EQ(FT_Attach_File(withPfm.face, (dir_ / "nimbus.pfm").c_str()), 0);
  EXPECT_EQ(std::to_string(withPfm.Kerning("A", "V")) + "\n", kernAV);
}

TEST_F(RegistrySave, TwoMasterFontSavedAsMultipleMasterProgram) {
  registry_.interactive = 0;
  frame_.strict = true;
  const int32_t index = Add(fixtures::MakeT1MMFont());
  const fs::path target = dir_ / "mm.pfb";
  ASSERT_EQ(registry_.SaveFontAs(index, target.c_str(), 1), kSaveDone);
  EXPECT_TRUE(fs::exists(dir_ / "mm.mmm"));

  const FreeTypeFace face(target);
  ASSERT_NE(face.face, nullptr);
  EXPECT_TRUE(FT_HAS_MULTIPLE_MASTERS(face.face));
  FT_Multi_Master master{};
  ASSERT_EQ(FT_Get_Multi_Master(face.face, &master), 0);
  EXPECT_EQ(master.num_axis, 1u);
  EXPECT_EQ(master.num_designs, 2u);

  auto reader = fixtures::MakeT1MMFont();
  EXPECT_EQ(reader->OpenMetrics(target.c_str(), -1), 0);

  // One instance, without the Multiple Master metrics file.
  const fs::path single = dir_ / "instance.pfb";
  ASSERT_EQ(registry_.SaveFontAs(index, single.c_str(), 0), kSaveDone);
  EXPECT_FALSE(fs::exists(dir_ / "instance.mmm"));
  const FreeTypeFace instance(single);
  ASSERT_NE(instance.face, nullptr);
  EXPECT_FALSE(FT_HAS_MULTIPLE_MASTERS(instance.face));
}

// ---- the workspace ----

// The paths of the sx.Open lines of a script as the script's language reads
// them, one hexadecimal line each.
std::vector<std::string> ScriptPaths(const fs::path& script) {
  const std::string program =
      "import ast,sys\n"
      "for line in open(sys.argv[1], encoding='utf-8', newline='').read().split('\\r\\n'):\n"
      "    if line.startswith('sx.Open('):\n"
      "        print(ast.literal_eval(line[len('sx.Open('):-1]).encode('utf-8').hex())\n";
  const fs::path py = script.parent_path() / "read_script.py";
  WriteBytes(py, program);
  std::istringstream lines(
      RunCommand("/usr/bin/python3 '" + py.string() + "' '" + script.string() + "' 2>&1"));
  fs::remove(py);
  std::vector<std::string> paths;
  for (std::string line; std::getline(lines, line);) {
    std::string bytes;
    for (size_t i = 0; i + 1 < line.size(); i += 2)
      bytes += char(std::stoi(line.substr(i, 2), nullptr, 16));
    paths.push_back(bytes);
  }
  return paths;
}

TEST_F(RegistrySave, WorkspaceNamesEveryPathSoThatItReadsBack) {
  registry_.interactive = 0;
  frame_.strict = true;
  const std::vector<std::string> stems = {"plain",      "quote\"d",  "back\\slash",
                                          "trailing\\", "new\nline", "Grüße Ωmega"};
  std::vector<std::string> expected;
  for (const std::string& stem : stems) {
    const fs::path folder = dir_ / stem;
    fs::create_directories(folder);
    Add(T1Font(), folder / (stem + ".pfb"));
    expected.push_back((folder / (stem + ".vfb")).string());
  }
  Add(T1Font());  // created in memory: no line
  frame_.windows[1] = {10, 20, 300, 400, 2};

  const fs::path script = dir_ / "all.sxw";
  ASSERT_EQ(registry_.SaveWorkspace(script.c_str()), 1);
  EXPECT_EQ(ScriptPaths(script), expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(fs::exists(expected[i])) << expected[i];
    EXPECT_EQ(std::string(FontAt(int32_t(i)).file_name.Get()), expected[i]);
  }
  const std::string text = ReadBytes(script);
  EXPECT_NE(text.find("sx.Open(r\"" + expected[0] + "\")\r\nsx.Open("), std::string::npos);
  EXPECT_NE(text.find("\")\r\nsx.SetFontWindow(-1,  Rect(10, 20, 300, 400), 2)\r\n"),
            std::string::npos);
  EXPECT_EQ(registry_.interactive, 0);

  // Our reader opens the same files again and places the window.
  FONTREGISTRY reopened(8);
  reopened.interactive = 0;
  EXPECT_EQ(reopened.OpenWorkspace(script.c_str()), kOpenAlreadyOpen);
  ASSERT_EQ(reopened.Count(), int32_t(expected.size()));
  for (int32_t i = 0; i < reopened.Count(); ++i) {
    FONT* font = reopened.GetFont(i);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::string(font->file_name.Get()), expected[size_t(i)]);
    EXPECT_EQ(font->GlyphCount(), FontAt(i).GlyphCount());
  }
  EXPECT_EQ(frame_.placed, (std::vector<std::vector<int32_t>>{{1, 10, 20, 300, 400, 2}}));
}

TEST_F(RegistrySave, NoFontIsMarkedSavedInAFileThatHoldsAnother) {
  // Two fonts open from F.pfb and F.ttf share the native name F.vfb.
  const fs::path native = dir_ / "F.vfb";
  const int32_t alpha = Add(T1Font(), dir_ / "F.pfb");
  const int32_t beta = Add(T1Font(), dir_ / "F.ttf");
  FontAt(alpha).modified = 1;
  FontAt(beta).modified = 1;
  ASSERT_EQ(registry_.SaveWorkspace((dir_ / "w.sxw").c_str()), 1);
  // The first took the name; the second is not saved over it, and the user
  // is told, not asked.
  EXPECT_EQ(FontAt(alpha).modified, 0);
  EXPECT_EQ(FontAt(beta).modified, 1);
  EXPECT_TRUE(frame_.messages.empty());
  EXPECT_NE(frame_.output.find("is the file of another open font"), std::string::npos);

  // Save As over the file of another open font: that font is no longer on
  // the disk, so it counts as changed again.
  ASSERT_EQ(registry_.SaveFontAs(beta, native.c_str(), 0), kSaveDone);
  EXPECT_EQ(FontAt(beta).modified, 0);
  EXPECT_EQ(FontAt(alpha).modified, 1);
}

TEST_F(RegistrySave, WithoutAFrameNothingIsAskedAndNothingCancelled) {
  // No frame installed: an interactive registry has nobody to ask, so the
  // encoding question that would come for this font does not end the save.
  REGISTRY_FRAME* installed = SetRegistryFrame(nullptr);
  const int32_t index = Add(T1Font());
  FontAt(index).encoding_id = 3;
  FontAt(index).info.ms_charset = 0;
  const fs::path target = dir_ / "headless.pfb";
  const int result = registry_.SaveFontAs(index, target.c_str(), 0);
  SetRegistryFrame(installed);
  EXPECT_EQ(result, kSaveDone);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(frame_.encoding_asked, 0);
}

TEST_F(RegistrySave, WorkspaceLeavesAnotherFileUnderTheNativeNameUnlessAllowed) {
  const fs::path pfb = dir_ / "Serif.pfb";
  const fs::path native = dir_ / "Serif.vfb";
  const fs::path script = dir_ / "w.sxw";
  const int32_t index = Add(T1Font(), pfb);

  // Not interactive: skipped with a message; interactive, No: skipped.
  const struct {
    int interactive;
    int button;
  } refusals[] = {{0, 0}, {1, 1}};
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.interactive);
    WriteBytes(native, "someone else's");
    registry_.interactive = c.interactive;
    frame_.strict = c.interactive == 0;
    frame_.default_button = c.button;
    frame_.messages.clear();
    frame_.output.clear();
    ASSERT_EQ(registry_.SaveWorkspace(script.c_str()), 1);
    EXPECT_EQ(ReadBytes(native), "someone else's");
    EXPECT_EQ(ReadBytes(script), "");
    EXPECT_EQ(frame_.messages.size(), size_t(c.interactive));
    if (c.interactive == 0) EXPECT_NE(frame_.output.find(native.string()), std::string::npos);
    EXPECT_EQ(std::string(FontAt(index).file_name.Get()), pfb.string());
  }

  // Yes: replaced; the font's file is then that one, and the next save asks
  // nothing.
  registry_.interactive = 1;
  frame_.strict = false;
  frame_.default_button = 0;
  frame_.messages.clear();
  ASSERT_EQ(registry_.SaveWorkspace(script.c_str()), 1);
  EXPECT_EQ(frame_.messages.size(), 1u);
  EXPECT_NE(ReadBytes(native), "someone else's");
  EXPECT_EQ(ReadBytes(script), "sx.Open(r\"" + native.string() + "\")\r\n");
  EXPECT_EQ(registry_.interactive, 1);
  ASSERT_EQ(registry_.SaveWorkspace(script.c_str()), 1);
  EXPECT_EQ(frame_.messages.size(), 1u);
  EXPECT_EQ(ReadBytes(script), "sx.Open(r\"" + native.string() + "\")\r\n");
}

// Counts the wait cursor: the workspace shows it once, the quiet saves inside
// never.
class CountingFrame : public fixtures::FakeFrame {
 public:
  void WaitCursorBegin() override {
    ++begun;
    FakeFrame::WaitCursorBegin();
  }
  int begun = 0;
};

TEST_F(RegistrySave, WorkspaceWritesNoLineForAFontItCouldNotSave) {
  CountingFrame frame;
  const fs::path good = dir_ / "Good.vfb";
  Add(T1Font(), good);
  // The native name is a folder: the question is answered Yes, the save fails.
  fs::create_directories(dir_ / "Bad.vfb" / "inside");
  Add(T1Font(), dir_ / "Bad.pfb");
  FontAt(1).modified = 1;
  // A path the script cannot hold.
  const fs::path strange = dir_ / std::string("bad\xff.pfb");
  Add(T1Font(), strange);

  // A font that could not be saved fails the workspace save: a script
  // without it would reopen less than the one it replaces.
  const fs::path script = dir_ / "w.sxw";
  WriteBytes(script, "the old script\r\n");
  ASSERT_EQ(registry_.SaveWorkspace(script.c_str()), 0);
  EXPECT_EQ(ReadBytes(script), "the old script\r\n");
  EXPECT_EQ(FontAt(1).modified, 1);
  // Without that font, the others are reopened; the path the script cannot
  // hold is left out with a message.
  registry_.RemoveFont(1);
  ASSERT_EQ(registry_.SaveWorkspace(script.c_str()), 1);
  EXPECT_EQ(ReadBytes(script), "sx.Open(r\"" + good.string() + "\")\r\n");
  EXPECT_FALSE(fs::exists(dir_ / std::string("bad\xff.vfb")));
  EXPECT_NE(frame.output.find("UTF-8"), std::string::npos);
  EXPECT_EQ(frame.begun, 2);  // one wait cursor per workspace save
  EXPECT_EQ(frame.wait_depth, 0);
  EXPECT_EQ(registry_.interactive, 1);

  // A script that cannot be written gives 0, and through SaveFontAs the
  // result of a failed write.
  EXPECT_EQ(registry_.SaveWorkspace((dir_ / "missing" / "w.sxw").c_str()), 0);
  EXPECT_EQ(registry_.SaveFontAs(0, (dir_ / "missing" / "w.sxw").c_str(), 0), kSaveFailed);
}

}  // namespace
