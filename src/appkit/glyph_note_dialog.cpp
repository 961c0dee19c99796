/*
 * Runs a note window that calculates, paints and hit-tests its own frame. LayoutOf is the one
 * source of the geometry: the client area, the painting, the hit codes and the button clicks
 * derive from it, so what is drawn and what reacts stay in step. The constructor registers the
 * template, OnInitDialog places the window and puts the caret in the edit, and keys or mouse
 * messages then lead to OnOK or OnCancel. When the window is destroyed its size goes into a
 * variable of the file, from which the next note opens.
 */
#include "appkit/glyph_note_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// The frame round the client area, and the gaps inside the title strip.
constexpr int32_t kNoteFrame = 2;
constexpr int32_t kNoteButtonGap = 2;
// The caption buttons' marks: 10 x 10 cells in the first row of the shared
// strip of small marks.
constexpr int kNoteMarkBitmap = 12;
constexpr int32_t kNoteMarkSize = 10;
constexpr int32_t kNoteCloseMarkX = 10;
constexpr int32_t kNoteConfirmMarkX = 20;
// The strip's light yellow, a little deeper than the shared light-yellow brush.
constexpr gfx::Color kNoteStripColor = 0x80FFFF;

// Every note of a run opens with the size the last one closed with.
ui::Size g_NoteSize{200, 200};

ui::DialogTemplate NoteTemplate() {
  ui::DialogTemplate t;
  // A sizing border but no system caption: the title strip is the note's own.
  t.style = ws::kPopup | ws::kThickFrame | ui::ds::kSetFont;
  t.exStyle = ui::wsx::kToolWindow;
  // A starting size, replaced in OnInitDialog by the remembered one; FitEdit then keeps the edit
  // as large as the client area.
  t.units = {0, 0, 162, 150};
  t.items = {
      dlgitem::Control(ui::control_class::kEdit, "", CNoteDlg::kTextEdit, {0, 0, 161, 150},
                       ws::kVisible | ws::kTabStop | ws::kVScroll | ui::es::kMultiLine |
                           ui::es::kAutoVScroll | ui::es::kWantReturn,
                       ui::wsx::kClientEdge),
      // Never shown: reached through the keyboard and the caption buttons.
      dlgitem::Control(ui::control_class::kButton, "OK", ui::dlgid::kOk, {53, 116, 50, 14},
                       ws::kTabStop | ui::bs::kDefPushButton),
      dlgitem::Control(ui::control_class::kButton, "Cancel", ui::dlgid::kCancel, {105, 116, 50, 14},
                       ws::kTabStop | ui::bs::kPushButton),
  };
  return t;
}

void RegisterNoteDialog() {
  // Registration hands over a pointer, so the template is static, and it is built before the
  // initialiser below takes its address. That initialiser runs once, however many notes are
  // constructed.
  static const ui::DialogTemplate noteTemplate = NoteTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kGlyphNote, &noteTemplate);
    return true;
  }();
  (void)done;
}

IRECT NoteIRect(const ui::Rect& r) {
  IRECT out;
  out.Set(r.left, r.top, r.right, r.bottom);
  return out;
}

}  // namespace

// Works inwards from the window's edges. A 200 x 200 window with a caption height of 20 gets the
// client {2, 22, 198, 198} and the strip {2, 2, 198, 22}. The gap of 2 leaves an inner height of
// 16, so the close button is {180, 4, 196, 20} and the confirm button, one size and one gap to the
// left, {162, 4, 178, 20}.
CNoteDlg::Layout CNoteDlg::LayoutOf(ui::Size window, int32_t captionHeight) {
  Layout l;
  const int32_t w = window.cx, h = window.cy;
  l.client = {kNoteFrame, captionHeight + kNoteFrame, w - kNoteFrame, h - kNoteFrame};
  l.strip = {kNoteFrame, kNoteFrame, w - kNoteFrame, kNoteFrame + captionHeight};
  ui::Rect inner{l.strip.left + kNoteButtonGap, l.strip.top + kNoteButtonGap,
                 l.strip.right - kNoteButtonGap, l.strip.bottom - kNoteButtonGap};
  // With a caption under 4 or a window narrower than 8 the inner area would turn inside out;
  // emptied, it gives a button size of 0 and squares that contain no point.
  if (inner.right < inner.left || inner.bottom < inner.top) inner = {};
  l.buttonSize = inner.Height();
  const int32_t size = l.buttonSize;
  l.close = {inner.right - size, inner.top, inner.right, inner.top + size};
  l.confirm = {l.close.left - size - kNoteButtonGap, l.close.top,
               l.close.right - size - kNoteButtonGap, l.close.bottom};
  return l;
}

