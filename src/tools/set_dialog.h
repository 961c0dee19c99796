// The Set Node dialog: one point of the glyph placed exactly, shown as an
// offset from a base point, in polar form (angle and distance) and
// absolutely; whatever is entered becomes the target point. The set-point
// tool opens it for a clicked node point, the morph tool for a link's
// destination (with a caption of its own).
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog.h"

class CSetDlg : public ui::Dialog {
 public:
  static constexpr int32_t kTemplate = 560;

  explicit CSetDlg(ui::Window* parent = nullptr);
  ~CSetDlg() override;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;

  // Replaces the template's caption when not empty.
  std::string caption;
  // Set by the caller; the target is what the dialog changed after OK.
  int32_t baseX = 0;
  int32_t baseY = 0;
  int32_t targetX = 0;
  int32_t targetY = 0;
};
