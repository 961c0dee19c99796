// The storage manager of background bitmaps: how a converter's extension
// list becomes its key and patterns and which paths it matches, the
// information record, the file-dialog filters, and opening and saving
// through converter plug-ins built beside this program (a PBM converter in
// several variants, see converter_fixtures/pbm_converter.c) with what the
// user is told when that fails.
#include "app/storage_manager.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "appkit/progress.h"
#include "message_script.h"
#include "model/image.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/module_trust_testing.h"
#include "platform/window_testing.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace sr = storage_result;

using Reports = std::vector<std::pair<int, std::string>>;
using Codes = std::vector<int>;
// Fixture libraries (gmc_<fixture>.so) and the names they take in a folder.
using PluginFiles = std::vector<std::pair<const char*, const char*>>;

// Binary mode keeps each byte as stored. A path that does not open gives an empty string, not an
// error.
std::string StorageBytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in the file
// before a manager opens it.
void StorageWriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The directory iterator promises no order, so the names are sorted before tests compare them with
// a fixed list. Comparing the whole list also shows a working file left behind beside the target.
std::vector<std::string> StorageFolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::path StorageImageFixture(const char* name) {
  return fs::path(SERIVOX_CONVERTER_FIXTURES) / name;
}

// Makes a file refuse writing for this process: its write bits taken away
// and, for the superuser, whom they do not stop, the file system's
// immutable attribute set where it may be. Undone when the lock goes.
class StorageWriteLock {
 public:
  // The mode is replaced as a whole, not masked, and a failing chmod throws here. The attribute is
  // tried only for the superuser, because write bits do not hold that user back.
  explicit StorageWriteLock(fs::path path) : path_(std::move(path)) {
    fs::permissions(path_, fs::perms(0444));
    if (geteuid() == 0) SetImmutable(true);
  }
  // The attribute has to go first: an immutable file refuses a change of mode and could not be
  // deleted with its folder. The error code overload keeps the destructor from throwing. Only the
  // owner's write bit comes back, so the file ends as 0644 and not with the mode it had before.
  ~StorageWriteLock() {
    if (immutable_) SetImmutable(false);
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  StorageWriteLock(const StorageWriteLock&) = delete;
  StorageWriteLock& operator=(const StorageWriteLock&) = delete;

  // Tries a real open instead of judging by mode or user, since the attribute may be unsupported
  // on this file system. There is no O_TRUNC, so a successful open leaves the contents alone.
  bool Holds() const {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }

 private:
  // A descriptor opened for reading is enough for these calls, which matters because the write
  // bits are already gone. Failures pass silently; callers learn the outcome from Holds().
  void SetImmutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      // The current flags are read first and one bit is changed, so other attributes of the file
      // survive. The member follows only a successful set, which keeps the destructor from
      // clearing what was never set.
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
    }
    ::close(fd);
  }

  fs::path path_;
  bool immutable_ = false;
};

// A manager that records what it would tell the user.
class StorageRecordingManager : public CStorageManager {
 public:
  // Does not call the base method, so no dialog opens and a failing load or save can be checked by
  // its code and argument.
  void ReportError(int code, const std::string& argument) override {
    reported.push_back({code, argument});
  }
  // For tests that care about the codes alone; the argument can be a library path that differs on
  // every run.
  Codes ReportedCodes() const {
    Codes codes;
    for (const auto& r : reported)
      codes.push_back(r.first);
    return codes;
  }
  Reports reported;
};

// A converter made in memory from an extension list.
std::unique_ptr<CFileConverter> StorageConverterOf(uint32_t flags, const char* description,
                                                   const char* extensions) {
  // The fields are filled directly, without Initialise, so filter tests need no library. The key,
  // the patterns and the default extension all come from ReadExtensionList.
  auto converter = std::make_unique<CFileConverter>();
  converter->flags = flags;
  converter->description = description;
  converter->ReadExtensionList(extensions);
  return converter;
}

