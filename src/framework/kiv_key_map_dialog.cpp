// The keyboard map: its template, the lists, the sort, the clipboard copy
// and the kept place. The printout is in kiv_key_map_print.cpp.
//
// What it answers:
//   OnInitDialog         icon, buttons, columns, the tables and categories,
//                        then the kept place when it can be reached
//   CBN_SELCHANGE        16642 loads a table, 16601 lists a category
//   BN_CLICKED           16991 copies, 16990 prints
//   header click         sorts by the column, or turns the direction
//   msg::kSize           the list fills the client area
//   msg::kDestroy        the place is kept
#include "framework/kiv_key_map_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/kiv_customize_categories.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_customize.h"
#include "framework/kiv_workspace.h"
#include "platform/clipboard.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/frame.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace kiv_key_map {

// Shows which keys run which command, as a sortable list that can be copied. The functions in
// kiv_key_map work on plain values, and the dialog feeds them from its controls. Choosing a table
// fills accelerators_, and choosing a category inserts one row per command, with its keys looked
// up in accelerators_ at that moment. A new table therefore has to be followed by a refill of the
// rows, and each refill ends with a sort. Combo entries and rows carry raw pointers as their data,
// to document templates, button lists and buttons, which must stay alive while they are shown.
std::string FormatRow(const std::string& command, const std::string& keys,
                      const std::string& description) {
  const std::string shownKeys = keys.empty() ? std::string("-") : keys;
  // printf's padding counts bytes, as the row's fixed columns always have.
  std::string row = command;
  // Padding only fills up and never cuts: a 4-byte command gets 26 spaces, while one of 35 bytes
  // stays whole and pushes the rest of its row to the right.
  if (row.size() < 30) row.append(30 - row.size(), ' ');
  row += '\t';
  row += shownKeys;
  if (shownKeys.size() < 20) row.append(20 - shownKeys.size(), ' ');
  row += '\t';
  row += description;
  return row;
}

// Collects the shortcuts of one command in table order, separated by "; ". The result is empty
// when the command has none, which FormatRow later writes as "-".
std::string JoinKeys(std::span<const ui::ACCEL_ENTRY> entries, uint32_t command) {
  std::string joined;
  for (const ui::ACCEL_ENTRY& entry : entries) {
    if (entry.command != command) continue;
    std::string text;
    CKIVAccelText(entry).Format(&text);
    if (!joined.empty()) joined += "; ";
    joined += text;
  }
  return joined;
}

// Compares byte by byte, so capitals sort before small letters: "Zoom" comes before "about". The
// result is cut to -1, 0 or 1 before the direction is applied, and equal texts give 0 either way.
int CompareTexts(const std::string& first, const std::string& second, bool ascending) {
  const int order = std::strcmp(first.c_str(), second.c_str());
  const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
  return ascending ? sign : -sign;
}

// The keys column gets its measured width plus 10, and the other two share the remainder one to
// two. With width 400, keys 100 and scroll bar 16, a is 274 and the columns are 91, 110 and 182.
// Their sum of 383 stays within the 384 pixels beside the scroll bar.
ColumnWidths ComputeColumnWidths(int32_t width, int32_t keysWidth, int32_t scrollBarWidth) {
  const int32_t a = width - keysWidth - scrollBarWidth - 10;
  return {a / 3, keysWidth + 10, a * 2 / 3};
}

// Gives each row its page and top edge. With rows of 40, a page of 100 and headers of 10, the
// places are page 1 at 10, page 1 at 50 and page 2 at 10, since 90 + 40 exceeds 100. A row that
// ends exactly at the page height still fits. The check is made once per row, so a row taller than
// a page is placed under a fresh header instead of looping.
std::vector<RowPlace> Paginate(std::span<const int32_t> rowHeights, int32_t pageHeight,
                               const std::function<int32_t(int page)>& headerHeight) {
  std::vector<RowPlace> places;
  places.reserve(rowHeights.size());
  int page = 1;
  int32_t y = headerHeight(page);
  for (int32_t height : rowHeights) {
    if (y + height > pageHeight) {
      ++page;
      y = headerHeight(page);
    }
    places.push_back({page, y});
    y += height;
  }
  return places;
}

std::string PageHeaderText(int page, const std::string& application, const std::string& caption) {
  return "- " + std::to_string(page) + " -\r\n" + application + ": " + caption;
}

