// Any program's bytes on the clipboard, pasted into a font window (a fake
// main frame, the in-process clipboard). The first byte chooses the command
// (Paste of a glyph collection, Append, Paste Special, Paste of one glyph),
// whether the collection's header is made to name this very font of this
// run, a font of one or two masters, the Names or Index mode, and the layers
// Paste Special copies; the rest is the clipboard's block. Every dialog is
// answered OK. Whatever the bytes: a collection the reader refuses changes
// nothing; one it reads adds exactly its glyphs (Paste keeps the glyphs it
// would replace, Append adds behind them); Paste Special adds none; every
// glyph of the font keeps the font's masters, no components and kerning
// keys within the font; and the window paints what is left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "appkit/paste_special_dialog.h"
#include "appkit/replace_warnings.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "editors/glyph_paste.h"
#include "formats/clipboard_glyphs.h"
#include "model/binstream.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/command.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace font_chart_paste_detail {

void FontChartPasteRequire(bool condition) {
  if (!condition) std::abort();
}

constexpr uint32_t kCommands[4] = {57637, 33391, 57639, 57637};
constexpr uint32_t kMasks[8] = {0x1, 0x10, 0x20, 0x30, 0x7FF, 0x6, 0x400, 0x8};
const int kOtherProgram = 0;

std::unique_ptr<DRAWRESOURCES> g_resources;
std::unique_ptr<FONT> g_font;

// The frame answers its one font at index 0, and whether a serial is that
// font's; every other private message is swallowed.
class PasteMainFrame : public ui::MDIFrameWindow {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETFONTBYINDEX)
      return wParam == 0 ? reinterpret_cast<ui::LRESULT>(g_font.get()) : 0;
    if (message == WMX_GETCURRENTFONTINDEX) return 0;
    if (message == WMX_QUERY && wParam == 10) return g_font && lParam == g_font->serial ? 1 : 0;
    if (message >= 2000 && message < 0xC000) return 0;
    return MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
};

PasteMainFrame* g_main = nullptr;
FCHART* g_window = nullptr;

// "A" to "E" with a square each, kerned "A" against "B".
std::unique_ptr<FONT> LetterFont(int masters, bool indexMode) {
  auto font = std::make_unique<FONT>(0);
  if (masters > 1) {
    font->mm_space = std::make_unique<MMSPACE>();
    font->mm_space->AddAxis("Weight");
  }
  font->encoding = std::make_unique<ENCODING>();
  for (char c = 'A'; c <= 'E'; ++c) {
    const char name[2] = {c, 0};
    font->encoding->SetName(uint8_t(c), name);
    auto* glyph = new GLYPH(masters);
    glyph->SetName(name);
    const int corners[4][2] = {{0, 0}, {0, 700}, {400, 700}, {400, 0}};
    for (int k = 0; k < 4; ++k) {
      NODE_BUFFER b;
      b.node.header = k == 0 ? nMOVE : nLINE;
      for (int m = 0; m < masters; ++m)
        b.node.SetPoint(0, SPOINT::Wrap(corners[k][0] + 10 * m, corners[k][1]), m, masters);
      glyph->AppendNode(&b.node);
    }
    glyph->AddUnicode(uint16_t(c));
    font->glyphs.Append(&glyph, 1);
  }
  font->GetGlyph(0)->AppendKerningPair(1, -40, 0);
  font->encoding->FillEmptySlots();
  font->chart_mode = indexMode ? FONT::kIndexMode : FONT::kNamesMode;
  font->RebuildCodeMap();
  return font;
}

// The block with the header's token and font serial made this run's and
// this font's; unchanged when its header does not read.
std::vector<uint8_t> NamingThisFont(std::span<const uint8_t> block, const FONT& font) {
  std::vector<uint8_t> bytes(block.begin(), block.end());
  if (bytes.empty() || bytes.size() > (1u << 20)) return bytes;
  BINSTREAM in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  int32_t header[5];
  for (int32_t& v : header)
    v = in.ReadInt();
  if (in.ReadPastEnd()) return bytes;
  header[2] = ProgramInstance();
  header[3] = font.serial;
  BINSTREAM out;
  out.growable = true;
  for (int32_t v : header)
    out.WriteInt(v);
  std::vector<uint8_t> rewritten(out.Buffer(), out.Buffer() + out.GetSize());
  rewritten.insert(rewritten.end(), bytes.begin() + in.GetSize(), bytes.end());
  return rewritten;
}

}  // namespace font_chart_paste_detail

