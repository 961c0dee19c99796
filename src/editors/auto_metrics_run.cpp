/*
 * Turns dialog choices, or just the average width for the shortcuts, into parameter records and
 * applies automatic spacing, kerning and kerning resets to a font. A kerning list is a text file
 * with a title line followed by lines of text; each line becomes glyphs, and each pair of
 * neighbours goes through AutoKernPair. The long runs ask a step callback before each line or
 * glyph and stop when it returns true, keeping what is done. Functions that change the font set
 * its modified flag themselves and do nothing without a font.
 */
#include "editors/auto_metrics_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <set>

#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"
#include "model/textfiles.h"

namespace auto_metrics_run_detail {

// Divisors of the average width for the space presets, and the inflation of
// each inflation preset.
constexpr int kSpaceDivisors[kSpacePresets] = {40, 25, 15, 8, 5};
constexpr int kKernDivisors[kSpacePresets] = {25, 17, 10, 7, 5};
constexpr double kInflations[kInflationPresets] = {0.1, 0.3, 0.55, 0.73, 1.0};
// The Shift shortcuts.
constexpr int kShortcutSpaceDivisor = 15;
constexpr double kShortcutInflation = 0.7;
constexpr int kShortcutKernDivisor = 10;
constexpr int kShortcutMinimumDivisor = 50;

// A plain cast would make large numbers negative: 4000000000 becomes 2147483647 here.
int32_t Clamp32(uint32_t value) {
  return int32_t(std::min<uint32_t>(value, uint32_t(INT32_MAX)));
}

// The first `limit` bytes of the regular file at path (all of it when
// wholeOrNothing and it is no larger; false when it is larger).
bool ReadRegularFile(const std::string& path, size_t limit, bool wholeOrNothing,
                     std::string* bytes) {
  bool cut = false;
  if (!ReadRegularFileStart(path, limit, bytes, &cut)) return false;
  // A file that must be whole is refused when cut, and the part already read is cleared so that no
  // caller works on half a list.
  if (cut && wholeOrNothing) {
    bytes->clear();
    return false;
  }
  return true;
}

// The line starting at `from` (without its end), at most `most` characters
// of it; `from` moves past the line's end.
std::string NextLine(const std::string& bytes, size_t* from, size_t most) {
  // Takes "\n", "\r" and "\r\n" each as one line end: in "ab\r\ncd" from 0 the line is "ab" and
  // the next start is 4. Characters beyond `most` are dropped, not left over as another line. The
  // start must not lie past the end of the bytes, or substr throws; at the end itself the line is
  // empty.
  const size_t start = *from;
  size_t end = bytes.find_first_of("\r\n", start);
  if (end == std::string::npos) end = bytes.size();
  size_t next = end;
  if (next < bytes.size() && bytes[next] == '\r') ++next;
  if (next < bytes.size() && bytes[next] == '\n') ++next;
  *from = next;
  return bytes.substr(start, std::min(end - start, most));
}

}  // namespace auto_metrics_run_detail

namespace amr = auto_metrics_run_detail;

// ---------------------------------------------------------------------------
// Parameter records

int DialogAverageWidth(int averageCapWidth) {
  return averageCapWidth == 0 ? kDefaultAverageWidth : averageCapWidth;
}

AUTOSPACEPARAMS AutoSpaceParamsOf(const AUTOSPACE_CHOICES& choices, int averageCapWidth) {
  const int average = DialogAverageWidth(averageCapWidth);
  AUTOSPACEPARAMS p;
  // Integer division: an average of 700 with preset 2 gives 700 / 15 = 46 on both sides. A preset
  // outside the table, "Custom" included, takes the typed values.
  if (choices.spacePreset >= 0 && choices.spacePreset < kSpacePresets) {
    p.left = p.right = average / amr::kSpaceDivisors[choices.spacePreset];
  } else {
    p.left = choices.customLeft;
    p.right = choices.customRight;
  }
  p.keepTolerance = choices.keepRule == 1 ? double(choices.keepPercent) / 100.0 : 0.0;
  // No selection (-1) falls back to the weakest inflation, 0.1, instead of reading outside the
  // table.
  p.inflation = amr::kInflations[std::clamp(choices.inflationPreset, 0, kInflationPresets - 1)];
  // Undoes the deletion of the first row: row 0 gives scope 1 normally, but 0 + 1 + 1 = 2 when
  // that row was removed. No selection counts as row 0.
  p.scope = uint16_t(std::max(choices.scopeItem, 0) + 1 + (choices.firstScopeRemoved ? 1 : 0));
  return p;
}

