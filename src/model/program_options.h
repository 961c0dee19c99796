// The program's one preferences record. Every subsystem reads its fields
// directly through g_Options; the stored fields persist as named values in the
// "Options" section of the settings store, each under its own field name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "settings/settings_store.h"

// Lengths, distances and thresholds "per mille of UPM" are thousandths of the
// font's units per em. A flag is an int32_t holding 0 or 1.
struct PROGRAM_OPTIONS {
  // The defaults are the member initialisers below, so a new record holds
  // them and SetDefaults() restores them; the constructor stays constexpr so
  // the built-in record is ready before any other code runs.
  constexpr PROGRAM_OPTIONS() = default;

  // Every field, stored or not, back to its default. Touches no stored value.
  void SetDefaults();
  // Reads every stored value of section "Options"; an absent value leaves its
  // field as it is. Nothing is range-checked: readers apply their own limits.
  void Load(const SettingsStore& store = AppProfile());
  // Writes every stored value to section "Options" and flushes the store.
  void Save(SettingsStore& store = AppProfile());

  // Never stored: they live for one run.
  int32_t AutotracePresent = 0;  // the outside autotracer is bound
  int32_t AtmPresent = 0;        // the type manager is bound
  int32_t SystemVersion4 = 1;    // the running system is new enough for the newer dialog templates

  // General editing.
  int32_t UnicodeStrings = 1;
  int32_t PaintStyleEx = 0x953051;  // bit set: glyph window display switches
  int32_t SnapStyleEx = 0xF;        // bit set: snapping switches
  int32_t LockStyleEx = 0x600;      // bit set: locking switches
  int32_t EditChangeCursor = 1;
  int32_t EditHandleTool = 1;
  int32_t EditFollowScroll = 1;
  int32_t EditLeaveEcho = 1;
  int32_t EditHitDistance = 3;
  int32_t EditShowCross = 1;
  int32_t EditInstantRefresh = 0;
  int32_t EditScaleEPS = 1;
  int32_t EditShowPosition = 1;
  int32_t EditBitmapStyle = 1;
  uint32_t SamplePPM1 = 0x7FFFFC0;
  uint32_t SamplePPM2 = 0;
  int32_t HideToolbars = 0;
  char VendorCode[6] = "qetl";  // keeps at most four characters
  int16_t EditGridX = 100;      // font units
  int16_t EditGridY = 100;
  int32_t EditRulers = 1;
  int32_t HideAllLayers = 0;
  int32_t AutoAlignVector = 0;
  int32_t FitAscender = 1000;  // per mille of UPM
  int32_t FitDescender = -400;
  int32_t EraseSize = 5;
  int32_t ClosepathArrowLen = 8;
  int32_t DefaultGlyph = 65;      // character code
  uint16_t TrackingMode = 0;      // bit 0 hints, bit 1 guidelines, bit 2 global guidelines
  int32_t TrackingDistance = 50;  // per mille of UPM

  // Metrics, Type 1 autohinting, overlap, painting and offsets.
  int32_t AutoMetricsLeft = 30;
  int32_t AutoMetricsRight = 30;
  int32_t AutoMetricsClose = 10;
  int32_t AutohintingMinHLen = 70;  // units of a 1000-unit em
  int32_t AutohintingMinVLen = 70;
  int32_t AutohintingMinHWidth = 20;
  int32_t AutohintingMinVWidth = 20;
  int32_t AutohintingMaxHWidth = 200;
  int32_t AutohintingMaxVWidth = 200;
  double AutohintingHRatio = 2.0;  // stored as text
  double AutohintingVRatio = 2.0;
  int32_t AutohintingRemoveHints = 0;
  int32_t CreateUnexistingCharacters = 0;
  uint16_t OverlapMode = 2;  // bit 0 even-odd fill, bit 1 correct orientation
  // The painting tool's working settings, kept between its uses (not stored).
  int32_t PaintBrushShape = 2;
  int32_t PaintMode = 3;
  int32_t PaintSubTool = 3;
  int32_t PaintWidth = 40;
  double PaintNibSin = 0.8320502943378437;  // (3, 2) / sqrt(13)
  double PaintNibCos = 0.5547001962252291;
  int32_t PaintJoin = 1;
  int32_t PaintCap = 3;
  int32_t PaintPolygonTrace = 0;
  int32_t PaintAutoView = 1;
  int32_t PaintTextHeight = 300;  // the text sub-tool's working value (not stored)
  int32_t PaintAutoTransform = 0;
  int32_t AutoRemoveHints = 1;
  // Handed from the guide, metric and edit tools to the glyph window (not stored).
  int32_t GuideToolState[2] = {0, 0};
  int16_t DuplicateX = 100;  // font units
  int16_t DuplicateY = 100;
  int16_t PasteX = 100;
  int16_t PasteY = 100;
  int32_t Backup = 1;
  int32_t AutoSave = 0;
  int32_t AutoSaveTick = 10;  // minutes
  int32_t GlyphsBarOpen = 0;

