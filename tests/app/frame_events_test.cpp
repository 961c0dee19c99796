// The main frame's panels, bars and toolbars from the View menu, the
// toolbars' list and context menu, the popup hooks, and the frame's own
// events (colour and setting changes, the tablet), on the hub's fakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hub_fakes.h"
#include "framework/kiv_key_map_dialog.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "model/program_options.h"
#include "platform/controls_lists.h"
#include "platform/menu.h"
#include "settings/settings_store.h"
#include "views/draw_resources.h"

namespace frame_events_test {

using hubtest::FakeDocument;

constexpr uint32_t kMastersToggle = 32945;
constexpr uint32_t kAxisToggle = 32955;
constexpr uint32_t kEditingLayersToggle = 33242;
constexpr uint32_t kPrimitivesToggle = 32977;
constexpr uint32_t kFontMapToggle = 33376;
constexpr uint32_t kFontsToggle = 32946;
constexpr uint32_t kCollectionToggle = 33272;
constexpr uint32_t kOutputToggle = 163;
constexpr uint32_t kPreviewToggle = 33263;
constexpr uint32_t kMacroPanelToggle = 33221;
constexpr uint32_t kMacroToolbarToggle = 33220;
constexpr uint32_t kStandardToggle = 35009;
constexpr uint32_t kLayersToolbarToggle = 35012;
constexpr uint32_t kFirstUserToolbar = 32771;
constexpr uint32_t kAutoHide = 33177;
constexpr uint32_t kTraceBackground = 33042;

// A menu command's state as the update pass leaves it: enabled, and the
// tick (0 none).
struct UiState {
  bool enabled;
  int check;
};
UiState StateOf(FMAIN& frame, uint32_t id) {
  ui::CommandUI ui;
  ui.id = id;
  ui::CommandTarget* entry = &frame;
  const bool answered = ui::RouteCommandUI(entry, &ui);
  const bool byHandler = ui::RouteHasCommandHandler(entry, id);
  return {ui.enabled.value_or(answered || byHandler), ui.check.value_or(0)};
}

// The items of a popup as "id:text" ("-" for a separator, "id:text*" ticked).
std::vector<std::string> ItemsOf(CKIVPopupMenu* popup) {
  std::vector<std::string> out;
  for (const CKIVToolbarButton* b : popup->GetMenuBar()->GetAllButtons()) {
    if (b->IsSeparator()) {
      out.push_back("-");
      continue;
    }
    out.push_back(std::to_string(b->m_nCommand) + ":" + b->m_strText +
                  ((b->m_nStyle & tbbs::kChecked) ? "*" : ""));
  }
  return out;
}

std::vector<CKIVPopupMenu*> OpenPopups() {
  std::vector<CKIVPopupMenu*> out;
  for (ui::Window* w : ui::Window::TopLevelWindows())
    if (auto* popup = dynamic_cast<CKIVPopupMenu*>(w)) out.push_back(popup);
  return out;
}

// Services whose tablet binding answers from a script.
class TabletServices : public apptest::RecordingServices {
 public:
  bool answers = true;
  uint32_t pressure = 0;
  std::vector<std::string> packets;
  bool TabletPacket(intptr_t context, uintptr_t serial, uint32_t* out) override {
    packets.push_back(std::to_string(context) + " " + std::to_string(serial));
    if (answers) *out = pressure;
    return answers;
  }
};

class FrameEvents : public hubtest::HubCase {
 protected:
  void TearDown() override {
    for (CKIVPopupMenu* popup : OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
    CKIVToolBar::s_bCustomizeMode = false;
    g_PythonAvailable = 0;
    g_TabletProximity = 0;
    g_TabletPressure = 0;
    HubCase::TearDown();
  }

  // The panels and bars made, then a new frame with them.
  void MakeOnly(bool panelsMade, bool barsMade) {
    for (bool& made : panels_.makePanels)
      made = panelsMade;
    for (bool& made : panels_.makeBars)
      made = barsMade;
    Reload();
  }

  // The menu bar's drop-down of a title, opened as a click opens it.
  CKIVPopupMenu* OpenMenuBarTitle(const std::string& title) {
    CKIVMenuBar& bar = frame().menuBar();
    for (CKIVToolbarButton* b : bar.GetAllButtons()) {
      auto* button = dynamic_cast<CKIVToolbarMenuButton*>(b);
      if (button == nullptr || button->m_strText != title) continue;
      if (!button->OpenPopupMenu(&bar)) return nullptr;
      return button->m_popupMenu;
    }
    return nullptr;
  }
  // A sub-menu of an open popup, opened from its item.
  static CKIVPopupMenu* OpenSubMenu(CKIVPopupMenu* popup, const std::string& title) {
    CKIVPopupMenuBar* items = popup->GetMenuBar();
    for (CKIVToolbarButton* b : items->GetAllButtons()) {
      auto* button = dynamic_cast<CKIVToolbarMenuButton*>(b);
      if (button == nullptr || button->m_strText != title) continue;
      if (!button->OpenPopupMenu(items)) return nullptr;
      return button->m_popupMenu;
    }
    return nullptr;
  }
  // A context menu of the items (id, text; id 0 a separator) over the frame.
  CKIVPopupMenu* OpenContextMenu(const std::vector<std::pair<uint32_t, const char*>>& items) {
    auto menu = ui::Menu::CreatePopup();
    for (const auto& [id, text] : items) {
      if (id == 0)
        menu->AppendSeparator();
      else
        menu->Append(ui::mf::kString, id, text);
    }
    auto* popup = new CKIVPopupMenu;
    if (!popup->Create(&frame(), 300, 200, std::move(menu))) return nullptr;
    return popup;
  }
};

// ---------------------------------------------------------------------------
// The toggles' rules.

TEST_F(FrameEvents, TogglesAreEnabledAndTickedByTheirRules) {
  struct Case {
    const char* name;
    uint32_t command;
    intptr_t kind;     // the active document window's kind (0: none)
    int masters;       // of the current font (0: no font)
    bool made;         // the panel or bar (or user toolbar) exists
    bool shown;        // it shows
    bool interpreter;  // the interpreter is bound
    bool enabled;
    int check;
  };
  const Case cases[] = {
      // Masters: not over a font window, and only for a font with masters.
      {"masters, no window", kMastersToggle, 0, 2, true, false, false, true, 0},
      {"masters, glyph window, shown", kMastersToggle, kGlyphWindowKind, 2, true, true, false,
       true, 1},
      {"masters, metrics window", kMastersToggle, kMetricsWindowKind, 2, true, false, false, true,
       0},
      {"masters, font window", kMastersToggle, kFontWindowKind, 2, true, true, false, false, 1},
      {"masters, one master", kMastersToggle, kGlyphWindowKind, 1, true, false, false, false, 0},
      {"masters, no font", kMastersToggle, kGlyphWindowKind, 0, true, false, false, false, 0},
      {"masters, not made", kMastersToggle, kGlyphWindowKind, 2, false, false, false, true, 0},
      // Axis: any window, a font with masters.
      {"axis, font window", kAxisToggle, kFontWindowKind, 2, true, false, false, true, 0},
      {"axis, shown", kAxisToggle, 0, 2, true, true, false, true, 1},
      {"axis, one master", kAxisToggle, kGlyphWindowKind, 1, true, false, false, false, 0},
      // Editing Layers and Primitives: a glyph window with a font.
      {"layers, glyph window", kEditingLayersToggle, kGlyphWindowKind, 1, true, true, false, true,
       1},
      {"layers, metrics window", kEditingLayersToggle, kMetricsWindowKind, 1, true, false, false,
       false, 0},
      {"layers, glyph window without a font", kEditingLayersToggle, kGlyphWindowKind, 0, true,
       false, false, false, 0},
      {"primitives, glyph window", kPrimitivesToggle, kGlyphWindowKind, 2, true, false, false,
       true, 0},
      {"primitives, font window", kPrimitivesToggle, kFontWindowKind, 1, true, true, false, false,
       1},
      {"primitives, no window", kPrimitivesToggle, 0, 1, true, false, false, false, 0},
      // Font Map: always.
      {"font map, no font", kFontMapToggle, 0, 0, true, true, false, true, 1},
      {"font map, not made", kFontMapToggle, 0, 0, false, false, false, true, 0},
      // The docking bars: always.
      {"fonts bar, shown", kFontsToggle, 0, 0, true, true, false, true, 1},
      {"output bar, hidden", kOutputToggle, kGlyphWindowKind, 1, true, false, false, true, 0},
      {"collection bar, not made", kCollectionToggle, 0, 0, false, false, false, true, 0},
      // The macro bar and toolbar: with the interpreter, or to hide them.
      {"macro panel, no interpreter", kMacroPanelToggle, 0, 0, true, false, false, false, 0},
      {"macro panel, no interpreter, shown", kMacroPanelToggle, 0, 0, true, true, false, true, 1},
      {"macro panel, interpreter", kMacroPanelToggle, 0, 0, true, false, true, true, 0},
      {"macro panel, interpreter, not made", kMacroPanelToggle, 0, 0, false, false, true, true, 0},
      {"macro toolbar, no interpreter", kMacroToolbarToggle, 0, 0, true, false, false, false, 0},
      {"macro toolbar, no interpreter, shown", kMacroToolbarToggle, 0, 0, true, true, false, true,
       1},
      {"macro toolbar, interpreter, shown", kMacroToolbarToggle, 0, 0, true, true, true, true, 1},
      // The toolbars by id: only those that exist.
      {"standard toolbar, shown", kStandardToggle, 0, 0, true, true, false, true, 1},
      {"standard toolbar, hidden", kStandardToggle, 0, 0, true, false, false, true, 0},
      {"layers toolbar, not made", kLayersToolbarToggle, 0, 0, false, false, false, false, 0},
      // The user toolbars: only those that exist.
      {"user toolbar, shown", kFirstUserToolbar, 0, 0, true, true, false, true, 1},
      {"user toolbar, hidden", kFirstUserToolbar, 0, 0, true, false, false, true, 0},
      {"user toolbar, none in its place", kFirstUserToolbar + 1, 0, 0, false, false, false,
       false, 0},
  };
  bool panelsMade = true, barsMade = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Panels and bars are made with the frame: a frame of its own for the
    // cases without them.
    const bool panelsWanted = c.made || (c.command != kMastersToggle &&
                                         c.command != kFontMapToggle);
    const bool barsWanted = c.made || (c.command != kCollectionToggle &&
                                       c.command != kMacroPanelToggle);
    if (panelsWanted != panelsMade || barsWanted != barsMade) {
      panelsMade = panelsWanted;
      barsMade = barsWanted;
      MakeOnly(panelsMade, barsMade);
    }
    while (g_FontRegistry.Count() > 0)
      g_FontRegistry.RemoveFont(0);
    g_FontRegistry.current = -1;
    int32_t font = -1;
    if (c.masters > 0) {
      font = AddFont("Font");
      if (c.masters > 1) {
        ASSERT_EQ(g_FontRegistry.GetFont(font)->AddAxis("Weight"), 1);
      }
    }
    FakeDocument* window = c.kind != 0 ? OpenDocument(c.kind, font) : nullptr;
    g_PythonAvailable = c.interpreter ? 1 : 0;

    // What the command shows and hides, put in the state of the case.
    ui::Window* target = nullptr;
    CKIVToolBar* userBar = nullptr;
    switch (c.command) {
      case kMastersToggle:
        target = panels_.PanelFrame(kPanelMasters);
        break;
      case kAxisToggle:
        target = panels_.PanelFrame(kPanelAxis);
        break;
      case kEditingLayersToggle:
        target = panels_.PanelFrame(kPanelEditingLayers);
        break;
      case kPrimitivesToggle:
        target = panels_.PanelFrame(kPanelPrimitives);
        break;
      case kFontMapToggle:
        target = panels_.PanelFrame(kPanelFontMap);
        break;
      case kFontsToggle:
        target = panels_.Bar(kBarFonts);
        break;
      case kOutputToggle:
        target = panels_.Bar(kBarOutput);
        break;
      case kCollectionToggle:
        target = panels_.Bar(kBarCollection);
        break;
      case kMacroPanelToggle:
        target = panels_.Bar(kBarMacro);
        break;
      case kMacroToolbarToggle:
        target = &frame().macroBar();
        break;
      case kStandardToggle:
        target = &frame().standardBar();
        break;
      default:
        // One user toolbar, in the first place.
        userBar = frame().core().CreateUserToolbar("Mine");
        ASSERT_NE(userBar, nullptr);
        target = userBar;
        break;
    }
    if (target != nullptr) {
      if (auto* bar = dynamic_cast<ui::ControlBar*>(target))
        ui::ShowControlBar(&frame(), bar, c.shown, false);
      else
        target->Show(c.shown ? ui::sw::kShowNA : ui::sw::kHide);
    }

    const UiState state = StateOf(frame(), c.command);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.check, c.check);

