// The metrics actions: set width, set sidebearings, centre in width,
// automatic sidebearings, and adjust metrics and kerning.
//
// Boxes are measured in int and every stored value (advance, shift, kerning
// value) is clamped to its 16-bit field, so large parameters from program
// files saturate instead of wrapping.
#include "geometry/actions_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/action_support.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

using namespace action_support;

// Panel control ids.
constexpr int32_t kWidthAlign = 1871;
constexpr int32_t kWidthValue = 1442;
constexpr int32_t kWidthShiftMask = 1872;

constexpr int32_t kBearingLeft = 1444;
constexpr int32_t kBearingRight = 1445;
constexpr int32_t kBearingLeftMode = 1469;
constexpr int32_t kBearingRightMode = 1470;
constexpr int32_t kBearingTop = 1446;
constexpr int32_t kBearingBottom = 1447;
constexpr int32_t kBearingLimit = 1723;
constexpr int32_t kBearingShiftMask = 1873;

constexpr int32_t kSpacingSpace = 1484;
constexpr int32_t kSpacingInflate = 1485;

constexpr int32_t kAdjustItems = 1874;
constexpr int32_t kAdjustUnit = 1875;
constexpr int32_t kAdjustAmount = 1876;
// The same number as kWidthShiftMask. The width action and this one each use it only with their
// own panel.
constexpr int32_t kAdjustShiftMask = 1872;
constexpr int32_t kAdjustMeasurementLine = 1974;

// Description string ids.
constexpr int32_t kWidthTemplate = 1047;
constexpr int32_t kBearingTemplate = 1044;
constexpr int32_t kBearingBandTemplate = 1084;
constexpr int32_t kSpacingTemplate = 1009;
constexpr int32_t kAdjustTemplate = 1088;

// Letters of the descriptions; a value outside a table (which the readers
// never store) shows as '?'.
char Letter(const char* letters, int32_t count, int32_t i) {
  return i >= 0 && i < count ? letters[i] : '?';
}
char AlignLetter(int32_t mode) {
  // The letters follow the order of alignMode in ACTION_WIDTH::Apply: 0 centres, 1 puts the left
  // edge at 0, 2 puts the right edge at the advance.
  return Letter("CLR", 3, mode);
}
// "N" stands for "Do nothing".
char BearingLetter(int32_t mode) {
  // The order matches the modes in ACTION_BEARING::Apply: 0 sets the bearing, 1 increases it, 2
  // decreases it, 3 leaves it alone. A new mode needs both places changed.
  return Letter("SIDN", 4, mode);
}

// The autospacing tables by level.
constexpr double kSpaceDivisor[5] = {40, 25, 15, 8, 5};
// Indexed by inflateLevel and handed to the spacing hook as its strength, so a higher level means
// a stronger effect.
constexpr double kInflation[5] = {0.1, 0.3, 0.55, 0.73, 1.0};

// The comparison is done in 64 bits before the cast, so 3000000000 becomes 2147483647 and not a
// negative number.
int32_t ClampInt32(int64_t v) {
  return int32_t(v < kInt32Min ? kInt32Min : v > kInt32Max ? kInt32Max : v);
}

// A check box shows 1 for any set flag (it would show, and give back, 0 for
// values outside 0..2).
int32_t CheckState(int32_t flag) {
  return flag ? 1 : 0;
}

int ShiftFlags(int32_t shiftMask) {
  // The sense is inverted: the flag tells Shift what to leave behind, so a zero shiftMask sets it
  // and a nonzero one passes no flag.
  return shiftMask ? 0 : GLYPH::kShiftKeepMask;
}

// Shifts master m. What the masters share (anchors, carets, the mask) follows
// the first master shifted in the action's loop only: each master has a shift
// of its own, and the shared parts must not move once per master.
void ShiftX(GLYPH& g, int m, int64_t dx, int32_t shiftMask, bool* sharedMoved) {
  // A distance beyond 16 bits saturates, so the outline then stops short of the position the
  // caller worked out.
  const SPOINT offset(ClampToInt16(dx), 0);
  // The caller owns sharedMoved and must start it at false once per Apply, outside its master
  // loop. The first call moves the shared parts and each later one adds kShiftKeepShared.
  g.Shift(m, &offset, ShiftFlags(shiftMask) | (*sharedMoved ? GLYPH::kShiftKeepShared : 0));
  *sharedMoved = true;
}

