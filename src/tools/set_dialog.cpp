#include "tools/set_dialog.h"

CSetDlg::CSetDlg(ui::Window* parent) : ui::Dialog(kTemplate, parent) {}

CSetDlg::~CSetDlg() = default;

bool CSetDlg::OnInitDialog() { return ui::Dialog::OnInitDialog(); }

void CSetDlg::DoDataExchange(ui::DataExchange* dx) { ui::Dialog::DoDataExchange(dx); }
