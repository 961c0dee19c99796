// The Options and Mouse pages.
#include "framework/kiv_options_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_customize.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/message_box.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace {

namespace koptions_page = kiv_options_page;
namespace kmouse_page = kiv_mouse_page;

// Positions are in dialog units. The two boxes at x 25 are indented under the box at x 13 that
// enables them: shortcut keys under ScreenTips, the delay under recently used commands.
ui::DialogTemplate OptionsPageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Options";
  t.style = ws::kChild | ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 230, 170};
  t.items = {
      dlgitem::Label("Toolbar", -1, {7, 7, 40, 8}),
      dlgitem::Control(ui::control_class::kStatic, std::string(), -1, {50, 11, 173, 1},
                       ui::ss::kEtchedHorz | ws::kVisible),
      dlgitem::CheckBox("Show Screen&Tips on toolbars", koptions_page::kTooltips,
                        {13, 20, 200, 10}),
      dlgitem::CheckBox("Show shortcut &keys in ScreenTips", koptions_page::kShortcutKeys,
                        {25, 33, 190, 10}),
      dlgitem::CheckBox("&Large Icons", koptions_page::kLargeIcons, {13, 46, 200, 10}),
      dlgitem::CheckBox("Look &2000", koptions_page::kLook2000, {13, 59, 200, 10}),
      dlgitem::Label("Personalized Menus and Toolbars", koptions_page::kPersonalizedLabel,
                     {7, 78, 110, 8}),
      dlgitem::Control(ui::control_class::kStatic, std::string(), koptions_page::kPersonalizedLine,
                       {120, 82, 103, 1}, ui::ss::kEtchedHorz | ws::kVisible),
      dlgitem::CheckBox("Me&nus show recently used commands first", koptions_page::kRecentlyUsed,
                        {13, 91, 200, 10}),
      dlgitem::CheckBox("Show f&ull menus after a short delay", koptions_page::kShowAllAfterDelay,
                        {25, 104, 190, 10}),
      dlgitem::PushButton("&Reset my usage data", koptions_page::kResetUsage, {13, 120, 90, 14},
                          ws::kTabStop),
      // Never shown on this page.
      dlgitem::Control(ui::control_class::kButton, "&Visualizations...",
                       koptions_page::kVisualizations, {133, 120, 90, 14},
                       ui::bs::kPushButton | ws::kDisabled),
  };
  return t;
}

// The radio buttons form one group, which the kGroup style on the list box ends. The list box
// sorts by text, so an item's position says nothing about its command, and the handlers go by the
// item data instead.
ui::DialogTemplate MousePageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Mouse";
  t.style = ws::kChild | ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 230, 170};
  t.items = {
      dlgitem::Label("&View:", -1, {7, 7, 100, 8}),
      dlgitem::Control(ui::control_class::kListView, std::string(), kmouse_page::kViews,
                       {7, 18, 100, 145},
                       ui::lvs::kReport | ui::lvs::kSingleSel | ui::lvs::kShowSelAlways |
                           ui::lvs::kNoColumnHeader | ws::kVisible | ws::kBorder | ws::kTabStop),
      dlgitem::RadioButton("&No double-click event", kmouse_page::kNoCommand, {115, 18, 108, 10},
                           ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("&Associate double-click event with:", kmouse_page::kWithCommand,
                           {115, 31, 108, 10}),
      dlgitem::ListBox(kmouse_page::kCommands, {125, 44, 98, 78},
                       ui::lbs::kSort | ui::lbs::kNotify | ui::lbs::kNoIntegralHeight |
                           ws::kVScroll | ws::kBorder | ws::kGroup | ws::kTabStop),
      dlgitem::Label(std::string(), kmouse_page::kDescription, {115, 128, 108, 35}),
  };
  return t;
}

// The templates are handed over by address, so they are statics that stay valid after the call.
// The third static's initialiser runs once, so later pages do not register them again.
void RegisterOptionsPageTemplates() {
  static const ui::DialogTemplate options = OptionsPageTemplate();
  static const ui::DialogTemplate mouse = MousePageTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVOptionsPage::kTemplate, &options);
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVMousePage::kTemplate, &mouse);
    return true;
  }();
  (void)registered;
}

}  // namespace

// ---------------------------------------------------------------------------
// Options.