    if (userBar != nullptr) frame().core().DeleteUserToolbar(userBar);
    if (ui::IsWindow(window)) window->Destroy();
  }
}

// ---------------------------------------------------------------------------
// What the toggles do.

TEST_F(FrameEvents, APanelToggleShowsAndHidesItsPanelAndKeepsWhatTheUserWants) {
  const int32_t font = AddFont("Font");
  ASSERT_EQ(g_FontRegistry.GetFont(font)->AddAxis("Weight"), 1);
  OpenDocument(kGlyphWindowKind, font, 3);
  ASSERT_FALSE(panels_.Visible(kPanelMasters));
  Command(kMastersToggle);
  EXPECT_TRUE(panels_.Visible(kPanelMasters));
  EXPECT_EQ(frame().panelPlace(kPanelMasters).wanted, 1);
  EXPECT_EQ(StateOf(frame(), kMastersToggle).check, 1);
  // Showing a panel takes no activation from the document window.
  EXPECT_NE(ui::Window::GetActive(), panels_.PanelFrame(kPanelMasters));
  Command(kMastersToggle);
  EXPECT_FALSE(panels_.Visible(kPanelMasters));
  EXPECT_EQ(frame().panelPlace(kPanelMasters).wanted, 0);

  // A panel that was never made: nothing happens, nothing is wanted.
  MakeOnly(false, true);
  Command(kFontMapToggle);
  EXPECT_EQ(frame().panelPlace(kPanelFontMap).wanted, 0);
  frame().TogglePanel(-1);
  frame().TogglePanel(kPanelCount);
}

