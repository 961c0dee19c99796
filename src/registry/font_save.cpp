// SaveFontAs: the steps every format shares, then the format's branch.
#include <sys/stat.h>

#include "model/font.h"
#include "model/program_options.h"
#include "settings/settings_store.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "registry/registry_internal.h"

namespace registry_detail {

EXPORT_PARAMS GenerationParams(const FONT& font, uint16_t formatBit) {
  if (font.export_params != nullptr && (font.export_flags & formatBit) != 0)
    return *font.export_params;
  EXPORT_PARAMS params;
  params.FromOptions(*g_Options);
  return params;
}

bool ProfileFlag(const char* key, int32_t defaultValue) {
  return AppProfile().GetInt("Options", key, defaultValue) != 0;
}

bool IsReadOnlyFile(const std::string& path) {
  // A missing target, or one that is not a regular file, is not refused here; the save goes on,
  // and the format's writer meets any problem.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Mode 0444 & 0222 gives 0, so the file is read-only; 0464 keeps the group's write bit and
  // passes.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

WAIT_CURSOR_SCOPE::WAIT_CURSOR_SCOPE(bool shown) : shown_(shown) {
  if (shown_) RegistryFrame().WaitCursorBegin();
}

WAIT_CURSOR_SCOPE::~WAIT_CURSOR_SCOPE() {
  if (shown_) RegistryFrame().WaitCursorEnd();
}

PROGRESS_SCOPE::PROGRESS_SCOPE(bool shown, const char* title, const char* text) : shown_(shown) {
  if (!shown_) return;
  REGISTRY_FRAME& frame = RegistryFrame();
  // The frame is given the address of cancel_, so this object must stay where it is until
  // ProgressEnd; that is one reason copying is deleted.
  frame.ProgressBegin(&cancel_);
  frame.ProgressSetTitle(title);
  frame.ProgressSetText(text);
}

PROGRESS_SCOPE::~PROGRESS_SCOPE() {
  if (shown_) RegistryFrame().ProgressEnd();
}

PROGRESSFUNCTION PROGRESS_SCOPE::Function() const {
  if (!shown_) return {};
  // The frame is looked up at each call and nothing is captured, so the function itself does not
  // depend on this object's lifetime.
  return [](int what, intptr_t data) { return RegistryFrame().ProgressCallback(what, data); };
}

void PROGRESS_SCOPE::SetText(const char* text) {
  if (shown_) RegistryFrame().ProgressSetText(text);
}

void TellUser(bool interactive, const std::string& first, const std::string& second) {
  if (interactive) {
    FRAME_MESSAGE message;
    message.first = first;
    message.second = second;
    message.buttons[0] = "OK";
    RegistryFrame().MessageBox(message, nullptr);
  } else {
    // The second text goes on its own line: "A" and "B" give "A\nB\n", while an empty second gives
    // "A\n" with no blank line.
    RegistryFrame().OutputText(first + (second.empty() ? "" : "\n" + second) + "\n");
  }
}

int OnFontProgressMessage(int event, FONT* font, intptr_t data) {
  if (event == FONT::kGlyphMoved && data != 0)
    RegistryFrame().GlyphMoved(reinterpret_cast<const int32_t*>(data), font);
  return 0;
}

}  // namespace registry_detail

int FONTREGISTRY::SaveFontAs(int32_t index, const char* path, int multipleMaster) {
  FONTPIN pin(*this, index);
  FONT* font = pin.font();
  // A font of 4999 glyphs passes; one of 5000 is refused with the same code as a missing font or
  // path.
  if (font == nullptr || font->GlyphCount() >= 5000 || path == nullptr) return kSaveNoFont;
  const int type = GetFileType(path);
  if (type == kFileOldNative || type == kFileCid) return kSaveUnwritableType;

  // The font tells the windows about glyphs the preparation moves; whatever
  // callback it had comes back at the end.
  FONT::ChangeCallback before = std::move(font->change_callback);
  font->change_callback = registry_detail::OnFontProgressMessage;
  // Declared after pin and before, so it is destroyed first: the callback goes back while both
  // still exist, on every return below.
  struct Restore {
    FONT* font;
    FONT::ChangeCallback* before;
    ~Restore() { font->change_callback = std::move(*before); }
  } restore{font, &before};

  const std::string target = path;
  // Checked before any branch runs, because the native and Type 1 branches put a new file in the
  // target's place, which the old file's mode bits alone need not prevent.
  if (registry_detail::IsReadOnlyFile(target)) {
    // A batch run learns of the refusal on the output panel.
    registry_detail::TellUser(
        AsksUser(),
        "You are trying to write over the read-only file. Please, change file attributes or "
        "change the file name.",
        "Save operation aborted.");
    // The caller cannot tell this refusal from a finished save by the result; the message is the
    // only sign.
    return kSaveDone;
  }

  registry_detail::SAVE_JOB job{*this, index, *font, target, {}, {}, multipleMaster, AsksUser()};
  // "/home/a/Foo.Bold.pfb" gives folder "/home/a/" and base "Foo.Bold". The folder is cut off
  // first, so a dot in a folder name never shortens the base.
  const size_t slash = target.rfind('/');
  job.folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  job.base = name;

  switch (type) {
    case kFileNative:
      return registry_detail::SaveNative(job);
    case kFilePfb:
      return registry_detail::SaveType1(job, 0);
    case kFilePfa:
      return registry_detail::SaveType1(job, 1);
    case kFileTrueType:
      return registry_detail::SaveTrueType(job);
    case kFileOpenType:
      return registry_detail::SaveOpenType(job);
    case kFileWorkspace:
      return SaveWorkspace(path) != 0 ? kSaveDone : kSaveFailed;
    default:
      return kSaveDone;
  }
}
