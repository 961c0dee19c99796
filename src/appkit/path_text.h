// Small routines many parts of the program share: whether a file exists,
// whether a metrics text ends inside an open escape, and the clean-up of
// names.
#pragma once

#include <string>

// Nonzero when an entry (file or folder) matches the path. An existing path
// matches whatever its name holds; only "*" and "?" in the last component
// are wildcards ("[" is a plain character).
int FileExists(const std::string& path);
// Whether the text ends inside an open escape of the metrics-text syntax
// ('/' starts a glyph name, '\' a hexadecimal code, a doubled one stands for
// itself).
bool HasUnescapedSlash(const std::string& text);
// Removes every byte of 32 or below and of 128 and above, in place.
void StripSpaces(std::string* text);
