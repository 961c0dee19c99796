// Font names cut down to a fixed number of characters for the fields of
// metrics files and menus.
#pragma once

// A readable abbreviation of at most n characters that keeps the capitals and
// digits starting the name's words; dest holds n + 1 bytes.
void AbbreviateName(char* dest, const char* source, int n);
// At most n characters of source (null: empty), cut at the last space or
// period when the source fills all n; dest holds n + 1 bytes.
void TruncateName(char* dest, const char* source, int n);
