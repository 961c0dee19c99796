/*
 * Builds the FontAudit and Trace option pages and converts between the stored program options and
 * what their controls show. Each page copies its options in the constructor, moves them to and
 * from the controls in DoDataExchange and writes them back in Store. On the Trace page a number
 * appears both in a scroll bar and in an edit. A user's change there is handled by reading the
 * controls into values, adjusting values and pushing them out again through SetControls. The
 * settingControls_ flag keeps texts set by the page itself from being handled as typing.
 */
#include "appkit/options_audit_pages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/dialog.h"

// The position of a row is its bit number in the stored mask, so reordering the rows would change
// the meaning of saved options. The same table drives the layout, the data exchange and the click
// handling of the check boxes.
const std::array<FONT_AUDIT_CHECK, kFontAuditCheckCount> kFontAuditChecks = {{
    {1488, "Vectors on &closepaths"},
    {1493, "\"Normal\" e&xtremum points"},
    {1494, "\"&Weak\" extremum points"},
    {1489, "Collinear &vectors"},
    {1492, "C&usp and self-intersecting curves"},
    {1490, "&Semi-horizontal and vertical vectors"},
    {1486, "&Empty lines and curves"},
    {1487, "&Flat curves"},
    {1491, "&Inflections on curves"},
    {1495, "Incorrect s&mooth connection"},
}};

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
namespace trace_ids = trace_page;

constexpr const char* kReduceLevels[] = {"Do not simplify outline", "Be very precise",
                                         "Process normally", "Tolerant", "Extreme"};
constexpr const char* kAlignLevels[] = {"Do not align", "Be very precise", "Process normally",
                                        "Align when possible", "Extreme"};

// The rows stand in the order of the drop-down list, whose selected index is used directly as the
// subscript here.
constexpr std::array<TRACE_PRESET, trace_ids::kPresetCount> kTracePresets = {{
    {"Very tight", 1, 1, 0},
    {"Tight", 1, 2, 5},
    {"Normal", 1, 3, 10},
    {"Loose", 2, 5, 20},
    {"Very loose", 4, 10, 50},
}};
// The zero-based row of "Normal", used when an index fits no preset.
constexpr int kNormalPreset = 2;

constexpr uint32_t kAuditPageDropList = ui::cbs::kDropDownList | ws::kVScroll;
constexpr uint32_t kTraceBar = ui::sbs::kHorz | ws::kTabStop;

DialogTemplate FontAuditPageTemplate() {
  DialogTemplate t;
  t.caption = "FontAudit";
  t.style = ws::kChild | ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.units = {0, 0, 270, 196};
  t.items.push_back(dlgitem::Label("FontAudit\u00AE", options_page::kTitle1, {7, 7, 256, 8}));
  // Row i starts at 20 + 12 * i. The tenth row therefore covers 128 to 138, just above the
  // Optimizer title at 146; one more row would reach 150 and run into it.
  int32_t y = 20;
  for (const FONT_AUDIT_CHECK& check : kFontAuditChecks) {
    t.items.push_back(dlgitem::CheckBox(check.text, check.control, {14, y, 240, 10}));
    y += 12;
  }
  const std::vector<ui::DialogItemTemplate> optimizer = {
      dlgitem::Label("Optimizer", options_page::kTitle2, {7, 146, 256, 8}),
      dlgitem::Label("Outline simplification level:", -1, {14, 161, 120, 8}),
      dlgitem::ComboBox(COptFontAudit::kReduceList, {138, 159, 120, 80}, kAuditPageDropList),
      dlgitem::Label("Auto-alignment level:", -1, {14, 178, 120, 8}),
      dlgitem::ComboBox(COptFontAudit::kAlignList, {138, 176, 120, 80}, kAuditPageDropList),
  };
  t.items.insert(t.items.end(), optimizer.begin(), optimizer.end());
  return t;
}

