#include "granary/feat_reader.h"

void featGrammar(OTC_CONTEXT*) {}