SRECT BoxOf(const GLYPH& g, const FONT& font, int m) {
  SRECT box;
  g.GetBoundingRect(m, &box, &font.glyphs, 0.0);
  return box;
}

// amount x base / 100 truncated toward zero, in 64 bits.
int64_t Percent(int64_t base, int64_t amount) {
  // Multiplying before dividing keeps small percentages: 10 percent of 57 is 570 / 100 = 5.
  // Negative values also lose their fraction toward zero, so 10 percent of -15 is -1. Callers keep
  // both operands within 32 bits, so the product cannot overflow.
  return base * amount / 100;
}

}  // namespace

// ---- set width ----

ACTION_WIDTH::ACTION_WIDTH(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kWidth, action_group::kMetrics, 534, 1048, 1049);
}

// The old advance plays no part: the outline is placed by its box inside the new advance, which is
// then stored. With width 600 and a box from 50 to 450, mode 0 gives left = (600 - 400) / 2 = 100
// and a shift of 50; mode 2 gives left = 200 and a shift of 150.
int ACTION_WIDTH::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font) return 0;
  // The glyph is placed in the advance it will have.
  const int16_t advance = ClampToInt16(width);
  const MASTER_RANGE range = MastersOf(*glyph, master);
  bool sharedMoved = false;
  for (int m = range.first; m <= range.last; ++m) {
    const SRECT box = BoxOf(*glyph, *font, m);
    // A master without an outline has no box to place: its anchors,
    // components and hints stay where they are.
    if (!box.IsEmpty()) {
      const int64_t bw = int64_t(box.xMax) - box.xMin;
      // Mode 1 keeps this 0. In the other modes left goes negative when the outline is wider than
      // the advance, so it overhangs: a 700 wide box centred in 600 starts at -50.
      int64_t left = 0;
      if (alignMode == 0)
        left = (advance - bw) / 2;
      else if (alignMode == 2)
        left = advance - bw;
      ShiftX(*glyph, m, left - box.xMin, shiftMask, &sharedMoved);
    }
    glyph->FreeTTGlyphData();
    // Outside the box test on purpose of the result: a master without an outline, such as that of
    // a space, still gets the new advance.
    glyph->SetWidth(m, advance);
  }
  return 1;
}

ACTION_PANEL* ACTION_WIDTH::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_WIDTH::GetDescription() {
  SyncFromPanel();
  // The format comes from the string table, so the number, order and types of these arguments must
  // agree with the placeholders in that string.
  return FormatText(ActionString(kWidthTemplate).c_str(), width, AlignLetter(alignMode),
                    shiftMask ? " m" : "");
}

void ACTION_WIDTH::DialogToParams() {
  if (!panel) return;
  // The limits keep alignMode to the three modes that Apply and AlignLetter know.
  TakeEnum(panel->Int(kWidthAlign), 0, 2, &alignMode);
  width = panel->Int(kWidthValue);
  shiftMask = panel->Int(kWidthShiftMask);
}

void ACTION_WIDTH::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kWidthAlign, alignMode);
  panel->SetInt(kWidthValue, width);
  panel->SetInt(kWidthShiftMask, CheckState(shiftMask));
}

void ACTION_WIDTH::ParseParams(const char* text) {
  int64_t w = 0, mode = 0, mask = 0;
  PARAM_TEXT full(text);
  // Values go into locals first, so the members change only when the whole form has been read. The
  // three-value form must be tried before the two-value one, which would also succeed on a longer
  // text and lose the mask flag.
  if (full.Int(kInt32Min, kInt32Max, &w) && full.IntEnum(0, 2, &mode) &&
      full.Int(kInt32Min, kInt32Max, &mask)) {
    width = int32_t(w);
    alignMode = int32_t(mode);
    shiftMask = int32_t(mask);
    return;
  }
  // A refused text ends the parse with the members unchanged; it is not tried again in the shorter
  // form.
  if (full.Refused()) return;
  // A new reader is needed because the first has already moved through the text. Here "600 1"
  // gives width 600, left alignment and no mask shift.
  PARAM_TEXT in(text);
  if (in.Int(kInt32Min, kInt32Max, &w) && in.IntEnum(0, 2, &mode)) {
    width = int32_t(w);
    alignMode = int32_t(mode);
    shiftMask = 0;
  }
}

