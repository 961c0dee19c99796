// The glyph window's EPS file commands with the file dialogs answered by
// the test: where each dialog starts and what it offers, the folder each
// remembers, the import's undo step and notices, the export's file, and the
// messages of a file that gives no outline or cannot be written.
#include "editors/eps_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "appkit/last_folder.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_frame_support.h"
#include "editors/editors_test_support.h"
#include "formats/eps.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "settings/settings_store.h"
#include "support/outline_fixtures.h"

namespace eps_files_test_detail {

namespace fs = std::filesystem;
using editframe::fixture::kA;
using editframe::fixture::kH;

// The section has to be the one LoadLastFolder reads from, because SetUp and TearDown clear the
// two EPS keys here so that no folder carries over from one test to the next.
constexpr const char* kFolderSection = "Directories";

// A message box the commands showed.
struct ShownMessage {
  std::string text;
  uint32_t flags;
};

// The commands over the fixture font, with a recording main frame (the
// fixture font current), an application object for the remembered folders,
// a scratch folder, and every file dialog and message box answered here.
class EpsFilesTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // The options are a global shared with other tests, so the whole object is copied here and put
    // back in TearDown.
    saved_ = *g_Options;
    // With the scale setting off, a file written at 1000 units imports with its numbers unchanged,
    // which the expected coordinates below rely on.
    g_Options->EditScaleEPS = 0;
    // The random suffix keeps test processes that run at the same time out of each other's folder.
    dir_ =
        fs::temp_directory_path() / ("serivox-eps-files-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "in");
    // The temporary folder may be reached through a symbolic link. The tests compare folder
    // strings exactly, so the path is resolved once here, after the folder exists, as canonical
    // fails on a missing path.
    dir_ = fs::canonical(dir_);
    font_ = editframe::FixtureFont();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow, ui::Rect{0, 0, 400, 300}));
    ui::SetMainWindow(&main_);
    main_.currentFont = font_.get();
    for (const char* key : {"EPSOpen", "EPSSave"})
      AppProfile().Remove(kFolderSection, key);
    // Each request is stored before the answer is returned, so the size of requests_ tells how
    // often a dialog was asked for. The answer stays the same until Choose or Cancel sets another.
    ui::testing::SetFileDialogAnswerer([this](const ui::testing::FileDialogRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
    ui::testing::SetMessageBoxAnswerer(
        [this](const std::string& text, const std::string&, uint32_t flags) {
          messages_.push_back({text, flags});
          return ui::dlgid::kOk;
        });
  }
  void TearDown() override {
    // Both answerers capture this fixture, so they are taken out before anything they refer to
    // goes away.
    ui::testing::SetFileDialogAnswerer(nullptr);
    ui::testing::SetMessageBoxAnswerer(nullptr);
    for (const char* key : {"EPSOpen", "EPSSave"})
      AppProfile().Remove(kFolderSection, key);
    AppProfile().Flush();
    ui::SetMainWindow(nullptr);
    // The window may not exist here, for instance when SetUp stopped at its ASSERT, so it is
    // destroyed only if it is still one.
    if (ui::IsWindow(&main_)) main_.Destroy();
    std::error_code ec;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // keep the steps below from running.
    fs::remove_all(dir_, ec);
    *g_Options = saved_;
    HeadlessWindowTest::TearDown();
  }

  // The dialog's answer: OK with a path, or Cancel.
  void Choose(const fs::path& path) { answer_ = {ui::dlgid::kOk, {path.string()}, 0}; }
  void Cancel() { answer_ = {ui::dlgid::kCancel, {}, 0}; }

  // Copies the text into a string and turns a null result into nullopt, so a test can tell a
  // folder that was not remembered from an empty one.
  static std::optional<std::string> Remembered(const char* key) {
    const char* folder = LoadLastFolder(key);
    return folder != nullptr ? std::optional<std::string>(folder) : std::nullopt;
  }

  // Binary mode keeps the line ends exactly as given on every platform.
  static void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Declared first, so it is built before the other members of this class and destroyed after
  // them, the window included.
  ui::Application app_;
  PROGRAM_OPTIONS saved_;
  fs::path dir_;
  std::unique_ptr<FONT> font_;
  editframe::RecordingMainFrame main_;
  ui::testing::FileDialogAnswer answer_;
  std::vector<ui::testing::FileDialogRequest> requests_;
  std::vector<ShownMessage> messages_;
};

// ---------------------------------------------------------------------------
// Import

