// The text rules of the Classes panel, kept apart from its windows: how a
// class text is named, written from the member list, made again after the
// list changed, and what the status line says about it.
#pragma once

#include <string>
#include <vector>

namespace class_panel {

// One row of the member list as the class text names it.
struct MEMBER {
  std::string name;
  bool key = false;
};

// The class name of a class text: the part before the first ":"; empty
// when the text has none.
std::string SplitClassName(const std::string& text);

// The members as a class text writes them: the names in row order separated
// by one blank, the key followed by "'".
std::string ListToText(const std::vector<MEMBER>& members);

// What the text becomes after the member list changed: the name of `text`
// (or, when it has none, "class%d" numbered by the current row + 1 when the
// font has classes, else 1), ": " and the members.
struct REBUILT {
  std::string name;
  std::string text;
};
REBUILT RebuildText(const std::string& text, const std::string& members, int classCount,
                    int currentRow);

// The status line for a class whose combo row reads `shownName` with
// `members` glyphs: "This %sclass ..." with "kerning " for a name that
// begins with "_".
std::string UpdateStatus(const std::string& shownName, int members);

// The name a new class gets: "class%d" with the number given.
std::string NewClassName(int number);

}  // namespace class_panel
