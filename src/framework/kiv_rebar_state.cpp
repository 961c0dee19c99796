// Placeholder: filled by its own change.
#include "framework/kiv_framework.h"

void KIVBarServices::LoadRebarStates(const std::string&, ui::Window*) {}
void KIVBarServices::SaveRebarStates(const std::string&, ui::Window*) {}
