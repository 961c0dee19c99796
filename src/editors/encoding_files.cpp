#include "editors/encoding_files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/cidcmap.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/textfiles.h"
#include "settings/user_folders.h"

namespace encoding_files {

namespace {

constexpr char kEncodingFolder[] = "encoding/";
constexpr char kCIDPrefix[] = "CID_";
// The codes a CMap is searched over: two bytes, 0xFFFF left out.
constexpr int32_t kLastCMapCode = 0xFFFE;

}  // namespace

int NextEncodingId(const ENCODINGLIST& list) {
  int largest = 0;
  for (int i = 0; i < list.Count(); ++i)
    largest = std::max(largest, list.Entry(i).id);
  return largest + 1;
}

std::string ProposedFileName(int id) {
  return "user" + std::to_string(id);
}

std::string ProposedEncodingName(const char* fontName, int id) {
  return std::string(fontName ? fontName : "") + " #" + std::to_string(id);
}

std::string EncodingSaveFolder() {
  const std::string program = ProgramPath(kEncodingFolder);
  if (!g_ProgramFolder.empty() && access(program.c_str(), W_OK) == 0) return program;
  // An installed program's folder is not the user's to write: the user's
  // copy of the folder, which the list reads before the program's.
  const std::string user = UserCopyPath(kEncodingFolder);
  MakeFolders(user);
  return user;
}

bool ReadCIDName(const char* name, long* cid) {
  if (!name || std::strncmp(name, kCIDPrefix, sizeof kCIDPrefix - 1) != 0) return false;
  const char* digits = name + sizeof kCIDPrefix - 1;
  // The formatted scan skips blanks before the number too; the base follows
  // the prefix as it does.
  const char* start = digits;
  while (std::isspace(static_cast<unsigned char>(*start)))
    ++start;
  if (*start == '+' || *start == '-') ++start;
  if (!std::isdigit(static_cast<unsigned char>(*start))) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(digits, &end, 0);
  if (end == digits) return false;
  // Past the range: a number no CMap reaches.
  *cid = errno == ERANGE ? (value < 0 ? -1 : LONG_MAX) : value;
  return true;
}

int AssignUnicodesFromCMap(FONT& font, const CIDCMAP& cmap) {
  font.ClearUnicodes();
  int32_t largest = -1;
  for (int32_t code = 0; code <= kLastCMapCode; ++code) {
    const uint16_t cid = cmap.GetCID(code >> 8, code & 0xFF);
    if (cid != CIDCMAP::kUnmapped) largest = std::max<int32_t>(largest, cid);
  }
  if (largest < 0) return 0;
  // Codes in ascending order: of several codes of one CID the highest stays.
  std::vector<uint16_t> codeOfCID(size_t(largest) + 1, 0);
  for (int32_t code = 0; code <= kLastCMapCode; ++code) {
    const uint16_t cid = cmap.GetCID(code >> 8, code & 0xFF);
    if (cid != CIDCMAP::kUnmapped) codeOfCID[cid] = uint16_t(code);
  }
  int given = 0;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    GLYPH* glyph = font.GetGlyph(i);
    long cid = -1;
    if (!glyph || !ReadCIDName(glyph->Name(), &cid)) continue;
    if (cid < 0 || cid > largest || codeOfCID[size_t(cid)] == 0) continue;
    glyph->AddUnicode(codeOfCID[size_t(cid)]);
    ++given;
  }
  return given;
}

int ExpandNameTable(const FONT& font, NAMETABLE& table, bool replace) {
  int changed = 0;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    if (!glyph || !glyph->Name() || !glyph->Name()[0] || glyph->UnicodeCount() < 1) continue;
    const uint16_t value = glyph->GetUnicode(0);
    if (value == 0xFFFF) continue;  // the table cannot hold it
    const int entry = table.FindName(glyph->Name());
    if (entry < 0) {
      if (table.AddEntry(glyph->Name(), value) >= 0) ++changed;
    } else if (replace && table.Entry(entry).unicode != value) {
      if (table.SetUnicode(entry, value)) ++changed;
    }
  }
  return changed;
}

}  // namespace encoding_files
