/*
 * Searches glyph outlines for a piece of contour and replaces the matches with another piece.
 * Pieces come from the current glyph's selection or the clipboard and pass through TakePiece,
 * which also updates their samples. SearchGlyph compares outlines as text signatures and marks a
 * match by selecting its nodes; that selection is the shared state, since it tells the next search
 * where to go on and Replace what to exchange. The current glyph is asked of the main window
 * whenever it is needed, and changes are reported back to it by messages.
 */
#include "appkit/outline_find_dialog.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "appkit/app_dialogs.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "geometry/outline_search.h"
#include "model/binstream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using F = CFindDialog;

// The undo kind announced before a replacement: the glyph's outline.
constexpr intptr_t kFindUndoOutline = 1;

// The two framed statics are placeholders whose rectangles OnInitDialog gives to the sample
// windows. The four small buttons have no caption because they receive bitmaps there.
ui::DialogTemplate FindDialogTemplate() {
  ui::DialogTemplate t;
  t.caption = "Find And Replace";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.exStyle = ui::wsx::kToolWindow;
  t.units = {0, 0, 248, 95};
  const uint32_t framed = ws::kVisible | ws::kBorder;
  t.items = {
      dlgitem::Label("Find what:", -1, {4, 3, 66, 8}),
      dlgitem::Control(ui::control_class::kStatic, "", F::kFindPlace, {4, 13, 66, 62}, framed),
      dlgitem::PushButton("", F::kFindFromClipboard, {72, 13, 16, 14}),
      dlgitem::PushButton("", F::kFindFromSelection, {72, 29, 16, 14}),
      dlgitem::Label("Replace with:", -1, {92, 3, 66, 8}),
      dlgitem::Control(ui::control_class::kStatic, "", F::kReplacePlace, {92, 13, 66, 62}, framed),
      dlgitem::PushButton("", F::kReplaceFromClipboard, {160, 13, 16, 14}),
      dlgitem::PushButton("", F::kReplaceFromSelection, {160, 29, 16, 14}),
      dlgitem::DefPushButton("&Find Next", ui::dlgid::kOk, {184, 13, 60, 14}),
      dlgitem::PushButton("&Replace", F::kReplaceButton, {184, 30, 60, 14}),
      dlgitem::PushButton("&Replace && Find", F::kReplaceFindButton, {184, 47, 60, 14}),
      dlgitem::PushButton("Close", ui::dlgid::kCancel, {184, 64, 60, 14}),
      dlgitem::CheckBox("Local search only", F::kLocalCheck, {4, 80, 100, 10}),
  };
  return t;
}

void RegisterFindDialog() {
  static const bool done = [] {
    static const ui::DialogTemplate find = FindDialogTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CFindDialog::kTemplateId, &find);
    return true;
  }();
  (void)done;
}

// Each of these letters stands for one node in a signature, so counting them turns a text offset
// into a node index.
bool FindIsNodeLetter(char c) {
  return c == 'm' || c == 'l' || c == 'c' || c == 'o';
}

// The offsets of the node letters of a signature, in node order.
std::vector<size_t> FindNodeLetters(std::string_view text) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < text.size(); ++i)
    if (FindIsNodeLetter(text[i])) letters.push_back(i);
  return letters;
}

void EnableFindControl(ui::Window* control, bool on) {
  if (control) control->Enable(on);
}

}  // namespace

// Both pieces start as empty glyphs with one master; TakePiece later gives them the master count
// of the contour taken.
CFindDialog::CFindDialog(ui::Window* parent)
    : ui::Dialog(kTemplateId, parent),
      findPiece(std::make_unique<GLYPH>(1)),
      replacement(std::make_unique<GLYPH>(1)),
      replaceSample(std::make_unique<CSampleWnd>()),
      findClipboard_(std::make_unique<CKIVButton>()),
      findSelection_(std::make_unique<CKIVButton>()),
      replaceClipboard_(std::make_unique<CKIVButton>()),
      replaceSelection_(std::make_unique<CKIVButton>()) {
  RegisterFindDialog();
  BindControl(kFindFromClipboard, findClipboard_.get());
  BindControl(kFindFromSelection, findSelection_.get());
  BindControl(kReplaceFromClipboard, replaceClipboard_.get());
  BindControl(kReplaceFromSelection, replaceSelection_.get());
}

