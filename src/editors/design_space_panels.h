// The two floating panels of a Multiple Master font's design space. "Axis"
// (CDesignVector) shows a slider and a number box per axis and turns the
// position they describe into the master weights the active window draws
// with; "Masters" (CLayersList) lists the masters, a check box per master
// deciding whether it is shown and a radio button picking the one edited.
// Both keep their own copy of the font's design space and speak to the rest
// of the program only through private messages to the main frame.
//
// The slider ranges, the colouring and the rows' scrolling are plain
// functions and a window-free class (MASTER_ROWS), so that they are tested
// without windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/mini_frame.h"

class CEditEx;
class CKIVButton;
class MMSPACE;
struct WEIGHTVECTOR;

// ---------------------------------------------------------------------------
// Window-free logic.

// An axis row: the design coordinates of the axis map's first and last
// points (truncated), and the slider's range, which reaches half the span
// (truncated toward zero) beyond either end, so that the designer can
// extrapolate.
struct AXIS_SLIDER {
  int32_t axisMin = 0;
  int32_t axisMax = 0;
  int32_t lo = 0;
  int32_t hi = 0;
};
// The row of an axis of the space; all zero for an axis it does not have
// or whose map has no points.
AXIS_SLIDER AxisSliderOf(const MMSPACE& space, int axis);
// Whether a value lies outside the axis (its box is then painted yellow).
bool AxisValueOutside(const AXIS_SLIDER& slider, int32_t value);

// The slider's new position for a scroll code (ui::sb) from position p in
// lo..hi; `thumb` is the reported position of the thumb codes. Codes that do
// not move it give p.
int32_t AxisSliderScroll(uint16_t code, int32_t p, int32_t lo, int32_t hi, int32_t thumb);
// A thumb position from the 16 bits a scroll notice carries: the one value
// of the 65536 from `lo` on that has those low bits, so that a slider
// whose range lies past the 16-bit limits (negative positions, or above
// 32767) still lands where the thumb is, for any span of up to 65536
// positions.
int32_t ThumbFromWord(uint16_t word, int32_t lo);
// The same for the masters' rows (a page is four rows), clamped to lo..hi.
int32_t MasterRowsScroll(uint16_t code, int32_t p, int32_t lo, int32_t hi, int32_t thumb);

// The masters panel's rows: which master each of the eight rows shows,
// whether its check is set and which row holds the current master's radio.
class MASTER_ROWS {
 public:
  static constexpr int kRows = 8;

  // A design space of `masters` masters attached: the first master shows in
  // row 0 again. Detach: no masters.
  void Attach(int masters);
  void Detach() { masterCount = 0; }

  // Rows in use: the masters, at most eight.
  int ShownRows() const;
  // The scroll bar shows with more than eight masters; its range 0..max.
  bool ScrollBarShown() const { return masterCount > kRows; }
  int ScrollMax() const { return masterCount > kRows ? masterCount - kRows : 0; }

  int RowMaster(int row) const { return firstRow + row; }
  bool RowChecked(int row) const;
  // The row of the current master's radio: -1 (or beyond the rows) when it
  // is off the panel.
  int RadioRow() const { return radioRow; }

  void SetCurrent(int master);
  // A row's radio chosen: its master becomes the current one.
  void ChooseRow(int row);
  // Scrolls so that `first` shows in row 0; false when it did already.
  bool ScrollTo(int first);
  // A row's check set or cleared: the bit of its master follows.
  void SetRowCheck(int row, bool checked);

  int masterCount = 0;
  int firstRow = 0;
  int currentMaster = 0;
  int radioRow = -1;
  uint16_t visibleMask = 0;
};

// ---------------------------------------------------------------------------
// The floating frame both panels live in: it hides instead of closing and
// holds exactly its panel's client area.

class CDesignPanelFrame : public ui::MiniFrameWindow {
 public:
  CDesignPanelFrame();
  ~CDesignPanelFrame() override;

  // Makes the hidden frame at (x, y), owned by the main frame. Closing it
  // hides it and sends the main frame WMX_UICOMMAND (closeCode, 0), so that
  // the panel stays hidden until the user asks for it again.
  bool CreateFrame(const std::string& title, ui::Window* owner, int x, int y, int closeCode);
  // Resizes the frame, without moving it, to hold a client area of `client`.
  void FitClient(ui::Size client);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  int closeCode_ = 0;
};

// ---------------------------------------------------------------------------
// "Axis".

