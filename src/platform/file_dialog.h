// The file open and save dialogs: a dialog of our own over the file system
// that lists a folder's entries (folders first, files filtered by the chosen
// type's patterns), lets the user move into folders and up, type a name or a
// path, and pick one file or several. A caller may add an area of its own
// below the standard controls from a dialog template; the dialog tells it
// when it is ready, when the selection, folder or type changes, and asks it
// before accepting a name.
//
// Tests either drive the real dialog with injected input, or answer every
// file dialog through a hook when they only need a path.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ui {

// Flags of the file dialog (the numbers the program's code uses).
namespace ofn {
constexpr uint32_t kReadOnly = 0x00000001;  // in: the read-only box starts checked; out: it was
constexpr uint32_t kOverwritePrompt = 0x00000002;  // save: ask before replacing a file
constexpr uint32_t kHideReadOnly = 0x00000004;     // no read-only box
constexpr uint32_t kNoChangeDir = 0x00000008;      // accepted; the process's folder never changes
constexpr uint32_t kShowHelp = 0x00000010;
constexpr uint32_t kEnableTemplate = 0x00000040;      // the custom area's template is used
constexpr uint32_t kNoValidate = 0x00000100;          // names are taken as typed
constexpr uint32_t kAllowMultiSelect = 0x00000200;    // open: several files at once
constexpr uint32_t kExtensionDifferent = 0x00000400;  // out: the extension is not the default one
constexpr uint32_t kPathMustExist = 0x00000800;
constexpr uint32_t kFileMustExist = 0x00001000;  // implies kPathMustExist
constexpr uint32_t kCreatePrompt = 0x00002000;   // open: offer to create a missing file
constexpr uint32_t kNoReadOnlyReturn = 0x00008000;
constexpr uint32_t kNewLook = 0x00080000;  // the look with a custom child area; always set
constexpr uint32_t kEnableSizing = 0x00800000;
}  // namespace ofn

// Notify codes the custom area gets (the notify message, with a
// FileDialogNotify record) while the dialog runs.
namespace cdn {
constexpr int32_t kInitDone = -601;      // the dialog and its custom area are ready
constexpr int32_t kSelChange = -602;     // the selected file changed; the record has its path
constexpr int32_t kFolderChange = -603;  // another folder is shown
constexpr int32_t kHelp = -605;          // the help button
constexpr int32_t kFileOk = -606;        // a name is about to be accepted; non-zero refuses
constexpr int32_t kTypeChange = -607;    // another file type (filter) was chosen
}  // namespace cdn

class FileDialog;

struct FileDialogNotify {
  NotifyHeader header;  // from: the file dialog; code: cdn::
  FileDialog* dialog = nullptr;
  std::string path;  // the current path (selection change, file ok), else the folder
};

// The ids of the standard controls, for callers that look at them.
namespace filedlg {
constexpr int kFolderLabel = 1091;
constexpr int kFolderEdit = 1137;  // the folder shown, as an editable path
constexpr int kUpButton = 1030;
constexpr int kFileList = 1120;
constexpr int kFileNameLabel = 1090;
constexpr int kFileNameEdit = 1152;
constexpr int kTypeLabel = 1089;
constexpr int kTypeCombo = 1136;
constexpr int kReadOnlyCheck = 1040;
constexpr int kHelpButton = 1038;
}  // namespace filedlg

// One file type of the filter: the text shown and its patterns ("*.vfb").
struct FileFilter {
  std::string text;
  std::vector<std::string> patterns;
};

// Splits a filter in the usual form, "Text|*.a;*.b|Text 2|*.c||": pairs of
// text and patterns separated by bars, ending with an empty pair (or simply
// at the end). A text without patterns is dropped.
std::vector<FileFilter> ParseFileFilters(const std::string& filter);
// Whether a name matches a pattern with * and ? (case-insensitive for ASCII
// letters). "*.*" and "*" match every name, with or without an extension.
bool MatchesFilePattern(const std::string& name, const std::string& pattern);
// The names of a file-name field: each name in double quotes on its own
// (blanks between), or the whole text, trimmed, when it holds no quote.
std::vector<std::string> SplitFileNames(const std::string& text);

class FileDialog : public Dialog {
 public:
  // Open or save; the default extension has no dot ("vfb"); the initial name
  // may hold a folder, which then is the starting folder. A name typed
  // without an extension gets the chosen type's when that type is a single
  // extension ("*.ttf"), else the default one (none when it is empty).
  FileDialog(bool open, const std::string& defaultExtension = std::string(),
             const std::string& fileName = std::string(), uint32_t flags = 0,
             const std::string& filter = std::string(), Window* parent = nullptr);
  ~FileDialog() override;

  // Settings, before DoModal.
  void SetFilters(const std::vector<FileFilter>& filters);
  void SetFilterIndex(int index) { filterIndex_ = index; }  // 1-based
  void SetInitialFolder(const std::string& folder) { initialFolder_ = folder; }
  void SetTitle(const std::string& title) { title_ = title; }
  void SetDefaultExtension(const std::string& extension);
  void SetFileName(const std::string& name) { fileName_ = name; }
  uint32_t& flags() { return flags_; }
  uint32_t flags() const { return flags_; }
  bool openMode() const { return open_; }
  const std::vector<FileFilter>& filters() const { return filters_; }
  const std::string& initialFolder() const { return initialFolder_; }
  const std::string& title() const { return title_; }
  const std::string& defaultExtension() const { return defaultExtension_; }
  const std::string& fileName() const { return fileName_; }