std::string ACTION_WIDTH::FormatParams() {
  // The order must stay that of ParseParams: width, alignment, mask flag.
  return std::to_string(width) + ' ' + std::to_string(alignMode) + ' ' + std::to_string(shiftMask);
}

// ---- set sidebearings ----

ACTION_BEARING::ACTION_BEARING(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kBearing, action_group::kMetrics, 535, 1045, 1046);
}

int ACTION_BEARING::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font) return 0;
  // The band is measured upright: the italic slant is taken out of x.
  const double slant = std::tan(font->info.italic_angle * kDegreesToRadians);
  const MASTER_RANGE range = MastersOf(*glyph, master);
  bool sharedMoved = false;
  for (int m = range.first; m <= range.last; ++m) {
    SRECT box;
    // With the band on, both bearings are measured from the part of the outline between bandBottom
    // and bandTop, though the shift below still moves the master as a whole.
    if (limitToBand)
      glyph->GetBoundsInBand(m, &box, &font->glyphs, slant, bandBottom, bandTop);
    else
      glyph->GetBoundingRect(m, &box, &font->glyphs, 0.0);
    // With nothing to measure, this master keeps its position and its advance.
    if (box.IsEmpty()) continue;

    const int64_t x0 = box.xMin;
    const int64_t advance = glyph->Width(m);
    const int64_t oldRight = advance - box.xMax;
    // Turns one side's mode and value into the wanted bearing. For an old bearing of 50 and a
    // value of 10, mode 0 gives 10, mode 1 gives 60, mode 2 gives 40, and mode 3 keeps 50.
    auto side = [](int32_t mode, int64_t old, int64_t value) -> int64_t {
      switch (mode) {
        case 0:
          return value;
        case 1:
          return old + value;
        case 2:
          return old - value;
        default:
          return old;
      }
    };
    const int64_t left = side(leftMode, x0, leftValue);
    const int64_t right = side(rightMode, oldRight, rightValue);
    ShiftX(*glyph, m, left - x0, shiftMask, &sharedMoved);
    // The advance takes up the shift as well as the change on the right; without the first term,
    // moving the outline would alter the right bearing. Example: advance 500 and box 50 to 460
    // mean bearings 50 and 40. For wanted bearings 60 and 30 the shift is 10 and the advance 500 +
    // 10 - 10 = 500; the box then ends at 470, leaving 30.
    glyph->SetWidth(m, ClampToInt16(advance + (left - x0) + (right - oldRight)));
  }
  glyph->FreeTTGlyphData();
  return 1;
}

ACTION_PANEL* ACTION_BEARING::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_BEARING::GetDescription() {
  SyncFromPanel();
  const char* mask = shiftMask ? " m" : "";
  // The band template takes two more numbers, bottom before top, so the two argument lists cannot
  // share one template.
  if (limitToBand)
    return FormatText(ActionString(kBearingBandTemplate).c_str(), BearingLetter(leftMode),
                      leftValue, BearingLetter(rightMode), rightValue, bandBottom, bandTop, mask);
  return FormatText(ActionString(kBearingTemplate).c_str(), BearingLetter(leftMode), leftValue,
                    BearingLetter(rightMode), rightValue, mask);
}

void ACTION_BEARING::DialogToParams() {
  if (!panel) return;
  leftValue = panel->Int(kBearingLeft);
  rightValue = panel->Int(kBearingRight);
  TakeEnum(panel->Int(kBearingLeftMode), 0, 3, &leftMode);
  TakeEnum(panel->Int(kBearingRightMode), 0, 3, &rightMode);
  bandTop = panel->Int(kBearingTop);
  bandBottom = panel->Int(kBearingBottom);
  limitToBand = panel->Int(kBearingLimit);
  shiftMask = panel->Int(kBearingShiftMask);
}

