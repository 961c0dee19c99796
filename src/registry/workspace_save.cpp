// SaveWorkspace: saves every open font that has a file in the native format
// beside that file and writes a script that reopens those files and places
// their windows. A font gets its lines only once its native file was written,
// so the script never names a file that does not hold the font.
#include <sys/stat.h>

#include <compare>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/textfiles.h"
#include "registry/font_paths.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "registry/registry_internal.h"
#include "registry/workspace.h"

namespace {

// The native file of a font: its own file when that is one, else the same
// folder and base name with ".vfb".
std::string NativePathOf(const std::string& fileName) {
  if (FONTREGISTRY::GetFileType(fileName.c_str()) == kFileNative) return fileName;
  return registry_detail::WithExtension(fileName, ".vfb");
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Clears the registry's interactive flag for a scope and restores it.
class QuietScope {
 public:
  explicit QuietScope(FONTREGISTRY& registry) : registry_(registry), saved_(registry.interactive) {
    registry_.interactive = 0;
  }
  ~QuietScope() { registry_.interactive = saved_; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  FONTREGISTRY& registry_;
  int32_t saved_;
};

void Report(const std::string& text) {
  RegistryFrame().OutputText("Workspace: " + text + "\n");
}

// The files of the open fonts by device and inode (and by kept path for
// those not on the disk), looked up once each, so that a workspace of
// thousands of fonts does not compare every font with every other.
class OPEN_FILES {
 public:
  explicit OPEN_FILES(const FONTREGISTRY& registry) : keys_(size_t(registry.Count())) {
    for (int32_t i = 0; i < registry.Count(); ++i)
      Add(i, registry.entries[size_t(i)].fileName);
  }
  // Whether `path` is the file of an open font other than `index`.
  bool TakenByAnother(const std::string& path, int32_t index) const {
    const auto found = owners_.find(KeyOf(path));
    if (found == owners_.end()) return false;
    for (const int32_t i : found->second)
      if (i != index) return true;
    return false;
  }
  // The font of `index` now lives in `path`.
  void Moved(int32_t index, const std::string& path) {
    if (const auto found = owners_.find(keys_[size_t(index)]); found != owners_.end())
      std::erase(found->second, index);
    Add(index, path);
  }

 private:
  // A file on the disk by its device and inode; else its path.
  struct KEY {
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    auto operator<=>(const KEY&) const = default;
  };
  static KEY KeyOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return {st.st_dev, st.st_ino, {}};
    return {0, 0, path};
  }
  void Add(int32_t index, const std::string& path) {
    if (path.empty()) return;
    keys_[size_t(index)] = KeyOf(path);
    owners_[keys_[size_t(index)]].push_back(index);
  }
  std::vector<KEY> keys_;
  std::map<KEY, std::vector<int32_t>> owners_;
};

}  // namespace

int FONTREGISTRY::SaveWorkspace(const char* path, std::string* written) {
  if (path == nullptr || *path == '\0') return 0;
  const bool asks = AsksUser();
  registry_detail::WAIT_CURSOR_SCOPE wait(asks);

  OPEN_FILES files(*this);
  std::string script;
  bool failed = false;
  for (int32_t index = 0; index < Count(); ++index) {
    FONTPIN pin(*this, index);
    FONT* font = pin.font();
    if (font == nullptr) {
      Report("font " + std::to_string(index) +
             " could not be read back; the workspace does not reopen it.");
      continue;
    }
    if (font->file_name.IsNull() || *font->file_name.Get() == '\0') continue;
    const std::string own = font->file_name.Get();
    const std::string native = AbsoluteFontPath(NativePathOf(own));

    std::string openLine;
    if (!WorkspaceOpenLine(native, &openLine)) {
      Report("the path of " + native +
             " cannot be written into a workspace (it is not UTF-8); the font was not saved "
             "and the workspace does not reopen it.");
      continue;
    }

    // The native name is the file of another open font: saving there would
    // put this font in that font's file and leave that font marked saved.
    if (files.TakenByAnother(native, index)) {
      Report(native +
             " is the file of another open font; the font was not saved and the workspace does "
             "not reopen it.");
      continue;
    }

    // Another file under the native name is the user's; it is replaced only
    // when the user says so.
    if (!SameFontFile(native, own) && PathExists(native)) {
      bool replace = false;
      if (asks) {
        FRAME_MESSAGE question;
        question.first = native + " already exists.";
        question.second =
            "Do you want to replace it with the font saved for the workspace? With No the "
            "workspace does not reopen this font.";
        question.buttons[0] = "&Yes";
        question.buttons[1] = "&No";
        replace = RegistryFrame().MessageBox(question, nullptr) == 0;
      } else {
        Report(native +
               " already exists and is not the font's own file; the font was not saved and the "
               "workspace does not reopen it.");
      }
      if (!replace) continue;
    }
    if (registry_detail::IsReadOnlyFile(native)) {
      Report(native +
             " is read-only; the font was not saved and the workspace does not reopen it.");
      continue;
    }

    int result = 0;
    {
      QuietScope quiet(*this);
      result = SaveFontAs(index, native.c_str(), 0);
    }
    if (result != kSaveDone) {
      // A script without this font would reopen less than the one it
      // replaces: the old script stays and the save has failed.
      Report(native + " could not be written; the workspace was not saved.");
      failed = true;
      continue;
    }
    files.Moved(index, native);

    script += openLine + "\r\n";
    int32_t rect[4] = {};
    int32_t state = 0;
    if (RegistryFrame().FontWindowPlacement(index, rect, &state))
      script += WorkspaceWindowLine(rect[0], rect[1], rect[2], rect[3], state) + "\r\n";
  }
  if (failed || !WriteFileReplacing(path, script)) return 0;
  if (written != nullptr) *written = script;
  return 1;
}
