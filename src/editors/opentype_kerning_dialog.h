// "Convert OpenType Kerning": asked before the OpenType kerning of a font is
// turned into its plain kerning pairs. The caller sets the message line (how
// many pairs there are), runs the dialog and, after "Convert", reads the
// choice from KerningConversionMode(): 0 replaces the plain pairs, 1 adds to
// them. The choice is one value for the whole run of the program (not
// stored), so the dialog opens with the choice made last time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog.h"

// The choice of the last "Convert": 0 at program start.
int& KerningConversionMode();

class COTKerning : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 27352;
  static constexpr int kMessageLine = 1943;
  static constexpr int kModeList = 1236;
  // The choices, in the list's order.
  static constexpr int kReplace = 0;
  static constexpr int kAppend = 1;

  explicit COTKerning(ui::Window* parent);
  ~COTKerning() override;

  // Shown above the list.
  std::string message;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
};

// The dialog's template (27352); registered with the first dialog made.
const ui::DialogTemplate& OpenTypeKerningTemplate();