namespace fcpd = font_chart_paste_detail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ui::testing::UseManualClock();
  fcpd::g_resources = DRAWRESOURCES::Build();
  g_DrawResources = fcpd::g_resources.get();
  ui::testing::SetMessageBoxAnswerer(
      [](const std::string&, const std::string&, uint32_t) { return ui::dlgid::kOk; });
  // Every modal dialog (the replacement warning, Paste Special) is answered
  // OK as soon as it waits for the user.
  ui::SetIdleHook([](long) {
    if (auto* d = dynamic_cast<ui::Dialog*>(ui::Window::GetActive()))
      if (d->IsModal() && !d->ended()) d->EndDialog(ui::dlgid::kOk);
    return false;
  });

  fcpd::g_font = fcpd::LetterFont(1, false);
  fcpd::g_main = new fcpd::PasteMainFrame;
  fcpd::FontChartPasteRequire(fcpd::g_main->CreateFrame(
      "Main", ui::ws::kOverlappedWindow | ui::ws::kVisible, ui::Rect{0, 0, 1000, 800}));
  ui::SetMainWindow(fcpd::g_main);
  fcpd::g_window = FCHART::Open(fcpd::g_main, 0, false, 'A');
  fcpd::FontChartPasteRequire(fcpd::g_window != nullptr);
  ui::testing::RunUntilIdle();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const uint8_t control = data[0];
  const int command = control & 3;
  const bool single = command == 3;
  const bool own = (control & 4) != 0;
  const int masters = (control & 8) ? 2 : 1;
  const bool indexMode = (control & 16) != 0;
  CPasteSpecialDlg::LayerMask() = int(fcpd::kMasks[(control >> 5) & 7]);
  CSymbolsInFontDlg::KeepReplaced() = 1;

  // A fresh font for every input, attached to the window before the old one
  // goes.
  std::unique_ptr<FONT> previous = std::move(fcpd::g_font);
  fcpd::g_font = fcpd::LetterFont(masters, indexMode);
  fcpd::g_window->Send(WMX_SETFONT, 0);
  previous.reset();
  FONT& font = *fcpd::g_font;

  const std::span<const uint8_t> block(data + 1, size - 1);
  const std::vector<uint8_t> bytes = own && !single
                                         ? fcpd::NamingThisFont(block, font)
                                         : std::vector<uint8_t>(block.begin(), block.end());
  {
    ui::ClipboardSession session(&fcpd::kOtherProgram);
    fcpd::FontChartPasteRequire(session.ok() && ui::ClipboardEmpty());
    fcpd::FontChartPasteRequire(ui::ClipboardPut(
        ui::ClipboardFormatByName(single ? kSingleGlyphFormat : kGlyphCollectionFormat), bytes));
  }
  // Names mode: empty cells from 'a' on; Index mode: over glyphs 2 and 3.
  CFontChart& view = fcpd::g_window->view();
  const int32_t first = indexMode ? 2 : 'a';
  view.SelectRange(first, first + 1);
  view.setCurrentCell(first);

  // What the reader makes of the block, for comparison.
  CLIPBOARDGLYPHS expected;
  const CollectionRead read = ReadGlyphCollection(bytes, masters, nullptr, &expected);

  const int32_t before = font.GlyphCount();
  ui::RouteCommand(fcpd::g_window, fcpd::kCommands[command]);
  const int32_t after = font.GlyphCount();
  if (command == 2) {
    fcpd::FontChartPasteRequire(after == before);
  } else if (!single) {
    fcpd::FontChartPasteRequire(
        read == CollectionRead::kRead ? after == before + expected.glyphs.count : after == before);
  } else {
    fcpd::FontChartPasteRequire(after == before || after == before + 1);
  }
  for (int32_t i = 0; i < after; ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    fcpd::FontChartPasteRequire(glyph != nullptr && glyph->Masters() == masters &&
                                glyph->Error() == 0 && glyph->components == nullptr);
    for (int32_t k = 0; k < glyph->KerningCount(); ++k)
      fcpd::FontChartPasteRequire(glyph->kerningKeys.data()[k] >= 0 &&
                                  glyph->kerningKeys.data()[k] < after);
  }
  // The window paints whatever the paste left it.
  ui::testing::RunUntilIdle();
  return 0;
}
