// The Options and Mouse pages.
#include "framework/kiv_options_pages.h"

CKIVOptionsPage::CKIVOptionsPage(bool hasMenuBar)
    : ui::PropertyPage(kTemplate), hasMenuBar_(hasMenuBar) {}
CKIVOptionsPage::~CKIVOptionsPage() = default;
CKIVMousePage::CKIVMousePage() : ui::PropertyPage(kTemplate) {}
CKIVMousePage::~CKIVMousePage() = default;
