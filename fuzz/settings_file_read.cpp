// Reads arbitrary bytes as the settings file. Nothing may crash; what is read
// is written out and read again with the same sections, values and types, and
// the written form is stable. A tree removal leaves nothing at or below it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_store.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The text is parsed a few times over; far larger inputs only cost time.
constexpr size_t kMaxInput = size_t{1} << 20;

void RequireSameValue(const SettingsStore& a, const SettingsStore& b, const std::string& section,
                      const std::string& key) {
  const SettingType type = a.TypeOf(section, key);
  Require(type != SettingType::kNone && b.TypeOf(section, key) == type);
  switch (type) {
    case SettingType::kInt: {
      int32_t x = 0;
      int32_t y = 1;
      Require(a.ReadInt(section, key, &x) && b.ReadInt(section, key, &y) && x == y);
      Require(a.GetInt(section, key, 0) == x);
      break;
    }
    case SettingType::kString: {
      std::string x;
      std::string y = "?";
      Require(a.ReadString(section, key, &x) && b.ReadString(section, key, &y) && x == y);
      Require(a.GetString(section, key, "") == x);
      break;
    }
    default: {
      std::vector<uint8_t> x;
      std::vector<uint8_t> y = {1};
      Require(a.ReadBytes(section, key, &x) && b.ReadBytes(section, key, &y) && x == y);
      int32_t untouched = 5;
      Require(!a.ReadInt(section, key, &untouched) && untouched == 5);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  SettingsStore store =
      SettingsStore::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = store.ToText();
  const SettingsStore again = SettingsStore::FromText(text);
  const std::vector<std::string> sections = store.SectionNames();
  Require(again.SectionNames() == sections);
  for (const std::string& section : sections) {
    Require(store.HasSection(section));
    const std::vector<std::string> keys = store.Keys(section);
    Require(again.Keys(section) == keys);
    for (const std::string& key : keys)
      RequireSameValue(store, again, section, key);
  }
  Require(again.ToText() == text);

  // Removing the tree of the first section's top component.
  if (!sections.empty()) {
    const std::string top = sections.front().substr(0, sections.front().find('\\'));
    if (!top.empty() && store.HasSection(top)) {
      Require(store.RemoveSectionTree(top));
      Require(!store.HasSection(top));
      Require(store.SubSectionNames(top).empty());
      const SettingsStore rest = SettingsStore::FromText(store.ToText());
      Require(!rest.HasSection(top));
      Require(rest.SectionNames() == store.SectionNames());
    }
  }
  return 0;
}
