// The outline clipboard of the glyph window: copying the selected nodes (as
// our own outline form and as EPS text for drawing programs), copying the
// whole glyph, pasting an outline and replacing the glyph by a pasted one.
//
// Whatever is on the clipboard may have been put there by any program, so
// every block is read only within its exact length, through the model's
// bounds-checked readers; a block that does not read cleanly pastes nothing
// and leaves no undo step behind.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/glyph_paste.h"
#include "formats/eps.h"
#include "model/binstream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/clipboard.h"

namespace edit_frame_clipboard_detail {

// Both copies start their stream with this much room; it grows beyond.
constexpr int32_t kStreamStart = 30000;
// The pasted EPS outline's factor on the reader's values (tenths of a
// PostScript unit): the inverse of the writer's scale with "EditScaleEPS"
// set, 400 / (0.7 u) units per PostScript unit.
constexpr double kEPSPasteFactor = 0.7 * 0.00025;

ui::ClipboardFormat FormatOf(const char* name) {
  return ui::ClipboardFormatByName(name);
}

// Places bytes under a format; a format that is not registered is skipped.
void PutBlock(const char* name, std::span<const uint8_t> bytes) {
  const ui::ClipboardFormat format = FormatOf(name);
  if (format != 0) ui::ClipboardPut(format, bytes);
}

// The bytes a stream holds when every write fitted; empty otherwise.
std::span<const uint8_t> WrittenBytes(const BINSTREAM& s) {
  if (s.Buffer() == nullptr || s.GetSize() <= 0 || s.GetSize() > s.Capacity()) return {};
  return {s.Buffer(), size_t(s.GetSize())};
}

// A stream over exactly the block's bytes; false for a block the stream
// cannot address.
bool AttachBlock(BINSTREAM& s, const std::vector<uint8_t>& block) {
  if (block.empty() || block.size() > size_t(std::numeric_limits<int32_t>::max())) return false;
  s.Attach(block.data(), int32_t(block.size()));
  return true;
}

// The outline of a "SX Glyph Selection" block; null when it does not read
// cleanly within the block.
std::unique_ptr<CONTOUR> ReadSelectionBlock(const std::vector<uint8_t>& block) {
  BINSTREAM s;
  if (!AttachBlock(s, block)) return nullptr;
  auto outline = std::make_unique<CONTOUR>();
  if (outline->Read(s) != 1 || s.ReadPastEnd() || outline->Error() != 0) return nullptr;
  return outline;
}

// The one-master outline of an EPS text block, read up to its first NUL or
// its end, whichever comes first; null when the text gives no outline.
std::unique_ptr<CONTOUR> ReadEPSBlock(const std::vector<uint8_t>& block) {
  const auto end = std::find(block.begin(), block.end(), uint8_t(0));
  const size_t length = size_t(end - block.begin());
  if (length == 0) return nullptr;
  std::unique_ptr<CONTOUR> outline = ReadEPS(block.data(), length, 1);
  if (outline == nullptr || outline->NodeCount() == 0 || outline->Error() != 0) return nullptr;
  return outline;
}

// A pasted glyph may come from another font: its references to glyphs this
// font does not have (components, kerning keys) go, and so does a component
// made of the slot's own glyph, which would draw itself.
void DropForeignReferences(GLYPH& glyph, const FONT& font, int32_t slot) {
  glyph.RemoveKerningRange(font.GlyphCount(), std::numeric_limits<int32_t>::max(), nullptr, 0);
  if (glyph.components == nullptr) return;
  for (int32_t i = glyph.components->count - 1; i >= 0; --i)
    if (glyph.components->data()[i].index == slot) glyph.components->RemoveAt(i, 1, true);
  if (glyph.components->count == 0) glyph.components.reset();
}

}  // namespace edit_frame_clipboard_detail

namespace efcd = edit_frame_clipboard_detail;

// ---------------------------------------------------------------------------
// The rules

bool CEditFrame::CanCopy() const {
  return HasGlyph() && view_->glyph->IsAnySelected() != 0 && efcd::FormatOf(kSelectionFormat) != 0;
}

bool CEditFrame::CanCopyGlyph() const {
  return HasGlyph() && efcd::FormatOf(kGlyphFormat) != 0;
}

bool CEditFrame::CanPaste() const {
  if (!HasGlyph() || IsLocked(kLockOutline)) return false;
  return ClipboardHasFormat(kSelectionFormat) || ClipboardHasFormat(kEPSFormat) ||
         ClipboardHasFormat(kAI3Format);
}

bool CEditFrame::CanPasteGlyph() const {
  // The pasted glyph takes the view's slot: a window without one offers
  // nothing to paste into.
  return view_ != nullptr && view_->font != nullptr && view_->glyphIndex >= 0 &&
         view_->glyphIndex < view_->font->GlyphCount() && !IsLocked(kLockOutline) &&
         ClipboardHasFormat(kGlyphFormat);
}

// ---------------------------------------------------------------------------
// Copies

int CEditFrame::Copy() {
  if (!CanCopy()) return 0;
  ui::ClipboardSession session(this);
  if (!session.ok() || !ui::ClipboardEmpty()) return 0;

  const GLYPH& glyph = *view_->glyph;
  std::unique_ptr<CONTOUR> outline = glyph.CopySelectedNodes();
  if (outline == nullptr || outline->NodeCount() == 0) return 0;

  BINSTREAM stream(efcd::kStreamStart);
  stream.growable = true;
  outline->Write(stream);
  if (const auto bytes = efcd::WrittenBytes(stream); !bytes.empty())
    efcd::PutBlock(kSelectionFormat, bytes);

  // Drawing programs get the master the view shows; the blend is written
  // as the view draws it.
  const int32_t master = view_->context.master;
  std::unique_ptr<CONTOUR> blend;
  const CONTOUR* shown = outline.get();
  if (master < 0) {
    blend = std::make_unique<CONTOUR>(*outline, -1, &view_->weights);
    shown = blend.get();
  }
  std::string text;
  if (WriteEPS(&text, shown, master < 0 ? 0 : master, view_->font->info.upm) != 0 &&
      !text.empty()) {
    // The text travels with its terminating NUL.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.c_str()),
                                         text.size() + 1);
    efcd::PutBlock(kEPSFormat, bytes);
    efcd::PutBlock(kAI3Format, bytes);
  }
  return 1;
}

