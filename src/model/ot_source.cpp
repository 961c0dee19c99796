// The feature source split into the text before the first feature block and
// one description per block, the token search it rests on, and renaming a
// word throughout the source.
#include "model/ot_source.h"

#include "model/binstream.h"
#include "model/ot_data.h"

char* FindToken(char*, const char*, const char*) { return nullptr; }

OWNED_STRING ReplaceWord(const char*, const char*, const char*) { return OWNED_STRING(); }

void OT_DATA::SplitSource(BINSTREAM&, int32_t) {}

void OT_DATA::RenameInSource(const char*, const char*) {}
