// Statics: text, rectangles and frames, etched lines, icons, bitmaps and
// owner-drawn statics. A static lets the mouse through to what lies below it
// unless it has the notify style; then clicks and double clicks reach its
// parent as stn::kClicked and stn::kDblClk.
#include "platform/controls_basic.h"
#include "platform/controls_basic_internal.h"

namespace ui {

// Draws a static according to the type held in its style bits and repaints it when its text, font,
// image or enabled state changes. WindowProc keeps the icon or bitmap pointer it is given and
// hands the earlier one back; nothing here deletes an image, so it has to live as long as the
// static may paint it. After a change of image FitImage resizes the window before the repaint.
// Erasing the background draws nothing, which leaves all filling to Paint.
void Static::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  Rect client = GetClientRect();
  const uint32_t type = style() & ss::kTypeMask;

  // Leaves before the colours are asked for and before the sunken edge at the end, so the drawing
  // is the helper's alone.
  if (type == ss::kOwnerDraw) {
    basic::OwnerDrawWhole(this, &info, dc, odt::kStatic, IsEnabled() ? 0 : ods::kDisabled);
    return;
  }

  dc->SelectFont(&ControlFont(this));
  const gfx::Brush* brush = basic::AskColours(this, *dc, msg::kCtlColorStatic, color::kButtonFace);
  const gfx::Color shadow = GetSysColor(color::kButtonShadow);
  const gfx::Color light = GetSysColor(color::kButtonHighlight);
  auto solid = [&](int index) { return GetSysColorBrush(index); };
  switch (type) {
    case ss::kBlackRect:
      dc->FillRect(client, solid(color::kWindowFrame));
      break;
    case ss::kGrayRect:
      dc->FillRect(client, solid(color::kButtonShadow));
      break;
    case ss::kWhiteRect:
      dc->FillRect(client, solid(color::kButtonHighlight));
      break;
    // The three frame types draw an outline and leave the pixels inside as they were.
    case ss::kBlackFrame:
      dc->FrameRect(client, solid(color::kWindowFrame));
      break;
    case ss::kGrayFrame:
      dc->FrameRect(client, solid(color::kButtonShadow));
      break;
    case ss::kWhiteFrame:
      dc->FrameRect(client, solid(color::kButtonHighlight));
      break;
    // A dark line with a light one right beneath it looks like a groove. It lies at the top of the
    // client area, whatever the height.
    case ss::kEtchedHorz:
      dc->FillRect(client, brush);
      dc->FillRect(Rect{client.left, client.top, client.right, client.top + 1},
                   solid(color::kButtonShadow));
      dc->FillRect(Rect{client.left, client.top + 1, client.right, client.top + 2},
                   solid(color::kButtonHighlight));
      break;
    case ss::kEtchedVert:
      dc->FillRect(client, brush);
      dc->FillRect(Rect{client.left, client.top, client.left + 1, client.bottom},
                   solid(color::kButtonShadow));
      dc->FillRect(Rect{client.left + 1, client.top, client.left + 2, client.bottom},
                   solid(color::kButtonHighlight));
      break;
    // Two nested edges with swapped colours make the same groove all round.
    case ss::kEtchedFrame:
      basic::DrawEdge(*dc, client, shadow, light);
      basic::DrawEdge(*dc, basic::Inset(client, 1), light, shadow);
      break;
    case ss::kIcon:
    case ss::kBitmap: {
      dc->FillRect(client, brush);
      const bool center = (style() & ss::kCenterImage) != 0;
      if (type == ss::kIcon && icon_) {
        const int32_t size = icon_->large() ? gfx::Icon::kLargeSize : gfx::Icon::kSmallSize;
        // An image larger than the client area gets a negative offset and loses as much on either
        // side: (20 - 32) / 2 = -6.
        const int32_t x = center ? (client.Width() - size) / 2 : 0;
        const int32_t y = center ? (client.Height() - size) / 2 : 0;
        gfx::DrawIcon(*dc, x, y, *icon_, size, size);
      } else if (type == ss::kBitmap && bitmap_) {
        const int32_t x = center ? (client.Width() - bitmap_->width()) / 2 : 0;
        const int32_t y = center ? (client.Height() - bitmap_->height()) / 2 : 0;
        gfx::DrawContext source;
        // The bitmap is just read as the source of the copy; the cast is there because the stored
        // pointer is const.
        source.SelectBitmap(const_cast<gfx::Bitmap*>(bitmap_));
        dc->BitBlt(x, y, bitmap_->width(), bitmap_->height(), source, 0, 0, gfx::rop::kSrcCopy);
      }
      break;
    }
    default: {
      // Text.
      dc->FillRect(client, brush);
      Rect r = client;
      if (style() & ss::kSunken) r = basic::Inset(r, 1);
      uint32_t flags = (style() & ss::kNoPrefix) ? 0 : gfx::text::kMnemonic;
      if (type == ss::kCenter) flags |= gfx::text::kCenter;
      if (type == ss::kRight) flags |= gfx::text::kRight;
      if (type == ss::kSimple)
        flags |= gfx::text::kSingleLine;
      else if (type != ss::kLeftNoWordWrap)
        flags |= gfx::text::kWordBreak;
      // Vertical centring works on a single line, so word breaking gives way to it: type kCenter
      // ends up with kCenter, kSingleLine and kVCenter.
      if ((style() & ss::kCenterImage) && type != ss::kLeftNoWordWrap)
        flags = (flags & ~gfx::text::kWordBreak) | gfx::text::kSingleLine | gfx::text::kVCenter;
      dc->SetBkMode(gfx::BkMode::kTransparent);
      // Comes after AskColours, so that grey replaces a text colour set on the context before.
      if (!IsEnabled()) dc->SetTextColor(GetSysColor(color::kGrayText));
      dc->DrawText(GetText(), r, flags);
      break;
    }
  }
  // Drawn last, over the fills; the text rectangle was inset by 1 to stay off it.
  if (style() & ss::kSunken) basic::DrawEdge(*dc, client, shadow, light);
  EndPaint(&info);
}

