// The open-font registry: the one owner of every open font. Windows, panels,
// macros and commands name a font by its index and ask the registry for the
// FONT each time, since a font may have gone to a swap file since the last
// call. The registry opens fonts from every file type it knows, saves and
// generates every format, and keeps at most `limit` fonts in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FONT;

// File types by extension (GetFileType).
enum FONT_FILE_TYPE : int {
  kFileUnknown = -1,
  kFileNative = 0,     // "vfb"
  kFilePfb = 1,        // "pfb"
  kFilePfa = 2,        // "pfa", "ps"
  kFileTrueType = 3,   // "ttf"
  kFileOldNative = 4,  // "vfa"
  kFileCid = 5,        // "cid"
  kFileOpenType = 6,   // "otf"
  kFileWorkspace = 7,  // "sxw"
};

// Results of opening a font.
inline constexpr int kOpenDone = 0;
inline constexpr int kOpenUnknownType = -1;
inline constexpr int kOpenCannotOpen = -10;
inline constexpr int kOpenNativeFailed = -11;
inline constexpr int kOpenType1Failed = -12;
inline constexpr int kOpenTrueTypeFailed = -14;
inline constexpr int kOpenIntermediateMasters = -15;
inline constexpr int kOpenCid = -16;
// An sfnt file with CFF2 outlines, or with no outlines at all.
inline constexpr int kOpenCff2Outlines = -17;
inline constexpr int kOpenNoOutlines = -18;
// The font is open already, or the file was a workspace: no message.
inline constexpr int kOpenAlreadyOpen = -64;
// The user cancelled the read: nothing opened, no message.
inline constexpr int kOpenCancelled = -65;

// Results of SaveFontAs.
inline constexpr int kSaveDone = 0;     // written, cancelled, or refused with a message
inline constexpr int kSaveNoFont = -1;  // no font, or 5000 glyphs or more
// The writer failed or refused the font; the target is as it was.
inline constexpr int kSaveFailed = -2;
inline constexpr int kSaveUnwritableType = -32;  // ".vfa" and ".cid"

// The text the frame shows for an open result inside "ERROR! Import failed
// for the following reason:\n%s"; empty for the results that show nothing
// (success, already open, a workspace, a cancel).
const char* OpenResultMessage(int result);

class FONTREGISTRY;
// What a swapped-out font keeps of itself outside the native file (its path,
// changed state, serial, window mode, undo, notice receiver); font_registry.cpp.
struct FONT_SWAP_STATE;

// One open font.
struct FONTENTRY {
  std::string fileName;        // the absolute path it was opened from or saved to; empty for none
  std::string autosaveName;    // the autosave file reserved for it (empty when none could be)
  std::string swapFileName;    // its swap file; empty until the first swap-out
  std::unique_ptr<FONT> font;  // null while swapped out
  int32_t pins = 0;            // FONTPINs holding it: never swapped out while nonzero
  uint64_t id = 0;             // unique in its registry for its whole life
  // Set while swapped out; also marks a swap file that could not be read
  // back, which is kept on the disk when the entry goes.
  std::unique_ptr<FONT_SWAP_STATE> swapped;

  FONTENTRY();
  FONTENTRY(std::unique_ptr<FONT> font, const char* fileName);
  FONTENTRY(FONTENTRY&&) noexcept;
  FONTENTRY& operator=(FONTENTRY&&) noexcept;
  ~FONTENTRY();

  // Reserves and records the autosave file for the file name (null or empty:
  // an unnamed one), releasing the one held before.
  void SetAutosaveName(const char* fileName);
  // Deletes the autosave and swap files and destroys the font.
  void Free();
  // 1 when the font was written to the swap file, checked, and freed; 0 when
  // there was no font or it could not go (it stays loaded).
  int SwapOut(const FONTREGISTRY& registry);
  // 1 when the font was read back whole; 0 when the entry holds its font, has
  // no swap file, or the read failed (the entry stays swapped out).
  int SwapIn(const FONTREGISTRY& registry);
};

class FONTREGISTRY {
 public:
  static constexpr int32_t kDefaultLimit = 2048;

  explicit FONTREGISTRY(int32_t limit = kDefaultLimit);
  ~FONTREGISTRY();
  FONTREGISTRY(const FONTREGISTRY&) = delete;
  FONTREGISTRY& operator=(const FONTREGISTRY&) = delete;

  int32_t current = -1;
  int32_t interactive = 1;
  std::vector<FONTENTRY> entries;
  // Loaded fonts, most recently added or read back first. Holds at most
  // `limit` indexes unless no font could be swapped out.
  std::vector<int32_t> mru;

  // Whether dialogs, questions, progress and the wait cursor may be shown:
  // `interactive` is set and a frame installed its services.
  bool AsksUser() const;

  int32_t Limit() const { return limit_; }
  int32_t Count() const { return static_cast<int32_t>(entries.size()); }
  int32_t MruCount() const { return static_cast<int32_t>(mru.size()); }

  // ---- bookkeeping (font_registry.cpp) ----
  FONT* GetFont(int32_t index);
  FONT* GetCurrentFont();
  // Takes ownership; the font becomes the current one. Returns its index.
  int32_t AddFont(std::unique_ptr<FONT> font, const char* fileName);
  void RemoveFont(int32_t index);
  // After the font of the index was written in the native format under its
  // file_name: the entry keeps that path (absolute), its old autosave file
  // goes and one is reserved after the new name.
  void OnFontSaved(int32_t index);
  // 1 when the font went to its swap file.
  int SwapOutFont(int32_t index);
  int32_t FindInMRU(int32_t index) const;
  void TouchMRU(int32_t index);
  // ---- end bookkeeping ----

  // ---- opening (font_open.cpp) ----
  static int GetFileType(const char* path);
  int OpenFont(const char* path, int32_t* index);
  FONT* OpenFontFile(const char* path, int* result);
  int ReadFontName(const char* path, char* buffer, int size);
  // The fonts and windows of a workspace script, read as data; returns
  // kOpenAlreadyOpen, which tells the caller that no font window is to be
  // opened for it: the script opened its fonts and windows itself.
  int OpenWorkspace(const char* path);
  // ---- end opening ----

  // ---- saving and generating (font_save.cpp, font_generate.cpp) ----
  int SaveFontAs(int32_t index, const char* path, int multipleMaster);
  // `written`, when given, receives the script written (only on success).
  int SaveWorkspace(const char* path, std::string* written = nullptr);
  // ---- end saving and generating ----

  // Whether the UPM warning was switched off for the rest of the run.
  static bool upm_warning_off;

 private:
  int32_t limit_;
  uint64_t next_id_ = 1;
  friend struct FONTENTRY;
  friend class FONTPIN;
};

// Keeps a font loaded while it lives: swap-out passes it by. Follows the
// font when earlier fonts are removed; a removed font's pin holds nothing.
class FONTPIN {
 public:
  FONTPIN(FONTREGISTRY& registry, int32_t index);
  ~FONTPIN();
  FONTPIN(const FONTPIN&) = delete;
  FONTPIN& operator=(const FONTPIN&) = delete;
  // The font, null when the index named none, it could not be read back, or
  // it was removed since.
  FONT* font() const;

 private:
  FONTREGISTRY& registry_;
  uint64_t id_ = 0;
};

// The program's registry.
extern FONTREGISTRY g_FontRegistry;