void ACTION_BEARING::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kBearingLeft, leftValue);
  panel->SetInt(kBearingRight, rightValue);
  panel->SetInt(kBearingLeftMode, leftMode);
  panel->SetInt(kBearingRightMode, rightMode);
  panel->SetInt(kBearingBottom, bandBottom);
  panel->SetInt(kBearingTop, bandTop);
  panel->SetInt(kBearingLimit, CheckState(limitToBand));
  panel->SetInt(kBearingShiftMask, CheckState(shiftMask));
}

void ACTION_BEARING::ParseParams(const char* text) {
  // Older texts stop after seven, five or four values; what a form lacks
  // becomes 0.
  for (int count : {8, 7, 5, 4}) {
    // Each pass rereads the text from the start, longest form first: nothing here checks for
    // leftover text, so a shorter form tried earlier would accept a longer text and drop its last
    // values.
    PARAM_TEXT in(text);
    // Cleared on each pass, so values read by a failed longer form cannot leak into a shorter one.
    int64_t v[8] = {};
    bool ok = in.RealToInt(kInt32Min, kInt32Max, &v[0]) &&
              in.RealToInt(kInt32Min, kInt32Max, &v[1]) && in.RealEnum(0, 3, &v[2]) &&
              in.RealEnum(0, 3, &v[3]);
    if (ok && count >= 5) ok = in.Int(kInt32Min, kInt32Max, &v[4]);
    if (ok && count >= 7)
      ok = in.RealToInt(kInt32Min, kInt32Max, &v[5]) && in.RealToInt(kInt32Min, kInt32Max, &v[6]);
    if (ok && count >= 8) ok = in.Int(kInt32Min, kInt32Max, &v[7]);
    // Checked before the fallback: a refused text stops the whole search and leaves every member
    // as it was.
    if (in.Refused()) return;
    if (!ok) continue;
    leftValue = int32_t(v[0]);
    rightValue = int32_t(v[1]);
    leftMode = int32_t(v[2]);
    rightMode = int32_t(v[3]);
    limitToBand = int32_t(v[4]);
    bandBottom = int32_t(v[5]);
    bandTop = int32_t(v[6]);
    shiftMask = int32_t(v[7]);
    return;
  }
}

std::string ACTION_BEARING::FormatParams() {
  std::string text;
  for (int32_t v :
       {leftValue, rightValue, leftMode, rightMode, limitToBand, bandBottom, bandTop, shiftMask}) {
    // The separator goes before each value but the first, so the text has no trailing space. The
    // value order above must match the v indexes in ParseParams.
    if (!text.empty()) text += ' ';
    text += std::to_string(v);
  }
  return text;
}

// ---- centre in width ----

ACTION_ALIGNWIDTH::ACTION_ALIGNWIDTH(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAlignWidth, action_group::kMetrics, -1, 1007, 1008);
}

int ACTION_ALIGNWIDTH::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font) return 0;
  const MASTER_RANGE range = MastersOf(*glyph, master);
  bool sharedMoved = false;
  for (int m = range.first; m <= range.last; ++m) {
    const SRECT box = BoxOf(*glyph, *font, m);
    // Nothing to centre on a master without an outline.
    if (box.IsEmpty()) continue;
    const int64_t advance = glyph->Width(m);
    // The spare room is the advance less the box width, and half of it becomes the left bearing.
    // For advance 600 and box 50 to 450 that is 200 / 2 - 50, a shift of 50. An odd unit of room
    // ends up on the right. The advance itself is not changed.
    const int64_t dx = (advance + box.xMin - box.xMax) / 2 - box.xMin;
    // The 0 means the mask layer stays where it is.
    ShiftX(*glyph, m, dx, 0, &sharedMoved);
  }
  glyph->FreeTTGlyphData();
  return 1;
}

// ---- automatic sidebearings ----

ACTION_AUTOSPACING::ACTION_AUTOSPACING(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAutospacing, action_group::kMetrics, 547, 1010, 1011);
}

