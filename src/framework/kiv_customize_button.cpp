// The customise button at a toolbar's end: its size, its chevron and arrow,
// and the popup of the buttons its bar had no room for.
#include "framework/kiv_customize_button.h"

#include <memory>
#include <string>

#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/runtime_class.h"
#include "resources/resources.h"

namespace {
namespace custbtn {

// The button's edge toward the bar's buttons is left to the bar: its look
// starts this far in.
constexpr int32_t kLeadingGap = 5;
// Room around a mark of the menu image strip.
constexpr int32_t kMarkMargin = 4;
// The button's thickness along the bar beyond the mark's.
constexpr int32_t kExtraLength = 9;

gfx::Size MarkSize() {
  return CKIVMenuImages::ImageSize();
}

// One mark of the menu strip centred in an area, one pixel down and right
// while the button is pushed.
void DrawMark(gfx::DrawContext& dc, int index, const gfx::Rect& area, bool pushed) {
  const gfx::Size size = MarkSize();
  const int32_t shift = pushed ? 1 : 0;
  CKIVMenuImages::Draw(dc, index,
                       {area.left + (area.Width() - size.cx) / 2 + shift,
                        area.top + (area.Height() - size.cy) / 2 + shift});
}

std::string MoreButtonsText() {
  const char* text =
      res::LoadText(CCustomizeButton::kMoreButtonsString, CKIVToolBar::s_nResourceModule);
  if (text == nullptr) text = res::LoadText(CCustomizeButton::kMoreButtonsString);
  return text != nullptr ? std::string(text) : std::string();
}

// The popup item standing for a hidden button that runs a command: a plain
// menu item with the button's command, caption and (unless images are left
// out) its image.
std::unique_ptr<CKIVToolbarMenuButton> ItemFor(const CKIVToolbarButton& button, bool noImages) {
  const bool userImage = !noImages && button.m_bUseUserImage;
  return std::make_unique<CKIVToolbarMenuButton>(button.m_nCommand, nullptr,
                                                 noImages ? -1 : button.GetImage(),
                                                 button.m_strText.c_str(), userImage);
}

// A locked bar's image indexes point into its own lists, which a popup
// never draws from.
void LeaveOutImage(CKIVToolbarButton* item) {
  item->m_bUseUserImage = false;
  item->m_iImage = -1;
  item->m_iUserImage = -1;
  item->m_bShowImage = false;
}

}  // namespace custbtn
}  // namespace

CCustomizeButton::CCustomizeButton() = default;

CCustomizeButton::CCustomizeButton(int32_t customizeCommand, const std::string& customizeText)
    : m_nCustomizeCommand(customizeCommand), m_strCustomizeText(customizeText) {}

CCustomizeButton::~CCustomizeButton() = default;

const ui::RuntimeClass* CCustomizeButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CCustomizeButton", CKIVToolbarMenuButton::Class(), 0x80000001u,
      [] { return static_cast<ui::RuntimeObject*>(new CCustomizeButton); });
  return cls;
}

const ui::RuntimeClass* CCustomizeButton::GetRuntimeClass() const {
  return Class();
}

void CCustomizeButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarMenuButton::CopyFrom(source);
  const auto* other = dynamic_cast<const CCustomizeButton*>(&source);
  if (other == nullptr || other == this) return;
  m_nCustomizeCommand = other->m_nCustomizeCommand;
  m_strCustomizeText = other->m_strCustomizeText;
  m_bTakesNoRoom = other->m_bTakesNoRoom;
}

gfx::Size CCustomizeButton::MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault,
                                        bool horizontal) {
  if (m_bTakesNoRoom) return {0, 0};
  // The caption is what its tooltip says.
  if (m_strText.empty()) m_strText = custbtn::MoreButtonsText();
  // A floating bar grows to show every button: nothing is ever hidden.
  if (m_pToolBar != nullptr && m_pToolBar->IsFloating()) return {0, 0};
  const gfx::Size mark = custbtn::MarkSize();
  return horizontal ? gfx::Size{mark.cx + custbtn::kExtraLength, sizeDefault.cy}
                    : gfx::Size{sizeDefault.cx, mark.cy + custbtn::kExtraLength};
}

void CCustomizeButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*,
                            bool horizontal, bool customizeMode, bool highlight, bool, bool) {
  if (m_menuMode) return;
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  const bool popupOpen = m_popupMenu != nullptr;
  const bool pushed = IsPressed() || IsChecked() || popupOpen;

  gfx::Rect r = rect;
  if (horizontal)
    r.left += custbtn::kLeadingGap;
  else
    r.top += custbtn::kLeadingGap;

  if (!m_bNoInteriorFill) {
    const int state = highlight || popupOpen           ? kiv_button_state::kHighlighted
                      : IsPressed() || IsChecked()     ? kiv_button_state::kPressed
                                                       : kiv_button_state::kNormal;
    look->OnFillButtonInterior(dc, KIVButtonKind::kPlain, r, state, m_nStyle);
  }

  const gfx::Size mark = custbtn::MarkSize();
  if (HasCustomizeCommand()) {
    // The arrow along the trailing side.
    const gfx::Rect area =
        horizontal ? gfx::Rect{rect.left + custbtn::kLeadingGap,
                               rect.bottom - (mark.cy + custbtn::kMarkMargin), rect.right,
                               rect.bottom}
                   : gfx::Rect{rect.left, rect.top + custbtn::kLeadingGap,
                               rect.left + mark.cx + custbtn::kMarkMargin, rect.bottom};
    custbtn::DrawMark(dc, horizontal ? kArrowDownImage : kArrowRightImage, area, pushed);
  }
  if (HasHiddenButtons()) {
    // The chevron pointing where the hidden buttons would have stood.
    const gfx::Rect area =
        horizontal ? gfx::Rect{rect.left + custbtn::kLeadingGap, rect.top, rect.right,
                               rect.top + mark.cy + custbtn::kMarkMargin}
                   : gfx::Rect{rect.right - (mark.cx + custbtn::kMarkMargin),
                               rect.top + custbtn::kLeadingGap, rect.right, rect.bottom};
    custbtn::DrawMark(dc, horizontal ? kChevronRightImage : kChevronDownImage, area, pushed);
  }

  if (customizeMode) return;
  if (pushed) {
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, r, kiv_button_state::kPressed);
  } else if (highlight &&
             (m_nStyle & (tbbs::kChecked | tbbs::kDisabled | tbbs::kIndeterminate)) == 0) {
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, r, kiv_button_state::kHighlighted);
  }
}

void CCustomizeButton::AttachToBar(ui::Window* bar) {
  // Not the menu button's own attaching: this button never becomes a menu
  // item nor draws the menu button's arrow.
  m_pToolBar = dynamic_cast<CKIVToolBar*>(bar);
  m_parentWnd = bar;
  m_bShowText = false;
  m_bTakesNoRoom = false;
}

bool CCustomizeButton::OnHelpHitTest(ui::Window* bar) {
  return OnClick(bar, false);
}

CKIVPopupMenu* CCustomizeButton::CreatePopupMenu() {
  auto* popup = new CKIVPopupMenu;
  CKIVPopupMenuBar& items = *popup->GetMenuBar();
  const bool noImages = m_pToolBar == nullptr || m_pToolBar->IsLocked();

  // Separators at the start are skipped and one at the end is dropped: a
  // separator waits until an item follows it.
  bool separatorPending = false;
  for (CKIVToolbarButton* hidden : m_HiddenButtons) {
    // The list is the last layout's: a button the bar deleted since then is
    // not looked at.
    if (m_pToolBar != nullptr && m_pToolBar->ButtonToIndex(hidden) < 0) continue;
    auto* menuButton = dynamic_cast<CKIVToolbarMenuButton*>(hidden);
    if (menuButton == nullptr && (hidden->IsSeparator() || hidden->m_nCommand == 0)) {
      separatorPending = items.GetCount() > 0;
      continue;
    }
    if (separatorPending) items.InsertSeparator();
    separatorPending = false;

    int at = -1;
    if (menuButton != nullptr) {
      at = items.InsertButton(*hidden);
    } else {
      at = items.InsertButton(*custbtn::ItemFor(*hidden, noImages));
    }
    CKIVToolbarButton* item = items.GetButton(at);
    if (item == nullptr) continue;
    if (noImages) custbtn::LeaveOutImage(item);
    // An empty caption, and a combo box's, give way to the tooltip text.
    hidden->FillMenuItemText(item);
    item->m_bShowText = true;
  }

  if (HasCustomizeCommand()) {
    if (items.GetCount() > 0) items.InsertSeparator();
    // Fixed, so that no image is looked up for the command either.
    CKIVToolbarMenuButton customize;
    customize.m_bFixedImage = true;
    customize.m_nCommand = uint32_t(m_nCustomizeCommand);
    customize.SetImage(-1);
    customize.m_strText = m_strCustomizeText;
    customize.m_bShowText = true;
    const int at = items.InsertButton(customize);
    if (CKIVToolbarButton* item = items.GetButton(at)) item->m_bShowText = true;
  }
  return popup;
}
