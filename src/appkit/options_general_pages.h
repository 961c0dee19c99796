// The General and Font Window pages of the Options sheet, and the rules by
// which they move values between the preferences record and what they show.
// The rules are plain functions over the record and a small value record per
// page; a page only moves that record's values to its controls and back.
#pragma once

#include <cstdint>
#include <string>

#include "appkit/options_page.h"
#include "appkit/static_ex.h"

struct PROGRAM_OPTIONS;

namespace app_dialog {
constexpr int32_t kOptionsGeneral = 27288;
constexpr int32_t kOptionsFontWindow = 550;
}  // namespace app_dialog

// ---------------------------------------------------------------------------
// The General page's values as it shows them. Check boxes hold 0 or 1.
struct GENERAL_OPTION_VALUES {
  int32_t ascender = 0;   // per cent of UPM (the record keeps per mille)
  int32_t descender = 0;  // likewise
  int32_t duplicateX = 0, duplicateY = 0;
  int32_t pasteX = 0, pasteY = 0;
  uint32_t gridX = 0, gridY = 0;
  int32_t snapDistance = 0;
  int showPosition = 0;
  int bitmapIcons = 0;  // "Black/white node icons"
  int leaveEcho = 0;
  int hintsTracking = 0;
  int guidelinesTracking = 0;
  int globalGuidelinesTracking = 0;
  uint32_t trackingOffset = 0;  // per cent of UPM
  int correctOrientation = 0;   // of the overlap removal
  int overlapFill = 0;          // 0 even-odd (the first button), 1 non-zero
  int keepEpsScale = 0;         // "Do not rescale EPS files"
  int removeHintsByMoving = 0;
  int autoSave = 0;
  uint32_t autoSaveMinutes = 1;
  int backup = 0;
  int unicodeStrings = 0;
};

// What the page shows for the record: per mille as per cent (truncated), an
// autosave period of 0 or less as 1, the track bits and the overlap bits
// each as its check or radio button.
GENERAL_OPTION_VALUES GeneralOptionValues(const PROGRAM_OPTIONS& options);
// The values into the record: per cent back to per mille, the snap-to
// distance kept within 1..50, TrackingMode and OverlapMode rebuilt from their
// buttons alone (the other bits cleared), EditScaleEPS the negation of its
// check. Values past a field's range are held at its nearest end.
void StoreGeneralOptionValues(const GENERAL_OPTION_VALUES& values, PROGRAM_OPTIONS& options);

// ---------------------------------------------------------------------------
// The Font Window page's values as it shows them. Check boxes hold 0 or 1.

// The longest face name the record keeps (its arrays hold 80 bytes).
constexpr size_t kChartFaceMaxLength = 79;

// A face for the cells, as the font dialog takes and gives it.
struct CHART_FACE {
  std::string face;
  int32_t sizeTenths = 0;  // tenths of a point
  uint8_t charSet = 0;
};

struct FONT_WINDOW_OPTION_VALUES {
  int sampleSize = 0;  // list index: 16, 24, 32, 48 or 64 pixels
  int captions = 0;    // ChartStyle 0x1
  int templates = 0;   // ChartStyle 0x2
  int useTemplateFont = 0;
  int applyTemplate = 0;
  int previewMarks = 0;
  int hintingMarks = 0;  // ChartStyle 0x10
  int maskMarks = 0;     // ChartStyle 0x40
  int autoUnicode = 0;
  int doubleClickOpens = 0;      // ChartDoubleClick bit 0
  int doubleClickNewWindow = 0;  // ChartDoubleClick bit 1
  int dragDrop = 0;
  int smoothIcons = 0;  // ChartStyle 0x800
  int showNotes = 0;
  int sorting = 0;  // list index
  int autoHide = 0;
  CHART_FACE caption;
  CHART_FACE templateFace;
};

FONT_WINDOW_OPTION_VALUES FontWindowOptionValues(const PROGRAM_OPTIONS& options);
// ChartStyle rebuilt from its five checks and ChartDoubleClick from its two;
// the faces cut to kChartFaceMaxLength bytes (never inside a character).
void StoreFontWindowOptionValues(const FONT_WINDOW_OPTION_VALUES& values, PROGRAM_OPTIONS& options);

// ---------------------------------------------------------------------------
// The pages.

// The General page (template 27288).
class COptEditPage : public COptionsPage {
 public:
  explicit COptEditPage(const PROGRAM_OPTIONS& options);
  ~COptEditPage() override;

  // The active glyph window (null: none): its view takes the grid steps at
  // once when the page stores.
  void SetGlyphWindow(ui::Window* window) { glyphWindow_ = window; }
  // The application's flag that enables "Allow to enter Unicode strings".
  void SetNtFamily(bool ntFamily) { ntFamily_ = ntFamily; }

  void Store(PROGRAM_OPTIONS& options) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void UpdateDependentControls();

  GENERAL_OPTION_VALUES values_;
  ui::Window* glyphWindow_ = nullptr;
  bool ntFamily_ = true;
  CStaticEx note_;
};

// The Font Window page (template 550).
class COptFontWindow : public COptionsPage {
 public:
  explicit COptFontWindow(const PROGRAM_OPTIONS& options);
  ~COptFontWindow() override;

  void Store(PROGRAM_OPTIONS& options) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void UpdateDependentControls();
  // The font dialog for one of the faces; the page is marked modified
  // whatever the user answers.
  void ChooseFace(CHART_FACE& face);

  FONT_WINDOW_OPTION_VALUES values_;
};