int CEditFrame::CopyGlyph() {
  if (!CanCopyGlyph()) return 0;
  ui::ClipboardSession session(this);
  if (!session.ok() || !ui::ClipboardEmpty()) return 0;

  // The clipboard glyph carries its components' outlines, not references
  // to glyphs that the receiving font may not have.
  GLYPH copy(*view_->glyph);
  copy.Decompose(&view_->font->glyphs);
  BINSTREAM stream(efcd::kStreamStart);
  stream.growable = true;
  if (copy.Write(stream) != 0) {
    if (const auto bytes = efcd::WrittenBytes(stream); !bytes.empty())
      efcd::PutBlock(kGlyphFormat, bytes);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Pastes

int CEditFrame::Paste() {
  if (!CanPaste()) return 0;
  ui::ClipboardSession session(this);
  if (!session.ok()) return 0;

  CEditWnd* view = view_.get();
  GLYPH& glyph = *view->glyph;
  const int32_t index = view->glyphIndex;
  const auto glyphChanged = [view, index] {
    view->Invalidate(nullptr, true);
    ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
  };

  // Our own outline form wins; when it is there, the EPS text beside it is
  // never tried, even if the outline cannot be pasted.
  if (ClipboardHasFormat(kSelectionFormat)) {
    const auto block = ClipboardBlockOf(kSelectionFormat);
    std::unique_ptr<CONTOUR> pasted = block ? efcd::ReadSelectionBlock(*block) : nullptr;
    if (pasted == nullptr || pasted->NodeCount() == 0 || pasted->Masters() != glyph.Masters())
      return 1;
    glyph.UnselectAll();
    pasted->SelectAll();
    pasted->Shift(-1, SPOINT::Wrap(g_Options->PasteX, g_Options->PasteY), 0, -1);
    view->BeforeGlyphChange(index, kChangePaste);
    glyph.OutlineChanged();
    glyph.AppendNodes(*pasted, 0, pasted->NodeCount());
    glyphChanged();
    return 1;
  }

  const char* format = ClipboardHasFormat(kAI3Format)   ? kAI3Format
                       : ClipboardHasFormat(kEPSFormat) ? kEPSFormat
                                                        : nullptr;
  if (format == nullptr) return 1;
  const auto block = ClipboardBlockOf(format);
  std::unique_ptr<CONTOUR> read = block ? efcd::ReadEPSBlock(*block) : nullptr;
  const int32_t unitsPerEm = view->font->info.upm;
  if (read == nullptr || unitsPerEm <= 0) return 1;

  const double scale[2] = {unitsPerEm * efcd::kEPSPasteFactor, unitsPerEm * efcd::kEPSPasteFactor};
  view->BeforeGlyphChange(index, kChangePaste);
  // The text holds one master; every master of the glyph gets it.
  GLYPH work(glyph.Masters());
  const int32_t masters = work.Masters();
  for (int32_t i = 0; i < read->NodeCount(); ++i) {
    const NODE* node = read->GetNode(i);
    NODE_BUFFER buffer;
    buffer.node.header = node->header;
    for (int k = 0; k < node->PointCount(); ++k)
      buffer.node.SetPoint(k, node->Point(k, 0, 1), 0, masters);
    work.AppendNode(&buffer.node);
  }
  const SPOINT origin(0, 0);
  work.Scale(0, scale, &origin, 0);
  work.ExpandLayer(0);
  work.SelectAll();
  glyph.UnselectAll();
  glyph.OutlineChanged();
  if (work.NodeCount() > 0 && work.Error() == 0) glyph.AppendNodes(work, 0, work.NodeCount());
  glyphChanged();
  return 1;
}

int CEditFrame::PasteGlyph() {
  if (!CanPasteGlyph() || view_->font == nullptr) return 0;
  FONT* font = view_->font;
  const int32_t index = view_->glyphIndex;
  // The glyph replaces the one in the view's slot; without a slot there is
  // nowhere to put it.
  if (index < 0 || index >= font->GlyphCount()) return 0;
  ui::ClipboardSession session(this);
  if (!session.ok()) return 0;

  const auto block = ClipboardBlockOf(kGlyphFormat);
  if (!block) return 1;
  std::unique_ptr<GLYPH> pasted = ReadGlyphBlock(*block);
  // A glyph of another design space would not fit the font's masters.
  if (pasted == nullptr || pasted->Masters() != FontMasters(*font)) return 1;

  view_->BeforeGlyphChange(index, kChangePaste);
  pasted->FreeTrueTypeData();
  efcd::DropForeignReferences(*pasted, *font, index);
  if (const GLYPH* shown = font->GetGlyph(index)) {
    pasted->SetName(shown->Name());
    pasted->CopyUnicodes(*shown);
  }
  // The replaced glyph lives on until every tool has let go of it.
  std::unique_ptr<GLYPH> replaced(font->glyphs.data()[index]);
  font->glyphs.data()[index] = pasted.release();
  font->InvalidateNameIndex();
  SetGlyph(index, true);
  replaced.reset();

  ApplyZoom();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index),
                       reinterpret_cast<ui::LPARAM>(view_.get()));
  return 1;
}
