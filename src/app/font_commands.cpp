#include "app/font_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/font_file_dialog.h"
#include "appkit/app_dialogs.h"
#include "appkit/last_folder.h"
#include "appkit/message_dialog.h"
#include "appkit/shared_dialogs.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/program_options.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "registry/font_paths.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"

namespace {

namespace fs = std::filesystem;

// Texts of the string table.
enum : int32_t {
  kReadOnlyTarget = 1511,   // "You are trying to write over the read-only file. ..."
  kSaveAborted = 1512,      // "Save operation aborted."
  kImportFailed = 59287,    // "ERROR! Import failed for the following reason:\n%s"
  kOpenFilter = 59309,      // the File Open filter
  kRemoveGlyphs = 59552,    // "Remove some glyphs and try to save the font again."
  kTooManyGlyphs = 59553,   // "... more than %d glyphs."
  kUnnamedFont = 59567,     // "unnamed font"
  kGenerateFilter = 59568,  // the Generate Font filter
  kNativeFilter = 59592,    // "Serivox (*.vfb)|*.vfb||"
  kFileExists = 61331,      // "The font file %1.vfb already exist. ..."
  kReplaceIt = 61332,       // "Do you want to replace it?"
  kYes = 61344,             // "&Yes"
  kNo = 61345,              // "&No"
};

constexpr const char* kGenerateTitle = "Generate Font";
// A save that could not be written: the native writer says nothing of it
// itself, the others only on the output panel.
constexpr const char* kNotWritten =
    "The font could not be written to %s; the file is left as it was.";

// System macro events.
constexpr int kOpenEvent = 2;
constexpr int kSaveEvent = 3;
// The generate dialog's filters that write all masters: the fifth and the
// seventh.
constexpr int kMultipleMasterPfb = 5;
constexpr int kMultipleMasterPfa = 7;

// The pattern with its first "%s", "%d" or "%1" replaced by the text.
std::string Format(int32_t patternId, const std::string& text) {
  std::string pattern = StringFromTable(patternId);
  for (const char* mark : {"%s", "%d", "%1"}) {
    const size_t at = pattern.find(mark);
    if (at != std::string::npos) return pattern.replace(at, 2, text);
  }
  return pattern;
}

std::string FormatPath(const char* pattern, const std::string& path) {
  std::string text = pattern;
  const size_t at = text.find("%s");
  return at == std::string::npos ? text : text.replace(at, 2, path);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Whether nobody may write the existing file by its mode bits, as the
// registry judges it (also when root runs the program).
bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// What a file is now, to tell afterwards whether a save put a new file in
// its place: the registry writes a new file and renames it over the target,
// so a written target is another file than before.
struct FILE_STAMP {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
};

FILE_STAMP StampOf(const std::string& path) {
  FILE_STAMP stamp;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
  }
  return stamp;
}

bool Replaced(const FILE_STAMP& before, const std::string& path) {
  const FILE_STAMP after = StampOf(path);
  return after.exists &&
         (!before.exists || after.device != before.device || after.inode != before.inode);
}

// A path as a second start, the desktop or a macro hands it over: a pair of
// double quotes around the whole path goes; any other quote is part of a
// name.
std::string Unquoted(const std::string& path) {
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
    return path.substr(1, path.size() - 2);
  return path;
}

// The file title of a path: its name without the extension.
std::string FileTitle(const std::string& path) {
  return path.empty() ? std::string() : fs::path(path).stem().string();
}

// The native file that Save writes for a font of this file: the same folder
// and title with the extension ".vfb".
std::string NativeTarget(const std::string& fontPath) {
  return fs::path(AbsoluteFontPath(fontPath)).replace_extension(".vfb").string();
}

// A font held loaded while a command works on it. Reading a swapped-out font
// back does not make it the current one, and the font is followed when a
// macro closes an earlier one.
class PINNED_FONT {
 public:
  PINNED_FONT(FONTREGISTRY& registry, int32_t index)
      : registry_(registry), pin_(registry, index), id_(IdOf(registry, index)) {
    registry_.current = current_;
  }
  FONT* font() const { return pin_.font(); }
  // The font's index now; -1 once it is gone.
  int32_t index() const {
    for (int32_t i = 0; id_ != 0 && i < registry_.Count(); ++i)
      if (registry_.entries[size_t(i)].id == id_) return i;
    return -1;
  }

