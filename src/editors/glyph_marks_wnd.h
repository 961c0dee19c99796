// The three status icons of the glyph being edited, in a small child window
// at the right end of the horizontal ruler: whether the glyph carries
// TrueType data, the state of its hints, and how its outline relates to its
// mask. No input of its own: the glyph window invalidates it when the glyph
// or its font changes. It finds the glyph through its parent (VIEW_OWNER).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"
#include "platform/window.h"

class GLYPH;

class CMarksWnd : public ui::Window {
 public:
  static constexpr const char* kClassName = "SerivoxGlyphMarks";
  static constexpr int kControlId = 141;
  // The icons' cell and the three icons' places.
  static constexpr int32_t kIconSize = 11;
  static constexpr int32_t kFirstIconX = 2;

  // Registers the window class once: no class style, the arrow, no
  // background, no icon.
  static void RegisterClass();
  // The state row (0, 11 or 22) of icon 0 (TrueType), 1 (hints) and 2
  // (mask) for a glyph (null: 0).
  static int32_t IconRow(const GLYPH* glyph, int icon);

  CMarksWnd();  // loads bitmap 341
  ~CMarksWnd() override;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  std::unique_ptr<gfx::Bitmap> bitmap;

 private:
  void OnPaint();
};
