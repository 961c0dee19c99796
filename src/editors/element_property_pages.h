// The Properties panel's pages for one element of the glyph in the active
// glyph window: a node (CNodeProp), a hint (CHintProp), a guide of the glyph
// (CGuideProp) or of the font (CGlobalGuideProp), and a link (CPropLink).
// Each page reads the element on the view's master when it is loaded and
// writes typed values back when the main frame stores it, with an undo point
// before and a change notice after, and only when something changed.
//
// The pages find the view through the glyph window frame they are handed
// (the frame owns its view, VIEW_OWNER); the glyph, its font, its index, the
// master shown, the lock flags and the redraw box are the view's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/property_panel.h"
#include "model/points.h"

class CEditWnd;
class CKIVButton;
class GLYPH;
class GUIDESET;
class HINTSET;

// Registers the five pages in the panel's page table; the main frame calls
// it once at start-up, before the panel is first made.
void RegisterNodeAndElementPages();


// ---------------------------------------------------------------------------
// The node page.

class CNodeProp : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27295;
  // Controls.
  static constexpr int kCaption = 1144;
  static constexpr int kXEdit = 1141;
  static constexpr int kYEdit = 1142;
  static constexpr int kXSpin = 1164;
  static constexpr int kYSpin = 1165;
  static constexpr int kAbsRadio = 1168;
  static constexpr int kPrevRadio = 1169;
  static constexpr int kNextRadio = 1170;
  static constexpr int kVectorsCheck = 1171;
  static constexpr int kTypeCombo = 1013;
  static constexpr int kSelectedCheck = 1143;
  static constexpr int kPreviousButton = 1704;
  static constexpr int kNextButton = 1705;
  // The buttons' pictures.
  static constexpr int32_t kPreviousBitmap = 490;
  static constexpr int32_t kNextBitmap = 489;
  // The radio indexes.
  static constexpr int kAbsolute = 0;
  static constexpr int kIncoming = 1;  // "Prev": from the previous node, or the incoming handle
  static constexpr int kOutgoing = 2;  // "Next": from the next node, or the outgoing handle

  CNodeProp();
  ~CNodeProp() override;

  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  void OnEnter() override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // A radio clicked: the values are expressed from the new origin (or as
  // the new handle's offset in vector mode); nothing when it did not change.
  void ChangeOrigin(int radio);
  // "Control vectors" clicked: what was typed is stored, then the mode
  // follows the box.
  void ToggleVectors();

  // The type combo's index of a header's connection bits (-1: none of the
  // four) and the bits of an index.
  static int TypeIndexOf(uint16_t header);
  static uint16_t TypeBitsOf(int index);
  // The node the previous (or next) button goes to from `node` among
  // `count`: wrapping at both ends.
  static int32_t NeighbourNode(int32_t node, int32_t count, bool next);

  // What the page shows (read by tests and the screen case).
  int32_t shownNode() const { return node_; }
  int16_t x() const { return x_; }
  int16_t y() const { return y_; }
  int radio() const { return radio_; }
  bool vectorMode() const { return vectorMode_ != 0; }
  int handleFlags() const { return handleFlags_; }
  SPOINT origin() const { return origin_; }

 private:
  // Plain mode, or vector mode preferring the incoming handle or not.
  void SetMode(bool vectors, bool preferIncoming);
  // The page's values into the controls, and back.
  void ShowValues();
  void ReadControls();
  SPOINT ChosenHandle() const { return radio_ == kOutgoing ? outHandle_ : inHandle_; }
  // The node the page stores to: the glyph's selection, the node before it
  // when the selection is the handle that belongs to that node.
  static int32_t StoredNode(const GLYPH& glyph);

  std::unique_ptr<CKIVButton> previousButton_;
  std::unique_ptr<CKIVButton> nextButton_;
  ui::MDIChildWindow* glyphWindow_ = nullptr;
  // What was loaded: a store writes only there, so that values shown for
  // one element never land on another selected meanwhile.
  const GLYPH* glyph_ = nullptr;
  SPOINT prevPoint_, nextPoint_;
  SPOINT nodePoint_;
  SPOINT inHandle_, outHandle_;
  int vectorMode_ = 0;
  int16_t handleFlags_ = 0;  // 1: an incoming handle; 2: an outgoing one
  SPOINT origin_;
  int32_t node_ = -1;
  // The dialog values.
  int typeIndex_ = 0;
  int selected_ = 0;
  int16_t x_ = 0, y_ = 0;
  std::string caption_;
  int vectorCheck_ = 0;
  int radio_ = kAbsolute;
};

// ---------------------------------------------------------------------------
// The hint page.

class CHintProp : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27292;
  static constexpr int kCaption = 1154;
  static constexpr int kPositionEdit = 1001;
  static constexpr int kWidthEdit = 1003;
  static constexpr int kPositionSpin = 1160;
  static constexpr int kWidthSpin = 1161;

  CHintProp();
  ~CHintProp() override;

  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  int16_t position_ = 0;
  int16_t width_ = 0;
  std::string caption_;
  // What was loaded (see CNodeProp).
  const HINTSET* hints_ = nullptr;
  int32_t index_ = -1;
  int direction_ = 0;
};

// ---------------------------------------------------------------------------
// The guide pages: a guide of the glyph, and (derived) a guide of the font.

class CGuideProp : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27291;
  static constexpr int kCaption = 1147;
  static constexpr int kPositionEdit = 1149;
  static constexpr int kAngleEdit = 1151;
  static constexpr int kPositionSpin = 1162;
  static constexpr int kAngleSpin = 1163;

  CGuideProp();
  ~CGuideProp() override;

  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // Guide `index` of the direction in `guides` written from the page (the
  // undo point and the change notice name `glyphIndex`; -1: the font's), and
  // read into it.
  virtual void StoreGuide(ui::MDIChildWindow* glyphWindow, GUIDESET* guides, int direction,
                          int32_t index, int32_t glyphIndex);
  virtual void LoadGuide(ui::MDIChildWindow* glyphWindow, GUIDESET* guides, int direction,
                         int32_t index);

  // The slant of an angle in degrees (limited to -45 .. 45), and the angle
  // of a slant, as the page computes them.
  static int16_t SlantOfAngle(double degrees);
  static double AngleOfSlant(int16_t slant);

 private:
  int16_t position_ = 0;
  std::string angle_;
  std::string caption_;
  // What was loaded (see CNodeProp).
  const GUIDESET* guides_ = nullptr;
  int32_t index_ = -1;
  int direction_ = 0;
};

class CGlobalGuideProp : public CGuideProp {
 public:
  CGlobalGuideProp();
  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
};

// ---------------------------------------------------------------------------
// The link page.

class CPropLink : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27293;
  static constexpr int kCaption = 1294;
  static constexpr int kNode1Edit = 1295;
  static constexpr int kNode2Edit = 1296;
  static constexpr int kGhostCheck = 1297;

  CPropLink();
  ~CPropLink() override;

  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // A typed node number limited to the glyph's last node: compared as
  // unsigned, so that a negative number becomes the last node too.
  static int32_t LimitNode(int64_t typed, int32_t lastNode);

 private:
  int ghost_ = 0;
  std::string caption_;
  uint32_t node1_ = 0, node2_ = 0;
  // What was loaded (see CNodeProp).
  const GLYPH* glyph_ = nullptr;
  int32_t index_ = -1;
  int direction_ = 0;
};