 private:
  static uint64_t IdOf(const FONTREGISTRY& registry, int32_t index) {
    return index >= 0 && index < registry.Count() ? registry.entries[size_t(index)].id : 0;
  }
  FONTREGISTRY& registry_;
  int32_t current_ = registry_.current;  // made before the pin reads the font back
  FONTPIN pin_;
  uint64_t id_;
};

// While the registry saves for a command: the writer gets the encoding slot
// that the font's window shows, asked of the main frame; everything else
// goes to the services installed. Without installed services the save stays
// headless, as it would have been.
class HOST_SLOT_FRAME final : public REGISTRY_FRAME {
 public:
  HOST_SLOT_FRAME(FONT_COMMAND_HOST& host, FONTREGISTRY& registry)
      : host_(host),
        registry_(registry),
        inner_(RegistryFrame()),
        wasInstalled_(RegistryFrameInstalled()),
        interactive_(registry.interactive) {
    if (!wasInstalled_) registry_.interactive = 0;
    before_ = SetRegistryFrame(this);
  }
  ~HOST_SLOT_FRAME() override {
    SetRegistryFrame(before_);
    registry_.interactive = interactive_;
  }
  HOST_SLOT_FRAME(const HOST_SLOT_FRAME&) = delete;
  HOST_SLOT_FRAME& operator=(const HOST_SLOT_FRAME&) = delete;

  int32_t FontWindowEncodingSlot(int32_t index) override {
    return host_.FontWindowEncodingSlot(index);
  }

  int MessageBox(const FRAME_MESSAGE& message, bool* checked) override {
    return inner_.MessageBox(message, checked);
  }
  int AskEncodingExport(FRAME_ENCODING_CHOICE* answer) override {
    return inner_.AskEncodingExport(answer);
  }
  void ShowUpmWarning(FRAME_UPM_ANSWER* answer) override { inner_.ShowUpmWarning(answer); }
  int ShowExportTerminal(FRAME_TERMINAL_TEXTS* texts) override {
    return inner_.ShowExportTerminal(texts);
  }
  void ProgressBegin(int32_t* cancel) override { inner_.ProgressBegin(cancel); }
  void ProgressEnd() override { inner_.ProgressEnd(); }
  void ProgressSetTitle(const std::string& text) override { inner_.ProgressSetTitle(text); }
  void ProgressSetText(const std::string& text) override { inner_.ProgressSetText(text); }
  int ProgressCallback(int what, intptr_t data) override {
    return inner_.ProgressCallback(what, data);
  }
  void WaitCursorBegin() override { inner_.WaitCursorBegin(); }
  void WaitCursorEnd() override { inner_.WaitCursorEnd(); }
  intptr_t OutputText(const std::string& text) override { return inner_.OutputText(text); }
  bool FontWindowPlacement(int32_t index, int32_t rect[4], int32_t* state) override {
    return inner_.FontWindowPlacement(index, rect, state);
  }
  void PlaceFontWindow(int32_t index, const int32_t rect[4], int32_t state) override {
    inner_.PlaceFontWindow(index, rect, state);
  }
  void OpenFontInfo() override { inner_.OpenFontInfo(); }
  void GlyphMoved(const int32_t move[2], FONT* font) override { inner_.GlyphMoved(move, font); }
  void SaveLastFolder(const std::string& path, const char* key) override {
    inner_.SaveLastFolder(path, key);
  }

 private:
  FONT_COMMAND_HOST& host_;
  FONTREGISTRY& registry_;
  REGISTRY_FRAME& inner_;
  REGISTRY_FRAME* before_ = nullptr;
  bool wasInstalled_;
  int32_t interactive_;
};

// The previous contents of a native file, kept under a temporary name
// beside it while the new file is written, and turned into "<title>.bak"
// only once the new file is in place: a save that fails leaves both the
// file and an older backup as they were.
class BACKUP_COPY {
 public:
  BACKUP_COPY() = default;
  ~BACKUP_COPY() {
    if (!kept_.empty()) ::unlink(kept_.c_str());
  }
  BACKUP_COPY(const BACKUP_COPY&) = delete;
  BACKUP_COPY& operator=(const BACKUP_COPY&) = delete;