// An overlap of one pixel with one work area is enough. Touching edges do not count: a rectangle
// starting at x 1920 is outside an area that ends at 1920.
bool UsableStoredRect(const gfx::Rect& stored, std::span<const gfx::Rect> workAreas) {
  if (stored.right <= stored.left || stored.bottom <= stored.top) return false;
  for (const gfx::Rect& area : workAreas)
    if (stored.left < area.right && area.left < stored.right && stored.top < area.bottom &&
        area.top < stored.bottom)
      return true;
  return false;
}

}  // namespace kiv_key_map

namespace {

namespace kkm = kiv_key_map;

// The button captions given here end up as tooltips in OnInitDialog, and the list's size holds
// only until OnSize stretches it to the client area.
ui::DialogTemplate KeyMapTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Help Keyboard";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kThickFrame | ws::kClipChildren |
            ui::ds::kSetFont;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 344, 220};
  t.items = {
      dlgitem::PushButton("Print", kkm::kPrint, {3, 5, 15, 14}),
      dlgitem::PushButton("Copy", kkm::kCopy, {21, 5, 15, 14}),
      dlgitem::Label("&Category:", -1, {42, 9, 32, 8}),
      dlgitem::ComboBox(kkm::kCategory, {76, 7, 64, 120},
                        ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop),
      dlgitem::Label("Show &Accelerator for:", kkm::kAcceleratorLabel, {145, 9, 72, 8}),
      dlgitem::ComboBox(kkm::kAccelerator, {219, 7, 74, 120},
                        ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop),
      dlgitem::Icon(kkm::kIcon, {298, 2, 20, 20}),
      dlgitem::Control(ui::control_class::kListView, std::string(), kkm::kList, {0, 28, 342, 190},
                       ui::lvs::kReport | ws::kBorder | ws::kTabStop | ws::kVisible),
  };
  return t;
}

// Registration hands over the template's address, so the template is a static that outlives every
// dialog. The second static makes later constructor calls do nothing.
void RegisterKeyMapTemplate() {
  static const ui::DialogTemplate keyMapTemplate = KeyMapTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CKIVKeyMapDlg::kTemplate, &keyMapTemplate);
    return true;
  }();
  (void)registered;
}


}  // namespace

CKIVKeyMapDlg::CKIVKeyMapDlg(ui::Window* frame, bool enablePrint)
    : CKIVDialog(kTemplate, frame), frame_(frame), enablePrint_(enablePrint) {
  // The base was given only the template's id, so the template has to be registered before DoModal
  // or Create is called.
  RegisterKeyMapTemplate();
  BindControl(kkm::kList, &list_);
  BindControl(kkm::kPrint, &print_);
  BindControl(kkm::kCopy, &copy_);
}
CKIVKeyMapDlg::~CKIVKeyMapDlg() = default;

intptr_t CKIVKeyMapDlg::DoModal() {
  return CKIVDialog::DoModal();
}
bool CKIVKeyMapDlg::Create(ui::Window* parent) {
  return ui::Dialog::Create(parent);
}

std::string CKIVKeyMapDlg::ApplicationName() {
  // The program's title: the application title string, else the main
  // frame's title up to its first line break.
  if (const char* title = res::LoadText(57344); title != nullptr && *title != '\0') return title;
  std::string frameTitle = res::LoadTextOr(128, "");
  if (const size_t cut = frameTitle.find('\n'); cut != std::string::npos) frameTitle.resize(cut);
  return frameTitle;
}

void CKIVKeyMapDlg::DoDataExchange(ui::DataExchange*) {}

void CKIVKeyMapDlg::ShowIcon(const gfx::Icon* icon) {
  if (auto* picture = dynamic_cast<ui::Static*>(GetDlgItem(kkm::kIcon))) picture->SetIcon(icon);
}

