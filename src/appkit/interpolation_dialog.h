// "X/Y Axis Interpolation": the curve of each Multiple Master axis that
// bends its normalised position, edited on the graph window. The dialog
// edits a copy of the axes' curves: OK writes the copy back (the axis shown
// stored first), Cancel leaves the caller's axes exactly as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appkit/graph_curve.h"
#include "model/points.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"

class MMSPACE;
class CKIVButton;

namespace app_dialog {
constexpr int32_t kInterpolation = 552;
}  // namespace app_dialog

class CMMInterpolationDlg : public ui::Dialog {
 public:
  // The reset button's picture.
  static constexpr int32_t kResetBitmap = 475;

  CMMInterpolationDlg(ui::Window* parent, MMSPACE* space);
  ~CMMInterpolationDlg() override;

  // The axis shown (index into the space's axes).
  int current = 0;

  // The points of an axis in the dialog's copy.
  const std::vector<IPOINT>& AxisPoints(int axis) const;
  GRAPH_WINDOW* graph() const { return graph_.get(); }

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

 private:
  void LoadAxis(int axis);
  void StoreAxis(int axis);
  void ResetAxis();

  MMSPACE* space_;
  std::vector<std::vector<IPOINT>> copy_;
  std::unique_ptr<GRAPH_WINDOW> graph_;
  std::unique_ptr<CKIVButton> reset_;
  ui::ComboBox* axes_ = nullptr;
};
