// Buttons: push buttons, check boxes (two and three states), radio buttons,
// group boxes and owner-drawn buttons. The mouse or Space presses a button
// (the pressed look shows while held) and releasing it over the button clicks
// it: automatic kinds change their check first, then the parent hears
// bn::kClicked.
#include "platform/controls_basic.h"
#include "platform/controls_basic_internal.h"

namespace ui {

namespace {

// The box or circle of a check-like button is a square of 13 pixels and the label begins 4 pixels
// from it, so with the box on the left the text starts 17 pixels into the client area. The offsets
// of the dot and the tick in Paint are worked out for this size and have to change with it.
constexpr int32_t kBoxSize = 13;
constexpr int32_t kBoxGap = 4;

}  // namespace

// Decides which kinds hold a check state: for any other kind bm::kGetCheck answers unchecked,
// bm::kSetCheck does nothing and bs::kPushLike has no effect on the painting.
bool Button::IsCheckLike() const {
  const uint32_t t = Type();
  return t == bs::kCheckBox || t == bs::kAutoCheckBox || t == bs::k3State || t == bs::kAuto3State ||
         IsRadio();
}

bool Button::IsRadio() const {
  return Type() == bs::kRadioButton || Type() == bs::kAutoRadioButton;
}

// Goes through bm::kSetImage, so the swap and the repaint happen in one place. The result is the
// icon replaced, null if there was none; passing null removes the icon.
const gfx::Icon* Button::SetIcon(const gfx::Icon* icon) {
  return reinterpret_cast<const gfx::Icon*>(Send(bm::kSetImage, image_kind::kIcon, LPARAM(icon)));
}

const gfx::Bitmap* Button::SetBitmap(const gfx::Bitmap* bitmap) {
  return reinterpret_cast<const gfx::Bitmap*>(
      Send(bm::kSetImage, image_kind::kBitmap, LPARAM(bitmap)));
}

// Mouse moves during a press call this repeatedly, so an unchanged state returns early and causes
// no repaint.
void Button::PressedChanged(bool pushed) {
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  Invalidate();
}

// Works only on automatic radio buttons; other kinds within the group are passed over. The others
// are cleared by bm::kSetCheck, which also takes their tab stop away and sends the parent no
// click. Without a parent the list is empty and nothing happens.
void Button::UncheckOtherRadios() {
  // The group runs from the nearest control at or before this one that
  // starts a group to the next control that starts one.
  const std::vector<Window*> order = basic::DialogOrder(this);
  auto self = std::find(order.begin(), order.end(), this);
  if (self == order.end()) return;
  auto first = self;
  // For siblings A (group), B, C, D (group) and this button C, the walk back stops at A. The loop
  // below then visits A, B and C and breaks at D. With no group start before it, the walk ends at
  // the first sibling.
  while (first != order.begin() && !((*first)->style() & ws::kGroup))
    --first;
  for (auto it = first; it != order.end(); ++it) {
    if (it != first && ((*it)->style() & ws::kGroup)) break;
    if (*it == this) continue;
    Button* other = dynamic_cast<Button*>(*it);
    if (other && (other->style() & bs::kTypeMask) == bs::kAutoRadioButton &&
        other->Send(bm::kGetCheck) != bst::kUnchecked)
      other->Send(bm::kSetCheck, WPARAM(bst::kUnchecked));
  }
}

// The check changes before the parent is told, so a handler of bn::kClicked reads the new state.
// Kinds that are not automatic keep their check and leave the change to the parent. The sends can
// run code that destroys the button, hence the IsWindow tests before it is used again.
void Button::Clicked() {
  switch (Type()) {
    case bs::kAutoCheckBox:
      // Any state but unchecked goes to unchecked, indeterminate included.
      Send(bm::kSetCheck, check_ == bst::kUnchecked ? bst::kChecked : bst::kUnchecked);
      break;
    case bs::kAuto3State:
      // Cycles unchecked (0), checked (1), indeterminate (2) and back to unchecked.
      Send(bm::kSetCheck, WPARAM((check_ + 1) % 3));
      break;
    case bs::kAutoRadioButton:
      Send(bm::kSetCheck, bst::kChecked);
      if (IsWindow(this)) UncheckOtherRadios();
      break;
    default:
      break;
  }
  if (IsWindow(this)) NotifyParentCommand(bn::kClicked);
}

// Paints the background, then the frame or box, then the label and last the focus rectangle, each
// over what came before. Every path that got a context ends the paint exactly once.
void Button::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  const bool focused = GetFocus() == this;
  const bool enabled = IsEnabled();
  const uint32_t type = Type();