DialogTemplate TracePageTemplate() {
  DialogTemplate t;
  t.caption = "Trace";
  t.style = ws::kChild | ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.units = {0, 0, 270, 196};
  t.items = {
      dlgitem::Label("Easy trace options", options_page::kTitle1, {7, 7, 256, 8}),
      dlgitem::Label("&How tight a fit should the generated contour be?", -1, {14, 20, 250, 8}),
      dlgitem::ComboBox(trace_ids::kPresetList, {14, 31, 120, 80}, kAuditPageDropList),
      dlgitem::Label("Advanced trace options", options_page::kTitle2, {7, 53, 256, 8}),
      dlgitem::Label("T&race tolerance (distance from the outline to the bitmap edge):", -1,
                     {14, 66, 250, 8}),
      dlgitem::Control(ui::control_class::kScrollBar, "", trace_ids::kToleranceBar,
                       {46, 79, 144, 10}, kTraceBar | ws::kVisible),
      dlgitem::Label("< less", -1, {14, 80, 30, 8}),
      dlgitem::Label("more >", -1, {193, 80, 31, 8}),
      dlgitem::EditBox(trace_ids::kToleranceEdit, {226, 78, 32, 12}),
      dlgitem::Label("Curve &fit quality (allowed error of curve's approximation):", -1,
                     {14, 98, 250, 8}),
      dlgitem::Control(ui::control_class::kScrollBar, "", trace_ids::kCurveFitBar,
                       {46, 111, 144, 10}, kTraceBar | ws::kVisible),
      dlgitem::EditBox(trace_ids::kCurveFitEdit, {226, 110, 32, 12}),
      dlgitem::Label("Straighten &angle (allowed error of straight lines generation):", -1,
                     {14, 130, 250, 8}),
      dlgitem::Control(ui::control_class::kScrollBar, "", trace_ids::kAngleBar, {46, 143, 144, 10},
                       kTraceBar | ws::kVisible),
      dlgitem::EditBox(trace_ids::kAngleEdit, {226, 142, 32, 12}),
      dlgitem::CheckBox("Tracer may generate &curves", trace_ids::kCurves, {14, 163, 240, 10},
                        ws::kGroup),
      dlgitem::CheckBox("Tracer should generate e&xtreme points on curves",
                        trace_ids::kExtremePoints, {14, 177, 240, 10}),
  };
  return t;
}

// A bar's position as a working value: shown by setting it (the bar clamps
// it to its range), read back from the bar.
void ExchangeTraceBar(ui::DataExchange* dx, int controlId, int32_t& value) {
  // An exchange that has already failed is left alone, and a missing control leaves the value
  // unchanged.
  if (dx->failed()) return;
  auto* bar = dynamic_cast<ui::ScrollBar*>(dx->PrepareControl(controlId));
  if (!bar) return;
  if (dx->saving())
    value = bar->GetScrollPos();
  else
    bar->SetScrollPos(value);
}

// An edit's text, set only when it differs: text being typed keeps its caret.
void ExchangeTraceText(ui::DataExchange* dx, int controlId, std::string& value) {
  if (dx->failed()) return;
  ui::Window* edit = dx->PrepareControl(controlId);
  if (!edit) return;
  // The text is taken as typed, without checking; turning it into a number is left to the page's
  // edit handlers.
  if (dx->saving())
    value = ui::ControlText(edit);
  else if (ui::ControlText(edit) != value)
    edit->SetText(value);
}

bool IsTraceBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text after its leading blanks.
std::string_view TraceTextAfterBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsTraceBlank(text[i]))
    ++i;
  return text.substr(i);
}

}  // namespace

void RegisterAuditPageTemplates() {
  // The templates are static because their addresses are registered. Both page constructors call
  // this function, and whichever comes first registers both pages.
  static const DialogTemplate fontAudit = FontAuditPageTemplate();
  static const DialogTemplate trace = TracePageTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOptionsFontAudit, &fontAudit);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kOptionsTrace, &trace);
    return true;
  }();
  (void)done;
}

// ---------------------------------------------------------------------------
// FontAudit.

FontAuditChecks FontAuditChecksOf(int32_t mask) {
  FontAuditChecks checks{};
  // Shifting an unsigned copy keeps the bit test independent of the sign. A mask of 9 turns on
  // checks 0 and 3, and a mask of -1 turns on all of them.
  const auto bits = static_cast<uint32_t>(mask);
  for (int i = 0; i < kFontAuditCheckCount; ++i)
    checks[size_t(i)] = (bits >> i) & 1u ? 1 : 0;
  return checks;
}

