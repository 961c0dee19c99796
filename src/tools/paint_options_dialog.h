// The Paint Options dialog of the VectorPaint tool: the brush's width, nib
// angle, roundness, caps, join and body, the polygon's mode, and the two
// switches of the preferences. The tool fills the fields before showing it
// and reads them back after OK.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appkit/brush_combo_box.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

class CPaintOptions : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 221;
  static constexpr int kWidthEdit = 1001;
  static constexpr int kAngleEdit = 1002;
  static constexpr int kRoundnessEdit = 1004;
  static constexpr int kFirstCapRadio = 1144;   // 1144..1147: cap 0..3
  static constexpr int kFirstJoinRadio = 1148;  // 1148..1150: join 0..2
  static constexpr int kBodyList = 1993;
  static constexpr int kContourPolygonRadio = 1139;
  static constexpr int kTracePolygonRadio = 1140;
  static constexpr int kAutoTransformCheck = 1015;
  static constexpr int kAutoViewCheck = 1016;
  static constexpr int kBrushGroupLabel = 1944;
  static constexpr int kPolygonGroupLabel = 1945;
  static constexpr int kOtherGroupLabel = 1946;
  // The entries of the body list.
  static constexpr int kBodyEntries = 4;

  explicit CPaintOptions(ui::Window* parent = nullptr);
  ~CPaintOptions() override;

  uint32_t width = 0;
  int32_t angle = 0;
  uint32_t roundness = 100;
  int cap = -1;   // -1: no radio button chosen
  int join = -1;  // 0..2
  // The list's selection: -1 when it shows none (a body the list has no
  // entry for).
  int body = 0;
  int trace = -1;
  int autoTransform = 0;
  int autoView = 1;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;

  // The bold copy of the dialog's font the group labels show in.
  const gfx::Font* groupFont() const { return groupFont_.get(); }

 private:
  CBrushComboBox bodyList_;
  std::unique_ptr<gfx::Font> groupFont_;
  std::vector<std::unique_ptr<gfx::Icon>> icons_;
};
