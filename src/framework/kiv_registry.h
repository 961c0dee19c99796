// The interface's persistent state lives in one tree of keys and values:
// "SOFTWARE\<registry key>\<profile>\" and below, where the registry key is
// "Serivox" and the profile the executable's name without extension. The
// tree is the program's settings store (AppProfile()): the key
// "SOFTWARE\Serivox\serivox4\Settings\KIVKeyboard-0" is the store's section
// "Settings\KIVKeyboard-0", and the profile sections the rest of the program
// uses ("Options", "General", "Recent File List", ...) are keys of the same
// tree. Paths compare without regard to ASCII case.
//
// Writes stay in memory until the operation that made them ends: each
// operation that writes (a whole interface save, one remembered folder)
// flushes the store once, through a KIVWriteBatch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive.h"
#include "platform/graphics.h"

// The application's registry key ("Serivox" unless set otherwise); empty
// leaves it and its backslash out of every path.
const std::string& KIVRegistryKeyName();
void SetKIVRegistryKeyName(std::string name);

// "SOFTWARE\<registry key>\<profile>\", the root of the program's tree.
std::string KIVRegistryRoot();

// `fullPath` itself when it is not empty (nothing added); otherwise the
// section path "SOFTWARE\<registry key>\<profile>\<section>\".
std::string MakeKIVRegistryPath(std::string_view section, std::string_view fullPath = {});

// The store section a key path names: the path relative to the root, with
// one trailing backslash removed. False for a path that is the root, lies
// above it or outside it, or has an empty component (two backslashes in a
// row, also right after the root, or a second trailing one).
bool KIVRegistrySection(std::string_view keyPath, std::string* section);

// Groups the writes of one operation into one flush of AppProfile(). Batches
// nest: only the outermost flushes.
class KIVWriteBatch {
 public:
  KIVWriteBatch();
  // Flushes when the outermost batch was not committed (the result is lost).
  ~KIVWriteBatch();
  KIVWriteBatch(const KIVWriteBatch&) = delete;
  KIVWriteBatch& operator=(const KIVWriteBatch&) = delete;
  // The outermost batch flushes and answers whether the file was written;
  // an inner one answers true. Called again, it answers as the first time
  // without flushing again.
  bool Commit();

  // Whether a batch is open: writes then wait for its flush.
  static bool InProgress();

 private:
  bool outermost_;
  bool committed_ = false;
  bool result_ = true;
};

// A key of the tree, used as a local object for one operation. The current
// key starts as the hive's root; Open and CreateKey take paths below the
// current key. Everything answers false on failure and throws nothing.
class CKIVRegistryKey {
 public:
  CKIVRegistryKey(bool localMachine, bool readOnly);
  ~CKIVRegistryKey();

  // Creates (and its parents) or opens the key; one trailing backslash is
  // ignored. Refused when read-only or outside the program's tree.
  bool CreateKey(std::string_view path);
  // Opens an existing key (one that holds values, was created, or has keys
  // below it). The root of the program's tree and the keys above it open
  // too, to reach the tree by relative paths, but hold no values.
  bool Open(std::string_view path);
  // Back to the hive's root. Writes made through this object outside any
  // batch are flushed here (and by the destructor), so none is lost.
  void Close();

  // The path last given to Open.
  const std::string& OpenedPath() const { return openedPath_; }
  // The store section of the current key (empty at the root).
  const std::string& CurrentSection() const { return section_; }

  bool Write(std::string_view name, int32_t value);
  bool Write(std::string_view name, std::string_view value);
  bool Write(std::string_view name, const char* value) {
    return Write(name, std::string_view(value));
  }
  bool Write(std::string_view name, std::span<const uint8_t> bytes);
  // 16 bytes: left, top, right, bottom.
  bool Write(std::string_view name, const gfx::Rect& rect);
  // The object's body (its Serialize).
  bool Write(std::string_view name, ui::ArchiveObject& object);
  // The object's class record and body.
  bool WriteWithClass(std::string_view name, ui::ArchiveObject* object);
  // A list of objects with their class records.
  bool Write(std::string_view name, std::span<ui::ArchiveObject* const> objects);

  // An integer value only: a string or bytes value fails; *value changes
  // only on success.
  bool Read(std::string_view name, int32_t* value);
  // A missing or non-string value gives "" and false; a stored empty string
  // "" and true.
  bool Read(std::string_view name, std::string* value);
  // A bytes value; on failure *bytes is emptied.
  bool Read(std::string_view name, std::vector<uint8_t>* bytes);
  // A 16-byte bytes value; *rect changes only on success.
  bool Read(std::string_view name, gfx::Rect* rect);
  // The object reads its body from the stored bytes; false when the value is
  // missing or the archive fails (the object may then hold part of it).
  bool Read(std::string_view name, ui::ArchiveObject& object);
  // A list of objects of classes derived from `expected`: the list is
  // emptied first, also when the value turns out missing; on failure it
  // stays empty.
  bool Read(std::string_view name, const ui::RuntimeClass* expected,
            std::vector<std::unique_ptr<ui::ArchiveObject>>* list);
  // One object with its class record; null on failure.
  std::unique_ptr<ui::ArchiveObject> ReadWithClass(std::string_view name,
                                                   const ui::RuntimeClass* expected);

  // Deletes the key at `path` (below the hive's root, not below the current
  // key; one trailing backslash ignored) and everything below it. Refused
  // (false, nothing changed) when read-only, for the local-machine flag and
  // for a path outside the program's tree. Otherwise the deletion is
  // recorded and holds through the flush even when this program's copy of
  // the settings lacks the key (another running copy may have saved it);
  // the answer is whether the key existed in this copy. When the current
  // key lies in the deleted tree the object goes back to the hive's root,
  // so its writes fail until a key is opened again.
  bool DeleteKey(std::string_view path, bool localMachine);

 private:
  bool WriteAllowed() const;

  bool localMachine_;
  bool readOnly_;
  bool open_ = false;  // the current key is a key of the tree, not the root
  bool wrote_ = false;
  std::string path_;     // the current key's path below the hive's root
  std::string section_;  // its store section
  std::string openedPath_;
};