// Starts from all ones and clears the bits of unticked checks, so the bits above the last check
// come out set whatever the stored mask held there. With only check 0 unticked the result is
// 0xFFFFFFFE, which is -2.
int32_t FontAuditMaskOf(const FontAuditChecks& checks) {
  uint32_t bits = 0xFFFFFFFFu;
  for (int i = 0; i < kFontAuditCheckCount; ++i)
    if (checks[size_t(i)] == 0) bits &= ~(1u << i);
  return static_cast<int32_t>(bits);
}

// The options are copied here, so edits on the page reach the program's options only through
// Store. The template is registered here, ahead of the creation of the page's window.
COptFontAudit::COptFontAudit(const PROGRAM_OPTIONS& options)
    : COptionsPage(app_dialog::kOptionsFontAudit),
      checks(FontAuditChecksOf(options.FontAudit)),
      reduceLevel(options.OptimizeReduce),
      alignLevel(options.OptimizeAlign) {
  RegisterAuditPageTemplates();
}

COptFontAudit::~COptFontAudit() = default;

bool COptFontAudit::OnInitDialog() {
  // The lists are filled before the levels go into them.
  AddComboEntries(GetDlgItem(kReduceList), kReduceLevels);
  AddComboEntries(GetDlgItem(kAlignList), kAlignLevels);
  // The base initialisation comes last, as a level can only be selected in a list that already has
  // its entries.
  return COptionsPage::OnInitDialog();
}

void COptFontAudit::DoDataExchange(ui::DataExchange* dx) {
  for (int i = 0; i < kFontAuditCheckCount; ++i)
    ui::ExchangeCheck(dx, kFontAuditChecks[size_t(i)].control, checks[size_t(i)]);
  ui::ExchangeComboIndex(dx, kReduceList, reduceLevel);
  ui::ExchangeComboIndex(dx, kAlignList, alignLevel);
}

// Handles clicks on the audit check boxes alone, marking the page as modified; other commands,
// including those of the two lists, go to the base class.
bool COptFontAudit::OnCommand(int commandId, int code, ui::Window* control) {
  if (code == ui::bn::kClicked)
    for (const FONT_AUDIT_CHECK& check : kFontAuditChecks)
      if (check.control == commandId) {
        SetModified(true);
        return true;
      }
  return COptionsPage::OnCommand(commandId, code, control);
}

// Writes the members, not the controls, so the controls must have been read through DoDataExchange
// beforehand.
void COptFontAudit::Store(PROGRAM_OPTIONS& options) {
  options.FontAudit = FontAuditMaskOf(checks);
  options.OptimizeReduce = reduceLevel;
  options.OptimizeAlign = alignLevel;
}

// ---------------------------------------------------------------------------
// Trace: the rules.

const TRACE_PRESET& TracePreset(int index) {
  // An index outside the table, such as -1 from a list with nothing selected, gives the Normal
  // preset instead of reading past the array.
  if (index < 0 || index >= trace_ids::kPresetCount) index = kNormalPreset;
  return kTracePresets[size_t(index)];
}

std::string FormatTraceInteger(int32_t value) {
  return std::to_string(value);
}

