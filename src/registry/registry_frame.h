// What the registry asks of the program's main frame while it opens, saves
// and generates fonts: dialogs and questions, progress with its cancel flag,
// the wait cursor, the output panel, the font windows and the remembered
// folders. The frame installs its own services; until it does (and in batch
// runs and tests) the headless services stand in: they ask nothing, write the
// output text to the standard error stream and never cancel.
//
// The registry calls dialogs, questions, progress and the wait cursor only
// while its `interactive` flag is 1; everything else may be called at any
// time.
#pragma once

#include <cstdint>
#include <string>

class FONT;

// The program's message dialog: a first and a second text, one or two
// buttons and an optional check box.
struct FRAME_MESSAGE {
  int32_t dialog_id = 0;   // the dialog template; 0 for the plain one
  std::string first;       // the upper text
  std::string second;      // the lower text; may be empty
  std::string buttons[2];  // button texts; buttons[1] empty for one button
  std::string check_box;   // empty: no check box
};

// The encoding export dialog's answer: which character set a Type 1 font of
// an unusual encoding is written with.
struct FRAME_ENCODING_CHOICE {
  // 0 Bitstream (200), 1 Symbol (2), 2 the character set of row `codepage`
  // of the character-set table (model/encoding.h), 3 the font's own.
  int32_t choice = 0;
  int32_t codepage = 0;  // for choice 2: the row of the character-set table
};

// The character set an answer stands for; `current` (the font's own) for
// choice 3 and for an answer that names no known set.
uint16_t CharsetOfEncodingChoice(const FRAME_ENCODING_CHOICE& answer, uint16_t current);

// The UPM warning dialog's two check boxes, read after it closed.
struct FRAME_UPM_ANSWER {
  bool drop_instructions = false;  // "Do not export original instructions"
  bool stop_warning = false;       // "Do not show this warning anymore."
};

// The texts of the Type 1 export terminal: what the writer collected and what
// the user left in the edit fields.
struct FRAME_TERMINAL_TEXTS {
  std::string public_text;
  std::string private_text;
  std::string edited_public;
  std::string edited_private;
};

class REGISTRY_FRAME {
 public:
  virtual ~REGISTRY_FRAME() = default;

  // The message dialog. Returns the index of the button chosen (0 or 1; -1
  // when the dialog was closed otherwise); *checked (when given) receives the
  // check box's state.
  virtual int MessageBox(const FRAME_MESSAGE& message, bool* checked);
  // The encoding export dialog: 1 for OK with *answer filled, 0 for Cancel.
  virtual int AskEncodingExport(FRAME_ENCODING_CHOICE* answer);
  // The "UPM Warning" dialog (27355); *answer receives its check boxes.
  virtual void ShowUpmWarning(FRAME_UPM_ANSWER* answer);
  // The Type 1 export terminal (dialog 27280): 1 for OK with the edited
  // fields filled, 0 for Cancel. The texts come with each line ending in a
  // carriage return and a line feed, and the edited ones go back the same
  // way (a line the user adds ends in both too).
  virtual int ShowExportTerminal(FRAME_TERMINAL_TEXTS* texts);

  // Progress. Begin opens one nesting level (the first shows the dialog and
  // resets *cancel to 0); End closes one. The callback pumps the interface
  // and answers the cancel flag (nonzero: stop); what and data as in
  // PROGRESSFUNCTION.
  virtual void ProgressBegin(int32_t* cancel);
  virtual void ProgressEnd();
  virtual void ProgressSetTitle(const std::string& text);
  virtual void ProgressSetText(const std::string& text);
  virtual int ProgressCallback(int what, intptr_t data);

  // The wait cursor, nested.
  virtual void WaitCursorBegin();
  virtual void WaitCursorEnd();

  // WMX_OUTPUTTEXT with wParam 0: shows the output panel and appends the
  // text. Returns the frame's answer. Headless: the text on standard error.
  virtual intptr_t OutputText(const std::string& text);

  // WMX_QUERY code 14: whether the font of the index has a window, and then
  // its screen rectangle (left, top, right, bottom) and state (1 minimised,
  // 2 maximised, 0 otherwise).
  virtual bool FontWindowPlacement(int32_t index, int32_t rect[4], int32_t* state);
  // WMX_QUERY code 1003: the font window's selected encoding slot, -1 none.
  virtual int32_t FontWindowEncodingSlot(int32_t index);
  // A workspace line placing the window of the font of the index.
  virtual void PlaceFontWindow(int32_t index, const int32_t rect[4], int32_t state);
  // WMX_REQUEST code 2002 with -1: opens the Font Info dialog of the current font.
  virtual void OpenFontInfo();
  // WMX_GLYPHMOVED: a glyph of the font moved from move[0] to move[1].
  virtual void GlyphMoved(const int32_t move[2], FONT* font);
  // Remembers the folder of `path` under a file-dialog key ("FontOpen").
  virtual void SaveLastFolder(const std::string& path, const char* key);
};

// The services in use: the frame's once it installed them, else the
// headless ones. Never null.
REGISTRY_FRAME& RegistryFrame();
// Installs services (null: back to the headless ones). Returns the ones
// before; the caller keeps ownership.
REGISTRY_FRAME* SetRegistryFrame(REGISTRY_FRAME* frame);
// Whether a frame installed its services: without one there is nobody to ask,
// so a registry behaves as if it were not interactive.
bool RegistryFrameInstalled();
