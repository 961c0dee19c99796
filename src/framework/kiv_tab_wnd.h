// A row of tabs below an area in which one window per tab is shown; choosing
// a tab brings its window forward. The main window keeps one tab per MDI
// child (kiv_mdi_child.h). Tabs that do not fit share the row (shortened
// labels end in an ellipsis and show the whole label as a tooltip); a click,
// Ctrl+Page Up and Ctrl+Page Down change the active tab, and the parent hears
// of each change through the registered message "KIVM_ONCHANGE_ACTIVE_TAB"
// (sent, wParam the new active index, lParam 0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime_class.h"
#include "platform/window.h"

namespace ui {
class ImageList;
class ToolTip;
}  // namespace ui

// The number of "KIVM_ONCHANGE_ACTIVE_TAB".
uint32_t KIVTabChangeMessage();

// One tab (owned by its tab window).
struct KIVTabInfo {
  std::string label;
  int image = -1;
  gfx::Rect rect{};
  bool visible = true;
  // Not owned, unless the window's auto-destroy switch is on.
  ui::Window* window = nullptr;
  // The window is a list view ("SysListView32").
  bool isListView = false;
  // The width the tab needs, from the last layout.
  int naturalWidth = 0;
};

class CKIVTabWnd : public ui::Window {
 public:
  // Styles and locations (this program uses three-dimensional tabs below
  // the window area).
  static constexpr int kStyle3D = 0;
  static constexpr int kLocationBottom = 0;

  CKIVTabWnd();
  ~CKIVTabWnd() override;

  static const ui::RuntimeClass* Class();

  // A visible child with an empty caption and clipped children.
  bool Create(int style, const gfx::Rect& rect, ui::Window* parent, int id,
              int location = kLocationBottom);

  void AddTab(ui::Window* window, const std::string& label, int image = -1);
  // index -1 (or past the end) appends.
  void InsertTab(ui::Window* window, const std::string& label, int index, int image = -1);
  bool RemoveTab(int index);
  void RemoveAllTabs();
  bool SetActiveTab(int index);
  int GetActiveTab() const { return m_iActiveTab; }
  ui::Window* GetActiveWnd() const;
  int GetTabsNum() const { return int(m_arTabs.size()); }
  int GetVisibleTabsNum() const;
  // The first tab showing the window, -1 when none.
  int GetTabFromWindow(const ui::Window* window) const;
  ui::Window* GetTabWnd(int index) const;
  int GetTabIcon(int index) const;
  bool SetTabIcon(int index, int image);
  bool GetTabLabel(int index, std::string* label) const;
  bool SetTabLabel(int index, const std::string& label);
  bool GetTabRect(int index, gfx::Rect* rect) const;
  // Not owned; the image size is image 0's.
  bool SetImageList(ui::ImageList* images);
  ui::ImageList* GetImageList() const { return m_pImages; }
  // The full label of a shortened tab is its tooltip (empty otherwise).
  std::string GetTabTooltip(int index) const;

  // Lays the tabs and the window area out again and repaints.
  void RecalcLayout();
  const gfx::Rect& GetTabsArea() const { return m_rectTabsArea; }
  const gfx::Rect& GetWndArea() const { return m_rectWndArea; }
  int GetTabsHeight() const { return m_nTabsHeight; }

  // Draws one tab through the visual manager.
  virtual void DrawTab(gfx::DrawContext& dc, KIVTabInfo* tab, bool active);
  virtual void DrawFlatTab(gfx::DrawContext& dc, KIVTabInfo* tab, bool active);

  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- message handlers (tests call them) ----
  void OnLButtonDown(gfx::Point point);
  void OnLButtonDblClk(gfx::Point point);

  // ---- switches (set by the owner right after creation) ----
  bool m_bHideInactiveWindows = true;
  bool m_bAutoSizeWindows = true;
  bool m_bAutoDestroyWindows = true;
  bool m_bFlatFrame = false;
  bool m_bNoBackgroundErase = false;
  bool m_bTopEdgeLine = false;
  int m_nBorder = 3;

  // ---- fields ----
  int m_nStyle = kStyle3D;
  int m_nLocation = kLocationBottom;
  std::vector<std::unique_ptr<KIVTabInfo>> m_arTabs;
  int m_iActiveTab = -1;
  gfx::Rect m_rectTabsArea{};
  gfx::Rect m_rectWndArea{};
  int m_nTabsHeight = 0;
  ui::ImageList* m_pImages = nullptr;
  gfx::Size m_sizeImage{0, 0};
  std::unique_ptr<ui::ToolTip> m_pToolTip;
  int m_iCurTab = -1;
};
