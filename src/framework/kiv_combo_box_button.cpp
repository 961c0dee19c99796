// The toolbar's combo box button: its items, its control on the bar, its
// measuring and drawing, the control's notifications that keep every combo
// of a command in step, and its archive body.
#include "framework/kiv_combo_box_button.h"

#include <algorithm>
#include <utility>

#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/command.h"
#include "platform/window.h"

// File-local helpers under a name of their own (unity batches share an
// anonymous namespace).
namespace {
namespace combobtn {

// Room between the button's edges and the control.
constexpr int32_t kAttachMargin = 2;
constexpr int32_t kPlaceMargin = 3;
// How much wider than the control its open list may be.
constexpr int32_t kDroppedExtraWidth = 100;
// The narrowest mock control of the command list.
constexpr int32_t kMockComboMinWidth = 20;
// The menu image of the mock control's drop button: the arrow down.
constexpr int kMenuImageArrowDown = 0;
// Widths and list heights beyond this are no bar's: the layout adds them to
// positions.
constexpr int32_t kMaxExtent = 32767;
// The least bytes one stored item takes: an empty text's length and its data.
constexpr size_t kMinItemBytes = 1 + 4;

// Every combo box button of the command on a live toolbar, in the
// toolbars' order.
std::vector<CKIVToolbarComboBoxButton*> CombosOfCommand(uint32_t command) {
  std::vector<CKIVToolbarButton*> buttons;
  CKIVToolBar::GetCommandButtons(command, &buttons);
  std::vector<CKIVToolbarComboBoxButton*> combos;
  for (CKIVToolbarButton* button : buttons)
    if (auto* combo = dynamic_cast<CKIVToolbarComboBoxButton*>(button)) combos.push_back(combo);
  return combos;
}

// The index of the first item of the control with exactly this text (the
// control's own search ignores case, the stored lists do not); -1 none.
int FindExactInCombo(ui::ComboBox& combo, const std::string& text) {
  const int count = combo.GetCount();
  for (int i = 0; i < count; ++i)
    if (combo.GetLBText(i) == text) return i;
  return -1;
}

// Whether the stored state carries the list height: from version 4.72 on.
// With no workspace, or before the workspace read a version, the state is
// one this version wrote.
bool StoredStateHasDropDownHeight() {
  const CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr || workspace->StoredMajor() < 0) return true;
  const int32_t major = workspace->StoredMajor();
  const int32_t minor = workspace->StoredMinor();
  return major > CKIVToolbarComboBoxButton::kHeightMajor ||
         (major == CKIVToolbarComboBoxButton::kHeightMajor &&
          minor >= CKIVToolbarComboBoxButton::kHeightMinor);
}

bool ExtentIsPlausible(int32_t value) {
  return value >= 0 && value <= kMaxExtent;
}

// Registered with the program, so that a saved bar can make its combos
// before any was made by code.
[[maybe_unused]] const ui::RuntimeClass* const kComboButtonRegisteredClass =
    CKIVToolbarComboBoxButton::Class();

}  // namespace combobtn
}  // namespace

CKIVToolbarComboBoxButton::CKIVToolbarComboBoxButton() = default;

CKIVToolbarComboBoxButton::CKIVToolbarComboBoxButton(uint32_t command, int image,
                                                     uint32_t comboStyle, int32_t width)
    : CKIVToolbarButton(command, image, nullptr),
      m_dwComboStyle(comboStyle | ui::ws::kChild | ui::ws::kVisible | ui::ws::kVScroll),
      m_iWidth(width == 0 ? kDefaultWidth : width) {}

CKIVToolbarComboBoxButton::~CKIVToolbarComboBoxButton() = default;

const ui::RuntimeClass* CKIVToolbarComboBoxButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVToolbarComboBoxButton", CKIVToolbarButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVToolbarComboBoxButton); });
  return cls;
}

const ui::RuntimeClass* CKIVToolbarComboBoxButton::GetRuntimeClass() const {
  return Class();
}

// ---------------------------------------------------------------------------
// Items.