  // Font window.
  int32_t ChartUseTemplate = 1;
  int32_t ChartDoubleClick = 1;  // bit 0 opens a glyph window, bit 1 a new one
  int32_t ChartDragDrop = 1;
  int32_t ChartAutoHide = 1;
  int32_t ChartPreviewMarks = 1;
  int32_t ChartShowNotes = 1;
  int32_t ChartSorting = 0;
  int32_t ChartSampleSize = 2;
  int32_t ChartStyle = 0x873;  // bit set: captions, templates, marks, smoothing
  char ChartCaptionFontName[80] = "Small Fonts";
  int32_t ChartCaptionFontSize = 60;  // tenths of a point
  char ChartTemplateFontName[80] = "Arial";
  int32_t ChartTemplateFontSize = 180;
  int32_t ChartAutoUnicode = 1;
  uint8_t ChartCaptionFontCharSet = 0;
  uint8_t ChartTemplateFontCharSet = 0;
  int32_t ChartApplyTemplate = 1;
  int32_t FontAudit = -1;  // bit per audit check; 0xFFFFFFFF

  // Font import and export.
  int32_t TTIAutohint = 0;
  int32_t TTIDecompose = 0;
  int32_t TTIKeepHints = 1;
  int32_t TTIConvert = 0;
  int32_t TTIScale1000 = 0;
  int32_t TTSymbolTo1252 = 0;  // not stored
  int32_t TTIStoreTables = 0;
  int32_t TTIReadKernFeature = 1;
  int32_t TTIReadBitmaps = 1;
  int32_t TTIReadOT = 1;
  int32_t TTIFontNames = 0;
  int32_t TTEFontNames = 0;
  int32_t CodepagesCount = 0;
  int32_t OTAddClasses = 0;
  int32_t OTWriteGDEF = 1;
  int32_t TTECmap10 = 0;
  int32_t TTHHintingOptions = 0xFF07;  // bit set of the TrueType autohinter
  uint16_t TTEExportUnicode = 1;
  int32_t TTEHint = 1;
  int32_t TTEAutohint = 1;
  int32_t TTEKeep = 1;
  int32_t TTEVisual = 1;
  int32_t TTEheadBBoxSavings = 64;
  int32_t T1Encoding = 2;
  int32_t TTEApplyBBoxSavings = 1;
  int32_t TTEAutoWinAscDesc = 1;
  int32_t TTEAddCharacters = 1;
  int32_t TTEWriteBitmaps = 1;
  int32_t CopyHDMXData = 0;
  int32_t TTENoReorder = 0;
  int32_t TTEExportOT = 1;
  int32_t TTEExportVOLT = 0;
  int32_t TTEWriteKernFeature = 1;
  int32_t TTToolReverseShift = 0;
  int32_t T1Terminal = 0;
  int32_t T1Decompose = 0;
  int32_t T1PFM = 1;
  int32_t T1AFM = 1;
  int32_t T1Autohint = 1;
  int32_t T1Unicode = 1;
  int32_t T1UseOS2 = 1;

  // Tracer, optimizer and previews.
  int32_t TracerCurves = 1;
  int32_t TracerExtremePoints = 1;
  int32_t TracerTolerance = 2;
  int32_t TracerStraightenAngle = 3;
  double TracerCurveFit = 10.0;  // stored as the integer part of value * 10000
  int32_t TracerPresetMode = 2;  // -1 for custom values
  int32_t UnicodeRangePercent = 5;
  int32_t OptimizeAlign = 5;
  int32_t OptimizeReduce = 5;
  char PreviewPointSize[256] = "5-36, 38, 40, 42, 48";
  char PreviewPPMs[256] = "5-36, 38, 40, 42, 48";
  char PreviewPPMsExpanded[256] = "8-24";
  int32_t PreviewExpandedHeight = 350;
  int32_t PreviewWidth = 0;
  int32_t PreviewExpanded = 0;
  int32_t PreviewSmooth = 1;
  char PreviewFontName[128] = "";
  char PreviewSampleFontName[128] = "";
  char PreviewSecondLine[1024] = "";
};

// How a stored field is kept in the settings store.
enum class OptionKind : uint8_t {
  Int32,         // int32_t as is
  UInt32,        // uint32_t, stored as the same 32-bit word
  Int16,         // int16_t, widened with its sign; loading keeps the low 16 bits
  UInt16,        // uint16_t, widened with zeros; loading keeps the low 16 bits
  UInt8,         // uint8_t, widened with zeros; loading keeps the low 8 bits
  Ratio,         // double, stored as text with two decimals
  CurveFit,      // double, stored as the integer part of value * 10000
  Text,          // char array; loaded only when the stored text is not empty
  OptionalText,  // as Text, and saved only when not empty
  ReplacedText,  // char array; always loaded, so an empty stored text empties it
};

// One stored field: the name it is stored under (also its member name), how,
// and where it lives in PROGRAM_OPTIONS.
struct OptionField {
  const char* name;
  OptionKind kind;
  std::size_t offset;     // offsetof(PROGRAM_OPTIONS, field)
  std::size_t size;       // sizeof the field; for texts the array size
  std::size_t maxLength;  // texts: most characters kept, always < size; else 0
};

// The stored fields in record order.
std::span<const OptionField> OptionFields();
// The stored field with this exact name, or nullptr.
const OptionField* FindOptionField(std::string_view name);

// A field's bits as a T (of the field's size), read and written through its
// offset; copying bytes keeps that free of aliasing questions.
template <typename T>
T ReadOptionField(const PROGRAM_OPTIONS& options, const OptionField& field) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(&options) + field.offset, sizeof value);
  return value;
}
template <typename T>
void WriteOptionField(PROGRAM_OPTIONS& options, const OptionField& field, T value) {
  std::memcpy(reinterpret_cast<char*>(&options) + field.offset, &value, sizeof value);
}

// The program's record. Points at a built-in record holding the defaults
// from program start, so code below the main frame never meets null; the
// main frame points it at the record it creates and loads.
extern PROGRAM_OPTIONS* g_Options;
