// Three pages of the Properties panel that change the glyph's geometry by
// numbers on the view's current master: the selection page applies one
// transformation with an amount and a centre to the selected nodes, the
// metrics page sets the side bearings and the advance width, the baseline
// page moves the glyph vertically so that its baseline lies at a given
// distance from its top or bottom.
//
// The pages work on the active glyph window's view: the one they are handed,
// else the main frame's active document when it is a glyph window.
#pragma once

#include <cstdint>
#include <string>

#include "editors/property_panel.h"
#include "model/points.h"

class CEditWnd;
class GLYPH;
namespace ui {
class Window;
}

// The view of a glyph window (null: the main frame's active document when it
// is a glyph window); null when there is none or it has no glyph.
CEditWnd* PropertyPageView(ui::Window* glyphWindow);

// The centre of a selection box by the selection page's choice: 0 the zero
// point, 1 the centre of the box (halves rounded down, sums in 32 bits), 2
// its bottom-left corner, 3 the glyph's "Zero" anchor (the zero point when
// it has none).
SPOINT SelectionCentre(int choice, const SRECT& box, const GLYPH& glyph);

class CPropSelection : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27296;
  static constexpr int kCaption = 1157;
  static constexpr int kActionCombo = 1014;
  static constexpr int kCentreCombo = 1013;
  static constexpr int kAmountEdit = 1163;
  static constexpr int kAmountSpin = 1170;
  static constexpr int kUnitText = 1180;
  static constexpr int kApplyButton = 1011;
  // The actions, in the combo's order.
  enum ACTION : int {
    kMoveX,
    kMoveY,
    kScaleUniform,
    kScaleX,
    kScaleY,
    kRotate,
    kSlant,
    kMirrorX,
    kMirrorY,
  };
  enum CENTRE : int { kZeroPoint, kSelectionCentre, kBottomLeft, kZeroAnchor };

  CPropSelection();
  ~CPropSelection() override;

  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // The action is one for the whole run of the program; the centre is the
  // page's.
  static int action();
  static void SetAction(int action);
  int centre() const { return centre_; }

  // "Action:" chosen: the unit and the default amount.
  void ActionChanged();
  // "&Apply": the transformation on the active glyph window's view.
  void Apply();

 private:
  void ShowUnit();

  int centre_ = kZeroPoint;
};

// The view and glyph a page was loaded from. The panel stores the page shown
// after another window or glyph may have become current: the values typed
// for one glyph must not land on the next.
struct PAGE_SOURCE {
  const CEditWnd* view = nullptr;
  const GLYPH* glyph = nullptr;
  int32_t glyphIndex = -1;
  void Take(const CEditWnd& v);
  bool Is(const CEditWnd& v) const;
};

class CPropMetrics : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27294;
  static constexpr int kCaption = 1172;
  static constexpr int kLeftEdit = 1173;
  static constexpr int kRightEdit = 1174;
  static constexpr int kLeftSpin = 1175;
  static constexpr int kRightSpin = 1176;
  static constexpr int kWidthEdit = 1180;
  static constexpr int kWidthSpin = 1181;

  CPropMetrics();
  ~CPropMetrics() override;

  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  int32_t left() const { return left_; }
  int32_t right() const { return right_; }
  int32_t width() const { return width_; }

 private:
  void ShowValues();
  // A value typed into one box: the others follow.
  void Typed(int id);

  int32_t xmin_ = 0, xmax_ = 0;
  int32_t left_ = 0, right_ = 0, width_ = 0;
  bool hasNodes_ = false;
  // What the values were loaded from: a store goes nowhere else.
  PAGE_SOURCE source_;
  int loading_ = 0;
};

class CPropBase : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27289;
  static constexpr int kCaption = 1182;
  static constexpr int kPositionEdit = 1181;
  static constexpr int kPositionSpin = 1183;
  static constexpr int kFromCombo = 1013;
  // "From:" choices.
  enum FROM : int { kFromCurrent, kFromTop, kFromBottom };

  CPropBase();
  ~CPropBase() override;

  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // "From:" chosen: the typed position is stored against the reference it
  // was typed for, then shown from the new one.
  void FromChanged();

  int32_t position() const { return position_; }
  int from() const { return from_; }

 private:
  int32_t Reference() const;
  void ShowValues();

  int32_t top_ = 0, bottom_ = 0;
  int32_t reference_ = 0;
  int32_t position_ = 0;
  int from_ = kFromCurrent;
  PAGE_SOURCE source_;
  int loading_ = 0;
};
