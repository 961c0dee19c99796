// The colour picker control: an owner-drawn push button that shows a colour
// and lets the user pick one in one of five forms, a two-colour swatch, a
// luminance bar, a hue-saturation plane, a honeycomb of 127 hexagonal cells
// and a strip of 17 grey hexagons. Every pick reaches the parent as the
// button's click (BN_CLICKED), a double-click on the plane or on a cell as
// its double-click (BN_DOUBLECLICKED; the swatch and the bar take the second
// press as another click); the parent reads the colour, hue, luminance and
// saturation back from the control. The colour dialog is made of these.
// Created or bound to a dialog's item, the window becomes owner-drawn and
// never the default button.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/graphics.h"

// One hexagon of the honeycomb or the grey strip.
class CKIVColorCell {
 public:
  virtual ~CKIVColorCell();

  // The corners of a hexagon of the size centred at (x, y), vertex at top
  // and bottom, vertical sides, its height the size: (x - h, y - d),
  // (x, y - h), (x + h, y - d), (x + h, y + d), (x, y + h), (x - h, y + d)
  // with h = size / 2 and d = trunc(size x 0.57735026) / 2.
  static void CalcHexagon(int x, int y, int size, ui::Point corners[6]);
  // The three frames of the selected cell.
  void DrawSelected(gfx::DrawContext& dc) const;

  ui::Point m_Corners[6] = {};
  // The value the cell stands for (snapped), and the colour it is painted
  // in: the colour itself, or on a screen of 8 bits per pixel the index of
  // the palette entry nearest the unsnapped colour.
  gfx::Color m_Color = 0;
  gfx::Color m_DrawColor = 0;
  int m_nX = 0;
  int m_nY = 0;
  int m_nSize = 0;
};

class CKIVColorSelectorCtrl : public ui::Button {
 public:
  enum Type { kSwatch = 0, kLuminanceBar = 1, kPlane = 2, kHexagons = 3, kGreys = 4 };

  CKIVColorSelectorCtrl();
  ~CKIVColorSelectorCtrl() override;

  // Stores the type; the owner sets it (and the palette) before the first
  // paint.
  void SetType(int type);
  int GetType() const { return m_nType; }
  // The palette stays the caller's; the cached plane is dropped and the
  // control repainted.
  void SetPalette(const gfx::Palette* palette);
  const gfx::Palette* GetPalette() const { return m_pPalette; }
  // Hue, saturation and luminance from the colour; invalidates.
  void SetColor(gfx::Color color);
  // RGB from the low bytes; hue, luminance and saturation stay; no redraw.
  void SetRGB(int red, int green, int blue);
  // Each component that is not exactly -1 replaces its member, kept within
  // 0..1; the colour follows. With redraw the control repaints at once.
  void SetHLS(double hue, double luminance, double saturation, bool redraw);
  void GetHLS(double* hue, double* luminance, double* saturation) const;
  // At most three quarters of the client width; invalidates.
  void SetLuminanceBarWidth(int width);
  int GetLuminanceBarWidth() const { return m_nBarWidth; }

  // The colour picked; in a swatch its upper half, the second colour its
  // lower half (set by the owner).
  gfx::Color m_Color = 0;
  gfx::Color m_SecondColor = 0;

  // ---- geometry, for the owner and tests ----
  // The cells of types 3 and 4 (laid out on the first paint, in order).
  const std::vector<std::unique_ptr<CKIVColorCell>>& GetCells() const { return m_Cells; }
  // The last cell whose colour equals the control's, -1 for none.
  int GetSelectedCell() const;
  // The marker's centre and rectangle (types 1 and 2; empty otherwise).
  ui::Point GetMarkerPos() const;
  ui::Rect GetMarkerRect() const;
  // Lays the cells out as the first paint would (once).
  void BuildCells();

  // A component snapped to 0, 255, 128 or 192 within the tolerance (0: as
  // it is).
  static int SnapComponent(int value, int tolerance);
  // Whole degrees of atan2(dy, dx), truncated toward zero.
  static int AngleOf(int dx, int dy);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

 protected:
  // The pick marker into a context within the rectangle.
  virtual void DrawMarker(gfx::DrawContext& dc, const ui::Rect& rect);
  void DrawItem(const ui::DrawItemInfo& item);
  void BuildHexagons();
  void BuildGreys();
  void DrawCells(gfx::DrawContext& dc);
  void DrawPlane(gfx::DrawContext& dc);
  void DrawLuminanceBar(gfx::DrawContext& dc);
  // Picks the cell under a client point; false when none holds it.
  bool SelectCellAt(ui::Point point);
  // The luminance of a row of the bar, and the row of a luminance; the bar
  // is the client rectangle less 5 pixels at top and bottom. False (and
  // nothing changes) when the bar has no height.
  bool LuminanceFromY(int y, double* luminance) const;
  int YFromLuminance(double luminance) const;
  // A pick by mouse at a client point (clamped into the client rectangle).
  void PickAt(ui::Point point, ui::WPARAM keys);
  void OnKeyDown(uint32_t key);
  // The old marker (inflated by 1) and the new one are invalidated.
  void InvalidateMarkers(const ui::Rect& oldMarker);
  void Notify(uint16_t code);
  // A component kept within 0..1 (not a number gives 0), so that no
  // position or channel computed from it leaves its range.
  static double ClampUnit(double v);
  // Appends a cell; its drawing colour is chosen from the unsnapped colour.
  void AddCell(int x, int y, int size, gfx::Color color, gfx::Color unsnapped);
  // Whether the plane has an area to pick on and to paint.
  bool PlaneUsable() const;

  int m_nType = kPlane;
  double m_dLuminance = 0.5;
  double m_dSaturation = 0;
  double m_dHue = 0;
  int m_nBarWidth = 20;
  const gfx::Palette* m_pPalette = nullptr;
  std::unique_ptr<gfx::Bitmap> m_pPlaneBitmap;
  std::vector<std::unique_ptr<CKIVColorCell>> m_Cells;
};
