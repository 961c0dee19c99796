// The storage manager of background bitmaps and its converter plug-ins
// (storage_manager.h).
#include "app/storage_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "model/image.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/module_trust.h"
#include "platform/module_trust_testing.h"
#include "resources/resources.h"

namespace {

// The string table's texts of the storage manager.
namespace storage_text {
// Ids must match the string table. The texts that hold "%1" have to be loaded through
// StorageTextWith, the others through res::LoadText alone.
enum : int32_t {
  kCannotLoadConverterText = 59528,  // "The image converter %1 cannot be loaded."
  kCannotUseConverterText = 59529,
  kUnknownExtensionText = 59530,
  kInvalidDataText = 59531,
  kUnsupportedVersionText = 59532,
  kUnknownFormatText = 59533,
  kGrayscaleOrColorText = 59534,
  kUnsupportedCompressionText = 59535,
  kFileNotFoundText = 59536,
  kPathNotFoundText = 59537,
  kTooManyOpenFilesText = 59538,
  kNotEnoughMemoryText = 59539,
  kCannotReadText = 59540,
  kCannotWriteText = 59541,
  kUnknownErrorText = 59542,  // "... (error %1)."
  kAccessDeniedText = 59543,
  kSavingTitle = 59561,   // "Saving an Image"
  kReadingText = 59562,   // "Reading..."
  kOpeningTitle = 59563,  // "Opening an Image"
  kWorkingText = 59570,   // "Working..."
};
}  // namespace storage_text

// Only GetInfo is demanded when a library is loaded. A converter that just reads, or just writes,
// may lack the other functions, and Load and Save test for the ones they need.
constexpr std::array<const char*, 1> kConverterRequiredExports = {"GetInfo"};
constexpr const char* kConverterKind = "plugins";

// The cast is not checked by the compiler: FUNCTION must be the signature that the library really
// exports under this name, or the call goes wrong at run time.
template <typename FUNCTION>
FUNCTION ConverterFunction(const ui::TRUSTED_MODULE& module, const char* name) {
  return reinterpret_cast<FUNCTION>(ui::ModuleExport(module, name));
}

CONVERTER_ENTRIES ConverterEntriesOf(const ui::TRUSTED_MODULE& module) {
  CONVERTER_ENTRIES e;
  e.getInfo = ConverterFunction<SXIC_GetInfo>(module, "GetInfo");
  e.open = ConverterFunction<SXIC_OpenImageFile>(module, "OpenImageFile");
  e.read = ConverterFunction<SXIC_ReadImageFile>(module, "ReadImageFile");
  e.create = ConverterFunction<SXIC_CreateImageFile>(module, "CreateImageFile");
  e.write = ConverterFunction<SXIC_WriteImageFile>(module, "WriteImageFile");
  e.close = ConverterFunction<SXIC_CloseImageFile>(module, "CloseImageFile");
  return e;
}

// The names of the converter libraries in a folder (gmc_<name>.so), sorted
// byte-wise; none when the folder cannot be read.
std::vector<std::string> ConverterLibraryNames(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code ec;
  // The error code form of the iterator is used so that an unreadable folder ends the loop instead
  // of throwing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with("gmc_") && name.ends_with(".so")) names.push_back(std::move(name));
  }
  // The order in which a folder lists its files is not defined. Sorting gives the converters a
  // fixed order, which decides the one FindConverter picks when two support the same extension.
  std::sort(names.begin(), names.end());
  return names;
}

bool IsExtensionBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string TrimExtensionBlanks(const std::string& text) {
  size_t from = 0;
  size_t to = text.size();
  while (from < to && IsExtensionBlank(text[from]))
    ++from;
  while (to > from && IsExtensionBlank(text[to - 1]))
    --to;
  return text.substr(from, to - from);
}

// Whether an extension can stand in a file pattern of the dialog's filter.
bool IsPatternSafeExtension(const std::string& extension) {
  // The control character test has to come before strchr, which would also find the NUL that ends
  // its own list. Bytes above 0x7F pass, so UTF-8 extensions are accepted.
  for (const char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::strchr("/*?;|", c) != nullptr) return false;
  }
  return true;
}

// Only a to z change, whatever the locale, so the bytes of UTF-8 characters stay intact. Keys and
// paths must both go through this to compare equal.
std::string StorageUpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// A text field of the information record: up to its first NUL, and never
// its last byte, which counts as the end whatever the plug-in left there.
std::string InfoFieldText(const char* field, size_t size) {
  // `size` must be at least 1. A field filled to the brim without a NUL gives its first size - 1
  // bytes.
  return std::string(field, strnlen(field, size - 1));
}

