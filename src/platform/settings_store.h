// The program's persistent settings: named values grouped in sections, kept
// in one INI file per user. Section and value names ignore ASCII case and
// keep the spelling they were first written with. Sections form a tree by
// their names: "Settings\KIVToolBar-1" lies below "Settings".
//
// Each value has a type: a 32-bit integer, a string or a block of bytes.
// (TODO: the file form of each type and the rule that types the values of a
// file written before values had types.)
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
  // store. Only the first 16 MiB of a file are read.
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
  // meanwhile below it are removed too), while values written after it are
  // kept. False when nothing was there.
  bool RemoveSectionTree(std::string_view section);

  // Saves the changes made since the last successful flush on top of the
  // file as it is now, so values written meanwhile by another instance
  // survive. The file is replaced whole through a temporary beside it; on
  // failure the old file stays as it was, the changes stay pending and the
  // result is false. Afterwards the store holds the merged values.
  bool Flush();

 private:
  // ASCII case-insensitive ordering; transparent so lookups take views.
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  template <typename Value>
  using NameMap = std::map<std::string, Value, NameLess>;
  using Section = NameMap<std::string>;
  using Sections = NameMap<Section>;
  // A pending change: the new text, or nullopt for a removal.
  using Changes = NameMap<NameMap<std::optional<std::string>>>;

  SettingsStore() = default;
  const std::string* Find(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::filesystem::path path_;
  Sections values_;
  Changes pending_;
};

// The process-wide store, opened at DefaultPath() on first use.
SettingsStore& AppProfile();