TEST_F(FrameEvents, BarTogglesShowAndHideTheirBarsAndHandTheirPanesWhatIsCurrent) {
  const int32_t font = AddFont("Font");
  FakeDocument* glyphWindow = OpenDocument(kGlyphWindowKind, font, 41);
  ASSERT_NE(glyphWindow, nullptr);
  const auto shown = [](ui::Window* w) { return (w->style() & ui::ws::kVisible) != 0; };

  // Collection/Classes: both panes take the current font when it shows.
  panels_.Forget();
  Command(kCollectionToggle);
  EXPECT_TRUE(shown(panels_.Bar(kBarCollection)));
  EXPECT_EQ(panels_.calls, (std::vector<std::string>{"CollectionSetFont Font forced",
                                                      "ClassesSetFont Font forced"}));
  panels_.Forget();
  Command(kCollectionToggle);
  EXPECT_FALSE(shown(panels_.Bar(kBarCollection)));
  EXPECT_TRUE(panels_.calls.empty());

  // Preview: the anchors and preview panes take the glyph window's glyph.
  Command(kPreviewToggle);
  EXPECT_TRUE(shown(panels_.Bar(kBarPreview)));
  EXPECT_EQ(panels_.calls, (std::vector<std::string>{"AnchorsSetGlyph Font 41 forced",
                                                      "PreviewSetFont Font 41 forced"}));
  Command(kPreviewToggle);
  // Over a font window the panes keep what they have.
  glyphWindow->Destroy();
  OpenDocument(kFontWindowKind, font);
  panels_.Forget();
  Command(kPreviewToggle);
  EXPECT_TRUE(shown(panels_.Bar(kBarPreview)));
  EXPECT_TRUE(panels_.calls.empty());

  // Fonts, Output, OpenType.
  for (const auto& [command, bar] : {std::pair{kFontsToggle, kBarFonts},
                                     std::pair{kOutputToggle, kBarOutput},
                                     std::pair{uint32_t(33202), kBarOpenType}}) {
    Command(command);
    EXPECT_TRUE(shown(panels_.Bar(bar))) << command;
    Command(command);
    EXPECT_FALSE(shown(panels_.Bar(bar))) << command;
  }

  // The macro bar without the interpreter: never shown, but hidden when it
  // shows.
  ui::ControlBar* macro = panels_.Bar(kBarMacro);
  Command(kMacroPanelToggle);
  EXPECT_FALSE(shown(macro));
  ui::ShowControlBar(&frame(), macro, true, false);
  Command(kMacroPanelToggle);
  EXPECT_FALSE(shown(macro));
  g_PythonAvailable = 1;
  Command(kMacroPanelToggle);
  EXPECT_TRUE(shown(macro));
  Command(kMacroToolbarToggle);
  EXPECT_TRUE(shown(&frame().macroBar()));

  // The toolbars by id.
  Command(kStandardToggle);
  EXPECT_FALSE(shown(&frame().standardBar()));
  Command(kStandardToggle);
  EXPECT_TRUE(shown(&frame().standardBar()));
  Command(kLayersToolbarToggle);  // no such toolbar: nothing

  // Without the bars the toggles do nothing.
  MakeOnly(true, false);
  Command(kCollectionToggle);
  Command(kPreviewToggle);
  EXPECT_TRUE(panels_.calls.empty());
}