CFindDialog::~CFindDialog() {
  // The samples show the pieces and the buttons are ours: the window goes
  // before any of them.
  if (created()) Destroy();
}

// Returns 1 when a match was found and selected, 0 when this glyph has none, and -1 when the piece
// itself cannot be searched for. FindNext relies on the difference: 0 lets it go on to other
// glyphs, -1 does not.
int CFindDialog::SearchGlyph(GLYPH* glyph, const GLYPH* piece, int wrap) {
  if (!glyph) return 0;
  if (!piece || piece->NodeCount() == 0) return -1;
  if (glyph->NodeCount() == 0) return 0;
  const std::unique_ptr<char[]> text = MakeOutlineSignature(glyph, kSignatureStep);
  if (!text) return 0;
  // Both signatures must be made with the same step, or equal shapes would not give equal text.
  const std::unique_ptr<char[]> pattern = MakeOutlineSignature(piece, kSignatureStep);
  if (!pattern) return -1;

  // The key leaves out the piece's first node, whose entry is its absolute
  // position: from the second node on every entry is a move from the one
  // before, so the piece is found wherever it lies.
  const std::string_view pieceText(pattern.get());
  const std::vector<size_t> pieceLetters = FindNodeLetters(pieceText);
  // A piece of one node contains no move, so there would be no key to look for.
  if (pieceLetters.size() < 2 || pieceLetters[1] == pieceLetters[0] + 1) return -1;
  const std::string_view key = pieceText.substr(pieceLetters[1]);
  const int32_t n = int32_t(pieceLetters.size());

  const std::string_view haystack(text.get());
  const std::vector<size_t> letters = FindNodeLetters(haystack);
  const int32_t nodes = int32_t(letters.size());

  // A selected run marks the previous match: the search goes on after its
  // last node. A run that ends nearer the end of the outline than the piece
  // is long has no such node; the search then starts at the end, so that
  // only a wrap finds anything.
  int32_t first = -1;
  for (int32_t i = 0; i < glyph->NodeCount(); ++i)
    if (glyph->GetNode(i)->IsSelected()) {
      first = i;
      break;
    }
  size_t start = 0;
  // With a piece of 3 nodes and a selection that begins at node 2, last is 4 and the search
  // resumes just behind the letter of node 4. The key starts at a piece's second node, so the next
  // match may still use node 4 as its first. If the outline had 4 nodes, last would lie outside it
  // and start would be the end of the text.
  if (first >= 0) {
    const int64_t last = int64_t(first) + n - 1;
    start = last < nodes ? letters[size_t(last)] + 1 : haystack.size();
  }

  size_t found = haystack.find(key, start);
  // The second pass reads the text from its beginning, so it can also come back to the run that is
  // selected now.
  if (found == std::string_view::npos && wrap && first > 0) found = haystack.find(key);
  if (found == std::string_view::npos) return 0;

  // The match begins at the letter of the piece's second node: the node
  // before it is the piece's first.
  int32_t before = 0;
  // Counts the letters in front of the match. With letters at 0, 9 and 15 and a match at 9 the
  // count is 1, so the piece begins at node 0. A match on the very first letter gives -1, which
  // the range check below turns down.
  while (before < nodes && letters[size_t(before)] < found)
    ++before;
  const int32_t matchFirst = before - 1;
  glyph->UnselectAll();
  if (matchFirst < 0 || matchFirst + n > glyph->NodeCount()) return 0;
  // The flag is added with OR so that the other bits of the node's header survive.
  for (int32_t i = matchFirst; i < matchFirst + n; ++i)
    glyph->GetNode(i)->header |= nSELECTED;
  return 1;
}

