// The workspace script: the lines that reopen every open font and place its
// window, as a workspace save writes them, and the reading of such a script
// as data. Opening a workspace understands these lines only; nothing in the
// file is run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The line that reopens the font at `path`: sx.Open(r"<path>") when a raw
// string can hold the path, else sx.Open("<path>") with backslashes, double
// quotes and control characters escaped. False, with nothing written, for a
// path that is not UTF-8 (or holds a NUL), which the script cannot name.
bool WorkspaceOpenLine(const std::string& path, std::string* line);

// The line that places the window of the font the line before opened;
// state 1 minimised, 2 maximised, 0 otherwise.
std::string WorkspaceWindowLine(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int state);

struct WORKSPACE_LINE {
  enum KIND { kBlank, kOpen, kWindow, kOther };
  KIND kind = kBlank;
  std::string path;      // kOpen
  int32_t rect[4] = {};  // kWindow: left, top, right, bottom
  int state = 0;         // kWindow
};

// One line of a script, without its line end (a CR before it is dropped).
// Anything but the two kinds of line a workspace save writes, or a blank
// line, is kOther.
WORKSPACE_LINE ParseWorkspaceLine(std::string_view line);
