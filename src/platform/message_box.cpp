// Message boxes: the template made for the text and buttons, the icon, and
// the modal run.
#include "platform/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"

namespace ui {

namespace {

// Process-wide settings that every call of MessageBox reads. With an answerer set, no window is
// made at all; defaultCaption stands in when a caller passes an empty caption.
struct MessageBoxState {
  testing::MessageBoxAnswerer answerer;
  std::string defaultCaption = "Error";
};

// The state is built on first use, so a setter called while other globals are still being
// constructed finds it ready.
MessageBoxState& SharedMessageBoxState() {
  static MessageBoxState state;
  return state;
}

// Ties the icon item in the template to the BoxIcon that MessageBox binds under the same id.
constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;
using dlglayout::kButtonGap;
using dlglayout::kButtonHeight;
using dlglayout::kButtonWidth;
using dlglayout::kMargin;
constexpr int32_t kIconSize = 21;       // about 32 pixels at the usual base units
constexpr int32_t kMaxTextWidth = 420;  // pixels, before the text wraps

struct BoxButton {
  int id;
  const char* text;
};

// Gives the buttons in their left to right order. The list is never empty, as an unknown type
// falls back to OK alone; MessageBox relies on that when it computes size() - 1 and indexes the
// default button.
std::vector<BoxButton> ButtonsOf(uint32_t flags) {
  switch (flags & mb::kTypeMask) {
    case mb::kOkCancel:
      return {{dlgid::kOk, "OK"}, {dlgid::kCancel, "Cancel"}};
    case mb::kAbortRetryIgnore:
      return {{dlgid::kAbort, "&Abort"}, {dlgid::kRetry, "&Retry"}, {dlgid::kIgnore, "&Ignore"}};
    case mb::kYesNoCancel:
      return {{dlgid::kYes, "&Yes"}, {dlgid::kNo, "&No"}, {dlgid::kCancel, "Cancel"}};
    case mb::kYesNo:
      return {{dlgid::kYes, "&Yes"}, {dlgid::kNo, "&No"}};
    case mb::kRetryCancel:
      return {{dlgid::kRetry, "&Retry"}, {dlgid::kCancel, "Cancel"}};
    default:
      return {{dlgid::kOk, "OK"}};
  }
}

// The icon, drawn plainly: a red disc with a cross for errors, a yellow
// triangle with "!" for warnings, a blue disc with "i" or "?" otherwise.
class BoxIcon : public Window {
 public:
  explicit BoxIcon(uint32_t icon) : icon_(icon) {}

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      Paint();
      return 0;
    }
    // Paint fills the whole client area itself, so reporting the background as erased saves a
    // second fill and its flicker.
    if (message == msg::kEraseBackground) return 1;
    if (message == msg::kGetDlgCode) return dlgc::kStatic;
    return DefaultProc(message, wParam, lParam);
  }

 private:
  void Paint() {
    PaintInfo info;
    gfx::DrawContext* dc = BeginPaint(&info);
    if (!dc) return;
    const Rect c = GetClientRect();
    dc->FillRect(c, GetSysColorBrush(color::kButtonFace));
    // The picture is a square on the shorter side, so the disc stays round when the control's
    // pixels are not square.
    const int32_t side = std::min(c.Width(), c.Height());
    const Rect box{0, 0, side, side};
    gfx::Color fill = 0xC07020;  // blue (0x00BBGGRR)
    const char* mark = "i";
    if (icon_ == mb::kIconError) {
      fill = 0x2020D0;
      mark = "X";
    } else if (icon_ == mb::kIconWarning) {
      fill = 0x00D0F0;
      mark = "!";
    } else if (icon_ == mb::kIconQuestion) {
      mark = "?";
    }
    auto brush = gfx::Brush::Solid(fill);
    gfx::Pen pen(gfx::Pen::Style::kSolid, 1, 0x000000);
    // The previous brush and pen are kept and selected back below, because the new ones are locals
    // that die with this function while the context may live on.
    const gfx::Brush* oldBrush = dc->SelectBrush(brush.get());
    const gfx::Pen* oldPen = dc->SelectPen(&pen);
    if (icon_ == mb::kIconWarning) {
      const Point triangle[3] = {{side / 2, 0}, {side - 1, side - 1}, {0, side - 1}};
      dc->Polygon(triangle, 3);
    } else {
      dc->Ellipse(box.left, box.top, box.right, box.bottom);
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    // A negative height asks for the character height without the internal leading. With side 32
    // this is -64 / 3, so -21.
    gfx::Font font("DejaVu Sans", -side * 2 / 3, 700);
    const gfx::Font* oldFont = dc->SelectFont(&font);
    dc->SetBkMode(gfx::BkMode::kTransparent);
    dc->SetTextColor(icon_ == mb::kIconWarning ? 0x000000 : 0xFFFFFF);
    Rect textBox = box;
    // A triangle is narrow at the top, so the mark is centred in a box that starts lower: with
    // side 32 the top moves down by 5.
    if (icon_ == mb::kIconWarning) textBox.top += side / 6;
    dc->DrawText(mark, textBox, gfx::text::kCenter | gfx::text::kVCenter | gfx::text::kSingleLine);
    dc->SelectFont(oldFont);
    EndPaint(&info);
  }

  uint32_t icon_;
};

class BoxDialog : public Dialog {
 public:
  BoxDialog(const DialogTemplate& t, Window* owner, std::vector<BoxButton> buttons, int defaultId)
      : Dialog(t, owner), buttons_(std::move(buttons)), defaultId_(defaultId) {}

