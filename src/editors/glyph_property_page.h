// The glyph page of the Properties panel: the current glyph of the current
// font, its name, Unicode values, note and OpenType class (with the number of
// ligature components), and read-only figures of its outline on the current
// master. With several cells selected in the active font window the page
// sets the OpenType class of all of them at once.
//
// The page reads the current font and glyph from the main frame, not from
// the glyph window it is handed, since it also serves the font window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/property_panel.h"
#include "platform/graphics.h"

class CKIVButton;
class FONT;
class FONT_WINDOW_HOOKS;
class GLYPH;

// The values of a Unicode text: tokens separated by blanks, commas and
// semicolons, each read as hexadecimal; unreadable tokens and repeated values
// are skipped, and at most 64 values are kept.
std::vector<uint16_t> ParseUnicodeText(const std::string& text);
// The glyph's values as "%.4X" joined by one blank.
std::string FormatUnicodes(const GLYPH& glyph);

class CGlyphProp : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27290;
  // Controls.
  static constexpr int kFontName = 1155;
  static constexpr int kNameEdit = 1156;
  static constexpr int kUnicodeEdit = 1157;
  static constexpr int kAutoButton = 1012;
  static constexpr int kReplaceCheck = 1753;
  static constexpr int kClassCombo = 1796;
  static constexpr int kCountEdit = 1797;
  static constexpr int kCountSpin = 1795;
  static constexpr int kApplyButton = 1011;
  static constexpr int kClassesButton = 1798;
  static constexpr int kNodes = 1973;
  static constexpr int kContours = 1975;
  static constexpr int kComponents = 1976;
  static constexpr int kLeftBearing = 1980;
  static constexpr int kRightBearing = 1981;
  static constexpr int kAdvance = 1982;
  static constexpr int kLowCorner = 1983;
  static constexpr int kHighCorner = 1985;
  static constexpr int kLineLeft = 1984;
  static constexpr int kLineRight = 1986;
  static constexpr int kLineWidth = 1987;
  static constexpr int kNoteEdit = 1799;
  // The eleven figures, in the order the page lists them.
  static constexpr int kInfoIds[] = {kNodes,        kContours,  kComponents, kLeftBearing,
                                     kRightBearing, kAdvance,   kLowCorner,  kHighCorner,
                                     kLineLeft,     kLineRight, kLineWidth};
  // Class indexes besides the combo's 0 .. 4: several cells of different
  // classes, and none of the cells has OpenType data.
  static constexpr int kMixedClass = -1;
  static constexpr int kNoClassKnown = -2;
  // The change kind of a value typed in a page.
  static constexpr int16_t kTypedChange = 1;

  CGlyphProp();
  ~CGlyphProp() override;

  // Both read the current font and glyph from the main frame; the arguments
  // are not used.
  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  // Enter applies, then gives the keyboard back to the glyph window.
  void OnEnter() override;

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // The note and the figures on backgrounds of their own.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // What the buttons do.
  void Validate();
  void AutoUnicodes();
  void Apply();
  void ClassChanged();
  void EditClasses();

  // What the page holds (read by the tests).
  FONT* font() const { return font_; }
  int32_t glyphIndex() const { return glyphIndex_; }
  bool multiCell() const { return fontWindow_ != nullptr; }
  int classIndex() const { return classIndex_; }
  int componentCount() const { return componentCount_; }

 private:
  GLYPH* CurrentGlyph() const;
  // Whether the font and glyph loaded are still the main frame's current
  // font and a glyph of it: a font closed or a glyph deleted since the load
  // is not written into.
  bool StillCurrent() const;
  // The controls into the page's values and back.
  void ReadControls();
  void ShowValues();
  void EnableControls();
  void FillInfo(const GLYPH& glyph, int32_t master);
  // The selected cells' glyphs in multi-cell mode.
  std::vector<GLYPH*> SelectedGlyphs() const;

  int32_t fontIndex_ = -1;
  int32_t glyphIndex_ = -1;
  FONT* font_ = nullptr;
  GLYPH* loadedGlyph_ = nullptr;
  FONT_WINDOW_HOOKS* fontWindow_ = nullptr;
  std::string fontName_;
  std::string name_;
  std::string unicodes_;
  bool replace_ = false;
  int componentCount_ = 1;
  int classIndex_ = 0;
  std::string info_[11];
  std::string note_;
  // Set while the page fills its controls, whose change notices it ignores.
  int loading_ = 0;
  // "Auto": the picture button of a magic wand.
  std::unique_ptr<CKIVButton> autoButton_;
  // The note's and the figures' small type.
  std::unique_ptr<gfx::Font> smallFont_;
  std::unique_ptr<gfx::Brush> noteBrush_;
  std::unique_ptr<gfx::Brush> infoBrush_;
};

// Registers the glyph page and the selection, metrics and baseline pages in
// the Properties panel's page table (the main frame calls it at start-up).
void RegisterGlyphAndSelectionPages();