int CKIVToolbarComboBoxButton::AddItem(const std::string& text, uint32_t data) {
  if (m_strEdit.empty()) m_strEdit = text;
  if (std::find(m_lstItems.begin(), m_lstItems.end(), text) == m_lstItems.end()) {
    m_lstItems.push_back(text);
    m_lstItemData.push_back(data);
  }
  if (m_pWndCombo != nullptr) {
    int index = combobtn::FindExactInCombo(*m_pWndCombo, text);
    if (index < 0) index = m_pWndCombo->AddString(text);
    if (index >= 0) {
      m_pWndCombo->SetCurSel(index);
      m_pWndCombo->SetItemData(index, data);
      m_pWndCombo->SetEditSel(-1, 0);
    }
  }
  return GetCount() - 1;
}

const char* CKIVToolbarComboBoxButton::GetItem(int index) const {
  if (index == -1) index = m_pWndCombo != nullptr ? m_pWndCombo->GetCurSel() : m_iSelIndex;
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_lstItems[size_t(index)].c_str();
}

uint32_t CKIVToolbarComboBoxButton::GetItemData(int index) const {
  if (index == -1) index = m_pWndCombo != nullptr ? m_pWndCombo->GetCurSel() : m_iSelIndex;
  if (index < 0) return 0;
  if (m_pWndCombo != nullptr) {
    if (index >= m_pWndCombo->GetCount()) return 0;
    return uint32_t(m_pWndCombo->GetItemData(index));
  }
  if (index >= int(m_lstItemData.size())) return 0;
  return m_lstItemData[size_t(index)];
}

void CKIVToolbarComboBoxButton::RemoveAllItems() {
  OnItemsCleared();
  m_lstItems.clear();
  m_lstItemData.clear();
  // A selection kept past its items would pick whatever is added next.
  m_iSelIndex = -1;
  if (m_pWndCombo != nullptr) m_pWndCombo->ResetContent();
  m_strEdit.clear();
}

bool CKIVToolbarComboBoxButton::SelectItem(int index, bool notify) {
  if (index < 0 || index >= GetCount()) return false;
  m_iSelIndex = index;
  if (m_pWndCombo == nullptr) return true;
  m_strEdit = m_lstItems[size_t(index)];
  if (m_pWndCombo->GetCurSel() == index) return true;
  if (m_pWndCombo->SetCurSel(index) == ui::cb::kErr) return false;
  if (notify) OnControlNotify(ui::cbn::kSelEndOk);
  return true;
}

bool CKIVToolbarComboBoxButton::SelectItem(const std::string& text) {
  const auto found = std::find(m_lstItems.begin(), m_lstItems.end(), text);
  if (found == m_lstItems.end()) return false;
  return SelectItem(int(found - m_lstItems.begin()), true);
}

void CKIVToolbarComboBoxButton::SetDropDownHeight(int32_t height) {
  if (height == m_nDropDownHeight) return;
  m_nDropDownHeight = height;
  OnMoved();
}

CKIVToolbarComboBoxButton* CKIVToolbarComboBoxButton::GetByCmd(uint32_t command,
                                                               bool focusedOnly) {
  for (CKIVToolbarComboBoxButton* combo : combobtn::CombosOfCommand(command))
    if (!focusedOnly || combo->HasFocus()) return combo;
  return nullptr;
}

void CKIVToolbarComboBoxButton::TakeItemsFromCombo() {
  if (m_pWndCombo == nullptr) return;
  OnItemsCleared();
  m_lstItems.clear();
  m_lstItemData.clear();
  const int count = m_pWndCombo->GetCount();
  for (int i = 0; i < count; ++i) {
    m_lstItems.push_back(m_pWndCombo->GetLBText(i));
    m_lstItemData.push_back(uint32_t(m_pWndCombo->GetItemData(i)));
  }
  m_iSelIndex = m_pWndCombo->GetCurSel();
}

// ---------------------------------------------------------------------------
// The control.

std::unique_ptr<ui::ComboBox> CKIVToolbarComboBoxButton::CreateCombo(ui::Window* parent,
                                                                     const gfx::Rect& rect) {
  auto combo = std::make_unique<ui::ComboBox>();
  // The control lives inside the bar, whatever style was stored.
  const uint32_t style = (m_dwComboStyle & ~ui::ws::kPopup) | ui::ws::kChild;
  if (!combo->Create(ui::control_class::kComboBox, "", style, 0, rect, parent,
                     int(m_nCommand)))
    return nullptr;
  return combo;
}

