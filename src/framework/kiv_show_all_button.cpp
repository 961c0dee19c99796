// The show-all item of shortened menus.
#include "framework/kiv_show_all_button.h"

#include <string>

#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/controls_bars.h"
#include "platform/runtime_class.h"
#include "resources/accelerators.h"
#include "resources/resources.h"

namespace {
namespace showall {

// The double chevron pointing down, in the menu image strip.
constexpr int kChevronImage = 18;
constexpr int32_t kWidth = 50;
// Room above and below the chevron.
constexpr int32_t kExtraHeight = 6;
// The tooltip's text: "Expand (%s)", the key being the one that expands too.
constexpr int32_t kTooltipString = 16025;

// The key that expands a shortened menu from the keyboard, as shortcut
// texts name it.
std::string ExpandKeyText() {
  ui::ACCEL_ENTRY entry;
  entry.flags = uint8_t(ui::kAccelVirtualKey | ui::kAccelControl);
  entry.key = uint16_t(ui::vk::kDown);
  std::string text;
  CKIVAccelText(entry).Format(&text);
  return text;
}

// The string with its first "%s" replaced; a translation without one keeps
// its words and gets no key.
std::string WithKey(std::string format, const std::string& key) {
  const size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, key);
  return format;
}

}  // namespace showall
}  // namespace

CKIVShowAllButton::CKIVShowAllButton() = default;
CKIVShowAllButton::~CKIVShowAllButton() = default;

const ui::RuntimeClass* CKIVShowAllButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVShowAllButton", CKIVToolbarMenuButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVShowAllButton); });
  return cls;
}
const ui::RuntimeClass* CKIVShowAllButton::GetRuntimeClass() const {
  return Class();
}

void CKIVShowAllButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*, bool,
                             bool, bool highlight, bool, bool) {
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  const bool pushed = IsPressed() || IsChecked();
  const int state = highlight ? kiv_button_state::kHighlighted
                    : pushed  ? kiv_button_state::kPressed
                              : kiv_button_state::kNormal;
  look->OnFillButtonInterior(dc, KIVButtonKind::kShowAll, rect, state, m_nStyle);

  const gfx::Rect area{rect.left, rect.top + 1, rect.right + 3, rect.bottom - 1};
  const gfx::Size image = CKIVMenuImages::ImageSize();
  CKIVMenuImages::Draw(
      dc, showall::kChevronImage,
      {area.left + (area.Width() - image.cx) / 2, area.top + (area.Height() - image.cy) / 2});

  if (pushed)
    look->OnDrawButtonBorder(dc, KIVButtonKind::kShowAll, area, kiv_button_state::kPressed);
  else if (highlight)
    look->OnDrawButtonBorder(dc, KIVButtonKind::kShowAll, area, kiv_button_state::kHighlighted);
}

gfx::Size CKIVShowAllButton::MeasureSize(gfx::DrawContext&, gfx::Size, bool) {
  return {showall::kWidth, CKIVMenuImages::ImageSize().cy + showall::kExtraHeight};
}

bool CKIVShowAllButton::OnClick(ui::Window* bar, bool delay) {
  auto* items = dynamic_cast<CKIVPopupMenuBar*>(bar);
  if (items == nullptr) return false;
  if (!delay) {
    // The expansion reads the menu again and deletes this item with the
    // rest: nothing of it is touched afterwards.
    if (CKIVPopupMenu* popup = items->GetPopupMenu()) popup->ShowAllCommands();
    return true;
  }
  if (CKIVToolBar::s_bShowAllMenusAfterDelay) items->RestartShowDelay(this);
  return true;
}

bool CKIVShowAllButton::AskFrameForTooltip(ui::Window*, ui::ToolInfo* info) {
  if (info == nullptr) return true;
  const char* format = res::LoadText(showall::kTooltipString, CKIVToolBar::s_nResourceModule);
  if (format == nullptr) format = res::LoadText(showall::kTooltipString);
  info->text = showall::WithKey(format != nullptr ? format : "", showall::ExpandKeyText());
  info->id = 0;
  return true;
}

bool CKIVShowAllButton::OpenPopupMenu(ui::Window* bar) {
  // Return on the item asks with no bar: it is the one the item lies on.
  return OnClick(bar != nullptr ? bar : m_parentWnd, false);
}