std::string FormatTraceCurveFit(int32_t tenths) {
  // Tenths are exact in decimal: no rounding of a binary fraction, and the
  // decimal point does not follow the locale.
  const int64_t wide = tenths;
  // The 64-bit copy makes the negation valid for the lowest 32-bit value too.
  const int64_t magnitude = wide < 0 ? -wide : wide;
  // The sign is written separately because -5 / 10 is 0 and would lose it: -5 gives "-0.5" and 12
  // gives "1.2".
  return std::string(wide < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
         std::to_string(magnitude % 10);
}

// Must run after the numbers change from a bar or a preset, or the next push would show the old
// texts in the edits.
void FormatTraceTexts(TRACE_PAGE_VALUES& values) {
  values.toleranceText = FormatTraceInteger(values.tolerance);
  values.angleText = FormatTraceInteger(values.straightenAngle);
  values.curveFitText = FormatTraceCurveFit(values.curveFit);
}

// Replaces every trace value, including both check boxes, which a preset always turns on. The
// index is stored as given, even where TracePreset fell back to Normal.
void ApplyTracePreset(TRACE_PAGE_VALUES& values, int index) {
  const TRACE_PRESET& preset = TracePreset(index);
  values.tolerance = preset.tolerance;
  values.straightenAngle = preset.straightenAngle;
  values.curveFit = preset.curveFit;
  values.preset = index;
  values.curves = 1;
  values.extremePoints = 1;
  FormatTraceTexts(values);
}

TRACE_PAGE_VALUES TraceValuesOf(const PROGRAM_OPTIONS& options) {
  TRACE_PAGE_VALUES values;
  // For a preset the stored numbers are ignored and the table's are used; they count only in
  // custom mode.
  if (options.TracerPresetMode != trace_ids::kCustom) {
    ApplyTracePreset(values, options.TracerPresetMode);
    return values;
  }
  values.curves = options.TracerCurves;
  values.extremePoints = options.TracerExtremePoints;
  values.tolerance = options.TracerTolerance;
  values.straightenAngle = options.TracerStraightenAngle;
  // Truncated toward zero; a value no integer holds is brought within the
  // 32-bit range first (the bar clamps it anyway).
  const double tenths = std::trunc(options.TracerCurveFit * 10.0);
  // NaN needs its own case because clamping would let it through, and converting it to an integer
  // is undefined.
  values.curveFit =
      std::isnan(tenths)
          ? 0
          : static_cast<int32_t>(std::clamp(tenths, double(std::numeric_limits<int32_t>::min()),
                                            double(std::numeric_limits<int32_t>::max())));
  values.preset = trace_ids::kCustom;
  FormatTraceTexts(values);
  return values;
}

void StoreTraceValues(const TRACE_PAGE_VALUES& values, PROGRAM_OPTIONS& options) {
  options.TracerCurves = values.curves;
  options.TracerExtremePoints = values.extremePoints;
  options.TracerTolerance = values.tolerance;
  options.TracerStraightenAngle = values.straightenAngle;
  // Back from tenths to the real number: 25 is stored as 2.5.
  options.TracerCurveFit = values.curveFit * 0.1;
  options.TracerPresetMode = values.preset;
}

// Reads as many digits as follow the blanks and an optional sign, and ignores the rest: " -12abc"
// gives -12. Text without digits gives 0, so a half-typed "-" is no error.
int32_t ParseTraceInteger(std::string_view text) {
  text = TraceTextAfterBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int64_t magnitude = 0;
  size_t digits = 0;
  // One above the largest 32-bit value, so that the magnitude of the lowest one, 2147483648, is
  // still held exactly.
  constexpr int64_t kCeiling = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    // Capping at each digit keeps any length of input from overflowing the 64-bit product.
    magnitude = std::min(kCeiling, magnitude * 10 + (text[digits] - '0'));
    ++digits;
  }
  if (digits == 0) return 0;
  const int64_t value = negative ? -magnitude : magnitude;
  // The positive ceiling is one too large and is cut here: "99999999999" gives 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Reads a real number from the front of the text and gives 0 when there is none. The decimal
// separator is a point whatever the locale, so "2,5" gives 2.
double ParseTraceReal(std::string_view text) {
  text = TraceTextAfterBlanks(text);
  // The number reader takes a minus sign but no plus sign; a plus sign is
  // taken here, and a second sign after it is no number.
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) return 0.0;
  }
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  (void)end;
  // Text that is no number, a value out of range such as "1e999", and the words for infinity and
  // NaN which the reader accepts all end as 0.
  if (error != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

// Limits the typed number to the typing range; the bar then applies its own range when the number
// is shown in it.
int32_t TraceTypedInteger(std::string_view text) {
  return std::clamp(ParseTraceInteger(text), trace_ids::kTypedMin, trace_ids::kTypedMax);
}

int32_t TraceTypedCurveFit(std::string_view text) {
  // The clamp comes before the conversion to an integer, which would be undefined for a very large
  // value. Further digits are cut, not rounded: "1.25" gives 12.5 and then 12, if the range allows
  // it.
  const double tenths = std::clamp(ParseTraceReal(text) * 10.0, double(trace_ids::kCurveFitMin),
                                   double(trace_ids::kCurveFitMax));
  return static_cast<int32_t>(tenths);
}

// Works out the new position without touching the bar. Line and page steps both move by one and
// stop at the ends, so a step down at the maximum stays there. Dragging returns the reported
// position unchecked, and codes not listed keep the current one.
int32_t TraceScrollPosition(uint16_t code, int32_t current, int32_t reported, int32_t minimum,
                            int32_t maximum) {
  switch (code) {
    case ui::sb::kLineUp:
    case ui::sb::kPageUp:
      return current > minimum ? current - 1 : minimum;
    case ui::sb::kLineDown:
    case ui::sb::kPageDown:
      return current < maximum ? current + 1 : maximum;
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack:
      return reported;
    case ui::sb::kTop:
      return minimum;
    case ui::sb::kBottom:
      return maximum;
    default:
      return current;
  }
}

// ---------------------------------------------------------------------------
// The Trace page.

CTracerOptionsPage::CTracerOptionsPage(const PROGRAM_OPTIONS& options)
    : COptionsPage(app_dialog::kOptionsTrace, false), values(TraceValuesOf(options)) {
  // As on the other page, the template has to be registered before the window is created from it.
  RegisterAuditPageTemplates();
}

CTracerOptionsPage::~CTracerOptionsPage() = default;

bool CTracerOptionsPage::OnInitDialog() {
  std::array<const char*, trace_ids::kPresetCount> names{};
  for (int i = 0; i < trace_ids::kPresetCount; ++i)
    names[size_t(i)] = kTracePresets[size_t(i)].name;
  AddComboEntries(GetDlgItem(trace_ids::kPresetList), names);
  // The ranges are set before the base initialisation pushes the values, since a bar clamps a
  // position to the range it has at that moment.
  const struct {
    int bar;
    int32_t minimum, maximum;
  } ranges[] = {{trace_ids::kToleranceBar, trace_ids::kToleranceMin, trace_ids::kToleranceMax},
                {trace_ids::kCurveFitBar, trace_ids::kCurveFitMin, trace_ids::kCurveFitMax},
                {trace_ids::kAngleBar, trace_ids::kAngleMin, trace_ids::kAngleMax}};
  for (const auto& range : ranges)
    if (auto* bar = dynamic_cast<ui::ScrollBar*>(GetDlgItem(range.bar)))
      bar->SetScrollRange(range.minimum, range.maximum);
  // The platform's initialisation pushes the values (the bars clamp them).
  settingControls_ = true;
  // Filling the edits can raise change notices. Without the flag they would read the controls back
  // while some are still unfilled and overwrite values.
  const bool result = COptionsPage::OnInitDialog();
  settingControls_ = false;
  return result;
}

// Reading replaces all of values with what the controls show, so a handler must make its own
// changes after UpdateData(true), not before.
void CTracerOptionsPage::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeComboIndex(dx, trace_ids::kPresetList, values.preset);
  ExchangeTraceBar(dx, trace_ids::kToleranceBar, values.tolerance);
  ExchangeTraceBar(dx, trace_ids::kCurveFitBar, values.curveFit);
  ExchangeTraceBar(dx, trace_ids::kAngleBar, values.straightenAngle);
  ExchangeTraceText(dx, trace_ids::kToleranceEdit, values.toleranceText);
  ExchangeTraceText(dx, trace_ids::kCurveFitEdit, values.curveFitText);
  ExchangeTraceText(dx, trace_ids::kAngleEdit, values.angleText);
  ui::ExchangeCheck(dx, trace_ids::kCurves, values.curves);
  ui::ExchangeCheck(dx, trace_ids::kExtremePoints, values.extremePoints);
}

