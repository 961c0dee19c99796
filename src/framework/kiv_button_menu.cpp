// The button that drops a menu down (or to its right) and reports the chosen
// command to its parent as its own click.
#include <algorithm>

#include "framework/kiv_button.h"
#include "framework/kiv_global_data.h"
#include "platform/controls.h"
#include "platform/menu.h"

namespace kiv_button_menu {
namespace {

// The strip at the right that holds the arrow, and where in it the arrow
// starts.
constexpr int32_t kArrowStrip = CKIVMenuButton::kArrowWidth + 10;
constexpr int32_t kArrowIndent = 5;
// The arrows of the menu mark strip; each is followed by its disabled look.
constexpr int kArrowDown = 24;
constexpr int kArrowRight = 26;

}  // namespace
}  // namespace kiv_button_menu

CKIVMenuButton::CKIVMenuButton() = default;

CKIVMenuButton::~CKIVMenuButton() {
  if (created()) Destroy();
}

ui::LRESULT CKIVMenuButton::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kLButtonDown:
    case ui::msg::kLButtonDblClk:
      // A press opens the menu; the button itself is never clicked. A quick
      // second press comes as a double click and opens it as well.
      SetFocus();
      if (!ui::IsWindow(this)) return 0;
      OpenMenu();
      return 0;
    case ui::msg::kKeyDown:
      if (wParam == ui::vk::kSpace || wParam == ui::vk::kDown) {
        OpenMenu();
        return 0;
      }
      break;
    case ui::msg::kGetDlgCode:
      // The Down arrow opens the menu rather than moving the focus.
      return ui::dlgc::kWantArrows;
    default:
      break;
  }
  return CKIVButton::WindowProc(message, wParam, lParam);
}

void CKIVMenuButton::OpenMenu() {
  if (!m_pMenu || m_bMenuOpen) return;
  const ui::Rect window = GetWindowRect();
  const ui::Point corner =
      m_bOpenRight ? ui::Point{window.right, window.top} : ui::Point{window.left, window.bottom};
  if (m_bStayPressed) {
    m_bPushed = true;
    m_bHighlighted = true;
  }
  m_bMenuOpen = true;
  Repaint();

  m_nChosenCommand = ui::TrackPopupMenu(
      m_pMenu, ui::tpm::kLeftAlign | ui::tpm::kTopAlign | ui::tpm::kReturnCmd | ui::tpm::kNoNotify,
      corner.x, corner.y, this);
  // The dialog may have gone while the menu was up.
  if (!ui::IsWindow(this)) return;
  if (m_nChosenCommand != 0) {
    if (ui::Window* parent = GetParent())
      parent->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id()), ui::bn::kClicked),
                   reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
    if (!ui::IsWindow(this)) return;
  }
  m_bPushed = false;
  m_bHighlighted = false;
  m_bMenuOpen = false;
  Repaint();
  ReleaseMouse();
}

gfx::Size CKIVMenuButton::FitToContent(bool measureOnly) {
  gfx::Size size = CKIVButton::FitToContent(true);
  size.cx += kArrowWidth;
  if (!measureOnly && created()) ResizeTo(size);
  return size;
}

void CKIVMenuButton::PaintContent(gfx::DrawContext& dc, ui::Rect rect, uint32_t itemState) {
  using kiv_button_menu::kArrowStrip;
  ui::Rect content = rect;
  content.right = std::max(content.left, content.right - kArrowStrip);
  CKIVButton::PaintContent(dc, content, itemState);
  const gfx::Size arrow = CKIVMenuImages::ImageSize();
  const ui::Point at{rect.right - kArrowStrip + kiv_button_menu::kArrowIndent,
                     rect.top + (rect.Height() - arrow.cy) / 2};
  int image = m_bOpenRight ? kiv_button_menu::kArrowRight : kiv_button_menu::kArrowDown;
  if (itemState & ui::ods::kDisabled) ++image;
  CKIVMenuMarkImages::Paint(dc, image, at);
}
