// The dialogs of the metrics window's metrics-file commands: what to take
// from an AFM or PFM file (DAFM), what to take from a Multiple Master
// metrics file (DMMM), and the question before a Quick Open (DWARNSAVE).
// Each opens centred on the desktop; the caller sets the public members,
// runs it modally and reads them after OK.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog.h"

namespace ui {
class ComboBox;
}  // namespace ui

// "Import Metrics File".
class DAFM : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 191;
  static constexpr int kAllowedDifference = 1301;
  static constexpr int kMetricsList = 1235;
  static constexpr int kKerningList = 1236;
  static constexpr int kOtherList = 1237;
  static constexpr int kResults = 1228;
  // The metrics list's "Replace only metrics that are close to current".
  static constexpr int kCloseToCurrentChoice = 2;

  explicit DAFM(ui::Window* parent);
  ~DAFM() override;

  // Out: the import flags of the three choices ORed in.
  uint16_t flags = 0;
  // In and out, percent.
  uint32_t allowedDifference = 10;
  int metricsChoice = 0;
  int kerningChoice = 0;
  int otherChoice = 0;
  // In: the statistics of the file.
  std::string results;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

 private:
  ui::ComboBox* List(int id) const;
};

// "Import Multiple Master Metrics File".
class DMMM : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 27353;
  static constexpr int kMetricsList = 1235;
  static constexpr int kKerningList = 1236;
  static constexpr int kOtherList = 1237;

  explicit DMMM(ui::Window* parent);
  ~DMMM() override;

  uint16_t flags = 0;
  int metricsChoice = 0;
  int kerningChoice = 0;
  int otherChoice = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  void OnOK() override;
};

// "Attention!" before a Quick Open: "&Yes" is OK, "&No" Cancel.
class DWARNSAVE : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 209;
  static constexpr int kAgeLine = 1901;
  static constexpr int kQuickSaveBox = 1902;

  explicit DWARNSAVE(ui::Window* parent);
  ~DWARNSAVE() override;

  // In: the age line.
  std::string ageText;
  // In and out: "Quick Save the current metrics".
  int quickSave = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};
