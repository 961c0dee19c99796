#include "appkit/import_export_dialogs.h"

CExportOptions::CExportOptions(ui::Window* parent) : ui::Dialog(app_dialog::kExportOptions, parent) {}
CExportOptions::~CExportOptions() = default;

CImportOptions::CImportOptions(ui::Window* parent) : ui::Dialog(app_dialog::kImportOptions, parent) {}
CImportOptions::~CImportOptions() = default;
