// The FontAudit and Trace pages of the Options sheet, and the rules by which
// they move values between the preferences record and what they show.
//
// FontAudit chooses which audit checks run (one bit of FontAudit per box)
// and the two levels of the outline optimizer. Trace sets the outside
// autotracer's parameters, directly or through five presets; it exists only
// when an autotracer was found and keeps the platform's apply (it tells no
// window, and nothing on it marks the page changed).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "appkit/options_page.h"

struct PROGRAM_OPTIONS;

namespace app_dialog {
constexpr int32_t kOptionsFontAudit = 548;
constexpr int32_t kOptionsTrace = 130;
}  // namespace app_dialog

// Registers both page templates under the program's module; later calls do
// nothing. The pages call it when they are built.
void RegisterAuditPageTemplates();

// ---------------------------------------------------------------------------
// FontAudit: the rules.

constexpr int kFontAuditCheckCount = 10;
// The boxes in the order of their bits: box i owns bit i of FontAudit.
struct FONT_AUDIT_CHECK {
  int control;
  const char* text;
};
extern const std::array<FONT_AUDIT_CHECK, kFontAuditCheckCount> kFontAuditChecks;
using FontAuditChecks = std::array<int, kFontAuditCheckCount>;

// Each box checked (1) when its bit is set.
FontAuditChecks FontAuditChecksOf(int32_t mask);
// Every bit set, then the bit of each unchecked box cleared: the bits no box
// owns (10 to 31) stay set.
int32_t FontAuditMaskOf(const FontAuditChecks& checks);

// The FontAudit page (template 548).
class COptFontAudit : public COptionsPage {
 public:
  static constexpr int kReduceList = 1727;
  static constexpr int kAlignList = 1728;

  explicit COptFontAudit(const PROGRAM_OPTIONS& options);
  ~COptFontAudit() override;

  void Store(PROGRAM_OPTIONS& options) override;

  // The working copies: the boxes, and the list selections (the levels; a
  // level the list does not hold shows no selection and comes back -1).
  FontAuditChecks checks{};
  int reduceLevel = 0;
  int alignLevel = 0;

  void DoDataExchange(ui::DataExchange* dx) override;

 protected:
  bool OnInitDialog() override;
  // The boxes mark the page changed; the lists do not.
  bool OnCommand(int commandId, int code, ui::Window* control) override;
};

// ---------------------------------------------------------------------------
// Trace: the rules.

namespace trace_page {
constexpr int kPresetList = 1527;
constexpr int kToleranceBar = 1046;
constexpr int kCurveFitBar = 1047;
constexpr int kAngleBar = 1048;
constexpr int kToleranceEdit = 1116;
constexpr int kCurveFitEdit = 1117;
constexpr int kAngleEdit = 1286;
constexpr int kCurves = 1049;
constexpr int kExtremePoints = 1050;

// The bars' ranges. The curve fit is kept in tenths.
constexpr int32_t kToleranceMin = 1;
constexpr int32_t kToleranceMax = 10;
constexpr int32_t kCurveFitMin = 1;
constexpr int32_t kCurveFitMax = 100;
constexpr int32_t kAngleMin = 0;
constexpr int32_t kAngleMax = 10;
// What typing into the tolerance or the angle edit may give.
constexpr int32_t kTypedMin = 0;
constexpr int32_t kTypedMax = 10;

constexpr int kPresetCount = 5;
constexpr int kCustom = -1;
}  // namespace trace_page

struct TRACE_PRESET {
  const char* name;
  int32_t tolerance;
  int32_t straightenAngle;
  int32_t curveFit;  // in tenths
};
// Preset `index`; every index outside 0 to 4 is "Normal".
const TRACE_PRESET& TracePreset(int index);

// The page's working values: the three numbers, the two checks, the preset
// (trace_page::kCustom for values of the user's own) and the three edits'
// texts.
struct TRACE_PAGE_VALUES {
  int32_t tolerance = 1;
  int32_t straightenAngle = 3;
  int32_t curveFit = 10;  // tenths
  int curves = 1;
  int extremePoints = 1;
  int preset = 2;
  std::string toleranceText;
  std::string curveFitText;
  std::string angleText;
};

// The texts of the numbers: "%d", and the curve fit in units with one
// decimal ("%.1f" of a tenth), whatever the locale.
std::string FormatTraceInteger(int32_t value);
std::string FormatTraceCurveFit(int32_t tenths);
// The three texts rebuilt from the numbers.
void FormatTraceTexts(TRACE_PAGE_VALUES& values);
// The preset's numbers and index, both checks set, the texts rebuilt.
void ApplyTracePreset(TRACE_PAGE_VALUES& values, int index);
// What the page shows for the record: its preset, or (custom) its own
// values, the curve fit times ten truncated toward zero.
TRACE_PAGE_VALUES TraceValuesOf(const PROGRAM_OPTIONS& options);
// The values into the record; the curve fit as tenths times 0.1.
void StoreTraceValues(const TRACE_PAGE_VALUES& values, PROGRAM_OPTIONS& options);

// Typed text as a number: blanks, a sign and the leading decimal number, as
// a user means it. 0 when no number starts the text; a real that is not
// finite ("nan", "inf", beyond the double range) is no number either.
// Integers beyond the 32-bit range saturate.
int32_t ParseTraceInteger(std::string_view text);
double ParseTraceReal(std::string_view text);
// What typing gives: an integer clamped to 0 to 10 for the tolerance and the
// angle; for the curve fit the real times ten clamped to 1 to 100 and
// truncated toward zero.
int32_t TraceTypedInteger(std::string_view text);
int32_t TraceTypedCurveFit(std::string_view text);

// A bar's new position for a scroll request (sb:: codes) from the current
// one: a line or a page one step down or up within the range, the thumb where
// it was reported, the ends the range's ends, anything else where it was.
int32_t TraceScrollPosition(uint16_t code, int32_t current, int32_t reported, int32_t minimum,
                            int32_t maximum);

// The Trace page (template 130). Typing into an edit changes the number and
// moves its bar but keeps the preset; moving a bar or clicking a check turns
// the preset to custom.
class CTracerOptionsPage : public COptionsPage {
 public:
  explicit CTracerOptionsPage(const PROGRAM_OPTIONS& options);
  ~CTracerOptionsPage() override;

  void Store(PROGRAM_OPTIONS& options) override;

  TRACE_PAGE_VALUES values;

  void DoDataExchange(ui::DataExchange* dx) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  // Pushes the values into the controls; the edits' own change notices are
  // ignored meanwhile.
  void SetControls();
  void OnBarScrolled(ui::Window* bar, uint16_t code, int32_t reported);
  void OnEditChanged(int edit);
  void OnEditLeft(int edit);

  bool settingControls_ = false;
};