TEST_F(FrameEvents, UserToolbarCommandsShowAndHideTheToolbarOfTheirPlace) {
  CKIVToolBar* first = frame().core().CreateUserToolbar("First");
  CKIVToolBar* second = frame().core().CreateUserToolbar("Second");
  ASSERT_TRUE(first && second);
  const auto shown = [](ui::Window* w) { return (w->style() & ui::ws::kVisible) != 0; };
  ASSERT_TRUE(shown(first) && shown(second));
  Command(kFirstUserToolbar + 1);
  EXPECT_TRUE(shown(first));
  EXPECT_FALSE(shown(second));
  Command(kFirstUserToolbar + 1);
  EXPECT_TRUE(shown(second));
  Command(kFirstUserToolbar);
  EXPECT_FALSE(shown(first));
  // Places without a toolbar do nothing.
  Command(kFirstUserToolbar + 2);
  Command(kFirstUserToolbar + 10);
  EXPECT_FALSE(shown(first));
  EXPECT_TRUE(shown(second));
}

TEST_F(FrameEvents, AutoHideKeyboardMapAndHelpCommands) {
  g_Options->HideToolbars = 0;
  Command(kAutoHide);
  EXPECT_EQ(g_Options->HideToolbars, 1);
  EXPECT_EQ(StateOf(frame(), kAutoHide).check, 1);
  Command(kAutoHide);
  EXPECT_EQ(g_Options->HideToolbars, 0);
  EXPECT_EQ(StateOf(frame(), kAutoHide).check, 0);

  Command(33348);
  EXPECT_EQ(dialogs_.calls, std::vector<std::string>{"KeyboardMap"});

  // Always enabled: the Windows dialog, the keyboard map, About and the
  // help commands that do nothing.
  for (uint32_t command : {33346u, 33348u, 33043u, 33160u, 57666u, 57668u}) {
    EXPECT_TRUE(StateOf(frame(), command).enabled) << command;
    EXPECT_TRUE(ui::RouteHasCommandHandler(&frame(), command)) << command;
  }
  Command(33160);
  Command(57666);
  Command(57668);
  EXPECT_EQ(dialogs_.calls.size(), 1u);
}

