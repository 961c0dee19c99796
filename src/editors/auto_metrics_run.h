// The rules behind the metrics window's automatic metrics, automatic kerning
// and Reset Kerning, free of any window: the dialogs' choices turned into
// parameter records, the shortcuts' fixed records, the kerning list files
// and the runs over a font, so that the dialogs and commands only call them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editors/auto_metrics.h"

class FONT;

// ---------------------------------------------------------------------------
// Parameter records from the dialogs' choices

// The average width a dialog computes with: the average capital width, or
// 500 for a font without capitals.
constexpr int kDefaultAverageWidth = 500;
int DialogAverageWidth(int averageCapWidth);

// What the automatic metrics dialog shows.
struct AUTOSPACE_CHOICES {
  int scopeItem = 0;  // item of the scope list as shown
  int firstScopeRemoved = 0;
  int spacePreset = 2;  // "Very little" .. "A lot of", then "Custom"
  int32_t customLeft = 30;
  int32_t customRight = 30;
  int keepRule = 0;  // 1: keep when the change is small
  uint32_t keepPercent = 10;
  int inflationPreset = 2;  // "Very little" .. "Very greatly"
};
constexpr int kSpacePresets = 5;  // the item after them is "Custom"
constexpr int kInflationPresets = 5;

// The record of the dialog's OK for the font's average capital width
// (500 when it is 0).
AUTOSPACEPARAMS AutoSpaceParamsOf(const AUTOSPACE_CHOICES& choices, int averageCapWidth);

// What the automatic kerning dialog shows.
struct AUTOKERN_CHOICES {
  int scopeItem = 0;
  int firstScopeRemoved = 0;
  int listItem = -1;
  int spacePreset = 2;  // "Very little" .. "A lot", then "Custom"
  int32_t customSpace = 40;
  int keepRule = 0;
  uint32_t keepPercent = 10;
  int allowPositive = 0;
  uint32_t maximumPairs = 1024;
  uint32_t minimumValue = 10;
};

AUTOKERNPARAMS AutoKernParamsOf(const AUTOKERN_CHOICES& choices, int averageCapWidth);

// The records of the Shift shortcuts, which take the average as it is (0
// for a font without capitals).
AUTOSPACEPARAMS AutoSpaceShortcut(int averageCapWidth);
AUTOKERNPARAMS AutoKernShortcut(int averageCapWidth);

// ---------------------------------------------------------------------------
// Kerning list files: a title line, then one text per line in the escaped
// glyph-text form whose neighbouring glyphs are the pairs to kern.

namespace kerning_lists {

constexpr size_t kMaxTitleChars = 255;
constexpr size_t kMaxLineChars = 128;
constexpr int kMaxLineGlyphs = 64;
// Larger files are not read.
constexpr size_t kMaxFileBytes = size_t(16) << 20;

struct KERNING_LIST {
  std::string title;
  std::string path;  // the full path, whatever the working folder
};

// The title of the list at path (its first line, at most kMaxTitleChars);
// false when it is no readable regular file.
bool ReadTitle(const std::string& path, std::string* title);
// The readable lists of the program's "kerning" folder (and the user's
// copies), ordered by file name.
std::vector<KERNING_LIST> FindLists();

// One step of a long run: the position reached of the whole; true asks the
// run to stop.
using STEP = std::function<bool(int64_t position, int64_t total)>;

struct LIST_RUN {
  bool opened = false;
  bool cancelled = false;
  int32_t pairs = 0;  // pairs the renderer gave a value
};

// Kerns every pair of neighbouring glyphs of the list's lines (whose left
// glyph exists) in master `master`, then keeps the params' maximum of the
// master's pairs and removes those below its minimum. A cancelled run still
// limits and removes. Marks the font modified when the file was read.
LIST_RUN RunList(FONT* font, const std::string& path, const AUTOKERNPARAMS& params, int32_t master,
                 const STEP& step);

// The pairs of a list's text line (glyph indexes of the font, left then
// right); lines of fewer than two glyphs give none.
std::vector<std::pair<int32_t, int32_t>> PairsOfLine(FONT* font, const std::string& line);

}  // namespace kerning_lists

// Sidebearings of every glyph of the font in master `master`; stops when a
// step asks to. Marks the font modified. False when it was stopped.
bool AutoSpaceFont(FONT* font, const AUTOSPACEPARAMS& params, int32_t master,
                   const kerning_lists::STEP& step);

// ---------------------------------------------------------------------------
// Reset Kerning. Each operation marks the font modified when it ran.

namespace kerning_reset {

enum OPERATION : int {
  kCurrentPair = 0,
  kLinePairs = 1,
  kLineGlyphs = 2,
  kLimit = 3,
  kSmall = 4,
  kWholeFont = 5,
};

// Operation 1: each pair of neighbours of the line (glyph indexes) becomes
// 0 in the master, removed when no other master keeps a value. Returns the
// left glyphs it ran on, in order; nothing for fewer than two glyphs.
std::vector<int32_t> ResetLinePairs(FONT* font, const std::vector<int32_t>& line, int32_t master);
// Operation 2: every pair of each glyph of the line that has pairs becomes
// 0 in the master; pairs 0 in every master go. Returns the glyphs it ran
// on, each once.
std::vector<int32_t> ResetLineGlyphs(FONT* font, const std::vector<int32_t>& line, int32_t master);
// Operation 3: only the `limit` largest pairs of the master stay.
void LimitPairs(FONT* font, uint32_t limit, int32_t master);
// Operation 4: values below the threshold become 0 in the master (every
// master when allMasters); pairs 0 everywhere go.
void DeleteSmallPairs(FONT* font, uint32_t threshold, bool allMasters, int32_t master);
// Operation 5: every pair of the master becomes 0; pairs 0 everywhere go.
void ResetFont(FONT* font, int32_t master);

}  // namespace kerning_reset