std::unique_ptr<CONTOUR> CFindDialog::ReadClipboardPiece() {
  const ui::ClipboardFormat format = ui::ClipboardFormatByName(kSelectionFormat);
  if (format == 0 || !ui::ClipboardHas(format)) return nullptr;
  const std::optional<std::vector<uint8_t>> bytes = ui::ClipboardGet(format);
  // The stream takes its length as a 32-bit signed number, so larger data is refused before the
  // cast.
  if (!bytes || bytes->empty() || bytes->size() > size_t(INT32_MAX)) return nullptr;
  BINSTREAM in;
  in.Attach(bytes->data(), int32_t(bytes->size()));
  auto contour = std::make_unique<CONTOUR>(1);
  // Data that ends too early is refused as a whole, so a partly read contour never becomes a
  // piece.
  if (contour->Read(in) != 1 || in.ReadPastEnd() || contour->Error()) return nullptr;
  return contour;
}

std::unique_ptr<CONTOUR> CFindDialog::ClipboardPieceForFont() const {
  if (!font) return nullptr;
  std::unique_ptr<CONTOUR> piece = ReadClipboardPiece();
  // Points laid out for another master count would be read misplaced.
  if (!piece || piece->Masters() != FontMasters(*font)) return nullptr;
  return piece;
}

int32_t CFindDialog::CurrentGlyphIndex() const {
  ui::Window* main = ui::MainWindow();
  if (!main) return -1;
  const ui::LRESULT index = main->Send(WMX_GETCURRENTGLYPH);
  // The range is checked before narrowing, since a larger answer could otherwise turn into a
  // valid-looking index.
  if (index < 0 || index > INT32_MAX) return -1;
  return int32_t(index);
}

GLYPH* CFindDialog::CurrentGlyph() const {
  const int32_t index = CurrentGlyphIndex();
  // The index comes from the main window, so it is checked against this dialog's font before it is
  // used.
  if (!font || index < 0 || index >= font->GlyphCount()) return nullptr;
  return font->GetGlyph(index);
}

void CFindDialog::Notify(uint32_t message, intptr_t wParam, intptr_t lParam) const {
  if (ui::Window* main = ui::MainWindow())
    main->Send(message, ui::WPARAM(wParam), ui::LPARAM(lParam));
}

void CFindDialog::TakePiece(const CONTOUR& contour, bool forFind) {
  GLYPH* piece = forFind ? findPiece.get() : replacement.get();
  GLYPH built(contour.Masters());
  built.CONTOUR::Copy(contour);
  // The existing glyph is overwritten in place instead of being exchanged for a new one, so the
  // pointer a sample was given earlier remains valid.
  piece->Assign(built);
  SRECT box;
  piece->GetBoundingBox(&box, master);
  // The piece is moved to the left edge and made as wide as its box: xMin 120 and xMax 300 give a
  // width of 180 and a shift of -120. Its height above the baseline stays as it was. The search is
  // not affected, because its key leaves out the absolute position.
  if (!box.IsEmpty()) {
    piece->SetWidth(master, int16_t(box.xMax - box.xMin));
    piece->CONTOUR::Shift(-1, SPOINT(int16_t(-box.xMin), 0), 0, -1);
  }
  CSampleWnd* sample = forFind ? &findSample : replaceSample.get();
  // Before the sample window exists just the piece is kept; OnInitDialog passes it to the sample
  // later.
  if (!sample->created()) return;
  sample->SetGlyph(piece);
  if (sample->Refresh() == 0) sample->InvalidateSample();
}

bool CFindDialog::TakeFromSelection(bool forFind) {
  GLYPH* glyph = CurrentGlyph();
  // A refusal here leaves the piece taken earlier untouched.
  if (!glyph || glyph->NodeCount() == 0 || !glyph->IsAnySelected()) return false;
  const std::unique_ptr<CONTOUR> contour = SelectionToContour(*glyph);
  if (!contour) return false;
  TakePiece(*contour, forFind);
  return true;
}

bool CFindDialog::TakeFromClipboard(bool forFind) {
  const std::unique_ptr<CONTOUR> contour = ClipboardPieceForFont();
  if (!contour) return false;
  TakePiece(*contour, forFind);
  return true;
}