// The order matters: columns must exist before rows are inserted, and the accelerator table is
// loaded before the categories so that the rows find their keys. The kept place is restored last,
// once the controls are filled.
bool CKIVKeyMapDlg::OnInitDialog() {
  CKIVDialog::OnInitDialog();
  smallIcon_ = gfx::LoadResourceIcon(kkm::kDialogIcon);
  // The message carries a bare pointer, so smallIcon_ keeps the icon alive for as long as the
  // dialog.
  if (smallIcon_)
    Send(ui::msg::kSetIcon, ui::icon::kSmall, reinterpret_cast<ui::LPARAM>(smallIcon_.get()));

  for (CKIVButton* button : {&print_, &copy_}) {
    button->m_nBorderStyle = CKIVButton::kBorderFlat;
    button->m_bDrawFocusRect = false;
  }
  if (enablePrint_) {
    print_.SetImage(kkm::kPrintBitmap);
  } else {
    print_.Show(ui::sw::kHide);
  }
  copy_.SetImage(kkm::kCopyBitmap);
  for (CKIVButton* button : {&print_, &copy_}) {
    // The caption is saved as the tooltip before it is cleared, and the button is fitted
    // afterwards, so that its size follows the image alone.
    const std::string caption = button->GetText();
    button->SetTooltip(caption.c_str());
    button->SetText(std::string());
    button->FitToContent();
  }

  CreateColumns();
  SetColumnWidths();

  if (auto* tables = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkm::kAccelerator))) {
    for (KIVDocTemplate* docTemplate : KIVDocTemplates()) {
      if (docTemplate == nullptr || !docTemplate->AccelTable()) continue;
      const int index = tables->AddString(docTemplate->DocString(KIVDocTemplate::kFileNewName));
      // The template's address is the entry's data. The frame's own table is stored as 0 below,
      // and OnSelchangeAccelerator tells the two apart by that.
      if (index >= 0) tables->SetItemData(index, reinterpret_cast<uintptr_t>(docTemplate));
    }
    if (frame_ != nullptr && frame_->accelerators()) {
      const int index = tables->AddString(res::LoadTextOr(kkm::kDefaultText, "Default"));
      if (index >= 0) {
        tables->SetItemData(index, 0);
        // Only the frame's table is selected at the start. Without one no entry is chosen here,
        // and keys appear once the user picks a table.
        tables->SetCurSel(index);
      }
    }
  }
  list_.SetExtendedStyle(0, ui::lvsx::kFullRowSelect | ui::lvsx::kGridLines);
  OnSelchangeAccelerator();

  // The sheet is made only for its categories and is never shown.
  customize_ = std::make_unique<CKIVToolbarCustomize>(frame_, true, 15u);
  if (auto* categories = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkm::kCategory))) {
    // Each entry's data is read back in OnSelchangeCategory as a pointer to that category's button
    // list.
    customize_->FillCategoryCombo(categories, true);
    if (categories->GetCount() > 0) categories->SetCurSel(0);
  }
  OnSelchangeCategory();

  RestorePlacement();
  return true;
}

// Every early return leaves the dialog at the template's place: no workspace, no stored value, or
// a rectangle that meets no screen.
void CKIVKeyMapDlg::RestorePlacement() {
  CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return;
  CKIVRegistryKey key(false, true);
  gfx::Rect stored;
  if (!key.Open(workspace->GetRegSectionPath(kkm::kPlacementKey)) ||
      !key.Read(kkm::kPlacementValue, &stored))
    return;
  // A rectangle from a screen that is gone, or an empty one, would put the
  // dialog where it cannot be reached: the template's place stands then.
  std::vector<gfx::Rect> areas;
  for (const ui::ScreenArea& screen : ui::GetScreens())
    areas.push_back(screen.workArea);
  // With no screens reported, the general work area is the one to test against.
  if (areas.empty()) areas.push_back(ui::GetWorkArea());
  if (!kkm::UsableStoredRect(stored, areas)) return;
  MoveWindow(stored, true);
}

void CKIVKeyMapDlg::OnDestroyWindow() {
  CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return;
  CKIVRegistryKey key(false, false);
  if (key.CreateKey(workspace->GetRegSectionPath(kkm::kPlacementKey)))
    key.Write(kkm::kPlacementValue, GetWindowRect());
}

// The column numbers are fixed: 0 command, 1 keys, 2 description. OnInsertItem, FormatItem and
// SetColumnWidths rely on them, and the widths are set separately.
void CKIVKeyMapDlg::CreateColumns() {
  list_.InsertColumn(0, res::LoadTextOr(kkm::kCommandColumnText, "Command"), ui::lvcfmt::kLeft);
  list_.InsertColumn(1, res::LoadTextOr(kkm::kKeysColumnText, "Keys"), ui::lvcfmt::kLeft);
  list_.InsertColumn(2, res::LoadTextOr(kkm::kDescriptionColumnText, "Description"), ui::lvcfmt::kLeft);
}

// Measures the sample text in the list's own font, because another font would give a width that
// does not suit the rows. The earlier font is selected back before the context is released.
// Without a context the result is 0, which leaves the keys column its 10 extra pixels.
int32_t CKIVKeyMapDlg::KeysTextWidth() {
  std::unique_ptr<gfx::DrawContext> dc = list_.GetDC();
  if (!dc) return 0;
  const gfx::Font* font = list_.GetFont();
  const gfx::Font* old = font != nullptr ? dc->SelectFont(font) : nullptr;
  const int32_t width = dc->GetTextExtent(kkm::kWidestKeys).cx;
  if (font != nullptr) dc->SelectFont(old);
  return width;
}