  if (type == bs::kOwnerDraw) {
    // OwnerDrawWhole calls EndPaint itself, and the parent may have destroyed the button by then,
    // so this path returns without touching any member.
    basic::OwnerDrawWhole(this, &info, dc, odt::kButton,
                          (pushed_ ? ods::kSelected : 0) | (focused ? ods::kFocus : 0) |
                              (enabled ? 0 : ods::kDisabled) | (check_ ? ods::kChecked : 0));
    return;
  }

  // A push-like check or radio button is drawn as a push button, but keeps its own type and check
  // behaviour.
  const bool pushLike = (style() & bs::kPushLike) && IsCheckLike();
  const bool pushType = type == bs::kPushButton || type == bs::kDefPushButton || pushLike;
  dc->SelectFont(&ControlFont(this));
  // The parent may set text colours on the context here. The transparent mode and the grey of a
  // disabled button are set afterwards and so win over the parent's choice, and `ink` records the
  // outcome for the label.
  const gfx::Brush* brush = basic::AskColours(
      this, *dc, pushType ? msg::kCtlColorButton : msg::kCtlColorStatic, color::kButtonFace);
  dc->FillRect(client, brush);
  dc->SetBkMode(gfx::BkMode::kTransparent);
  if (!enabled) dc->SetTextColor(GetSysColor(color::kGrayText));
  const std::string text = GetText();
  const gfx::Color ink = dc->textColor();

  if (type == bs::kGroupBox) {
    // An empty caption is measured as "X" so that the frame still starts half a text line down:
    // with a height of 16 its top is at 8, level with the middle of the caption.
    const gfx::Size extent = dc->GetTextExtent(text.empty() ? "X" : text);
    const Rect frame{client.left, client.top + extent.cy / 2, client.right, client.bottom};
    basic::DrawEdge(*dc, frame, GetSysColor(color::kButtonShadow),
                    GetSysColor(color::kButtonHighlight));
    // The second edge lies one pixel inside the first with the colours swapped, which makes the
    // frame look like an engraved groove.
    basic::DrawEdge(*dc, basic::Inset(frame, 1), GetSysColor(color::kButtonHighlight),
                    GetSysColor(color::kButtonShadow));
    if (!text.empty()) {
      Rect label{client.left + 8, client.top, client.right - 8, client.top + extent.cy};
      Rect measured = label;
      dc->DrawText(text, &measured,
                   gfx::text::kSingleLine | gfx::text::kMnemonic | gfx::text::kCalcRect);
      // The background is filled from 2 pixels before the text to 2 pixels after it, which breaks
      // the frame line behind the caption. A long caption is held to 8 pixels from the right side.
      label.right = std::min(label.right, measured.right + 2);
      dc->FillRect(Rect{label.left - 2, label.top, label.right, label.bottom}, brush);
      dc->DrawText(text, label, gfx::text::kSingleLine | gfx::text::kMnemonic);
    }
    EndPaint(&info);
    return;
  }