void CKIVToolbarComboBoxButton::AttachToBar(ui::Window* bar) {
  CKIVToolbarButton::AttachToBar(bar);
  if (m_pWndCombo != nullptr) {
    if (ui::IsWindow(m_pWndCombo.get()) && m_pWndCombo->GetParent() == bar) return;
    m_pWndCombo.reset();
  }
  if (bar == nullptr || !ui::IsWindow(bar)) return;

  gfx::Rect rect = m_rect;
  rect.left += combobtn::kAttachMargin;
  rect.right = std::max(rect.left, rect.right - combobtn::kAttachMargin);
  rect.bottom = rect.top + m_nDropDownHeight;
  m_pWndCombo = CreateCombo(bar, rect);
  if (m_pWndCombo == nullptr) return;

  m_pWndCombo->SetDroppedWidth(rect.Width() + combobtn::kDroppedExtraWidth);
  RepositionCombo();
  m_pWndCombo->SetFont(KIVGlobal().fontSmall.get(), true);

  if (m_pWndCombo->GetCount() == 0) {
    for (size_t i = 0; i < m_lstItems.size(); ++i) {
      const int index = m_pWndCombo->AddString(m_lstItems[i]);
      if (index >= 0 && i < m_lstItemData.size())
        m_pWndCombo->SetItemData(index, m_lstItemData[i]);
    }
    if (m_iSelIndex != -1) m_pWndCombo->SetCurSel(m_iSelIndex);
  } else {
    TakeItemsFromCombo();
  }
}

void CKIVToolbarComboBoxButton::RepositionCombo() {
  if (m_pWndCombo == nullptr || m_rect.IsEmpty()) {
    m_rectCombo = {};
    return;
  }
  m_pWndCombo->SetWindowPos(nullptr, m_rect.left + combobtn::kPlaceMargin, m_rect.top,
                            std::max(0, m_rect.Width() - 2 * combobtn::kPlaceMargin),
                            m_nDropDownHeight, ui::swp::kNoActivate | ui::swp::kNoZOrder);
  m_pWndCombo->SetEditSel(-1, 0);
  m_rectCombo = m_pWndCombo->GetRectInParent();
}

void CKIVToolbarComboBoxButton::OnMoved() {
  if (m_pWndCombo != nullptr) RepositionCombo();
}

void CKIVToolbarComboBoxButton::SetWidth(int32_t width) {
  m_iWidth = width;
  m_rect.right = m_rect.left + width;
  RepositionCombo();
}

void CKIVToolbarComboBoxButton::OnShow(bool visible) {
  if (m_pWndCombo == nullptr) return;
  if (m_bShown && visible) {
    RepositionCombo();
    m_pWndCombo->Show(ui::sw::kShowNoActivate);
  } else {
    m_pWndCombo->Show(ui::sw::kHide);
  }
}

void CKIVToolbarComboBoxButton::SetStyle(uint32_t style) {
  CKIVToolbarButton::SetStyle(style);
  if (m_pWndCombo == nullptr) return;
  // While customising the control says what may be edited, otherwise what
  // can be used now.
  const bool enable = CKIVToolBar::IsCustomizeMode() ? IsCustomizable()
                                                     : (style & tbbs::kDisabled) == 0;
  m_pWndCombo->Enable(enable);
}

void CKIVToolbarComboBoxButton::EnableControl(bool enable) {
  if (m_pWndCombo != nullptr) m_pWndCombo->Enable(enable);
}

bool CKIVToolbarComboBoxButton::IsControlVisible() {
  return m_pWndCombo != nullptr && (m_pWndCombo->style() & ui::ws::kVisible) != 0;
}

bool CKIVToolbarComboBoxButton::OwnsWindow(const ui::Window* window) {
  if (m_pWndCombo == nullptr || window == nullptr) return false;
  return window == m_pWndCombo.get() || window->IsChildOf(m_pWndCombo.get());
}

bool CKIVToolbarComboBoxButton::HasFocus() {
  if (m_pWndCombo == nullptr) return false;
  if (m_pWndCombo->GetDroppedState()) return true;
  const ui::Window* focus = ui::Window::GetFocus();
  return focus != nullptr && (focus == m_pWndCombo.get() || focus->IsChildOf(m_pWndCombo.get()));
}

const gfx::Brush* CKIVToolbarComboBoxButton::GetControlBrush(gfx::DrawContext& dc, uint32_t) {
  dc.SetTextColor(ui::GetSysColor(ui::color::kWindowText));
  dc.SetBkColor(ui::GetSysColor(ui::color::kWindow));
  return ui::GetSysColorBrush(ui::color::kWindow);
}

