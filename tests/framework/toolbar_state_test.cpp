// The toolbar's saved state against the real settings store: its key and
// values, the byte form of its buttons, a changed toolbar resource merged at
// load, damaged values, the class-wide toolbar parameters, and the bar
// services the workspace loads and saves every toolbar through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_commands_usage.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "toolbar_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Commands = std::vector<uint32_t>;

constexpr const char* kSection = "ToolbarStateTest";
constexpr int kBarId = 35009;

// The bar's toolbar resource (commands, 0 a separator) and its image strip
// of three grey 16 x 15 images.
constexpr uint32_t kResourceId = 35009;
const Commands kResourceCommands = {57600, 57601, 0, 57603};
constexpr uint16_t kResourceWords[] = {1, 16, 15, 4, 57600, 57601, 0, 57603};
const res::TOOLBAR_RESOURCE kResourceToolbars[] = {{int32_t(kResourceId), kResourceWords}};
constexpr res::INK kGrey[] = {{'w', 0xC0C0C0}};
const char* const* StripRows() {
  static const std::string row(48, 'w');
  static const std::vector<const char*> rows(15, row.c_str());
  return rows.data();
}
const res::MODULE_RESOURCES& StateTestModule() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {int32_t(kResourceId), res::PIXEL_ART{48, 15, StripRows(), kGrey}}};
  static const res::MODULE_RESOURCES module = {"toolbar state tests", {}, {}, {}, bitmaps,
                                               kResourceToolbars,     {}, {}};
  return module;
}

// A fresh store on the settings file: what the next run would read.
SettingsStore Reopened() {
  return SettingsStore(AppProfile().Path());
}

std::string SectionPath(const std::string& below = {}) {
  return MakeKIVRegistryPath(below.empty() ? std::string(kSection)
                                           : std::string(kSection) + "\\" + below);
}

// A bar whose style of buttons cannot show text labels, as the menu bar.
class TextlessBar : public CKIVToolBar {
 public:
  bool SupportsTextLabels() const override { return false; }
};

Commands CommandsOf(const CKIVToolBar& bar) {
  Commands commands;
  for (const CKIVToolbarButton* button : bar.GetAllButtons())
    if (button != bar.m_pCustomizeButton) commands.push_back(button->m_nCommand);
  return commands;
}

// Buttons of the commands (0: a separator) appended to the bar.
void AddButtons(CKIVToolBar& bar, const Commands& commands) {
  for (uint32_t command : commands) {
    if (command == 0) {
      ASSERT_GE(bar.InsertSeparator(), 0);
    } else {
      auto* button = new CKIVToolbarButton(command, -1);
      if (bar.InsertButton(button) < 0) {
        delete button;
        FAIL() << "button " << command << " refused";
      }
    }
  }
}

// The bar's resource buttons as the toolbar resource had them.
void SetResourceButtons(CKIVToolBar& bar, const Commands& commands) {
  for (CKIVToolbarButton* button : bar.m_OrigButtons)
    delete button;
  bar.m_OrigButtons.clear();
  for (uint32_t command : commands) {
    auto* button = new CKIVToolbarButton(command, -1, nullptr, false, true);
    if (command == 0) button->m_nStyle = tbbs::kSeparator;
    bar.m_OrigButtons.push_back(button);
  }
}

Bytes StoredBytes(const std::string& key, const char* value) {
  Bytes bytes;
  Reopened().ReadBytes(std::string(kSection) + "\\" + key, value, &bytes);
  return bytes;
}

void PutBytes(const std::string& key, const char* value, const Bytes& bytes) {
  ASSERT_TRUE(AppProfile().WriteBytes(std::string(kSection) + "\\" + key, value, bytes));
}

class ToolbarStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&StateTestModule()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  void SetUp() override {
    ui::testing::ResetPlatform();
    ASSERT_NE(module_, res::kNoModule);
    CKIVToolBar::s_nResourceModule = module_;
    ASSERT_FALSE(AppProfile().Path().empty()) << "set SERIVOX_CONFIG_DIR";
    ClearSettings();
    ASSERT_TRUE(frame.Make(ui::Rect{50, 50, 850, 450}));
  }
  void TearDown() override {
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    CKIVToolBar::CleanUpImages();
    CKIVToolBar::SetSizes({23, 22}, {16, 15});
    CKIVToolBar::s_ForbiddenCommands.clear();
    CKIVToolBar::s_bShowTooltips = true;
    CKIVToolBar::s_bShowShortcutKeys = true;
    CKIVToolBar::SetLargeIcons(false);
    CKIVToolBar::s_nMenuAnimation = 0;
    CKIVToolBar::s_bRecentlyUsedMenus = true;
    CKIVToolBar::s_bMenuShadows = true;
    CKIVToolBar::s_bShowAllMenusAfterDelay = true;
    CKIVVisualManager::GetInstance()->m_bLook2000 = false;
    CKIVToolbarButton::s_bUpdateImages = true;
    KIVCommandsUsage().ClearCounts();
    KIVCommandImages::Instance().ResetAll();
    ui::testing::ResetPlatform();
    ClearSettings();
  }
  static void ClearSettings() {
    AppProfile().RemoveSectionTree(kSection);
    ASSERT_TRUE(AppProfile().Flush());
  }
  // A docked bar of the frame with the id and name.
  void MakeBar(CKIVToolBar& bar, int id = kBarId, const std::string& name = "Standard") {
    ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, id));
    bar.SetText(name);
  }

  static inline res::ModuleId module_ = res::kNoModule;
  toolbar_test::HookFrame frame;
  // Toolbars keep their resource buttons, as in the program.
  CKIVWorkspace workspace{true};
};

TEST_F(ToolbarStateTest, SavedBarWritesItsKeyNameButtonsAndResourceButtons) {
  CKIVToolBar bar;
  MakeBar(bar);
  AddButtons(bar, {57600, 0, 57601});
  SetResourceButtons(bar, {57600, 57601});

  ASSERT_TRUE(bar.SaveState(SectionPath(), -1));
  const SettingsStore stored = Reopened();
  const std::string key = std::string(kSection) + "\\KIVToolBar-35009";
  std::string name;
  EXPECT_TRUE(stored.ReadString(key, "Name", &name));
  EXPECT_EQ(name, "Standard");
  Bytes buttons, original;
  EXPECT_TRUE(stored.ReadBytes(key, "Buttons", &buttons));
  EXPECT_TRUE(stored.ReadBytes(key, "OriginalItems", &original));
  EXPECT_FALSE(buttons.empty());
  EXPECT_FALSE(original.empty());
  EXPECT_EQ(stored.Keys(key), (std::vector<std::string>{"Buttons", "Name", "OriginalItems"}));
}

// The key of a bar: its window's id for -1, another id given, and an extra
// id in hexadecimal right after the bar id.
TEST_F(ToolbarStateTest, KeyNamesFollowTheBarAndExtraIds) {
  struct Case {
    int barId;
    int extraId;
    const char* key;
  };
  const Case cases[] = {
      {-1, -1, "KIVToolBar-35009"},
      {700, -1, "KIVToolBar-700"},
      {-1, 0, "KIVToolBar-350090"},
      {35009, 0xE1AB, "KIVToolBar-35009e1ab"},
  };
  CKIVToolBar bar;
  MakeBar(bar);
  AddButtons(bar, {57600});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(bar.SaveState(SectionPath(), c.barId, c.extraId));
    EXPECT_FALSE(StoredBytes(c.key, "Buttons").empty());

    CKIVToolBar other;
    MakeBar(other, 300, "Other");
    EXPECT_TRUE(other.LoadState(SectionPath(), c.barId == -1 ? kBarId : c.barId, c.extraId));
    EXPECT_EQ(CommandsOf(other), Commands{57600});
    EXPECT_EQ(other.GetText(), "Standard");

    EXPECT_TRUE(bar.DeleteSavedState(SectionPath(), c.barId, c.extraId));
    EXPECT_FALSE(Reopened().HasSection(std::string(kSection) + "\\" + c.key));
    EXPECT_FALSE(other.LoadState(SectionPath(), c.barId == -1 ? kBarId : c.barId, c.extraId));
  }
}

