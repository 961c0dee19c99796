// The storage manager of glyph background bitmaps and its image converter
// plug-ins (gmc_*.so in the program's plug-in folder, lib/serivox4/plugins/):
// the plug-ins are found once at start-up through the trusted load, their
// file-dialog filters built from what they declare, the plug-in for a file
// picked by its extension, and their failures told to the user. The
// libraries stay loaded once loaded (the trusted load never unloads).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/image_converter_plugin.h"
#include "appkit/image_storage.h"

class IMAGE;

// The base of one storage format.
class CDocumentStorage {
 public:
  virtual ~CDocumentStorage();
  // Both answer 0 in this base.
  virtual int Load(const std::string& path, std::unique_ptr<IMAGE>* out);
  virtual int Save(const std::string& path, const IMAGE& image);

  // Reads an extension list ("BMP,DIB", ".BMP.DIB", " bmp , dib "): the
  // extension key (".BMP.DIB", upper case), the filter pattern ("*.bmp;
  // *.dib", the case given) and the default extension (the first).
  void ReadExtensionList(const std::string& list);
  // Whether the path's extension (from its last '.', any case) is a whole
  // entry of the extension key.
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
  int Load(const std::string& path, std::unique_ptr<IMAGE>* out) override;
  int Save(const std::string& path, const IMAGE& image) override;

  // Takes the information record from the library's GetInfo (the record
  // cleared first, both texts read to their last byte at most); false when
  // it answers 0 or there is none.
  bool Initialise(const CONVERTER_ENTRIES& entries);

  uint32_t flags = 0;
  std::string libraryPath;  // for messages
  CONVERTER_ENTRIES entries;
};

// Fills the converter from an information record as GetInfo left it
// (any bytes): flags, description and extension list. Shared by
// Initialise and the fuzz target.
void TakeConverterInfo(const SXIC_INFO& info, CFileConverter* converter);

class CStorageManager : public IMAGE_STORAGE {
 public:
  CStorageManager();
  ~CStorageManager() override;

  // Finds the plug-ins of the program's plug-in folder, once.
  void Scan();
  // The same over a folder the caller names (tests).
  void ScanFolder(const std::string& folder);

  int AppendAllImagesFilter(std::string& filter, const std::string& label,
                            uint32_t bits) override;
  int AppendImageFilters(std::string& filter, uint32_t bits) override;
  // The first converter with any of the bits that supports the extension.
  CFileConverter* FindConverter(const std::string& path, uint32_t bits);
  int LoadImage(const std::string& path, std::unique_ptr<IMAGE>* out) override;
  int SaveImage(const std::string& path, const IMAGE& image) override;

  // Tells the user what a code means (nothing for 0 and 3000); the
  // argument names the library for 3512 and 3513.
  virtual void ReportError(int code, const std::string& argument);
  // The text shown for a code.
  static std::string ErrorText(int code, const std::string& argument);

  // The converters in list order (owned).
  std::vector<std::unique_ptr<CFileConverter>> converters;
  bool scanned = false;
};
