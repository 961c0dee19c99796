// Blocks any program may put on the clipboard, pasted into a glyph window:
// the first byte chooses the format the rest comes under ("SX Glyph
// Selection", "SX Glyph", "Encapsulated PostScript" or "Adobe AI3") and the
// glyph pasted into (two masters, in a two-master font, or one). Whatever the
// bytes, the paste either changes nothing and sends nothing, or brackets its
// change with one undo step; the glyph stays the font's and well formed, and
// the view paints it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "counting_main_frame.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "model/binstream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace outline_paste_detail {

void OutlinePasteRequire(bool condition) {
  if (!condition) std::abort();
}

using CountingMainFrame = COUNTINGMAINFRAME;

// The frame without a toolbar or dialog bar of its own (the glyph window
// adds those).
class BareEditFrame : public CCompleteEditFrame {
 public:
  int CreateToolBar() override { return 1; }
  int CreateDialogBar() override { return 1; }
};

constexpr const char* kFormats[] = {CEditFrame::kSelectionFormat, CEditFrame::kGlyphFormat,
                                    CEditFrame::kEPSFormat, CEditFrame::kAI3Format};
const int kOtherProgram = 0;

std::unique_ptr<DRAWRESOURCES> g_resources;
CountingMainFrame* g_main = nullptr;
BareEditFrame* g_frame = nullptr;
FONT* g_font = nullptr;
// The two glyphs as every input finds them.
std::unique_ptr<GLYPH> g_pristine[2];

std::unique_ptr<GLYPH> Box(int masters, const char* name) {
  auto glyph = std::make_unique<GLYPH>(masters);
  glyph->SetName(name);
  const int corners[4][2] = {{100, 0}, {100, 700}, {500, 700}, {500, 0}};
  for (int k = 0; k < 4; ++k) {
    NODE_BUFFER b;
    b.node.header = k == 0 ? nMOVE : nLINE;
    for (int m = 0; m < masters; ++m)
      b.node.SetPoint(0, SPOINT::Wrap(corners[k][0] + 20 * m, corners[k][1] + 10 * m), m, masters);
    glyph->AppendNode(&b.node);
  }
  glyph->SetWidth(0, 600);
  return glyph;
}

std::vector<uint8_t> Outline(const CONTOUR& c) {
  BINSTREAM s;
  s.growable = true;
  c.Write(s);
  return {s.Buffer(), s.Buffer() + s.GetSize()};
}

}  // namespace outline_paste_detail

namespace opd = outline_paste_detail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ui::testing::UseManualClock();
  opd::g_resources = DRAWRESOURCES::Build();
  g_DrawResources = opd::g_resources.get();

  // A font of two masters: glyph 0 has both, glyph 1 only one.
  opd::g_font = new FONT(0);
  opd::g_font->info.upm = 1000;
  opd::g_font->mm_space = std::make_unique<MMSPACE>();
  opd::g_font->mm_space->AddAxis("Weight");
  opd::g_pristine[0] = opd::Box(2, "two");
  opd::g_pristine[1] = opd::Box(1, "one");
  for (const auto& pristine : opd::g_pristine) {
    GLYPH* glyph = new GLYPH(*pristine);
    opd::g_font->glyphs.Append(&glyph, 1);
  }
  opd::g_font->chart_mode = FONT::kIndexMode;
  opd::g_font->RebuildCodeMap();

  opd::g_main = new opd::CountingMainFrame;
  opd::g_main->font = opd::g_font;
  opd::OutlinePasteRequire(opd::g_main->CreateFrame(
      "Main", ui::ws::kOverlappedWindow | ui::ws::kVisible, ui::Rect{0, 0, 1000, 800}));
  ui::SetMainWindow(opd::g_main);
  opd::g_frame = new opd::BareEditFrame;
  const ui::Rect place{0, 0, 200, 160};
  opd::OutlinePasteRequire(opd::g_frame->CreateChild(
      opd::g_main, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible, &place));
  opd::g_frame->AttachFont(opd::g_font);
  ui::testing::RunUntilIdle();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const char* format = opd::kFormats[data[0] & 3];
  const int32_t index = (data[0] >> 2) & 1;
  const bool wholeGlyph = (data[0] & 3) == 1;

  // The glyph as it was before any paste, shown in the window.
  FONT& font = *opd::g_font;
  font.glyphs.data()[index]->Assign(*opd::g_pristine[index]);
  opd::g_frame->SetGlyph(index, true);
  {
    ui::ClipboardSession session(&opd::kOtherProgram);
    opd::OutlinePasteRequire(session.ok() && ui::ClipboardEmpty());
    opd::OutlinePasteRequire(ui::ClipboardPut(ui::ClipboardFormatByName(format),
                                              std::span<const uint8_t>(data + 1, size - 1)));
  }
  opd::g_main->before = 0;
  opd::g_main->changed = 0;
  const GLYPH* shownBefore = font.GetGlyph(index);
  const std::vector<uint8_t> outlineBefore = opd::Outline(*shownBefore);

  opd::OutlinePasteRequire((wholeGlyph ? opd::g_frame->PasteGlyph() : opd::g_frame->Paste()) == 1);

  GLYPH* glyph = font.GetGlyph(index);
  CEditWnd* view = opd::g_frame->view();
  opd::OutlinePasteRequire(glyph != nullptr && view->glyph == glyph && view->glyphIndex == index);
  opd::OutlinePasteRequire(glyph->Error() == 0);
  opd::OutlinePasteRequire(opd::g_main->before == opd::g_main->changed && opd::g_main->before <= 1);
  if (opd::g_main->before == 0) {
    // Refused: the very same glyph, untouched, and nothing to repaint.
    opd::OutlinePasteRequire(glyph == shownBefore && opd::Outline(*glyph) == outlineBefore);
    return 0;
  }
  if (wholeGlyph) {
    // A whole glyph of the font's masters, under the slot's name, without
    // references to glyphs the font lacks.
    opd::OutlinePasteRequire(glyph->Masters() == FontMasters(font));
    opd::OutlinePasteRequire(std::string(glyph->Name()) == opd::g_pristine[index]->Name());
    opd::OutlinePasteRequire(glyph->ttData == nullptr && glyph->hintingProgram.empty());
    if (glyph->components)
      for (int32_t i = 0; i < glyph->components->count; ++i) {
        const int32_t c = glyph->components->data()[i].index;
        opd::OutlinePasteRequire(c < font.GlyphCount() && c != index);
      }
  } else {
    // Nodes added after the glyph's own, every one of them selected.
    opd::OutlinePasteRequire(glyph == shownBefore && glyph->NodeCount() > 4);
    for (int32_t i = 0; i < glyph->NodeCount(); ++i)
      opd::OutlinePasteRequire(glyph->GetNode(i)->IsSelected() == (i >= 4));
  }
  // The window paints whatever the paste left it.
  ui::testing::RunUntilIdle();
  return 0;
}
