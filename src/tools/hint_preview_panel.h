// The preview panel the program uses until the shared preview panel comes:
// it keeps what the Type 1 hinting preview hands it and draws the text with
// the written font opened as a private face. Position k of the text shows
// the glyph of its slot, which the preview font carries at code slot + 64
// (code 62 is glyph 0, code 63 the current glyph).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hint_preview.h"
#include "views/private_type1_face.h"

class T1_FACE_PANEL : public T1_PREVIEW_PANEL {
 public:
  // The codes of the preview font's fixed entries and its first text slot.
  static constexpr int32_t kNotdefCode = 62;
  static constexpr int32_t kCurrentCode = 63;
  static constexpr int32_t kFirstSlotCode = 64;

  void SetFontName(const std::string& name) override { fontName = name; }
  std::string FontName() const override { return fontName; }
  void SetGlyphs(const int32_t* glyphs, const int32_t* slots, int32_t count) override;
  std::string SampleText() const override { return sampleText; }
  bool Visible() const override { return visible; }
  void SetVisible(bool on) override { visible = on; }
  void Redraw() override { ++redraws; }
  int AttachFont(const std::string& name, const std::string& pfbPath,
                 const std::string& pfmPath) override;
  void DropFont() override;

  // The glyph of text position k drawn at the pixel size; false when no
  // font is shown or k lies outside the text.
  bool DrawPosition(int32_t k, int32_t pixelSize, GREYMAP& out) const;
  // The current glyph drawn at the pixel size.
  bool DrawCurrent(int32_t pixelSize, GREYMAP& out) const;
  // The whole text on one line, the current glyph first and a gap after it,
  // as a grey map of the given height (pixels); empty with nothing to show.
  GREYMAP DrawLine(int32_t height) const;

  const PRIVATE_TYPE1_FACE& face() const { return face_; }

  std::string fontName;
  std::string sampleText;
  std::vector<int32_t> glyphs;
  std::vector<int32_t> slots;
  bool visible = false;
  int32_t redraws = 0;

 private:
  PRIVATE_TYPE1_FACE face_;
  std::string attachedName_;
};
