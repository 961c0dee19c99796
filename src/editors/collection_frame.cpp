// The "Collection/Classes" docking bar: a tab control over the two panes,
// one shown at a time. Only the pane that can be seen is refilled when the
// font changes; the other notes that it is out of date and is refilled when
// its tab is chosen, or when the bar is shown again.
//
//   WM_CREATE      the tab control (111), the collection pane (hidden) and
//                  the classes pane (shown, its tab current)
//   WM_SIZE        the tab control over the client area, the panes below
//                  its tabs
//   WM_NOTIFY      a tab chosen
//   WM_SHOWWINDOW  the bar shown: its current pane refilled if out of date,
//                  once it can be seen
//   WM_CLOSE       the bar hidden; WMX_UICOMMAND kClosedCode to the main
//                  frame
#include <algorithm>
#include <cstdint>
#include <memory>

#include "appkit/wmx_messages.h"
#include "editors/classes_panel.h"
#include "editors/collection_panel.h"
#include "framework/kiv_global_data.h"
#include "platform/application.h"
#include "platform/docking.h"

namespace collection_frame_detail {

// The tab control's place: a pixel left of the client area, 4 below its top
// and 4 wider; the panes start this far below the tabs' items.
constexpr int32_t kTabLeft = 1;
constexpr int32_t kTabTop = 4;
constexpr int32_t kTabWider = 4;
constexpr int32_t kPaneBelowTabs = 10;
// Posted to itself when the bar is shown.
constexpr uint32_t kRefreshShown = ui::msg::kUser + 1;

}  // namespace collection_frame_detail

CCollectFrame::CCollectFrame() = default;

CCollectFrame::~CCollectFrame() {
  // The panes' windows go before their objects.
  if (ui::IsWindow(this)) Destroy();
  collection_.reset();
  classes_.reset();
}

ui::LRESULT CCollectFrame::OnCreate() {
  tabs_.Create(ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipSiblings, GetClientRect(), this,
               kTabId);
  if (gfx::Font* font = KIVGlobal().fontRegular.get()) tabs_.SetFont(font, false);
  tabs_.InsertItem(kCollectionTab, "Collection");
  tabs_.InsertItem(kClassesTab, "Classes");
  tabs_.SetCurSel(kClassesTab);

  collection_ = std::make_unique<CCollectDlg>(this);
  collection_->mainFrame = mainFrame;
  if (!collection_->Create(this)) {
    collection_.reset();
    return -1;
  }
  collection_->Show(ui::sw::kHide);
  classes_ = std::make_unique<CClassDlg>(this);
  if (!classes_->Create(this)) {
    classes_.reset();
    return -1;
  }
  classes_->Show(ui::sw::kShow);
  Layout();
  return 0;
}

void CCollectFrame::Layout() {
  using namespace collection_frame_detail;
  if (!ui::IsWindow(&tabs_)) return;
  const ui::Rect client = GetClientRect();
  tabs_.MoveWindow(ui::Rect{client.left - kTabLeft, client.top + kTabTop,
                            client.right + kTabWider - kTabLeft, client.bottom});
  ui::Rect item;
  const int32_t tabHeight = tabs_.GetItemRect(0, &item) ? item.Height() : 0;
  const ui::Rect pane{client.left, std::min(client.bottom, client.top + tabHeight + kPaneBelowTabs),
                      client.right, client.bottom};
  if (collection_ && ui::IsWindow(collection_.get())) collection_->MoveWindow(pane);
  if (classes_ && ui::IsWindow(classes_.get())) classes_->MoveWindow(pane);
  Invalidate();
}

int CCollectFrame::CurrentTab() {
  return ui::IsWindow(&tabs_) ? tabs_.GetCurSel() : -1;
}

void CCollectFrame::RefreshTab(int tab) {
  if (tab == kCollectionTab && collection_ && collection_->dirty() && collection_->IsVisible())
    collection_->SetFont(collection_->font(), true);
  if (tab == kClassesTab && classes_ && classes_->dirty() && classes_->IsVisible())
    classes_->SetFont(classes_->font(), true);
}

void CCollectFrame::ShowTab(int tab) {
  if (tab != kCollectionTab && tab != kClassesTab) return;
  if (ui::IsWindow(&tabs_) && tabs_.GetCurSel() != tab) tabs_.SetCurSel(tab);
  CPanelDlg* shown = tab == kCollectionTab ? static_cast<CPanelDlg*>(collection_.get())
                                           : static_cast<CPanelDlg*>(classes_.get());
  CPanelDlg* hidden = tab == kCollectionTab ? static_cast<CPanelDlg*>(classes_.get())
                                            : static_cast<CPanelDlg*>(collection_.get());
  if (hidden && ui::IsWindow(hidden)) hidden->Show(ui::sw::kHide);
  if (shown && ui::IsWindow(shown)) shown->Show(ui::sw::kShow);
  // Shown first: a pane refills only when it can be seen.
  RefreshTab(tab);
}

void CCollectFrame::OnGlyphChanged(FONT* font, int32_t glyph) {
  if (collection_) collection_->OnGlyphChanged(font, glyph);
  if (classes_) classes_->OnGlyphChanged(font, glyph);
}

void CCollectFrame::ShowClass(FONT* font, int classIndex) {
  if (!classes_ || font != classes_->font()) return;
  if (CurrentTab() == kCollectionTab) ShowTab(kClassesTab);
  classes_->SelectClass(font, classIndex);
}

void CCollectFrame::OnClose() {
  if (auto* frame = dynamic_cast<ui::Window*>(GetDockSite()))
    ui::ShowControlBar(frame, this, false, false);
  else
    Show(ui::sw::kHide);
  if (mainFrame != nullptr) {
    if (ui::IsWindow(mainFrame)) mainFrame->Send(WMX_UICOMMAND, kClosedCode, 0);
  } else {
    ui::SendToMainWindow(WMX_UICOMMAND, kClosedCode, 0);
  }
}

ui::LRESULT CCollectFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  using collection_frame_detail::kRefreshShown;
  switch (message) {
    case ui::msg::kCreate: {
      if (CKIVSizingControlBar::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreate();
    }
    case ui::msg::kSize: {
      const ui::LRESULT result = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case ui::msg::kNotify: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header != nullptr && header->idFrom == uintptr_t(kTabId) &&
          header->code == ui::tcn::kSelChange) {
        ShowTab(CurrentTab());
        return 0;
      }
      break;
    }
    case ui::msg::kShowWindow: {
      const ui::LRESULT result = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      // Whatever came while the bar was hidden is shown once it can be
      // seen, which is after this notice.
      if (wParam != 0) Post(kRefreshShown);
      return result;
    }
    case kRefreshShown:
      RefreshTab(CurrentTab());
      return 0;
    case ui::msg::kClose:
      OnClose();
      return 0;
    default:
      break;
  }
  return CKIVSizingControlBar::WindowProc(message, wParam, lParam);
}