bool CKIVToolbarComboBoxButton::OnClick(ui::Window*, bool) {
  return m_pWndCombo != nullptr && m_bShown;
}

bool CKIVToolbarComboBoxButton::FillMenuItemText(CKIVToolbarButton* menuButton) {
  if (menuButton != nullptr)
    menuButton->m_strText = ui::CommandTooltip(m_nCommand, CKIVToolBar::s_nResourceModule);
  return true;
}

void CKIVToolbarComboBoxButton::OnAddToCommandList() {
  std::vector<CKIVToolbarButton*> buttons;
  CKIVToolBar::GetCommandButtons(m_nCommand, &buttons);
  for (CKIVToolbarButton* button : buttons) {
    if (button == this) continue;
    CopyFrom(*button);
    return;
  }
}

// ---------------------------------------------------------------------------
// Notifications of the control.

bool CKIVToolbarComboBoxButton::OnControlNotify(uint32_t code) {
  if (m_pWndCombo == nullptr) return false;
  switch (code) {
    case ui::cbn::kSelChange:
    case ui::cbn::kKillFocus:
    case ui::cbn::kEditUpdate:
      return true;
    case ui::cbn::kEditChange: {
      m_strEdit = m_pWndCombo->GetText();
      // The others take the text silently: setting it tells no one.
      for (CKIVToolbarComboBoxButton* other : combobtn::CombosOfCommand(m_nCommand)) {
        if (other == this) continue;
        other->m_strEdit = m_strEdit;
        if (other->m_pWndCombo != nullptr) other->m_pWndCombo->SetText(m_strEdit);
      }
      return true;
    }
    case ui::cbn::kSelEndOk: {
      const int index = m_pWndCombo->GetCurSel();
      if (index < 0) return false;
      m_iSelIndex = index;
      m_strEdit = m_pWndCombo->GetLBText(index);
      // Without notification, so that the others do not answer back.
      for (CKIVToolbarComboBoxButton* other : combobtn::CombosOfCommand(m_nCommand))
        if (other != this) other->SelectItem(index, false);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Measuring and drawing.

gfx::Size CKIVToolbarComboBoxButton::MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault,
                                                 bool horizontal) {
  m_sizeText = {0, 0};
  m_bShown = horizontal;
  // Without a control there is nothing to make room for: an ordinary
  // button, as on a vertical bar.
  if (!horizontal || m_pWndCombo == nullptr) {
    if (m_pWndCombo != nullptr) m_pWndCombo->Show(ui::sw::kHide);
    return CKIVToolbarButton::MeasureSize(dc, sizeDefault, horizontal);
  }
  if (!m_bHidden) m_pWndCombo->Show(ui::sw::kShowNoActivate);
  if (m_bTextUnderImage && !m_strText.empty()) {
    gfx::Rect text{0, 0, m_iWidth, sizeDefault.cy};
    const int32_t height = dc.DrawText(
        m_strText, &text, gfx::text::kCalcRect | gfx::text::kWordBreak | gfx::text::kCenter);
    m_sizeText = {text.Width(), height};
  }
  return {m_iWidth, sizeDefault.cy + m_sizeText.cy};
}

void CKIVToolbarComboBoxButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect,
                                     CKIVImageList* images, bool horizontal, bool customizeMode,
                                     bool highlight, bool drawBorder, bool grayDisabled) {
  if (m_pWndCombo == nullptr || !horizontal) {
    CKIVToolbarButton::Draw(dc, rect, images, horizontal, customizeMode, highlight, drawBorder,
                            grayDisabled);
    return;
  }
  m_bHorz = horizontal;
  // The control paints itself; only a caption under it is the button's.
  if (!m_bTextUnderImage || m_strText.empty()) return;
  const gfx::Color oldColor = dc.SetTextColor(CaptionColor(customizeMode, highlight));
  const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::kTransparent);
  gfx::Rect text = rect;
  text.top = (m_rectCombo.bottom + rect.bottom - m_sizeText.cy) / 2;
  dc.DrawText(m_strText, text, gfx::text::kCenter | gfx::text::kWordBreak);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
}

