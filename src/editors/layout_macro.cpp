#include "editors/layout_macro.h"

std::vector<LAYOUT_PROGRAM> ListLayoutPrograms() {
  return {};
}

LayoutMacroResult RunLayoutMacro(FONT*, const std::string&, const std::vector<int32_t>&,
                                 std::vector<metrics_layout::MACRO_ITEM>*) {
  return LayoutMacroResult::kUnavailable;
}
