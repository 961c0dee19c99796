/*
 * Builds and splits class text as plain strings, with no window or font access; RebuildText keeps
 * the name SplitClassName finds and numbers a new one through NewClassName otherwise.
 */
#include "editors/classes_panel_text.h"

#include <cstdio>

namespace class_panel {

std::string SplitClassName(const std::string& text) {
  // A text without a colon and one starting with a colon both give an empty name, so RebuildText
  // names both afresh.
  const size_t colon = text.find(':');
  return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

std::string ListToText(const std::vector<MEMBER>& members) {
  std::string out;
  for (const MEMBER& m : members) {
    if (!out.empty()) out += ' ';
    out += m.name;
    if (m.key) out += '\'';
  }
  return out;
}

std::string NewClassName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "class%d", number);
  return name;
}

REBUILT RebuildText(const std::string& text, const std::string& members, int classCount,
                    int currentRow) {
  REBUILT out;
  out.name = SplitClassName(text);
  // With classes present, row 2 gives "class3".
  if (out.name.empty()) out.name = NewClassName(classCount > 0 ? currentRow + 1 : 1);
  out.text = out.name + ": " + members;
  return out;
}

std::string UpdateStatus(const std::string& shownName, int members) {
  const char* prefix = !shownName.empty() && shownName[0] == '_' ? "kerning " : "";
  // Only the prefix and the count are written, never the class name, so 96 bytes hold any line.
  char line[96];
  if (members == 1)
    std::snprintf(line, sizeof line, "This %sclass contains one glyph", prefix);
  else if (members == 0)
    std::snprintf(line, sizeof line, "This %sclass doesn't have any glyphs", prefix);
  else
    std::snprintf(line, sizeof line, "This %sclass contains %d glyphs", prefix, members);
  return line;
}

}  // namespace class_panel
