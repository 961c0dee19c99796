/*
 * Keeps a PROGRAM_OPTIONS record and a settings store in step through one table, kFields, which
 * gives each stored field's name, stored form and byte offset. Load and Save both walk that table:
 * integer kinds go through WithIntegerType to LoadInteger or SaveInteger, and ratios, the curve
 * fit and texts are handled in a switch. Each stored form has a reading and a writing side here,
 * so a change to one needs the matching change to the other. g_Options starts out pointing at a
 * built-in record of defaults.
 */
#include "model/program_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>

namespace {

constexpr std::string_view kSection = "Options";

template <typename T>
constexpr OptionKind NumberKind() {
  // The kind follows from the member's declared type, so retyping a field in the record also
  // changes how it is stored, without an edit to the table.
  if constexpr (std::is_same_v<T, int32_t>) {
    return OptionKind::Int32;
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    return OptionKind::UInt32;
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return OptionKind::Int16;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return OptionKind::UInt16;
  } else {
    static_assert(std::is_same_v<T, uint8_t>, "no stored form for this field type");
    return OptionKind::UInt8;
  }
}

template <typename T>
constexpr OptionKind RealKind(OptionKind kind) {
  static_assert(std::is_same_v<T, double>, "ratios and the curve fit are doubles");
  return kind;
}

template <typename T>
constexpr OptionKind TextKind(OptionKind kind) {
  // ReadText and WriteText treat the field's bytes as characters, so a pointer member listed as a
  // text would have its address overwritten.
  static_assert(std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>,
                "texts are char arrays");
  return kind;
}

// Each entry names its field once: the stored name is the member name.
#define OPTION_ENTRY(field, kind, maxLength) \
  { #field, kind, offsetof(PROGRAM_OPTIONS, field), sizeof(PROGRAM_OPTIONS::field), maxLength }
#define NUMBER(field) OPTION_ENTRY(field, NumberKind<decltype(PROGRAM_OPTIONS::field)>(), 0)
#define REAL(field, kind) \
  OPTION_ENTRY(field, RealKind<decltype(PROGRAM_OPTIONS::field)>(OptionKind::kind), 0)
#define TEXT(field, kind, maxLength) \
  OPTION_ENTRY(field, TextKind<decltype(PROGRAM_OPTIONS::field)>(OptionKind::kind), maxLength)

// Renaming a member also renames its stored value, and what was saved under the old name is no
// longer found. A member missing from this table, such as PaintWidth, is neither loaded nor saved.
// A new entry goes in at the member's place in the record, or the static_assert below fails.
constexpr OptionField kFields[] = {
    // General editing.
    NUMBER(UnicodeStrings),
    NUMBER(PaintStyleEx),
    NUMBER(SnapStyleEx),
    NUMBER(LockStyleEx),
    NUMBER(EditChangeCursor),
    NUMBER(EditHandleTool),
    NUMBER(EditFollowScroll),
    NUMBER(EditLeaveEcho),
    NUMBER(EditHitDistance),
    NUMBER(EditShowCross),
    NUMBER(EditInstantRefresh),
    NUMBER(EditScaleEPS),
    NUMBER(EditShowPosition),
    NUMBER(EditBitmapStyle),
    NUMBER(SamplePPM1),
    NUMBER(SamplePPM2),
    NUMBER(HideToolbars),
    TEXT(VendorCode, Text, 4),
    NUMBER(EditGridX),
    NUMBER(EditGridY),
    NUMBER(EditRulers),
    NUMBER(HideAllLayers),
    NUMBER(AutoAlignVector),
    NUMBER(FitAscender),
    NUMBER(FitDescender),
    NUMBER(EraseSize),
    NUMBER(ClosepathArrowLen),
    NUMBER(DefaultGlyph),
    NUMBER(TrackingMode),
    NUMBER(TrackingDistance),
    // Metrics, Type 1 autohinting, overlap, painting and offsets.
    NUMBER(AutoMetricsLeft),
    NUMBER(AutoMetricsRight),
    NUMBER(AutoMetricsClose),
    NUMBER(AutohintingMinHLen),
    NUMBER(AutohintingMinVLen),
    NUMBER(AutohintingMinHWidth),
    NUMBER(AutohintingMinVWidth),
    NUMBER(AutohintingMaxHWidth),
    NUMBER(AutohintingMaxVWidth),
    REAL(AutohintingHRatio, Ratio),
    REAL(AutohintingVRatio, Ratio),
    NUMBER(AutohintingRemoveHints),
    NUMBER(CreateUnexistingCharacters),
    NUMBER(OverlapMode),
    NUMBER(PaintAutoView),
    NUMBER(PaintAutoTransform),
    NUMBER(AutoRemoveHints),
    NUMBER(DuplicateX),
    NUMBER(DuplicateY),
    NUMBER(PasteX),
    NUMBER(PasteY),
    NUMBER(Backup),
    NUMBER(AutoSave),
    NUMBER(AutoSaveTick),
    NUMBER(GlyphsBarOpen),
    // Font window.
    NUMBER(ChartUseTemplate),
    NUMBER(ChartDoubleClick),
    NUMBER(ChartDragDrop),
    NUMBER(ChartAutoHide),
    NUMBER(ChartPreviewMarks),
    NUMBER(ChartShowNotes),
    NUMBER(ChartSorting),
    NUMBER(ChartSampleSize),
    NUMBER(ChartStyle),
    TEXT(ChartCaptionFontName, ReplacedText, 79),
    NUMBER(ChartCaptionFontSize),
    TEXT(ChartTemplateFontName, ReplacedText, 79),
    NUMBER(ChartTemplateFontSize),
    NUMBER(ChartAutoUnicode),
    NUMBER(ChartCaptionFontCharSet),
    NUMBER(ChartTemplateFontCharSet),
    NUMBER(ChartApplyTemplate),
    NUMBER(FontAudit),
    // Font import and export.
    NUMBER(TTIAutohint),
    NUMBER(TTIDecompose),
    NUMBER(TTIKeepHints),
    NUMBER(TTIConvert),
    NUMBER(TTIScale1000),
    NUMBER(TTIStoreTables),
    NUMBER(TTIReadKernFeature),
    NUMBER(TTIReadBitmaps),
    NUMBER(TTIReadOT),
    NUMBER(TTIFontNames),
    NUMBER(TTEFontNames),
    NUMBER(CodepagesCount),
    NUMBER(OTAddClasses),
    NUMBER(OTWriteGDEF),
    NUMBER(TTECmap10),
    NUMBER(TTHHintingOptions),
    NUMBER(TTEExportUnicode),
    NUMBER(TTEHint),
    NUMBER(TTEAutohint),
    NUMBER(TTEKeep),
    NUMBER(TTEVisual),
    NUMBER(TTEheadBBoxSavings),
    NUMBER(T1Encoding),
    NUMBER(TTEApplyBBoxSavings),
    NUMBER(TTEAutoWinAscDesc),
    NUMBER(TTEAddCharacters),
    NUMBER(TTEWriteBitmaps),
    NUMBER(CopyHDMXData),
    NUMBER(TTENoReorder),
    NUMBER(TTEExportOT),
    NUMBER(TTEExportVOLT),
    NUMBER(TTEWriteKernFeature),
    NUMBER(TTToolReverseShift),
    NUMBER(T1Terminal),
    NUMBER(T1Decompose),
    NUMBER(T1PFM),
    NUMBER(T1AFM),
    NUMBER(T1Autohint),
    NUMBER(T1Unicode),
    NUMBER(T1UseOS2),
    // Tracer, optimizer and previews.
    NUMBER(TracerCurves),
    NUMBER(TracerExtremePoints),
    NUMBER(TracerTolerance),
    NUMBER(TracerStraightenAngle),
    REAL(TracerCurveFit, CurveFit),
    NUMBER(TracerPresetMode),
    NUMBER(UnicodeRangePercent),
    NUMBER(OptimizeAlign),
    NUMBER(OptimizeReduce),
    TEXT(PreviewPointSize, Text, 255),
    TEXT(PreviewPPMs, Text, 255),
    TEXT(PreviewPPMsExpanded, Text, 255),
    NUMBER(PreviewExpandedHeight),
    NUMBER(PreviewWidth),
    NUMBER(PreviewExpanded),
    NUMBER(PreviewSmooth),
    TEXT(PreviewFontName, OptionalText, 127),
    TEXT(PreviewSampleFontName, OptionalText, 127),
    TEXT(PreviewSecondLine, Text, 1023),
};

#undef TEXT
#undef REAL
#undef NUMBER
#undef OPTION_ENTRY

constexpr bool IsText(OptionKind kind) {
  return kind == OptionKind::Text || kind == OptionKind::OptionalText ||
         kind == OptionKind::ReplacedText;
}

// Record order, and room for a terminator after every text.
constexpr bool FieldsAreWellFormed() {
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const OptionField& f = kFields[i];
    // A field must start at or after the end of the one before it, which rules out swapped and
    // duplicate entries.
    if (i > 0 && f.offset < kFields[i - 1].offset + kFields[i - 1].size) return false;
    // VendorCode passes with size 6 and maxLength 4; a maxLength of 6 would leave no byte for the
    // terminator and is refused.
    if (IsText(f.kind) ? f.maxLength == 0 || f.maxLength >= f.size : f.maxLength != 0) {
      return false;
    }
  }
  return true;
}
static_assert(FieldsAreWellFormed());

// An integer field is read with its current value as the default, widened
// to 32 bits with the field's own signedness, and keeps the low bits of what
// is read; saving widens the same way.
template <typename T>
void LoadInteger(PROGRAM_OPTIONS& options, const SettingsStore& store, const OptionField& field) {
  // Passing the current value as the default means an absent entry writes the field back
  // unchanged. A stored 70000 read into a uint16_t field becomes 70000 - 65536 = 4464.
  const auto current = static_cast<int32_t>(ReadOptionField<T>(options, field));
  WriteOptionField(options, field, static_cast<T>(store.GetInt(kSection, field.name, current)));
}

// Calls action.operator()<T>() with the field type of an integer kind;
// false for the other kinds.
template <typename Action>
bool WithIntegerType(OptionKind kind, Action&& action) {
  // T cannot be deduced from an argument, so the operator is called by name with its type. A false
  // result sends Load and Save on to their own switch.
  switch (kind) {
    case OptionKind::Int32: action.template operator()<int32_t>(); return true;
    case OptionKind::UInt32: action.template operator()<uint32_t>(); return true;
    case OptionKind::Int16: action.template operator()<int16_t>(); return true;
    case OptionKind::UInt16: action.template operator()<uint16_t>(); return true;
    case OptionKind::UInt8: action.template operator()<uint8_t>(); return true;
    default: return false;
  }
}

template <typename T>
void SaveInteger(const PROGRAM_OPTIONS& options, SettingsStore& store, const OptionField& field) {
  // A uint32_t with its top bit set goes out negative: 0xFFFFFFFF is written as -1, which
  // LoadInteger turns back into 0xFFFFFFFF.
  store.WriteInt(kSection, field.name, static_cast<int32_t>(ReadOptionField<T>(options, field)));
}

std::string_view ReadText(const PROGRAM_OPTIONS& options, const OptionField& field) {
  // The view points into the record, so its text holds only until the field is next written. The
  // search stops after maxLength bytes, so a field without a terminator is not read past its end.
  const char* text = reinterpret_cast<const char*>(&options) + field.offset;
  return {text, static_cast<std::size_t>(std::find(text, text + field.maxLength, '\0') - text)};
}

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Keeps at most maxLength bytes; a UTF-8 sequence the cut would split is
// dropped whole so the kept text stays well formed.
std::string_view CutText(std::string_view text, std::size_t maxLength) {
  if (text.size() <= maxLength) return text;
  // The text is longer than maxLength here, so text[end] exists and is the first byte to be cut.
  // Three steps back are enough, as a UTF-8 sequence has at most three continuation bytes. With
  // maxLength 4 and the bytes 61 62 63 C3 A9, end moves from 4 to 3, finds the lead byte C3, and
  // three bytes are kept.
  std::size_t end = maxLength;
  for (int steps = 0; steps < 3 && end > 0 && IsUtf8Continuation(text[end]); ++steps)
    --end;
  const bool atLeadByte = static_cast<unsigned char>(text[end]) >= 0xC0;
  // If end did not move, the cut already falls between characters. If it moved without meeting a
  // lead byte, the bytes there are not valid UTF-8 and the text is simply cut at maxLength.
  return text.substr(0, end < maxLength && atLeadByte ? end : maxLength);
}

void WriteText(PROGRAM_OPTIONS& options, const OptionField& field, std::string_view text) {
  char* target = reinterpret_cast<char*>(&options) + field.offset;
  const std::string_view kept = CutText(text, field.maxLength);
  std::memcpy(target, kept.data(), kept.size());
  // Clearing the rest of the field ends the text and removes what remains of a longer earlier one.
  // As size exceeds maxLength, at least one byte is cleared.
  std::memset(target + kept.size(), 0, field.size - kept.size());
}

std::string FormatRatio(double value) {
  char buffer[400];  // the longest fixed-point double with two decimals fits
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  // to_chars writes no terminator, so the string is built from both ends of the output. 2.0 gives
  // "2.00" and 1.239 gives "1.24".
  return error == std::errc{} ? std::string(buffer, end) : std::string("0.00");
}

// Locale-independent, so a ratio saved under one locale loads under any.
std::optional<double> ParseRatio(std::string_view text) {
  // from_chars skips no leading blanks and takes no plus sign, so both are removed beforehand.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Parsing must reach the end of the text, so "2,5" is refused rather than read as 2. from_chars
  // also accepts "inf" and "nan", which the isfinite test turns away.
  if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The curve fit is kept as the 32-bit word of its value times 10000,
// truncated toward zero; out-of-range values saturate instead of being
// undefined, and negative ones wrap as a stored word would.
int32_t CurveFitWord(double value) {
  const double scaled = std::trunc(value * 10000.0);
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(scaled)) return 0;
  // The range runs from the lowest int32_t to the highest uint32_t, so the step between needs 64
  // bits. 300000.0 scales to 3000000000 and is returned as -1294967296, which Load reads as
  // unsigned again.
  const auto wide = static_cast<int64_t>(std::clamp(scaled, -2147483648.0, 4294967295.0));
  return static_cast<int32_t>(static_cast<uint32_t>(wide));
}

// With constinit the build fails if this record ever needs code to run at start-up, so
// initialisers in other source files can already read it through g_Options.
constinit PROGRAM_OPTIONS builtInOptions;

}  // namespace

