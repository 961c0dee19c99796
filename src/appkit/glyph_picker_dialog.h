// The Choose Glyph dialog: the user finds glyphs of a font by name, code,
// character, Unicode value, width, bottom, top or component count, sees the
// matches with their Unicode values and a preview, and gets one back; over a
// font window it can also select or red-mark every match there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "appkit/glyph_query.h"
#include "appkit/sample_glyph_window.h"
#include "platform/dialog.h"

class FONT;

class CGetGlyphDlg : public ui::Dialog {
 public:
  static constexpr int kTemplateId = 322;

  explicit CGetGlyphDlg(ui::Window* parent = nullptr);
  ~CGetGlyphDlg() override;

  // Nonzero lets the glyph into the list; every glyph here.
  virtual int AcceptGlyph(int32_t glyph);

  int32_t selectedRow = -1;
  int fromFontWindow = 0;  // in
  CSampleWnd sample;
  FONT* font = nullptr;    // in
  int32_t result = -1;
  std::string title;       // in; string 122 "Get Glyph" by default
  int noCreate = 0;        // in
  std::string text;
  int32_t number = 0;

  // Shared by every instance for the program's run.
  static int searchType;
  static int condition;
  static int createFlag;
};