void CKIVKeyMapDlg::SetColumnWidths() {
  if (!ui::IsWindow(&list_)) return;
  const kkm::ColumnWidths widths = kkm::ComputeColumnWidths(
      list_.GetClientRect().Width(), KeysTextWidth(), ui::GetSystemMetric(ui::sm::kCxHScroll));
  list_.SetColumnWidth(0, widths.command);
  list_.SetColumnWidth(1, widths.keys);
  list_.SetColumnWidth(2, widths.description);
}

void CKIVKeyMapDlg::OnSelchangeAccelerator() {
  // Cleared first, so that leaving early without a selection keeps no keys of the previous table.
  accelerators_.clear();
  auto* tables = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkm::kAccelerator));
  const int index = tables != nullptr ? tables->GetCurSel() : -1;
  if (index < 0) {
    ShowIcon(nullptr);
    return;
  }
  auto* owner = reinterpret_cast<KIVDocTemplate*>(tables->GetItemData(index));
  const gfx::Icon* icon = nullptr;
  ui::AccelTable table;
  if (owner != nullptr) {
    icon = owner->ResourceIcon();
    table = owner->AccelTable();
  } else if (frame_ != nullptr) {
    if (const ui::WindowClass* cls = ui::FindWindowClass(frame_->className()))
      icon = cls->smallIcon != nullptr ? cls->smallIcon : cls->icon;
    table = frame_->accelerators();
  }
  if (icon == nullptr) {
    // Loaded at the first need and then kept in the member, since ShowIcon passes on only a
    // pointer.
    if (!fallbackIcon_) fallbackIcon_ = gfx::LoadResourceIcon(16931);
    icon = fallbackIcon_.get();
  }
  ShowIcon(icon);
  accelerators_ = ui::AccelTableEntries(table);
  // Key texts are written when a row is inserted, so the rows have to be built again to show the
  // new table's keys.
  OnSelchangeCategory();
}

void CKIVKeyMapDlg::OnSelchangeCategory() {
  auto* categories = dynamic_cast<ui::ComboBox*>(GetDlgItem(kkm::kCategory));
  const int index = categories != nullptr ? categories->GetCurSel() : -1;
  // Without a chosen category the list stays as it is. This also covers the first call from
  // OnInitDialog, made before the category combo is filled.
  if (index < 0) return;
  const auto* buttons =
      reinterpret_cast<const KIVCommandCategories::ButtonList*>(categories->GetItemData(index));
  list_.DeleteAllItems();
  if (buttons != nullptr) {
    int at = 0;
    for (const auto& button : *buttons) {
      // Buttons with these two command values get no row. The position advances only for buttons
      // that are passed on, so skipped ones leave no gap.
      if (button->m_nCommand == 0 || button->m_nCommand == 0xFFFFFFFFu) continue;
      OnInsertItem(button.get(), at++);
    }
  }
  // Rows go in by category order, so the column and direction chosen earlier are applied again.
  SortList();
}

// Fills one row, preferring the button's alternative text to its normal one. The button's address
// is stored as the row's parameter, by which CompareItems finds the row again. The description
// stays empty when the frame is not a live frame window.
void CKIVKeyMapDlg::OnInsertItem(const CKIVToolbarButton* button, int index) {
  ui::ListViewItem item;
  item.mask = ui::lvif::kText | ui::lvif::kImage | ui::lvif::kParam;
  item.item = index;
  item.text = button->m_strAltText.empty() ? button->m_strText : button->m_strAltText;
  item.image = -1;
  item.lParam = reinterpret_cast<ui::LPARAM>(button);
  const int at = list_.InsertItem(item);
  if (at < 0) return;
  // The index returned by the list is used from here on, not the one asked for.
  list_.SetItemText(at, 1, GetCommandKeys(button->m_nCommand));
  if (auto* frame = dynamic_cast<ui::FrameWindow*>(frame_); frame != nullptr && ui::IsWindow(frame))
    list_.SetItemText(at, 2, frame->GetMessageString(button->m_nCommand));
}

std::string CKIVKeyMapDlg::GetCommandKeys(uint32_t command) {
  return kkm::JoinKeys(accelerators_, command);
}

