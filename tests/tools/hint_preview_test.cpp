#include "tools/hint_preview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appkit/type_manager.h"
#include "formats/t1_writer.h"
#include "model/font.h"
#include "support/scratch_folder.h"
#include "support/t1_fixtures.h"
#include "tools/hint_preview_panel.h"

namespace {

using fixtures::kT1A;
using fixtures::kT1E;
using fixtures::kT1I;

// A panel that records what it is handed, in order.
class RECORDING_PANEL : public T1_PREVIEW_PANEL {
 public:
  void SetFontName(const std::string& name) override {
    name_ = name;
    // Clearing the name is logged as "name " with nothing after it, which the order checks below
    // rely on.
    log.push_back("name " + name);
  }
  std::string FontName() const override { return name_; }
  // Copies both arrays, so the tests can compare them after the call. It adds nothing to the log,
  // so the expected logs don't mention it.
  void SetGlyphs(const int32_t* g, const int32_t* s, int32_t count) override {
    glyphs.assign(g, g + count);
    slots.assign(s, s + count);
  }
  std::string SampleText() const override { return text; }
  bool Visible() const override { return visible; }
  void SetVisible(bool on) override { visible = on; }
  void Redraw() override { log.push_back("redraw"); }
  int AttachFont(const std::string& name, const std::string& pfb, const std::string& pfm) override {
    log.push_back("attach " + name);
    // Looked at during the call, because a refused font has its files deleted before Write
    // returns.
    filesAtAttach = std::filesystem::is_regular_file(pfb) &&
                    std::filesystem::is_regular_file(pfm) && std::filesystem::file_size(pfb) > 0 &&
                    std::filesystem::file_size(pfm) > 0;
    // A nonzero result stands for a refusal and makes Write return 1.
    return attachResult;
  }
  void DropFont() override { log.push_back("drop"); }

  std::string text;
  bool visible = true;
  int attachResult = 0;
  bool filesAtAttach = false;
  std::vector<int32_t> glyphs;
  std::vector<int32_t> slots;
  std::vector<std::string> log;

 private:
  std::string name_;
};

// A type manager that answers and records the fonts it is given.
class RECORDING_TYPE_MANAGER : public TYPE_MANAGER_BINDING {
 public:
  int Startup() override { return 1; }
  int Finish() override { return 0; }
  int AddFont(uint32_t first, const char* name, uint32_t flags, const char* metrics,
              const char* font) override {
    log.push_back("add " + std::to_string(first) + " " + name + " " + std::to_string(flags));
    // Noted at the moment of the call, since the files are gone again by the time a refused Write
    // returns.
    filesThere = std::filesystem::exists(metrics) && std::filesystem::exists(font);
    return addResult;
  }
  int RemoveFont(uint32_t first, const char* name, uint32_t flags) override {
    log.push_back("remove " + std::to_string(first) + " " + name + " " + std::to_string(flags));
    return 0;
  }
  std::vector<std::string> log;
  bool filesThere = false;
  int addResult = 0;
};

// Swaps the global type manager for the length of a test and puts the old one back. Declare it
// after the binding and before the preview: locals are destroyed in reverse, so the preview's
// destructor can still reach the binding to remove its font.
class TypeManagerScope {
 public:
  explicit TypeManagerScope(TYPE_MANAGER_BINDING* binding) : saved_(g_TypeManager) {
    g_TypeManager = binding;
  }
  ~TypeManagerScope() { g_TypeManager = saved_; }

 private:
  TYPE_MANAGER_BINDING* saved_;
};

class HintPreviewTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without the
    // program folder.
    ASSERT_TRUE(programFolder_.Loaded());
    font_ = fixtures::MakeT1Font();
  }

  // Builds a preview whose callbacks read the fixture's members at call time. A test can therefore
  // change current_, blend_ or font_ after this and the next write sees the new value. The panel
  // is only borrowed and must outlive the preview.
  std::unique_ptr<HINT_PREVIEW> Make(T1_PREVIEW_PANEL* panel) {
    HINT_PREVIEW::SOURCE source;
    source.font = [this] { return font_.get(); };
    source.glyph = [this] { return current_; };
    source.blend = [this](WEIGHTVECTOR& w) {
      // Returning false says there is no blend; w is then left as it was.
      if (!blend_) return false;
      w.CopyFrom(blend_.get());
      return true;
    };
    auto preview = std::make_unique<HINT_PREVIEW>(source, panel);
    preview->tempRoot = dir_.string();
    return preview;
  }

  bool ScratchEmpty() const { return std::filesystem::is_empty(dir_); }

  fixtures::T1ProgramFolderScope programFolder_;
  std::unique_ptr<FONT> font_;
  // A test sets this to -1 to stand for no current glyph.
  int32_t current_ = kT1I;
  std::unique_ptr<WEIGHTVECTOR> blend_;
};

