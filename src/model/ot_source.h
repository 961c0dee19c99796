// Searching and renaming in feature-file text.
#pragma once

#include "model/strings.h"

// The characters that end a token of feature-file text.
inline constexpr const char* kFeatureDelimiters = " \t\n\r[];,'\\-={";

// The first token of text equal to word (case-sensitive), skipping comments
// ("#" to the end of its line); null when none or an argument is null.
// Tokenises in place: writes zero bytes after the tokens it visits, so the
// caller searches a scratch copy and keeps a clean one.
char* FindToken(char* text, const char* word, const char* delimiters);

// A copy of text with every whole-word occurrence of word replaced; none when
// an argument is null, text or word is empty, or word does not occur at all.
OWNED_STRING ReplaceWord(const char* text, const char* word, const char* replacement);
