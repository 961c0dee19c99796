// The Primitives panel: a small floating frame beside the main window whose
// list names the shapes of the shape plug-ins (g_Primitives, one row per
// shape in the table's order) and whose "Place" button asks the main frame
// to start the primitive tool with the chosen shape in the active glyph
// window (WMX_REQUEST 2001 with the shape's index).
//
// The main frame owns the frame: it makes it hidden at its stored place,
// shows and hides it as glyph windows come and go, and tells the panel when
// placing makes sense (WMX_UICOMMAND 3, passed on to EnablePlace). Closing
// the frame only hides it and tells the main frame that the panel is no
// longer wanted (WMX_UICOMMAND 13 with 0).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dialog.h"
#include "platform/mini_frame.h"

class PRIM_BASE;

// The panel dialog inside the frame.
class CPrimWindow : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 537;
  static constexpr int kPlaceButton = 1461;
  static constexpr int kShapeList = 1460;
  static constexpr int kSeparator = 1302;
  // WMX_REQUEST's code that places a shape; lParam is its table index.
  static constexpr int kPlaceRequest = 2001;

  CPrimWindow();
  ~CPrimWindow() override;

  // Makes the panel's window inside `frame`.
  bool CreatePanel(ui::Window* frame);

  // Fills the list from the shape table, selects the first row and enables
  // "Place" as EnablePlace(true) does.
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // Enter and Esc do not close a panel.
  void OnOK() override {}
  void OnCancel() override {}

  // "Place" is enabled when `enable` is set and the table holds a shape.
  // A table that changed since the list was filled (a library that failed
  // is taken out of it) is listed again first.
  void EnablePlace(bool enable);
  // "Place": the selected row's shape to the main frame. Nothing is sent
  // when no row is selected or the row's shape has left the table (the list
  // is then filled again).
  void Place();

  // The selected row as last read from the list (-1 before the list is
  // filled).
  int selection() const { return selection_; }
  bool placeEnabled() const;

 private:
  // Whether the list still shows the table as it is.
  bool ListMatchesTable() const;
  void FillList();

  int selection_ = -1;
  // The shapes the rows show, row by row.
  std::vector<PRIM_BASE*> rows_;
};

// The panel's template: "Place" above a separator line, the list below.
const ui::DialogTemplate& PrimitivesPanelTemplate();

// The floating frame that holds the panel.
class CPrimitivesFrame : public ui::MiniFrameWindow {
 public:
  // The frame's title in the string table ("Primitives").
  static constexpr int32_t kTitleId = 59322;
  // WMX_UICOMMAND's code with which the frame tells the main frame that the
  // user hid it (lParam 0).
  static constexpr int kPanelCode = 13;

  CPrimitivesFrame();
  ~CPrimitivesFrame() override;

  // Makes the frame hidden, owned by the main frame's window, with its
  // top-left corner at (x, y) on the screen and its client area holding the
  // panel exactly. False when the frame or the panel cannot be made.
  bool Create(ui::Window* mainFrame, int32_t x, int32_t y);

  CPrimWindow* panel() { return panel_.get(); }
  // The main frame's WMX_UICOMMAND 3.
  void EnablePlace(bool enable);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  std::unique_ptr<CPrimWindow> panel_;
};
