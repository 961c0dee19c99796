// The Tools page.
#include "framework/kiv_tools_page.h"

CKIVToolsPage::CKIVToolsPage() : ui::PropertyPage(kTemplate) {}
CKIVToolsPage::~CKIVToolsPage() = default;
