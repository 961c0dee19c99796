/*
 * Registers the program as the handler of a file type by writing small text files into the user's
 * own folders. RegisterShellFileType first checks the folders, the path and the texts, so a
 * refusal on those grounds leaves the disk untouched. It then writes the type, the desktop entry
 * and the list of defaults in that order, and stops at the first failure without removing what is
 * already written. The edit of the list is a pure text function, SetDefaultApplication, which
 * touches no files; the folders come in from the caller, usually by way of UserShellFolders.
 */
#include "app/shell_registration.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "model/textfiles.h"

namespace {

namespace fs = std::filesystem;

// The list of defaults is the user's own file; one larger than this is not
// one we should rewrite.
constexpr size_t kMaxListBytes = size_t(1) << 20;

// An unset variable and an empty one give the same empty string, so callers need a single test.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// An XDG folder: the variable when it holds an absolute path, else $HOME
// and the fallback below it.
std::string XdgFolder(const char* variable, const char* belowHome) {
  std::string folder = Variable(variable);
  // A relative value is ignored as if the variable were unset; otherwise the files would land
  // below whatever folder the program was started in.
  if (!folder.empty() && folder[0] == '/') return folder;
  const std::string home = Variable("HOME");
  if (home.empty() || home[0] != '/') return std::string();
  return home + "/" + belowHome;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  // Each character of the input is looked at once, so the '&' of an entity just added is not
  // escaped again: "A&B" becomes "A&amp;B".
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// A desktop entry's string value: no line break can stand in it.
bool EntryString(const std::string& text, std::string* out) {
  out->clear();
  for (char c : text) {
    // The cast keeps UTF-8 bytes above 127 from counting as negative and being refused where char
    // is signed. On false, *out holds the part read so far.
    if (static_cast<unsigned char>(c) < 32) return false;
    if (c == '\\') *out += '\\';
    *out += c;
  }
  return true;
}

bool WriteMadeFolder(const std::string& path, const std::string& text) {
  std::error_code error;
  // Folders that exist already are no error here, so a repeated registration passes.
  fs::create_directories(fs::path(path).parent_path(), error);
  if (error) return false;
  return WriteFileReplacing(path, text);
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

int SetDefaultApplication(const std::string& list, const std::string& mimeType,
                          const std::string& desktopId, std::string* edited) {
  *edited = list;
  std::vector<std::string> lines;
  std::string line;
  for (char c : list) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // The last line may lack its line break. A text that does end in one leaves `line` empty here,
  // so no extra blank line is added.
  if (!line.empty()) lines.push_back(line);

  const std::string entry = mimeType + "=" + desktopId + ";";
  size_t section = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (Trimmed(lines[i]) == "[Default Applications]") {
      section = i;
      break;
    }
  if (section == lines.size()) {
    if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.push_back("");
    lines.push_back("[Default Applications]");
    lines.push_back(entry);
  } else {
    size_t end = section + 1;
    // The section runs to the next line that starts with '[' or to the end of the text. Only the
    // first section of this name is looked at.
    while (end < lines.size() && Trimmed(lines[end]).rfind('[', 0) != 0)
      ++end;
    size_t found = end;
    for (size_t i = section + 1; i < end; ++i) {
      const size_t equals = lines[i].find('=');
      if (equals != std::string::npos && Trimmed(lines[i].substr(0, equals)) == mimeType) {
        found = i;
        break;
      }
    }
    if (found == end) {
      // After the section's last line that holds something.
      size_t at = end;
      // Blank lines that separate this section from the next stay below the new entry. With the
      // heading at 0, one entry at 1, a blank at 2 and the next heading at 3, `at` goes from 3 to
      // 2.
      while (at > section + 1 && Trimmed(lines[at - 1]).empty())
        --at;
      lines.insert(lines.begin() + std::ptrdiff_t(at), entry);
    } else {
      std::string value = Trimmed(lines[found].substr(lines[found].find('=') + 1));
      // The closing ';' is optional in the list, so "x.desktop;" and "x.desktop" compare equal. A
      // value of nothing but ';' counts as empty and is replaced.
      while (!value.empty() && value.back() == ';')
        value.pop_back();
      value = Trimmed(value);
      if (value == desktopId) return shell_result::kDone;
      if (!value.empty()) return shell_result::kDefaultLeft;
      lines[found] = entry;
    }
  }
  // Every line gets a line break, so an edited text ends in one even if the original did not. The
  // early returns above skip this and hand back the list byte for byte.
  edited->clear();
  for (const std::string& l : lines)
    *edited += l + "\n";
  return shell_result::kDone;
}

SHELL_FOLDERS UserShellFolders() {
  return SHELL_FOLDERS{XdgFolder("XDG_DATA_HOME", ".local/share"),
                       XdgFolder("XDG_CONFIG_HOME", ".config")};
}

bool ExecLineArgument(const std::string& path, std::string* out) {
  std::string quoted = "\"";
  // The two layers of escaping add up: '$' leaves here as "\$" and EntryString makes it "\\$",
  // while a backslash in the path ends up as four.
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EntryString(quoted, out);
}

int RegisterShellFileType(const std::string& programPath, const std::string& application,
                          const std::string& title, const std::string& typeComment,
                          const SHELL_FOLDERS& folders) {
  using namespace shell_result;
  if (folders.dataHome.empty() || folders.configHome.empty() || application.empty())
    return kNoFolders;
  // 1. The command line.
  std::string program;
  if (programPath.empty() || programPath[0] != '/' || !ExecLineArgument(programPath, &program))
    return kBadProgramPath;
  std::string name, comment;
  // A title or comment with a control character is answered with the same code as a bad path.
  if (!EntryString(title, &name) || !EntryString(typeComment, &comment)) return kBadProgramPath;

  // 2. The type and the files that carry it.
  const std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" +
      std::string(kNativeFontMimeType) +
      "\">\n"
      "    <comment>" +
      XmlEscaped(typeComment) +
      "</comment>\n"
      "    <glob pattern=\"*.vfb\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  if (!WriteMadeFolder(folders.dataHome + "/mime/packages/" + application + ".xml", mime))
    return kMimeTypeNotWritten;

  // 3. to 5. The program's entry: started with the files to open, which a
  // second start hands to the one running.
  const std::string desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      name +
      "\n"
      "Comment=" +
      comment +
      "\n"
      "Exec=" +
      program +
      " %F\n"
      "MimeType=" +
      std::string(kNativeFontMimeType) +
      ";\n"
      "Terminal=false\n";
  const std::string desktopId = application + ".desktop";
  if (!WriteMadeFolder(folders.dataHome + "/applications/" + desktopId, desktop))
    return kDesktopEntryNotWritten;

  // 6. The default, unless another program is the user's choice. A list
  // that cannot be read is not rewritten.
  const std::string listPath = folders.configHome + "/mimeapps.list";
  std::vector<uint8_t> bytes;
  struct stat st {};
  // A list that does not exist yet is treated as empty text; SetDefaultApplication then makes the
  // section from nothing.
  if (::stat(listPath.c_str(), &st) == 0) {
    if (!ReadWholeFile(listPath.c_str(), kMaxListBytes, &bytes)) return kDefaultNotWritten;
  } else if (errno != ENOENT) {
    return kDefaultNotWritten;
  }
  const std::string list(bytes.begin(), bytes.end());
  std::string edited;
  if (SetDefaultApplication(list, kNativeFontMimeType, desktopId, &edited) == kDefaultLeft)
    return kDefaultLeft;
  // An unchanged list is not written again, so registering twice leaves the user's file alone.
  if (edited != list && !WriteMadeFolder(listPath, edited)) return kDefaultNotWritten;
  return kDone;
}
