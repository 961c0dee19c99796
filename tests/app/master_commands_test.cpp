// The main frame's Multiple Master commands on the recording fakes: when
// they are enabled; every answer of Define New Axis, with its outline pass
// under the progress (cancelled, and asked to close meanwhile); Remove Axis,
// Modify Axis Names and Edit Axis Graph with what the panels and windows are
// told; Assign Mask and Generate Instance on a two-master font made from two
// URW weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/hub_fakes.h"
#include "appkit/progress.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/strings.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/t1_fixtures.h"

namespace mastercmdtest {
namespace {

using hubtest::FakeDocument;

constexpr uint32_t kDefineAxis = 32967;
constexpr uint32_t kRemoveAxis = 32966;
constexpr uint32_t kAxisGraph = 32969;
constexpr uint32_t kAxisNames = 32970;
constexpr uint32_t kAssignMask = 32973;
constexpr uint32_t kGenerateInstance = 33279;
constexpr uint32_t kAllCommands[] = {kDefineAxis, kRemoveAxis, kAxisGraph,
                                     kAxisNames,  kAssignMask, kGenerateInstance};

constexpr char kDefineQuestion[] =
    "Ask You are defining a new axis. Use Remove Axis command to undo this operation. | Are you "
    "sure you want to define axis Weight? 0";
constexpr char kQuadraticQuestion[] =
    "Ask Some characters in the font has 2nd order curves. You can make MM font with this "
    "characters, but you cannot export this font in Type 1 format. | Do you want to convert all "
    "outlines to the 3rd order? 0";
constexpr char kRemoveQuestion[] =
    "Ask You are deleting one of font's axes. This operation is not undoable. | Are you sure you "
    "want to remove axis Weight? 0";
constexpr char kPassCancelled[] =
    "Ask The new axis was not defined. The glyphs processed before you stopped keep their "
    "converted outlines and links. |  2";

// A frame that notes the font and master notices the commands send it and,
// when asked, clicks the progress's Cancel or asks itself to close as soon as
// a progress run opens: the run's pump delivers both.
class MasterCmdFrame : public FMAIN {
 public:
  struct Seen {
    uint32_t message;
    ui::WPARAM wParam;
    ui::LPARAM lParam;
  };
  std::vector<Seen> seen;
  bool cancelProgress = false;
  bool closeDuringProgress = false;
  int progressRuns = 0;

  std::vector<std::string> Notices() const {
    std::vector<std::string> out;
    for (const Seen& s : seen)
      out.push_back((s.message == WMX_UPDATEFONT ? "UpdateFont " : "SetCurrentMaster ") +
                    std::to_string(s.wParam) + " " + std::to_string(s.lParam));
    return out;
  }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_UPDATEFONT || message == WMX_SETCURRENTMASTER)
      seen.push_back({message, wParam, lParam});
    if (message == WMX_PROGRESSSTATE && wParam == 1) {
      ++progressRuns;
      if (ui::Window* cancel = g_StatusDlg ? g_StatusDlg->GetDlgItem(1207) : nullptr;
          cancel && cancelProgress) {
        const ui::Rect r = cancel->GetClientRect();
        ui::testing::Click(cancel, {r.Width() / 2, r.Height() / 2});
      }
      if (closeDuringProgress) Post(ui::msg::kClose);
    }
    return FMAIN::WindowProc(message, wParam, lParam);
  }
};

class MasterCommands : public hubtest::HubCase {
 protected:
  void SetUp() override {
    HubCase::SetUp();
    // The noting frame in place of the plain one.
    frame_.reset();
    auto frame = std::make_unique<MasterCmdFrame>();
    noted_ = frame.get();
    frame_ = std::move(frame);
    ASSERT_TRUE(frame_->LoadFrame());
    panels_.Forget();
    dialogs_.Forget();
    services_.Clear();
  }
  void TearDown() override {
    ProgressDestroy();
    HubCase::TearDown();
  }