TEST(StorageExtensions, AListGivesTheKeyThePatternsAndTheDefault) {
  struct Case {
    const char* list;
    const char* key;
    const char* pattern;
    const char* first;
  };
  // The key is upper case with a dot before each entry, while patterns and default keep the case
  // of the list: " bmp , dib " gives .BMP.DIB but *.bmp. Dots separate like commas, and blank
  // entries vanish, so "tif, ,tiff.." yields two entries.
  const Case cases[] = {
      {"BMP,DIB", ".BMP.DIB", "*.BMP; *.DIB", "BMP"},
      {".BMP.DIB", ".BMP.DIB", "*.BMP; *.DIB", "BMP"},
      {" bmp , dib ", ".BMP.DIB", "*.bmp; *.dib", "bmp"},
      {"tif, ,tiff..", ".TIF.TIFF", "*.tif; *.tiff", "tif"},
      // What could never name a file or would break the dialog's filter.
      {"b*p, a/b, x|y, q?, s;t, dib", ".DIB", "*.dib", "dib"},
      {"  ", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    CDocumentStorage storage;
    // A leftover value shows that reading a list resets the default even when the list has no
    // usable entry, as in the last case.
    storage.defaultExtension = "stale";
    storage.ReadExtensionList(c.list);
    EXPECT_EQ(storage.extensionKey, c.key);
    EXPECT_EQ(storage.filterPattern, c.pattern);
    EXPECT_EQ(storage.defaultExtension, c.first);
  }
}

TEST(StorageExtensions, APathMatchesOnlyAWholeEntry) {
  CDocumentStorage storage;
  storage.ReadExtensionList("bmp, dib, b");
  CDocumentStorage tiff;
  tiff.ReadExtensionList("TIFF");
  struct Case {
    const CDocumentStorage* storage;
    const char* path;
    bool matches;
  };
  // The first storage has the key .BMP.DIB.B. A plain substring search would accept "glyph.bm",
  // because .BM occurs inside .BMP, so a match must end where an entry ends. A dot in a folder
  // name does not count as an extension.
  const Case cases[] = {
      {&storage, "/a/glyph.bmp", true},
      {&storage, "GLYPH.Dib", true},
      {&storage, "archive.tar.bmp", true},
      {&storage, "glyph.bm", false},
      {&storage, "glyph.bmpx", false},
      // ".B" is first found inside ".BMP"; the entry of its own comes later.
      {&storage, "glyph.b", true},
      {&storage, "glyph.", false},
      {&storage, "glyph", false},
      {&storage, "/a/folder.bmp/glyph", false},
      {&tiff, "scan.tif", false},
      {&tiff, "scan.tiff", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.storage->SupportsPath(c.path), c.matches) << c.path;
}

// GetInfo stand-ins: one that sees whether it was handed a cleared record
// and fills both texts to their very last byte, one that declines.
bool g_storageRecordWasClear = false;

// Serves as the getInfo entry of a converter. It has no way to return what it saw except through
// the global, which the test resets before the call.
int StorageGetInfoFillingEverything(SXIC_INFO* info) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(info);
  // This must come before the first write below, or the record would no longer show the state in
  // which it was handed over.
  g_storageRecordWasClear =
      std::all_of(bytes, bytes + sizeof *info, [](unsigned char b) { return b == 0; });
  info->flags = 3;
  // Leaves no terminating NUL anywhere in the field, so the reader has to set the end itself.
  std::memset(info->description, 'D', sizeof info->description);
  info->description[1] = '|';
  info->description[2] = '\n';
  std::string list;
  // Grows by four characters until the field is covered; the copy below then takes exactly the
  // field's size and leaves no NUL in it either.
  while (list.size() < sizeof info->extensions)
    list += "tif,";
  std::memcpy(info->extensions, list.data(), sizeof info->extensions);
  info->extensions[sizeof info->extensions - 1] = 'x';  // would make the last one "tifx"
  return 1;
}

// Sets flags and still returns 0, so a caller that looked at the flags instead of the result would
// wrongly accept it.
int StorageGetInfoDeclining(SXIC_INFO* info) {
  info->flags = 3;
  return 0;
}

TEST(StorageInfo, TheRecordIsClearedAndItsTextsEndBeforeTheirLastByte) {
  CFileConverter converter;
  CONVERTER_ENTRIES entries;
  entries.getInfo = StorageGetInfoFillingEverything;
  g_storageRecordWasClear = false;
  ASSERT_TRUE(converter.Initialise(entries));
  EXPECT_TRUE(g_storageRecordWasClear);
  EXPECT_EQ(converter.flags, 3u);
  // The bar and the newline each become a blank, since a bar would split the dialog's filter. One
  // D, two blanks and 28 more make 31 characters; the byte after them is given up to the
  // terminator.
  EXPECT_EQ(converter.description, "D  " + std::string(28, 'D'));
  std::string key;
  // The list repeats "tif," and the x overwrites the comma after the 24th entry, at index 95.
  // Ending the text at that byte leaves 24 whole entries; keeping it would turn the last into
  // .TIFX.
  for (int i = 0; i < 24; ++i)
    key += ".TIF";
  EXPECT_EQ(converter.extensionKey, key);

  CFileConverter declining;
  entries.getInfo = StorageGetInfoDeclining;
  EXPECT_FALSE(declining.Initialise(entries));
  // Entries without a getInfo function make Initialise fail instead of calling through a null
  // pointer.
  EXPECT_FALSE(CFileConverter().Initialise(CONVERTER_ENTRIES()));
}

TEST(StorageFilters, TheListsTakeTheConvertersThatCanAndBecomeADialogFilter) {
  StorageRecordingManager manager;
  std::string filter;
  // With no converters this call still returns 1 while appending nothing, so its result does not
  // count converters the way that of AppendImageFilters does.
  EXPECT_EQ(manager.AppendAllImagesFilter(filter, "Image Files", kStorageCanRead), 1);
  EXPECT_EQ(manager.AppendImageFilters(filter, kStorageCanRead), 0);
  EXPECT_EQ(filter, "");

  manager.converters.push_back(StorageConverterOf(3, "Portable bitmap", "pbm"));
  // Flags of 1 mean reading without writing, so this converter appears in the first case below and
  // is absent from the second.
  manager.converters.push_back(StorageConverterOf(1, "Tagged image", "tif, tiff"));
  // No description: its patterns stand in; no extensions: it has no filter.
  manager.converters.push_back(StorageConverterOf(3, "", "xbm"));
  // It has both flags, yet without patterns it is neither listed nor counted: the counts below are
  // 3 and 2, not 4 and 3.
  manager.converters.push_back(StorageConverterOf(3, "Nothing", ""));
  using namespace std::string_literals;
  struct Case {
    uint32_t bits;
    std::string all;
    std::string each;
    int count;
    std::string dialog;
  };
  // The s suffix keeps the embedded NULs; a plain literal would end at the first one. Each filter
  // is a description, a NUL, its patterns and another NUL.
  const Case cases[] = {
      {kStorageCanRead, "Image Files\0*.pbm; *.tif; *.tiff; *.xbm\0"s,
       "Portable bitmap\0*.pbm\0Tagged image\0*.tif; *.tiff\0*.xbm\0*.xbm\0"s, 3,
       "Image Files|*.pbm;*.tif;*.tiff;*.xbm|Portable bitmap|*.pbm|Tagged image|*.tif;*.tiff|"
       "*.xbm|*.xbm||"},
      {kStorageCanWrite, "Image Files\0*.pbm; *.xbm\0"s, "Portable bitmap\0*.pbm\0*.xbm\0*.xbm\0"s,
       2, "Image Files|*.pbm;*.xbm|Portable bitmap|*.pbm|*.xbm|*.xbm||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // Text already in the string shows that the filter is appended and does not replace what the
    // caller has built so far.
    std::string all = "before\0"s;
    EXPECT_EQ(manager.AppendAllImagesFilter(all, "Image Files", c.bits), 1);
    EXPECT_EQ(all, "before\0"s + c.all);
    std::string each;
    EXPECT_EQ(manager.AppendImageFilters(each, c.bits), c.count);
    EXPECT_EQ(each, c.each);
    // As the file dialog gets it, the caller's own closing NUL included.
    const std::string dialog = StorageFilterToDialogFilter(c.all + c.each + '\0');
    EXPECT_EQ(dialog, c.dialog);
    // One more than the count, for the entry that covers all images.
    EXPECT_EQ(ui::ParseFileFilters(dialog).size(), size_t(c.count + 1));
  }
  EXPECT_EQ(StorageFilterToDialogFilter(std::string()), "");
}

// Each case copies the converter libraries it needs into a folder of its own
// in the build tree (the trusted load refuses the shared temporary folder
// and a file it has loaded already); its image files go to a scratch folder.
// A main window stands ready for the messages.
class StorageConverters : public apptest::MessageWindowCase {
 protected:
  StorageConverters() : MessageWindowCase("SxStorageMain") {}
  // The base class goes first because it sets up the window. A skip here leaves out the test body,
  // but TearDown still runs, then with no folders to remove.
  void SetUp() override {
    MessageWindowCase::SetUp();
    root_ = fs::path(SERIVOX_CONVERTER_FIXTURES) / "cases";
    fs::create_directories(root_);
    if (!ui::testing::ModuleFolderTrusted(root_.string()))
      GTEST_SKIP() << root_ << " lies in a folder other users may change";
  }
  // Managers are locals of the test bodies, so they are gone by now. The error code overload keeps
  // a failed removal from throwing and so from skipping the base class's part.
  void TearDown() override {
    std::error_code ec;
    for (const fs::path& folder : made_)
      fs::remove_all(folder, ec);
    MessageWindowCase::TearDown();
  }

  fs::path PluginFolder(const PluginFiles& files) {
    // The process id separates parallel runs, the count separates folders within one test, and the
    // random number separates tests in one process, where the count starts again at 0.
    const fs::path folder = root_ / (std::to_string(getpid()) + "-" + std::to_string(made_.size()) +
                                     "-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    // Set explicitly because the umask may leave the new folder writable for the group, which
    // counts as a folder other users may change.
    fs::permissions(folder, fs::perms(0755));
    made_.push_back(folder);
    // Copies, not links: each copy is a file of its own, so the same fixture can be loaded again
    // by a later test.
    for (const auto& [fixture, name] : files)
      fs::copy_file(fs::path(SERIVOX_CONVERTER_FIXTURES) / ("gmc_" + std::string(fixture) + ".so"),
                    folder / name);
    return folder;
  }
  std::unique_ptr<StorageRecordingManager> ManagerWith(const PluginFiles& files) {
    auto manager = std::make_unique<StorageRecordingManager>();
    manager->ScanFolder(PluginFolder(files).string());
    return manager;
  }
  // The image objects a converter's library holds now.
  static int LiveImages(const CFileConverter& converter) {
    // The answer is -1 when the library lacks the function, so a comparison with 0 fails instead
    // of passing unnoticed. The converter's library must still be loaded.
    auto* count = reinterpret_cast<int (*)()>(dlsym(converter.module, "FixtureLiveImages"));
    return count ? count() : -1;
  }

  fs::path root_;
  std::vector<fs::path> made_;
};

TEST_F(StorageConverters, TheScanTakesTheLibrariesThatDeclareThemselvesInNameOrder) {
  // The count belongs to the whole process and includes libraries of earlier tests, so only the
  // difference is meaningful.
  const size_t loadedBefore = ui::testing::LoadedModuleFileCount();
  // Given out of order on purpose: gmc_d.so comes first here and last in the result. One file has
  // the wrong suffix and one the wrong prefix, which leaves three to load, of which one declines.
  const fs::path folder = PluginFolder({{"pbm", "gmc_d.so"},
                                        {"declines", "gmc_a.so"},
                                        {"tiff_only", "gmc_b.so"},
                                        {"pbm", "gmc_c.txt"},
                                        {"pbm", "other.so"}});
  StorageRecordingManager manager;
  manager.ScanFolder(folder.string());
  // The declining one was loaded and asked; the names not of a converter
  // library were never loaded.
  EXPECT_EQ(ui::testing::LoadedModuleFileCount() - loadedBefore, 3u);
  ASSERT_EQ(manager.converters.size(), 2u);
  const CFileConverter& tiff = *manager.converters[0];
  const CFileConverter& pbm = *manager.converters[1];
  EXPECT_EQ(tiff.libraryPath, (folder / "gmc_b.so").string());
  EXPECT_EQ(pbm.libraryPath, (folder / "gmc_d.so").string());
  EXPECT_EQ(pbm.description, "Portable bitmap");
  EXPECT_EQ(pbm.flags, kStorageCanRead | kStorageCanWrite);
  EXPECT_EQ(pbm.extensionKey, ".PBM");
  EXPECT_EQ(pbm.filterPattern, "*.pbm");
  EXPECT_EQ(pbm.defaultExtension, "pbm");
  EXPECT_EQ(tiff.extensionKey, ".TIFF");
  EXPECT_NE(pbm.entries.write, nullptr);
  // The two lookups also show that the extension is compared without regard to case.
  EXPECT_EQ(manager.FindConverter("x.PBM", kStorageCanWrite), &pbm);
  EXPECT_EQ(manager.FindConverter("x.tiff", kStorageCanRead), &tiff);

  // Once scanned, never again.
  manager.ScanFolder(PluginFolder({{"pbm", "gmc_e.so"}}).string());
  EXPECT_EQ(manager.converters.size(), 2u);
  EXPECT_EQ(ui::testing::LoadedModuleFileCount() - loadedBefore, 3u);
}

TEST_F(StorageConverters, ARoundTripGivesBackTheImageMagickFile) {
  auto manager = ManagerWith({{"pbm", "gmc_pbm.so"}});
  ASSERT_EQ(manager->converters.size(), 1u);
  for (const char* name : {"bar_21x5.pbm", "slant_19x7.pbm"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<IMAGE> image;
    ASSERT_EQ(manager->LoadImage(StorageImageFixture(name).string(), &image), 1);
    ASSERT_NE(image, nullptr);
    // Rows are padded to whole 16-bit units: 21 pixels give (21 + 15) / 16 = 2 units, so 4 bytes,
    // although 21 bits would fit in 3.
    EXPECT_EQ(image->rowBytes, ((image->width + 15) / 16) * 2);
    // The library's own image object must be released once its pixels have been taken over, or
    // each load would leave one behind.
    EXPECT_EQ(LiveImages(*manager->converters[0]), 0);
    const fs::path copy = dir_ / "copy.pbm";
    ASSERT_EQ(manager->SaveImage(copy.string(), *image), 1);
    EXPECT_EQ(StorageBytesOf(copy), StorageBytesOf(StorageImageFixture(name)));
    // Removed so that the second picture is also saved as a new file; saving over an existing one
    // is checked separately below.
    fs::remove(copy);
  }
  // The bar was drawn from (2, 1) to (17, 3).
  std::unique_ptr<IMAGE> bar;
  ASSERT_EQ(manager->LoadImage(StorageImageFixture("bar_21x5.pbm").string(), &bar), 1);
  ASSERT_EQ(bar->width, 21);
  ASSERT_EQ(bar->height, 5);
  // Both corners are inclusive: columns 2 to 17 and rows 1 to 3 are set, 48 pixels in all, and
  // every other pixel must be clear.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 21; ++x)
      EXPECT_EQ(bar->GetPixel(x, y), x >= 2 && x <= 17 && y >= 1 && y <= 3) << x << "," << y;

  // A file saved over keeps its permission bits.
  const fs::path old = dir_ / "old.pbm";
  StorageWriteBytes(old, "old");
  // A mode that a newly made file would hardly get by default, so losing the old bits during the
  // save would show.
  fs::permissions(old, fs::perms(0640));
  ASSERT_EQ(manager->SaveImage(old.string(), *bar), 1);
  EXPECT_EQ(StorageBytesOf(old), StorageBytesOf(StorageImageFixture("bar_21x5.pbm")));
  EXPECT_EQ(fs::status(old).permissions(), fs::perms(0640));
  EXPECT_EQ(StorageFolderNames(dir_), std::vector<std::string>{"old.pbm"});
  EXPECT_EQ(manager->reported, Reports());
}

TEST_F(StorageConverters, OpeningTriesEveryReaderAndSavingNeedsAWriterOfTheExtension) {
  const std::string pbm = StorageBytesOf(StorageImageFixture("bar_21x5.pbm"));
  // The length is passed because the header contains NULs. It is a little-endian TIFF header: II,
  // the number 42 (the asterisk), and the offset 8 of the first directory, with nothing after it.
  const std::string tiff("II*\0\x08\0\0\0", 8);
  struct Case {
    const char* what;
    PluginFiles files;
    const char* name;
    std::string bytes;
    Codes loadReports;  // none: loaded
    Codes saveReports;  // none: saved
  };
  // Loading goes by content: a reader is asked even when the extension is not its own. Saving goes
  // by extension alone. So bar.tif loads through the PBM converter but cannot be saved, as the two
  // keys are .TIFF and .PBM. The PBM cut to 14 bytes is still recognised, hence invalid data and
  // not an unknown format.
  const Case cases[] = {
      {"no converters at all", {}, "bar.pbm", pbm, {sr::kUnknownFormat}, {sr::kUnknownExtension}},
      {"a TIFF named .tif is tried by the TIFF converter though it is not its extension",
       {{"tiff_only", "gmc_t.so"}},
       "scan.tif",
       tiff,
       {sr::kUnsupportedCompression},
       {sr::kUnknownExtension}},
      {"a PBM named .tif: the TIFF converter does not know it",
       {{"tiff_only", "gmc_t.so"}},
       "bar.tif",
       pbm,
       {sr::kUnknownFormat},
       {sr::kUnknownExtension}},
      {"a PBM named .tif: the PBM converter after the TIFF one reads it",
       {{"tiff_only", "gmc_a.so"}, {"pbm", "gmc_b.so"}},
       "bar.tif",
       pbm,
       {},
       {sr::kUnknownExtension}},
      {"a .pbm that is no image",
       {{"pbm", "gmc_p.so"}},
       "junk.pbm",
       "junk",
       {sr::kUnknownFormat},
       {}},
      {"a PBM cut short",
       {{"pbm", "gmc_p.so"}},
       "short.pbm",
       pbm.substr(0, 14),
       {sr::kInvalidData},
       {}},
      {"a converter handing over rows of the wrong length",
       {{"unpadded", "gmc_u.so"}},
       "bar.pbm",
       pbm,
       {sr::kInvalidData},
       {}},
  };
  IMAGE image;
  image.Create(21, 5);
  image.Fill(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto manager = ManagerWith(c.files);
    const fs::path path = dir_ / c.name;
    StorageWriteBytes(path, c.bytes);
    std::unique_ptr<IMAGE> loaded;
    EXPECT_EQ(manager->LoadImage(path.string(), &loaded), c.loadReports.empty() ? 1 : 0);
    EXPECT_EQ(loaded != nullptr, c.loadReports.empty());
    EXPECT_EQ(manager->ReportedCodes(), c.loadReports);
    // Holds for failed loads too: a converter's image that is rejected afterwards, such as the one
    // with wrong row lengths, must still be released.
    for (const auto& converter : manager->converters)
      EXPECT_EQ(LiveImages(*converter), 0) << converter->libraryPath;
    // Cleared so that the codes checked after the save are those of the save alone.
    manager->reported.clear();
    EXPECT_EQ(manager->SaveImage(path.string(), image), c.saveReports.empty() ? 1 : 0);
    EXPECT_EQ(manager->ReportedCodes(), c.saveReports);
    fs::remove(path);
  }
}

TEST_F(StorageConverters, AFailedSaveLeavesTheOldFileAndNoNewOne) {
  auto manager = ManagerWith({{"failing_write", "gmc_f.so"}});
  ASSERT_EQ(manager->converters.size(), 1u);
  const std::string library = manager->converters[0]->libraryPath;
  IMAGE image;
  image.Create(21, 5);
  image.Fill(1);
  const fs::path old = dir_ / "old.pbm";
  StorageWriteBytes(old, "the old image");
  // An unusual mode, so that a file replaced and then restored with default bits would be noticed.
  fs::permissions(old, fs::perms(0604));
  struct Case {
    fs::path target;
    Reports reports;
  };
  // The first two fail inside the converter's writing, the third before any file can exist. All
  // three must report once, with the library's path as the argument.
  const Case cases[] = {
      {old, {{sr::kCannotWrite, library}}},
      {dir_ / "new.pbm", {{sr::kCannotWrite, library}}},
      // Nothing can be made beside it: the converter tries the path itself
      // and tells why it cannot.
      {dir_ / "missing" / "new.pbm", {{sr::kPathNotFound, library}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    manager->reported.clear();
    EXPECT_EQ(manager->SaveImage(c.target.string(), image), 0);
    EXPECT_EQ(manager->reported, c.reports);
    // Checked in every round, also when the target is another file, together with the folder's
    // list, which must show neither a partial image nor a working file.
    EXPECT_EQ(StorageBytesOf(old), "the old image");
    EXPECT_EQ(fs::status(old).permissions(), fs::perms(0604));
    EXPECT_EQ(StorageFolderNames(dir_), std::vector<std::string>{"old.pbm"});
  }
}

TEST_F(StorageConverters, ATargetThatDoesNotOpenForWritingIsWrittenDirectly) {
  auto manager = ManagerWith({{"pbm", "gmc_p.so"}});
  IMAGE image;
  image.Create(21, 5);
  image.Fill(0);
  // A folder under the image's name: the converter cannot write it.
  const fs::path folder = dir_ / "folder.pbm";
  fs::create_directory(folder);
  // The refusal has to come from the converter, and the folder must neither be replaced by a file
  // nor gain a neighbour.
  EXPECT_EQ(manager->SaveImage(folder.string(), image), 0);
  EXPECT_EQ(manager->ReportedCodes(), Codes{sr::kAccessDenied});
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(StorageFolderNames(dir_), std::vector<std::string>{"folder.pbm"});

  // A file that refuses writing is the converter's to refuse.
  const fs::path locked = dir_ / "locked.pbm";
  StorageWriteBytes(locked, "kept");
  // Declared in the test body, so it is undone before TearDown, when the file must be removable
  // again.
  StorageWriteLock lock(locked);
  // The folder half above has already been checked by the time this skips.
  if (!lock.Holds()) GTEST_SKIP() << "nothing here keeps this user from writing a file";
  manager->reported.clear();
  EXPECT_EQ(manager->SaveImage(locked.string(), image), 0);
  EXPECT_EQ(manager->ReportedCodes(), Codes{sr::kAccessDenied});
  EXPECT_EQ(StorageBytesOf(locked), "kept");
  EXPECT_EQ(StorageFolderNames(dir_), (std::vector<std::string>{"folder.pbm", "locked.pbm"}));
}

TEST_F(StorageConverters, AConverterWithoutWritingFunctionsFailsOnlyTheSave) {
  // The missing functions do not stop the scan from taking this converter; they matter only when a
  // save needs them.
  auto manager = ManagerWith({{"read_only", "gmc_r.so"}});
  ASSERT_EQ(manager->converters.size(), 1u);
  const std::string library = manager->converters[0]->libraryPath;
  std::unique_ptr<IMAGE> image;
  ASSERT_EQ(manager->LoadImage(StorageImageFixture("bar_21x5.pbm").string(), &image), 1);
  EXPECT_EQ(manager->reported, Reports());
  // One target is new and one exists. The save is refused before either is touched, so the first
  // is never created and the second keeps its contents.
  for (const char* name : {"new.pbm", "old.pbm"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "old.pbm") StorageWriteBytes(dir_ / name, "old");
    manager->reported.clear();
    EXPECT_EQ(manager->SaveImage((dir_ / name).string(), *image), 0);
    EXPECT_EQ(manager->reported, (Reports{{sr::kCannotUseConverter, library}}));
  }
  EXPECT_EQ(StorageFolderNames(dir_), std::vector<std::string>{"old.pbm"});
  EXPECT_EQ(StorageBytesOf(dir_ / "old.pbm"), "old");
}

TEST_F(StorageConverters, EachCodeHasItsTextAndOnlyACancelButtonOverTheMainWindow) {
  struct Case {
    int code;
    const char* argument;
    const char* text;
  };
  // An empty text marks codes for which nothing is shown. The argument appears only in texts that
  // name the converter; access denied ignores it. A code without a text of its own falls back to a
  // general one that carries the number.
  const Case cases[] = {
      {sr::kOk, "", ""},
      {sr::kReported, "", ""},
      {sr::kCannotLoadConverter, "/lib/gmc_a.so",
       "The image converter /lib/gmc_a.so cannot be loaded."},
      {sr::kCannotUseConverter, "/lib/gmc_a.so",
       "The image converter /lib/gmc_a.so cannot be used: it lacks a function this operation "
       "needs."},
      {sr::kUnknownExtension, "", "No image converter can save a file with this extension."},
      {sr::kInvalidData, "", "The image file holds invalid data."},
      {sr::kInvalidData + 1, "", "The image file holds invalid data."},
      {sr::kAccessDenied, "/lib/gmc_a.so", "Access to the file is denied."},
      {4242, "/lib/gmc_a.so", "The image converter failed (error 4242)."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CStorageManager::ErrorText(c.code, c.argument), c.text) << c.code;
  // Every code the converters answer has a text of its own.
  std::vector<std::string> texts;
  // The search for a percent sign finds texts whose placeholder was left unfilled.
  for (int code : {1024, 1026, 1029, 1030, 1031, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 3512,
                   3513, 3514, 1})
    texts.push_back(CStorageManager::ErrorText(code, "x"));
  EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.empty() || t.find('%') != std::string::npos;
  }));
  // std::unique drops only equal neighbours, so the sort is what makes it find every repeated
  // text.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());

  // The real report: the message dialog over the main window, once the
  // progress of the read has ended; nothing for a code the converter told
  // the user itself.
  ProgressCreate(&main_);
  // The plain class, not the recording one, so that the real ReportError runs.
  CStorageManager manager;
  manager.ScanFolder(PluginFolder({{"unpadded", "gmc_u.so"}}).string());
  // Starts at -1 to tell a callback that never ran from a progress depth of 0.
  int depthAtMessage = -1;
  ui::Window* owner = nullptr;
  // Runs while the dialog is up, the only moment at which the depth and the owner can be observed.
  // It holds references to locals that outlive the load below.
  script_.beforeAnswer = [&](ui::Dialog& dialog) {
    depthAtMessage = ProgressDepth();
    owner = dialog.GetOwner() ? dialog.GetOwner() : dialog.GetParent();
  };
  std::unique_ptr<IMAGE> image;
  EXPECT_EQ(manager.LoadImage(StorageImageFixture("bar_21x5.pbm").string(), &image), 0);
  ASSERT_EQ(script_.shown.size(), 1u);
  EXPECT_EQ(script_.shown[0].text, "The image file holds invalid data.");
  EXPECT_EQ(script_.shown[0].buttons, std::vector<std::string>{"Cancel"});
  EXPECT_EQ(depthAtMessage, 0);
  EXPECT_EQ(owner, &main_);
  manager.ReportError(sr::kReported, "");
  manager.ReportError(sr::kOk, "");
  // Still the one dialog from the failed load: neither of the two calls above opened another.
  EXPECT_EQ(script_.shown.size(), 1u);
}

}  // namespace
