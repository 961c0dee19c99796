// The metrics window's dialogs of automatic sidebearings (DAMG), automatic
// kerning (DAKG) and Reset Kerning (DRESET). Each opens centred on the
// desktop; the caller sets the public members, runs it modally and reads the
// result. The mappings to parameter records are auto_metrics_run.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/auto_metrics.h"
#include "editors/auto_metrics_run.h"
#include "platform/dialog.h"

// "Automatic Metrics Generation".
class DAMG : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 193;
  static constexpr int kScopeList = 1242;
  static constexpr int kSpaceList = 1239;
  static constexpr int kLeftBox = 1405;
  static constexpr int kRightBox = 1406;
  static constexpr int kKeepList = 1240;
  static constexpr int kKeepBox = 1409;
  static constexpr int kInflationList = 1241;

  // The custom sidebearings and the keep percentage come from the
  // preferences, which the dialog never writes.
  explicit DAMG(ui::Window* parent);

  // In: the font's average capital width (0: none) and whether a glyph is
  // current (else the first scope item is not offered).
  int average = 0;
  bool hasCurrent = true;
  AUTOSPACE_CHOICES values;
  // Out, on OK.
  AUTOSPACEPARAMS result;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;
};

// "Automatic Kerning Generation".
class DAKG : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 192;
  static constexpr int kScopeList = 1243;
  static constexpr int kListBox = 1708;
  static constexpr int kSpaceList = 1240;
  static constexpr int kSpaceBox = 1606;
  static constexpr int kKeepList = 1241;
  static constexpr int kKeepBox = 1609;
  static constexpr int kPositiveCheck = 1703;
  static constexpr int kMaximumBox = 1706;
  static constexpr int kMinimumBox = 1707;
  // The scope of the lists among the scope items.
  static constexpr int kListScope = 2;

  explicit DAKG(ui::Window* parent);

  int average = 0;
  bool hasCurrent = true;
  AUTOKERN_CHOICES values;
  // The kerning lists offered, found anew when the dialog opens.
  std::vector<kerning_lists::KERNING_LIST> lists;
  AUTOKERNPARAMS result;
  // The path of the list the result names; empty for the other scopes.
  std::string ChosenListPath() const;

  // The custom space, keep percentage, maximum pairs and minimum value each
  // dialog starts from: what was last confirmed, until the program ends.
  static AUTOKERN_CHOICES& Remembered();

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

 private:
  // The scope item that stands for `scope` (1..3) among those offered; -1
  // when it is not offered.
  int ScopeItemOf(int scope) const;
  bool listScopeRemoved_ = false;
};

// "Reset Kerning".
class DRESET : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 201;
  static constexpr int kFirstOperation = 1799;  // 1799..1804: operations 0..5
  static constexpr int kLastOperation = 1804;
  static constexpr int kLimitBox = 1806;
  static constexpr int kThresholdBox = 1809;
  static constexpr int kAllMastersCheck = 1868;

  explicit DRESET(ui::Window* parent);

  uint32_t limit = 1000;
  uint32_t threshold = 10;
  int allMasters = 0;
  // In: 0 with a current pair, 1 without; out: the chosen one.
  int operation = -1;
  bool hasCurrent = true;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
};