AUTOKERNPARAMS AutoKernParamsOf(const AUTOKERN_CHOICES& choices, int averageCapWidth) {
  const int average = DialogAverageWidth(averageCapWidth);
  AUTOKERNPARAMS p;
  if (choices.spacePreset >= 0 && choices.spacePreset < kSpacePresets)
    p.space = average / amr::kKernDivisors[choices.spacePreset];
  else
    p.space = choices.customSpace;
  p.keepTolerance = choices.keepRule == 1 ? double(choices.keepPercent) / 100.0 : 0.0;
  // Only a removed first row needs adding back; the list scope is the last row, and its removal
  // moves nothing.
  p.scope = uint16_t(std::max(choices.scopeItem, 0) + 1 + (choices.firstScopeRemoved ? 1 : 0));
  p.listIndex = choices.listItem;
  p.maximumPairs = amr::Clamp32(choices.maximumPairs);
  p.allowPositive = choices.allowPositive != 0 ? 1 : 0;
  p.minimumValue = amr::Clamp32(choices.minimumValue);
  return p;
}

// Unlike the dialogs' records, the shortcuts put no default in place of an average of 0, so the
// spaces then come out 0.
AUTOSPACEPARAMS AutoSpaceShortcut(int averageCapWidth) {
  AUTOSPACEPARAMS p;
  p.left = p.right = averageCapWidth / amr::kShortcutSpaceDivisor;
  p.keepTolerance = 0;
  p.inflation = amr::kShortcutInflation;
  p.scope = 1;
  return p;
}

AUTOKERNPARAMS AutoKernShortcut(int averageCapWidth) {
  AUTOKERNPARAMS p;
  p.space = averageCapWidth / amr::kShortcutKernDivisor;
  p.keepTolerance = 0;
  p.allowPositive = 0;
  // With an average of 700 the wanted space is 70 and the minimum value 14.
  p.minimumValue = averageCapWidth / amr::kShortcutMinimumDivisor;
  p.scope = 1;
  return p;
}

// ---------------------------------------------------------------------------
// Kerning lists

namespace kerning_lists {

bool ReadTitle(const std::string& path, std::string* title) {
  std::string head;
  // The title and its line end, whatever they are.
  if (!amr::ReadRegularFile(path, kMaxTitleChars + 2, false, &head)) return false;
  size_t from = 0;
  *title = amr::NextLine(head, &from, kMaxTitleChars);
  return true;
}

std::vector<KERNING_LIST> FindLists() {
  std::vector<KERNING_LIST> lists;
  for (const std::string& path : ListProgramFilesWithSuffix("kerning/", ".txt")) {
    // A list too large to run is not offered.
    struct stat st {};
    // A file that cannot be examined is left out as well. The size limit is the one RunList
    // applies.
    if (::stat(path.c_str(), &st) != 0 || uint64_t(st.st_size) > uint64_t(kMaxFileBytes)) continue;
    KERNING_LIST list;
    if (!ReadTitle(path, &list.title)) continue;
    list.path = path;
    lists.push_back(std::move(list));
  }
  return lists;
}

std::vector<std::pair<int32_t, int32_t>> PairsOfLine(FONT* font, const std::string& line) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  if (!font) return pairs;
  int32_t glyphs[kMaxLineGlyphs];
  const std::string text = line.substr(0, kMaxLineChars);
  const int n = TextToGlyphs(glyphs, kMaxLineGlyphs, text.c_str(), font, nullptr, -1);
  // The pairs overlap: "AVA" gives (A, V) and (V, A). Fewer than two glyphs give no pair.
  for (int i = 0; i + 1 < n; ++i)
    pairs.emplace_back(glyphs[i], glyphs[i + 1]);
  return pairs;
}

