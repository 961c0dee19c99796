// The envelope tool: the glyph's outline bent through an envelope of 24
// handles around its box (grown by 20 units), a closed ring of eight cubic
// segments. Every handle move rebuilds the glyph from the copy taken when
// the tool started, warped from the box into the envelope; the popup menu
// offers the predefined envelopes with a force and an optional random
// share per point. OK, Enter or a right double click keep the result, Esc
// or Cancel take the tool's one undo point back.
//
// Each master is warped from its own outline in the copy, through the same
// envelope and source box, so the masters keep their differences.
#pragma once

#include <cstdint>
#include <memory>

#include "editors/tool.h"
#include "model/points.h"
#include "model/segments.h"

class CANVAS;
class CEditWnd;
class GLYPH;

class ENVELOPETOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 219;
  static constexpr int32_t kPanelTemplate = 203;
  static constexpr int32_t kPanelCaption = 143;
  static constexpr int32_t kToolKind = 20;
  static constexpr int32_t kPrompt = 22030;
  static constexpr int32_t kMenu = 321;
  static constexpr uint32_t kPredefinedCommand = 40170;
  // The undo kind of the tool's one undo point.
  static constexpr int16_t kUndoKind = 234;
  // How far the source box stands off the outline, font units.
  static constexpr int32_t kMargin = 20;
  // How near a press must come to a handle, pixels, each axis.
  static constexpr int32_t kHandleReach = 3;
  static constexpr int kPoints = 24;

  ENVELOPETOOL(CEditWnd* view, TOOL* previous);
  ~ENVELOPETOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void OnMasterChanged() override;
  void Draw(CANVAS* canvas) override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void Apply() override;
  void Cancel() override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  void ShowContextMenu(int32_t x, int32_t y) override;
  int32_t GetPromptId() override;

  // Draws the whole envelope (which = -1) or what moves with handle
  // `which`, inverted: drawing it twice restores the screen. A null canvas
  // draws on the view's window.
  void DrawEnvelope(CANVAS* canvas, int which);
  // Rebuilds the glyph from the source copy, warped into the envelope.
  void Warp();
  // Warp with the links kept on their nodes (a master change, a predefined
  // envelope).
  void WarpOutsideADrag();

  // The fields after TOOL's.
  IPOINT points[kPoints] = {};
  CURVE segments[8] = {};
  SRECT sourceBox;
  GLYPH* glyph = nullptr;
  int changeSaved = 0;
  int32_t master = 0;
  int32_t dragged = -1;
  std::unique_ptr<GLYPH> sourceCopy;

 private:
  // The source box of the tool's master and the default envelope on it.
  void ResetEnvelope();
  void ApplyPredefined();
};

// What the envelope chooser answered: whether it closed with OK, and the
// shape, force (percent) and randomize flag it held.
struct ENVELOPE_CHOICE {
  bool ok = false;
  int32_t shape = 0;
  int32_t force = 100;
  int32_t randomize = 0;
};
// The chooser the tool runs for "Select &predefined": by default the modal
// "Select an Envelope" form over the main frame, its force preset to 100.
// Tests install their own; null restores the form.
using ENVELOPE_CHOOSER = ENVELOPE_CHOICE (*)();
void SetEnvelopeChooser(ENVELOPE_CHOOSER chooser);
// The table of predefined envelopes (per entry 24 horizontal factors then
// 24 vertical ones, in half the box's width and height); null restores the
// program's own table.
void SetEnvelopeTable(const double (*table)[48], int32_t count);
// The random source of "Randomize", 0..32767; null restores the C library's.
using ENVELOPE_RANDOM = int (*)();
void SetEnvelopeRandom(ENVELOPE_RANDOM random);

// Registers the envelope tool's maker (tool_class::kEnvelope) and its
// panel's template.
void RegisterEnvelopeTool();