  // A second name for the file (a copy where the file system has no links).
  bool Keep(const std::string& file) {
    const fs::path path(file);
    const std::string prefix =
        (path.parent_path() / ("." + path.filename().string() + ".bak-")).string() +
        std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = prefix + std::to_string(attempt);
      // The file a symbolic link names is the one the save replaces.
      if (::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        kept_ = name;
        return true;
      }
      if (errno == EEXIST) continue;
      std::error_code ec;
      if (fs::copy_file(file, name, fs::copy_options::none, ec)) {
        kept_ = name;
        return true;
      }
      if (ec != std::errc::file_exists) {
        ::unlink(name.c_str());
        return false;
      }
    }
    return false;
  }
  // The kept contents become the backup, replacing an older one.
  bool Commit(const std::string& backup) {
    if (kept_.empty()) return false;
    if (::rename(kept_.c_str(), backup.c_str()) != 0) return false;
    kept_.clear();
    return true;
  }

 private:
  std::string kept_;
};

}  // namespace

FONT_COMMANDS::FONT_COMMANDS(FONT_COMMAND_HOST& host, FONTREGISTRY& registry)
    : host_(host), registry_(registry) {}

// ---------------------------------------------------------------------------
// Opening.

int FONT_COMMANDS::OpenFontFile(std::string path, int flags) {
  path = Unquoted(path);
  const int32_t countBefore = registry_.Count();
  int32_t index = -1;
  const int result = registry_.OpenFont(path.c_str(), &index);

  if (result == kOpenAlreadyOpen) {
    if (index < 0) {
      // A workspace: it opened its fonts and placed their windows itself.
      // The fonts it added join the Fonts panel, and one that got no window
      // (nobody places them yet) gets one.
      if (flags & kAddToRecentFiles) AddRecentFile(path);
      for (int32_t i = countBefore; i < registry_.Count(); ++i) {
        registry_.current = i;
        host_.AddToFontsPanel(i);
        if (host_.FindFontWindow(i) == nullptr) host_.OpenFontWindow(i);
      }
      return 1;
    }
    ui::Window* window = host_.FindFontWindow(index);
    if (window == nullptr) {
      // Open, but its window was closed: the font gets one again.
      registry_.current = index;
      host_.OpenFontWindow(index);
      return 1;
    }
    if (window->IsMinimized()) window->Show(ui::sw::kRestore);
    if (auto* child = dynamic_cast<ui::MDIChildWindow*>(window))
      child->MDIActivate();
    else if (window->GetParent() == nullptr)
      window->SetActive();
    else
      window->BringToTop();
    return 1;
  }

  if (result >= 0) {
    const int32_t added = registry_.Count() - 1;
    if (flags & kAddToRecentFiles) AddRecentFile(registry_.entries[size_t(added)].fileName);
    registry_.current = added;
    host_.AddToFontsPanel(added);
    host_.OpenFontWindow(added);
    if (flags & kRunOpenMacro) host_.RunFirstSystemMacro(kOpenEvent);
    return 1;
  }

  const std::string message = OpenFailureMessage(result);
  if (!message.empty()) ShowMessage(message, std::string());
  return 0;
}

std::string FONT_COMMANDS::OpenFailureMessage(int result) {
  const char* reason = OpenResultMessage(result);
  return *reason != 0 ? Format(kImportFailed, reason) : std::string();
}

void FONT_COMMANDS::FileOpen() {
  CFontFileDialog dialog(true, "vfb", std::string(),
                         ui::ofn::kHideReadOnly | ui::ofn::kEnableTemplate |
                             ui::ofn::kAllowMultiSelect | ui::ofn::kFileMustExist,
                         StringFromTable(kOpenFilter), host_.FrameWindow());
  if (const char* folder = LoadLastFolder("FontOpen")) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  ::SaveLastFolder(dialog.GetPathName(), "FontOpen");
  const std::vector<std::string> paths = dialog.GetPathNames();
  for (const std::string& path : paths)
    OpenFontFile(path, kAddToRecentFiles | kRunOpenMacro);
}

// ---------------------------------------------------------------------------
// Saving.

