/*
 * Each query answers zero or false whatever its argument, and strings stay unchanged.
 */
#include "app/path_text.h"

// To be built.

int FileExists(const std::string&) {
  return 0;
}
bool HasUnescapedSlash(const std::string&) {
  return false;
}
void StripSpaces(std::string*) {}