CKIVOptionsPage::CKIVOptionsPage(bool hasMenuBar)
    : ui::PropertyPage(kTemplate), hasMenuBar_(hasMenuBar) {
  // The base was given only the template's number; the template itself has to be registered before
  // the page's window is built from it.
  RegisterOptionsPageTemplates();
  // The members start from the settings now in force, and OnInitDialog copies them into the check
  // boxes.
  tooltips_ = CKIVToolBar::GetShowTooltips();
  shortcutKeys_ = CKIVToolBar::GetShowShortcutKeys();
  largeIcons_ = CKIVToolBar::IsLargeIcons();
  look2000_ = CKIVVisualManager::GetInstance()->m_bLook2000;
  recentlyUsed_ = CKIVToolBar::s_bRecentlyUsedMenus;
  showAllAfterDelay_ = CKIVToolBar::s_bShowAllMenusAfterDelay;
}
CKIVOptionsPage::~CKIVOptionsPage() = default;

bool CKIVOptionsPage::Checked(int id) const {
  return IsDlgButtonChecked(id) != 0;
}

void CKIVOptionsPage::EnableControl(int id, bool on) {
  if (ui::Window* control = GetDlgItem(id)) control->Enable(on);
}

bool CKIVOptionsPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  CheckDlgButton(koptions_page::kTooltips, tooltips_);
  CheckDlgButton(koptions_page::kShortcutKeys, shortcutKeys_);
  CheckDlgButton(koptions_page::kLargeIcons, largeIcons_);
  CheckDlgButton(koptions_page::kLook2000, look2000_);
  CheckDlgButton(koptions_page::kRecentlyUsed, recentlyUsed_);
  CheckDlgButton(koptions_page::kShowAllAfterDelay, showAllAfterDelay_);
  // The dependent boxes start out enabled or greyed to match the box above them; OnTooltips and
  // OnRecentlyUsed keep them in step afterwards.
  EnableControl(koptions_page::kShortcutKeys, tooltips_);
  EnableControl(koptions_page::kShowAllAfterDelay, recentlyUsed_);

  // Disables the control as well as hiding it, so that it can neither be seen nor take input.
  auto hide = [this](int id) {
    if (ui::Window* control = GetDlgItem(id)) {
      control->Show(ui::sw::kHide);
      control->Enable(false);
    }
  };
  // The personalized group needs both a list of basic commands and a menu bar; without either, all
  // five controls go. This has to follow the enabling above, which could otherwise switch
  // kShowAllAfterDelay back on while it is hidden.
  if (CKIVToolBar::s_BasicCommands.empty() || !hasMenuBar_)
    for (int id : {koptions_page::kRecentlyUsed, koptions_page::kResetUsage,
                   koptions_page::kPersonalizedLabel, koptions_page::kPersonalizedLine,
                   koptions_page::kShowAllAfterDelay})
      hide(id);
  // The box stays only in a Customize sheet that carries the kLook2000 flag; a page in any other
  // kind of sheet fails the cast and hides it.
  const auto* sheet = dynamic_cast<CKIVToolbarCustomize*>(this->sheet());
  if (sheet == nullptr || (sheet->Flags() & kiv_customize::kLook2000) == 0)
    hide(koptions_page::kLook2000);
  hide(koptions_page::kVisualizations);
  return true;
}

void CKIVOptionsPage::OnTooltips() {
  tooltips_ = Checked(koptions_page::kTooltips);
  CKIVToolBar::SetShowTooltips(tooltips_);
  // Turning ScreenTips off only greys the shortcut box. Its tick and the stored setting stay, so
  // they are there again when ScreenTips come back.
  EnableControl(koptions_page::kShortcutKeys, tooltips_);
}

void CKIVOptionsPage::OnShortcutKeys() {
  shortcutKeys_ = Checked(koptions_page::kShortcutKeys);
  CKIVToolBar::SetShowShortcutKeys(shortcutKeys_);
}

void CKIVOptionsPage::OnLargeIcons() {
  largeIcons_ = Checked(koptions_page::kLargeIcons);
  CKIVToolBar::SetLargeIcons(largeIcons_);
}