void Static::FitImage() {
  // A centred image is placed within the window as it stands, so the window keeps its size.
  if (style() & ss::kCenterImage) return;
  const uint32_t type = style() & ss::kTypeMask;
  Size size;
  if (type == ss::kIcon && icon_) {
    const gfx::IconImage* image = icon_->large() ? icon_->large() : icon_->small();
    if (image && image->color) size = Size{image->color->width(), image->color->height()};
  } else if (type == ss::kBitmap && bitmap_) {
    size = Size{bitmap_->width(), bitmap_->height()};
  }
  if (size.cx <= 0 || size.cy <= 0) return;
  // The top left corner stays put. A window of 40 by 40 with a client area of 36 by 36 has a
  // border of 4 in all, so an image of 32 by 32 makes the window 36 by 36.
  const Rect r = GetRectInParent();
  const Rect client = GetClientRect();
  // Room for a border or edge around the client area.
  MoveWindow(Rect{r.left, r.top, r.left + size.cx + (r.Width() - client.Width()),
                  r.top + size.cy + (r.Height() - client.Height())});
}

LRESULT Static::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;
    case msg::kSetText:
    case msg::kSetFont: {
      // DefaultProc goes first, so that the repaint finds the new text or font.
      const LRESULT r = DefaultProc(message, wParam, lParam);
      Invalidate();
      return r;
    }
    case msg::kEnable:
      Invalidate();
      return 0;
    case msg::kNcHitTest:
      if (!(style() & ss::kNotify)) return ht::kTransparent;
      return DefaultProc(message, wParam, lParam);
    case msg::kGetDlgCode:
      return dlgc::kStatic;
    case msg::kLButtonDown:
      if (style() & ss::kNotify) NotifyParentCommand(stn::kClicked);
      return 0;
    case msg::kLButtonDblClk:
      if (style() & ss::kNotify) NotifyParentCommand(stn::kDblClk);
      return 0;
    case stm::kSetIcon: {
      const LRESULT old = LRESULT(icon_);
      // Stored whatever the type is; Paint and FitImage use it only for ss::kIcon.
      icon_ = reinterpret_cast<const gfx::Icon*>(wParam);
      FitImage();
      Invalidate();
      return old;
    }
    case stm::kGetIcon:
      return LRESULT(icon_);
    case stm::kSetImage: {
      LRESULT old = 0;
      // On false nothing is resized or repainted, and the sender gets 0.
      if (!basic::SwapImage(wParam, lParam, &icon_, &bitmap_, &old)) return 0;
      FitImage();
      Invalidate();
      return old;
    }
    case stm::kGetImage:
      return wParam == image_kind::kIcon     ? LRESULT(icon_)
             : wParam == image_kind::kBitmap ? LRESULT(bitmap_)
                                             : 0;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
