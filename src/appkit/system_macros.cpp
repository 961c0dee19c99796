#include "appkit/system_macros.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "model/textfiles.h"

SYSTEM_MACRO_LIST g_SystemMacros;

namespace {

// Looked up in this order, so a prefix takes the first event it begins:
// "T" is TTH, not Tool.
constexpr struct {
  const char* name;
  int32_t event;
} kMacroEventNames[] = {
    {"Init", kMacroEventInit},           {"Done", kMacroEventDone},
    {"Open", kMacroEventOpen},           {"Save", kMacroEventSave},
    {"Glyph", kMacroEventGlyph},         {"Font", kMacroEventFont},
    {"Metrics", kMacroEventMetrics},     {"Node", kMacroEventNode},
    {"Hint", kMacroEventHint},           {"Selection", kMacroEventSelection},
    {"Guide", kMacroEventGuide},         {"Bitmap", kMacroEventBitmap},
    {"Component", kMacroEventComponent}, {"TTH", kMacroEventTTH},
    {"FontsList", kMacroEventFontsList}, {"Tool", kMacroEventTool},
    {"Preview", kMacroEventPreview},
};

constexpr char kMacroTitleMarker[] = "#SXM: ";
constexpr size_t kMacroTitleMarkerLength = sizeof kMacroTitleMarker - 1;

char LowerAsciiForMacroEvent(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The file name of path without its folder and its last extension.
std::string MacroFileStem(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Cuts text to at most limit bytes, backing off to the start of a UTF-8
// sequence so a cut never leaves half a character.
std::string CutMacroName(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
  return text;
}

// The title from the first line of lines, as ReadMacroTitle gives it.
bool MacroTitleFromFirstLine(TextLineSource& lines, const std::string& path, std::string* title,
                             size_t limit) {
  *title = CutMacroName(MacroFileStem(path), limit);
  std::string line;
  // One byte more than a title may hold, so CutMacroName sees where the
  // character at the limit starts.
  if (!lines.ReadLine(line, kMacroTitleMarkerLength + limit + 1)) return false;
  if (line.compare(0, kMacroTitleMarkerLength, kMacroTitleMarker) != 0) return false;
  *title = CutMacroName(line.substr(kMacroTitleMarkerLength), limit);
  return true;
}

// The names of the real folders in folder (not symbolic links to one, not
// hidden ones), sorted byte-wise.
std::vector<std::string> ListMacroEventFolders(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat info;
    if (lstat((folder + entry->d_name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool SYSTEM_MACRO::Load(const std::string& path, int32_t eventCode) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path.c_str(), kMacroFileMax, &bytes)) return false;
  std::string prepared;
  prepared.reserve(bytes.size() + 1);
  for (const uint8_t byte : bytes)
    if (byte != '\r') prepared.push_back(static_cast<char>(byte));
  while (!prepared.empty() && static_cast<unsigned char>(prepared.back()) <= 32)
    prepared.pop_back();
  prepared.push_back('\n');

  // The title comes from the bytes already read rather than a second open,
  // so it always belongs to the text that runs.
  TextLineSource lines(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  MacroTitleFromFirstLine(lines, path, &title, kMacroNameMax);
  event = eventCode;
  module = CutMacroName(MacroFileStem(path), kMacroNameMax);
  text = std::move(prepared);
  return true;
}

bool ReadMacroTitle(std::string* title, size_t limit, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *title = CutMacroName(MacroFileStem(path), limit);
    return false;
  }
  TextLineSource lines(f);
  const bool named = MacroTitleFromFirstLine(lines, path, title, limit);
  std::fclose(f);
  return named;
}

bool IsPythonIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

int32_t SYSTEM_MACRO_LIST::EventFromName(const char* name) {
  if (!name) return -1;
  const char* dot = std::strchr(name, '.');
  const size_t length = dot ? size_t(dot - name) : std::strlen(name);
  for (const auto& entry : kMacroEventNames) {
    if (std::strlen(entry.name) < length) continue;
    bool prefix = true;
    for (size_t i = 0; i < length && prefix; ++i)
      prefix = LowerAsciiForMacroEvent(entry.name[i]) == LowerAsciiForMacroEvent(name[i]);
    if (prefix) return entry.event;
  }
  return -1;
}

void SYSTEM_MACRO_LIST::Scan() {
  Clear();
  if (g_ProgramFolder.empty()) return;
  const std::string root = g_ProgramFolder + "macros/system/";
  ScanFolder(root, kEventOfEachFile);
  for (const std::string& name : ListMacroEventFolders(root)) {
    const int32_t event = EventFromName(name.c_str());
    if (event >= 0) ScanFolder(root + name + "/", event);
  }
}

void SYSTEM_MACRO_LIST::ScanFolder(const std::string& folder, int32_t event) {
  for (const std::string& name : ListFilesWithSuffix(folder, ".py")) {
    if (name[0] == '.') continue;  // hidden, like the folders
    const int32_t fileEvent = event == kEventOfEachFile ? EventFromName(name.c_str()) : event;
    if (fileEvent < 0) continue;
    auto macro = std::make_unique<SYSTEM_MACRO>();
    if (macro->Load(folder + name, fileEvent)) macros.push_back(std::move(macro));
  }
}

void SYSTEM_MACRO_LIST::Clear() {
  macros.clear();
  cursor_ = 0;
  ClearComboItems();
}

void SYSTEM_MACRO_LIST::ClearComboItems() {
  comboItems.clear();
}

int32_t SYSTEM_MACRO_LIST::CountForEvent(int32_t event) {
  cursor_ = 0;
  int32_t count = 0;
  for (const auto& macro : macros)
    if (macro->event == event) ++count;
  return count;
}

int32_t SYSTEM_MACRO_LIST::FindNext(int32_t event, bool restart) {
  if (restart) cursor_ = 0;
  while (cursor_ < Count()) {
    const int32_t index = cursor_++;
    if (macros[size_t(index)]->event == event) return index;
  }
  return -1;
}

int32_t SYSTEM_MACRO_LIST::OrdinalOf(int32_t event, int32_t index) const {
  int32_t ordinal = -1;
  for (int32_t i = 0; i <= index && i < Count(); ++i)
    if (macros[size_t(i)]->event == event) ++ordinal;
  return ordinal;
}

int32_t SYSTEM_MACRO_LIST::FindNth(int32_t event, int32_t n) const {
  if (n < 0) return -1;
  int32_t seen = -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (macros[size_t(i)]->event == event && ++seen == n) return i;
  return -1;
}

const SYSTEM_MACRO* SYSTEM_MACRO_LIST::At(int32_t index) const {
  return index >= 0 && index < Count() ? macros[size_t(index)].get() : nullptr;
}