// ---------------------------------------------------------------------------
// Popup menus.

TEST_F(FrameEvents, WithoutAnAutotracerTraceBackgroundLeavesEveryPopupUnlessCustomising) {
  struct Case {
    const char* name;
    int autotracer;
    bool customizing;
    bool kept;
  };
  const Case cases[] = {
      {"no autotracer", 0, false, false},
      {"no autotracer, customising", 0, true, true},
      {"an autotracer", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->AutotracePresent = c.autotracer;
    CKIVToolBar::s_bCustomizeMode = c.customizing;
    // A context menu, and a sub-menu of it, each holding the command.
    CKIVPopupMenu* popup =
        OpenContextMenu({{57600, "&New"}, {kTraceBackground, "Trace Background"}, {57601, "&Open"}});
    ASSERT_NE(popup, nullptr);
    const std::vector<std::string> expected =
        c.kept ? std::vector<std::string>{"57600:&New", "33042:Trace Background", "57601:&Open"}
               : std::vector<std::string>{"57600:&New", "57601:&Open"};
    EXPECT_EQ(ItemsOf(popup), expected);
    popup->CloseMenu();
    CKIVPopupMenu* second = OpenContextMenu({{kTraceBackground, "Trace Background"}});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ItemsOf(second).size(), c.kept ? 1u : 0u);
    second->CloseMenu();
    CKIVToolBar::s_bCustomizeMode = false;
  }
}