TEST_F(HintPreviewTest, TextPositionsSlotsAndSubset) {
  const struct {
    const char* meaning;
    std::string text;
    std::vector<int32_t> glyphs;
    std::vector<int32_t> slots;
    std::vector<int32_t> subset;
  } cases[] = {
      {"distinct glyphs in order",
       "AEI",
       {kT1A, kT1E, kT1I},
       {0, 1, 2},
       {5, 0, kT1I, kT1A, kT1E, kT1I}},
      // A repeated glyph is written once; its positions share the slot.
      {"repeats share the first slot",
       "EAAE",
       {kT1E, kT1A, kT1A, kT1E},
       {0, 1, 1, 0},
       {4, 0, kT1I, kT1E, kT1A}},
      {"no text", "", {}, {}, {2, 0, kT1I}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    RECORDING_PANEL panel;
    panel.text = c.text;
    auto preview = Make(&panel);
    EXPECT_EQ(preview->Write(true), 0);
    EXPECT_EQ(panel.glyphs, c.glyphs);
    EXPECT_EQ(panel.slots, c.slots);
    EXPECT_EQ(preview->subset(), c.subset);
    // Only AttachFont sets this flag, so the check also needs g_TypeManager to be null here.
    EXPECT_TRUE(panel.filesAtAttach);
    EXPECT_TRUE(preview->installed());
    EXPECT_EQ(panel.FontName(), preview->fontName());
  }
}

TEST_F(HintPreviewTest, OnlyTheFirst32GlyphsOfALongTextArePreviewed) {
  RECORDING_PANEL panel;
  // 40 glyphs: "AEIE" ten times.
  for (int i = 0; i < 10; ++i)
    panel.text += "AEIE";
  auto preview = Make(&panel);
  ASSERT_EQ(preview->Write(true), 0);
  ASSERT_EQ(panel.glyphs.size(), 32u);
  ASSERT_EQ(panel.slots.size(), 32u);
  for (size_t k = 0; k < 32; ++k) {
    const int32_t expected[4] = {0, 1, 2, 1};
    EXPECT_EQ(panel.slots[k], expected[k % 4]) << k;
  }
  EXPECT_EQ(preview->subset(), (std::vector<int32_t>{5, 0, kT1I, kT1A, kT1E, kT1I}));
}

// With a type manager set, the panel is told only the name and gets no attach or drop. The second
// write must remove the first font and its folder before adding its own, under a new name.
TEST_F(HintPreviewTest, TwoWritesUseTwoMenuNamesAndRemoveTheFirstBeforeTheSecond) {
  RECORDING_TYPE_MANAGER manager;
  TypeManagerScope scope(&manager);
  RECORDING_PANEL panel;
  panel.text = "AE";
  auto preview = Make(&panel);
  ASSERT_EQ(preview->Write(true), 0);
  const std::string first = preview->fontName();
  const std::string firstFolder = preview->folder();
  ASSERT_EQ(preview->Write(true), 0);
  const std::string second = preview->fontName();
  EXPECT_NE(first, second);
  // Searching backwards from position 0 can only match at the start, so a result of 0 means the
  // name begins with the prefix.
  EXPECT_EQ(first.rfind(HINT_PREVIEW::kMenuPrefix, 0), 0u) << first;
  EXPECT_EQ(second.rfind(HINT_PREVIEW::kMenuPrefix, 0), 0u) << second;
  EXPECT_TRUE(manager.filesThere);
  EXPECT_FALSE(std::filesystem::exists(firstFolder));
  EXPECT_EQ(manager.log,
            (std::vector<std::string>{"add 4 " + first + " 256", "remove 4 " + first + " 0",
                                      "add 4 " + second + " 256"}));
  // The panel was emptied and redrawn between the two.
  EXPECT_EQ(panel.log,
            (std::vector<std::string>{"name " + first, "name ", "redraw", "name " + second}));
  // Destroying the preview removes the font still installed, without a call to Remove.
  preview.reset();
  EXPECT_EQ(manager.log.back(), "remove 4 " + second + " 0");
  EXPECT_TRUE(ScratchEmpty());
}

TEST_F(HintPreviewTest, ARefusedInstallLeavesNothingAndNeverRemoves) {
  RECORDING_TYPE_MANAGER manager;
  manager.addResult = 1;
  TypeManagerScope scope(&manager);
  RECORDING_PANEL panel;
  auto preview = Make(&panel);
  // The manager's nonzero answer comes back as 1. The files did exist when it was asked, so the
  // empty folder afterwards shows that the preview cleaned up.
  EXPECT_EQ(preview->Write(true), 1);
  EXPECT_TRUE(manager.filesThere);
  EXPECT_FALSE(preview->installed());
  EXPECT_TRUE(panel.FontName().empty());
  EXPECT_TRUE(ScratchEmpty());
  preview.reset();
  // Nothing was installed, so nothing is removed.
  ASSERT_EQ(manager.log.size(), 1u);
  // Tests the start only, because the rest of the entry holds the generated font name.
  EXPECT_EQ(manager.log[0].rfind("add 4 ", 0), 0u);
}

// With no type manager the panel takes over the install. On the second write it must drop the old
// font before its name is cleared and before the new one is attached.
TEST_F(HintPreviewTest, WithoutATypeManagerThePanelGetsTheFilesAndDropsThemFirst) {
  TypeManagerScope scope(nullptr);
  RECORDING_PANEL panel;
  auto preview = Make(&panel);
  ASSERT_EQ(preview->Write(true), 0);
  const std::string first = preview->fontName();
  ASSERT_EQ(preview->Write(true), 0);
  const std::string second = preview->fontName();
  EXPECT_EQ(panel.log,
            (std::vector<std::string>{"attach " + first, "name " + first, "drop", "name ", "redraw",
                                      "attach " + second, "name " + second}));
  preview->Remove();
  EXPECT_FALSE(preview->installed());
  EXPECT_TRUE(ScratchEmpty());
}

TEST_F(HintPreviewTest, FilesLiveInAnOwnerOnlyFolderThatGoesWithTheFont) {
  RECORDING_PANEL panel;
  auto preview = Make(&panel);
  ASSERT_EQ(preview->Write(true), 0);
  struct stat folder {};
  // lstat does not follow symbolic links, so a link standing in for the folder or for a file would
  // fail the type checks.
  ASSERT_EQ(::lstat(preview->folder().c_str(), &folder), 0);
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  // The mask keeps the nine permission bits: the owner may read, write and enter, and group and
  // others get nothing.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  for (const std::string& path : {preview->pfb(), preview->pfm()}) {
    struct stat file {};
    ASSERT_EQ(::lstat(path.c_str(), &file), 0) << path;
    EXPECT_TRUE(S_ISREG(file.st_mode)) << path;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(preview->folder()));
  }
  // The base name of both files is the folder's.
  EXPECT_EQ(std::filesystem::path(preview->pfb()).stem(),
            std::filesystem::path(preview->folder()).filename());
  EXPECT_EQ(std::filesystem::path(preview->pfm()).extension(), ".pfm");
  preview.reset();
  EXPECT_TRUE(ScratchEmpty());
}