// Whether a bitmap's sizes agree with each other and with its bits, in the
// layout plug-ins and program images share.
bool BitmapSizesAgree(int32_t w, int32_t h, int32_t rowBytes, int32_t dataSize,
                      const uint8_t* bits) {
  // A row holds one bit per pixel, padded to whole 16-bit words: a width of 17 needs two words, so
  // 4 bytes, and a width of 0 needs none. The product is taken in 64 bits so that it cannot wrap
  // into a false match. An empty bitmap may come without bits.
  return w >= 0 && h >= 0 && w <= IMAGE::kMaxSide && h <= IMAGE::kMaxSide &&
         rowBytes == ((w + 15) / 16) * 2 && int64_t(dataSize) == int64_t(rowBytes) * h &&
         (dataSize == 0 || bits != nullptr);
}

// The image a plug-in's ReadImageFile answered becomes a program image: its
// bits move over, the sizes checked first, and the plug-in's object is
// destroyed. 0, or the code of what was wrong.
int TakeConvertedImage(SXIC_IMAGE* image, std::unique_ptr<IMAGE>* out) {
  if (image == nullptr) return storage_result::kInvalidData;
  // Without move_to nothing can be taken out of the object, but it is still destroyed when it
  // offers a way to do so.
  if (image->move_to == nullptr || image->destroy == nullptr) {
    if (image->destroy != nullptr) image->destroy(image, 1);
    return storage_result::kInvalidData;
  }
  SXIC_BITMAP bitmap{};
  const int moved = image->move_to(image, &bitmap);
  // The object goes away whether or not the move succeeded. After a successful move the bits
  // belong to this function and outlive the object.
  image->destroy(image, 1);
  // A failed move hands nothing over.
  if (moved != 0) return moved;
  if (!BitmapSizesAgree(bitmap.width, bitmap.height, bitmap.row_bytes, bitmap.data_size,
                        bitmap.bits)) {
    // The bits are ours by now, so a refusal has to release them. Because std::free does it, a
    // plug-in must allocate them with malloc from the same C library.
    std::free(bitmap.bits);
    return storage_result::kInvalidData;
  }
  auto result = std::make_unique<IMAGE>();
  result->Attach(bitmap.width, bitmap.height, bitmap.bits, 1);
  *out = std::move(result);
  return storage_result::kOk;
}

// The plug-in's view of a program image; false when its sizes do not agree
// with its bits.
bool BitmapViewOf(const IMAGE& image, SXIC_BITMAP* view) {
  // The view borrows the image's bits without copying them, so it may be used only while the image
  // lives and keeps its bits.
  if (!BitmapSizesAgree(image.width, image.height, image.rowBytes, image.dataSize, image.bits))
    return false;
  *view = SXIC_BITMAP{image.width, image.height, image.rowBytes, image.dataSize, image.bits};
  return true;
}

