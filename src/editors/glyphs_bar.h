// The glyph strip along the bottom of a glyph window: the font's code
// positions as one row of cells with small pictures of their glyphs, an
// optional caption over each (name, Unicode value, index, width or the code
// in several bases), status marks and note marks. Opening a cell (double
// click, Enter) shows its glyph in the window, making the glyph first when
// the code has none; typing a glyph name finds it.
#pragma once

#include <cstdint>
#include <string>

#include "editors/byte_list.h"
#include "views/paint_data.h"

class FONT;
class GLYPH;

// The note window a cell's note shows in; the program's own by default,
// replaced in tests.
class GLYPH_NOTE_SHOWER {
 public:
  virtual ~GLYPH_NOTE_SHOWER() = default;
  // Shows the note at the screen point, with the bar as parent; *text holds
  // the note on entry. In preview the note is only shown; otherwise true
  // when the user confirmed it, with the new text in *text.
  virtual bool Show(ui::Window* parent, int32_t x, int32_t y, bool preview, std::string* text) = 0;
};
// Installs a shower (null: the program's note window); returns the one before.
GLYPH_NOTE_SHOWER* SetGlyphNoteShower(GLYPH_NOTE_SHOWER* shower);
// The shower the cell lists show notes with: the installed one, else the
// program's note window.
GLYPH_NOTE_SHOWER& GlyphNoteShower();

class CGlyphsBar : public CByteList {
 public:
  // The bar's popup menu and its commands (handled by the bar's frame, which
  // hands them to OnBarCommand).
  static constexpr int32_t kPopupMenu = 416;
  static constexpr int32_t kShowCaption = 33316;
  static constexpr int32_t kCaptionName = 33318;
  static constexpr int32_t kCaptionUnicode = 33325;
  static constexpr int32_t kCaptionIndex = 33326;
  static constexpr int32_t kCaptionWidth = 33324;
  static constexpr int32_t kCaptionDecimal = 33319;
  static constexpr int32_t kCaptionHex = 33320;
  static constexpr int32_t kCaptionOctal = 33322;
  static constexpr int32_t kCaptionAnsi = 33323;
  static constexpr int32_t kShowMarks = 33327;
  static constexpr int32_t kAddNote = 33264;
  // Tab posts this command to the parent: the focus goes between the strip
  // and the view.
  static constexpr int32_t kSwitchFocus = 33527;

  // What the caption shows.
  enum CaptionMode : int {
    kModeName = 0,
    kModeUnicode = 1,
    kModeIndex = 2,
    kModeWidth = 3,
    kModeDecimal = 4,
    kModeHex = 5,
    kModeOctal = 6,
    kModeAnsi = 7,
    kModeIndex2 = 8,  // as kModeIndex; no command chooses it
  };

  // Reads the display flags and the preferences.
  CGlyphsBar();
  ~CGlyphsBar() override;

  // The font shown (null: an empty bar); not owned.
  void SetFont(FONT* font);
  FONT* font() const { return font_; }
  // The glyph window frame that owns the bar: WMX_GETGLYPH and WMX_GOTOGLYPH
  // go to it, and its view takes the focus after a cell is opened.
  void SetFrame(ui::Window* frame) { frame_ = frame; }
  ui::Window* frame() const { return frame_; }

  // Captions as bit 0 of "ChartStyle" says, marks as "ChartPreviewMarks"
  // says, mode Name.
  void ReadDisplayFlags();
  // Fonts, sizes and flags from the chart preferences; the cell size
  // follows.
  void ReadPreferences();
  // Drops the pictures of the visible cells that hold glyph g.
  void RefreshGlyph(int32_t glyph);
  // Drops the picture of the glyph at code and repaints its cell.
  void DropCellImage(int32_t code);
  // The glyph whose note mark is at the client point, -1 when none.
  int32_t NoteMarkAt(ui::Point point) const;
  // Shows the note of glyph g beside its cell; editable unless preview.
  void ShowNote(int32_t glyph, bool preview);

  // The popup menu's commands: true when the id is one of them. Update
  // reports whether a command is enabled and ticked. "Show Caption" sends
  // the frame WMX_OPTIONSCHANGED, which the frame answers by calling
  // ReadPreferences (the cells change height) and laying itself out.
  bool OnBarCommand(int32_t id);
  bool UpdateBarCommand(int32_t id, bool* enabled, bool* checked) const;

  // The caption text of code k in the current mode (what a cell shows over
  // its picture; "***" when the mode has nothing to say).
  std::string CaptionText(int32_t code) const;

  // CByteList
  void EndPaint(CANVAS& canvas, CPaintData* context) override;
  CPaintData* BeginPaint(CANVAS& canvas) override;
  void DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t index, bool current,
                CPaintData* context) override;
  void SelectByChar(uint32_t character) override;
  void TypeAhead(const std::string& text) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int sampleSizeIndex() const { return sampleSize_; }
  int captionHeight() const { return captionHeight_; }
  bool twoLevel() const { return twoLevel_ != 0; }
  bool showMarks() const { return showMarks_ != 0; }
  bool captions() const { return captions_ != 0; }
  bool templates() const { return template_ != 0; }
  int captionMode() const { return captionMode_; }
  void setCaptionMode(int mode) { captionMode_ = mode; }
  int32_t pictureWidth() const { return pictureWidth_; }
  int32_t pictureHeight() const { return pictureHeight_; }
  const FONTRECORD& captionFont() const { return captionFont_; }
  const FONTRECORD& templateFont() const { return templateFont_; }

 private:
  // The painting tests give the bar its display settings directly, without
  // going through the preferences.
  friend struct GlyphsBarPaintAccess;

  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
  // The glyph the frame's view shows (WMX_GETGLYPH), -1 without a frame.
  int32_t ShownGlyph() const;

  FONT* font_ = nullptr;
  ui::Window* frame_ = nullptr;
  int sampleSize_ = 2;
  int captionHeight_ = 0;
  int twoLevel_ = 0;
  int showMarks_ = 1;
  int32_t pictureWidth_ = 32;
  int32_t pictureHeight_ = 32;
  int captions_ = 1;
  int template_ = 1;
  int captionMode_ = kModeName;
  FONTRECORD captionFont_;
  FONTRECORD templateFont_;
};
