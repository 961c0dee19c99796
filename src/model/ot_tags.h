// The names of OpenType script, language and feature tags, read once from
// "data/tags.txt" of the program folder. Without the file every look-up
// fails and the writers print the bare tags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/exarray.h"

struct TAGINFO {
  static constexpr int32_t kScript = 1;
  static constexpr int32_t kLanguage = 2;
  static constexpr int32_t kFeature = 3;
  static constexpr int32_t kNameChars = 63;

  char tag[4];                // as CopyTag stores it
  uint16_t kind;              // kScript, kLanguage or kFeature
  char name[kNameChars + 1];  // zero-terminated
};

// The process-wide tag list, in file order.
EXARRAY<TAGINFO>& TagList();
// Empties it (tests, and a reload).
void ClearTagList();

// The text the tag list is read from.
struct TAGLIST_STREAM {
  const char* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

// Reads one field (up to and past its comma) and stores its quoted value, at
// most length characters and a terminator, in buffer; a field without a
// double quote leaves buffer as it was. False at the end of the text.
bool ReadQuotedField(TAGLIST_STREAM& in, char* buffer, int32_t length);
// Appends the records of the text to the tag list.
void ReadTagList(TAGLIST_STREAM& in);
// Reads "data/tags.txt" of the program folder when it exists. Returns the
// number of records appended.
int LoadTagList();

// Copies the name of the first record of kind whose tag equals tag in all
// four bytes into buffer (at most length characters and a terminator).
// 1 when found, else 0.
int LookupTagName(const char* tag, int32_t kind, char* buffer, int32_t length);