// Without a caller's path the bars keep their keys in a section of their
// own.
TEST_F(ToolbarStateTest, SectionPathDefaultsToTheBarsOwnSection) {
  EXPECT_EQ(CKIVToolBar::SectionPathFor(SectionPath()), SectionPath());
  EXPECT_EQ(CKIVToolBar::SectionPathFor(""), MakeKIVRegistryPath("KIVToolBars"));
}

// The one-button bar's "Buttons" value, byte by byte: the list of buttons
// (a count, then each button's class name, schema and body as the button's
// header describes it), the bar's text-labels flag, the bar's name.
//   01 00                          one button
//   11 'CKIVToolbarButton'         class name, 17 bytes
//   01 00                          schema 1
//   00 E1 00 00                    command 57600
//   00 00 00 00                    style 0
//   05 00 00 00                    image 5
//   00                             empty caption
//   00 00 00 00  00 00 00 00       user image off, not from the command list
//   00 00 00 00  01 00 00 00       text not shown, image shown
//   00 00 00 00                    text labels off
//   08 'Standard'                  the bar's name
TEST_F(ToolbarStateTest, OneButtonBarStoresTheDocumentedBytesAndReadsThemBack) {
  Bytes expected = {0x01, 0x00, 0x11};
  for (char c : std::string("CKIVToolbarButton"))
    expected.push_back(uint8_t(c));
  const Bytes body = {0x01, 0x00, 0x00, 0xE1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08};
  expected.insert(expected.end(), body.begin(), body.end());
  for (char c : std::string("Standard"))
    expected.push_back(uint8_t(c));

  CKIVToolBar bar;
  MakeBar(bar);
  auto* button = new CKIVToolbarButton(57600, 5);
  ASSERT_EQ(bar.InsertButton(button), 0);
  ASSERT_TRUE(bar.SaveState(SectionPath(), -1));
  EXPECT_EQ(StoredBytes("KIVToolBar-35009", "Buttons"), expected);

  // Read by another bar and stored again, the bytes are the same.
  CKIVToolBar other;
  MakeBar(other, kBarId, "Unnamed");
  ASSERT_TRUE(other.LoadState(SectionPath(), -1));
  ASSERT_EQ(other.GetCount(), 1);
  EXPECT_EQ(other.GetButton(0)->GetImage(), 5);
  ClearSettings();
  ASSERT_TRUE(other.SaveState(SectionPath(), -1));
  EXPECT_EQ(StoredBytes("KIVToolBar-35009", "Buttons"), expected);
}

// What the user made of a bar comes back: order, captions, styles, text
// labels and name; check and press states do not (the command update sets
// the check again), nor do commands forbidden since.
TEST_F(ToolbarStateTest, LoadRestoresTheCustomisedBarButNotCheckStatesOrForbiddenCommands) {
  CKIVToolBar bar;
  MakeBar(bar);
  AddButtons(bar, {57601, 0, 57600, 57603});
  bar.GetButton(0)->m_nStyle = tbbs::kCheckBox | tbbs::kChecked | tbbs::kPressed;
  bar.GetButton(2)->m_strText = "&Save";
  bar.GetButton(2)->m_bShowText = true;
  bar.m_bTextLabels = true;
  ASSERT_TRUE(bar.SaveState(SectionPath(), -1));

  CKIVToolBar::s_ForbiddenCommands = {57603};
  CKIVToolBar other;
  MakeBar(other, kBarId, "Unnamed");
  ASSERT_TRUE(other.LoadState(SectionPath(), -1));
  EXPECT_EQ(CommandsOf(other), (Commands{57601, 0, 57600}));
  EXPECT_EQ(other.GetButton(0)->m_nStyle, tbbs::kCheckBox);
  EXPECT_EQ(other.GetButton(2)->m_strText, "&Save");
  EXPECT_TRUE(other.GetButton(2)->m_bShowText);
  EXPECT_TRUE(other.m_bTextLabels);
  EXPECT_EQ(other.GetText(), "Standard");
}