LIST_RUN RunList(FONT* font, const std::string& path, const AUTOKERNPARAMS& params, int32_t master,
                 const STEP& step) {
  LIST_RUN run;
  std::string bytes;
  // Opened stays false here, which tells a list that could not be read from one that yielded no
  // pairs.
  if (!font || !amr::ReadRegularFile(path, kMaxFileBytes, true, &bytes)) return run;
  run.opened = true;
  const int64_t total = int64_t(bytes.size());
  size_t at = 0;
  amr::NextLine(bytes, &at, kMaxTitleChars);  // the title
  while (at < bytes.size()) {
    // The callback gets the byte position as progress, the title line included.
    if (step && step(int64_t(at), total)) {
      run.cancelled = true;
      break;
    }
    const std::string line = amr::NextLine(bytes, &at, kMaxLineChars);
    for (const auto& [left, right] : PairsOfLine(font, line)) {
      if (!font->GetGlyph(left)) continue;
      // Counts the pairs that got a value, before the limits below are applied; pairs removed
      // there are not taken off the count.
      run.pairs += AutoKernPair(font, left, right, params, master);
    }
  }
  // Reached after a cancel too, so the pairs already made are limited like those of a full run.
  // Both calls work on the font, not on the list's pairs alone.
  font->LimitKerningPairs(params.maximumPairs, master);
  font->RemoveSmallKerning(params.minimumValue, master);
  font->modified = 1;
  return run;
}

}  // namespace kerning_lists

bool AutoSpaceFont(FONT* font, const AUTOSPACEPARAMS& params, int32_t master,
                   const kerning_lists::STEP& step) {
  // Without a font there is nothing to cancel, so the run counts as whole.
  if (!font) return true;
  bool whole = true;
  const int32_t count = font->glyphs.count;
  for (int32_t i = 0; i < count; ++i) {
    if (step && step(i, count)) {
      whole = false;
      break;
    }
    if (font->GetGlyph(i)) AutoSpaceGlyph(font, i, params, master);
  }
  font->modified = 1;
  return whole;
}

// ---------------------------------------------------------------------------
// Reset Kerning

namespace kerning_reset {

// Returns the left glyphs of the pairs reset, one entry for each pair, so a glyph may appear more
// than once: "AVAV" gives A, V, A.
std::vector<int32_t> ResetLinePairs(FONT* font, const std::vector<int32_t>& line, int32_t master) {
  std::vector<int32_t> done;
  if (!font || line.size() < 2) return done;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    GLYPH* g = font->GetGlyph(line[i]);
    if (!g) continue;
    g->SetKerningPair(line[i + 1], 0, master, 0, 1);
    font->modified = 1;
    done.push_back(line[i]);
  }
  return done;
}

std::vector<int32_t> ResetLineGlyphs(FONT* font, const std::vector<int32_t>& line, int32_t master) {
  std::vector<int32_t> done;
  if (!font) return done;
  std::set<int32_t> seen;
  for (int32_t index : line) {
    GLYPH* g = font->GetGlyph(index);
    // The order of the tests matters: the glyph must exist before its pairs are counted, and only
    // glyphs with kerning enter the set. A glyph repeated in the line is thus reset and reported
    // once.
    if (!g || g->KerningCount() == 0 || !seen.insert(index).second) continue;
    g->ResetKerning(master);
    // Follows the reset of the one master, so that pairs left with nothing but zeros go.
    g->RemoveZeroKerning();
    font->modified = 1;
    done.push_back(index);
  }
  return done;
}

void LimitPairs(FONT* font, uint32_t limit, int32_t master) {
  if (!font) return;
  font->LimitKerningPairs(amr::Clamp32(limit), master);
  font->modified = 1;
}

void DeleteSmallPairs(FONT* font, uint32_t threshold, bool allMasters, int32_t master) {
  if (!font) return;
  // Master -1 stands for all masters.
  font->RemoveSmallKerning(amr::Clamp32(threshold), allMasters ? -1 : master);
  font->modified = 1;
}

void ResetFont(FONT* font, int32_t master) {
  if (!font) return;
  font->ResetKerning(master);
  // The glyph table can hold empty places, hence the test for null.
  for (GLYPH* g : font->glyphs)
    if (g) g->RemoveZeroKerning();
  font->modified = 1;
}

}  // namespace kerning_reset