void CKIVOptionsPage::OnLook2000() {
  look2000_ = Checked(koptions_page::kLook2000);
  CKIVVisualManager::GetInstance()->SetLook2000(look2000_);
  const auto* sheet = dynamic_cast<CKIVToolbarCustomize*>(this->sheet());
  ui::Window* frame = sheet != nullptr ? sheet->Frame() : nullptr;
  // The sheet may have no frame, or the frame's window may be gone, so the main window stands in
  // for it. The null rectangle invalidates the whole top-level window, background included, so
  // that it is redrawn in the new look.
  if (frame == nullptr || !ui::IsWindow(frame)) frame = ui::MainWindow();
  if (frame != nullptr && ui::IsWindow(frame)) frame->GetTopLevel()->Invalidate(nullptr, true);
}

void CKIVOptionsPage::OnRecentlyUsed() {
  recentlyUsed_ = Checked(koptions_page::kRecentlyUsed);
  // This setting and the delay are plain statics of the toolbar class, written directly, where the
  // ScreenTip and icon settings go through setter functions.
  CKIVToolBar::s_bRecentlyUsedMenus = recentlyUsed_;
  EnableControl(koptions_page::kShowAllAfterDelay, recentlyUsed_);
}

void CKIVOptionsPage::OnShowAllAfterDelay() {
  showAllAfterDelay_ = Checked(koptions_page::kShowAllAfterDelay);
  CKIVToolBar::s_bShowAllMenusAfterDelay = showAllAfterDelay_;
}

void CKIVOptionsPage::OnResetUsageData() {
  const char* question = res::LoadText(koptions_page::kResetUsageQuestion);
  // Any answer but Yes leaves the counts alone. A question missing from the resources gives a box
  // without text, but the counts still go only on Yes.
  if (ui::MessageBox(this, question != nullptr ? question : "", std::string(),
                     ui::mb::kYesNo | ui::mb::kIconQuestion) != ui::dlgid::kYes)
    return;
  KIVCommandsUsage().ClearCounts();
}

bool CKIVOptionsPage::OnCommand(int commandId, int code, ui::Window* control) {
  // Only clicks are dispatched here; any other notification goes to the base class, even for the
  // ids below.
  if (code != ui::bn::kClicked) return ui::PropertyPage::OnCommand(commandId, code, control);
  switch (commandId) {
    case koptions_page::kTooltips:
      OnTooltips();
      return true;
    case koptions_page::kShortcutKeys:
      OnShortcutKeys();
      return true;
    case koptions_page::kLargeIcons:
      OnLargeIcons();
      return true;
    case koptions_page::kLook2000:
      OnLook2000();
      return true;
    case koptions_page::kRecentlyUsed:
      OnRecentlyUsed();
      return true;
    case koptions_page::kShowAllAfterDelay:
      OnShowAllAfterDelay();
      return true;
    case koptions_page::kResetUsage:
      OnResetUsageData();
      return true;
    // The button is disabled and hidden, so no click is expected; one that came would be used up
    // without effect.
    case koptions_page::kVisualizations:
      return true;
    default:
      return ui::PropertyPage::OnCommand(commandId, code, control);
  }
}

// ---------------------------------------------------------------------------
// Mouse.

CKIVMousePage::CKIVMousePage() : ui::PropertyPage(kTemplate) {
  // Either page may be built first, so both ask for the registration, which is done once for the
  // two of them.
  RegisterOptionsPageTemplates();
}
CKIVMousePage::~CKIVMousePage() = default;

// Null when the page has no such control or when it is of another class; the same holds for
// Commands.
ui::ListView* CKIVMousePage::Views() const {
  return dynamic_cast<ui::ListView*>(GetDlgItem(kmouse_page::kViews));
}
ui::ListBox* CKIVMousePage::Commands() const {
  return dynamic_cast<ui::ListBox*>(GetDlgItem(kmouse_page::kCommands));
}

std::string CKIVMousePage::Prompt(uint32_t command) const {
  const auto* sheet = dynamic_cast<CKIVToolbarCustomize*>(this->sheet());
  const auto* frame =
      dynamic_cast<const ui::FrameWindow*>(sheet != nullptr ? sheet->Frame() : nullptr);
  if (frame == nullptr) return {};
  std::string text = frame->GetMessageString(command);
  // The message string can hold more text after a line break, and only the part before the first
  // one is the prompt: "Open a file\nOpen" gives "Open a file".
  if (const size_t lineBreak = text.find('\n'); lineBreak != std::string::npos)
    text.resize(lineBreak);
  return text;
}

