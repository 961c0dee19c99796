// The Enter Text dialog of VectorPaint's text sub-tool: the text to place,
// the face it is set in and its height in font units, shown together as
// "<face> [Light|Bold] [Italic] at <height> units". The Font button picks a
// scalable face, its style and a size whose tenths of a point become the
// height (a 30-point choice gives 300 units).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/font_dialog.h"

namespace gfx {
class Font;
}

class CPaintText : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 226;
  static constexpr int kTextEdit = 1001;
  static constexpr int kFontButton = 1011;
  static constexpr int kDescriptionLabel = 1189;
  // "%s at %u units"
  static constexpr int32_t kDescriptionText = 59585;
  // The pixel height of the edit's font, whatever the text's height.
  static constexpr int32_t kEditFontHeight = 24;

  explicit CPaintText(ui::Window* parent = nullptr);
  ~CPaintText() override;

  std::string text;
  std::string description;
  // The face, weight and style of the text.
  ui::FontDescription font;
  // The text's height in font units.
  int32_t height = 0;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

  // The font the edit shows the text in (null before the dialog opens).
  const gfx::Font* editFont() const { return editFont_.get(); }

 private:
  void OnFont();
  // The description from the font and height, and the controls from the
  // strings.
  void RefreshDescription();
  // A font made from the description at the edit's height for the edit.
  void RemakeEditFont();

  // Owned here: the edit shows it for as long as the dialog is up.
  std::unique_ptr<gfx::Font> editFont_;
};

// The description the dialog shows for a font and a height: the face name,
// " Light" for a weight above 0 and below 400 or " Bold" from 700, then
// " Italic", through "%s at %u units".
std::string PaintTextDescription(const ui::FontDescription& font, int32_t height);
