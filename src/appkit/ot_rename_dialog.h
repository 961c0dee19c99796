// "Replace Name" of the OpenType panel's rename command: a source string, its
// replacement and whether the Classes panel follows. A class reference
// ("@name") starts its replacement as "@" with the caret after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/graphics.h"

namespace app_dialog {
constexpr int32_t kOtRename = 27356;
}  // namespace app_dialog

class COTRename : public ui::Dialog {
 public:
  explicit COTRename(ui::Window* parent);
  ~COTRename() override;

  std::string source;       // edit 1523
  std::string replacement;  // edit 1532
  int replaceInClasses = 0;  // check 1969

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;

 private:
  // The bold copy of the dialog font the two headings show; the dialog owns
  // it.
  std::unique_ptr<gfx::Font> boldFont_;
};