TEST_F(EpsFilesTest, ImportStartsInTheRememberedFolderAndAddsTheOutlineWithItsUndoStep) {
  // The function is given a file path but keeps the folder: earlier.eps is not created, and the
  // dialog is expected to start in "in/".
  SaveLastFolder((dir_ / "in" / "earlier.eps").string(), "EPSOpen");
  CONTOUR square(1);
  fixtures::BuildOutline(square, "M 100,50; L 300,50; L 300,250; L 100,250");
  const fs::path file = dir_ / "square.eps";
  ASSERT_EQ(WriteEPSFile(file.c_str(), &square, 0, 1000), 1);
  Choose(file);

  GLYPH* glyph = font_->GetGlyph(kA);
  // The glyph argument is null here, so the import has to find the glyph through the index kA.
  EXPECT_EQ(ImportEPSFile(font_.get(), kA, nullptr, &main_), 1);

  ASSERT_EQ(requests_.size(), 1u);
  const ui::testing::FileDialogRequest& request = requests_[0];
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.title, "Open EPS File");
  EXPECT_EQ(request.initialFolder, (dir_ / "in").string() + "/");
  EXPECT_EQ(request.defaultExtension, "eps");
  EXPECT_NE(request.flags & ui::ofn::kFileMustExist, 0u);
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].patterns, (std::vector<std::string>{"*.ai", "*.eps"}));
  // The folder of the chosen file has replaced "in/", so the next dialog would start where this
  // file was found.
  EXPECT_EQ(Remembered("EPSOpen"), dir_.string() + "/");

  // At 1000 units with the setting off the file's units are font units; the
  // square comes closed and selected after the triangle, which is not.
  EXPECT_EQ(fixtures::Describe(*glyph),
            "move 50,0 | line 300,700 | line 550,0 | "
            "move 100,50 | line 300,50 | line 300,250 | line 100,250 | line 100,50");
  // Nodes 0 to 2 are the triangle that was there before. The square adds five nodes from index 3
  // on, its four corners and the closing line back to 100,50.
  for (int32_t i = 0; i < glyph->NodeCount(); ++i)
    EXPECT_EQ(glyph->GetNode(i)->IsSelected(), i >= 3) << i;
  // The message sent before the change carries the glyph's index and the kind of change.
  EXPECT_EQ(main_.ParamsOf(WMX_BEFOREGLYPHCHANGE),
            (std::vector<std::pair<intptr_t, intptr_t>>{{kA, kGlyphChangeImportEPS}}));
  EXPECT_EQ(
      main_.ParamsOf(WMX_FONTGLYPHCHANGED),
      (std::vector<std::pair<intptr_t, intptr_t>>{{kA, reinterpret_cast<intptr_t>(font_.get())}}));
  EXPECT_TRUE(messages_.empty());
}

// The main frame's undo message names a glyph by index without its font, so it fits the current
// font alone. For another font the step has to be taken in that font directly, and the notice of
// the finished change still goes out.
TEST_F(EpsFilesTest, ImportIntoAFontThatIsNotCurrentTakesTheUndoStepInThatFont) {
  CONTOUR line(1);
  fixtures::BuildOutline(line, "M 0,0; L 10,10");
  const fs::path file = dir_ / "line.eps";
  ASSERT_EQ(WriteEPSFile(file.c_str(), &line, 0, 1000), 1);
  Choose(file);
  auto current = editframe::FixtureFont();
  main_.currentFont = current.get();

  EXPECT_EQ(ImportEPSFile(font_.get(), kA, nullptr, &main_), 1);
  EXPECT_TRUE(main_.ParamsOf(WMX_BEFOREGLYPHCHANGE).empty());
  // The count goes from 0 to 1 in the font that was imported into, while the current font, which
  // has a glyph at the same index, stays at 0.
  EXPECT_EQ(font_->modified, 1);
  EXPECT_EQ(current->modified, 0);
  EXPECT_EQ(main_.ParamsOf(WMX_FONTGLYPHCHANGED).size(), 1u);
}

TEST_F(EpsFilesTest, ImportOfAFileWithoutAnOutlineSaysSoAndChangesNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: the file does not exist
    int result;
    bool message;
  };
  // The header is complete up to the end of the prolog, so the cases built on it fail or succeed
  // by what follows it.
  const std::string header = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n%%EndProlog\n";
  const Case cases[] = {
      {"not EPS", std::string("just some text\n"), 0, true},
      {"no end of prolog", std::string("%!PS-Adobe-3.0\n0 0 m 10 0 l f\n"), 0, true},
      {"an operator without operands", header + "0 m\n", 0, true},
      {"a missing file", std::nullopt, 0, true},
      // A drawing without a filled path is no failure: nothing is added.
      {"no filled path", header + "%%Trailer\n", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_.Clear();
    messages_.clear();
    const fs::path file = dir_ / "case.eps";
    // The cases share one file name. Without this the missing-file case would find the text of the
    // case before it.
    fs::remove(file);
    if (c.text) WriteText(file, *c.text);
    Choose(file);
    GLYPH* glyph = font_->GetGlyph(kH);
    const std::string before = fixtures::DescribeAll(*glyph);

    EXPECT_EQ(ImportEPSFile(font_.get(), kH, glyph, &main_), c.result);
    EXPECT_EQ(fixtures::DescribeAll(*glyph), before);
    if (c.message) {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0].text, "This EPS file cannot be imported");
      // An empty list also means that no undo step was announced: the file has to be read
      // successfully before the glyph is touched.
      EXPECT_TRUE(main_.sent.empty());
    } else {
      EXPECT_TRUE(messages_.empty());
    }
  }
}