TEST_F(FrameEvents, TheToolbarsPlaceholderBecomesTheToolbarListEachTimeTheMenuOpens) {
  CKIVPopupMenu* view = OpenMenuBarTitle("&View");
  ASSERT_NE(view, nullptr);
  CKIVPopupMenu* toolbars = OpenSubMenu(view, "&Toolbars");
  ASSERT_NE(toolbars, nullptr);
  // The Macro toolbar starts hidden; no user toolbar exists.
  EXPECT_EQ(ItemsOf(toolbars),
            (std::vector<std::string>{"35009:Standard*", "30008:Panels*", "35010:Tools*",
                                      "33220:Macro", "-", "33177:Auto hide",
                                      "33344:&Customize..."}));
  view->CloseMenu();

  // Two user toolbars, the first hidden; the list is made again.
  CKIVToolBar* first = frame().core().CreateUserToolbar("Mine");
  ASSERT_NE(frame().core().CreateUserToolbar("Yours"), nullptr);
  ASSERT_NE(first, nullptr);
  ui::ShowControlBar(&frame(), first, false, false);
  view = OpenMenuBarTitle("&View");
  ASSERT_NE(view, nullptr);
  toolbars = OpenSubMenu(view, "&Toolbars");
  ASSERT_NE(toolbars, nullptr);
  EXPECT_EQ(ItemsOf(toolbars),
            (std::vector<std::string>{"35009:Standard*", "30008:Panels*", "35010:Tools*",
                                      "33220:Macro", "32771:Mine", "32772:Yours*", "-",
                                      "33177:Auto hide", "33344:&Customize..."}));
  view->CloseMenu();

  // While customising the placeholder stays and its popup does not open.
  CKIVToolBar::s_bCustomizeMode = true;
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 33364, "");
  auto* placeholder = new CKIVPopupMenu;
  EXPECT_FALSE(placeholder->Create(&frame(), 300, 200, std::move(menu)));
  EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(FrameEvents, TheToolbarContextMenuListsTheToolbarsAtTheSignedPoint) {
  // A screen left of the main one, so that negative points exist.
  ui::testing::SetScreens({{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true},
                           {{-1024, 0, 0, 768}, {-1024, 0, 0, 768}, false}});
  ASSERT_NE(frame().core().CreateUserToolbar("Mine"), nullptr);
  const uint32_t message = KIVToolbarMessageIds().popupMenu;
  ASSERT_NE(message, 0u);
  EXPECT_EQ(Send(message, 0, ui::PointToLParam({-500, 300})), 0);
  std::vector<CKIVPopupMenu*> popups = OpenPopups();
  ASSERT_EQ(popups.size(), 1u);
  CKIVPopupMenu* popup = popups[0];
  EXPECT_EQ(popup->m_ptLocationInitial.x, -500);
  EXPECT_EQ(popup->m_ptLocationInitial.y, 300);
  EXPECT_EQ(popup->GetOwner(), &frame());
  EXPECT_EQ(popup->GetMessageWnd(), nullptr);
  EXPECT_EQ(ItemsOf(popup),
            (std::vector<std::string>{"35009:Standard*", "30008:Panels*", "35010:Tools*",
                                      "33220:Macro", "32771:Mine*", "-", "33177:Auto hide",
                                      "33344:&Customize..."}));
  // Its commands go to the frame.
  popup->GetMenuBar()->ExecuteCommand(kAutoHide);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(g_Options->HideToolbars, 1);
  g_Options->HideToolbars = 0;
}

TEST_F(FrameEvents, ClosingAContextMenuEndsTheWindowsMenuLoopButADropDownDoesNot) {
  const int32_t font = AddFont("Font");
  FakeDocument* window = OpenDocument(kGlyphWindowKind, font);
  ASSERT_NE(window, nullptr);

  CKIVPopupMenu* view = OpenMenuBarTitle("&View");
  ASSERT_NE(view, nullptr);
  window->Forget();
  view->CloseMenu();
  EXPECT_EQ(window->Count(ui::msg::kExitMenuLoop), 0);

  CKIVPopupMenu* context = OpenContextMenu({{57600, "&New"}});
  ASSERT_NE(context, nullptr);
  window->Forget();
  context->CloseMenu();
  const std::vector<FakeDocument::Message> ended = window->Received(ui::msg::kExitMenuLoop);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].wParam, 1u);
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
}

// ---------------------------------------------------------------------------
// Frame events.

TEST_F(FrameEvents, ASystemColourChangeRemakesTheSharedPensAndBrushes) {
  std::unique_ptr<DRAWRESOURCES> resources = DRAWRESOURCES::Build();
  DRAWRESOURCES* before = g_DrawResources;
  g_DrawResources = resources.get();
  const gfx::Color face = gfx::Rgb(12, 34, 56);
  ASSERT_NE(resources->Brush(9)->color(), face);
  SetSystemColor(kColorButtonFace, face);
  EXPECT_EQ(resources->Brush(9)->color(), face);
  EXPECT_EQ(resources->Pen(23)->color(), face);
  // Without a set nothing is remade (and nothing breaks).
  g_DrawResources = nullptr;
  SetSystemColor(kColorButtonFace, gfx::Rgb(1, 2, 3));
  EXPECT_EQ(resources->Brush(9)->color(), face);
  g_DrawResources = before;
}

