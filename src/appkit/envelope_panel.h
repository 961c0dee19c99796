// The envelope action's option panel: the eight envelope shapes in a picture
// list, the force and the randomise flag. The same panel serves the envelope
// tool as a small modal dialog, "Select an Envelope".
#pragma once

#include <cstdint>
#include <memory>

#include "appkit/action_panels.h"
#include "appkit/owner_drawn_list.h"
#include "geometry/actions.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

// The picture list of the envelope shapes: an owner-drawn list whose item n
// shows tile n of bitmap 311 (40 x 40 tiles, four to a row, one bit per
// pixel). The picture's 0 bits take the text colour and its 1 bits the
// background colour, so a selected shape is drawn in the highlight colours.
class CEffectList : public OwnerDrawnListBox {
 public:
  static constexpr int32_t kTilesBitmap = 311;
  static constexpr int32_t kTileSize = 40;
  static constexpr int32_t kTilesPerRow = 4;
  // The shapes the list shows: the first two rows of tiles.
  static constexpr int32_t kShapeCount = 8;

  CEffectList();
  ~CEffectList() override;

  // The tiles as one bit per pixel (null when the resource is missing).
  const gfx::Bitmap* tiles() const { return tiles_.get(); }

  // Draws one item: white, then the item's tile at the rectangle's top-left
  // corner in the item's colours (none for an item outside 0..7), then the
  // focus frame when the item has the focus.
  void DrawItem(const ui::DrawItemInfo& item) override;
  // Every item is 40 x 40.
  void MeasureItem(ui::MeasureItemInfo* item) override;

 private:
  std::unique_ptr<gfx::Bitmap> tiles_;
};

// The envelope panel. Its members are keyed by the controls the envelope
// action exchanges: the shape list 1518 (the shape's index, -1 until one is
// chosen), the force edit 1500 (an integer, percent) and the check 1499
// "Randomize".
class CTR_Warp : public CActionPanel {
 public:
  static constexpr int32_t kPanelTemplate = 551;
  static constexpr int32_t kModalTemplate = 556;
  static constexpr int kShapeList = 1518;
  static constexpr int kForce = 1500;
  static constexpr int kRandomize = 1499;

  // The option panel (template 551); parent is the host dialog.
  explicit CTR_Warp(ui::Window* parent = nullptr);
  // Another template: the envelope tool passes 556, sets the force (100) and
  // runs it with DoModal.
  CTR_Warp(ui::Window* parent, int32_t templateId);
  ~CTR_Warp() override;

  int32_t shape() const { return Int(kShapeList); }
  int32_t force() const { return Int(kForce); }
  int32_t randomize() const { return Int(kRandomize); }

  CEffectList& shapeList() { return shapes_; }

  using CActionPanel::Show;
  using ui::Window::Show;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  // The modal form ends as a dialog does. The panel is a child of its host and
  // must not hide itself: Enter reads the controls back, Esc does nothing.
  void OnOK() override;
  void OnCancel() override;

 private:
  CEffectList shapes_;
};

// A new envelope panel object (template 551), not yet a window.
ACTION_PANEL* CreateEnvelopePanel();