// Whether the path names an existing regular file that opens for reading
// and writing: such a file is replaced through a new one beside it.
bool StorageTargetOpensForUpdate(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a special file, and O_NOCTTY keeps a terminal from
  // becoming the controlling one. The file is opened without O_TRUNC, so its content survives this
  // test.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The type is asked of the open descriptor, not of the path, so the answer is about the very
  // file that was opened.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

// The text of a string-table entry with its "%1" replaced by the argument.
std::string StorageTextWith(int32_t id, const std::string& argument) {
  std::string text = res::LoadText(id);
  const size_t at = text.find("%1");
  // Only the first "%1" is replaced, and the result is not searched again, so an argument that
  // holds "%1" itself stays as it is.
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

}  // namespace

// ---- One storage format ----

CDocumentStorage::~CDocumentStorage() = default;

// A plain storage does no work: it answers 0 and leaves the output as it was. Save below likewise
// writes nothing.
int CDocumentStorage::Load(const std::string&, std::unique_ptr<IMAGE>*) {
  return 0;
}

int CDocumentStorage::Save(const std::string&, const IMAGE&) {
  return 0;
}

// Splits a plug-in's list at commas and dots into three forms. "bmp, .tif" gives the key
// ".BMP.TIF" for SupportsPath, the pattern "*.bmp; *.tif" for the file dialog and the default
// extension "bmp". Earlier contents are dropped first, so a list without a usable entry leaves all
// three empty.
void CDocumentStorage::ReadExtensionList(const std::string& list) {
  extensionKey.clear();
  filterPattern.clear();
  defaultExtension.clear();
  std::string rest = TrimExtensionBlanks(list);
  while (!rest.empty()) {
    rest = TrimExtensionBlanks(rest);
    const size_t separator = rest.find_first_of(",.");
    // A separator in front, as in ".tif" or after a doubled comma, is dropped without making an
    // empty entry.
    if (separator == 0) {
      rest.erase(0, 1);
      continue;
    }
    std::string extension;
    if (separator == std::string::npos) {
      // A string that was moved from has no defined content, so the clear is what ends the loop.
      extension = std::move(rest);
      rest.clear();
    } else {
      extension = TrimExtensionBlanks(rest.substr(0, separator));
      rest.erase(0, separator + 1);
    }
    // An entry that cannot stand in a pattern is skipped alone; the rest of the list still counts.
    if (extension.empty() || !IsPatternSafeExtension(extension)) continue;
    extensionKey += '.' + extension;
    if (!filterPattern.empty()) filterPattern += "; ";
    filterPattern += "*." + extension;
    if (defaultExtension.empty()) defaultExtension = extension;
  }
  // Only the key is turned to upper case. The patterns and the default extension keep the
  // plug-in's spelling.
  extensionKey = StorageUpperAscii(extensionKey);
}

bool CDocumentStorage::SupportsPath(const std::string& path) const {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder name: "/a.b/file" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string extension = StorageUpperAscii(path.substr(dot));
  // Every '.' of the key starts an entry, so an entry is found where the
  // extension is followed by the next entry or by the end.
  for (size_t at = extensionKey.find(extension); at != std::string::npos;
       at = extensionKey.find(extension, at + 1)) {
    // With the key ".TIFF.TIF" the extension ".TIF" is first found at 0, where an 'F' follows, so
    // the search goes on and matches at 5, where the key ends. A path that ends in a bare dot
    // matches nothing, since no entry is empty.
    const size_t after = at + extension.size();
    if (after == extensionKey.size() || extensionKey[after] == '.') return true;
  }
  return false;
}

// ---- One converter library ----

bool CFileConverter::Initialise(const CONVERTER_ENTRIES& given) {
  entries = given;
  if (entries.getInfo == nullptr) return false;
  SXIC_INFO info;
  // Fields that the plug-in leaves unset then read as empty texts and no flags. A 0 from GetInfo
  // means it declines, and ScanWith drops the converter.
  std::memset(&info, 0, sizeof info);
  if (entries.getInfo(&info) == 0) return false;
  TakeConverterInfo(info, this);
  return true;
}

void TakeConverterInfo(const SXIC_INFO& info, CFileConverter* converter) {
  converter->flags = info.flags;
  std::string description = InfoFieldText(info.description, sizeof info.description);
  // Control characters and '|' become blanks, so the description stays one piece of text when
  // AppendImageFilters puts it into the dialog's filter.
  for (char& c : description) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '|') c = ' ';
  }
  converter->description = std::move(description);
  converter->ReadExtensionList(InfoFieldText(info.extensions, sizeof info.extensions));
}

int CFileConverter::Load(const std::string& path, std::unique_ptr<IMAGE>* out) {
  out->reset();
  if (entries.open == nullptr || entries.read == nullptr || entries.close == nullptr)
    return storage_result::kCannotUseConverter;
  intptr_t handle = 0;
  const int opened = entries.open(path.c_str(), &handle);
  // A failed open has given no handle, so nothing is closed. Its code goes to the caller
  // unchanged, like that of a failed read.
  if (opened != 0) return opened;
  ProgressBegin(nullptr);
  ProgressSetTitleId(storage_text::kOpeningTitle);
  ProgressSetTextId(storage_text::kReadingText);
  SXIC_IMAGE* image = nullptr;
  int code = entries.read(handle, &image, ProgressCallback);
  // The image is taken over while the file is still open, before the plug-in's close runs. From
  // here on success and failure share one way out, so the progress display and the handle are both
  // ended in either case.
  if (code == 0) code = TakeConvertedImage(image, out);
  ProgressEnd();
  entries.close(handle);
  return code;
}

int CFileConverter::Save(const std::string& path, const IMAGE& image) {
  if (entries.create == nullptr || entries.write == nullptr || entries.close == nullptr)
    return storage_result::kCannotUseConverter;
  SXIC_BITMAP view{};
  // Checked before the file is created, so an image with wrong sizes does not cost the user an
  // existing file at this path.
  if (!BitmapViewOf(image, &view)) return storage_result::kInvalidData;
  intptr_t handle = 0;
  const int created = entries.create(path.c_str(), &handle);
  if (created != 0) return created;
  ProgressBegin(nullptr);
  ProgressSetTitleId(storage_text::kSavingTitle);
  ProgressSetTextId(storage_text::kWorkingText);
  const int code = entries.write(handle, &view, ProgressCallback);
  ProgressEnd();
  entries.close(handle);
  return code;
}