void CKIVMousePage::EnableCommandList(bool on) {
  for (int id : {kmouse_page::kCommands, kmouse_page::kDescription})
    if (ui::Window* control = GetDlgItem(id)) control->Enable(on);
}

bool CKIVMousePage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  ui::ListView* views = Views();
  // Without a manager there are no views to list: the list stays empty and without a column, and
  // the selection below ends at -1.
  if (views != nullptr && g_pMouseManager != nullptr) {
    const int32_t side = ui::GetSystemMetric(ui::sm::kCxSmIcon);
    const int32_t height = ui::GetSystemMetric(ui::sm::kCySmIcon);
    // A metric of 0 falls back to 16 pixels. The list view is given a bare pointer while images_
    // keeps ownership, so images_ must last as long as the list draws from it.
    images_ = ui::ImageList::Create(side > 0 ? side : 16, height > 0 ? height : 16, true);
    views->SetImageList(images_.get(), ui::lvsil::kSmall);

    std::vector<std::string> names;
    g_pMouseManager->ListViewNames(&names);
    int32_t widest = 0;
    std::unique_ptr<gfx::DrawContext> dc = views->GetDC();
    // Text is measured in the list's own font; with another one the column width worked out below
    // would not fit the names.
    if (dc) dc->SelectFont(&ui::ControlFont(views));
    for (const std::string& name : names) {
      const int viewId = g_pMouseManager->FindViewId(name);
      // Stays -1 when the view has no icon or the icon fails to load; the item's mask then leaves
      // out kImage.
      int32_t image = -1;
      if (const uint32_t iconId = g_pMouseManager->GetViewIcon(viewId); iconId != 0 && images_)
        if (std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(int32_t(iconId)))
          image = images_->AddIcon(*icon);
      // Alphabetical: before the first item whose text is greater.
      const int count = views->GetItemCount();
      // With Files and Tasks in the list, Output would go to index 1. The names come from a
      // std::map in ascending order, so normally no greater text is found and the item goes to the
      // end.
      int at = count;
      for (int i = 0; i < count; ++i)
        if (views->GetItemText(i, 0) > name) {
          at = i;
          break;
        }
      ui::ListViewItem item;
      item.mask = ui::lvif::kText | ui::lvif::kParam | (image >= 0 ? ui::lvif::kImage : 0);
      item.item = at;
      item.text = name;
      item.image = image;
      // The view's id travels as the item's data, where OnViewSelected reads it back.
      item.lParam = ui::LPARAM(viewId);
      views->InsertItem(item);
      if (dc) widest = std::max(widest, dc->GetTextExtent(name).cx);
    }
    if (dc) {
      // The list's font is taken out of the context before the context is handed back.
      dc->SelectFont(nullptr);
      views->ReleaseDC(std::move(dc));
    }
    const int32_t iconWidth = images_ ? images_->imageSize().cx : 0;
    // The column is added last because its width depends on all the names. A widest name of 80
    // pixels with 16-pixel icons gives 80 + 16 + 10 = 106.
    views->InsertColumn(0, std::string(), ui::lvcfmt::kLeft, widest + iconWidth + 10);
  }

  // The command list has to be filled before OnViewSelected runs, which searches it for the view's
  // command. In another kind of sheet it is left as it is.
  if (const auto* sheet = dynamic_cast<CKIVToolbarCustomize*>(this->sheet()))
    sheet->FillCommandList(Commands());

  selectedView_ = -1;
  if (views != nullptr && views->GetItemCount() > 0) {
    // The first view is selected and focused so that the page opens with something to edit.
    views->SetItemState(0, ui::lvis::kSelected | ui::lvis::kFocused,
                        ui::lvis::kSelected | ui::lvis::kFocused);
    views->EnsureVisible(0, false);
  }
  // Selecting the item may already have led here through the list's notification, but an empty
  // list sends none. Running it twice does no harm, as it only reads the assignment and sets the
  // controls to match.
  OnViewSelected();
  return true;
}

