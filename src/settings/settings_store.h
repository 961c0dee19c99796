// The program's persistent settings: named values grouped in sections, kept
// in one INI file per user. Section and value names ignore ASCII case and
// keep the spelling they were first written with. Sections form a tree by
// their names: "Settings\KIVToolBar-1" lies below "Settings".
//
// Each value has a type: a 32-bit integer, a string or a block of bytes.
// The file says which by the form of the text after "=" (blanks around it
// trimmed), read in this order:
//
//   form in the file         type     value
//   -----------------------  -------  ----------------------------------------
//   "..." (quoted)           string   the text between the quotes, unescaped
//   \b and hex pairs         bytes    \b0D00FF is 0D 00 FF; blanks between
//                                     pairs are allowed; \b alone is no bytes
//   decimal as WriteInt      integer  -2147483648, 0, 17: an optional "-",
//     writes it                       no leading zero, no "+", not "-0",
//                                     within 32 bits
//   anything else            string   the text, unescaped: 0x10, +5, -0, 007
//
// A string is written on one line with its backslashes, line ends, tabs and
// other control bytes escaped (as \\, \r, \n, \t, \xHH), and quoted when
// it would otherwise read as an integer, has blanks at an end or starts with
// a quote: the string "5" is written "5" with its quotes, 5 alone is the
// integer. Every backslash of a string is escaped, so no string's form starts
// with the bytes mark \b: the string \b00 is written \\b00. Bytes are
// written as upper-case hex pairs without blanks.
//
// A file written before values had types carries no marks and is typed by
// the same rule: a decimal as WriteInt writes it is an integer, anything
// else a string (its writer never produced the bytes mark; a hand-typed \b
// not followed by whole hex pairs is read as the string it always was).
//
// A section lasts while it holds values; one made by CreateSection (a header
// alone in the file) lasts until its tree is removed, also when emptied. A
// section emptied by Remove disappears, and is not written, as it always was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class SettingType : uint8_t { kNone, kInt, kString, kBytes };

class SettingsStore {
 public:
  // Loads `path` when it exists; a missing or unreadable file gives an empty
  // store. Only the first 16 MiB of a file, and its first 100 000 sections
  // and values together, are read.
  explicit SettingsStore(std::filesystem::path path);

  // A store filled from INI text rather than a file; it has no path, so
  // Flush() fails. Lets the reader be exercised without touching the disk.
  static SettingsStore FromText(std::string_view text);

  // $SERIVOX_CONFIG_DIR/serivox.ini, else $XDG_CONFIG_HOME/serivox/serivox.ini,
  // else $HOME/.config/serivox/serivox.ini; empty when none of them is set.
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& Path() const { return path_; }

  // Absent values and texts that are not integers give `defaultValue`.
  // Decimal with an optional sign and 0x hexadecimal are accepted; values up
  // to 0xFFFFFFFF wrap into the signed range.
  int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const;
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const;
  bool Has(std::string_view section, std::string_view key) const;

  // Names of the values in `section`, in case-insensitive order.
  std::vector<std::string> Keys(std::string_view section) const;

  // Changes stay in memory until Flush(). An empty section or key name
  // cannot be stored: the write is refused and returns false.
  bool WriteInt(std::string_view section, std::string_view key, int32_t value);
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  void Remove(std::string_view section, std::string_view key);

  // ---- Typed values ----
  // The type of a value; kNone when it is absent.
  SettingType TypeOf(std::string_view section, std::string_view key) const;
  // Strict reads: true, with *out set, only for a value of that type; any
  // other value (or none) leaves *out unchanged. A string that looks like a
  // number is a string.
  bool ReadInt(std::string_view section, std::string_view key, int32_t* out) const;
  bool ReadString(std::string_view section, std::string_view key, std::string* out) const;
  bool ReadBytes(std::string_view section, std::string_view key, std::vector<uint8_t>* out) const;
  // Any bytes, zeros and 0xFF included; refused like WriteString.
  bool WriteBytes(std::string_view section, std::string_view key, std::span<const uint8_t> bytes);

  // ---- Sections ----
  // Every section, in case-insensitive order.
  std::vector<std::string> SectionNames() const;
  // Whether the section exists, or any section below it.
  bool HasSection(std::string_view section) const;
  // The names of the sections directly below `section` (their last
  // component), also of those that exist only as parents of deeper ones.
  std::vector<std::string> SubSectionNames(std::string_view section) const;
  // Creates an empty section; it stays (as a header alone in the file) until
  // removed. Refused (false) for an empty name.
  bool CreateSection(std::string_view section);
  // Removes the section and every section below it with all their values;
  // the removal holds through Flush's merge (sections the file gained
  // meanwhile below it are removed too, also when this store held nothing
  // of the tree), while values written after it are kept. The answer is
  // whether this store held any of the tree; an empty name is refused
  // (false, nothing recorded).
  bool RemoveSectionTree(std::string_view section);

  // Saves the changes made since the last successful flush on top of the
  // file as it is now, so values written meanwhile by another instance
  // survive. The file is replaced whole through a temporary beside it,
  // keeping the old file's permission bits; on failure the old file stays as
  // it was, the changes stay pending and the result is false. It fails when
  // the file as it is now could be read only in part (over the limits the
  // constructor names), and when the merged file would be over them: the
  // next start would lose what lies past the cut. Afterwards the store holds
  // the merged values.
  //
  // Saves take turns: each holds an exclusive lock on "<file>.lock", a file
  // left beside the settings file, from reading the file as it is now
  // through the replacement, so that no copy replaces the file between
  // another's read and rename. A save waits up to 5 seconds for the lock and
  // fails, as above, when it cannot be had.
  bool Flush();

  // The file form of the store's values (what Flush would write without
  // merging); FromText of it gives the same sections, values and types.
  std::string ToText() const;

 private:
  // ASCII case-insensitive ordering; transparent so lookups take views.
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  template <typename T>
  using NameMap = std::map<std::string, T, NameLess>;

 public:
  // The store's contents, named here for the file reader and writer.
  // One typed value: `number` for an integer, `text` for a string or the
  // bytes of a block.
  struct Value {
    SettingType type = SettingType::kString;
    int32_t number = 0;
    std::string text;
    bool operator==(const Value&) const = default;
  };
  struct Section {
    NameMap<Value> values;
    // Made by CreateSection (or read as a header alone): kept when empty.
    bool created = false;
  };
  using Sections = NameMap<Section>;

 private:
  // Changes since the last successful flush. Removed trees are applied to
  // the file first; a value change or section creation made before a tree
  // removal that covers it is dropped when the removal is recorded, so
  // everything left here came after the removals it falls under.
  struct Pending {
    std::vector<std::string> removedTrees;
    NameMap<bool> createdSections;
    // The new value, or nullopt for a removal.
    NameMap<NameMap<std::optional<Value>>> values;
    bool Empty() const { return removedTrees.empty() && createdSections.empty() && values.empty(); }
  };

  SettingsStore() = default;
  const Value* Find(std::string_view section, std::string_view key) const;
  bool Set(std::string_view section, std::string_view key, Value value);

  std::filesystem::path path_;
  Sections values_;
  Pending pending_;
};

// The process-wide store, opened at DefaultPath() on first use.
SettingsStore& AppProfile();

// Whether section `name` is `tree` or lies below it ("A\B" is below "A",
// "AB" is not), without regard to ASCII case.
bool SectionAtOrBelow(std::string_view name, std::string_view tree);
