// The import and export options dialogs the font file dialog's Options
// button opens: each edits fields of the preferences record in place on OK
// and changes nothing on Cancel.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kExportOptions = 27271;
constexpr int32_t kImportOptions = 342;
}  // namespace app_dialog

// "Export Options" (template 27271).
class CExportOptions : public ui::Dialog {
 public:
  explicit CExportOptions(ui::Window* parent);
  ~CExportOptions() override;
};

// "Import Options" (template 342).
class CImportOptions : public ui::Dialog {
 public:
  explicit CImportOptions(ui::Window* parent);
  ~CImportOptions() override;
};