void CFindDialog::UpdateButtons() {
  if (!created()) return;
  const int32_t current = CurrentGlyphIndex();
  GLYPH* glyph = CurrentGlyph();
  const bool local = IsDlgButtonChecked(kLocalCheck) != 0;
  // Finding needs a piece, and a local search needs a current glyph as well. Without the local
  // check the button stays enabled with no glyph open, since FindNext can then start at glyph 0.
  EnableFindControl(GetDlgItem(ui::dlgid::kOk),
                    findPiece->NodeCount() > 0 && !(local && (current < 0 || !glyph)));
  const bool selection = glyph && glyph->NodeCount() > 0 && glyph->IsAnySelected();
  findSelection_->Enable(selection);
  replaceSelection_->Enable(selection);
  // The clipboard is read and parsed in full here, so the buttons light up for data that
  // TakeFromClipboard would accept at this moment, not merely for the right format.
  const bool clipboard = ClipboardPieceForFont() != nullptr;
  findClipboard_->Enable(clipboard);
  replaceClipboard_->Enable(clipboard);
  // The selection is not considered here; Replace checks it when it runs.
  const bool replace = replacement->NodeCount() > 0;
  EnableFindControl(GetDlgItem(kReplaceButton), replace);
  EnableFindControl(GetDlgItem(kReplaceFindButton), replace);
}

void CFindDialog::FindNext() {
  if (findPiece->NodeCount() == 0) {
    UpdateButtons();
    return;
  }
  const int32_t current = CurrentGlyphIndex();
  GLYPH* glyph = CurrentGlyph();
  // The check box doubles as the wrap argument. A local search has to come round within the glyph,
  // while a search of the whole font goes on to the next glyph instead.
  const int here = SearchGlyph(glyph, findPiece.get(), localSearchOnly);
  if (here == 1) {
    Notify(WMX_FONTGLYPHCHANGED, current, reinterpret_cast<intptr_t>(font));
  } else if (localSearchOnly) {
    return;
  } else if (here == 0 && font && font->GlyphCount() > 0) {
    // On through the font from the glyph after the current one, round to
    // glyph 0, until the walk is back where it began.
    const int32_t count = font->GlyphCount();
    // With 5 glyphs and glyph 3 current, the walk visits 4, 0, 1 and 2 and stops on reaching 3.
    // Without a current glyph begin is -1, which no index equals, so the visit count ends the walk
    // after glyph 4.
    const int32_t begin = glyph ? current : -1;
    int32_t index = begin < 0 ? 0 : (begin + 1) % count;
    for (int32_t visited = 0; visited < count; ++visited, index = (index + 1) % count) {
      if (index == begin) break;
      GLYPH* other = font->GetGlyph(index);
      if (!other) continue;
      // A selection left in this glyph would make SearchGlyph start behind it, so it is cleared
      // and the search covers the outline from its first node. That is also why no wrap is needed.
      other->UnselectAll();
      const int answer = SearchGlyph(other, findPiece.get(), 0);
      if (answer == 1) {
        Notify(WMX_FONTGLYPHCHANGED, index, reinterpret_cast<intptr_t>(font));
        Notify(WMX_GOTOGLYPH, index, 0);
        break;
      }
      // A piece that cannot be searched for gives the same answer in every glyph, so going on
      // would be pointless.
      if (answer < 0) break;
    }
  }
  UpdateButtons();
}

bool CFindDialog::Replace() {
  if (!font || replacement->NodeCount() == 0) return false;
  const int32_t current = CurrentGlyphIndex();
  GLYPH* glyph = CurrentGlyph();
  // The nodes to replace are whatever is selected, be it a match or the user's own choice. The
  // master counts must agree because a node carries points for each master.
  if (!glyph || glyph->NodeCount() == 0 || !glyph->IsAnySelected() ||
      glyph->Masters() != replacement->Masters())
    return false;
  // The announcement has to come before the nodes change, while the old outline is still there to
  // be kept for undo.
  Notify(WMX_BEFOREGLYPHCHANGE, current, kFindUndoOutline);
  if (ReplaceSelectedNodes(glyph, replacement.get()) != 1) return false;
  Notify(WMX_FONTGLYPHCHANGED, current, reinterpret_cast<intptr_t>(font));
  return true;
}