  // Moves the default button and the focus from the template's first choice to the requested one.
  // False tells the dialog code that the focus is already placed and must not be set again.
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    SetDefID(defaultId_);
    if (Window* button = GetDlgItem(defaultId_)) ui::GotoDlgCtrl(this, button);
    return false;
  }

  // Ends the modal run with the id of the pressed button, which becomes MessageBox's result. Every
  // path returns true, so an id the box lacks, such as Cancel in a Yes/No box, is swallowed and
  // the box stays open.
  bool OnCommand(int commandId, int code, Window*) override {
    if (code != bn::kClicked) return true;
    if (Has(commandId)) {
      EndDialog(commandId);
      return true;
    }
    // Esc and closing: Cancel when the box has it, OK for a box with OK
    // alone; other boxes want an answer.
    if (commandId == dlgid::kCancel && buttons_.size() == 1 && buttons_[0].id == dlgid::kOk)
      EndDialog(dlgid::kOk);
    return true;
  }

 private:
  bool Has(int commandId) const {
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [&](const BoxButton& b) { return b.id == commandId; });
  }
  std::vector<BoxButton> buttons_;
  int defaultId_;
};

// Converts pixels to dialog units, rounding up so that the text is not clipped by a lost fraction.
// With base 8 and perBase 4, 100 pixels give 50 units and 101 give 51. A base of zero or less
// returns the pixels unchanged.
int32_t UnitsOfPixels(int32_t pixels, int32_t base, int32_t perBase) {
  return base > 0 ? (pixels * perBase + base - 1) / base : pixels;
}

}  // namespace

// Drops the answerer and restores the default caption together.
void ResetMessageBoxState() {
  SharedMessageBoxState() = MessageBoxState{};
}

void SetDefaultMessageBoxCaption(const std::string& caption) {
  SharedMessageBoxState().defaultCaption = caption;
}

namespace testing {
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  SharedMessageBoxState().answerer = std::move(answerer);
}
}  // namespace testing

int MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) {
  const std::string shownCaption =
      caption.empty() ? SharedMessageBoxState().defaultCaption : caption;
  // This comes before EnsurePlatform, so an answered box needs no platform. The answer is returned
  // as it is, without a check that the box has such a button.
  if (SharedMessageBoxState().answerer) {
    // A copy: the answerer may replace itself.
    testing::MessageBoxAnswerer answerer = SharedMessageBoxState().answerer;
    return answerer(text, shownCaption, flags);
  }
  EnsurePlatform();

  DialogTemplate t;
  t.caption = shownCaption;
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame | ds::kCenter;
  // The text is measured in the template's own font, and the same font gives the base units, so
  // the pixel sizes convert to matching dialog units.
  const gfx::Font font = DialogFontOf(t);
  const Size base = CurrentDialogBaseUnits(font);

  // The text's extent in pixels, wrapped at a width of its own, in units.
  gfx::DrawContext measure;
  measure.SelectFont(&font);
  Rect textPixels{0, 0, kMaxTextWidth, 0};
  // kCalcRect only updates the rectangle and draws nothing. A single space replaces empty text so
  // that the box still keeps the height of a line.
  measure.DrawText(text.empty() ? std::string(" ") : text, &textPixels,
                   gfx::text::kWordBreak | gfx::text::kCalcRect | gfx::text::kNoClip);
  const int32_t textW = UnitsOfPixels(textPixels.Width(), base.cx, 4);
  // A box never grows past the work area: a longer text is cut off at the
  // bottom of its rectangle (the frame takes about three lines' height).
  const Rect area = GetWorkArea();
  // The four margins are the one above the content, the two between content and buttons, and the
  // one below. With a work area 1040 pixels high and base.cy 16, (1040 - 48) * 8 / 16 gives 496
  // units before they and the button height come off.
  const int32_t roomUnits = std::max(0, area.Height() - 3 * base.cy) * 8 / std::max(1, base.cy) -
                            (4 * kMargin + kButtonHeight);
  // Eight units are one line of the font, the least that is granted even when the work area leaves
  // no room.
  const int32_t textH =
      std::min(UnitsOfPixels(textPixels.Height(), base.cy, 8), std::max(8, roomUnits));

  const uint32_t icon = flags & mb::kIconMask;
  const bool hasIcon = icon == mb::kIconError || icon == mb::kIconQuestion ||
                       icon == mb::kIconWarning || icon == mb::kIconInformation;
  const int32_t textX = hasIcon ? kMargin + kIconSize + kMargin : kMargin;
  // Text shorter than the icon is centred beside it: a height of 8 against 21 moves it down by 6.
  // Taller text starts level with the icon.
  const int32_t textY = hasIcon && textH < kIconSize ? kMargin + (kIconSize - textH) / 2 : kMargin;

  const std::vector<BoxButton> buttons = ButtonsOf(flags);
  const int32_t n = int32_t(buttons.size());
  const int32_t rowW = n * kButtonWidth + (n - 1) * kButtonGap;
  // The wider of the text row and the button row decides, so a short text never squeezes the
  // buttons.
  const int32_t width = std::max(textX + textW + kMargin, rowW + 2 * kMargin);
  const int32_t contentBottom = std::max(textY + textH, hasIcon ? kMargin + kIconSize : 0);
  const int32_t buttonY = contentBottom + 2 * kMargin;
  t.units = {0, 0, width, buttonY + kButtonHeight + kMargin};

  if (hasIcon)
    t.items.push_back(dlgitem::Control(control_class::kStatic, std::string(), kIconId,
                                       {kMargin, kMargin, kIconSize, kIconSize},
                                       ws::kVisible | ss::kIcon));
  t.items.push_back(dlgitem::Control(control_class::kStatic, text, kTextId,
                                     {textX, textY, textW, textH},
                                     ws::kVisible | ss::kLeft | ss::kNoPrefix | ws::kGroup));
  // The shifted bits are a zero-based button index, clamped to the last button: index 2 in a box
  // with two buttons picks index 1.
  const size_t defaultIndex =
      std::min<size_t>(size_t((flags & mb::kDefMask) >> 8), buttons.size() - 1);
  int32_t x = (width - rowW) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Only the first button opens a group, which ends the text's group and puts all the buttons in
    // one, so the arrow keys move among them.
    const uint32_t style = (i == defaultIndex ? bs::kDefPushButton : bs::kPushButton) |
                           ws::kTabStop | (i == 0 ? ws::kGroup : 0) | ws::kVisible;
    t.items.push_back(dlgitem::Control(control_class::kButton, buttons[i].text, buttons[i].id,
                                       {x, buttonY, kButtonWidth, kButtonHeight}, style));
    x += kButtonWidth + kButtonGap;
  }

  // Declared before the box, so it is destroyed after it and the bound pointer stays valid for the
  // dialog's whole life.
  BoxIcon picture(icon);
  BoxDialog box(t, owner ? owner : Window::GetActive(), buttons, buttons[defaultIndex].id);
  if (hasIcon) box.BindControl(kIconId, &picture);
  // A negative result means the dialog did not run to an answer; callers get 0 for it, in place of
  // a button id.
  const intptr_t result = box.DoModal();
  return result < 0 ? 0 : int(result);
}

}  // namespace ui
