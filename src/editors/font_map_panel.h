// The floating Font Map panel: the map of the codes the current font covers
// (FONT_MAP) in a window of its own, with a small toolbar (Zoom in, Codepage
// mode, Update) and a status line naming the code under the mouse. Pressing
// the mouse on the map and dragging shows the code under it; releasing it
// there asks the main frame to go to that code's glyph (WMX_GOTOGLYPH).
// The panel never owns the font: the main frame hands it over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "appkit/panel_dialog.h"
#include "editors/font_map.h"
#include "platform/graphics.h"
#include "platform/mini_frame.h"
#include "platform/window.h"

class FONT;
struct CODEPAGE;

// The map window: the rulers, the map of FONT_MAP (blue marks, or green ones
// over the tinted codes of a code page) and the cross-hair marker.
class CMapMapWnd : public ui::Window {
 public:
  static constexpr const char* kClassName = "SerivoxFontMap";
  static constexpr int32_t kSize = 280;
  // The map's place in the window and the rulers' places.
  static constexpr int32_t kMapLeft = 16;
  static constexpr int32_t kMapTop = 16;
  static constexpr uint32_t kDragTimer = 1;
  static constexpr uint32_t kDragTimerMs = 100;

  // Registers the window class once (double clicks, redrawn when resized,
  // the map's cross cursor, no background).
  static void RegisterClass();

  CMapMapWnd();
  ~CMapMapWnd() override;

  bool CreateMap(ui::Window* parent, ui::Point topLeft, int id);

  // The font and the code page the map is laid out by (null: Unicode). The
  // map is rebuilt and repainted.
  void SetFont(FONT* font, const CODEPAGE* layoutPage);
  // Rebuilds with what it has (the Update command).
  void Rebuild();
  void ToggleZoom();

  FONT* font() const { return font_; }
  const CODEPAGE* layoutPage() const { return layoutPage_; }
  const FONT_MAP& map() const { return map_; }
  bool dragging() const { return dragging_; }
  bool markerShown() const { return markerShown_; }
  std::string StatusText() const { return map_.StatusText(layoutPage_); }
  ui::Rect MapRect() const {
    return {kMapLeft, kMapTop, kMapLeft + FONT_MAP::kSide, kMapTop + FONT_MAP::kSide};
  }

  // Where a release over a code is announced (the main frame); null: the
  // program's main window.
  ui::Window* notify = nullptr;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void OnPaint();
  void OnLButtonDown(ui::Point p);
  void OnMouseMove(ui::Point p);
  void OnLButtonUp();
  void DrawMarker(gfx::DrawContext& dc) const;
  // Draws the marker on the window as it is now (drawing it twice erases it).
  void ToggleMarkerOnWindow();
  void EndDrag();

  FONT_MAP map_;
  FONT* font_ = nullptr;
  const CODEPAGE* layoutPage_ = nullptr;
  bool markerShown_ = true;
  bool dragging_ = false;
};

// The panel dialog (template 27315) in the floating frame: the toolbar
// (436) above the map, the status line (601) below it.
class CMapDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplateId = 27315;
  static constexpr int32_t kToolbarId = 436;
  static constexpr int kStatusLine = 601;
  static constexpr int kMapPlaceholder = 1918;
  static constexpr uint32_t kZoomIn = 32851;
  static constexpr uint32_t kCodepageMode = 33385;
  static constexpr uint32_t kUpdate = 33382;
  // What WMX_QUERY asks the main frame for: the slot of the code page the
  // current font's window shows.
  static constexpr intptr_t kQueryCodepageSlot = 1003;

  explicit CMapDlg(ui::Window* parent);
  ~CMapDlg() override;

  // Hands over the font (null: none): the code page its window shows is
  // asked for when the window shows code pages, and the map is rebuilt; a
  // hidden panel only notes that it is out of date.
  void SetFont(FONT* font);
  // The panel is shown: a map out of date is refilled.
  void OnShown();
  bool outOfDate() const { return outOfDate_; }

  // The main frame, asked for the code page and told where to go (null: the
  // program's main window).
  ui::Window* mainFrame = nullptr;
  // Answers the slot of the code page the font's window shows; the default
  // asks the main frame (WMX_QUERY 1003 with lParam -1).
  std::function<int32_t()> querySlot;

  CMapMapWnd mapWindow;
  FONT* font() const { return font_; }
  bool codepageMode() const { return codepageMode_; }
  int32_t codepageSlot() const { return codepageSlot_; }
  const std::string& shownStatus() const { return shownStatus_; }

  bool OnInitDialog() override;

 private:
  void RegisterHandlers();
  // Asks for the code page and rebuilds the map for the font held.
  void Refill();
  void ApplyLayout();
  void RefreshStatus();

  FONT* font_ = nullptr;
  bool outOfDate_ = false;
  bool codepageMode_ = false;
  int32_t codepageSlot_ = -1;
  std::string shownStatus_;
};

// The floating frame of the panel, captioned "Font Map". It hands the idle
// update to its panel, which the main frame's idle pass does not reach.
class CMapFrame : public ui::MiniFrameWindow {
 public:
  // The main frame's command that shows and hides the panel.
  static constexpr uint32_t kToggleCommand = 33376;
  CMapDlg* panel = nullptr;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

// What the main frame makes and keeps: the frame and the panel in it.
class FONT_MAP_PANEL {
 public:
  FONT_MAP_PANEL();
  ~FONT_MAP_PANEL();

  // Makes the hidden frame with its top-left at (x, y) on the screen, owned
  // by the main frame, and the panel in it; false when either fails.
  bool Create(ui::Window* mainFrame, int32_t x, int32_t y);
  void Destroy();
  // The frame the main frame shows, hides and places; null before Create.
  ui::Window* Frame();
  void SetFont(FONT* font);
  // The idle update of the toolbar and the status line (also done by the
  // frame on the idle message).
  void IdleUpdate();

  CMapDlg* panel() { return panel_.get(); }

 private:
  std::unique_ptr<CMapFrame> frame_;
  std::unique_ptr<CMapDlg> panel_;
};