TEST_F(EpsFilesTest, CancelledOrWithoutAGlyphTheImportDoesNothing) {
  Cancel();
  EXPECT_EQ(ImportEPSFile(font_.get(), kA, nullptr, &main_), 0);
  EXPECT_EQ(requests_.size(), 1u);
  // A cancelled dialog leaves the remembered folder unset.
  EXPECT_FALSE(Remembered("EPSOpen").has_value());

  // No glyph: no dialog at all.
  Choose(dir_ / "any.eps");
  // One index lies below the font's range and one above it, and both have to be turned away before
  // the dialog opens.
  for (const int32_t index : {-1, 99})
    EXPECT_EQ(ImportEPSFile(font_.get(), index, nullptr, &main_), 0);
  EXPECT_EQ(ImportEPSFile(nullptr, kA, font_->GetGlyph(kA), &main_), 0);
  // The count is still the one request of the cancelled import above.
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(main_.sent.empty());
}

// The dialog is modal, but the program goes on meanwhile: the window that
// asked may close (its font with it), or the slot's glyph be replaced. The
// import then has nothing left to go into and touches neither.
TEST_F(EpsFilesTest, ImportOrExportWhoseWindowOrGlyphWentDuringTheDialogDoesNothing) {
  CONTOUR square(1);
  fixtures::BuildOutline(square, "M 100,50; L 300,50; L 300,250; L 100,250");
  const fs::path file = dir_ / "square.eps";
  ASSERT_EQ(WriteEPSFile(file.c_str(), &square, 0, 1000), 1);
  for (const bool windowGoes : {true, false}) {
    SCOPED_TRACE(windowGoes ? "the window and its font go" : "the glyph is replaced");
    font_ = editframe::FixtureFont();
    main_.currentFont = font_.get();
    // A second window asks for the file, so it can close during the dialog while main_ stays open
    // and goes on recording messages.
    editframe::RecordingMainFrame asking;
    ASSERT_TRUE(asking.CreateFrame("Asking", ui::ws::kOverlappedWindow, ui::Rect{0, 0, 100, 100}));
    GLYPH* glyph = font_->GetGlyph(kA);
    // This replaces the fixture's answerer, so requests_ does not grow here. The changes happen
    // inside the call, which is while the import is waiting for its answer.
    ui::testing::SetFileDialogAnswerer([&](const ui::testing::FileDialogRequest&) {
      if (windowGoes) {
        asking.Destroy();
        font_.reset();
      } else {
        // From here on the pointer handed to the import refers to a deleted glyph, so the import
        // must not read through it after the dialog.
        delete font_->glyphs.data()[kA];
        font_->glyphs.data()[kA] = new GLYPH(1);
      }
      return ui::testing::FileDialogAnswer{ui::dlgid::kOk, {file.string()}, 0};
    });
    // The arguments are evaluated before the dialog runs, so in the first round the import holds a
    // font pointer that is deleted before the answer comes back.
    EXPECT_EQ(ImportEPSFile(font_.get(), kA, glyph, &asking), 0);
    // In the first round font_ is null by now, so the new glyph can be looked at in the second
    // round only.
    if (!windowGoes) EXPECT_EQ(font_->GetGlyph(kA)->NodeCount(), 0);
    EXPECT_TRUE(main_.ParamsOf(WMX_BEFOREGLYPHCHANGE).empty());
    EXPECT_TRUE(messages_.empty());
    if (ui::IsWindow(&asking)) asking.Destroy();
  }

  // The export's window closing with its font: nothing written.
  font_ = editframe::FixtureFont();
  editframe::RecordingMainFrame asking;
  ASSERT_TRUE(asking.CreateFrame("Asking", ui::ws::kOverlappedWindow, ui::Rect{0, 0, 100, 100}));
  const fs::path out = dir_ / "out.eps";
  ui::testing::SetFileDialogAnswerer([&](const ui::testing::FileDialogRequest&) {
    asking.Destroy();
    font_.reset();
    return ui::testing::FileDialogAnswer{ui::dlgid::kOk, {out.string()}, 0};
  });
  // Font and glyph are both fetched before the call and both are gone when the dialog returns,
  // although the answer is OK with a usable path.
  EXPECT_EQ(ExportEPSFile(font_.get(), font_->GetGlyph(kA), &asking, 0), 0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(messages_.empty());
}

// ---------------------------------------------------------------------------
// Export

TEST_F(EpsFilesTest, ExportWritesTheMasterUnderTheChosenNameAndRemembersItsFolder) {
  SaveLastFolder((dir_ / "in" / "earlier.eps").string(), "EPSSave");
  const fs::path file = dir_ / "H.eps";
  Choose(file);
  GLYPH* h = font_->GetGlyph(kH);

  // The last argument chooses the master whose outline is written. Here it is 1, and the other
  // export tests pass 0.
  EXPECT_EQ(ExportEPSFile(font_.get(), h, &main_, 1), 1);
  ASSERT_EQ(requests_.size(), 1u);
  const ui::testing::FileDialogRequest& request = requests_[0];
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.title, "Save EPS File");
  // The proposed name is the glyph's name without an extension, which is given to the dialog
  // separately.
  EXPECT_EQ(request.fileName, "H");
  EXPECT_EQ(request.defaultExtension, "eps");
  EXPECT_EQ(request.initialFolder, (dir_ / "in").string() + "/");
  EXPECT_NE(request.flags & ui::ofn::kOverwritePrompt, 0u);
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].text, "EPS files (*.eps)");
  EXPECT_EQ(request.filters[0].patterns, (std::vector<std::string>{"*.eps"}));
  EXPECT_EQ(Remembered("EPSSave"), dir_.string() + "/");
  EXPECT_TRUE(messages_.empty());

  // Master 1's box, in tenths of a unit as the reader keeps them.
  std::unique_ptr<CONTOUR> read = OpenEPS(file.c_str(), 1);
  ASSERT_NE(read, nullptr);
  // Read back in tenths, 800 stands for 80 units and 7200 for 720, so the box runs from 80,0 to
  // 560,720.
  EXPECT_EQ(fixtures::Describe(*read),
            "move 800,0 | line 800,7200 | line 5600,7200 | line 5600,0 | line 800,0");
}