  // An empty font with `axes` axes (2 to that power masters), current.
  static int32_t AddSpaceFont(const char* name, int axes, int glyphs = 0) {
    const int32_t index = AddFont(name, glyphs);
    static const char* const kNames[] = {"Weight", "Width", "OpticalSize", "Serif"};
    for (int a = 0; a < axes; ++a)
      g_FontRegistry.GetFont(index)->AddAxis(kNames[a]);
    return index;
  }
  static FONT* Font(int32_t index) { return g_FontRegistry.GetFont(index); }
  static int Axes(int32_t index) { return Font(index)->mm_space->axis_count; }

  bool Enabled(uint32_t id) {
    ui::CommandUI ui;
    ui.id = id;
    frame().OnUpdateCmdMsg(&ui);
    return ui.enabled.value_or(false);
  }

  // Define New Axis answers "Weight", short name and type given.
  void ChooseAxis(const std::string& shortName, const std::string& type, int hintsToLinks) {
    dialogs_.onAddAxis = [=, this](FONT*, ADD_AXIS_CHOICE* choice) {
      choice->fullName = "Weight";
      choice->shortName = shortName;
      choice->type = type;
      choice->hintsToLinks = hintsToLinks;
      return dialogs_.Next("AddAxis");
    };
  }

  std::vector<std::string> Asks() const {
    std::vector<std::string> asks;
    for (const std::string& call : dialogs_.calls)
      if (call.compare(0, 4, "Ask ") == 0) asks.push_back(call);
    return asks;
  }

  // The panels' calls of the design-space refresh itself, in order, and
  // the master the Masters panel was last told to select ("" when none).
  std::vector<std::string> RefreshCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : panels_.calls)
      if (call == "AxisGetPosition" || call == "MastersCurrent" || call == "AxisSetPosition" ||
          call == "AxisSendBlend")
        out.push_back(call);
    return out;
  }
  std::string LastMastersSelect() const {
    const std::vector<std::string> selects = panels_.Matching("MastersSelect ");
    return selects.empty() ? std::string() : selects.back();
  }

  MasterCmdFrame* noted_ = nullptr;
};

// ---------------------------------------------------------------------------
// Enable rules.