void CKIVMousePage::OnViewSelected() {
  ui::ListView* views = Views();
  // The list allows a single selection, so the search from -1 finds that item or none.
  const int item = views != nullptr ? views->GetNextItem(-1, ui::lvni::kSelected) : -1;
  selectedView_ = item >= 0 ? int(views->GetItemData(item)) : -1;
  ui::ListBox* commands = Commands();
  // No selection, no manager and no assignment all come out as 0, and all three show the page as
  // having no double-click command.
  const uint32_t command = selectedView_ >= 0 && g_pMouseManager != nullptr
                               ? g_pMouseManager->GetViewCommand(selectedView_)
                               : 0;
  if (command != 0) {
    CheckRadioButton(kmouse_page::kNoCommand, kmouse_page::kWithCommand, kmouse_page::kWithCommand);
    EnableCommandList(true);
    SetDlgItemText(kmouse_page::kDescription, Prompt(command));
    if (commands != nullptr) {
      int found = -1;
      // The command is found by its item data. If the list does not hold it, found stays -1 and no
      // item is selected, while the description still shows the command's prompt.
      for (int i = 0; i < commands->GetCount(); ++i)
        if (commands->GetItemData(i) == command) {
          found = i;
          break;
        }
      commands->SetCurSel(found);
      if (found >= 0) commands->SetTopIndex(found);
    }
  } else {
    CheckRadioButton(kmouse_page::kNoCommand, kmouse_page::kWithCommand, kmouse_page::kNoCommand);
    EnableCommandList(false);
    if (commands != nullptr) commands->SetCurSel(-1);
    SetDlgItemText(kmouse_page::kDescription, std::string());
  }
}

void CKIVMousePage::OnNoCommand() {
  if (selectedView_ >= 0 && g_pMouseManager != nullptr)
    g_pMouseManager->SetViewCommand(selectedView_, 0);
  EnableCommandList(false);
}

void CKIVMousePage::OnWithCommand() {
  // Opens the list but assigns nothing yet: a command the view already had is dropped, and the
  // view has none until OnCommandChosen stores a new choice.
  EnableCommandList(true);
  if (selectedView_ < 0) {
    ui::MessageBeep(0);
    return;
  }
  if (g_pMouseManager != nullptr) g_pMouseManager->SetViewCommand(selectedView_, 0);
}

void CKIVMousePage::OnCommandChosen() {
  // Without a selected view there is nothing to attach the command to, so the choice is answered
  // with a beep and ignored.
  if (selectedView_ < 0) {
    ui::MessageBeep(0);
    return;
  }
  ui::ListBox* commands = Commands();
  const int sel = commands != nullptr ? commands->GetCurSel() : -1;
  if (sel < 0) return;
  const auto command = uint32_t(commands->GetItemData(sel));
  SetDlgItemText(kmouse_page::kDescription, Prompt(command));
  // This replaces the command the view had, but only in the manager's memory; it reaches the
  // registry when SaveState runs.
  if (g_pMouseManager != nullptr) g_pMouseManager->SetViewCommand(selectedView_, command);
}

bool CKIVMousePage::OnCommand(int commandId, int code, ui::Window* control) {
  // The id is tested before the code because the controls report differently: the radio buttons
  // with kClicked, the list box with kSelChange, which its kNotify style asks for. Other
  // notifications of these three are used up without effect.
  switch (commandId) {
    case kmouse_page::kNoCommand:
      if (code == ui::bn::kClicked) OnNoCommand();
      return true;
    case kmouse_page::kWithCommand:
      if (code == ui::bn::kClicked) OnWithCommand();
      return true;
    case kmouse_page::kCommands:
      if (code == ui::lbn::kSelChange) OnCommandChosen();
      return true;
    default:
      return ui::PropertyPage::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CKIVMousePage::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kNotify && wParam == ui::WPARAM(kmouse_page::kViews)) {
    const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
    // The header is the common start of the notification structures, so its code is checked before
    // lParam is read as the larger list view one.
    if (header != nullptr && header->code == ui::lvn::kItemChanged) {
      const auto* notify = reinterpret_cast<const ui::ListViewNotify*>(lParam);
      // Item changes also arrive for focus and other state. The exclusive or keeps the bits that
      // differ: going from selected and focused to focused alone leaves kSelected, so the page is
      // updated, while a change of focus alone is passed over. Losing the selection counts too,
      // and OnViewSelected then finds no item.
      if ((notify->changed & ui::lvif::kState) != 0 &&
          ((notify->newState ^ notify->oldState) & ui::lvis::kSelected) != 0)
        OnViewSelected();
      return 0;
    }
  }
  return ui::PropertyPage::WindowProc(message, wParam, lParam);
}