// Pushes values into the controls with the edits' change notices muted; otherwise each text set
// here would come back through OnEditChanged.
void CTracerOptionsPage::SetControls() {
  settingControls_ = true;
  UpdateData(false);
  settingControls_ = false;
}

ui::LRESULT CTracerOptionsPage::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kHScroll && lParam != 0) {
    auto* bar = reinterpret_cast<ui::Window*>(lParam);
    // The bar is recognised by its window, as the scroll message carries that instead of a control
    // number. Messages from anything else go to the base class.
    for (int id : {trace_ids::kToleranceBar, trace_ids::kCurveFitBar, trace_ids::kAngleBar})
      if (GetDlgItem(id) == bar) {
        // The position is the high 16 bits of wParam, read as signed: 0xFFFF means -1.
        OnBarScrolled(bar, ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
        return 0;
      }
  }
  return COptionsPage::WindowProc(message, wParam, lParam);
}

void CTracerOptionsPage::OnBarScrolled(ui::Window* window, uint16_t code, int32_t reported) {
  auto* bar = dynamic_cast<ui::ScrollBar*>(window);
  if (!bar) return;
  int32_t minimum = 0;
  int32_t maximum = 0;
  bar->Send(ui::sbm::kGetRange, ui::WPARAM(&minimum), ui::LPARAM(&maximum));
  // The bar is moved first because the read that follows takes the number from it.
  bar->SetScrollPos(TraceScrollPosition(code, bar->GetScrollPos(), reported, minimum, maximum));
  // The list still shows the preset: the values are read first, then they
  // are custom.
  if (!UpdateData(true)) return;
  values.preset = trace_ids::kCustom;
  // The edits still held the old texts when they were read, so all three are rebuilt from the
  // numbers.
  FormatTraceTexts(values);
  SetControls();
}