bool FONT_COMMANDS::SaveFont(int32_t index) {
  PINNED_FONT pinned(registry_, index);
  FONT* font = pinned.font();
  if (font == nullptr) return false;
  if (font->file_name.IsNull() || *font->file_name.Get() == 0) return SaveFontAs(index);

  RunSaveMacroFor(index);
  font = pinned.font();
  index = pinned.index();
  if (font == nullptr || font->file_name.IsNull() || *font->file_name.Get() == 0) return false;
  const std::string own = font->file_name.Get();
  const std::string target = NativeTarget(own);

  if (RefusedForSize(font->GlyphCount())) return false;
  if (IsReadOnlyFile(target)) {
    ShowMessage(StringFromTable(kReadOnlyTarget), StringFromTable(kSaveAborted));
    return false;
  }

  BACKUP_COPY backup;
  bool keepBackup = false;
  if (Exists(target)) {
    if (!SameFontFile(own, target)) {
      // Opened from another file (a Type 1 font, say): the native file of
      // the same title is someone else's work until the user says so.
      CMsgDlg question(host_.FrameWindow(), app_dialog::kMessage);
      question.messageText = Format(kFileExists, FileTitle(target));
      question.secondLine = StringFromTable(kReplaceIt);
      question.okCaption = StringFromTable(kYes);
      question.cancelCaption = StringFromTable(kNo);
      if (question.DoModal() != ui::dlgid::kOk) return false;
      index = pinned.index();
      if (index < 0) return false;
    } else if (g_Options->Backup != 0) {
      keepBackup = backup.Keep(target);
      if (!keepBackup)
        RegistryFrame().OutputText("The previous " + target +
                                   " could not be kept as a backup copy.\n");
    }
  }

  bool written = false;
  const int result = WriteThroughRegistry(index, target, 0, &written);
  if (!written) {
    if (result == kSaveFailed) TellWriteFailed(target);
    return false;
  }
  if (keepBackup) {
    const std::string copy =
        (fs::path(target).parent_path() / (FileTitle(target) + ".bak")).string();
    if (!backup.Commit(copy))
      RegistryFrame().OutputText("The backup copy " + copy + " could not be made.\n");
  }
  return true;
}

bool FONT_COMMANDS::SaveFontAs(int32_t index) {
  if (registry_.Count() == 0) return false;
  if (index < 0) index = registry_.current;
  PINNED_FONT pinned(registry_, index);
  FONT* font = pinned.font();
  if (font == nullptr) return false;
  if (RefusedForSize(font->GlyphCount())) return false;

  const std::string title =
      font->file_name.IsNull() ? std::string() : FileTitle(font->file_name.Get());
  CVFBFileDialog dialog(false, "vfb", title,
                        ui::ofn::kOverwritePrompt | ui::ofn::kHideReadOnly |
                            ui::ofn::kEnableTemplate | ui::ofn::kEnableSizing,
                        StringFromTable(kNativeFilter), host_.FrameWindow());
  if (const char* folder = LoadLastFolder("FontSave")) dialog.SetInitialFolder(folder);

  bool written = false;
  if (dialog.DoModal() == ui::dlgid::kOk) {
    const std::string path = dialog.GetPathName();
    ::SaveLastFolder(path, "FontSave");
    host_.RunFirstSystemMacro(kSaveEvent);
    index = pinned.index();
    if (index >= 0) {
      const int result = WriteThroughRegistry(index, path, 0, &written);
      if (written) {
        AddRecentFile(path);
        SendToFrame(WMX_UPDATEFONT, index, 0);
      } else if (result == kSaveFailed) {
        TellWriteFailed(path);
      }
    }
  }
  SendToFrame(WMX_REQUEST, kRequestFocusBack, 0);
  return written;
}

bool FONT_COMMANDS::GenerateFont(int32_t index) {
  if (registry_.Count() == 0) return false;
  if (index < 0) index = registry_.current;
  PINNED_FONT pinned(registry_, index);
  FONT* font = pinned.font();
  if (font == nullptr) return false;
  if (RefusedForSize(font->GlyphCount())) return false;

  const std::string title =
      font->file_name.IsNull() ? std::string() : FileTitle(font->file_name.Get());
  CFontFileDialog dialog(false, "vfb", title,
                         ui::ofn::kOverwritePrompt | ui::ofn::kHideReadOnly |
                             ui::ofn::kEnableTemplate | ui::ofn::kEnableSizing,
                         StringFromTable(kGenerateFilter), host_.FrameWindow());
  dialog.SetTitle(kGenerateTitle);
  dialog.font = font;
  if (const char* folder = LoadLastFolder("FontSave")) dialog.SetInitialFolder(folder);

  bool written = false;
  if (dialog.DoModal() == ui::dlgid::kOk) {
    const std::string path = dialog.GetPathName();
    ::SaveLastFolder(path, "FontSave");
    const int filter = dialog.GetFilterIndex();
    const int multipleMaster = filter == kMultipleMasterPfb || filter == kMultipleMasterPfa;
    RunSaveMacroFor(pinned.index());
    index = pinned.index();
    if (index >= 0) {
      const int result = WriteThroughRegistry(index, path, multipleMaster, &written);
      if (written)
        SendToFrame(WMX_UPDATEFONT, index, 0);
      else if (result == kSaveFailed)
        TellWriteFailed(path);
    }
  }
  SendToFrame(WMX_REQUEST, kRequestFocusBack, 0);
  return written;
}

