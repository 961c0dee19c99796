#include "hinting/tth_autohint_options.h"

TTH_AUTOHINT_OPTIONS AutohintOptionsFromWord(uint32_t) { return {}; }
bool AutohintOptionsToWord(const TTH_AUTOHINT_OPTIONS&, uint32_t*) { return false; }