  // The part that shows the label: the whole button, or beside the box.
  Rect content = client;
  // A push-like button stays down while it is checked or indeterminate, not just while held.
  const bool down = pushed_ || (pushLike && check_ != bst::kUnchecked);
  if (pushType) {
    if (style() & bs::kFlat) {
      dc->FrameRect(client, GetSysColorBrush(color::kWindowFrame));
    } else {
      Rect edge = client;
      // The default button and a focused ordinary push button get an extra dark outline, and the
      // raised or sunken edge moves in by one pixel to make room.
      if (type == bs::kDefPushButton || (focused && !pushLike)) {
        dc->FrameRect(edge, GetSysColorBrush(color::k3DDarkShadow));
        edge = basic::Inset(edge, 1);
      }
      if (down) {
        basic::DrawEdge(*dc, edge, GetSysColor(color::kButtonShadow),
                        GetSysColor(color::kButtonShadow));
      } else {
        basic::DrawEdge(*dc, edge, GetSysColor(color::kButtonHighlight),
                        GetSysColor(color::k3DDarkShadow));
        basic::DrawEdge(*dc, basic::Inset(edge, 1), GetSysColor(color::kButtonFace),
                        GetSysColor(color::kButtonShadow));
      }
    }
    content = basic::Inset(client, 3);
    // Moving the label one pixel down and right makes it follow the press: a client of 75 by 23
    // gives content 3,3,72,20, and 4,4,73,21 when down.
    if (down) {
      content.left += 1;
      content.top += 1;
      content.right += 1;
      content.bottom += 1;
    }
  } else {
    // The box or circle, left of the label (right of it with kLeftText).
    const bool right = (style() & bs::kLeftText) != 0;
    const int32_t top = client.top + (client.Height() - kBoxSize) / 2;
    const int32_t left = right ? client.right - kBoxSize : client.left;
    const Rect box{left, top, left + kBoxSize, top + kBoxSize};
    // The grey face is the pressed look of a box or circle, whose outline does not change; a
    // disabled one has the same face.
    const gfx::Brush* face =
        GetSysColorBrush((pushed_ || !enabled) ? color::kButtonFace : color::kWindow);
    auto inkBrush = gfx::Brush::Solid(enabled ? GetSysColor(color::kWindowText)
                                              : GetSysColor(color::kGrayText));
    if (IsRadio()) {
      gfx::Pen pen(gfx::Pen::Style::kSolid, 1, GetSysColor(color::kButtonShadow));
      const gfx::Pen* oldPen = dc->SelectPen(&pen);
      const gfx::Brush* oldBrush = dc->SelectBrush(face);
      dc->Ellipse(box.left, box.top, box.right, box.bottom);
      // The dot covers offsets 4 to 10 of the 13-pixel circle. The null pen leaves it without an
      // outline, so it is pure fill.
      if (check_ != bst::kUnchecked) {
        dc->SelectBrush(inkBrush.get());
        gfx::Pen none(gfx::Pen::Style::kNull, 0, 0);
        dc->SelectPen(&none);
        dc->Ellipse(box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
      }
      dc->SelectPen(oldPen);
      dc->SelectBrush(oldBrush);
    } else {
      dc->FillRect(box,
                   check_ == bst::kIndeterminate ? GetSysColorBrush(color::kButtonFace) : face);
      basic::DrawEdge(*dc, box, GetSysColor(color::kButtonShadow),
                      GetSysColor(color::kButtonHighlight));
      basic::DrawEdge(*dc, basic::Inset(box, 1), GetSysColor(color::k3DDarkShadow),
                      GetSysColor(color::k3DLight));
      if (check_ != bst::kUnchecked) {
        // A tick: three pixels thick, down-right then up-right.
        const gfx::Brush* tick =
            check_ == bst::kIndeterminate ? GetSysColorBrush(color::kButtonShadow) : inkBrush.get();
        // Each step paints one column, 3 pixels high. The tops lie at offsets 5, 6, 7, 6, 5, 4, 3
        // from the box top, so the tick turns at the third column and spans offsets 3 to 9 both
        // ways.
        for (int32_t i = 0; i < 7; ++i) {
          const int32_t x = box.left + 3 + i;
          const int32_t y = i < 3 ? box.top + 5 + i : box.top + 7 - (i - 2);
          dc->FillRect(Rect{x, y, x + 1, y + 3}, tick);
        }
      }
    }
    content = right ? Rect{client.left, client.top, box.left - kBoxGap, client.bottom}
                    : Rect{box.right + kBoxGap, client.top, client.right, client.bottom};
  }

  // The label: an image, or the text.
  const bool showImage = (style() & (bs::kIcon | bs::kBitmap)) && (icon_ || bitmap_);
  if (showImage) {
    if ((style() & bs::kIcon) && icon_) {
      // The large icon is used only if it fits the shorter side of the content; otherwise the
      // small one is drawn.
      const int32_t size = std::min(content.Width(), content.Height()) >= gfx::Icon::kLargeSize
                               ? gfx::Icon::kLargeSize
                               : gfx::Icon::kSmallSize;
      const int32_t x = content.left + (content.Width() - size) / 2;
      const int32_t y = content.top + (content.Height() - size) / 2;
      gfx::DrawIcon(*dc, x, y, *icon_, size, size);
    } else if (bitmap_) {
      const int32_t x = content.left + (content.Width() - bitmap_->width()) / 2;
      const int32_t y = content.top + (content.Height() - bitmap_->height()) / 2;
      if (enabled) {
        gfx::DrawContext source;
        source.SelectBitmap(const_cast<gfx::Bitmap*>(bitmap_));
        dc->BitBlt(x, y, bitmap_->width(), bitmap_->height(), source, 0, 0, gfx::rop::kSrcCopy);
      } else {
        gfx::DrawDisabledBitmap(*dc, x, y, *bitmap_, GetSysColor(color::kButtonHighlight),
                                GetSysColor(color::kButtonShadow), GetSysColor(color::kButtonFace));
      }
    }
  } else if (!text.empty()) {
    uint32_t flags = gfx::text::kMnemonic;
    if (style() & bs::kMultiLine) {
      flags |= gfx::text::kWordBreak;
    } else {
      flags |= gfx::text::kSingleLine | gfx::text::kVCenter;
    }
    // bs::kCenter serves as the mask for the alignment bits. With none set, push buttons centre
    // their text and the others start at the left.
    const uint32_t align = style() & bs::kCenter;
    if (align == bs::kCenter || (align == 0 && pushType))
      flags |= gfx::text::kCenter;
    else if (align == bs::kRight)
      flags |= gfx::text::kRight;
    // Disabled text is drawn twice for an embossed look: a highlight copy one pixel down and
    // right, then the grey text over it. The order matters, since the grey has to lie on top.
    if (!enabled) {
      dc->SetTextColor(GetSysColor(color::kButtonHighlight));
      Rect shadow = content;
      shadow.left += 1;
      shadow.top += 1;
      shadow.right += 1;
      shadow.bottom += 1;
      dc->DrawText(text, shadow, flags);
      dc->SetTextColor(GetSysColor(color::kGrayText));
    } else {
      dc->SetTextColor(ink);
    }
    dc->DrawText(text, content, flags);
  }
  if (focused) {
    Rect focus = pushType ? basic::Inset(client, 4) : content;
    if (!pushType && !text.empty()) {
      Rect measured = content;
      dc->DrawText(text, &measured,
                   gfx::text::kSingleLine | gfx::text::kMnemonic | gfx::text::kCalcRect);
      const int32_t h = measured.Height();
      // The rectangle goes one pixel outside the measured text, which is centred in the content.
      // For a content height of 23 and a text height of 13 the text starts at 5, so the rectangle
      // runs from 4 to 19.
      focus = Rect{content.left - 1, content.top + (content.Height() - h) / 2 - 1,
                   std::min(content.right, measured.right + 1),
                   content.top + (content.Height() - h) / 2 + h + 1};
    }
    dc->DrawFocusRect(focus);
  }
  EndPaint(&info);
}

// Two kinds of press are tracked apart: tracking_ for the mouse, which also holds the capture, and
// spaceDown_ for the keyboard. Both share pushed_, which is just the look. The type is read once
// on entry.
LRESULT Button::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const uint32_t type = Type();
  switch (message) {
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    case msg::kSetText: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      Invalidate();
      return r;
    }
    case msg::kSetFont:
      DefaultProc(message, wParam, lParam);
      Invalidate();
      return 0;
    case msg::kEnable:
      // A button disabled in mid-press drops the press; otherwise the later release could still
      // click it.
      if (wParam == 0) Send(msg::kCancelMode);
      Invalidate();
      return 0;
    case msg::kCancelMode:
      // Whatever press was under way is dropped without a click.
      spaceDown_ = false;
      // The flag is cleared before the capture is released, so a capture-changed message caused by
      // the release finds no press to end.
      if (tracking_) {
        tracking_ = false;
        if (GetCapture() == this) ReleaseCapture();
      }
      PressedChanged(false);
      return 0;
    case msg::kNcHitTest:
      // A group box lets the mouse through to the controls inside it.
      if (type == bs::kGroupBox) return ht::kTransparent;
      return DefaultProc(message, wParam, lParam);
    case msg::kGetDlgCode:
      switch (type) {
        case bs::kGroupBox:
          return dlgc::kStatic;
        case bs::kDefPushButton:
          return dlgc::kButton | dlgc::kDefPushButton;
        case bs::kPushButton:
        case bs::kOwnerDraw:
          return dlgc::kButton | dlgc::kUndefPushButton;
        case bs::kRadioButton:
        case bs::kAutoRadioButton:
          return dlgc::kButton | dlgc::kRadioButton;
        default:
          return dlgc::kButton;
      }
    case msg::kSetFocus:
      Invalidate();
      if (style() & bs::kNotify) NotifyParentCommand(bn::kSetFocus);
      return 0;
    case msg::kKillFocus:
      // The release of Space will go to the window that has the focus next, so the press ends here
      // without a click.
      if (spaceDown_) {
        spaceDown_ = false;
        PressedChanged(false);
      }
      Invalidate();
      if (IsWindow(this) && (style() & bs::kNotify)) NotifyParentCommand(bn::kKillFocus);
      return 0;
    case msg::kLButtonDblClk:
      if (type == bs::kGroupBox) return 0;
      // These kinds report the double click and start no press, so the mouse-up that follows finds
      // tracking_ false and does not click. For the rest the second press counts as a normal one,
      // and quick clicks on a check box each toggle it.
      if (IsRadio() || type == bs::kOwnerDraw || (style() & bs::kNotify)) {
        NotifyParentCommand(bn::kDoubleClicked);
        return 0;
      }
      [[fallthrough]];
    case msg::kLButtonDown:
      if (type == bs::kGroupBox) return 0;
      // The focus change runs other windows' handlers, which may destroy this button, so it is
      // checked before the press starts.
      SetFocus();
      if (!IsWindow(this)) return 0;
      tracking_ = true;
      SetCapture();
      PressedChanged(true);
      return 0;
    case msg::kMouseMove:
      // Leaving the button only lifts the pressed look. Tracking goes on, so moving back in
      // presses it again.
      if (tracking_) PressedChanged(basic::Inside(GetClientRect(), LParamToPoint(lParam)));
      return 0;
    case msg::kLButtonUp: {
      if (!tracking_) return 0;
      // The press is fully undone before the click is reported: Clicked comes last because the
      // parent may destroy the button or open another window from it.
      tracking_ = false;
      const bool inside = basic::Inside(GetClientRect(), LParamToPoint(lParam));
      PressedChanged(false);
      if (GetCapture() == this) ReleaseCapture();
      if (inside && IsWindow(this)) Clicked();
      return 0;
    }
    case msg::kCaptureChanged:
      if (tracking_) {
        tracking_ = false;
        PressedChanged(false);
      }
      return 0;
    case msg::kKeyDown:
      if (wParam == vk::kSpace && type != bs::kGroupBox) {
        // Holding Space repeats the key-down message; only the first one starts the press.
        if (!spaceDown_) {
          spaceDown_ = true;
          PressedChanged(true);
        }
        return 0;
      }
      return DefaultProc(message, wParam, lParam);
    case msg::kKeyUp:
      if (wParam == vk::kSpace && spaceDown_) {
        spaceDown_ = false;
        // The look may have been lifted while Space was held, for example by bm::kSetState with 0,
        // and then the release does not click.
        const bool wasPushed = pushed_;
        PressedChanged(false);
        if (wasPushed) Clicked();
        return 0;
      }
      return DefaultProc(message, wParam, lParam);
    case msg::kChar:
      return 0;