TEST_F(FrameEvents, ASettingChangeReachesEveryGlyphWindow) {
  const int32_t font = AddFont("Font");
  FakeDocument* glyphs[2] = {OpenDocument(kGlyphWindowKind, font),
                             OpenDocument(kGlyphWindowKind, font)};
  FakeDocument* metrics = OpenDocument(kMetricsWindowKind, font);
  FakeDocument* fontWindow = OpenDocument(kFontWindowKind, font);
  ASSERT_TRUE(glyphs[0] && glyphs[1] && metrics && fontWindow);
  for (FakeDocument* w : {glyphs[0], glyphs[1], metrics, fontWindow})
    w->Forget();
  Send(ui::msg::kSettingChange, 7, 0);
  for (FakeDocument* w : glyphs) {
    const std::vector<FakeDocument::Message> got = w->Received(ui::msg::kSettingChange);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[0].lParam, 0);
  }
  EXPECT_EQ(metrics->Count(ui::msg::kSettingChange), 0);
  EXPECT_EQ(fontWindow->Count(ui::msg::kSettingChange), 0);
}

TEST_F(FrameEvents, TheTabletsNoticesSetTheTabletState) {
  TabletServices tablet;
  SetMainFrameServices(&tablet);
  Reload();
  // The pen comes near and goes: the low word of lParam.
  EXPECT_EQ(Send(ui::msg::kTabletProximity, 0, ui::MakeLParam(1, 0)), 0);
  EXPECT_EQ(g_TabletProximity, 1);
  Send(ui::msg::kTabletProximity, 0, ui::MakeLParam(0, 1));
  EXPECT_EQ(g_TabletProximity, 0);
  // A packet: the binding's pressure, for the serial and context given.
  tablet.pressure = 700;
  EXPECT_EQ(Send(ui::msg::kTabletPacket, 5, 9), 0);
  EXPECT_EQ(g_TabletPressure, 700u);
  EXPECT_EQ(tablet.packets, std::vector<std::string>{"9 5"});
  // A packet the binding does not give leaves the last pressure.
  tablet.answers = false;
  tablet.pressure = 10;
  Send(ui::msg::kTabletPacket, 6, 9);
  EXPECT_EQ(g_TabletPressure, 700u);
  frame_.reset();

  // The platform's packet carries the pressure itself: the default binding
  // reads it from there, as it comes from a child window below the pen.
  MAIN_FRAME_SERVICES real;
  uint32_t pressure = 0;
  EXPECT_TRUE(real.TabletPacket(0, 512, &pressure));
  EXPECT_EQ(pressure, 512u);
  SetMainFrameServices(&services_);
  Reload();
  const int32_t font = AddFont("Font");
  FakeDocument* window = OpenDocument(kGlyphWindowKind, font);
  ASSERT_NE(window, nullptr);
  window->Send(ui::msg::kTabletPacket, 300, ui::PointToLParam({10, 10}));
  EXPECT_EQ(g_TabletPressure, 300u);
}

// ---------------------------------------------------------------------------
// The panels' places at shut-down.