PROGRAM_OPTIONS* g_Options = &builtInOptions;

std::span<const OptionField> OptionFields() {
  return kFields;
}

const OptionField* FindOptionField(std::string_view name) {
  for (const OptionField& field : kFields) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

void PROGRAM_OPTIONS::SetDefaults() {
  *this = PROGRAM_OPTIONS();
}

void PROGRAM_OPTIONS::Load(const SettingsStore& store) {
  for (const OptionField& field : kFields) {
    if (WithIntegerType(field.kind, [&]<typename T>() { LoadInteger<T>(*this, store, field); }))
      continue;
    switch (field.kind) {
      default:  // the integer kinds, done above
        break;
      case OptionKind::Ratio:
        // An absent entry comes back as the empty default, which ParseRatio rejects, so the field
        // keeps its value; malformed text has the same effect.
        if (const auto ratio = ParseRatio(store.GetString(kSection, field.name, ""))) {
          WriteOptionField(*this, field, *ratio);
        }
        break;
      case OptionKind::CurveFit: {
        const int32_t current = CurveFitWord(ReadOptionField<double>(*this, field));
        const auto word = static_cast<uint32_t>(store.GetInt(kSection, field.name, current));
        WriteOptionField(*this, field, static_cast<double>(word) * 0.0001);
        break;
      }
      case OptionKind::Text:
      case OptionKind::OptionalText:
      case OptionKind::ReplacedText: {
        // The default is a view into the very field that may be rewritten, so the result is held
        // in a string of its own before WriteText copies it into the record.
        const std::string text = store.GetString(kSection, field.name, ReadText(*this, field));
        // An empty result leaves a Text or OptionalText field alone; only a ReplacedText field can
        // be emptied by loading.
        if (!text.empty() || field.kind == OptionKind::ReplacedText) WriteText(*this, field, text);
        break;
      }
    }
  }
}

void PROGRAM_OPTIONS::Save(SettingsStore& store) {
  for (const OptionField& field : kFields) {
    if (WithIntegerType(field.kind, [&]<typename T>() { SaveInteger<T>(*this, store, field); }))
      continue;
    switch (field.kind) {
      default:  // the integer kinds, done above
        break;
      case OptionKind::Ratio:
        store.WriteString(kSection, field.name, FormatRatio(ReadOptionField<double>(*this, field)));
        break;
      case OptionKind::CurveFit:
        store.WriteInt(kSection, field.name, CurveFitWord(ReadOptionField<double>(*this, field)));
        break;
      case OptionKind::Text:
      case OptionKind::ReplacedText:
      case OptionKind::OptionalText: {
        const std::string_view text = ReadText(*this, field);
        // An empty OptionalText is not written, so an entry the store already holds under that
        // name is left as it was.
        if (!text.empty() || field.kind != OptionKind::OptionalText) {
          store.WriteString(kSection, field.name, text);
        }
        break;
      }
    }
  }
  // Failures are not reported: the record keeps its values either way.
  store.Flush();
}