ui::LRESULT CNoteDlg::HitTestOf(ui::Point local, ui::Size window, int32_t captionHeight) {
  const Layout l = LayoutOf(window, captionHeight);
  if (l.client.Contains(local)) return ui::ht::kClient;
  const ui::Rect title{l.client.left, l.client.top - captionHeight, l.client.right, l.client.top};
  // Has to be asked before the sides: the strip lies above the client area, so its points would
  // otherwise come out as kTop. In a 200 x 200 window with a caption height of 20, (100, 10) is
  // the caption, (100, 1) the top and (1, 1) the left side.
  if (title.Contains(local)) return ui::ht::kCaption;
  if (local.x < l.client.left) return ui::ht::kLeft;
  if (local.x >= l.client.right) return ui::ht::kRight;
  if (local.y < l.client.top) return ui::ht::kTop;
  return ui::ht::kBottom;
}

ui::Size CNoteDlg::RememberedSize() {
  return g_NoteSize;
}

void CNoteDlg::SetRememberedSize(ui::Size size) {
  g_NoteSize = size;
}

CNoteDlg::CNoteDlg(ui::Window* parent)
    : ui::Dialog(app_dialog::kGlyphNote, parent),
      captionHeight_(ui::GetSystemMetric(ui::sm::kCySmCaption)),
      captionFont_(
          std::make_unique<gfx::Font>(gfx::SystemFont(gfx::SystemFontKind::kSmallCaption))) {
  RegisterNoteDialog();
}

CNoteDlg::~CNoteDlg() {
  // Done here, while the object is still a CNoteDlg, so that the messages of the destruction reach
  // this class's WindowProc and the size is remembered.
  if (created()) Destroy();
}

void CNoteDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kTextEdit, text);
}

ui::Size CNoteDlg::WindowSize() const {
  const ui::Rect r = GetWindowRect();
  return {r.Width(), r.Height()};
}

void CNoteDlg::FitEdit() {
  // A size message that comes before the edit exists is passed over here.
  if (ui::Window* edit = GetDlgItem(kTextEdit)) {
    const ui::Rect c = GetClientRect();
    edit->MoveWindow({0, 0, c.Width(), c.Height()});
  }
}

bool CNoteDlg::OnInitDialog() {
  // Goes first because it runs the exchange that puts the text into the edit; the caret position
  // below is taken from that text's length.
  ui::Dialog::OnInitDialog();
  FitEdit();

  // Kept on the screen at the right and the bottom; the caller's position
  // stands on the left and at the top.
  const ui::Size screen = ui::GetScreenSize();
  // On a screen 1920 wide, a note 200 wide asked for at x = 1800 moves to 1720. A note larger than
  // the screen gets a negative position, its far edge still on the screen's edge.
  if (x + g_NoteSize.cx > screen.cx) x = screen.cx - g_NoteSize.cx;
  if (y + g_NoteSize.cy > screen.cy) y = screen.cy - g_NoteSize.cy;
  SetWindowPos(nullptr, x, y, g_NoteSize.cx, g_NoteSize.cy,
               ui::swp::kNoZOrder | ui::swp::kNoActivate);

  // The caret at the end of the text, nothing selected, in view.
  if (auto* edit = dynamic_cast<ui::Edit*>(GetDlgItem(kTextEdit))) {
    edit->SetFocus();
    const ui::WPARAM end = ui::WPARAM(edit->Send(ui::msg::kGetTextLength));
    edit->Send(ui::em::kSetSel, end, ui::LPARAM(end));
    edit->Send(ui::em::kScrollCaret);
    if (viewOnly) {
      // With the capture, button releases outside the note arrive in WindowProc as well, which
      // closes the note on them. The caret is hidden after SetFocus because the edit shows it on
      // gaining the focus.
      SetCapture();
      edit->HideCaret();
    }
  } else if (viewOnly) {
    SetCapture();
  }
  // The focus stays where it was put.
  return false;
}

// Sees the key before the edit does, which would take it as a line break (kWantReturn). A negative
// key state means Ctrl is down; keys meant for windows outside the note pass on.
bool CNoteDlg::PreTranslateMessage(ui::Message& message) {
  // Ctrl+Enter confirms; a plain Enter is a line break the edit keeps.
  if (message.message == ui::msg::kKeyDown && message.wParam == ui::vk::kReturn &&
      ui::GetKeyState(ui::vk::kControl) < 0 &&
      (message.window == this || (message.window && message.window->IsChildOf(this)))) {
    OnOK();
    return true;
  }
  return ui::Dialog::PreTranslateMessage(message);
}