TEST_F(MasterCommands, EachCommandIsEnabledByTheCurrentFontsAxes) {
  struct Case {
    const char* name;
    int axes;  // -1: no font open
    bool define, remove, graph, names, mask, instance;
  };
  const Case cases[] = {
      {"no font: nothing", -1, false, false, false, false, false, false},
      {"no axis: define and assign a mask", 0, true, false, false, false, true, false},
      {"one axis: everything", 1, true, true, true, true, true, true},
      {"four axes: no fifth", 4, false, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (g_FontRegistry.Count() > 0)
      g_FontRegistry.RemoveFont(g_FontRegistry.Count() - 1);
    g_FontRegistry.current = -1;
    if (c.axes >= 0) AddSpaceFont("Space", c.axes);
    EXPECT_EQ(Enabled(kDefineAxis), c.define);
    EXPECT_EQ(Enabled(kRemoveAxis), c.remove);
    EXPECT_EQ(Enabled(kAxisGraph), c.graph);
    EXPECT_EQ(Enabled(kAxisNames), c.names);
    EXPECT_EQ(Enabled(kAssignMask), c.mask);
    EXPECT_EQ(Enabled(kGenerateInstance), c.instance);

    // A command its rule disables opens no dialog even when it arrives.
    dialogs_.Forget();
    for (uint32_t id : kAllCommands) {
      if (!Enabled(id)) Command(id);
    }
    EXPECT_TRUE(dialogs_.calls.empty()) << dialogs_.calls.front();
  }
}

// ---------------------------------------------------------------------------
// Define New Axis.

TEST_F(MasterCommands, DefineNewAxisAddsTheAxisOnlyAfterTheDialogAndTheConfirmation) {
  struct Case {
    const char* name;
    int dialog, confirm;
    int asks;
    int axes;
  };
  const Case cases[] = {
      {"dialog cancelled: nothing asked", 2, 0, 0, 0},
      {"confirmation refused", 1, 2, 1, 0},
      {"confirmed", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t index = AddSpaceFont("Plain", 0, 3);
    dialogs_.Forget();
    panels_.Forget();
    noted_->seen.clear();
    panels_.mastersCurrent = 1;
    panels_.axisPosition[0] = 400;
    dialogs_.script["AddAxis"] = {c.dialog};
    dialogs_.script["Ask"] = {c.confirm};
    // A short name and a type longer than their fields.
    ChooseAxis("Wgt", std::string(40, 't'), 0);
    Command(kDefineAxis);

    const std::vector<std::string> asks = Asks();
    ASSERT_EQ(int(asks.size()), c.asks);
    if (c.asks) {
      EXPECT_EQ(asks[0], kDefineQuestion);
    }
    EXPECT_EQ(Axes(index), c.axes);
    EXPECT_EQ(FontMasters(*Font(index)), 1 << c.axes);
    if (!c.axes) {
      EXPECT_TRUE(panels_.calls.empty()) << panels_.calls.front();
      EXPECT_TRUE(noted_->seen.empty());
      continue;
    }
    const MMAXIS& axis = *Font(index)->mm_space->axes[0];
    EXPECT_STREQ(axis.name, "Weight");
    EXPECT_STREQ(axis.short_name, "Wg");
    EXPECT_EQ(std::string(axis.type), std::string(31, 't'));
    // The panels' position and master, remembered and given back; the
    // master stays, as the font has two now.
    EXPECT_EQ(RefreshCalls(), (std::vector<std::string>{"AxisGetPosition", "MastersCurrent",
                                                        "AxisSetPosition", "AxisSendBlend"}));
    EXPECT_EQ(LastMastersSelect(), "MastersSelect 1");
    EXPECT_EQ(panels_.axisPosition[0], 400);
    EXPECT_EQ(noted_->Notices(),
              (std::vector<std::string>{"UpdateFont " + std::to_string(index) + " 0",
                                        "SetCurrentMaster 0 1"}));
  }
}

TEST_F(MasterCommands, ANewAxisShowsTheMastersAndAxisPanelsOverAWindowThatIsNoFontWindow) {
  struct Case {
    const char* name;
    intptr_t kind;  // the active document window's (0: none)
    bool shownBefore;
    bool shown;
  };
  const Case cases[] = {
      {"glyph window: both shown", kGlyphWindowKind, false, true},
      {"metrics window: both shown", kMetricsWindowKind, false, true},
      {"glyph window, both shown already: they stay", kGlyphWindowKind, true, true},
      {"font window: both stay hidden", kFontWindowKind, false, false},
      {"no document window: both stay hidden", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t index = AddSpaceFont("Panels", 0, 1);
    if (c.kind) {
      ASSERT_NE(OpenDocument(c.kind, index, 0), nullptr);
    }
    for (int panel : {kPanelMasters, kPanelAxis})
      panels_.PanelFrame(panel)->Show(c.shownBefore ? ui::sw::kShow : ui::sw::kHide);
    dialogs_.script["AddAxis"] = {1};
    dialogs_.script["Ask"] = {1};
    ChooseAxis("Wt", "Weight", 0);
    Command(kDefineAxis);
    ASSERT_EQ(Axes(index), 1);
    EXPECT_EQ(panels_.Visible(kPanelMasters), c.shown);
    EXPECT_EQ(panels_.Visible(kPanelAxis), c.shown);
    // Each case on a frame without document windows.
    for (ui::MDIChildWindow* child : frame().client()->MDIChildren())
      child->Destroy();
  }
}

// ---------------------------------------------------------------------------
// Remove Axis, Modify Axis Names, Edit Axis Graph on plain fonts.

TEST_F(MasterCommands, ModifyAxisNamesTakesTheDialogsCopyWithItsShortNamesAndTypes) {
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer == 1 ? "OK" : "Cancel");
    const int32_t index = AddSpaceFont("Names", 2);
    MMSPACE& space = *Font(index)->mm_space;
    // As Define New Axis left them: not what the names would give.
    std::strcpy(space.axes[0]->short_name, "Xq");
    std::strcpy(space.axes[0]->type, "Custom");
    Font(index)->modified = 0;
    panels_.Forget();
    bool sawOwnLabels = false;
    dialogs_.onEditAxisNames = [&](FONT*, MMSPACE* copy) {
      sawOwnLabels = copy != &space && copy->master_count == 4 &&
                     std::string(copy->axes[0]->short_name) == "Xq" &&
                     std::string(copy->axes[0]->type) == "Custom";
      std::strcpy(copy->axes[1]->name, "Boldness");
      std::strcpy(copy->axes[1]->short_name, "Bd");
      std::strcpy(copy->axes[1]->type, "BoldType");
      return answer;
    };
    Command(kAxisNames);
    EXPECT_TRUE(sawOwnLabels);
    EXPECT_STREQ(space.axes[0]->short_name, "Xq");
    EXPECT_STREQ(space.axes[0]->type, "Custom");
    EXPECT_STREQ(space.axes[1]->name, answer == 1 ? "Boldness" : "Width");
    EXPECT_STREQ(space.axes[1]->short_name, answer == 1 ? "Bd" : "Wd");
    EXPECT_STREQ(space.axes[1]->type, answer == 1 ? "BoldType" : "Width");
    EXPECT_EQ(Font(index)->modified, answer == 1 ? 1 : 0);
    EXPECT_EQ(panels_.Count("AxisSendBlend"), answer == 1 ? 1 : 0);
  }
}

TEST_F(MasterCommands, EditAxisGraphTellsTheWindowsOnlyAfterOk) {
  const int32_t index = AddSpaceFont("Graph", 1);
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    noted_->seen.clear();
    dialogs_.answers["AxisGraph"] = answer;
    Command(kAxisGraph);
    EXPECT_EQ(noted_->Notices(),
              answer == 1 ? std::vector<std::string>{"UpdateFont " + std::to_string(index) + " 0"}
                          : std::vector<std::string>{});
  }
  EXPECT_EQ(dialogs_.Count("AxisGraph Graph"), 2);
}