void CFindDialog::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, kLocalCheck, localSearchOnly);
}

bool CFindDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  struct Look {
    CKIVButton* button;
    int32_t bitmap;
    const char* tooltip;
  };
  for (const Look& look : {Look{findClipboard_.get(), kClipboardBitmap, "Paste from Clipboard"},
                           Look{replaceClipboard_.get(), kClipboardBitmap, "Paste from Clipboard"},
                           Look{findSelection_.get(), kSelectionBitmap, "Insert selection"},
                           Look{replaceSelection_.get(), kSelectionBitmap, "Insert selection"}}) {
    look.button->m_nBorderStyle = CKIVButton::kBorderSemiFlat;
    look.button->SetImage(look.bitmap);
    look.button->SetTooltip(look.tooltip);
  }

  // The samples over their placeholders.
  struct Sample {
    CSampleWnd* window;
    int place;
    int id;
    GLYPH* piece;
  };
  // The placeholders report screen coordinates, which are converted because the samples are
  // created as children of the dialog.
  for (const Sample& s : {Sample{&findSample, kFindPlace, kFindSampleId, findPiece.get()},
                          Sample{replaceSample.get(), kReplacePlace, kReplaceSampleId,
                                 replacement.get()}}) {
    if (ui::Window* place = GetDlgItem(s.place))
      s.window->Create(0, ScreenToClient(place->GetWindowRect()), this, s.id);
    s.window->SetFont(font);
    s.window->context.flags = kSampleFlags;
    s.window->filled = 0;
    s.window->sunkenFrame = 1;
    s.window->SetGlyph(s.piece);
  }

  // The current selection, if there is one, becomes the piece to find. This comes after the
  // samples are created so that TakePiece can show it at once.
  TakeFromSelection(true);
  // From here on OnCommand handles the dialog's own buttons and activation refreshes them; until
  // then both leave the work to the base class.
  initialised_ = true;
  UpdateButtons();
  PlaceOnCursor(*this);
  return true;
}

void CFindDialog::OnOK() {
  // The default button finds; only Close ends the dialog.
  if (!UpdateData(true)) return;
  FindNext();
}

bool CFindDialog::OnCommand(int commandId, int code, ui::Window* control) {
  if (!initialised_) return ui::Dialog::OnCommand(commandId, code, control);
  switch (commandId) {
    case kFindFromSelection:
    case kReplaceFromSelection:
    case kFindFromClipboard:
    case kReplaceFromClipboard: {
      if (code != ui::bn::kClicked) return false;
      const bool forFind = commandId == kFindFromSelection || commandId == kFindFromClipboard;
      if (commandId == kFindFromSelection || commandId == kReplaceFromSelection)
        TakeFromSelection(forFind);
      else
        TakeFromClipboard(forFind);
      UpdateButtons();
      return true;
    }
    case kReplaceButton:
      if (code != ui::bn::kClicked) return false;
      Replace();
      UpdateButtons();
      return true;
    case kReplaceFindButton:
      if (code != ui::bn::kClicked) return false;
      // The result of Replace is not looked at, so the search goes on even when there was nothing
      // to replace.
      Replace();
      OnOK();
      return true;
    case kLocalCheck:
      if (code != ui::bn::kClicked) return false;
      // Brings the new state of the check box into localSearchOnly, which FindNext reads.
      UpdateData(true);
      UpdateButtons();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CFindDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The low word of wParam is 0 when the window is being deactivated, and the buttons are left
  // alone then.
  if (message == ui::msg::kActivate) {
    const ui::LRESULT result = ui::Dialog::WindowProc(message, wParam, lParam);
    // The user may have changed the selection or the clipboard meanwhile.
    if (ui::LowWord(wParam) != 0 && initialised_) UpdateButtons();
    return result;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
