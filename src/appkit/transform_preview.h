// The transformation program's preview: a modeless panel owned by the
// "Transformation" program dialog that shows one glyph before the program
// and after each of its steps, four steps at a time, with a scroll bar along
// the program. Every step works on copies; the font never changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/sample_glyph_window.h"
#include "model/weightvector.h"
#include "platform/dialog.h"

class FONT;
class GLYPH;

// What the panel asks of the dialog that owns it.
class TRANSFORM_PREVIEW_OWNER {
 public:
  // Reads the dialog's controls back and the open step panel into its action
  // (with refresh, also the step's new description into its line).
  virtual void ReadBackOptions(bool refresh) = 0;
  // Enables the dialog's buttons again (the panel's button among them).
  virtual void UpdateButtons() = 0;

 protected:
  ~TRANSFORM_PREVIEW_OWNER() = default;
};

class CTransformPreview : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 299;

  // The controls.
  static constexpr int kScrollBar = 1452;
  static constexpr int kGlyphCombo = 1453;
  static constexpr int kFirstPlace = 1454;  // to 1457: where the samples go
  static constexpr int kUpdateButton = 1458;
  static constexpr int kFirstLabel = 1459;  // to 1462: under the samples
  static constexpr int kFirstSampleId = 2000;
  // Samples side by side, and steps the scroll bar moves by a page.
  static constexpr int kSamples = 4;
  static constexpr int kPageSteps = 3;

  explicit CTransformPreview(TRANSFORM_PREVIEW_OWNER* owner);
  ~CTransformPreview() override;

  // The font shown; set before the window is created (null: none open).
  FONT* font = nullptr;

  // Creates the window hidden, owned by parent.
  bool CreatePanel(ui::Window* parent);
  // Rebuilds the steps and shows them; nothing while no font is set or the
  // window is hidden.
  void Recompute();
  // Puts the visible steps into the samples.
  void ShowSteps();
  // Shows that master of each step (when a font is set) and recomputes.
  void SetMaster(int32_t master);

  // What the panel holds: the glyph previewed (-1: none), the first step in
  // the samples, the steps (0 the untouched copy, k the copy after k
  // actions; none without a glyph), the blend the samples draw at, and the
  // largest first step the scroll bar reaches.
  int32_t previewGlyph() const { return glyph_; }
  int32_t firstVisibleStep() const { return first_; }
  int32_t lastFirstStep() const { return lastFirst_; }
  size_t stepCount() const { return steps_.size(); }
  GLYPH* step(size_t i) const { return i < steps_.size() ? steps_[i].get() : nullptr; }
  const WEIGHTVECTOR& blend() const { return blend_; }
  CSampleWnd& sample(int i) { return samples_[size_t(i)]; }

  bool OnInitDialog() override;
  void OnCancel() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // The first step after a scroll code of the scroll bar (thumb: position).
  int32_t ScrolledTo(uint16_t code, int32_t thumb) const;
  void SetScrollPosition();
  void ChooseGlyphFromCombo();

  TRANSFORM_PREVIEW_OWNER* owner_;
  std::array<CSampleWnd, kSamples> samples_;
  int32_t glyph_ = -1;
  int32_t first_ = 0;
  int32_t lastFirst_ = 0;
  // The steps and, beside each, the short name of the action that made it
  // ("Original" for step 0), taken together so that a scroll after the
  // program changed still labels each picture with what made it.
  std::vector<std::unique_ptr<GLYPH>> steps_;
  std::vector<std::string> labels_;
  WEIGHTVECTOR blend_;
};
