// Stand-in until the caption macro runs.
#include "editors/caption_macro.h"

CaptionMacroResult RunCaptionMacro(FONT*, int32_t, std::string*) {
  return CaptionMacroResult::kUnavailable;
}
bool CaptionMacroRunning() { return false; }