TEST_F(FrameEvents, PanelPositionsAreWrittenForThePanelsThatExist) {
  const auto value = [](const std::string& key) {
    return AppProfile().GetInt("General", key, -12345);
  };
  // The Masters panel wanted, then hidden for a window that does not suit
  // it: its flag stays.
  panels_.PanelFrame(kPanelMasters)->MoveWindow({40, 50, 200, 300});
  panels_.PanelFrame(kPanelFontMap)->MoveWindow({-30, 700, 100, 900});
  frame().TogglePanel(kPanelMasters);
  panels_.PanelFrame(kPanelMasters)->Show(ui::sw::kHide);
  frame().SavePanelPositions();
  EXPECT_EQ(value("LayersPosX"), 40);
  EXPECT_EQ(value("LayersPosY"), 50);
  EXPECT_EQ(value("LayersState"), 1);
  EXPECT_EQ(value("MapFramePosX"), -30);
  EXPECT_EQ(value("MapFramePosY"), 700);
  EXPECT_EQ(value("MapFrameState"), 0);
  for (const char* prefix : {"Primitives", "ELayers", "Vectors"})
    EXPECT_NE(value(std::string(prefix) + "PosX"), -12345) << prefix;
  EXPECT_EQ(value("PropertiesPosX"), -12345);

  // Panels never made write nothing.
  frame_.reset();
  AppProfile().RemoveSectionTree("General");
  panels_.makePanels[kPanelAxis] = false;
  panels_.makePanels[kPanelPrimitives] = false;
  panels_.makePanels[kPanelEditingLayers] = false;
  panels_.makePanels[kPanelFontMap] = false;
  Reload();
  frame().SavePanelPositions();
  EXPECT_NE(value("LayersPosX"), -12345);
  for (const char* prefix : {"Primitives", "ELayers", "Vectors", "MapFrame"})
    for (const char* what : {"PosX", "PosY", "State"})
      EXPECT_EQ(value(std::string(prefix) + what), -12345) << prefix << what;

  // Closing the frame writes them with the preferences.
  frame().TogglePanel(kPanelMasters);
  frame().TogglePanel(kPanelMasters);
  Send(ui::msg::kClose);
  EXPECT_EQ(SettingsFile().GetInt("General", "LayersState", -1), 0);
}

}  // namespace frame_events_test

// The keyboard map of the real dialogs over the main frame: the modal run
// is looked at and closed from the idle hook.
namespace frame_events_test {

TEST_F(FrameEvents, KeyboardMapListsTheMainFramesShortcuts) {
  // A frame of the program's own dialogs (a frame takes them when made).
  MAIN_FRAME_DIALOGS* scripted = SetMainFrameDialogs(nullptr);
  Reload();
  // The frame that went posted the quit of a main window: dropped, so that
  // the modal run below does not end on it.
  ui::testing::RunUntilIdle();
  for (ui::Message left; ui::PeekMessage(&left, nullptr, true);) {
  }
  // The resource table's shortcuts run commands that are in no menu; one
  // more, for Open, shows in a row.
  constexpr uint16_t kOpen = 57601;
  std::vector<ui::ACCEL_ENTRY> frameEntries = ui::AccelTableEntries(frame().accelerators());
  ASSERT_FALSE(frameEntries.empty());
  frameEntries.push_back(
      {uint8_t(ui::kAccelVirtualKey | ui::kAccelControl | ui::kAccelShift), 'K', kOpen});
  ui::DestroyAccelTable(frame().accelerators());
  frame().SetAccelerators(ui::CreateAccelTable(frameEntries));
  int runs = 0;
  std::vector<std::string> tables;
  std::vector<ui::ACCEL_ENTRY> shown;
  std::vector<std::string> openKeys;
  int rows = 0;
  ui::SetIdleHook([&](long) {
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      auto* map = dynamic_cast<CKIVKeyMapDlg*>(w);
      if (map == nullptr || !map->IsModal() || map->ended()) continue;
      ++runs;
      auto* combo = dynamic_cast<ui::ComboBox*>(map->GetDlgItem(kiv_key_map::kAccelerator));
      for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i)
        tables.push_back(combo->GetLBText(i));
      shown = map->Accelerators();
      ui::ListView& list = map->List();
      auto* categories = dynamic_cast<ui::ComboBox*>(map->GetDlgItem(kiv_key_map::kCategory));
      // Every command once: the all-commands category, the last one.
      if (categories != nullptr && categories->GetCount() > 0) {
        categories->SetCurSel(categories->GetCount() - 1);
        map->Send(ui::msg::kCommand,
                  ui::MakeWParam(uint16_t(kiv_key_map::kCategory), ui::cbn::kSelChange),
                  reinterpret_cast<ui::LPARAM>(categories));
      }
      rows = list.GetItemCount();
      for (int i = 0; i < rows; ++i)
        if (reinterpret_cast<const CKIVToolbarButton*>(list.GetItemData(i))->m_nCommand == kOpen)
          openKeys.push_back(list.GetItemText(i, 1));
      map->EndDialog(ui::dlgid::kCancel);
      return true;
    }
    return false;
  });
  Command(33348);
  ui::SetIdleHook(nullptr);
  SetMainFrameDialogs(scripted);

  EXPECT_EQ(runs, 1);
  EXPECT_EQ(tables, std::vector<std::string>{"Default"});
  EXPECT_EQ(shown, frameEntries);
  EXPECT_GT(rows, 20);
  EXPECT_EQ(openKeys, std::vector<std::string>{"Ctrl+Sh+K"});
}

}  // namespace frame_events_test