// The list passes the rows' parameters rather than their indexes, so both rows are looked up by
// parameter first. Their texts are then read from the sort column, which lets one function serve
// all three columns. Being static, it gets the dialog through sortData.
int CKIVKeyMapDlg::CompareItems(ui::LPARAM first, ui::LPARAM second, ui::LPARAM sortData) {
  auto* self = reinterpret_cast<CKIVKeyMapDlg*>(sortData);
  ui::ListViewFindInfo find;
  find.flags = ui::lvfi::kParam;
  find.lParam = first;
  const int a = self->list_.FindItem(find);
  find.lParam = second;
  const int b = self->list_.FindItem(find);
  return kkm::CompareTexts(self->list_.GetItemText(a, self->sort_.column),
                           self->list_.GetItemText(b, self->sort_.column), self->sort_.ascending);
}

void CKIVKeyMapDlg::SortList() {
  list_.SortItems(&CKIVKeyMapDlg::CompareItems, reinterpret_cast<ui::LPARAM>(this));
}

std::string CKIVKeyMapDlg::FormatItem(int item) {
  return kkm::FormatRow(list_.GetItemText(item, 0), list_.GetItemText(item, 1),
                        list_.GetItemText(item, 2));
}

void CKIVKeyMapDlg::CopyKeyMap() {
  list_.SetFocus();
  // Nothing selected gives a beep and leaves the clipboard untouched.
  if (list_.GetSelectedCount() == 0) {
    ui::MessageBeep(0xFFFFFFFFu);
    return;
  }
  std::string text;
  // Starting at -1 includes row 0. Each call continues after the row just found, until a negative
  // index ends the loop.
  for (int item = list_.GetNextItem(-1, ui::lvni::kSelected); item >= 0;
       item = list_.GetNextItem(item, ui::lvni::kSelected))
    text += FormatItem(item) + "\r\n";
  // The text is complete before the clipboard is opened, so it is held only briefly. If it cannot
  // be opened, its old contents stay, because emptying comes after this check.
  ui::ClipboardSession session(this);
  if (!session.ok()) return;
  ui::ClipboardEmpty();
  ui::ClipboardPutText(text);
}

// Only the right and bottom edges move, so the row of buttons above the list stays free. With a
// client area of 600 x 400, a list starting at (0, 46) becomes 600 wide and 354 high. The columns
// are then recomputed from the new width.
void CKIVKeyMapDlg::OnSize() {
  if (!ui::IsWindow(&list_)) return;
  const gfx::Rect client = GetClientRect();
  gfx::Rect place = list_.GetRectInParent();
  place.right = client.right;
  place.bottom = client.bottom;
  list_.MoveWindow(place, true);
  SetColumnWidths();
}

ui::LRESULT CKIVKeyMapDlg::OnNotify(ui::NotifyHeader* header) {
  if (header == nullptr) return 0;
  // The sender is compared with the list's own header, so a click notification from another header
  // does not sort.
  if (header->code == ui::hdn::kItemClick && header->from == list_.GetHeader()) {
    auto* record = reinterpret_cast<ui::HeaderNotify*>(header);
    if (record->button == 0) {
      sort_.Click(record->item);
      SortList();
    }
  }
  return 0;
}

bool CKIVKeyMapDlg::OnCommand(int commandId, int code, ui::Window* control) {
  // The base class goes first, and a command it handles never reaches the cases below.
  // Notifications other than the expected one return false, which marks them as not handled.
  if (CKIVDialog::OnCommand(commandId, code, control)) return true;
  switch (commandId) {
    case kkm::kAccelerator:
      if (code != ui::cbn::kSelChange) return false;
      OnSelchangeAccelerator();
      return true;
    case kkm::kCategory:
      if (code != ui::cbn::kSelChange) return false;
      OnSelchangeCategory();
      return true;
    case kkm::kCopy:
      if (code != ui::bn::kClicked) return false;
      CopyKeyMap();
      return true;
    case kkm::kPrint:
      if (code != ui::bn::kClicked) return false;
      PrintKeyMap();
      return true;
    default:
      return false;
  }
}

ui::LRESULT CKIVKeyMapDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kNotify:
      // The result is not used: the base class still receives the notification afterwards.
      OnNotify(reinterpret_cast<ui::NotifyHeader*>(lParam));
      break;
    case ui::msg::kSize: {
      // The base class handles the new size first, and the list is fitted to the client area after
      // that.
      const ui::LRESULT result = CKIVDialog::WindowProc(message, wParam, lParam);
      OnSize();
      return result;
    }
    case ui::msg::kDestroy:
      // The place is stored before the base class handles the destruction, while the window's
      // rectangle can still be read.
      OnDestroyWindow();
      break;
    default:
      break;
  }
  return CKIVDialog::WindowProc(message, wParam, lParam);
}