// A bar whose buttons cannot show text labels keeps its own setting,
// whatever the stored flag says.
TEST_F(ToolbarStateTest, TextLabelsFlagIsTakenOnlyByBarsThatSupportIt) {
  struct Case {
    bool supports;
    bool stored;
    bool before;
    bool expected;
  };
  const Case cases[] = {
      {true, true, false, true},
      {true, false, true, false},
      {false, true, false, false},
      {false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.supports << c.stored << c.before);
    CKIVToolBar saved;
    MakeBar(saved);
    AddButtons(saved, {57600});
    saved.m_bTextLabels = c.stored;
    ASSERT_TRUE(saved.SaveState(SectionPath(), -1));

    std::unique_ptr<CKIVToolBar> bar =
        c.supports ? std::make_unique<CKIVToolBar>() : std::make_unique<TextlessBar>();
    MakeBar(*bar, 301, "Menu");
    bar->m_bTextLabels = c.before;
    ASSERT_TRUE(bar->LoadState(SectionPath(), kBarId));
    EXPECT_EQ(bar->m_bTextLabels, c.expected);
  }
}

// The resource of a bar may gain, lose or reorder commands between a save
// and the next load; the user's changes stay, the resource's are merged.
TEST_F(ToolbarStateTest, ChangedResourceIsMergedIntoTheLoadedBar) {
  struct Case {
    const char* name;
    Commands resourceAtSave;
    Commands bar;  // the user's bar when it was saved
    Commands resourceAtLoad;
    Commands loaded;
    bool changed;
  };
  const Case cases[] = {
      {"unchanged",
       {57600, 57601, 57603},
       {57603, 57600, 33003},
       {57600, 57601, 57603},
       {57603, 57600, 33003},
       false},
      {"command added",
       {57600, 57601, 57603},
       {57603, 57600, 33003},
       {57600, 57607, 57601, 57603},
       {57603, 57607, 57600, 33003},
       true},
      {"added past a shorter bar",
       {57600, 57601, 57603},
       {57600},
       {57600, 57601, 57603, 57607},
       {57600, 57607},
       true},
      {"separator added",
       {57600, 57601},
       {57600, 57601},
       {57600, 0, 57601},
       {57600, 0, 57601},
       true},
      {"command removed after a move",
       {57600, 57601, 57603},
       {57601, 57600, 57603, 57601},
       {57600, 57603},
       {57600, 57603, 57601},
       true},
      {"commands reordered", {57600, 57601}, {57600, 57601}, {57601, 57600}, {57600, 57601}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSettings();
    {
      CKIVToolBar saved;
      MakeBar(saved);
      AddButtons(saved, c.bar);
      SetResourceButtons(saved, c.resourceAtSave);
      ASSERT_TRUE(saved.SaveState(SectionPath(), -1));
    }
    CKIVToolBar bar;
    MakeBar(bar);
    SetResourceButtons(bar, c.resourceAtLoad);
    ASSERT_TRUE(bar.LoadState(SectionPath(), -1));
    EXPECT_EQ(CommandsOf(bar), c.loaded);
    EXPECT_EQ(bar.ResourceHasChanged(), c.changed);
  }
}

// Without a workspace that keeps resource buttons nothing of them is
// written or merged.
TEST_F(ToolbarStateTest, ResourceButtonsNeedAWorkspaceThatKeepsThem) {
  CKIVWorkspace plain(false);
  CKIVToolBar bar;
  MakeBar(bar);
  AddButtons(bar, {57600});
  SetResourceButtons(bar, {57600});
  ASSERT_TRUE(bar.SaveState(SectionPath(), -1));
  EXPECT_TRUE(StoredBytes("KIVToolBar-35009", "OriginalItems").empty());
  SetResourceButtons(bar, {57600, 57601});
  ASSERT_TRUE(bar.LoadState(SectionPath(), -1));
  EXPECT_EQ(CommandsOf(bar), Commands{57600});
  EXPECT_FALSE(bar.ResourceHasChanged());
}

// An object record of a class the bar must not hold: the toolbar class
// itself is registered but is no button.
Bytes ForeignClassValue() {
  (void)CKIVToolBar::Class();  // registered, as in the program
  ui::Archive archive;
  archive.WriteCount(1);
  archive.WriteString("CKIVToolBar");
  archive.WriteU16(1);
  archive.WriteI32(0);
  archive.WriteString("x");
  return archive.Bytes();
}

// "Buttons" and "OriginalItems" come from a file the user can edit: a value
// that does not read back as buttons leaves the bar with its resource's
// buttons, and the load fails.
TEST_F(ToolbarStateTest, DamagedStoredValuesReloadTheBarFromItsResource) {
  Bytes good;
  {
    CKIVToolBar saved;
    MakeBar(saved);
    AddButtons(saved, {57601, 57600});
    SetResourceButtons(saved, kResourceCommands);
    ASSERT_TRUE(saved.SaveState(SectionPath(), -1));
    good = StoredBytes("KIVToolBar-35009", "Buttons");
    ASSERT_FALSE(good.empty());
  }
  Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  huge.insert(huge.end(), good.begin() + 2, good.end());
  Bytes unknownClass = good;
  unknownClass[3] = 'X';  // "XKIVToolbarButton"
  Bytes longName = good;
  longName[2] = 0xFE;  // a class name longer than the value

  struct Case {
    const char* name;
    const char* value;
    Bytes bytes;
  };
  const Case cases[] = {
      {"cut inside a button", "Buttons", Bytes(good.begin(), good.begin() + 30)},
      {"cut before the name", "Buttons", Bytes(good.begin(), good.end() - 9)},
      {"count past the bytes", "Buttons", huge},
      {"unknown class", "Buttons", unknownClass},
      {"class name past the bytes", "Buttons", longName},
      {"foreign class", "Buttons", ForeignClassValue()},
      {"foreign resource buttons", "OriginalItems", ForeignClassValue()},
      {"cut resource buttons", "OriginalItems", Bytes{0x02, 0x00, 0x11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBytes("KIVToolBar-35009", "Buttons", good);
    PutBytes("KIVToolBar-35009", c.value, c.bytes);
    CKIVToolBar bar;
    MakeBar(bar);
    ASSERT_TRUE(bar.LoadFromResource(kResourceId));
    ASSERT_TRUE(bar.HasResource());
    bar.RemoveButton(0);
    EXPECT_FALSE(bar.LoadState(SectionPath(), -1));
    EXPECT_EQ(CommandsOf(bar), kResourceCommands);
    for (const CKIVToolbarButton* button : bar.GetAllButtons())
      EXPECT_TRUE(button->IsKindOf(CKIVToolbarButton::Class()));
  }
}

TEST_F(ToolbarStateTest, RemoveCommandButtonsTakesEveryButtonOfTheCommand) {
  CKIVToolBar bar;
  MakeBar(bar);
  AddButtons(bar, {57600, 57601, 57600, 57603});
  KIVToolbarState& state = bar;
  EXPECT_TRUE(state.RemoveCommandButtons(57600));
  EXPECT_EQ(CommandsOf(bar), (Commands{57601, 57603}));
  EXPECT_FALSE(state.RemoveCommandButtons(57600));
  EXPECT_EQ(CommandsOf(bar), (Commands{57601, 57603}));
}

// ---- The toolbar parameters ----

struct Parameters {
  bool tooltips, shortcutKeys, largeIcons;
  int animation;
  bool recentlyUsed, shadows, showAllAfterDelay, look2000;
  int32_t usageTotal;
  bool operator==(const Parameters&) const = default;
};

Parameters CurrentParameters() {
  return {CKIVToolBar::GetShowTooltips(),
          CKIVToolBar::GetShowShortcutKeys(),
          CKIVToolBar::IsLargeIcons(),
          CKIVToolBar::s_nMenuAnimation,
          CKIVToolBar::s_bRecentlyUsedMenus,
          CKIVToolBar::s_bMenuShadows,
          CKIVToolBar::s_bShowAllMenusAfterDelay,
          CKIVVisualManager::GetInstance()->m_bLook2000,
          KIVCommandsUsage().Total()};
}

const Parameters kDefaultParameters = {true, true, false, 0, true, true, true, false, 0};
// Every setting away from its default.
const Parameters kOtherParameters = {false, false, true, 2, false, false, false, true, 3};

void SetOtherParameters() {
  CKIVToolBar::SetShowTooltips(false);
  CKIVToolBar::SetShowShortcutKeys(false);
  CKIVToolBar::SetLargeIcons(true);
  CKIVToolBar::s_nMenuAnimation = 2;
  CKIVToolBar::s_bRecentlyUsedMenus = false;
  CKIVToolBar::s_bMenuShadows = false;
  CKIVToolBar::s_bShowAllMenusAfterDelay = false;
  CKIVVisualManager::GetInstance()->SetLook2000(true);
  KIVCommandsUsage().ClearCounts();
  for (uint32_t command : {100u, 100u, 200u})
    KIVCommandsUsage().CountCommand(command);
}

void SetDefaultParameters() {
  CKIVToolBar::SetShowTooltips(true);
  CKIVToolBar::SetShowShortcutKeys(true);
  CKIVToolBar::SetLargeIcons(false);
  CKIVToolBar::s_nMenuAnimation = 0;
  CKIVToolBar::s_bRecentlyUsedMenus = true;
  CKIVToolBar::s_bMenuShadows = true;
  CKIVToolBar::s_bShowAllMenusAfterDelay = true;
  CKIVVisualManager::GetInstance()->SetLook2000(false);
  KIVCommandsUsage().ClearCounts();
}

const std::string kParametersKey = std::string(kSection) + "\\KIVToolbarParameters";

TEST_F(ToolbarStateTest, ParametersHaveTheirDefaultsBeforeAnyLoad) {
  Parameters expected = kDefaultParameters;
  // Commands counted by other cases are no parameter default.
  expected.usageTotal = KIVCommandsUsage().Total();
  EXPECT_EQ(CurrentParameters(), expected);
}

TEST_F(ToolbarStateTest, ParametersRoundTripAndAMissingKeyChangesNothing) {
  EXPECT_FALSE(CKIVToolBar::LoadParameters(SectionPath()));
  EXPECT_EQ(CurrentParameters(), kDefaultParameters);

  SetOtherParameters();
  ASSERT_TRUE(CKIVToolBar::SaveParameters(SectionPath()));
  EXPECT_EQ(Reopened().Keys(kParametersKey),
            (std::vector<std::string>{"CommandsUsage", "LargeIcons", "Look2000", "MenuAnimation",
                                      "MenuShadows", "RecentlyUsedMenus", "ShortcutKeys",
                                      "ShowAllMenusAfterDelay", "Tooltips"}));
  SetDefaultParameters();
  EXPECT_TRUE(CKIVToolBar::LoadParameters(SectionPath()));
  EXPECT_EQ(CurrentParameters(), kOtherParameters);
  EXPECT_EQ(KIVCommandsUsage().GetUseCount(100), 2);
}

// A key that lacks one value (an older version wrote it, or the user
// edited it) costs that value only: the others are read, the missing one
// keeps its default (the animation and the look start from 0), and the
// load answers false.
TEST_F(ToolbarStateTest, ParametersKeyLackingOneValueKeepsEveryOther) {
  struct Case {
    const char* missing;
    Parameters expected;
  };
  Parameters noTooltips = kOtherParameters, noAnimation = kOtherParameters,
             noLook = kOtherParameters, noUsage = kOtherParameters, noShadows = kOtherParameters;
  noTooltips.tooltips = true;
  noAnimation.animation = 0;
  noLook.look2000 = false;
  noUsage.usageTotal = 0;
  noShadows.shadows = true;
  const Case cases[] = {
      {"Tooltips", noTooltips}, {"MenuAnimation", noAnimation}, {"MenuShadows", noShadows},
      {"Look2000", noLook},     {"CommandsUsage", noUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    SetOtherParameters();
    ASSERT_TRUE(CKIVToolBar::SaveParameters(SectionPath()));
    AppProfile().Remove(kParametersKey, c.missing);
    SetDefaultParameters();
    // The animation read is never left over from before.
    CKIVToolBar::s_nMenuAnimation = 1;
    EXPECT_FALSE(CKIVToolBar::LoadParameters(SectionPath()));
    EXPECT_EQ(CurrentParameters(), c.expected);
  }
}

// ---- The bar services ----

TEST_F(ToolbarStateTest, BarServicesAnswerForTheToolbarClass) {
  KIVBarServices* before = SetKIVBarServices(nullptr);
  CKIVToolBar::InstallBarServices();
  KIVBarServices& services = KIVBars();
  CKIVToolBar bar;
  MakeBar(bar);
  CKIVToolBar windowless;

  const std::vector<KIVToolbarState*> toolbars = services.Toolbars();
  const auto listed = [&toolbars](KIVToolbarState* state) {
    return std::find(toolbars.begin(), toolbars.end(), state) != toolbars.end();
  };
  EXPECT_TRUE(listed(&bar));
  EXPECT_EQ(bar.BarWindow(), &bar);
  EXPECT_EQ(windowless.BarWindow(), nullptr);

  services.SetImageRegistration(false);
  EXPECT_FALSE(CKIVToolbarButton::s_bUpdateImages);
  services.SetImageRegistration(true);
  EXPECT_TRUE(CKIVToolbarButton::s_bUpdateImages);

  SetOtherParameters();
  EXPECT_TRUE(services.SaveParameters(SectionPath()));
  SetDefaultParameters();
  EXPECT_TRUE(services.LoadParameters(SectionPath()));
  EXPECT_EQ(CurrentParameters(), kOtherParameters);
  // The other answers stay the defaults.
  EXPECT_FALSE(services.IsForbiddenCommand(57600));
  SetKIVBarServices(before);
}

// The workspace saves and loads the real toolbars and the parameters
// through the installed services.
TEST_F(ToolbarStateTest, WorkspaceRoundTripsARealToolbarAndTheParameters) {
  KIVBarServices* before = SetKIVBarServices(nullptr);
  CKIVToolBar::InstallBarServices();
  CKIVFrameImpl impl(&frame);
  CKIVToolBar bar;
  MakeBar(bar);
  AddButtons(bar, {57603, 0, 57600});
  SetResourceButtons(bar, {57600, 57603});
  SetOtherParameters();
  const std::string section = std::string(kSection) + "\\Workspace";
  ASSERT_TRUE(workspace.SaveState(section.c_str(), &impl));
  EXPECT_FALSE(Reopened().Keys(section + "\\KIVToolBar-35009").empty());

  SetDefaultParameters();
  bar.DeleteAllButtons();
  AddButtons(bar, {57601});
  ASSERT_TRUE(workspace.LoadState(section.c_str(), &impl));
  EXPECT_EQ(CommandsOf(bar), (Commands{57603, 0, 57600}));
  EXPECT_EQ(CurrentParameters(), kOtherParameters);
  SetKIVBarServices(before);
}

}  // namespace