// ---------------------------------------------------------------------------
// On the URW weights: NimbusSans Regular and Bold read through the registry
// once, and a two-master font made of them (the Regular with a Weight axis,
// master 1 of each glyph whose Bold outline fits its structure taken from
// the Bold: AssignMask from the Bold, then MaskToMaster 1). Each case works
// on copies.

struct MasterCmdUrwFonts {
  std::unique_ptr<FONT> regular, bold, twoMaster;
  // A glyph whose two masters differ in advance width, and the widths.
  std::string varying;
  int16_t regularWidth = 0, boldWidth = 0;
};

class MasterCommandsUrw : public MasterCommands {
 protected:
  static void SetUpTestSuite() {
    fixtures::T1ProgramFolderScope data;
    FONTREGISTRY reader;
    reader.interactive = 0;
    auto read = [&](const char* file) {
      // The same URW fonts in the binary form the registry knows by its
      // extension.
      const std::string path = std::string("/usr/share/fonts/X11/Type1/") + file;
      int result = 0;
      std::unique_ptr<FONT> font(reader.OpenFontFile(path.c_str(), &result));
      if (!font) {
        ADD_FAILURE() << path << " " << result;
      }
      return font;
    };
    auto fonts = std::make_unique<MasterCmdUrwFonts>();
    fonts->regular = read("NimbusSans-Regular.pfb");
    fonts->bold = read("NimbusSans-Bold.pfb");
    if (!fonts->regular || !fonts->bold) return;
    fonts->twoMaster = std::make_unique<FONT>(0);
    FONT& mm = *fonts->twoMaster;
    mm.CopyFrom(fonts->regular.get(), 1);
    mm.AddAxis("Weight");
    mm.AssignMask(fonts->bold.get(), nullptr, 0);
    for (int32_t i = 0; i < mm.GlyphCount(); ++i) {
      GLYPH* glyph = mm.GetGlyph(i);
      if (!glyph || !glyph->mask) continue;
      glyph->MaskToMaster(1);
      glyph->DeleteMask();
      if (fonts->varying.empty() && glyph->Name() && glyph->Width(0) != glyph->Width(1) &&
          glyph->NodeCount() > 0) {
        fonts->varying = glyph->Name();
        fonts->regularWidth = glyph->Width(0);
        fonts->boldWidth = glyph->Width(1);
      }
    }
    fonts_ = fonts.release();
  }
  static void TearDownTestSuite() {
    delete fonts_;
    fonts_ = nullptr;
  }
  void SetUp() override {
    MasterCommands::SetUp();
    if (!fonts_) GTEST_FAIL() << "the URW fonts could not be read";
  }