// Draws in window coordinates, with the origin at the window's corner and not the client area's,
// so the rectangles of LayoutOf are used unshifted.
void CNoteDlg::PaintFrame(gfx::DrawContext* dc) {
  const ui::Size size = WindowSize();
  const Layout l = LayoutOf(size, captionHeight_);
  CANVAS canvas;
  canvas.AttachWindowDC(dc);

  IRECT whole;
  whole.Set(0, 0, size.cx, size.cy);
  canvas.DrawButtonFrameUp(whole);

  const std::unique_ptr<gfx::Brush> yellow = gfx::Brush::Solid(kNoteStripColor);
  canvas.FillRect(NoteIRect(l.strip), yellow.get());
  canvas.SelectFont(captionFont_.get());
  canvas.SetTextColor(gfx::Rgb(0, 0, 0));
  canvas.SetBkMode(gfx::BkMode::kTransparent);
  IRECT words;
  words.Set(l.strip.left + 2, l.strip.top + 2, l.strip.right, l.strip.bottom);
  canvas.DrawText(words, "Note", gfx::text::kLeft | gfx::text::kSingleLine, false, 0);

  // Set in view mode too, although no button is drawn there; it stays 0 until the first paint.
  buttonSize_ = l.buttonSize;
  if (!viewOnly) {
    gfx::Bitmap* marks = SharedBitmap(kNoteMarkBitmap);
    const struct {
      ui::Rect square;
      int32_t markX;
    } buttons[] = {{l.close, kNoteCloseMarkX}, {l.confirm, kNoteConfirmMarkX}};
    for (const auto& b : buttons) {
      const IRECT square = NoteIRect(b.square);
      canvas.FillWhite(square);
      canvas.DrawRaisedEdge(square);
      if (marks) {
        // The strip holds each mark over its mask: the mask cuts the mark's
        // shape out of the white, the mark fills it, and the rest stays white.
        const int32_t x = b.square.left + (buttonSize_ - kNoteMarkSize) / 2;
        // A button of 16 leaves (16 - 10) / 2 = 3 pixels before the mark. In a button of 8 or less
        // the offset is negative and the mark sticks out.
        const int32_t y = b.square.top + (buttonSize_ - kNoteMarkSize) / 2;
        // The mask is read from y = 10 and the mark from y = 0. The order matters: painted first,
        // the mark would vanish in the white.
        canvas.BlitBitmap(marks, x, y, kNoteMarkSize, kNoteMarkSize, b.markX, kNoteMarkSize,
                          gfx::rop::kSrcAnd);
        canvas.BlitBitmap(marks, x, y, kNoteMarkSize, kNoteMarkSize, b.markX, 0,
                          gfx::rop::kSrcPaint);
      }
    }
  }
  canvas.ReleaseWindowDC();
}

ui::LRESULT CNoteDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kNcCalcSize: {
      // The rectangle arrives as the window's and leaves as the client area's, both in screen
      // coordinates: a 200 x 200 window at (100, 50) with a caption height of 20 becomes {102, 72,
      // 298, 248}.
      auto* r = reinterpret_cast<ui::Rect*>(lParam);
      if (!r) return 0;
      const Layout l = LayoutOf({r->Width(), r->Height()}, captionHeight_);
      // The maximum stops a window smaller than its frame from getting an inverted client area;
      // its width or height becomes 0 instead.
      const ui::Rect client{r->left + l.client.left, r->top + l.client.top,
                            r->left + std::max(l.client.left, l.client.right),
                            r->top + std::max(l.client.top, l.client.bottom)};
      *r = client;
      return 0;
    }
    case ui::msg::kNcPaint:
      // Here wParam carries the draw context to paint on; without one nothing is drawn. The base
      // class is not asked, so it paints no frame of its own over this one.
      if (wParam) PaintFrame(reinterpret_cast<gfx::DrawContext*>(wParam));
      return 0;
    case ui::msg::kNcHitTest: {
      const ui::Rect wr = GetWindowRect();
      const ui::Point screen = ui::LParamToPoint(lParam);
      // HitTestOf has no answer for "outside" and would name a side, so such points are sorted out
      // first.
      if (!wr.Contains(screen)) return ui::ht::kNowhere;
      return HitTestOf({screen.x - wr.left, screen.y - wr.top}, WindowSize(), captionHeight_);
    }
    case ui::msg::kNcLButtonDown:
      // The buttons lie inside the strip, so a press on them arrives with the caption's hit code.
      // Returning 0 for them keeps the press from starting a move of the window.
      if (wParam == ui::WPARAM(ui::ht::kCaption)) {
        const ui::Rect wr = GetWindowRect();
        const ui::Point screen = ui::LParamToPoint(lParam);
        const ui::Point local{screen.x - wr.left, screen.y - wr.top};
        const Layout l = LayoutOf(WindowSize(), captionHeight_);
        if (l.close.Contains(local)) {
          OnCancel();
          return 0;
        }
        if (l.confirm.Contains(local)) {
          OnOK();
          return 0;
        }
      }
      // The caption moves the note, the sides size it.
      return DefaultProc(message, wParam, lParam);
    case ui::msg::kNcLButtonUp:
    case ui::msg::kLButtonUp:
    case ui::msg::kRButtonUp:
      if (viewOnly) {
        OnCancel();
        return 0;
      }
      return ui::Dialog::WindowProc(message, wParam, lParam);
    case ui::msg::kSize: {
      const ui::LRESULT result = ui::Dialog::WindowProc(message, wParam, lParam);
      FitEdit();
      return result;
    }
    case ui::msg::kNcDestroy:
      // The window rectangle can still be read here, whichever way the note was closed.
      g_NoteSize = WindowSize();
      return ui::Dialog::WindowProc(message, wParam, lParam);
    default:
      return ui::Dialog::WindowProc(message, wParam, lParam);
  }
}