TEST_F(EpsFilesTest, ExportOfACompositeWritesItsComponentsOutlines) {
  GLYPH* a = font_->GetGlyph(kA);
  a->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.index = editframe::fixture::kExtra;
  // The shift is set for master 0, the one exported below.
  component.delta[0] = SPOINT(1000, 0);
  a->components->Append(&component, 1);
  const fs::path file = dir_ / "A.eps";
  Choose(file);

  EXPECT_EQ(ExportEPSFile(font_.get(), a, &main_, 0), 1);
  std::unique_ptr<CONTOUR> read = OpenEPS(file.c_str(), 1);
  ASSERT_NE(read, nullptr);
  // The glyph's triangle gives four nodes with its closing line and the component's square gives
  // five.
  EXPECT_EQ(read->NodeCount(), 4 + 5);
  // The second outline starts at x 10000, which is the shift of 1000 units in tenths, and its
  // sides of 400 are 40 units.
  EXPECT_EQ(fixtures::Describe(*read),
            "move 500,0 | line 3000,7000 | line 5500,0 | line 500,0 | "
            "move 10000,0 | line 10000,400 | line 10400,400 | line 10400,0 | line 10000,0");
  // The export must leave the glyph a composite: its component is written as an outline but stays
  // a component in the font.
  EXPECT_EQ(a->components->count, 1);
}

TEST_F(EpsFilesTest, ExportThatCannotWriteSaysSoAndCancelWritesNothing) {
  GLYPH* b = font_->GetGlyph(editframe::fixture::kB);
  b->SetName("b/slash");
  Choose(dir_ / "missing-folder" / "b.eps");
  EXPECT_EQ(ExportEPSFile(font_.get(), b, &main_, 0), 0);
  ASSERT_EQ(requests_.size(), 1u);
  // A slash in the glyph's name does not choose the folder.
  EXPECT_EQ(requests_[0].fileName, "b_slash");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "The EPS file could not be written.");
  // A missing folder is reported as a failed write and is not created on the way.
  EXPECT_FALSE(fs::exists(dir_ / "missing-folder"));

  messages_.clear();
  Cancel();
  EXPECT_EQ(ExportEPSFile(font_.get(), b, &main_, 0), 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ExportEPSFile(font_.get(), nullptr, &main_, 0), 0);
  // The two requests are the failed write and the cancelled one. The call without a glyph returned
  // before opening a dialog.
  EXPECT_EQ(requests_.size(), 2u);
}

}  // namespace eps_files_test_detail