  // A copy of a font in the registry, named, current.
  static int32_t AddCopy(const FONT& source, const char* name) {
    auto font = std::make_unique<FONT>(0);
    font->CopyFrom(&source, 1);
    SetString(&font->info.full_name, name);
    return g_FontRegistry.AddFont(std::move(font), nullptr);
  }
  static GLYPH* Named(int32_t index, const std::string& name) {
    return Font(index)->GetGlyphByName(name.c_str());
  }
  static int QuadraticGlyphs(const FONT& font) {
    int n = 0;
    for (int32_t i = 0; i < font.GlyphCount(); ++i)
      if (const GLYPH* g = font.GetGlyph(i); g && g->HasQuadraticNodes()) ++n;
    return n;
  }
  static int LinkedGlyphs(const FONT& font) {
    int n = 0;
    for (int32_t i = 0; i < font.GlyphCount(); ++i) {
      const GLYPH* g = font.GetGlyph(i);
      if (!g || !g->hints) continue;
      const HINTSET& h = *g->hints;
      n += (h.hlinks && h.hlinks->count > 0) || (h.vlinks && h.vlinks->count > 0);
    }
    return n;
  }
  // The glyphs in which HintsToLinks finds something to turn, by itself.
  static int ConvertibleGlyphs(const FONT& source) {
    FONT copy(0);
    copy.CopyFrom(&source, 1);
    int n = 0;
    for (int32_t i = 0; i < copy.GlyphCount(); ++i)
      if (GLYPH* g = copy.GetGlyph(i); g && g->hints) n += g->hints->HintsToLinks(g, 0, 0);
    return n;
  }
  // A copy of the Regular whose first glyphs have outlines, each outline in
  // quadratic curves: the Regular as a TrueType font would bring it.
  static int32_t AddQuadraticRegular() {
    const int32_t index = AddCopy(*fonts_->regular, "Quadratic");
    FONT& font = *Font(index);
    while (font.GlyphCount() > 0 && (!font.GetGlyph(0) || font.GetGlyph(0)->NodeCount() == 0))
      font.RemoveGlyphs(0, 0);
    for (int32_t i = 0; i < font.GlyphCount(); ++i)
      if (GLYPH* g = font.GetGlyph(i); g && g->NodeCount() > 0) g->ConvertToQuadratic();
    return index;
  }

  static inline MasterCmdUrwFonts* fonts_ = nullptr;
};

TEST_F(MasterCommandsUrw, TheOutlinePassConvertsWhatWasChosenBeforeTheAxisIsAdded) {
  struct Case {
    const char* name;
    bool quadratic;    // the font has quadratic curves
    int convert;       // the answer to the conversion question (0: not asked)
    int hintsToLinks;  // the dialog's box
    bool pass;         // a progress run went over the glyphs
  };
  const Case cases[] = {
      {"quadratic curves converted", true, 1, 0, true},
      {"quadratic curves kept", true, 2, 0, false},
      {"quadratic curves kept, hints to links", true, 2, 1, true},
      {"no quadratic curves: hints to links all the same", false, 0, 1, true},
      {"nothing to do", false, 0, 0, false},
  };
  ProgressCreate(&frame());
  ASSERT_GT(ConvertibleGlyphs(*fonts_->regular), 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t index = c.quadratic ? AddQuadraticRegular() : AddCopy(*fonts_->regular, "Cubic");
    const int quadraticBefore = QuadraticGlyphs(*Font(index));
    ASSERT_EQ(quadraticBefore > 0, c.quadratic);
    ASSERT_EQ(LinkedGlyphs(*Font(index)), 0);
    const int convertible = ConvertibleGlyphs(*Font(index));
    const int progressBefore = noted_->progressRuns;
    dialogs_.Forget();
    dialogs_.script["AddAxis"] = {1};
    dialogs_.script["Ask"] = {1, c.convert};
    ChooseAxis("Wt", "Weight", c.hintsToLinks);
    Command(kDefineAxis);

    const std::vector<std::string> asks = Asks();
    ASSERT_EQ(asks.size(), c.convert ? 2u : 1u);
    if (c.convert) {
      EXPECT_EQ(asks[1], kQuadraticQuestion);
    }
    EXPECT_EQ(noted_->progressRuns - progressBefore, c.pass ? 1 : 0);
    EXPECT_EQ(QuadraticGlyphs(*Font(index)), c.convert == 1 ? 0 : quadraticBefore);
    EXPECT_EQ(LinkedGlyphs(*Font(index)), c.hintsToLinks ? convertible : 0);
    EXPECT_EQ(Axes(index), 1);
    EXPECT_EQ(FontMasters(*Font(index)), 2);
  }
}

