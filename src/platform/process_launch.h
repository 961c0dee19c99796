// Starting other programs and opening documents, without a shell: nothing in
// a command, an argument or a path is expanded or interpreted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Splits an argument text into arguments. The one rule: blanks (spaces and
// tabs) separate arguments; a double quote starts or ends a quoted stretch
// in which blanks belong to the argument; inside or outside quotes, \" is a
// literal double quote and \\ before a double quote is one backslash; every
// other character, "$", "(", ";" and "\" alone included, is itself.
// `a b "c d" $(x);y` gives a, b, c d and $(x);y.
std::vector<std::string> SplitArguments(std::string_view text);

// The program a command names: a name without "/" is looked up along the
// search path ($PATH); a name with one is taken as a path (relative to the
// current folder). Empty when no executable regular file is found, and for
// a command holding a zero byte.
std::string FindProgram(const std::string& command);

// Starts `program` (a path) with `arguments` in `folder` (empty: the current
// folder), detached from us: it is not our child once it runs. It reads
// nothing of ours (its input is empty), holds none of our descriptors but
// the output and error ones, and starts with every signal at its default
// and none blocked. True when the program started (exec succeeded); false
// when it could not, or when the program, an argument or the folder holds a
// zero byte.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder);

// Opens a document or folder with the desktop's opener (xdg-open), started
// as StartProgram does; a name starting with "-" is passed as "./name" so
// the opener cannot take it for an option. True when the opener started;
// false for an empty path or one or a folder holding a zero byte.
bool OpenWithDesktop(const std::string& path, const std::string& folder);

namespace testing {
// While set, OpenWithDesktop starts nothing: a path it would hand to the
// opener goes to this function instead, as the caller gave it (one text,
// nothing added), with the folder, and its answer is OpenWithDesktop's. An
// empty path or a zero byte is still refused before it is asked. Null
// restores the desktop's opener; ResetPlatform clears it. Any thread.
using DesktopOpener = std::function<bool(const std::string& path, const std::string& folder)>;
void SetDesktopOpener(DesktopOpener opener);
}  // namespace testing

}  // namespace ui