int32_t CKIVToolbarComboBoxButton::DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect,
                                                     bool selected) {
  const int32_t used = CKIVToolbarButton::DrawInCommandList(dc, rect, selected);
  const KIVGlobalData& global = KIVGlobal();

  // A picture of the control in the room the name left.
  gfx::Rect mock = rect;
  mock.left = rect.right - std::max(rect.Width() - used, combobtn::kMockComboMinWidth);
  mock = {mock.left + 2, mock.top + 3, mock.right - 2, mock.bottom - 3};
  dc.FillRect(mock, ui::GetSysColorBrush(ui::color::kWindow));
  KIVDraw3dRect(dc, mock, global.clr3DDkShadow, global.clrBtnHilite);
  mock = {mock.left + 1, mock.top + 1, mock.right - 1, mock.bottom - 1};
  KIVDraw3dRect(dc, mock, global.clrBtnShadow, global.clr3DLight);

  gfx::Rect button{mock.right - mock.Height(), mock.top, mock.right, mock.bottom};
  button = {button.left + 1, button.top + 1, button.right - 1, button.bottom - 1};
  dc.FillRect(button, global.brBtnFace);
  KIVDraw3dRect(dc, button, global.clrBtnHilite, global.clr3DDkShadow);
  const gfx::Size arrow = CKIVMenuImages::ImageSize();
  CKIVMenuImages::Draw(dc, combobtn::kMenuImageArrowDown,
                       {button.left + (button.Width() - arrow.cx) / 2,
                        button.top + (button.Height() - arrow.cy) / 2});
  return rect.Width();
}

// ---------------------------------------------------------------------------
// Copies and the archive body.

void CKIVToolbarComboBoxButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarButton::CopyFrom(source);
  const auto* combo = dynamic_cast<const CKIVToolbarComboBoxButton*>(&source);
  if (combo == nullptr || combo == this) return;
  OnItemsCleared();
  m_lstItems = combo->m_lstItems;
  m_lstItemData = combo->m_lstItemData;
  m_iWidth = combo->m_iWidth;
  m_dwComboStyle = combo->m_dwComboStyle;
  m_iSelIndex = combo->m_iSelIndex;
  m_nDropDownHeight = combo->m_nDropDownHeight;
  OnItemsLoaded();
}

void CKIVToolbarComboBoxButton::Serialize(ui::Archive& archive) {
  CKIVToolbarButton::Serialize(archive);
  if (archive.IsStoring()) {
    // The control holds what the user did since the items were set.
    if (m_pWndCombo != nullptr) {
      TakeItemsFromCombo();
      m_strEdit = m_pWndCombo->GetText();
    }
    archive.WriteI32(m_iWidth);
    archive.WriteU32(m_dwComboStyle);
    archive.WriteI32(m_iSelIndex);
    archive.WriteString(m_strEdit);
    archive.WriteI32(m_nDropDownHeight);
    archive.WriteCount(uint32_t(m_lstItems.size()));
    for (const std::string& item : m_lstItems) archive.WriteString(item);
    for (size_t i = 0; i < m_lstItems.size(); ++i)
      archive.WriteU32(i < m_lstItemData.size() ? m_lstItemData[i] : 0);
    return;
  }
  if (archive.Failed()) return;

  // The value comes from the settings file: everything is read and checked
  // before the button changes.
  int32_t width = 0, selection = -1;
  int32_t height = m_nDropDownHeight;
  uint32_t style = 0, count = 0;
  std::string text;
  if (!archive.ReadI32(&width) || !archive.ReadU32(&style) || !archive.ReadI32(&selection) ||
      !archive.ReadString(&text))
    return;
  if (combobtn::StoredStateHasDropDownHeight() && !archive.ReadI32(&height)) return;
  if (!combobtn::ExtentIsPlausible(width) || !combobtn::ExtentIsPlausible(height)) {
    archive.Fail();
    return;
  }
  // Every item needs its text's length and its data: a count those cannot
  // fit in the bytes left is refused before anything is allocated.
  if (!archive.ReadCount(&count, combobtn::kMinItemBytes)) return;
  std::vector<std::string> items(count);
  for (std::string& item : items)
    if (!archive.ReadString(&item)) return;
  std::vector<uint32_t> data(count);
  for (uint32_t& value : data)
    if (!archive.ReadU32(&value)) return;

  m_iWidth = width;
  m_rect.right = m_rect.left + width;
  m_dwComboStyle = style;
  m_strEdit = std::move(text);
  m_nDropDownHeight = height;
  OnItemsCleared();
  m_lstItems = std::move(items);
  m_lstItemData = std::move(data);
  OnItemsLoaded();
  // A stored selection outside the items selects nothing.
  m_iSelIndex = -1;
  SelectItem(selection, true);
}
