/*
 * Converts a set of export parameters to and from a tagged stream block, and fills one from fixed
 * defaults or from the program options. A single table, kItems, ties each tag to a field through a
 * pointer to member; Write walks it in order and Read searches it by tag, so the two cannot
 * disagree on a field's tag. Each table item is a tag byte followed by one integer, and both
 * ratios travel a second time in scaled form under kRatiosTag. Read only overlays what it finds,
 * so the values held beforehand decide what absent items yield.
 */
#include "model/export_params.h"

#include <cmath>

#include "model/binstream.h"
#include "model/points.h"
#include "model/program_options.h"

namespace {

// How an item's integer reaches its field.
enum class Kind { kInt, kDouble, kShort, kUShort };

// Only the member pointer that matches kind is set and the others stay null, so code must choose
// by kind before it goes through one.
struct Item {
  uint8_t tag;
  Kind kind;
  int32_t EXPORT_PARAMS::*i = nullptr;
  double EXPORT_PARAMS::*d = nullptr;
  int16_t EXPORT_PARAMS::*s = nullptr;
  uint16_t EXPORT_PARAMS::*u = nullptr;
};

// These helpers fill Item by position, with a nullptr for each pointer skipped; reordering Item's
// members means changing them too.
constexpr Item I(uint8_t tag, int32_t EXPORT_PARAMS::*f) { return {tag, Kind::kInt, f}; }
constexpr Item D(uint8_t tag, double EXPORT_PARAMS::*f) { return {tag, Kind::kDouble, nullptr, f}; }
constexpr Item S(uint8_t tag, int16_t EXPORT_PARAMS::*f) {
  return {tag, Kind::kShort, nullptr, nullptr, f};
}
constexpr Item U(uint8_t tag, uint16_t EXPORT_PARAMS::*f) {
  return {tag, Kind::kUShort, nullptr, nullptr, nullptr, f};
}

using P = EXPORT_PARAMS;

// The items in the order they are written.
constexpr Item kItems[] = {
    I(1, &P::FitAscender),          I(2, &P::FitDescender),
    I(3, &P::AutoMetricsLeft),      I(4, &P::AutoMetricsRight),
    I(5, &P::AutoMetricsClose),     I(6, &P::AutohintingMinHLen),
    I(7, &P::AutohintingMinVLen),   I(8, &P::AutohintingMinHWidth),
    I(9, &P::AutohintingMinVWidth), I(10, &P::AutohintingMaxHWidth),
    I(11, &P::AutohintingMaxVWidth), D(12, &P::AutohintingHRatio),
    D(13, &P::AutohintingVRatio),   S(14, &P::DuplicateX),
    S(114, &P::DuplicateY),         S(15, &P::PasteX),
    S(115, &P::PasteY),             I(16, &P::TTEFontNames),
    I(17, &P::TTECmap10),           U(18, &P::TTEExportUnicode),
    I(19, &P::TTEheadBBoxSavings),  I(20, &P::TTHHintingOptions),
    I(21, &P::TTEHint),             I(22, &P::TTEAutohint),
    I(23, &P::TTEKeep),             I(24, &P::TTEVisual),
    I(25, &P::TTEApplyBBoxSavings), I(26, &P::TTEAutoWinAscDesc),
    I(27, &P::TTEAddCharacters),    I(28, &P::TTEWriteBitmaps),
    I(29, &P::CopyHDMXData),        I(30, &P::TTENoReorder),
    I(31, &P::TTEExportOT),         I(32, &P::TTEExportVOLT),
    I(33, &P::TTEWriteKernFeature), I(42, &P::OTWriteGDEF),
    I(34, &P::T1Terminal),          I(35, &P::T1PFM),
    I(36, &P::T1AFM),               I(37, &P::T1Autohint),
    I(38, &P::T1Unicode),           I(39, &P::OptimizeAlign),
    I(40, &P::OptimizeReduce),      I(41, &P::T1Encoding),
    I(43, &P::T1UseOS2),
};

// Returns the first match, so tags in kItems must be unique. kEndTag and kRatiosTag are not in the
// table; Read deals with both before it searches.
const Item* FindItem(uint8_t tag) {
  for (const Item& item : kItems) {
    if (item.tag == tag) return &item;
  }
  return nullptr;
}

// A double as the block's integer: truncated toward zero, kept in range.
int32_t TruncatedInt(double v) {
  // NaN fails both range checks below, and casting it or an out-of-range double to an integer is
  // undefined behaviour. In range, 2.75 gives 2 and -2.75 gives -2.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

constexpr double kRatioScale = 10000.0;

bool StreamIntact(const BINSTREAM& s) { return !s.ReadPastEnd() && s.GetSize() <= s.Capacity(); }

}  // namespace

// The fields have no initializers of their own and the constructor relies on this method, so a new
// field left out here would start out indeterminate.
void EXPORT_PARAMS::SetDefaults() {
  FitAscender = 1000;
  FitDescender = 0;
  AutoMetricsLeft = 30;
  AutoMetricsRight = 30;
  AutoMetricsClose = 10;
  AutohintingMinHLen = 70;
  AutohintingMinVLen = 70;
  AutohintingMinHWidth = 20;
  AutohintingMinVWidth = 20;
  AutohintingMaxHWidth = 200;
  AutohintingMaxVWidth = 200;
  AutohintingHRatio = 2.0;
  AutohintingVRatio = 2.0;
  DuplicateX = 100;
  DuplicateY = 100;
  PasteX = 100;
  PasteY = 100;
  TTEFontNames = 0;
  TTECmap10 = 0;
  TTEExportUnicode = 1;
  TTEheadBBoxSavings = 64;
  TTHHintingOptions = 0xFF07;
  T1Encoding = 2;
  TTEHint = 1;
  TTEAutohint = 1;
  TTEKeep = 1;
  TTEVisual = 1;
  TTEApplyBBoxSavings = 1;
  TTEAutoWinAscDesc = 1;
  TTEAddCharacters = 1;
  TTEWriteBitmaps = 1;
  CopyHDMXData = 0;
  TTENoReorder = 0;
  TTEExportOT = 1;
  TTEExportVOLT = 0;
  TTEWriteKernFeature = 1;
  OTWriteGDEF = 1;
  T1Terminal = 0;
  T1PFM = 1;
  T1AFM = 1;
  T1Autohint = 1;
  T1Unicode = 1;
  T1UseOS2 = 1;
  OptimizeAlign = 2;
  OptimizeReduce = 2;
}

// Overwrites every field, so nothing set earlier survives. A new field needs a line here as well
// as in SetDefaults and kItems.
void EXPORT_PARAMS::FromOptions(const PROGRAM_OPTIONS& o) {
  FitAscender = o.FitAscender;
  FitDescender = o.FitDescender;
  AutoMetricsLeft = o.AutoMetricsLeft;
  AutoMetricsRight = o.AutoMetricsRight;
  AutoMetricsClose = o.AutoMetricsClose;
  AutohintingMinHLen = o.AutohintingMinHLen;
  AutohintingMinVLen = o.AutohintingMinVLen;
  AutohintingMinHWidth = o.AutohintingMinHWidth;
  AutohintingMinVWidth = o.AutohintingMinVWidth;
  AutohintingMaxHWidth = o.AutohintingMaxHWidth;
  AutohintingMaxVWidth = o.AutohintingMaxVWidth;
  AutohintingHRatio = o.AutohintingHRatio;
  AutohintingVRatio = o.AutohintingVRatio;
  DuplicateX = o.DuplicateX;
  DuplicateY = o.DuplicateY;
  PasteX = o.PasteX;
  PasteY = o.PasteY;
  TTEFontNames = o.TTEFontNames;
  TTECmap10 = o.TTECmap10;
  TTEExportUnicode = o.TTEExportUnicode;
  TTEheadBBoxSavings = o.TTEheadBBoxSavings;
  TTHHintingOptions = o.TTHHintingOptions;
  T1Encoding = o.T1Encoding;
  TTEHint = o.TTEHint;
  TTEAutohint = o.TTEAutohint;
  TTEKeep = o.TTEKeep;
  TTEVisual = o.TTEVisual;
  TTEApplyBBoxSavings = o.TTEApplyBBoxSavings;
  TTEAutoWinAscDesc = o.TTEAutoWinAscDesc;
  TTEAddCharacters = o.TTEAddCharacters;
  TTEWriteBitmaps = o.TTEWriteBitmaps;
  CopyHDMXData = o.CopyHDMXData;
  TTENoReorder = o.TTENoReorder;
  TTEExportOT = o.TTEExportOT;
  TTEExportVOLT = o.TTEExportVOLT;
  TTEWriteKernFeature = o.TTEWriteKernFeature;
  OTWriteGDEF = o.OTWriteGDEF;
  T1Terminal = o.T1Terminal;
  T1PFM = o.T1PFM;
  T1AFM = o.T1AFM;
  T1Autohint = o.T1Autohint;
  T1Unicode = o.T1Unicode;
  T1UseOS2 = o.T1UseOS2;
  OptimizeAlign = o.OptimizeAlign;
  OptimizeReduce = o.OptimizeReduce;
}

int EXPORT_PARAMS::Write(BINSTREAM& s) const {
  for (const Item& item : kItems) {
    s.WriteByte(item.tag);
    switch (item.kind) {
      case Kind::kInt: s.WriteInt(this->*item.i); break;
      case Kind::kDouble: s.WriteInt(TruncatedInt(this->*item.d)); break;
      // Widening keeps the sign: -5 is written as the integer -5, and Read recovers it from the
      // low 16 bits, 0xFFFB.
      case Kind::kShort: s.WriteInt(this->*item.s); break;
      case Kind::kUShort: s.WriteInt(this->*item.u); break;
    }
  }
  // The truncated ratios above stay for older readers; this item keeps them whole.
  s.WriteByte(kRatiosTag);
  // Rounding comes first because a product just below a whole number would otherwise lose a unit
  // to truncation. A ratio of 1.23456 is stored as 12346; one above about 214748.36 is held at
  // INT32_MAX.
  s.WriteInt(TruncatedInt(std::round(AutohintingHRatio * kRatioScale)));
  s.WriteInt(TruncatedInt(std::round(AutohintingVRatio * kRatioScale)));
  s.WriteByte(kEndTag);
  return s.GetSize() <= s.Capacity() ? 1 : 0;
}

// Every read is checked before its value is used, so a cut-off item leaves its field alone, while
// fields set by earlier items keep their new values even when the result is 0.
int EXPORT_PARAMS::Read(BINSTREAM& s) {
  bool haveRatios = false;
  double hRatio = 0.0, vRatio = 0.0;
  int result = 1;
  for (;;) {
    uint8_t tag = s.ReadByte();
    if (!StreamIntact(s)) {
      result = 0;
      break;
    }
    if (tag == kRatiosTag) {
      int32_t h = s.ReadInt();
      int32_t v = s.ReadInt();
      if (!StreamIntact(s)) {
        result = 0;
        break;
      }
      // Held aside until the loop ends, since a truncated ratio item later in the stream would
      // overwrite the exact value.
      haveRatios = true;
      hRatio = h / kRatioScale;
      vRatio = v / kRatioScale;
      continue;
    }
    // An unknown tag ends the loop because its length is unknown: kRatiosTag already carries two
    // integers where table items carry one. The cursor then stands just after that tag byte.
    const Item* item = tag == kEndTag ? nullptr : FindItem(tag);
    if (!item) break;  // the end, or a tag of a newer writer: keep what was read
    int32_t value = s.ReadInt();
    if (!StreamIntact(s)) {
      result = 0;
      break;
    }
    switch (item->kind) {
      case Kind::kInt: this->*item->i = value; break;
      case Kind::kDouble: this->*item->d = value; break;
      case Kind::kShort: this->*item->s = static_cast<int16_t>(value & 0xFFFF); break;
      case Kind::kUShort: this->*item->u = static_cast<uint16_t>(value & 0xFFFF); break;
    }
  }
  // The exact ratios win over the truncated items wherever they stood, as long
  // as they agree with them: a ratio too large for the exact item keeps its
  // truncated value.
  if (haveRatios) {
    // For 2.75 the block holds 2 and 27500; 27500 / 10000 truncates to 2 as well, so 2.75 is
    // restored. For 300000.5 the scaled item was capped and reads as 214748.3647, which disagrees
    // with 300000, so 300000 stays.
    if (TruncatedInt(hRatio) == TruncatedInt(AutohintingHRatio)) AutohintingHRatio = hRatio;
    if (TruncatedInt(vRatio) == TruncatedInt(AutohintingVRatio)) AutohintingVRatio = vRatio;
  }
  return result;
}

bool UsesWindowsMetricsForType1(const EXPORT_PARAMS* own, uint16_t exportFlags) {
  // The mask tests the bit of value 2. When it is set and own is not null the preference is not
  // consulted; otherwise a null g_Options gives false.
  if (own && (exportFlags & 2)) return own->T1UseOS2 != 0;
  return g_Options && g_Options->T1UseOS2 != 0;
}