TEST_F(MasterCommandsUrw, CancellingTheOutlinePassDefinesNoAxisAndSaysSo) {
  ProgressCreate(&frame());
  const int32_t index = AddQuadraticRegular();
  FONT& font = *Font(index);
  font.modified = 0;
  const int quadraticBefore = QuadraticGlyphs(font);
  ASSERT_GT(quadraticBefore, 100);
  // The pass sees the Cancel after the second glyph.
  const int firstTwo =
      font.GetGlyph(0)->HasQuadraticNodes() + font.GetGlyph(1)->HasQuadraticNodes();
  ASSERT_GT(firstTwo, 0);
  OpenDocument(kGlyphWindowKind, index, 0);
  noted_->seen.clear();
  noted_->cancelProgress = true;
  dialogs_.script["AddAxis"] = {1};
  dialogs_.script["Ask"] = {1, 1, 1};
  ChooseAxis("Wt", "Weight", 0);
  Command(kDefineAxis);

  EXPECT_EQ(noted_->progressRuns, 1);
  EXPECT_EQ(ProgressDepth(), 0);
  // The first two glyphs stay converted, the others keep their quadratic
  // curves, and no axis came.
  EXPECT_FALSE(font.GetGlyph(0)->HasQuadraticNodes());
  EXPECT_FALSE(font.GetGlyph(1)->HasQuadraticNodes());
  EXPECT_EQ(QuadraticGlyphs(font), quadraticBefore - firstTwo);
  EXPECT_EQ(Axes(index), 0);
  EXPECT_EQ(FontMasters(font), 1);
  const std::vector<std::string> asks = Asks();
  ASSERT_EQ(asks.size(), 3u);
  EXPECT_EQ(asks[2], kPassCancelled);
  // The converted glyphs are a change: the windows hear of it and the font
  // asks to be saved; the design space did not change, so the panels were
  // not brought back.
  EXPECT_EQ(font.modified, 1);
  EXPECT_EQ(noted_->Notices(),
            (std::vector<std::string>{"UpdateFont " + std::to_string(index) + " 0"}));
  EXPECT_EQ(panels_.Count("AxisSetPosition"), 0);
  EXPECT_EQ(panels_.Count("AxisSendBlend"), 0);
}

TEST_F(MasterCommandsUrw, ACloseAskedForDuringTheOutlinePassIsRefused) {
  ProgressCreate(&frame());
  const int32_t index = AddQuadraticRegular();
  noted_->closeDuringProgress = true;
  dialogs_.script["AddAxis"] = {1};
  dialogs_.script["Ask"] = {1, 1};
  ChooseAxis("Wt", "Weight", 0);
  Command(kDefineAxis);
  ui::testing::RunUntilIdle();

  EXPECT_EQ(noted_->progressRuns, 1);
  EXPECT_TRUE(ui::IsWindow(&frame()));
  EXPECT_TRUE(frame().alive());
  EXPECT_EQ(services_.Count("SaveMacroShortcuts"), 0);
  EXPECT_EQ(g_FontRegistry.Count(), index + 1);
  EXPECT_EQ(Axes(index), 1);
  EXPECT_EQ(QuadraticGlyphs(*Font(index)), 0);
}

