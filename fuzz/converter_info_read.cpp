// Reads arbitrary bytes as a converter plug-in's extension list and as the
// information record its GetInfo fills. Nothing may crash or read outside
// the record; whatever the bytes, the key holds only upper-case entries,
// each introduced by a '.', none empty nor with a blank at either end; the
// pattern has one "*." entry for each of them; the default extension is the
// first entry and a file of that extension is matched; and the description
// never reaches the record's last byte nor carries a character that would
// break the file dialog's filter.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/storage_manager.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckConverterFields(const CDocumentStorage& storage) {
  const std::string& key = storage.extensionKey;
  Require(key.empty() == storage.defaultExtension.empty());
  Require(key.empty() == storage.filterPattern.empty());
  if (key.empty()) return;
  Require(key[0] == '.');
  size_t entries = 0;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    Require(!(c >= 'a' && c <= 'z') && c != ',' && c != '\0' && c != '/');
    // Blanks may stand inside an entry, never at its ends.
    const bool entryEnds = i + 1 == key.size() || key[i + 1] == '.';
    if (c == ' ') Require(key[i - 1] != '.' && !entryEnds);
    if (c == '.') {
      Require(!entryEnds);
      ++entries;
    }
  }
  size_t patterns = 0;
  for (size_t at = storage.filterPattern.find("*."); at != std::string::npos;
       at = storage.filterPattern.find("*.", at + 2))
    ++patterns;
  Require(patterns == entries);
  Require(storage.filterPattern.starts_with("*." + storage.defaultExtension));
  Require(storage.SupportsPath("name." + storage.defaultExtension));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDocumentStorage storage;
  storage.ReadExtensionList(std::string(reinterpret_cast<const char*>(data), size));
  CheckConverterFields(storage);

  SXIC_INFO info;
  std::memset(&info, 0, sizeof info);
  std::memcpy(&info, data, size < sizeof info ? size : sizeof info);
  CFileConverter converter;
  TakeConverterInfo(info, &converter);
  uint32_t flags = 0;
  std::memcpy(&flags, reinterpret_cast<const uint8_t*>(&info) + 4, sizeof flags);
  Require(converter.flags == flags);
  Require(converter.description.size() < sizeof info.description);
  for (const char c : converter.description)
    Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != '|');
  CheckConverterFields(converter);
  return 0;
}
