// The framework's dock bar: the rows of bars along one side of a framework
// frame. It places its bars like the platform's dock bar, with three
// differences: the framework's own bars (toolbars, sizing bars, dialog bars)
// are packed edge to edge without the platform's border overlap, a menu bar
// always has the whole side to itself, and no bar reaches past the side's
// end. The visual manager paints its background.
#pragma once

#include "platform/docking.h"
#include "platform/runtime_class.h"

class CKIVToolDockBar : public ui::DockBar {
 public:
  CKIVToolDockBar();
  ~CKIVToolDockBar() override;

  static const ui::RuntimeClass* Class();

  // The thickness of the rows and the longest one; places the bars unless
  // only asked (a dock bar that has no layout rectangle yet measures
  // against its frame's client area).
  ui::Size CalcFixedLayout(bool stretch, bool horizontal) override;
  // The frame's layout places the bars through this: the rows as
  // CalcFixedLayout lays them out for a dock bar of the size.
  void LayoutBars(ui::Size size) override;

  // Whether a bar is one of the framework's own (packed without overlap).
  static bool IsFrameworkBar(const ui::ControlBar* bar);

 protected:
  void DoPaint(gfx::DrawContext* dc) override;

 private:
  // One pass over the rows: sizes, row breaks, and (unless querying) the
  // moves. The dock bar's size along the side and the length available.
  ui::Size Layout(bool stretch, bool query, const ui::Size* given);
};