// ---- The manager ----

CStorageManager::CStorageManager() = default;
CStorageManager::~CStorageManager() = default;

void CStorageManager::Scan() {
  // The lambda fixes the plug-in kind and the required exports; ScanWith supplies the names and
  // does the rest for both kinds of scan.
  ScanWith(ui::ProgramModuleFolder(kConverterKind),
           [](const std::string& name, ui::TRUSTED_MODULE* module) {
             return ui::LoadTrustedModule(kConverterKind, name, kConverterRequiredExports,
                                          ui::ModuleSymbols::kLocal, module);
           });
}

void CStorageManager::ScanFolder(const std::string& folder) {
  // The folder is captured by reference, which holds because ScanWith calls the loader only before
  // it returns.
  ScanWith(folder, [&folder](const std::string& name, ui::TRUSTED_MODULE* module) {
    return ui::testing::LoadTrustedModuleFrom(folder, name, kConverterRequiredExports,
                                              ui::ModuleSymbols::kLocal, module);
  });
}

void CStorageManager::ScanWith(const std::string& folder, const LIBRARY_LOADER& load) {
  // One scan per manager: whichever of Scan and ScanFolder comes first fills the list, and later
  // calls do nothing, even if the first found no converter.
  if (scanned) return;
  scanned = true;
  for (const std::string& name : ConverterLibraryNames(folder)) {
    ui::TRUSTED_MODULE module;
    // A library that fails to load is passed over and the scan goes on, so one bad plug-in does
    // not hide the others.
    if (load(name, &module) != ui::kModuleOk) continue;
    auto converter = std::make_unique<CFileConverter>();
    converter->libraryPath = module.path;
    converter->module = module.handle;
    if (converter->Initialise(ConverterEntriesOf(module)))
      converters.push_back(std::move(converter));
    else
      ui::LogModuleRefusal(module.path, "its GetInfo declined");
  }
}

int CStorageManager::AppendAllImagesFilter(std::string& filter, const std::string& label,
                                           uint32_t bits) {
  std::string patterns;
  for (const auto& c : converters) {
    // All the asked bits must be set here, while FindConverter is content with one of them. A
    // converter without patterns would add only an empty piece.
    if ((c->flags & bits) != bits || c->filterPattern.empty()) continue;
    if (!patterns.empty()) patterns += "; ";
    patterns += c->filterPattern;
  }
  if (!patterns.empty()) {
    // One filter entry is a label and its patterns, each ended by a NUL. When no converter fits,
    // the filter stays as it was and the answer is still 1.
    filter += label;
    filter += '\0';
    filter += patterns;
    filter += '\0';
  }
  return 1;
}

int CStorageManager::AppendImageFilters(std::string& filter, uint32_t bits) {
  int appended = 0;
  for (const auto& c : converters) {
    // An empty text or pattern would end the list where it stands.
    if ((c->flags & bits) != bits || c->filterPattern.empty()) continue;
    // A converter without a description is shown by its pattern, for the reason above. The count
    // returned is the number of label and pattern pairs added.
    filter += c->description.empty() ? c->filterPattern : c->description;
    filter += '\0';
    filter += c->filterPattern;
    filter += '\0';
    ++appended;
  }
  return appended;
}

CFileConverter* CStorageManager::FindConverter(const std::string& path, uint32_t bits) {
  // The first match in list order wins, so the sorted library names settle a tie between two
  // converters. With no bits asked, nothing matches.
  for (const auto& c : converters)
    if ((c->flags & bits) != 0 && c->SupportsPath(path)) return c.get();
  return nullptr;
}

int CStorageManager::LoadImage(const std::string& path, std::unique_ptr<IMAGE>* out) {
  out->reset();
  CFileConverter* byExtension = FindConverter(path, kStorageCanRead);
  // The converter of the extension first, then every other reader in list
  // order, until one recognises the file.
  std::vector<CFileConverter*> order;
  // With converters A, B and C and a path whose extension belongs to B, the order is B, A, C. A
  // file with an unknown or misleading extension can still be opened this way.
  if (byExtension != nullptr) order.push_back(byExtension);
  for (const auto& c : converters)
    if (c.get() != byExtension && (c->flags & kStorageCanRead) != 0) order.push_back(c.get());
  for (CFileConverter* c : order) {
    const int code = c->Load(path, out);
    if (code == storage_result::kOk) return 1;
    // Only this code passes the file on to the next reader. Any other failure means that the
    // converter knew the format but could not finish, so it is reported at once and the search
    // ends.
    if (code == storage_result::kUnknownFormat) continue;
    out->reset();
    ReportError(code, c->libraryPath);
    return 0;
  }
  // Reached when every reader turned the file down, or when there is none at all.
  ReportError(storage_result::kUnknownFormat, std::string());
  return 0;
}