class CDesignVector : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 207;
  static constexpr int32_t kCaptionText = 59320;
  // WMX_UICOMMAND's code with which the frame tells that the user hid it.
  static constexpr int kPanelCode = 11;
  static constexpr int kMaxAxes = 4;
  // Per axis: label, slider (horizontal scroll bar), number box.
  static constexpr int kLabelIds[kMaxAxes] = {1225, 1123, 1228, 1231};
  static constexpr int kSliderIds[kMaxAxes] = {1226, 1223, 1229, 1232};
  static constexpr int kValueIds[kMaxAxes] = {1224, 1222, 1227, 1230};
  static constexpr int kAlignButton = 1293;
  static constexpr int kAutoAlignCheck = 1300;
  static constexpr int kSeparator = 1301;
  static constexpr int kInterpolationButton = 1986;
  static constexpr int32_t kInterpolationBitmap = 155;
  // The most characters of a number box read.
  static constexpr size_t kMaxValueChars = 254;

  CDesignVector();
  ~CDesignVector() override;

  // Makes the hidden floating frame at (x, y) and the panel inside it;
  // `mainFrame` gets the panel's messages.
  bool Create(ui::Window* mainFrame, int x, int y);
  CDesignPanelFrame* frame() { return &frame_; }

  // The font's design space (null: none); the panel keeps a copy.
  void SetDesignSpace(const MMSPACE* space);
  // The position, one value per axis (0 beyond the axes); recolours the
  // boxes.
  void GetPosition(double position[4]);
  // Values and sliders (truncated to integers), recoloured and shown.
  void SetPosition(const double position[4]);
  // WMX_BLENDCHANGED (0, weights of the position) to the main frame when a
  // design space is attached.
  void SendBlend();
  // Moves to the design position of the weights (nothing for null).
  void SetFromWeights(const WEIGHTVECTOR* weights);
  // The "Auto Align" check (WMX_QUERY 6).
  int AutoAlign() const { return autoAlign_; }

  // Read by tests.
  int axisCount() const { return axisCount_; }
  const MMSPACE* designSpace() const { return designSpace_.get(); }
  const AXIS_SLIDER& slider(int axis) const { return sliders_[axis]; }
  int32_t value(int axis) const { return axisValue_[axis]; }
  int32_t sliderPos(int axis) const { return sliderPos_[axis]; }
  CEditEx* valueBox(int axis) const { return boxes_[axis].get(); }
  // The distance of the first slider from the panel's left edge.
  int margin() const;

  // Enter is not the dialog's: the active window's view takes the focus
  // back; Esc does nothing.
  void OnOK() override;
  void OnCancel() override {}
  virtual void OnEnter();

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // Enter anywhere in the panel, a focused button included, is OnEnter.
  bool PreTranslateMessage(ui::Message& message) override;

  // The user's actions (the controls' notifications call them).
  void OnValueTyped(int axis);
  void OnSliderScroll(int axis, uint16_t code, int32_t thumb);
  void OnAlign();
  void OnAutoAlign();
  void OnInterpolation();

 private:
  void ShowRow(int axis, bool show);
  void ShowValues();
  void Recolour();
  void FitPanel();
  intptr_t ToMain(uint32_t message, uintptr_t wParam, intptr_t lParam);

  CDesignPanelFrame frame_;
  ui::Window* mainFrame_ = nullptr;
  std::unique_ptr<MMSPACE> designSpace_;
  int axisCount_ = -1;
  AXIS_SLIDER sliders_[kMaxAxes];
  int32_t axisValue_[kMaxAxes] = {};
  int32_t sliderPos_[kMaxAxes] = {};
  int autoAlign_ = 0;
  bool showing_ = false;
  std::unique_ptr<CEditEx> boxes_[kMaxAxes];
  std::unique_ptr<CKIVButton> interpolation_;
};

// ---------------------------------------------------------------------------
// "Masters".

class CLayersList : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 511;
  static constexpr int32_t kCaptionText = 59321;
  // WMX_UICOMMAND's code with which the frame tells that the user hid it.
  static constexpr int kPanelCode = 12;
  static constexpr int kRows = MASTER_ROWS::kRows;
  static constexpr int kCheckIds[kRows] = {1248, 1261, 1262, 1263, 1264, 1265, 1266, 1267};
  static constexpr int kRadioIds[kRows] = {1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256};
  static constexpr int kHideAllButton = 1292;
  static constexpr int kShowAllButton = 1293;
  static constexpr int kSeparator = 1302;
  static constexpr int kScrollBar = 1268;

  CLayersList();
  ~CLayersList() override;

  // Makes the hidden floating frame at (x, y) and the panel inside it;
  // `mainFrame` gets the panel's messages. The panel starts without a
  // design space and with its rows disabled.
  bool Create(ui::Window* mainFrame, int x, int y);
  CDesignPanelFrame* frame() { return &frame_; }

  // The font's design space (null: none); a non-zero `disable` disables
  // every check box and radio button.
  void SetDesignSpace(const MMSPACE* space, int disable);
  void SetCurrentMaster(int master);
  int GetSelectionValue() const { return rows_.currentMaster; }
  void SetVisibleMask(uint16_t mask);
  // Each changes the controls only when the flag differs from the last one
  // given.
  void EnableVisibilityChecks(bool enable);
  void EnableMasterRadios(bool enable);

  // Read by tests.
  const MASTER_ROWS& rows() const { return rows_; }
  const MMSPACE* designSpace() const { return designSpace_.get(); }
  // The distance of the first check box from the panel's left edge.
  int margin() const;

  void OnOK() override {}
  void OnCancel() override {}
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The user's actions (the controls' notifications call them).
  void OnRowChecked();
  void OnRowChosen(int row);
  void OnHideAll();
  void OnShowAll();
  void OnScroll(uint16_t code, int32_t thumb);

 private:
  void ShowRows();
  void NotifyCurrent();
  void FitPanel();
  intptr_t ToMain(uint32_t message, uintptr_t wParam, intptr_t lParam);

  CDesignPanelFrame frame_;
  ui::Window* mainFrame_ = nullptr;
  std::unique_ptr<MMSPACE> designSpace_;
  MASTER_ROWS rows_;
  int checksEnabled_ = 1;
  int radiosEnabled_ = 1;
};