int ACTION_AUTOSPACING::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font) return 0;
  // The measuring lives with the views; without it nothing can be spaced.
  const AUTOSPACE_HOOK autoSpace = GetAutoSpaceHook();
  if (!autoSpace) return 0;
  // The levels are public members, so an index outside the tables falls back to the middle level
  // here instead of reading past their ends.
  const int32_t space = spaceLevel >= 0 && spaceLevel < 5 ? spaceLevel : 2;
  const int32_t inflate = inflateLevel >= 0 && inflateLevel < 5 ? inflateLevel : 2;
  const MASTER_RANGE range = MastersOf(*glyph, master);
  for (int m = range.first; m <= range.last; ++m) {
    const double average = font->GetAverageCapWidth(m);
    // Rounds to the nearest unit, with exact halves going down: an average of 700 at level 2 is
    // 700 / 15 = 46.67 and gives 47, while 2.5 would give 2. Divisors shrink as the level rises,
    // so a higher level gives more space.
    const int32_t around = ClampInt32(int64_t(std::ceil(average / kSpaceDivisor[space] - 0.5)));
    SPACINGPARAMS params;
    params.leftSpace = around;
    params.rightSpace = around;
    params.threshold = 0;
    params.strength = kInflation[inflate];
    autoSpace(glyph, params, m, &font->glyphs);
  }
  return 1;
}

ACTION_PANEL* ACTION_AUTOSPACING::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_AUTOSPACING::GetDescription() {
  SyncFromPanel();
  return FormatText(ActionString(kSpacingTemplate).c_str(), spaceLevel, inflateLevel);
}

void ACTION_AUTOSPACING::DialogToParams() {
  if (!panel) return;
  TakeEnum(panel->Int(kSpacingSpace), 0, 4, &spaceLevel);
  TakeEnum(panel->Int(kSpacingInflate), 0, 4, &inflateLevel);
}

void ACTION_AUTOSPACING::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kSpacingSpace, spaceLevel);
  panel->SetInt(kSpacingInflate, inflateLevel);
}

void ACTION_AUTOSPACING::ParseParams(const char* text) {
  PARAM_TEXT in(text);
  int64_t space = 0, inflate = 0;
  // Both levels must read correctly before either is stored.
  if (in.RealEnum(0, 4, &space) && in.RealEnum(0, 4, &inflate)) {
    spaceLevel = int32_t(space);
    inflateLevel = int32_t(inflate);
  }
}

std::string ACTION_AUTOSPACING::FormatParams() {
  return std::to_string(spaceLevel) + ' ' + std::to_string(inflateLevel);
}

// ---- adjust metrics and kerning ----

ACTION_ADJUST::ACTION_ADJUST(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAdjust, action_group::kMetrics, 27310, 1089, 1090);
}

int ACTION_ADJUST::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!glyph || !font) return 0;
  // A percentage is taken of the quantity being changed, sign included: 10 percent turns a bearing
  // of 50 into 55 and one of -20 into -22. In units the amount is simply added.
  auto change = [this](int64_t base) -> int64_t {
    return inPercent ? Percent(base, amount) : int64_t(amount);
  };
  const MASTER_RANGE range = MastersOf(*glyph, master);
  bool sharedMoved = false;
  for (int m = range.first; m <= range.last; ++m) {
    const SRECT box = BoxOf(*glyph, *font, m);
    int64_t advance = glyph->Width(m);
    int64_t oldLeft = box.xMin;
    int64_t oldRight = advance - box.xMax;
    if (useMeasurementLine) {
      int32_t minX = 0, maxX = 0;
      // When the line does not cross the outline, the bearings taken from the box stand.
      if (glyph->GetCrossingRange(m, font->measurement_line, &minX, &maxX)) {
        oldLeft = minX;
        oldRight = advance - maxX;
      }
    }
    int64_t left = oldLeft;
    int64_t right = oldRight;
    // Each step is held in 32 bits, so the next percentage product stays
    // inside 64.
    if (!box.IsEmpty()) {
      if (adjustFlags & kLeft) left = ClampInt32(left + change(left));
      if (adjustFlags & kRight) right = ClampInt32(right + change(right));
      // The advance absorbs both bearing changes, so altering one side leaves the other bearing as
      // it was.
      advance = ClampInt32(advance + (left - oldLeft) + (right - oldRight));
    }
    // Runs after the bearings, so a percentage applies to the advance they produced, and runs for
    // a master without an outline too. With advance 500, bearings 50 and 40 and all three flags at
    // 10 percent, the bearings become 55 and 44, the advance 509, and then 509 + 50 = 559.
    if (adjustFlags & kWidth) advance = ClampInt32(advance + change(advance));

    // Clamped before the comparison below, so the test is against the value that would really be
    // stored.
    const int16_t stored = ClampToInt16(advance);
    // Only a changed left bearing moves the outline; a change on the right is made through the
    // advance alone.
    if (left != oldLeft) {
      ShiftX(*glyph, m, left - oldLeft, shiftMask, &sharedMoved);
      glyph->FreeTTGlyphData();
      glyph->SetWidth(m, stored);
    } else if (stored != glyph->Width(m)) {
      // Reached only when the advance differs, so a master that ends up unchanged does not cause
      // the TrueType data to be dropped.
      glyph->FreeTTGlyphData();
      glyph->SetWidth(m, stored);
    }

    if ((adjustFlags & kKerning) && glyph->kerningValues) {
      EXARRAY<int16_t>& values = *glyph->kerningValues;
      // Each pair has a row of values.width entries, one per master. A master beyond that width
      // has no kerning column to change.
      if (m < values.width) {
        // The smaller count bounds the loop, so neither a value without a key nor a key without a
        // value is touched.
        const int32_t pairs = std::min(values.count, glyph->kerningKeys.count);
        for (int32_t i = 0; i < pairs; ++i) {
          // Rows follow one another: with a width of 2, pair 3 of master 1 is entry 3 * 2 + 1 = 7.
          // The product is formed in 64 bits so that it cannot overflow.
          int16_t& value = values.data()[int64_t(i) * values.width + m];
          value = ClampToInt16(int64_t(value) + change(value));
        }
      }
    }
  }
  return 1;
}