    case bm::kGetCheck:
      return IsCheckLike() ? check_ : bst::kUnchecked;
    case bm::kSetCheck: {
      if (!IsCheckLike()) return 0;
      // Only the two low bits count. Kinds with two states turn any nonzero value into checked,
      // while three-state kinds take 3 as indeterminate: 2 gives checked on a plain check box and
      // indeterminate on a three-state one.
      LRESULT state = LRESULT(wParam) & 3;
      if (type != bs::k3State && type != bs::kAuto3State) state = state ? bst::kChecked : 0;
      if (state == 3) state = bst::kIndeterminate;
      if (IsRadio()) {
        // A checked radio button is where Tab enters its group.
        if (state)
          ModifyStyle(0, ws::kTabStop);
        else
          ModifyStyle(ws::kTabStop, 0);
      }
      if (state != check_) {
        check_ = state;
        Invalidate();
      }
      return 0;
    }
    case bm::kGetState:
      // The check state takes the low bits, and the pressed and focus flags are added to it.
      return (IsCheckLike() ? check_ : 0) | (pushed_ ? bst::kPushed : 0) |
             (GetFocus() == this ? bst::kFocus : 0);
    case bm::kSetState:
      // Changes the look alone; no press starts and no click follows.
      PressedChanged(wParam != 0);
      return 0;
    case bm::kSetStyle:
      // Replaces the low 16 style bits, which include the button type, and leaves the upper half
      // as it is. The repaint is up to the caller through lParam.
      ModifyStyle(0xFFFF, uint32_t(wParam & 0xFFFF));
      if (lParam) Invalidate();
      return 0;
    case bm::kClick:
      // A click from code skips the pressed look but otherwise acts like a real one, with the
      // check change and the notice to the parent.
      if (!IsEnabled() || type == bs::kGroupBox) return 0;
      Clicked();
      return 0;
    case bm::kGetImage:
      return wParam == image_kind::kIcon ? LRESULT(icon_) : LRESULT(bitmap_);
    case bm::kSetImage: {
      LRESULT old = 0;
      // Only the pointer is stored, so the image has to live as long as the button shows it. The
      // old one goes back to the caller.
      if (!basic::SwapImage(wParam, lParam, &icon_, &bitmap_, &old)) return 0;
      Invalidate();
      return old;
    }
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
