// Telling the desktop that the program opens native font files (".vfb"): a
// MIME type of the user's own for "*.vfb", a desktop entry that starts the
// program with the files to open, and the program as the type's default
// application, which is taken only when no default is set, it is empty or it
// is the program already; a default the user chose stays.
//
// Everything is written into the user's own folders by write-beside-then-
// rename; no outside command is run. The desktop picks the new type up when
// it next rebuilds its MIME cache.
#pragma once

#include <string>

// The type the program's files carry.
inline constexpr const char* kNativeFontMimeType = "application/x-serivox-font";

// Results of RegisterShellFileType.
namespace shell_result {
constexpr int kDone = 0;             // every file written, the default taken
constexpr int kDefaultLeft = 1;      // written; another default stays
constexpr int kNoFolders = -1;       // no data or config folder can be named
constexpr int kBadProgramPath = -2;  // the program's path cannot stand in an Exec line
constexpr int kMimeTypeNotWritten = -3;
constexpr int kDesktopEntryNotWritten = -4;
constexpr int kDefaultNotWritten = -5;  // the list of defaults could not be read or written
}  // namespace shell_result

struct SHELL_FOLDERS {
  std::string dataHome;    // $XDG_DATA_HOME, else ~/.local/share
  std::string configHome;  // $XDG_CONFIG_HOME, else ~/.config
};
// The user's folders from the environment; a member is empty when neither its
// variable nor $HOME gives an absolute folder.
SHELL_FOLDERS UserShellFolders();

// The program's path as one argument of a desktop entry's Exec line: quoted,
// with '"', '`', '$' and '\' escaped, '%' doubled, then written as the
// entry's string value (each '\' doubled again). False for a path holding a
// control character, which no entry line can carry.
bool ExecLineArgument(const std::string& path, std::string* out);

// The text of a list of default applications ("mimeapps.list") with
// `desktopId` as the default of `mimeType` in its "[Default Applications]"
// section (added with the section when missing, or in place of an empty
// one): kDone with *edited the new text, the same text when the default was
// ours already; or kDefaultLeft when another default is set, *edited being
// the text unchanged. Every other line stays as it was.
int SetDefaultApplication(const std::string& list, const std::string& mimeType,
                          const std::string& desktopId, std::string* edited);

// Writes, each only when the one before it succeeded:
//   <dataHome>/mime/packages/<application>.xml   the type and its "*.vfb" glob
//   <dataHome>/applications/<application>.desktop  the program's entry
//   <configHome>/mimeapps.list   "[Default Applications]" <type>=<application>.desktop;
// `title` names the program in the desktop entry, `typeComment` the type.
int RegisterShellFileType(const std::string& programPath, const std::string& application,
                          const std::string& title, const std::string& typeComment,
                          const SHELL_FOLDERS& folders);