ACTION_PANEL* ACTION_ADJUST::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_ADJUST::GetDescription() {
  SyncFromPanel();
  std::string text =
      FormatText(ActionString(kAdjustTemplate).c_str(), unsigned(uint16_t(adjustFlags)), amount,
                 inPercent ? "%" : "units", shiftMask ? " m" : "");
  if (useMeasurementLine) text += " L";
  return text;
}

void ACTION_ADJUST::DialogToParams() {
  if (!panel) return;
  // The check list's items become the mask member first.
  panel->GetItemMask();
  adjustFlags = ClampToInt16(panel->Int(kAdjustItems));
  amount = panel->Int(kAdjustAmount);
  TakeEnum(panel->Int(kAdjustUnit), 0, 1, &inPercent);
  shiftMask = panel->Int(kAdjustShiftMask);
  useMeasurementLine = panel->Int(kAdjustMeasurementLine);
}

void ACTION_ADJUST::ParamsToDialog() {
  if (!panel) return;
  panel->SetInt(kAdjustItems, uint16_t(adjustFlags));
  panel->SetInt(kAdjustAmount, amount);
  panel->SetInt(kAdjustUnit, CheckState(inPercent));
  panel->SetInt(kAdjustShiftMask, CheckState(shiftMask));
  panel->SetInt(kAdjustMeasurementLine, CheckState(useMeasurementLine));
}

void ACTION_ADJUST::ParseParams(const char* text) {
  PARAM_TEXT in(text);
  int64_t flags = 0, by = 0, percent = 0, mask = 0;
  // The flags are a 16-bit word written as four hexadecimal digits: "ffff"
  // reads back as the word it was written from.
  if (in.Hex(kInt16Min, 0xFFFF, &flags) && in.Int(kInt32Min, kInt32Max, &by) &&
      in.Int(kInt32Min, kInt32Max, &percent) && in.Int(kInt32Min, kInt32Max, &mask)) {
    // Words above 0x7FFF keep their bits and become negative: "8001" reads as 32769 and is stored
    // as -32767. Values already in the signed range are stored as they are.
    adjustFlags = int16_t(flags > kInt16Max ? int16_t(uint16_t(flags)) : int16_t(flags));
    amount = int32_t(by);
    inPercent = int32_t(percent);
    shiftMask = int32_t(mask);
  }
}

std::string ACTION_ADJUST::FormatParams() {
  // Going through uint16_t first keeps a word with its top bit set at four digits; widened
  // directly from int16_t, -1 would print as ffffffff.
  return FormatText("%.4x %d %d %d", unsigned(uint16_t(adjustFlags)), amount, inPercent, shiftMask);
}
