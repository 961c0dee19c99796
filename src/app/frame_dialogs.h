// The windows and dialogs the main frame's commands open, each one call, so
// that the commands keep their rules (what is asked first, what a Cancel
// leaves, what is sent afterwards) and a test can stand in for every
// window and dialog. Results are the dialogs' own: 1 OK (or Yes), 2 Cancel
// (or No), other values where a dialog defines them.
//
// The default dialogs are the program's where they exist. Those whose
// windows belong to later parts of the program (the metrics window, Font
// Info, the transformation program, the Multiple
// Master dialogs, the glyph picker, the rename and kerning dialogs, the
// keyboard map) answer Cancel, and a document window that cannot be made
// answers null; the commands then do nothing, as their Cancel does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/weightvector.h"

class FMAIN;
class FONT;
class MMSPACE;
namespace ui {
class MDIChildWindow;
class Window;
}  // namespace ui

// Buttons of the message dialog Ask shows.
enum ASK_BUTTONS : int {
  kAskYesNo,     // "&Yes" (1) and "&No" (2)
  kAskOkCancel,  // "OK" (1) and "Cancel" (2)
  kAskOk,        // "OK" alone (1)
};

// Define New Axis: what the dialog chose.
struct ADD_AXIS_CHOICE {
  std::string fullName;
  std::string shortName;  // two letters
  std::string type;
  int hintsToLinks = 0;  // "Convert hints to links before addition of the new axis"
};

// Choose Glyph: what the glyph picker leaves.
struct GLYPH_CHOICE {
  int32_t glyph = -1;  // the glyph found, negative when none
  int kind = 0;        // 0 name, 1 decimal code, 2 character, 3 hexadecimal Unicode, >3 others
  std::string text;    // the entry
  int create = 0;      // create a missing glyph
};

// Transform: the glyphs one action is applied to, either one glyph or the
// selected cells of a range (bit c of word c / 32 of `selection` for cell
// c; empty: every cell of the range), and the master argument (master + 1;
// 0 every master).
struct ACTION_TARGET {
  int32_t glyph = -1;
  int32_t firstCell = -1;
  int32_t lastCell = -1;
  std::vector<uint32_t> selection;
  int masterArgument = 0;
};

// Transform Range: the dialog's preset and what it reads back.
struct TRANSFORM_RANGE {
  int32_t first = 0;
  int32_t last = 0;
  int32_t current = 0;
  int rangeChoice = -1;       // -1 the dialog's own; 3 the characters list; 5 all opened fonts
  std::string glyphList;      // a metrics window's text
  int selectionValue = 0;     // a font window's further selection value
  bool hasGlyphList = false;
  // A font window's selected cells: bit c of word c / 32 (empty: every cell
  // from first to last).
  std::vector<uint32_t> selection;
};

class MAIN_FRAME_DIALOGS {
 public:
  virtual ~MAIN_FRAME_DIALOGS();

  // ---- document windows: MDI children of the frame, told font `index`
  // before they are made; maximised when asked. Null when not made. ----
  virtual ui::MDIChildWindow* NewFontWindow(FMAIN& frame, int32_t index, bool maximized);
  virtual ui::MDIChildWindow* NewGlyphWindow(FMAIN& frame, int32_t index, bool maximized);
  virtual ui::MDIChildWindow* NewMetricsWindow(FMAIN& frame, int32_t index, bool maximized);

  // ---- the message dialog (one or two lines, the buttons asked for) ----
  virtual int Ask(ui::Window* parent, const std::string& text, const std::string& second,
                  int buttons);

  // ---- font and window commands ----
  // Font Info edits the font in place; the caller restores it on Cancel.
  virtual int FontInfo(ui::Window* parent, FONT* font);
  // The Options sheet at `page` (negative: the page shown last); the active
  // glyph window or null.
  virtual int Options(ui::Window* parent, int page, ui::Window* glyphWindow);
  virtual int TransformRange(ui::Window* parent, FONT* font, TRANSFORM_RANGE* range);
  virtual void KeyboardMap(ui::Window* parent);
  // The modeless Customize sheet on the frame (the open one comes to the
  // front instead of a second).
  virtual void Customize(ui::Window* frame);

  // ---- Multiple Master ----
  virtual int AddAxis(ui::Window* parent, FONT* font, ADD_AXIS_CHOICE* choice);
  // The axis chosen (negative: none) and the remaining masters' place on
  // it as the dialog's slider value (a design value of that axis).
  virtual int RemoveAxis(ui::Window* parent, FONT* font, int* axis, double* sliderValue);
  virtual int AxisGraph(ui::Window* parent, FONT* font);
  // Edits `space`, the caller's copy of the font's design space.
  virtual int EditAxisNames(ui::Window* parent, FONT* font, MMSPACE* space);
  // Another open font (its registry index), the preview's weights and
  // "Create new glyphs if they do not exist in the font".
  virtual int AssignMask(ui::Window* parent, FONT* font, int32_t* sourceIndex,
                         WEIGHTVECTOR* weights, int* createGlyphs);
  virtual int GenerateInstance(ui::Window* parent, FONT* font, WEIGHTVECTOR* weights);

  // ---- glyph and encoding commands ----
  virtual int ChooseGlyph(ui::Window* parent, FONT* font, bool overFontWindow,
                          GLYPH_CHOICE* choice);
  virtual int RenameGlyph(ui::Window* parent, FONT* font, int32_t glyph);
  // Find and replace of a run of nodes through the glyphs of the font.
  virtual int FindOutline(ui::Window* parent, FONT* font);
  // One transformation action, chosen in the dialog, applied to the target
  // of the current font.
  virtual int ApplyAction(ui::Window* parent, const ACTION_TARGET& target);
  // The names text and "Decompose ligatures".
  virtual int GenerateGlyphs(ui::Window* parent, std::string* names, int* decompose);
  // The names-table choice: the file name chosen ("STANDARD.NAM" or a file
  // of "mapping") and "Use this table as default".
  virtual int GenerateTable(ui::Window* parent, const std::string& caption,
                            const std::string& explanation, const std::string& current,
                            std::string* chosen, int* useAsDefault);
  // The kerning dialog on a glyph of the font (-1: none), with the request's
  // argument (the master shown). lastLeft (when given) gets the left glyph
  // the dialog last selected, -1 when none.
  virtual int Kerning(ui::Window* parent, FONT* font, int32_t glyph, intptr_t argument,
                      int32_t* lastLeft);
};

// The dialogs the next main frame uses: the installed ones, else the
// default ones. Never null.
MAIN_FRAME_DIALOGS& MainFrameDialogs();
// Installs dialogs (null: the default ones); returns the ones before. The
// caller keeps ownership.
MAIN_FRAME_DIALOGS* SetMainFrameDialogs(MAIN_FRAME_DIALOGS* dialogs);
