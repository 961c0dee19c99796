/*
 * Maps registry-style key paths onto sections of the one settings store behind AppProfile() and
 * reads and writes typed values there. A key object joins each path to its current key and turns
 * the result into a section name, under which its later reads and writes go. Rectangles and
 * objects pass through an archive and are stored as bytes. Writes change the store at once but
 * reach the file only on a flush, made by the outermost live batch or, with no batch alive, by
 * closing the key. The batch depth and the root's key name are shared by the whole process.
 */
#include "framework/kiv_registry.h"

#include "model/textfiles.h"
#include "settings/settings_store.h"

namespace {

std::string& RegistryKeyName() {
  static std::string name = "Serivox";
  return name;
}

// Number of KIVWriteBatch objects now alive. It is a plain int, so batches must not be opened from
// several threads at once.
int g_batchDepth = 0;

// Takes off one backslash at most. A second one stays, and SectionOf then refuses the path for its
// empty last component.
std::string_view WithoutTrailingBackslash(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

// The root itself or a key above it ("SOFTWARE", "SOFTWARE\Serivox").
bool IsRootOrAbove(std::string_view path) {
  const std::string root = KIVRegistryRoot();
  return !path.empty() && SectionAtOrBelow(WithoutTrailingBackslash(root), path);
}

// The section of a key path given without a trailing backslash: the path
// below the root, every component named.
bool SectionOf(std::string_view keyPath, std::string* section) {
  // Strictly below the root: its name, a backslash and at least one more
  // character.
  const std::string root = KIVRegistryRoot();
  // The root ends in a backslash, so a longer path leaves at least one character in rest, which
  // front() and back() need. "SOFTWARE\Serivox\serivox4\Options" leaves "Options"; the bare root
  // fails here.
  if (keyPath.size() <= root.size() || !SectionAtOrBelow(keyPath, WithoutTrailingBackslash(root))) {
    return false;
  }
  const std::string_view rest = keyPath.substr(root.size());
  if (rest.front() == '\\' || rest.back() == '\\' || rest.find("\\\\") != std::string_view::npos) {
    return false;
  }
  section->assign(rest);
  return true;
}

// `path` below `base` (a key path from the hive's root, empty at the root).
std::string Below(std::string_view base, std::string_view path) {
  if (base.empty()) return std::string(path);
  if (path.empty()) return std::string(base);
  std::string full(base);
  full += '\\';
  full += path;
  return full;
}

}  // namespace

const std::string& KIVRegistryKeyName() {
  return RegistryKeyName();
}

void SetKIVRegistryKeyName(std::string name) {
  RegistryKeyName() = std::move(name);
}

std::string KIVRegistryRoot() {
  std::string root = "SOFTWARE\\";
  // With an empty key name the root is "SOFTWARE\serivox4\", without a doubled backslash that
  // would make an empty component.
  if (!KIVRegistryKeyName().empty()) {
    root += KIVRegistryKeyName();
    root += '\\';
  }
  root += ExecutableProfileName();
  root += '\\';
  return root;
}

std::string MakeKIVRegistryPath(std::string_view section, std::string_view fullPath) {
  if (!fullPath.empty()) return std::string(fullPath);
  std::string path = KIVRegistryRoot();
  path += section;
  path += '\\';
  return path;
}

bool KIVRegistrySection(std::string_view keyPath, std::string* section) {
  return SectionOf(WithoutTrailingBackslash(keyPath), section);
}

// ---- KIVWriteBatch ----

KIVWriteBatch::KIVWriteBatch() : outermost_(g_batchDepth == 0) {
  // outermost_ was taken from the count before this step, so only a batch that found 0 flushes.
  ++g_batchDepth;
}

KIVWriteBatch::~KIVWriteBatch() {
  --g_batchDepth;
  // An inner batch left uncommitted does nothing here; its writes wait for the outermost one.
  if (outermost_ && !committed_) AppProfile().Flush();
}

bool KIVWriteBatch::Commit() {
  // Asked again, the batch answers as it did: a failed flush stays failed.
  if (committed_) return result_;
  // Set before the flush, so the destructor does not flush again even after a failure. Commit
  // therefore belongs after the operation's last write.
  committed_ = true;
  result_ = !outermost_ || AppProfile().Flush();
  return result_;
}

bool KIVWriteBatch::InProgress() {
  return g_batchDepth > 0;
}

// ---- CKIVRegistryKey ----

CKIVRegistryKey::CKIVRegistryKey(bool localMachine, bool readOnly)
    : localMachine_(localMachine), readOnly_(readOnly) {}

CKIVRegistryKey::~CKIVRegistryKey() {
  Close();
}

bool CKIVRegistryKey::CreateKey(std::string_view path) {
  if (readOnly_ || localMachine_) return false;
  const std::string full = Below(path_, WithoutTrailingBackslash(path));
  std::string section;
  if (!SectionOf(full, &section)) return false;
  SettingsStore& store = AppProfile();
  // Only a section really created counts as a write; opening an existing one causes no flush on
  // Close.
  if (!store.HasSection(section)) {
    if (!store.CreateSection(section)) return false;
    wrote_ = true;
  }
  // The current key moves only after every check has passed, so a failed call leaves the object on
  // its former key.
  path_ = full;
  section_ = std::move(section);
  open_ = true;
  return true;
}

bool CKIVRegistryKey::Open(std::string_view path) {
  openedPath_ = std::string(path);
  // Nothing of the program lives in the machine-wide hive.
  if (localMachine_) return false;
  const std::string full = Below(path_, WithoutTrailingBackslash(path));
  std::string section;
  if (SectionOf(full, &section)) {
    if (!AppProfile().HasSection(section)) return false;
    open_ = true;
  } else if (IsRootOrAbove(full)) {
    // Here section is still empty and open_ false, so values cannot be read or written, but path_
    // still serves as a base: Open("SOFTWARE\Serivox") and then Open("serivox4\Options") reaches
    // the section "Options".
    open_ = false;
  } else {
    return false;
  }
  path_ = full;
  section_ = std::move(section);
  return true;
}

void CKIVRegistryKey::Close() {
  // wrote_ outlasts moves to other keys, so this one flush covers writes made under each of them.
  // Its result is dropped; a caller that must know the outcome uses KIVWriteBatch::Commit.
  if (wrote_ && !KIVWriteBatch::InProgress()) AppProfile().Flush();
  wrote_ = false;
  open_ = false;
  path_.clear();
  section_.clear();
}

bool CKIVRegistryKey::WriteAllowed() const {
  return !readOnly_ && !localMachine_ && open_;
}

bool CKIVRegistryKey::Write(std::string_view name, int32_t value) {
  if (!WriteAllowed() || !AppProfile().WriteInt(section_, name, value)) return false;
  wrote_ = true;
  return true;
}

bool CKIVRegistryKey::Write(std::string_view name, std::string_view value) {
  if (!WriteAllowed() || !AppProfile().WriteString(section_, name, value)) return false;
  wrote_ = true;
  return true;
}

bool CKIVRegistryKey::Write(std::string_view name, std::span<const uint8_t> bytes) {
  if (!WriteAllowed() || !AppProfile().WriteBytes(section_, name, bytes)) return false;
  wrote_ = true;
  return true;
}

bool CKIVRegistryKey::Write(std::string_view name, const gfx::Rect& rect) {
  ui::Archive archive;
  archive.WriteI32(rect.left);
  archive.WriteI32(rect.top);
  archive.WriteI32(rect.right);
  archive.WriteI32(rect.bottom);
  return Write(name, std::span<const uint8_t>(archive.Bytes()));
}

bool CKIVRegistryKey::Write(std::string_view name, ui::ArchiveObject& object) {
  // Checked before serializing, so a refused write never runs the object's Serialize.
  if (!WriteAllowed()) return false;
  ui::Archive archive;
  object.Serialize(archive);
  // A failed archive is not stored, so the value already under this name stays.
  return !archive.Failed() && Write(name, std::span<const uint8_t>(archive.Bytes()));
}

bool CKIVRegistryKey::WriteWithClass(std::string_view name, ui::ArchiveObject* object) {
  if (!WriteAllowed()) return false;
  ui::Archive archive;
  archive.WriteObject(object);
  return !archive.Failed() && Write(name, std::span<const uint8_t>(archive.Bytes()));
}

bool CKIVRegistryKey::Write(std::string_view name, std::span<ui::ArchiveObject* const> objects) {
  if (!WriteAllowed()) return false;
  ui::Archive archive;
  archive.WriteObjectList(objects);
  return !archive.Failed() && Write(name, std::span<const uint8_t>(archive.Bytes()));
}

bool CKIVRegistryKey::Read(std::string_view name, int32_t* value) {
  // open_ also keeps machine-wide keys out, since neither Open nor CreateKey ever sets it for
  // them.
  return open_ && AppProfile().ReadInt(section_, name, value);
}

bool CKIVRegistryKey::Read(std::string_view name, std::string* value) {
  value->clear();
  return open_ && AppProfile().ReadString(section_, name, value);
}

bool CKIVRegistryKey::Read(std::string_view name, std::vector<uint8_t>* bytes) {
  bytes->clear();
  return open_ && AppProfile().ReadBytes(section_, name, bytes);
}

bool CKIVRegistryKey::Read(std::string_view name, gfx::Rect* rect) {
  std::vector<uint8_t> bytes;
  // Four 32-bit values make exactly 16 bytes; a shorter or longer value is refused, not partly
  // read.
  if (!Read(name, &bytes) || bytes.size() != 16) return false;
  ui::Archive archive(bytes);
  gfx::Rect read;
  if (!archive.ReadI32(&read.left) || !archive.ReadI32(&read.top) ||
      !archive.ReadI32(&read.right) || !archive.ReadI32(&read.bottom)) {
    return false;
  }
  *rect = read;
  return true;
}

bool CKIVRegistryKey::Read(std::string_view name, ui::ArchiveObject& object) {
  std::vector<uint8_t> bytes;
  if (!Read(name, &bytes)) return false;
  ui::Archive archive(bytes);
  // The same Serialize serves both directions; this archive was built over stored bytes, so the
  // object reads from it.
  object.Serialize(archive);
  return !archive.Failed();
}

bool CKIVRegistryKey::Read(std::string_view name, const ui::RuntimeClass* expected,
                           std::vector<std::unique_ptr<ui::ArchiveObject>>* list) {
  list->clear();
  std::vector<uint8_t> bytes;
  if (!Read(name, &bytes)) return false;
  ui::Archive archive(bytes);
  if (!archive.ReadObjectList(expected, list) || archive.Failed()) {
    // The list may already hold objects read before the failure; they are destroyed here so that
    // no partial list gets out.
    list->clear();
    return false;
  }
  return true;
}

std::unique_ptr<ui::ArchiveObject> CKIVRegistryKey::ReadWithClass(
    std::string_view name, const ui::RuntimeClass* expected) {
  std::vector<uint8_t> bytes;
  if (!Read(name, &bytes)) return nullptr;
  ui::Archive archive(bytes);
  std::unique_ptr<ui::ArchiveObject> object = archive.ReadObject(expected);
  // An object already built is destroyed on this return when the archive failed, so callers never
  // get a half-read one.
  if (archive.Failed()) return nullptr;
  return object;
}

bool CKIVRegistryKey::DeleteKey(std::string_view path, bool localMachine) {
  if (readOnly_ || localMachine || localMachine_) return false;
  std::string section;
  // The path is not joined to path_, and no key need be open for a deletion.
  if (!KIVRegistrySection(path, &section)) return false;
  // The removal is recorded also when this copy holds no such key: another
  // copy may have saved one since the store was loaded.
  const bool existed = AppProfile().RemoveSectionTree(section);
  // Set even when nothing existed, because the recorded removal must still reach the file through
  // a flush.
  wrote_ = true;
  // With "Settings\KIVKeyboard-0" current, deleting "Settings" resets the object; deleting
  // "Options" leaves it where it is.
  if (open_ && SectionAtOrBelow(section_, section)) {
    // The current key is gone: later writes must not bring it back.
    open_ = false;
    path_.clear();
    section_.clear();
  }
  return existed;
}
