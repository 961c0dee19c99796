/*
 * Holds the rules behind the metrics-file commands, apart from any window. List positions become
 * import flags, and numbers become the texts shown to the user. The Quick Save functions build on
 * one another, from a writable folder to a file name, a full path and a test for that path, and an
 * empty string passes up through them when no folder can be used. Kerning pairs that an import
 * left holding kKerningMarker are computed by AutoKernMarkedPairs, which finishes by clearing the
 * markers that remain.
 */
#include "editors/metrics_files.h"

#include <unistd.h>

#include <strings.h>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "model/font.h"
#include "model/font_metrics.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/textfiles.h"
#include "resources/resources.h"
#include "settings/user_folders.h"

namespace metrics_files {
namespace {

// "Import of metrics file %s was successful. ..."
constexpr int32_t kStatisticsText = 20003;
// "It happened %s ago.", "%i hours and ", "%i munutes", "%i seconds".
constexpr int32_t kAgeText = 20001;
constexpr int32_t kHoursText = 59579;
constexpr int32_t kMinutesText = 59580;
constexpr int32_t kSecondsText = 59581;

// A string of the table formatted with printf arguments, of any length.
std::string FormatText(int32_t id, ...) {
  // An id without a text gives an empty format and so an empty result. The arguments must match
  // the format's types, which is why callers cast 64-bit values to int.
  const std::string format = res::LoadTextOr(id, "");
  va_list args;
  va_start(args, id);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It uses up the copy of the argument list, leaving `args` fresh
  // for the second pass.
  const int size = std::vsnprintf(nullptr, 0, format.c_str(), copy);
  va_end(copy);
  std::string out;
  if (size > 0) {
    // The measured size leaves out the terminating zero, hence the extra byte.
    std::vector<char> buffer(size_t(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
    out.assign(buffer.data(), size_t(size));
  }
  va_end(args);
  return out;
}

bool FolderWritable(const std::string& folder) {
  // Creating a file in a folder needs both write and search permission on it.
  return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

// Each choice indexes a table whose order is that of the dialog's list. A position outside the
// table, such as -1 for no selection, adds no flag.
uint16_t AfmImportFlags(int metricsChoice, int kerningChoice, int otherChoice) {
  static constexpr uint16_t kMetrics[] = {0, FONT::kApplyWidths, FONT::kApplyWidthsWithin,
                                          FONT::kApplySmallerWidths, FONT::kApplyLargerWidths};
  static constexpr uint16_t kKerning[] = {0, FONT::kApplyKerningReplace, FONT::kApplyKerningAdd,
                                          FONT::kApplyKerningMark};
  static constexpr uint16_t kOther[] = {0, FONT::kApplyVerticalMetrics};
  uint16_t flags = 0;
  if (metricsChoice >= 0 && metricsChoice < int(std::size(kMetrics)))
    flags |= kMetrics[metricsChoice];
  if (kerningChoice >= 0 && kerningChoice < int(std::size(kKerning)))
    flags |= kKerning[kerningChoice];
  if (otherChoice >= 0 && otherChoice < int(std::size(kOther))) flags |= kOther[otherChoice];
  return flags;
}

uint16_t MmmImportFlags(int metricsChoice, int kerningChoice, int otherChoice) {
  // The kerning list's third item is empty and asks for nothing.
  uint16_t flags = 0;
  if (metricsChoice == 1) flags |= FONT::kApplyWidths;
  if (kerningChoice == 1) flags |= FONT::kApplyKerningReplace;
  if (otherChoice == 1) flags |= FONT::kApplyVerticalMetrics;
  return flags;
}

// Translates the import flags into what the MMM reader should load. Only the flags that
// MmmImportFlags can produce are looked at, and 0 means that nothing is wanted.
int MmmReadFlags(uint16_t importFlags) {
  int flags = 0;
  if (importFlags & FONT::kApplyWidths) flags |= FONT::kMmmWidths;
  if (importFlags & FONT::kApplyKerningReplace) flags |= FONT::kMmmKerning;
  if (importFlags & FONT::kApplyVerticalMetrics) flags |= FONT::kMmmNames;
  return flags;
}

// Percent to a fraction, capped at the whole: 10 gives 0.1 and 250 gives 1.0.
double AllowedDifference(uint32_t percent) {
  const double fraction = double(percent) / 100.0;
  return fraction > 1.0 ? 1.0 : fraction;
}

std::string ImportStatisticsText(const std::string& path, const METRICSCOMPARISON& stats) {
  // The order and types of the arguments are tied to the placeholders of the text in the string
  // table. The similarity is a fraction and is shown as a percentage.
  return FormatText(kStatisticsText, path.c_str(), int(stats.entries), int(stats.matched),
                    stats.similarity * 100.0, int(stats.average_difference), int(stats.pairs_found),
                    int(stats.pairs_new));
}

// Seconds appear only below one minute: 45 gives the seconds text, while 3725 gives 1 hour and 62
// - 60 = 2 minutes and drops the last 5 seconds. A time in the future, as after a clock change,
// counts as 0.
std::string QuickSaveAgeText(int64_t seconds) {
  const int64_t s = seconds < 0 ? 0 : seconds;
  std::string age;
  if (s / 3600 > 0) age += FormatText(kHoursText, int(s / 3600));
  if (s / 60 >= 1)
    age += FormatText(kMinutesText, int(s / 60 - 60 * (s / 3600)));
  else
    age += FormatText(kSecondsText, int(s));
  return FormatText(kAgeText, age.c_str());
}

std::string InfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "/a.b/font" becomes "/a.b/font.inf", while
  // "/a/font.afm" becomes "/a/font.inf".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".inf";
  return path.substr(0, dot) + ".inf";
}

std::string QuickSaveFolder() {
  if (FolderWritable(g_ProgramFolder)) {
    std::string folder = g_ProgramFolder;
    // back() needs a non-empty string, which FolderWritable has already made sure of.
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  const std::string user = UserDataFolder();
  // The user's folder is created if need be. An empty result means there is nowhere to save.
  if (user.empty() || !MakeFolders(user) || !FolderWritable(user)) return std::string();
  return user + "/";
}

std::string QuickSaveFileName(bool multipleMasters, bool previous) {
  return std::string(previous ? "~~SAVE." : "~SAVE.") + (multipleMasters ? "MMM" : "AFM");
}

std::string QuickSavePath(bool multipleMasters, bool previous) {
  const std::string folder = QuickSaveFolder();
  // Without a folder the path is empty, never a bare file name that would land in the current
  // directory.
  return folder.empty() ? std::string() : folder + QuickSaveFileName(multipleMasters, previous);
}

// Matches the current AFM snapshot only, ignoring letter case. The previous one and the MMM files
// do not count.
bool IsQuickSaveFile(const std::string& path) {
  const std::string snapshot = QuickSavePath(false, false);
  return !snapshot.empty() && strcasecmp(path.c_str(), snapshot.c_str()) == 0;
}

std::string FileDigest(const std::string& path) {
  std::vector<uint8_t> bytes;
  // A failed read gives an empty string, which no file's digest equals, since even an empty file
  // gives "0:" and the hash's start value.
  if (!ReadWholeFile(path.c_str(), kMaxReadFileBytes, &bytes)) return std::string();
  // 64-bit FNV-1a over the bytes, with the length: enough to tell one
  // snapshot from another, which is all that is asked of it.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%zu:%016llx", bytes.size(), (unsigned long long)hash);
  return text;
}

AUTOKERNPARAMS ImportAutoKernParams(FONT* font, int32_t master) {
  AUTOKERNPARAMS params;
  // The spacing scales with the design: an average capital width of 700 gives 70. Without a font
  // it is 0.
  params.space = font ? font->GetAverageCapWidth(master) / 10 : 0;
  params.keepTolerance = 0;
  params.allowPositive = 0;
  params.minimumValue = 10;
  return params;
}

namespace {

int32_t PairValue(const GLYPH* g, int32_t key, int32_t master) {
  GEOMCONTEXT context;
  context.master = master;
  return g->GetKerningValue(context, key);
}

// The right glyphs of the glyph's pairs that hold the marker in the master.
std::vector<int32_t> MarkedKeys(const GLYPH* g, int32_t master) {
  // Returned as a separate list, so callers can change or remove pairs while they walk it.
  std::vector<int32_t> keys;
  for (int32_t k = 0; k < g->kerningKeys.count; ++k) {
    const int32_t key = g->kerningKeys.data()[k];
    if (PairValue(g, key, master) == kKerningMarker) keys.push_back(key);
  }
  return keys;
}

}  // namespace

bool AutoKernMarkedPairs(FONT* font, int32_t master, const AUTOKERNPARAMS& params,
                         const std::function<bool(int32_t)>& step) {
  if (!font) return true;
  bool finished = true;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    // Called before the glyph is fetched, so empty slots are reported too. A true result stops the
    // run, and the function then returns false.
    if (step && step(i)) {
      finished = false;
      break;
    }
    GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    // The keys first: computing a pair may remove it from the list.
    for (int32_t key : MarkedKeys(g, master))
      AutoKernPair(font, i, key, params, master);
  }
  // A marker must never stay behind as a real value of 32767.
  ClearKerningMarkers(font, master);
  // The clearing above also follows a stopped run, so marked pairs not reached by then end up as 0
  // and not as computed values.
  return finished;
}

int32_t ClearKerningMarkers(FONT* font, int32_t master) {
  if (!font) return 0;
  int32_t changed = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    for (int32_t key : MarkedKeys(g, master)) {
      // Zeroing may take the pair out of the glyph's list, which is why the loop runs over the
      // copied keys.
      g->SetKerningPair(key, 0, master, 0, 1);
      ++changed;
    }
  }
  return changed;
}

}  // namespace metrics_files
