// The storage of glyph background bitmaps in outside image formats: the
// service the glyph and font windows call to open and save a background
// through the image converter plug-ins. The program installs the one storage
// manager at start-up; until then (and on a machine without converters, for
// which the manager answers as below) nothing can be opened or saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IMAGE;

// Result codes of the converters and the storage manager.
namespace storage_result {
constexpr int kOk = 0;
constexpr int kInvalidData = 1024;  // 1025 too
constexpr int kUnsupportedVersion = 1026;
constexpr int kUnknownFormat = 1029;  // no converter recognised the file
constexpr int kGrayscaleOrColor = 1030;
constexpr int kUnsupportedCompression = 1031;
constexpr int kFileNotFound = 2001;
constexpr int kPathNotFound = 2002;
constexpr int kTooManyOpenFiles = 2003;
constexpr int kAccessDenied = 2004;
constexpr int kNotEnoughMemory = 2005;
constexpr int kCannotRead = 2006;
constexpr int kCannotWrite = 2007;
constexpr int kReported = 3000;           // the plug-in told the user already
constexpr int kCannotLoadConverter = 3512;  // the library does not load
constexpr int kCannotUseConverter = 3513;   // a function the call needs is missing
constexpr int kUnknownExtension = 3514;     // no converter writes the extension
}  // namespace storage_result

// What a converter can do (its capability flags).
constexpr uint32_t kStorageCanRead = 1;
constexpr uint32_t kStorageCanWrite = 2;

class IMAGE_STORAGE {
 public:
  virtual ~IMAGE_STORAGE();
  // Appends label, a NUL, the patterns of every converter whose flags hold
  // all of `bits` joined by "; ", and a NUL; nothing when none qualifies.
  // Answers 1.
  virtual int AppendAllImagesFilter(std::string& filter, const std::string& label,
                                    uint32_t bits) = 0;
  // For every converter whose flags hold all of `bits`: its description, a
  // NUL, its pattern, a NUL. Answers the number appended.
  virtual int AppendImageFilters(std::string& filter, uint32_t bits) = 0;
  // 1 with a new image in *out; 0 after the user was told why.
  virtual int LoadImage(const std::string& path, std::unique_ptr<IMAGE>* out) = 0;
  // 1 when saved; 0 after the user was told why (the file as it was).
  virtual int SaveImage(const std::string& path, const IMAGE& image) = 0;
};

// The program's storage manager; null until the main frame installs it.
extern IMAGE_STORAGE* g_StorageManager;

// A NUL-separated filter list (text, NUL, patterns, NUL, ...) as the file
// dialogs take it ("Text|patterns|...||"); the patterns' "; " become ";".
std::string StorageFilterToDialogFilter(const std::string& filter);

// The file dialogs' filter of the installed storage for the capability bits:
// allLabel over every such converter's patterns, then each converter's own
// entry. Empty without a storage manager.
std::string StorageDialogFilter(const std::string& allLabel, uint32_t bits);
