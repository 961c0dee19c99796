#include "appkit/encoding_export_dialog.h"

CEncodingExport::CEncodingExport(ui::Window* parent)
    : ui::Dialog(app_dialog::kEncodingExport, parent) {}
CEncodingExport::~CEncodingExport() = default;
