// The storage manager of glyph background bitmaps and its image converter
// plug-ins (gmc_*.so in the program's plug-in folder, lib/serivox4/plugins/):
// the plug-ins are found once at start-up through the trusted load, their
// file-dialog filters built from what they declare, the plug-in for a file
// picked by its extension, and their failures told to the user. A library
// stays loaded from the scan to the end of the process (the trusted load
// never unloads), so its functions are looked up once, at the scan.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/image_converter_plugin.h"
#include "appkit/image_storage.h"

class IMAGE;
namespace ui {
struct TRUSTED_MODULE;
}

// The base of one storage format.
class CDocumentStorage {
 public:
  virtual ~CDocumentStorage();
  // Both answer 0 in this base.
  virtual int Load(const std::string& path, std::unique_ptr<IMAGE>* out);
  virtual int Save(const std::string& path, const IMAGE& image);

  // Reads an extension list ("BMP,DIB", ".BMP.DIB", " bmp , dib "): the
  // extension key (".BMP.DIB", upper case), the filter pattern ("*.bmp;
  // *.dib", the case given) and the default extension (the first). The
  // extensions are separated by ',' or '.', blanks around them ignored. An
  // extension holding a character no file pattern can carry ('/', '*', '?',
  // ';', '|' or a control character) is left out.
  void ReadExtensionList(const std::string& list);
  // Whether the path's extension (from the last '.' of its file name, any
  // case) is a whole entry of the extension key.
  bool SupportsPath(const std::string& path) const;

  std::string description;
  std::string extensionKey;
  std::string filterPattern;
  std::string defaultExtension;
};

// The functions of one converter library, null where it lacks one.
struct CONVERTER_ENTRIES {
  SXIC_GetInfo getInfo = nullptr;
  SXIC_OpenImageFile open = nullptr;
  SXIC_ReadImageFile read = nullptr;
  SXIC_CreateImageFile create = nullptr;
  SXIC_WriteImageFile write = nullptr;
  SXIC_CloseImageFile close = nullptr;
};

// One plug-in library.
class CFileConverter : public CDocumentStorage {
 public:
  // 0 with a new image in *out (null otherwise), or the plug-in's code;
  // 3513 when it lacks a function reading needs; 1024 when the image it
  // hands over has impossible sizes.
  int Load(const std::string& path, std::unique_ptr<IMAGE>* out) override;
  // 0, or the plug-in's code; 3513 when it lacks a function writing needs;
  // 1024 for an image whose sizes do not agree with its bits.
  int Save(const std::string& path, const IMAGE& image) override;

  // Keeps the functions and takes the information record from GetInfo (the
  // record cleared first); false when it answers 0 or there is none.
  bool Initialise(const CONVERTER_ENTRIES& entries);

  uint32_t flags = 0;
  std::string libraryPath;  // for messages
  void* module = nullptr;   // the library's handle (never unloaded)
  CONVERTER_ENTRIES entries;
};

// Fills the converter from an information record as GetInfo left it
// (any bytes): flags, description and extension list. Each text ends at its
// first NUL and at the latest before the last byte of its field; in the
// description a '|' or a control character becomes a blank, since it
// would break the file dialog's filter list. Shared by Initialise and the
// fuzz target.
void TakeConverterInfo(const SXIC_INFO& info, CFileConverter* converter);

class CStorageManager : public IMAGE_STORAGE {
 public:
  CStorageManager();
  ~CStorageManager() override;

  // Finds the plug-ins of the program's plug-in folder, once.
  void Scan();
  // The same over a folder the caller names (tests; the folder must pass
  // the trusted load's rules).
  void ScanFolder(const std::string& folder);

  int AppendAllImagesFilter(std::string& filter, const std::string& label, uint32_t bits) override;
  int AppendImageFilters(std::string& filter, uint32_t bits) override;
  // The first converter with any of the bits that supports the extension.
  CFileConverter* FindConverter(const std::string& path, uint32_t bits);
  int LoadImage(const std::string& path, std::unique_ptr<IMAGE>* out) override;
  // The file is written as a new file beside the path and renamed over it
  // only when the converter wrote it all, so a failure leaves an existing
  // file as it was (it keeps its permission bits) and no half-written new
  // one. Written directly instead: an existing path that is not a regular
  // file opening for reading and writing (a read-only file: the converter
  // then tells why), and a new file where nothing can be made beside it.
  int SaveImage(const std::string& path, const IMAGE& image) override;

  // Tells the user what a code means (nothing for 0 and 3000): the message
  // dialog with only its Cancel button, over the main window.
  virtual void ReportError(int code, const std::string& argument);
  // The text shown for a code: the argument (the library's path) is
  // formatted into the texts of 3512 and 3513, the code itself into the
  // text of a code the program does not know; empty for 0 and 3000.
  static std::string ErrorText(int code, const std::string& argument);

  // The converters in list order (owned).
  std::vector<std::unique_ptr<CFileConverter>> converters;
  bool scanned = false;

 private:
  using LIBRARY_LOADER = std::function<int(const std::string& name, ui::TRUSTED_MODULE* module)>;
  void ScanWith(const std::string& folder, const LIBRARY_LOADER& load);
};