// The font belongs to the caller, so its names and style must read the same after a write, however
// it ends. The two failures strike at different stages: one while the font is being written, the
// other once both files are complete and the panel refuses them. One font_ serves the three cases,
// so a change left behind by one also shows in the next.
TEST_F(HintPreviewTest, NamesAndStyleAreKeptAfterSuccessAndFailure) {
  font_->info.italic_angle = -12.5;
  font_->info.font_style = FONTINFO::kItalic;
  SetString(&font_->info.menu_name, "Serivox Menu");
  SetString(&font_->info.width, "Condensed");
  const struct {
    const char* meaning;
    bool writerFails;
    bool attachFails;
  } cases[] = {
      {"success", false, false}, {"writer fails", true, false}, {"panel refuses", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    RECORDING_PANEL panel;
    panel.attachResult = c.attachFails ? 1 : 0;
    auto preview = Make(&panel);
    if (c.writerFails) {
      // Writes a little, then fails as a full disk would.
      preview->writer = [](T1ESTREAM& s, FONT&, uint16_t, const WEIGHTVECTOR*) {
        s.WriteString("%!PS-AdobeFont-1.0: partial");
        // The failure is signalled through the stream's error field, and Write has to turn it into
        // a result of 1.
        s.error = T1ESTREAM::kStreamFailed;
        return 0;
      };
    }
    const bool fails = c.writerFails || c.attachFails;
    EXPECT_EQ(preview->Write(true), fails ? 1 : 0);
    const FONTINFO& info = font_->info;
    EXPECT_STREQ(info.font_name.Get(), "SerivoxTest");
    EXPECT_STREQ(info.full_name.Get(), "Serivox Test");
    EXPECT_STREQ(info.menu_name.Get(), "Serivox Menu");
    EXPECT_STREQ(info.family_name.Get(), "Serivox");
    EXPECT_STREQ(info.weight.Get(), "Regular");
    EXPECT_STREQ(info.width.Get(), "Condensed");
    EXPECT_EQ(info.italic_angle, -12.5);
    EXPECT_EQ(info.font_style, FONTINFO::kItalic);
    EXPECT_EQ(preview->installed(), !fails);
    if (fails) {
      EXPECT_TRUE(panel.FontName().empty());
      // Nothing of the failed write is left.
      EXPECT_TRUE(ScratchEmpty());
    }
    preview.reset();
    EXPECT_TRUE(ScratchEmpty());
  }
}

TEST_F(HintPreviewTest, NothingIsWrittenWithoutFontGlyphOrVisiblePanel) {
  RECORDING_PANEL panel;
  panel.visible = false;
  auto preview = Make(&panel);
  // Having nothing to preview is not an error: this call and the one without a glyph both return 0
  // and install nothing.
  EXPECT_EQ(preview->Write(false), 0);
  EXPECT_FALSE(preview->installed());
  EXPECT_TRUE(panel.log.empty());
  current_ = -1;
  EXPECT_EQ(preview->Write(true), 0);
  EXPECT_FALSE(preview->installed());
  EXPECT_TRUE(ScratchEmpty());
  // Showing the panel writes a fresh font.
  current_ = kT1E;
  // Show makes the hidden panel visible and writes the font itself, so no separate Write is
  // needed.
  preview->Show(true);
  EXPECT_TRUE(panel.visible);
  EXPECT_TRUE(preview->shown());
  EXPECT_TRUE(preview->installed());
}

TEST_F(HintPreviewTest, AMultipleMasterViewOutsideTheAxisIsWrittenAtTheNearestInstance) {
  font_ = fixtures::MakeT1MMFont();
  const struct {
    const char* meaning;
    double x0, x1;
    double expected1;
  } cases[] = {
      // Design 200..900: beyond either end the instance is the end's master.
      {"beyond the heavy end", -0.5, 1.5, 1.0},
      {"beyond the light end", 1.25, -0.25, 0.0},
      {"inside", 0.75, 0.25, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Setting blend_ makes the blend callback return true, so this vector reaches the preview as a
    // copy.
    blend_ = std::make_unique<WEIGHTVECTOR>(2);
    blend_->x[0] = blend_->y[0] = c.x0;
    blend_->x[1] = blend_->y[1] = c.x1;
    RECORDING_PANEL panel;
    auto preview = Make(&panel);
    ASSERT_EQ(preview->Write(true), 0);
    EXPECT_EQ(preview->weights().count, 2);
    EXPECT_NEAR(preview->weights().x[1], c.expected1, 1e-9);
    // The first weight must follow the second, so that the pair still adds up to 1 after the move
    // to the nearest instance.
    EXPECT_NEAR(preview->weights().x[0], 1.0 - c.expected1, 1e-9);
  }
}

}  // namespace
