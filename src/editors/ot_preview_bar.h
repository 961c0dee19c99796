// The Preview docking bar: a tab control over pages of panels, the OpenType
// preview ("Preview", made with the bar and shown first) and any page handed
// to it later (the anchors of the current glyph). The bar passes the main
// frame's font, glyph and blend on to the preview and tells every page of a
// changed glyph.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/ot_preview_panel.h"
#include "framework/kiv_sizing_bar.h"
#include "platform/controls_bars.h"

class CPanelDlg;
class FONT;
struct WEIGHTVECTOR;

class COTPreviewFrame : public CKIVSizingControlBar {
 public:
  // The id the main frame makes the bar with, and its tab control's.
  static constexpr int kBarId = 199;
  static constexpr int kTabControlId = 111;

  COTPreviewFrame();
  ~COTPreviewFrame() override;

  // Another page after the ones there (hidden until its tab is chosen). The
  // page is made by the caller as a child of the bar and stays the caller's;
  // the bar only places, shows and hides it. onGlyphChanged (may be empty)
  // hears GlyphChanged. The page's index, -1 when the bar has no window.
  using GlyphChangedSlot = std::function<void(FONT* font, int32_t glyph)>;
  int AddPage(const std::string& title, CPanelDlg* page, GlyphChangedSlot onGlyphChanged = {});
  // Shows the page of an index and selects its tab.
  void ShowPage(int index);
  int currentPage() const { return current_; }
  int pageCount() const { return int(pages_.size()); }
  CPanelDlg* page(int index) const;

  // ---- the main frame's hooks ----
  void PreviewSetFont(FONT* font, int32_t glyph, bool forced);
  void PreviewSetBlend(const WEIGHTVECTOR* blend);
  void PreviewGlyphChanged(FONT* font, int32_t glyph);

  COTPreviewDlg& preview() { return preview_; }
  ui::TabCtrl& tabs() { return tabs_; }

  void OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  struct Page {
    CPanelDlg* panel = nullptr;
    GlyphChangedSlot glyphChanged;
  };
  // Makes the tab control and the preview page; false when either fails.
  bool MakePages();
  void Layout();

  ui::TabCtrl tabs_;
  COTPreviewDlg preview_;
  std::vector<Page> pages_;
  int current_ = -1;
};