// ---------------------------------------------------------------------------
// Remove Axis.

TEST_F(MasterCommandsUrw,
       RemoveAxisMergesTheMastersWhereTheDialogPutThemAndMakesMasterZeroCurrent) {
  ASSERT_FALSE(fonts_->varying.empty());
  struct Case {
    const char* name;
    int dialog;
    int axis;
    int confirm;  // 0: not asked
  };
  const Case cases[] = {
      {"dialog cancelled", 2, 0, 0},
      {"no axis chosen", 1, -1, 0},
      {"an axis the font does not have", 1, 1, 0},
      {"confirmation refused", 1, 0, 2},
      {"confirmed", 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t index = AddCopy(*fonts_->twoMaster, "TwoMasters");
    FakeDocument* window = OpenDocument(kGlyphWindowKind, index, 0);
    ASSERT_NE(window, nullptr);
    window->Forget();
    dialogs_.Forget();
    panels_.Forget();
    noted_->seen.clear();
    panels_.mastersCurrent = 1;
    dialogs_.script["Ask"] = {c.confirm};
    dialogs_.onRemoveAxis = [&](FONT*, int* axis, double* sliderValue) {
      *axis = c.axis;
      *sliderValue = 250;  // a quarter of the axis' 0..1000 design range
      return c.dialog;
    };
    Command(kRemoveAxis);

    const std::vector<std::string> asks = Asks();
    ASSERT_EQ(asks.size(), c.confirm ? 1u : 0u);
    if (c.confirm) {
      EXPECT_EQ(asks[0], kRemoveQuestion);
    }
    const GLYPH& glyph = *Named(index, fonts_->varying);
    if (c.confirm != 1) {
      EXPECT_EQ(FontMasters(*Font(index)), 2);
      EXPECT_EQ(glyph.Width(1), fonts_->boldWidth);
      EXPECT_TRUE(panels_.calls.empty()) << panels_.calls.front();
      EXPECT_EQ(window->Count(WMX_RESETBLEND), 0);
      continue;
    }
    EXPECT_EQ(Axes(index), 0);
    EXPECT_EQ(FontMasters(*Font(index)), 1);
    EXPECT_EQ(glyph.Masters(), 1);
    const int expected =
        fonts_->regularWidth + int(std::lround(0.25 * (fonts_->boldWidth - fonts_->regularWidth)));
    EXPECT_EQ(glyph.Width(0), expected);
    // Master 1 was current; the font has one master now.
    EXPECT_EQ(RefreshCalls(), (std::vector<std::string>{"AxisGetPosition", "MastersCurrent",
                                                        "AxisSetPosition", "AxisSendBlend"}));
    EXPECT_EQ(LastMastersSelect(), "MastersSelect 0");
    EXPECT_EQ(noted_->Notices(),
              (std::vector<std::string>{"UpdateFont " + std::to_string(index) + " 0",
                                        "SetCurrentMaster 0 0"}));
    ASSERT_EQ(window->Count(WMX_RESETBLEND), 1);
    EXPECT_EQ(window->Received(WMX_RESETBLEND)[0].wParam, ui::WPARAM(index));
  }
}

// ---------------------------------------------------------------------------
// Assign Mask and Generate Instance.

TEST_F(MasterCommandsUrw, AssignMaskTakesTheChosenFontsOutlinesAsMasks) {
  const std::string name = "B";
  struct Case {
    const char* name;
    int answer;
    int32_t source;  // -1: the Bold
    int create;
    bool masks;
  };
  const Case cases[] = {
      {"cancelled", 2, -1, 0, false},
      {"a font index beyond the registry", 1, 1000, 0, false},
      {"masks of the glyphs the font has", 1, -1, 0, true},
      {"missing glyphs created", 1, -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (g_FontRegistry.Count() > 0)
      g_FontRegistry.RemoveFont(g_FontRegistry.Count() - 1);
    const int32_t bold = AddCopy(*fonts_->bold, "Bold");
    const int32_t index = AddCopy(*fonts_->twoMaster, "TwoMasters");
    FONT& font = *Font(index);
    // The glyph the Bold has and the font lacks.
    int32_t gone = -1;
    ASSERT_TRUE(font.FindGlyphByName(name.c_str(), &gone, 0));
    font.RemoveGlyphs(gone, gone);
    const int32_t glyphs = font.GlyphCount();
    noted_->seen.clear();
    dialogs_.onAssignMask = [&](FONT* target, int32_t* sourceIndex, WEIGHTVECTOR* weights,
                                int* createGlyphs) {
      EXPECT_EQ(target, &font);
      *sourceIndex = c.source < 0 ? bold : c.source;
      weights->count = 1;
      *createGlyphs = c.create;
      return c.answer;
    };
    Command(kAssignMask);

    int masked = 0;
    for (int32_t i = 0; i < font.GlyphCount(); ++i)
      masked += font.GetGlyph(i) && font.GetGlyph(i)->mask;
    if (!c.masks) {
      EXPECT_EQ(masked, 0);
      EXPECT_TRUE(noted_->seen.empty());
      continue;
    }
    EXPECT_GT(masked, 100);
    const GLYPH* A = font.GetGlyphByName("A");
    const GLYPH* boldA = Font(bold)->GetGlyphByName("A");
    ASSERT_TRUE(A && boldA && A->mask);
    EXPECT_EQ(A->mask->NodeCount(), boldA->NodeCount());
    EXPECT_EQ(A->maskWidth, boldA->Width(0));
    EXPECT_EQ(font.GlyphCount(), glyphs + c.create);
    int32_t made = -1;
    EXPECT_EQ(font.FindGlyphByName(name.c_str(), &made, 0), c.create);
    if (c.create) {
      // The code map was rebuilt: the new glyph sits at its code.
      const GLYPH& boldGlyph = *Font(bold)->GetGlyphByName(name.c_str());
      const int32_t code = font.FindCodeOfGlyph(made);
      EXPECT_GE(code, 0);
      EXPECT_EQ(font.GetGlyph(made)->GetUnicode(0), boldGlyph.GetUnicode(0));
    }
    EXPECT_EQ(noted_->Notices(),
              (std::vector<std::string>{"UpdateFont " + std::to_string(index) + " 0"}));
  }
}

TEST_F(MasterCommandsUrw, GenerateInstanceAppendsAOneMasterFontAndOpensItsWindow) {
  const std::string name = fonts_->varying;
  ASSERT_FALSE(name.empty());
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer == 1 ? "OK" : "Cancel");
    const int32_t index = AddCopy(*fonts_->twoMaster, "TwoMasters");
    const int32_t count = g_FontRegistry.Count();
    dialogs_.Forget();
    dialogs_.onGenerateInstance = [&](FONT* font, WEIGHTVECTOR* weights) {
      EXPECT_EQ(font, Font(index));
      weights->count = 2;
      weights->x[0] = weights->x[1] = weights->y[0] = weights->y[1] = 0.5;
      return answer;
    };
    Command(kGenerateInstance);
    if (answer != 1) {
      EXPECT_EQ(g_FontRegistry.Count(), count);
      EXPECT_EQ(dialogs_.Count("NewFontWindow"), 0);
      continue;
    }
    ASSERT_EQ(g_FontRegistry.Count(), count + 1);
    const int32_t made = count;
    EXPECT_EQ(g_FontRegistry.current, made);
    EXPECT_TRUE(g_FontRegistry.entries[size_t(made)].fileName.empty());
    EXPECT_EQ(FontMasters(*Font(made)), 1);
    // Halfway between the weights' widths.
    EXPECT_LE(
        std::abs(2 * Named(made, name)->Width(0) - (fonts_->regularWidth + fonts_->boldWidth)), 1);
    EXPECT_EQ(dialogs_.calls.back(), "NewFontWindow " + std::to_string(made));
    // The two-master font is as it was.
    EXPECT_EQ(FontMasters(*Font(index)), 2);
  }
}

}  // namespace
}  // namespace mastercmdtest
