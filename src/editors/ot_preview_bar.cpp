/*
 * Hosts panels as pages behind a tab control in a docking bar. kCreate makes the tabs and the
 * preview page; after that pages_ runs parallel to the tab items, so one index serves both, and
 * current_ names the shown page. ShowPage moves that index and Layout gives the pages one common
 * area below the tabs. Font and blend go straight to the preview, while glyph changes go through
 * the pages' slots.
 */
#include "editors/ot_preview_bar.h"

#include <algorithm>

#include "appkit/panel_dialog.h"
#include "platform/window.h"
#include "framework/kiv_global_data.h"

namespace ot_preview_bar_detail {
// Between the tabs' row and the pages.
constexpr int32_t kBelowTabs = 10;
}  // namespace ot_preview_bar_detail

namespace opbd = ot_preview_bar_detail;

// ---------------------------------------------------------------------------
// Messages
//
//   kCreate              the tab control and the preview page
//   kSize                Layout
//   kNotify (tab 111)    the chosen page shown, the others hidden

COTPreviewFrame::COTPreviewFrame() = default;

COTPreviewFrame::~COTPreviewFrame() {
  // The preview's window goes while tabs_ and pages_ still exist, so messages sent on the way find
  // a whole bar.
  if (ui::IsWindow(&preview_)) preview_.Destroy();
}

bool COTPreviewFrame::MakePages() {
  if (!tabs_.Create(ui::ws::kChild | ui::ws::kVisible, GetClientRect(), this, kTabControlId))
    return false;
  // The same interface font as the Collection/Classes bar's tabs.
  if (gfx::Font* font = KIVGlobal().fontRegular.get()) tabs_.SetFont(font, false);
  if (!preview_.Create(this)) return false;
  AddPage("Preview", &preview_,
          [this](FONT* font, int32_t glyph) { preview_.GlyphChanged(font, glyph); });
  ShowPage(0);
  return true;
}

int COTPreviewFrame::AddPage(const std::string& title, CPanelDlg* page,
                             GlyphChangedSlot onGlyphChanged) {
  if (!ui::IsWindow(&tabs_) || !page) return -1;
  const int index = int(pages_.size());
  tabs_.InsertItem(index, title);
  pages_.push_back(Page{page, std::move(onGlyphChanged)});
  // current_ starts at -1, so even page 0 is hidden here until MakePages calls ShowPage(0).
  if (index != current_ && ui::IsWindow(page)) page->Show(ui::sw::kHide);
  Layout();
  return index;
}

CPanelDlg* COTPreviewFrame::page(int index) const {
  return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)].panel : nullptr;
}

void COTPreviewFrame::ShowPage(int index) {
  if (index < 0 || index >= int(pages_.size())) return;
  current_ = index;
  // After a click the tab is already selected; SetCurSel is needed when code chose the page.
  if (ui::IsWindow(&tabs_) && tabs_.GetCurSel() != index) tabs_.SetCurSel(index);
  for (int i = 0; i < int(pages_.size()); ++i)
    if (CPanelDlg* p = pages_[size_t(i)].panel; ui::IsWindow(p))
      p->Show(i == index ? ui::sw::kShow : ui::sw::kHide);
  Layout();
}

void COTPreviewFrame::Layout() {
  if (!ui::IsWindow(&tabs_)) return;
  const ui::Rect client = GetClientRect();
  tabs_.MoveWindow(ui::Rect{client.left - 1, client.top + 4, client.right + 3, client.bottom});
  ui::Rect item;
  const int32_t itemHeight =
      tabs_.GetItemCount() > 0 && tabs_.GetItemRect(0, &item) ? item.Height() : 0;
  // With a tab height of 20 the pages start 20 + 10 = 30 below the client's top. In a bar only 15
  // high the bottom is raised to 30 as well, so the area is empty rather than inverted.
  const ui::Rect area{client.left, client.top + itemHeight + opbd::kBelowTabs, client.right,
                      std::max(client.bottom, client.top + itemHeight + opbd::kBelowTabs)};
  for (const Page& p : pages_)
    if (ui::IsWindow(p.panel)) p.panel->MoveWindow(area);
  Invalidate();
}

void COTPreviewFrame::PreviewSetFont(FONT* font, int32_t glyph, bool forced) {
  preview_.SetFont(font, glyph, forced);
}

void COTPreviewFrame::PreviewSetBlend(const WEIGHTVECTOR* blend) {
  preview_.SetBlend(blend);
}

void COTPreviewFrame::PreviewGlyphChanged(FONT* font, int32_t glyph) {
  for (const Page& p : pages_)
    if (p.glyphChanged) p.glyphChanged(font, glyph);
}

void COTPreviewFrame::OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) {
  CKIVSizingControlBar::OnUpdateCmdUI(target, disableIfNoHandler);
  // The pages' own toolbars decide at idle time like any panel's.
  if (CPanelDlg* p = page(current_); ui::IsWindow(p) && p->IsVisible())
    p->Send(ui::msg::kIdleUpdateCmdUI, 1, 0);
}

ui::LRESULT COTPreviewFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT result = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      if (result == -1) return -1;
      // Returning -1 from kCreate refuses the window, so a bar without its tabs or preview does
      // not come up.
      return MakePages() ? result : -1;
    }
    case ui::msg::kSize: {
      const ui::LRESULT result = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case ui::msg::kNotify: {
      auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
      // Notices from other controls, and other notices of the tabs, go on to the base class.
      if (header && header->from == &tabs_ && header->code == ui::tcn::kSelChange) {
        ShowPage(tabs_.GetCurSel());
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CKIVSizingControlBar::WindowProc(message, wParam, lParam);
}