  // The custom area: a template (registered or given) made into a child
  // dialog below the standard controls; ofn::kEnableTemplate is set. Its
  // commands reach this dialog's OnCommand. A caller that wants the area's
  // messages itself gives its own dialog object (not owned; it must outlive
  // the run), which then gets the notify messages too.
  void SetCustomTemplate(const DialogTemplate& areaTemplate);
  void SetCustomTemplateId(int32_t templateId, res::ModuleId module = res::kProgramModule);
  void SetCustomArea(Dialog* area) { customObject_ = area; }
  // Takes over an item of the custom area (as Dialog::BindControl).
  void BindCustomControl(int itemId, Window* control);
  // The custom area while the dialog runs, null otherwise.
  Dialog* customArea() const;
  Window* GetCustomItem(int itemId) const;

  intptr_t DoModal() override;

  // Results. While the dialog runs they describe the current selection (the
  // selection-change notice reads them); after OK the accepted files.
  std::string GetPathName() const;  // the first (or only) path
  const std::vector<std::string>& GetPathNames() const { return paths_; }
  std::string GetFileName() const;   // "name.ext"
  std::string GetFileExt() const;    // "ext", without the dot
  std::string GetFileTitle() const;  // "name"
  std::string GetFolderPath() const;
  int GetFilterIndex() const { return filterIndex_; }
  bool GetReadOnlyPref() const { return (flags_ & ofn::kReadOnly) != 0; }
  // The folder shown now.
  const std::string& currentFolder() const { return folder_; }

  // Navigation, as the user does it (tests and the custom area use them):
  // false when the folder cannot be listed (nothing changes then).
  bool ShowFolder(const std::string& folder);
  bool GoUp();

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The notices, after the custom area got its notify message. OnFileNameOK
  // answers true to refuse the name (the dialog stays).
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}
  virtual bool OnFileNameOK() { return false; }

  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, Window* control) override;

 private:
  struct Entry {
    std::string name;
    std::string key;  // the name in lower case, for sorting
    bool folder = false;
  };
  class Area;

  DialogTemplate BuildTemplate(const DialogTemplate* area, int32_t* standardHeight) const;
  const DialogTemplate* ResolveCustomTemplate() const;
  std::string StartFolder() const;
  bool ListFolder(const std::string& folder, std::vector<Entry>* entries) const;
  void FillList();
  void FillTypes();
  std::vector<std::string> CurrentPatterns() const;
  void SelectionChanged();
  void ActivateEntry(int index);
  // With a folder picked at the list's caret: that folder shown (true).
  bool OpenFolderAtCaret();
  bool Accept();
  // The names checked: the results taken, the caller's last word asked.
  bool Accepted(const std::vector<std::string>& paths);
  bool ResolveName(const std::string& name, std::string* path);
  LRESULT Notice(int32_t code, const std::string& path);
  void Refuse(const std::string& text);
  // With ofn::kEnableSizing: the controls' places at the start, and how each
  // follows a new size.
  void RecordLayout();
  void Relayout(int32_t width, int32_t height);

  bool open_;
  uint32_t flags_;
  std::string defaultExtension_;
  std::string fileName_;
  std::string initialFolder_;
  std::string title_;
  std::vector<FileFilter> filters_;
  int filterIndex_ = 1;
  std::string typedPattern_;  // a pattern typed into the name field, until the type changes

  std::unique_ptr<DialogTemplate> customTemplate_;
  int32_t customTemplateId_ = 0;
  res::ModuleId customModule_ = res::kProgramModule;
  std::map<int, Window*> customBound_;
  Dialog* customObject_ = nullptr;
  std::unique_ptr<Area> ownArea_;
  Dialog* area_ = nullptr;
  int32_t standardHeight_ = 0;

  std::string folder_;
  std::vector<Entry> entries_;
  std::vector<std::string> paths_;
  // The name field's text as the last pick in the list wrote it, and the
  // whole paths picked: while the field holds that text unchanged, accepting
  // takes those paths instead of reading names out of the text (a picked
  // name may hold blanks at its ends, quotes, wildcards or be "~").
  std::string pickedText_;
  std::vector<std::string> pickedPaths_;
  bool running_ = false;

  struct Placed {
    Window* control;
    Rect rect;
  };
  std::vector<Placed> placed_;
  Size baseClient_{};
  Size baseWindow_{};
};

namespace testing {
// What a file dialog would show, for answerers.
struct FileDialogRequest {
  bool open = true;
  uint32_t flags = 0;
  std::string title;
  std::vector<FileFilter> filters;
  int filterIndex = 1;
  std::string initialFolder;
  std::string fileName;
  std::string defaultExtension;
};
// The answer: the end code (dlgid::kOk or kCancel), whole paths, and the
// filter index (0 keeps the caller's).
struct FileDialogAnswer {
  int code = dlgid::kCancel;
  std::vector<std::string> paths;
  int filterIndex = 0;
};
// While set, FileDialog::DoModal shows nothing and takes the answer as the
// user's, without checks or notices. Null restores the dialog; ResetPlatform
// clears it.
using FileDialogAnswerer = std::function<FileDialogAnswer(const FileDialogRequest& request)>;
void SetFileDialogAnswerer(FileDialogAnswerer answerer);
}  // namespace testing

}  // namespace ui