// ---------------------------------------------------------------------------
// Closing.

int FONT_COMMANDS::CloseFont(int32_t index, bool destroyWindow) {
  if (!closingAllowed || index < 0 || index >= registry_.Count()) return 1;
  {
    PINNED_FONT pinned(registry_, index);
    FONT* font = pinned.font();
    if (font != nullptr && font->modified != 0) {
      const char* name = font->info.font_name.IsNull() ? "" : font->info.font_name.Get();
      CFontClose prompt(host_.FrameWindow());
      prompt.fontName = *name != 0 ? name : StringFromTable(kUnnamedFont);
      switch (prompt.DoModal()) {
        case ui::dlgid::kYes:
          // Only a save that happened lets the font go.
          if (!SaveFont(index)) return 0;
          break;
        case ui::dlgid::kOk:
          break;
        default:
          return 0;
      }
      index = pinned.index();
      if (index < 0) return 1;
    }
  }

  ui::Window* window = host_.FindFontWindow(index);
  if (ui::Window* frame = host_.FrameWindow()) frame->SendToDescendants(WMX_CLOSEFONT, index, 0);
  registry_.RemoveFont(index);
  host_.RemoveFromFontsPanel(index);
  host_.SyncFontsPanel();
  if (window != nullptr && destroyWindow && ui::IsWindow(window)) window->Destroy();
  return 1;
}

// ---------------------------------------------------------------------------

int FONT_COMMANDS::WriteThroughRegistry(int32_t index, const std::string& path, int multipleMaster,
                                        bool* written) {
  const FILE_STAMP before = StampOf(path);
  int result = kSaveNoFont;
  {
    HOST_SLOT_FRAME frame(host_, registry_);
    result = registry_.SaveFontAs(index, path.c_str(), multipleMaster);
  }
  *written = result == kSaveDone && Replaced(before, path);
  return result;
}

void FONT_COMMANDS::RunSaveMacroFor(int32_t index) {
  const int32_t before = registry_.current;
  registry_.current = index;
  host_.RunFirstSystemMacro(kSaveEvent);
  registry_.current = before < registry_.Count() ? before : registry_.Count() - 1;
}

void FONT_COMMANDS::ShowMessage(const std::string& first, const std::string& second) {
  // One button: OK, at the right, where Esc reaches it too.
  CMsgDlg dialog(host_.FrameWindow(), app_dialog::kMessage);
  dialog.messageText = first;
  dialog.secondLine = second;
  dialog.showOK = 0;
  dialog.cancelCaption = "OK";
  dialog.DoModal();
}

bool FONT_COMMANDS::RefusedForSize(int32_t glyphCount) {
  if (glyphCount < kGlyphLimit) return false;
  ShowMessage(Format(kTooManyGlyphs, std::to_string(kGlyphLimit)), StringFromTable(kRemoveGlyphs));
  return true;
}

void FONT_COMMANDS::TellWriteFailed(const std::string& path) {
  ShowMessage(FormatPath(kNotWritten, path), StringFromTable(kSaveAborted));
}

void FONT_COMMANDS::AddRecentFile(const std::string& path) {
  if (ui::Application* app = ui::Application::Current()) app->recentFiles().Add(path);
}

void FONT_COMMANDS::SendToFrame(uint32_t message, intptr_t wParam, intptr_t lParam) {
  if (ui::Window* frame = host_.FrameWindow())
    ui::SendMessage(frame, message, ui::WPARAM(wParam), ui::LPARAM(lParam));
}