// Follows typing. The read takes all three numbers from the bars, then the edited one is replaced
// by the number parsed from its text. The text itself stays as typed, so "1." can be continued,
// and ExchangeTraceText does not set it again.
void CTracerOptionsPage::OnEditChanged(int edit) {
  if (!UpdateData(true)) return;
  if (edit == trace_ids::kCurveFitEdit)
    values.curveFit = TraceTypedCurveFit(values.curveFitText);
  else if (edit == trace_ids::kToleranceEdit)
    values.tolerance = TraceTypedInteger(values.toleranceText);
  else
    values.straightenAngle = TraceTypedInteger(values.angleText);
  SetControls();
}

// Tidies an edit once the focus leaves it: "007" becomes "7", and text without a number becomes
// the value it was taken for.
void CTracerOptionsPage::OnEditLeft(int edit) {
  std::string formatted;
  if (edit == trace_ids::kCurveFitEdit)
    formatted = FormatTraceCurveFit(values.curveFit);
  else
    formatted = FormatTraceInteger(edit == trace_ids::kToleranceEdit ? values.tolerance
                                                                     : values.straightenAngle);
  // Nothing is pushed when the text is already in its final form.
  if (formatted == GetDlgItemText(edit)) return;
  // Every change of an edit read the texts, so the others are current.
  (edit == trace_ids::kCurveFitEdit    ? values.curveFitText
   : edit == trace_ids::kToleranceEdit ? values.toleranceText
                                       : values.angleText) = formatted;
  SetControls();
}

bool CTracerOptionsPage::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case trace_ids::kPresetList:
      if (code != ui::cbn::kSelChange) break;
      // The read puts the list's new index into values.preset, and the preset's numbers then
      // overwrite those just read from the bars.
      if (UpdateData(true)) {
        ApplyTracePreset(values, values.preset);
        SetControls();
      }
      return true;
    case trace_ids::kCurves:
    case trace_ids::kExtremePoints:
      if (code != ui::bn::kClicked) break;
      // Ticking a box by hand departs from the preset, so the list is moved to custom; when it is
      // custom already, the read alone is enough.
      if (UpdateData(true) && values.preset != trace_ids::kCustom) {
        values.preset = trace_ids::kCustom;
        SetControls();
      }
      return true;
    case trace_ids::kToleranceEdit:
    case trace_ids::kCurveFitEdit:
    case trace_ids::kAngleEdit:
      if (code == ui::en::kChange) {
        // The notice counts as handled even while muted, so the page's own updates do not reach
        // the base class as user changes.
        if (!settingControls_) OnEditChanged(commandId);
        return true;
      }
      if (code == ui::en::kKillFocus) {
        OnEditLeft(commandId);
        return true;
      }
      break;
    default:
      break;
  }
  return COptionsPage::OnCommand(commandId, code, control);
}

void CTracerOptionsPage::Store(PROGRAM_OPTIONS& options) {
  StoreTraceValues(values, options);
}
