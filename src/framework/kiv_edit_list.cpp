// The editable list.
#include "framework/kiv_edit_list.h"

CKIVEditList::CKIVEditList() = default;
CKIVEditList::~CKIVEditList() = default;
