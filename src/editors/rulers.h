// The rulers of a glyph window: HRULER above the view in font x units,
// VRULER left of it in font y units, and the corner box LEFTTOP where they
// meet. They follow the view's mapping, so their figures name the font
// coordinates under them, and choose the spacing of ticks and figures from
// the zoom. A left press on a ruler starts a new hint or guide from it (the
// frame decides) and shows the element inverted until the frame clears
// `pressed`; a right press opens the rulers' menu (421).
#pragma once

#include <cstdint>

#include "editors/edit_wnd.h"
#include "platform/window.h"

// What the rulers ask of their glyph window frame (their parent).
class RULER_OWNER : public VIEW_OWNER {
 public:
  virtual bool HasGlyph() = 0;
  virtual void OnHRulerButtonDown(uint32_t flags) = 0;
  virtual void OnVRulerButtonDown(uint32_t flags) = 0;
  virtual void OnCornerButtonDown() = 0;
};

// The spacing of a ruler: a tick every 10 * tickStep font units, a figure
// every 10 * figureStep.
struct RULER_SPACING {
  int32_t tickStep = 1;
  int32_t figureStep = 10;
};

// What the three elements share: the pressed flag, the left press that asks
// the frame, the right press that opens menu 421.
class RULER_BASE : public ui::Window {
 public:
  static constexpr int32_t kMenu = 421;
  // Cursors and control ids the frame gives them.
  static constexpr int32_t kHCursor = 229;
  static constexpr int32_t kVCursor = 238;
  static constexpr int32_t kCornerCursor = 231;
  static constexpr int kHRulerId = 138;
  static constexpr int kVRulerId = 139;
  static constexpr int kCornerId = 140;
  static constexpr const char* kHClassName = "SerivoxHRuler";
  static constexpr const char* kVClassName = "SerivoxVRuler";
  static constexpr const char* kCornerClassName = "SerivoxRulerCorner";

  // Registers the three window classes once, with their cursors.
  static void RegisterClasses();

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int32_t pressed = 0;

 protected:
  RULER_OWNER* Owner() const;
  virtual void OnPaint() = 0;
  // The frame's handler of this element's left press.
  virtual void NotifyOwner(RULER_OWNER* owner, uint32_t flags) = 0;
};

class HRULER : public RULER_BASE {
 public:
  static constexpr int32_t kReferenceWidth = 23;
  // The spacing for a mapping's x axis.
  static RULER_SPACING Spacing(const GEOMCONTEXT& context, const VIEWTRANSFORM& mapping);

 protected:
  void OnPaint() override;
  void NotifyOwner(RULER_OWNER* owner, uint32_t flags) override;
};

class VRULER : public RULER_BASE {
 public:
  static constexpr int32_t kReferenceWidth = 16;
  static RULER_SPACING Spacing(const GEOMCONTEXT& context, const VIEWTRANSFORM& mapping);

 protected:
  void OnPaint() override;
  void NotifyOwner(RULER_OWNER* owner, uint32_t flags) override;
};

class LEFTTOP : public RULER_BASE {
 protected:
  void OnPaint() override;
  void NotifyOwner(RULER_OWNER* owner, uint32_t flags) override;
};
