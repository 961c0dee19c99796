#include "model/ot_tags.h"

EXARRAY<TAGINFO>& TagList() {
  static EXARRAY<TAGINFO> list;
  return list;
}

void ClearTagList() { TagList().RemoveAll(); }

bool ReadQuotedField(TAGLIST_STREAM&, char*, int32_t) { return false; }

void ReadTagList(TAGLIST_STREAM&) {}

int LoadTagList() { return 0; }

int LookupTagName(const char*, int32_t, char*, int32_t) { return 0; }
