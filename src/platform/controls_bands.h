// The band bar (class control_class::kBandBar): a strip of bands in order,
// each holding a child window (a toolbar, a combo box ...) behind a small
// gripper, laid out in rows. A frame keeps the bands' order and sizes
// itself; the bar only reads and sets them.
//
// Layout: the shown bands are placed left to right in their order. A band
// starts a new row when it has rbbs::kBreak, or when its smallest width
// (its header, its child's minimum width and the gap after the child) no
// longer fits after the bands before it in the row; the first band of the
// bar always begins the first row. A band is as wide as its width (at least
// its smallest width), and the last band of each row takes whatever the row
// has left. A row is as high as its tallest child minimum plus kRowPadding
// above and below; rows are kRowGap apart. Each child takes its band less
// the header at its left and kChildGap at its right, and its minimum
// height, centred in the row (the whole row's height less the padding when
// the minimum height is 0). Unless it has ccs::kNoResize the bar sets its
// own height to that of its rows (keeping its top-left and its width). When
// the number of rows or their height changes the parent hears
// rbn::kHeightChange.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls.h"

namespace ui {

namespace control_class {
constexpr const char* kBandBar = "BandBar";
}  // namespace control_class

// Band styles.
namespace rbbs {
constexpr uint32_t kBreak = 0x0001;      // starts a new row
constexpr uint32_t kFixedSize = 0x0002;  // no gripper
constexpr uint32_t kHidden = 0x0008;     // not laid out; its child is hidden
constexpr uint32_t kNoGripper = 0x0100;
}  // namespace rbbs

// Which fields of a BandInfo a call sets or reads.
namespace rbbim {
constexpr uint32_t kStyle = 0x0001;
constexpr uint32_t kChild = 0x0010;
constexpr uint32_t kChildSize = 0x0020;  // minChildWidth and minChildHeight
constexpr uint32_t kSize = 0x0040;       // width
constexpr uint32_t kId = 0x0100;
constexpr uint32_t kIdealSize = 0x0200;
constexpr uint32_t kParam = 0x0400;
constexpr uint32_t kHeaderSize = 0x0800;
}  // namespace rbbim

struct BandInfo {
  uint32_t mask = 0;
  uint32_t style = 0;
  // Made a child of the bar when set (and shown while its band is); a band
  // whose child is destroyed keeps its place without one.
  Window* child = nullptr;
  int32_t minChildWidth = 0;
  int32_t minChildHeight = 0;
  // The width asked for, header included. The layout may give more (the
  // last band of a row) but this stays as it was set.
  int32_t width = 0;
  uint32_t id = 0;
  int32_t idealWidth = 0;  // kept for the caller
  LPARAM param = 0;
  // The room left of the child. Read, the one in use; set, a width of the
  // caller's, or -1 for the bar's own (kGripperWidth with a gripper,
  // kPlainHeaderWidth without).
  int32_t headerWidth = -1;
};

namespace rbm {
constexpr uint32_t kDeleteBand = msg::kUser + 2;  // wParam: index; returns 1 or 0
constexpr uint32_t kGetRect = msg::kUser + 9;     // wParam: index; lParam: Rect*; returns 1 or 0
// wParam: index (-1 or the count: at the end); lParam: const BandInfo*;
// returns 1 or 0.
constexpr uint32_t kInsertBand = msg::kUser + 10;
constexpr uint32_t kSetBandInfo = msg::kUser + 11;  // wParam: index; lParam: const BandInfo*
constexpr uint32_t kGetBandCount = msg::kUser + 12;
constexpr uint32_t kGetRowCount = msg::kUser + 13;
constexpr uint32_t kGetRowHeight = msg::kUser + 14;  // wParam: row; returns 0 for no such row
constexpr uint32_t kIdToIndex = msg::kUser + 16;     // wParam: id; returns the index or -1
constexpr uint32_t kGetBarHeight = msg::kUser + 27;
// wParam: index; lParam: BandInfo* (mask in, fields out); returns 1 or 0.
constexpr uint32_t kGetBandInfo = msg::kUser + 28;
constexpr uint32_t kShowBand = msg::kUser + 35;  // wParam: index; lParam: shown; returns 1 or 0
// wParam: from; lParam: to (both indexes of bands there); the band then
// stands at `to`; returns 1 or 0.
constexpr uint32_t kMoveBand = msg::kUser + 39;
}  // namespace rbm

namespace rbn {
constexpr int32_t kHeightChange = -831;
}  // namespace rbn

class BandBar : public Window {
 public:
  static constexpr int32_t kGripperWidth = 10;
  static constexpr int32_t kPlainHeaderWidth = 4;
  static constexpr int32_t kChildGap = 2;
  static constexpr int32_t kRowPadding = 2;
  static constexpr int32_t kRowGap = 2;

  BandBar();
  ~BandBar() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  bool InsertBand(int index, const BandInfo& band) {
    return Send(rbm::kInsertBand, WPARAM(intptr_t(index)), LPARAM(&band)) != 0;
  }
  bool DeleteBand(int index) { return Send(rbm::kDeleteBand, WPARAM(intptr_t(index))) != 0; }
  int GetBandCount() { return int(Send(rbm::kGetBandCount)); }
  bool GetBandInfo(int index, BandInfo* band) {
    return Send(rbm::kGetBandInfo, WPARAM(intptr_t(index)), LPARAM(band)) != 0;
  }
  bool SetBandInfo(int index, const BandInfo& band) {
    return Send(rbm::kSetBandInfo, WPARAM(intptr_t(index)), LPARAM(&band)) != 0;
  }
  bool MoveBand(int from, int to) {
    return Send(rbm::kMoveBand, WPARAM(intptr_t(from)), LPARAM(to)) != 0;
  }
  bool ShowBand(int index, bool show) {
    return Send(rbm::kShowBand, WPARAM(intptr_t(index)), show ? 1 : 0) != 0;
  }
  // The band's rectangle in the bar's client coordinates (empty for a
  // hidden band).
  bool GetRect(int index, Rect* rect) {
    return Send(rbm::kGetRect, WPARAM(intptr_t(index)), LPARAM(rect)) != 0;
  }
  int IdToIndex(uint32_t id) { return int(Send(rbm::kIdToIndex, id)); }
  int GetRowCount() { return int(Send(rbm::kGetRowCount)); }
  int32_t GetRowHeight(int row) { return int32_t(Send(rbm::kGetRowHeight, WPARAM(row))); }
  int32_t GetBarHeight() { return int32_t(Send(rbm::kGetBarHeight)); }

 private:
  struct Band;
  struct State;
  // Places the bands and their children, sizes the bar and tells the
  // parent when the rows changed. False when the parent destroyed the bar.
  bool Layout();
  void Paint();
  std::unique_ptr<State> s_;
};

}  // namespace ui