int CStorageManager::SaveImage(const std::string& path, const IMAGE& image) {
  CFileConverter* converter = FindConverter(path, kStorageCanWrite);
  // Stands as the answer when no converter that can write supports the extension.
  int code = storage_result::kUnknownExtension;
  std::string library;
  if (converter != nullptr) {
    library = converter->libraryPath;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // A file that is write-protected or not a regular file goes straight to the converter.
    // Replacing it by a rename would need only the folder's permission, and so could get past the
    // file's own protection or put a plain file where a device was.
    if (exists && !StorageTargetOpensForUpdate(path)) {
      code = converter->Save(path, image);
    } else {
      // Tells a converter that ran and failed from one that was never called because no temporary
      // file could be made. In the second case the code set below remains.
      bool written = false;
      code = storage_result::kCannotWrite;
      const bool replaced = WriteFileReplacing(path, [&](const std::string& temporary) {
        // The converter writes to the temporary path only. Answering false for a failed save keeps
        // the old file from being replaced by a broken one.
        written = true;
        code = converter->Save(temporary, image);
        return code == storage_result::kOk;
      });
      // The converter did its part but the finished file could not be put in place, so its success
      // must not reach the caller.
      if (!replaced && code == storage_result::kOk) code = storage_result::kCannotWrite;
      // Nothing could be made beside a new file (its folder is missing, say):
      // the converter says why when it tries the path itself.
      if (!written && !exists) code = converter->Save(path, image);
    }
  }
  if (code == storage_result::kOk) return 1;
  ReportError(code, library);
  return 0;
}

void CStorageManager::ReportError(int code, const std::string& argument) {
  const std::string text = ErrorText(code, argument);
  // An empty text means there is nothing to tell: the action succeeded, or the user has seen a
  // message already.
  if (text.empty()) return;
  CMsgDlg dialog(ui::MainWindow(), app_dialog::kMessage);
  dialog.messageText = text;
  dialog.showOK = 0;
  dialog.showCancel = 1;
  dialog.DoModal();
}

// `argument` is the converter's library path and is used only by the two texts that name a
// converter; the other cases ignore it.
std::string CStorageManager::ErrorText(int code, const std::string& argument) {
  switch (code) {
    case storage_result::kOk:
    case storage_result::kReported:
      return {};
    case storage_result::kCannotLoadConverter:
      return StorageTextWith(storage_text::kCannotLoadConverterText, argument);
    case storage_result::kCannotUseConverter:
      return StorageTextWith(storage_text::kCannotUseConverterText, argument);
    case storage_result::kUnknownExtension:
      return res::LoadText(storage_text::kUnknownExtensionText);
    case storage_result::kInvalidData:
    // Two neighbouring codes share this text.
    case storage_result::kInvalidData + 1:
      return res::LoadText(storage_text::kInvalidDataText);
    case storage_result::kUnsupportedVersion:
      return res::LoadText(storage_text::kUnsupportedVersionText);
    case storage_result::kUnknownFormat:
      return res::LoadText(storage_text::kUnknownFormatText);
    case storage_result::kGrayscaleOrColor:
      return res::LoadText(storage_text::kGrayscaleOrColorText);
    case storage_result::kUnsupportedCompression:
      return res::LoadText(storage_text::kUnsupportedCompressionText);
    case storage_result::kFileNotFound:
      return res::LoadText(storage_text::kFileNotFoundText);
    case storage_result::kPathNotFound:
      return res::LoadText(storage_text::kPathNotFoundText);
    case storage_result::kTooManyOpenFiles:
      return res::LoadText(storage_text::kTooManyOpenFilesText);
    case storage_result::kAccessDenied:
      return res::LoadText(storage_text::kAccessDeniedText);
    case storage_result::kNotEnoughMemory:
      return res::LoadText(storage_text::kNotEnoughMemoryText);
    case storage_result::kCannotRead:
      return res::LoadText(storage_text::kCannotReadText);
    case storage_result::kCannotWrite:
      return res::LoadText(storage_text::kCannotWriteText);
    default:
      // Load and Save pass on a plug-in's own codes, so any number can arrive here. The text then
      // shows the code itself in place of the argument.
      return StorageTextWith(storage_text::kUnknownErrorText, std::to_string(code));
  }
}
