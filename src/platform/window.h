// Windows, messages and input: a tree of our own window objects, each with a
// message handler, painting into its own 32-bit image through a DrawContext.
// Only top-level windows are shown by the host toolkit, as the image composed
// from the window and its descendants; hit testing, focus, capture, Z order,
// timers, the message queue and modal loops are all ours, so that everything
// runs headless and tests drive input and time themselves (window_testing.h).
//
// Numbers (messages, styles, virtual keys, metrics, colours) are the ones the
// program's code is written against, so that private message numbers and
// control notification codes keep their values.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "resources/accelerators.h"

namespace ui {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using gfx::Point;
using gfx::Rect;
using gfx::Size;

constexpr uint16_t LowWord(uintptr_t v) {
  return uint16_t(v & 0xFFFF);
}
constexpr uint16_t HighWord(uintptr_t v) {
  return uint16_t((v >> 16) & 0xFFFF);
}
constexpr WPARAM MakeWParam(uint16_t low, uint16_t high) {
  return WPARAM(low) | (WPARAM(high) << 16);
}
constexpr LPARAM MakeLParam(uint16_t low, uint16_t high) {
  return LPARAM(uint32_t(low) | (uint32_t(high) << 16));
}
// A point packed as two signed 16-bit halves (mouse messages).
constexpr LPARAM PointToLParam(Point p) {
  return MakeLParam(uint16_t(int16_t(p.x)), uint16_t(int16_t(p.y)));
}
constexpr Point LParamToPoint(LPARAM l) {
  return {int16_t(uint16_t(uintptr_t(l) & 0xFFFF)),
          int16_t(uint16_t((uintptr_t(l) >> 16) & 0xFFFF))};
}

// ---------------------------------------------------------------------------
// Message numbers.
namespace msg {
constexpr uint32_t kNull = 0x0000;
constexpr uint32_t kCreate = 0x0001;  // lParam: CreateParams*; return -1 to refuse
constexpr uint32_t kDestroy = 0x0002;
constexpr uint32_t kMove = 0x0003;       // lParam: client top-left in parent client coordinates
constexpr uint32_t kSize = 0x0005;       // wParam: size kind; lParam: client width, height
constexpr uint32_t kActivate = 0x0006;   // low word of wParam: 0 inactive, 1 active, 2 by click
constexpr uint32_t kSetFocus = 0x0007;   // wParam: window losing focus
constexpr uint32_t kKillFocus = 0x0008;  // wParam: window gaining focus
constexpr uint32_t kEnable = 0x000A;
constexpr uint32_t kSetRedraw = 0x000B;
constexpr uint32_t kSetText = 0x000C;  // lParam: const char*
constexpr uint32_t kGetText = 0x000D;  // wParam: buffer size; lParam: char*
constexpr uint32_t kGetTextLength = 0x000E;
constexpr uint32_t kPaint = 0x000F;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kQuit = 0x0012;             // wParam: exit code
constexpr uint32_t kEraseBackground = 0x0014;  // wParam: DrawContext*; return non-zero when erased
constexpr uint32_t kSysColorChange = 0x0015;
constexpr uint32_t kShowWindow = 0x0018;  // wParam: shown
constexpr uint32_t kSettingChange = 0x001A;
constexpr uint32_t kActivateApp = 0x001C;
constexpr uint32_t kCancelMode = 0x001F;
constexpr uint32_t kSetCursor =
    0x0020;  // wParam: window under cursor; lParam: hit code, mouse message
constexpr uint32_t kMouseActivate = 0x0021;
constexpr uint32_t kGetMinMaxInfo = 0x0024;  // lParam: MinMaxInfo*
constexpr uint32_t kDrawItem = 0x002B;
constexpr uint32_t kMeasureItem = 0x002C;
constexpr uint32_t kSetFont = 0x0030;  // wParam: const gfx::Font*; lParam: redraw
constexpr uint32_t kGetFont = 0x0031;
constexpr uint32_t kWindowPosChanging = 0x0046;  // lParam: WindowPos*
constexpr uint32_t kWindowPosChanged = 0x0047;   // lParam: const WindowPos*
constexpr uint32_t kNotify = 0x004E;             // wParam: control id; lParam: NotifyHeader*
constexpr uint32_t kContextMenu = 0x007B;        // wParam: window; lParam: screen point
constexpr uint32_t kGetIcon = 0x007F;  // wParam: icon::kSmall or kBig; returns the gfx::Icon*
constexpr uint32_t kSetIcon = 0x0080;  // wParam: icon::kSmall or kBig; lParam the gfx::Icon*; returns the old
constexpr uint32_t kNcCreate = 0x0081;
constexpr uint32_t kNcDestroy = 0x0082;
constexpr uint32_t kNcCalcSize =
    0x0083;  // lParam: Rect* (window rect in, client rect out, parent coordinates)
constexpr uint32_t kNcHitTest = 0x0084;  // lParam: screen point; returns a hit code
constexpr uint32_t kNcPaint = 0x0085;    // wParam: DrawContext* over the whole window image
constexpr uint32_t kNcActivate = 0x0086;
constexpr uint32_t kGetDlgCode = 0x0087;
constexpr uint32_t kNcMouseMove = 0x00A0;
constexpr uint32_t kNcLButtonDown = 0x00A1;
constexpr uint32_t kNcLButtonUp = 0x00A2;
constexpr uint32_t kNcLButtonDblClk = 0x00A3;
constexpr uint32_t kNcRButtonDown = 0x00A4;
constexpr uint32_t kNcRButtonUp = 0x00A5;
constexpr uint32_t kNcMButtonDown = 0x00A7;
constexpr uint32_t kNcMButtonUp = 0x00A8;
constexpr uint32_t kKeyDown =
    0x0100;  // wParam: virtual key; lParam: repeat count, bit 30 previous state
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kChar = 0x0102;  // wParam: character (Unicode code point)
constexpr uint32_t kSysKeyDown = 0x0104;
constexpr uint32_t kSysKeyUp = 0x0105;
constexpr uint32_t kSysChar = 0x0106;
constexpr uint32_t kInitDialog = 0x0110;
constexpr uint32_t kCommand = 0x0111;  // wParam: id low, code high; lParam: control Window*
constexpr uint32_t kSysCommand = 0x0112;
constexpr uint32_t kTimer = 0x0113;    // wParam: timer id
constexpr uint32_t kHScroll = 0x0114;  // low word of wParam: scroll code; high word: position
constexpr uint32_t kVScroll = 0x0115;
constexpr uint32_t kInitMenuPopup = 0x0117;
constexpr uint32_t kMenuChar = 0x0120;
constexpr uint32_t kCtlColorEdit =
    0x0133;  // wParam: DrawContext*; lParam: control; returns const gfx::Brush*
constexpr uint32_t kCtlColorListBox = 0x0134;
constexpr uint32_t kCtlColorButton = 0x0135;
constexpr uint32_t kCtlColorDialog = 0x0136;
constexpr uint32_t kCtlColorScrollBar = 0x0137;
constexpr uint32_t kCtlColorStatic = 0x0138;
constexpr uint32_t kMouseMove = 0x0200;  // wParam: key flags (mk::); lParam: client point
constexpr uint32_t kLButtonDown = 0x0201;
constexpr uint32_t kLButtonUp = 0x0202;
constexpr uint32_t kLButtonDblClk = 0x0203;
constexpr uint32_t kRButtonDown = 0x0204;
constexpr uint32_t kRButtonUp = 0x0205;
constexpr uint32_t kRButtonDblClk = 0x0206;
constexpr uint32_t kMButtonDown = 0x0207;
constexpr uint32_t kMButtonUp = 0x0208;
constexpr uint32_t kMButtonDblClk = 0x0209;
constexpr uint32_t kMouseWheel = 0x020A;  // high word of wParam: signed delta; lParam: screen point
constexpr uint32_t kCaptureChanged = 0x0215;
constexpr uint32_t kDropFiles = 0x0233;
constexpr uint32_t kMouseLeave = 0x02A3;
// Pen tablets. A packet goes to the window under the pen (the capture window
// while there is one) before the mouse message the same pen input gives; a
// window that leaves it to the default handler passes it to its parent.
// wParam: the pressure, 0 to kTabletPressureMax; lParam: the screen point.
constexpr uint32_t kTabletPacket = 0x02C0;
// To every top-level window: lParam's low word 1 when the pen came near the
// tablet, 0 when it left.
constexpr uint32_t kTabletProximity = 0x02C1;
// Screens that draw through a palette: a window about to become active may
// realise its palette (answer non-zero when it did), and every window hears
// when the system palette changed (wParam: the window that changed it) so
// that it repaints with the new entries. The platform sends neither on its
// own; a palette screen's host (or a test) does.
constexpr uint32_t kQueryNewPalette = 0x030F;
constexpr uint32_t kPaletteChanged = 0x0311;
constexpr uint32_t kUser = 0x0400;  // first private message of a window class
constexpr uint32_t kApp = 0x8000;   // first private message of the program
constexpr uint32_t kRegisteredFirst = 0xC000;
}  // namespace msg

// The icons a window carries (kGetIcon, kSetIcon); not owned.
namespace icon {
constexpr uintptr_t kSmall = 0;
constexpr uintptr_t kBig = 1;
}  // namespace icon

// Moving and sizing by the mouse, and the floating-status query. A left
// press on a caption (ht::kCaption) or on a sizing border (ht::kLeft ..
// ht::kBottomRight) that reaches the default handler moves or sizes the
// window with the pointer until the release, the window holding the capture
// and a sizing border's size cursor showing; Escape puts the window back.
// Each step first offers the window the rectangle the pointer asks for,
// which its handler may change: the moving message for a move (also after
// the desktop moved a shown window on its own), the sizing message for a
// size, kept within the window's tracking sizes (MinMaxInfo).
namespace msg {
constexpr uint32_t kSizing = 0x0214;  // wParam: hit code of the border; lParam: Rect* (screen)
constexpr uint32_t kMoving = 0x0216;  // lParam: Rect* (screen), the window rectangle
// One window asks another (SendMessage) which floatstatus:: bits of wParam
// it has; the answer holds those it has (none by default).
constexpr uint32_t kQueryFloatStatus = 0x036D;
}  // namespace msg
namespace floatstatus {
// A floating window that keeps its owner's caption active while it is
// active itself (a mini frame with mfs::kSyncActive).
constexpr WPARAM kSyncActive = 0x0040;
}  // namespace floatstatus

// Key and button flags of mouse messages.
namespace mk {
constexpr WPARAM kLButton = 0x0001;
constexpr WPARAM kRButton = 0x0002;
constexpr WPARAM kShift = 0x0004;
constexpr WPARAM kControl = 0x0008;
constexpr WPARAM kMButton = 0x0010;
}  // namespace mk

// Window styles.
namespace ws {
constexpr uint32_t kOverlapped = 0x00000000;
constexpr uint32_t kPopup = 0x80000000;
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kMinimize = 0x20000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kDisabled = 0x08000000;
constexpr uint32_t kClipSiblings = 0x04000000;
constexpr uint32_t kClipChildren = 0x02000000;
constexpr uint32_t kMaximize = 0x01000000;
constexpr uint32_t kCaption = 0x00C00000;  // border and dialog frame
constexpr uint32_t kBorder = 0x00800000;
constexpr uint32_t kDlgFrame = 0x00400000;
constexpr uint32_t kVScroll = 0x00200000;
constexpr uint32_t kHScroll = 0x00100000;
constexpr uint32_t kSysMenu = 0x00080000;
constexpr uint32_t kThickFrame = 0x00040000;
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kMinimizeBox = 0x00020000;
constexpr uint32_t kMaximizeBox = 0x00010000;
constexpr uint32_t kOverlappedWindow =
    kCaption | kSysMenu | kThickFrame | kMinimizeBox | kMaximizeBox;
constexpr uint32_t kPopupWindow = kPopup | kBorder | kSysMenu;
}  // namespace ws

// Extended window styles.
namespace wsx {
constexpr uint32_t kDlgModalFrame = 0x00000001;
constexpr uint32_t kTopMost = 0x00000008;
constexpr uint32_t kAcceptFiles = 0x00000010;
// The mouse looks through a top-level window of this style (a drag image
// under the pointer): input, FromPoint and our hit test take what lies
// beneath it, and its window on a display takes no input or focus.
constexpr uint32_t kTransparent = 0x00000020;
constexpr uint32_t kToolWindow = 0x00000080;
constexpr uint32_t kWindowEdge = 0x00000100;
constexpr uint32_t kClientEdge = 0x00000200;
constexpr uint32_t kControlParent = 0x00010000;
}  // namespace wsx

// Window class styles.
namespace cs {
constexpr uint32_t kVRedraw = 0x0001;
constexpr uint32_t kHRedraw = 0x0002;
constexpr uint32_t kDoubleClicks = 0x0008;
constexpr uint32_t kSaveBits = 0x0800;
}  // namespace cs

// Show commands.
namespace sw {
constexpr int kHide = 0;
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kShowNoActivate = 4;
constexpr int kShow = 5;
constexpr int kMinimize = 6;
constexpr int kShowMinNoActive = 7;
constexpr int kShowNA = 8;
constexpr int kRestore = 9;
}  // namespace sw

// Flags of SetWindowPos and DeferredPositions.
namespace swp {
constexpr uint32_t kNoSize = 0x0001;
constexpr uint32_t kNoMove = 0x0002;
constexpr uint32_t kNoZOrder = 0x0004;
constexpr uint32_t kNoRedraw = 0x0008;
constexpr uint32_t kNoActivate = 0x0010;
constexpr uint32_t kFrameChanged = 0x0020;
constexpr uint32_t kShowWindow = 0x0040;
constexpr uint32_t kHideWindow = 0x0080;
}  // namespace swp

// Size kinds of the size message.
namespace sizekind {
constexpr WPARAM kRestored = 0;
constexpr WPARAM kMinimized = 1;
constexpr WPARAM kMaximized = 2;
}  // namespace sizekind

// Hit codes of the non-client hit test.
namespace ht {
constexpr LRESULT kError = -2;
constexpr LRESULT kTransparent = -1;
constexpr LRESULT kNowhere = 0;
constexpr LRESULT kClient = 1;
constexpr LRESULT kCaption = 2;
constexpr LRESULT kSysMenu = 3;
constexpr LRESULT kHScroll = 6;
constexpr LRESULT kVScroll = 7;
constexpr LRESULT kMinButton = 8;
constexpr LRESULT kMaxButton = 9;
constexpr LRESULT kLeft = 10;
constexpr LRESULT kRight = 11;
constexpr LRESULT kTop = 12;
constexpr LRESULT kTopLeft = 13;
constexpr LRESULT kTopRight = 14;
constexpr LRESULT kBottom = 15;
constexpr LRESULT kBottomLeft = 16;
constexpr LRESULT kBottomRight = 17;
constexpr LRESULT kBorder = 18;
constexpr LRESULT kClose = 20;
}  // namespace ht

// Mouse-activate answers.
namespace ma {
constexpr LRESULT kActivate = 1;
constexpr LRESULT kActivateAndEat = 2;
constexpr LRESULT kNoActivate = 3;
constexpr LRESULT kNoActivateAndEat = 4;
}  // namespace ma

// Scroll bars and scroll codes.
namespace sb {
constexpr int kHorz = 0;
constexpr int kVert = 1;
constexpr int kCtl = 2;
constexpr int kBoth = 3;
constexpr uint16_t kLineUp = 0;  // also line left
constexpr uint16_t kLineDown = 1;
constexpr uint16_t kPageUp = 2;
constexpr uint16_t kPageDown = 3;
constexpr uint16_t kThumbPosition = 4;
constexpr uint16_t kThumbTrack = 5;
constexpr uint16_t kTop = 6;  // also left
constexpr uint16_t kBottom = 7;
constexpr uint16_t kEndScroll = 8;
}  // namespace sb

// Virtual-key codes.
namespace vk {
constexpr uint32_t kLButton = 0x01;
constexpr uint32_t kRButton = 0x02;
constexpr uint32_t kCancel = 0x03;
constexpr uint32_t kMButton = 0x04;
constexpr uint32_t kBack = 0x08;
constexpr uint32_t kTab = 0x09;
constexpr uint32_t kClear = 0x0C;
constexpr uint32_t kReturn = 0x0D;
constexpr uint32_t kShift = 0x10;
constexpr uint32_t kControl = 0x11;
constexpr uint32_t kMenu = 0x12;  // Alt
constexpr uint32_t kPause = 0x13;
constexpr uint32_t kCapital = 0x14;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kPrior = 0x21;
constexpr uint32_t kNext = 0x22;
constexpr uint32_t kEnd = 0x23;
constexpr uint32_t kHome = 0x24;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kInsert = 0x2D;
constexpr uint32_t kDelete = 0x2E;
constexpr uint32_t kHelp = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr uint32_t kNumpad0 = 0x60;
constexpr uint32_t kMultiply = 0x6A;
constexpr uint32_t kAdd = 0x6B;
constexpr uint32_t kSubtract = 0x6D;
constexpr uint32_t kDecimal = 0x6E;
constexpr uint32_t kDivide = 0x6F;
constexpr uint32_t kF1 = 0x70;  // kF1 + n - 1 for Fn, up to F24
constexpr uint32_t kNumLock = 0x90;
constexpr uint32_t kScroll = 0x91;
constexpr uint32_t kOem1 = 0xBA;  // ;:
constexpr uint32_t kOemPlus = 0xBB;
constexpr uint32_t kOemComma = 0xBC;
constexpr uint32_t kOemMinus = 0xBD;
constexpr uint32_t kOemPeriod = 0xBE;
constexpr uint32_t kOem2 = 0xBF;  // /?
constexpr uint32_t kOem3 = 0xC0;  // `~ (the grave key)
constexpr uint32_t kOem4 = 0xDB;  // [{
constexpr uint32_t kOem5 = 0xDC;  // backslash
constexpr uint32_t kOem6 = 0xDD;  // ]}
constexpr uint32_t kOem7 = 0xDE;  // '"
// The left and right key of Shift, Ctrl and Alt, apart. Key messages carry
// kShift, kControl and kMenu (Message::sideKey says which of the two); the
// key state answers for these as well as for the pair.
constexpr uint32_t kLShift = 0xA0;
constexpr uint32_t kRShift = 0xA1;
constexpr uint32_t kLControl = 0xA2;
constexpr uint32_t kRControl = 0xA3;
constexpr uint32_t kLMenu = 0xA4;
constexpr uint32_t kRMenu = 0xA5;
}  // namespace vk

// Dialog codes a window answers to the get-dialog-code message.
namespace dlgc {
constexpr LRESULT kWantArrows = 0x0001;
constexpr LRESULT kWantTab = 0x0002;
constexpr LRESULT kWantAllKeys = 0x0004;
constexpr LRESULT kWantMessage = 0x0004;
constexpr LRESULT kHasSetSel = 0x0008;
constexpr LRESULT kDefPushButton = 0x0010;
constexpr LRESULT kUndefPushButton = 0x0020;
constexpr LRESULT kRadioButton = 0x0040;
constexpr LRESULT kWantChars = 0x0080;
constexpr LRESULT kStatic = 0x0100;
constexpr LRESULT kButton = 0x2000;
}  // namespace dlgc

// System metrics.
namespace sm {
constexpr int kCxScreen = 0;
constexpr int kCyScreen = 1;
constexpr int kCxVScroll = 2;
constexpr int kCyHScroll = 3;
constexpr int kCyCaption = 4;
constexpr int kCxBorder = 5;
constexpr int kCyBorder = 6;
constexpr int kCxDlgFrame = 7;
constexpr int kCyDlgFrame = 8;
constexpr int kCyVThumb = 9;
constexpr int kCxHThumb = 10;
constexpr int kCxIcon = 11;
constexpr int kCyIcon = 12;
constexpr int kCxCursor = 13;
constexpr int kCyCursor = 14;
constexpr int kCyMenu = 15;
constexpr int kCxFullScreen = 16;
constexpr int kCyFullScreen = 17;
constexpr int kCyVScroll = 20;
constexpr int kCxHScroll = 21;
constexpr int kCxMin = 28;
constexpr int kCyMin = 29;
constexpr int kCxSize = 30;
constexpr int kCySize = 31;
constexpr int kCxFrame = 32;
constexpr int kCyFrame = 33;
constexpr int kCxDoubleClick = 36;
constexpr int kCyDoubleClick = 37;
constexpr int kCxEdge = 45;
constexpr int kCyEdge = 46;
constexpr int kCxSmIcon = 49;
constexpr int kCySmIcon = 50;
constexpr int kCySmCaption = 51;
constexpr int kCxSmSize = 52;
constexpr int kCySmSize = 53;
constexpr int kCxMenuSize = 54;
constexpr int kCyMenuSize = 55;
constexpr int kCxMenuCheck = 71;
constexpr int kCyMenuCheck = 72;
constexpr int kCxDrag = 68;
constexpr int kCyDrag = 69;
constexpr int kCount = 100;
}  // namespace sm

// System colours.
namespace color {
constexpr int kScrollBar = 0;
constexpr int kBackground = 1;
constexpr int kActiveCaption = 2;
constexpr int kInactiveCaption = 3;
constexpr int kMenu = 4;
constexpr int kWindow = 5;
constexpr int kWindowFrame = 6;
constexpr int kMenuText = 7;
constexpr int kWindowText = 8;
constexpr int kCaptionText = 9;
constexpr int kActiveBorder = 10;
constexpr int kInactiveBorder = 11;
constexpr int kAppWorkspace = 12;
constexpr int kHighlight = 13;
constexpr int kHighlightText = 14;
constexpr int kButtonFace = 15;
constexpr int kButtonShadow = 16;
constexpr int kGrayText = 17;
constexpr int kButtonText = 18;
constexpr int kInactiveCaptionText = 19;
constexpr int kButtonHighlight = 20;
constexpr int k3DDarkShadow = 21;
constexpr int k3DLight = 22;
constexpr int kInfoText = 23;
constexpr int kInfoBackground = 24;
constexpr int kHotLight = 26;
constexpr int kGradientActiveCaption = 27;
constexpr int kGradientInactiveCaption = 28;
constexpr int kCount = 29;
}  // namespace color

// The current value of a system colour (black for an unknown index).
gfx::Color GetSysColor(int index);
// A solid brush of a system colour, owned by the platform and replaced when
// the colour changes.
const gfx::Brush* GetSysColorBrush(int index);
// Changes colours as the desktop would and sends the colour-change message to
// every window (top-level windows and all their descendants).
void SetSysColors(const int* indexes, const gfx::Color* colors, int count);
// Back to the built-in palette, without messages (tests).
void ResetSysColors();
// The system colours buttons are drawn in (gfx::DrawButtonFrame,
// gfx::DrawCaptionButton).
inline gfx::ButtonColors SystemButtonColors() {
  gfx::ButtonColors c;
  c.face = GetSysColor(color::kButtonFace);
  c.highlight = GetSysColor(color::kButtonHighlight);
  c.light = GetSysColor(color::k3DLight);
  c.shadow = GetSysColor(color::kButtonShadow);
  c.darkShadow = GetSysColor(color::k3DDarkShadow);
  c.text = GetSysColor(color::kButtonText);
  c.grayText = GetSysColor(color::kGrayText);
  return c;
}

int GetSystemMetric(int index);
// Changes a metric and sends the settings-change message to every window.
void SetSystemMetric(int index, int value);

// The screen and the part of it that windows use (the screen less the
// desktop's panels).
Size GetScreenSize();
Rect GetWorkArea();

// The desktop's screens, each with its work area, in screen coordinates. On a
// real display they are the toolkit's; off-screen there is one, the fixed
// screen of the metrics with GetWorkArea. Tests replace them
// (ui::testing::SetScreens); GetWorkArea answers for the primary one.
struct ScreenArea {
  Rect bounds;
  Rect workArea;
  bool primary = false;
};
std::vector<ScreenArea> GetScreens();
// The work area of the screen nearest a point: the screen holding it, else
// the one at the least distance (the first of equals). A rectangle goes with
// the screen it overlaps most, else with the nearest.
Rect GetWorkAreaNearest(Point screenPoint);
Rect GetWorkAreaNearest(const Rect& screenRect);

// Desktop settings. The delay before a sub-menu opens under the pointer, as
// the decimal text of milliseconds in which the desktop keeps it; nullopt
// when the desktop keeps none, as the toolkit's GUI layer does not.
std::optional<std::string> GetSubmenuShowDelay();
// Whether captions may be drawn with a colour gradient; on.
bool GetGradientCaptions();

// What the screen shows in a rectangle (screen coordinates), as a new 32-bit
// bitmap of its size: on a real display the root window's pixels; off-screen
// our shown top-level windows composed in Z order over the desktop colour.
// Null for an empty or oversized rectangle, or when the display gives none.
std::unique_ptr<gfx::Bitmap> ReadScreen(const Rect& screenRect);

class Window;
struct Cursor;

// ---------------------------------------------------------------------------
// Records that travel with messages.

// What the create message carries (lParam).
struct CreateParams {
  const std::string* className = nullptr;
  const std::string* text = nullptr;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Rect rect;  // in parent client coordinates (screen for top-level windows)
  Window* parent = nullptr;
  int id = 0;
  void* createData = nullptr;
};

struct MinMaxInfo {
  Point maxSize;
  Point maxPosition;
  Point minTrackSize;
  Point maxTrackSize;
};

// The record of the position-changing and position-changed messages.
struct WindowPos {
  Window* window = nullptr;
  Window* insertAfter = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  uint32_t flags = 0;
};

// The header every notify record starts with.
struct NotifyHeader {
  Window* from = nullptr;
  uintptr_t idFrom = 0;
  int32_t code = 0;
};

// Owner-draw requests (kDrawItem, kMeasureItem).
struct DrawItemInfo {
  uint32_t controlType = 0;
  uint32_t controlId = 0;
  uint32_t itemId = 0;
  uint32_t itemAction = 0;
  uint32_t itemState = 0;
  Window* item = nullptr;
  gfx::DrawContext* dc = nullptr;
  Rect rect;
  uintptr_t itemData = 0;
};
struct MeasureItemInfo {
  uint32_t controlType = 0;
  uint32_t controlId = 0;
  uint32_t itemId = 0;
  uint32_t itemWidth = 0;
  uint32_t itemHeight = 0;
  uintptr_t itemData = 0;
};

// The file-drop message's lParam: whole local paths.
struct DropFiles {
  Point point;  // client coordinates of the drop
  std::vector<std::string> paths;
};

// One queued message.
struct Message {
  Window* window = nullptr;
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;
  Point point;             // the cursor, screen coordinates, when posted
  uint32_t character = 0;  // key messages: the character the key gives, when the host knows it
  // Shift, Ctrl and Alt key messages: which of the two keys (vk::kLShift ...
  // vk::kRMenu) when the host knows it, else 0.
  uint32_t sideKey = 0;
};

// What BeginPaint hands the painter: the context (clipped to the update
// region, origin at the client's top-left), the bounding box of the region in
// client coordinates, the region itself and whether the background was left
// to the painter (true when erasing was asked but not done).
struct PaintInfo {
  gfx::DrawContext* dc = nullptr;
  Rect paint;
  std::vector<Rect> region;
  bool erase = false;
};

// Placement of a top-level window.
struct WindowPlacement {
  int showCmd = sw::kShowNormal;
  Point minPosition;
  Point maxPosition;
  Rect normalPosition;
};

// A scroll bar's state. The mask says which fields a call sets or reads.
struct ScrollInfo {
  static constexpr uint32_t kRange = 0x1;
  static constexpr uint32_t kPage = 0x2;
  static constexpr uint32_t kPos = 0x4;
  static constexpr uint32_t kDisableNoScroll = 0x8;
  static constexpr uint32_t kTrackPos = 0x10;
  static constexpr uint32_t kAll = kRange | kPage | kPos | kTrackPos;
  uint32_t mask = kAll;
  int32_t min = 0;
  int32_t max = 0;
  uint32_t page = 0;
  int32_t pos = 0;
  int32_t trackPos = 0;
};

// ---------------------------------------------------------------------------
// Cursors and icons.

// A 32 x 32 monochrome cursor: its image is the resource record (the screen
// ANDed with the AND mask, then XORed with the XOR mask, and the hot spot).
struct Cursor {
  res::CURSOR_IMAGE image;
  int id = 0;  // a standard cursor's number, 0 for others
};

namespace cursor_id {
constexpr int kArrow = 32512;
constexpr int kIBeam = 32513;
constexpr int kWait = 32514;
constexpr int kCross = 32515;
constexpr int kSizeNWSE = 32642;
constexpr int kSizeNESW = 32643;
constexpr int kSizeWE = 32644;
constexpr int kSizeNS = 32645;
constexpr int kSizeAll = 32646;
constexpr int kNo = 32648;
constexpr int kHand = 32649;
constexpr int kHelp = 32651;  // an arrow with a question mark: context help
}  // namespace cursor_id

// The standard cursor of a number (null for an unknown one).
const Cursor* LoadStandardCursor(int id);
// The cursor resource of a module, made once and kept for the rest of the
// run; null when the module has no such cursor.
const Cursor* LoadCursor(int32_t resourceId, res::ModuleId module = res::kProgramModule);
// Makes the cursor current; returns the previous one. Null hides it.
const Cursor* SetCursor(const Cursor* cursor);
const Cursor* GetCursor();

// The wait cursor for the length of a scope; the cursor before it comes back
// at the end.
class WaitCursorScope {
 public:
  WaitCursorScope() : before_(SetCursor(LoadStandardCursor(cursor_id::kWait))) {}
  ~WaitCursorScope() { SetCursor(before_); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  const Cursor* before_;
};
// Counter semantics: the cursor shows while the count is >= 0; returns the new
// count.
int ShowCursor(bool show);
Point GetCursorPos();
// Moves the cursor and queues one mouse move to the window under it, even when
// the position does not change.
void SetCursorPos(int32_t x, int32_t y);
// Asks for one mouse-leave message when the cursor next leaves the window.
void TrackMouseLeave(Window* window);

// Pen tablets: the pressure of a packet message at its strongest, and whether
// the toolkit lists a pen (a stylus or a puck) among the input devices (tests
// replace the list through ui::testing::ListInputDevices). Without a pen
// nothing of the tablet's ever comes.
constexpr uint32_t kTabletPressureMax = 1024;
bool TabletPresent();

// ---------------------------------------------------------------------------
// Keyboard and time.

// The state of a key as the last message pulled from the queue saw it: bit 15
// set (negative) while down, bit 0 toggled on each press. The left and right
// Shift, Ctrl and Alt read apart (vk::kLShift ...) when the host told them
// apart; a key pressed before our windows had the keyboard reads up.
int16_t GetKeyState(uint32_t virtualKey);
// The state now, whatever messages are pending.
int16_t GetAsyncKeyState(uint32_t virtualKey);
// Milliseconds on the platform clock (the test clock when tests drive it).
uint32_t GetTickCount();
// The wall clock: whole seconds since 1970-01-01 00:00 UTC (the test's when a
// test fixed it, ui::testing::SetWallClock).
int64_t GetWallClockSeconds();
// The character a key gives with the given Shift state, for type-ahead; 0 for
// keys that give none.
uint32_t CharacterOfKey(uint32_t virtualKey, bool shift);
void MessageBeep(uint32_t type);

// ---------------------------------------------------------------------------
// Window classes.

struct WindowClass {
  std::string name;
  uint32_t style = 0;  // cs:: bits
  const Cursor* cursor = nullptr;
  // The background the default erase paints: a brush, or a system colour
  // index + 1 in backgroundColor when brush is null; nothing when both are 0.
  const gfx::Brush* background = nullptr;
  int backgroundColor = 0;
  const gfx::Icon* icon = nullptr;
  const gfx::Icon* smallIcon = nullptr;
  // Makes the window object when a window of this class is created by name
  // (controls); such windows delete themselves after destruction.
  std::function<Window*()> factory;
};

// Registers a class; false when a class of the name exists.
bool RegisterWindowClass(const WindowClass& windowClass);
const WindowClass* FindWindowClass(const std::string& name);
bool UnregisterWindowClass(const std::string& name);

// Creates a window of a class that has a factory; the object deletes itself
// after destruction. Null when the class is unknown or creation is refused.
Window* CreateWindowOfClass(const std::string& className, const std::string& text, uint32_t style,
                            uint32_t exStyle, const Rect& rect, Window* parent, int id,
                            void* createData = nullptr);

// ---------------------------------------------------------------------------
// Messages without a window.

// The number of a message registered by name: the same name always gives the
// same number, from 0xC000; 0 for an empty name or when numbers run out.
uint32_t RegisterWindowMessage(const std::string& name);

// Queues a message; a null window posts a thread message (given to the loop's
// pre-translate hooks and dropped otherwise). False for a destroyed window.
bool PostMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Calls the window's handler now; 0 for a null or destroyed window.
LRESULT SendMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Whether the pointer is a live window (not destroyed).
bool IsWindow(const Window* window);

// The message a top-level window sends the windows it owns when its caption
// turns active or inactive, and when it is minimised or restored (wParam an
// ownerstate:: value, lParam the owner). Tool windows that follow their
// frame answer it; others ignore it.
uint32_t OwnerStateMessage();
namespace ownerstate {
constexpr WPARAM kInactive = 0;
constexpr WPARAM kActive = 1;
constexpr WPARAM kMinimized = 2;
constexpr WPARAM kRestored = 3;
}  // namespace ownerstate

// Offers a message a control sent to `parent` back to that control
// (Window::OnChildNotify): the command message (lParam the control), the
// notify message (the header's sender), the colour requests (lParam the
// control), the scroll messages of scroll-bar controls (lParam the control)
// and the owner-draw requests (the control by its id). The default handler
// does this before its own handling; a parent that handles such messages
// itself calls it first. True when the control handled it.
bool ReflectToChild(Window* parent, uint32_t message, WPARAM wParam, LPARAM lParam,
                    LRESULT* result);

// ---------------------------------------------------------------------------
// The pump.

// Takes the next message (posted first, then input, then paint, then timer);
// false when none is pending. Paint and timer messages are made on demand.
bool PeekMessage(Message* out, Window* filter, bool remove);
// Waits for the next message; false on the quit message.
bool GetMessage(Message* out);
// Queues the character messages a key-down gives.
bool TranslateMessage(const Message& message);
LRESULT DispatchMessage(const Message& message);

// Called when the queue is empty with a count of idle calls since the last
// message; answers true to be called again before waiting.
using IdleHook = std::function<bool(long count)>;
void SetIdleHook(IdleHook hook);
// Called for every message before the window chain; true when handled.
using PreTranslateHook = std::function<bool(Message& message)>;
// Returns the hook's number, for RemovePreTranslateHook.
int AddPreTranslateHook(PreTranslateHook hook);
bool RemovePreTranslateHook(int id);
void ClearPreTranslateHooks();

// Offers the message to the hooks, then to the target and its parents
// (Window::PreTranslateMessage), then translates a key message through the
// accelerator table of the target's top-level window; true when one of them
// handled it.
bool PreTranslate(Message& message);

// The main loop: takes messages, pre-translates, translates and dispatches,
// calling the idle hook while the queue is empty; returns the quit code.
int RunMessageLoop();
// A nested loop that runs until EndModalLoop and returns its code. The loop
// ends also when the window is destroyed (code -1) or on quit (the quit
// message is posted again for the outer loop).
int RunModalLoop(Window* window);
void EndModalLoop(Window* window, int code);
bool InModalLoop(const Window* window);

namespace msg {
// A modal loop tells its window that the queue has run empty: once each time
// it runs empty, and again as long as the window answers non-zero and nothing
// arrives (a window updates the state of its controls then). lParam: how
// many notices came since the last message; wParam 0.
constexpr uint32_t kModalIdle = 0x036A;
}  // namespace msg

// Mouse hooks: callbacks that see every mouse message input gives (moves,
// presses, releases, double clicks and the wheel, client and non-client) as
// it is taken from the queue, whichever loop takes it, before its window
// does. The newest hook is asked first; one that answers true swallows the
// message, which then reaches neither the older hooks nor its window. Hooks
// are added and removed in any order, also from inside a callback: one
// removed meanwhile is not called any more, one added meanwhile first sees
// the next message. A message whose window a hook destroyed goes no further.
struct MouseHookInfo {
  uint32_t message = 0;
  Window* window = nullptr;  // its target: the capture window while one holds it
  Point screen;              // where the input happened
  LRESULT hitCode = 0;       // ht::kClient for client messages (and the wheel)
  WPARAM wParam = 0;         // the message's own parameters
  LPARAM lParam = 0;
};
using MouseHook = std::function<bool(const MouseHookInfo& info)>;
// Returns the hook's number, for RemoveMouseHook.
int AddMouseHook(MouseHook hook);
bool RemoveMouseHook(int id);
// Removes and dispatches every pending message (timers due included), without
// translation, pre-translation or dialog handling; a quit message is left in
// the queue. Returns false when a quit message is pending.
bool PumpPendingMessages();
// The pump of a long operation that keeps one window answering the user: it
// removes and dispatches every pending message as PumpPendingMessages does,
// but mouse and key input reaches only `inputWindow` and its descendants
// (null: no window), a close request (the close message or the system close
// command) for any other window is refused, and so is a quit: all of these
// are dropped. Paint, timers, size and every other message reach every
// window. Returns the number of messages dropped.
int PumpPendingMessagesFor(Window* inputWindow);

// ---------------------------------------------------------------------------
// Timers: fire on the platform clock; the message comes when the queue is
// otherwise empty, at most one pending per timer.
using TimerProc = std::function<void(Window* window, uintptr_t id, uint32_t tick)>;

// ---------------------------------------------------------------------------
// The window.

// Sentinels for the insert-after argument of SetWindowPos.
extern Window* const kInsertTop;
extern Window* const kInsertBottom;
extern Window* const kInsertTopMost;
extern Window* const kInsertNoTopMost;

class Window {
 public:
  struct Data;  // the platform's record of the window, opaque outside it

  Window();
  // Destroys the window when it still exists.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window. The class must be registered; its default handler is
  // this object's. The create message may refuse (-1): the window is then
  // destroyed and false returned. Child windows take the rectangle in parent
  // client coordinates, others in screen coordinates.
  bool Create(const std::string& className, const std::string& text, uint32_t style,
              uint32_t exStyle, const Rect& rect, Window* parent, int id,
              void* createData = nullptr);
  // Destroys the children first, then sends the destroy and final messages
  // and calls PostNcDestroy once. Returns false when not created.
  bool Destroy();
  bool created() const;

  // The handler; the default one does what a window does unless told
  // otherwise.
  virtual LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProc(uint32_t message, WPARAM wParam, LPARAM lParam);
  // Offered every message bound for this window or a descendant before
  // dispatch; true when handled (the message is then not dispatched).
  virtual bool PreTranslateMessage(Message& message);
  // Called once after the window is gone; self-deleting windows delete
  // themselves here.
  virtual void PostNcDestroy();
  // A message this control sent its parent, handed back to the control first
  // (reflection): the command and notify messages, the colour requests and
  // the owner-draw requests. True when the control handled it, with the
  // parent's answer in result; the parent then does nothing else with it.
  virtual bool OnChildNotify(uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  LRESULT Send(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool Post(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Sends the message to every descendant (depth first, children in Z order).
  void SendToDescendants(uint32_t message, WPARAM wParam, LPARAM lParam, bool deep = true);

  // Tree.
  Window* GetParent() const;
  Window* SetParent(Window* parent);
  // The owner of a pop-up (its creation parent); null for children.
  Window* GetOwner() const;
  Window* GetTopLevel() const;            // first ancestor (or self) that is not a child
  std::vector<Window*> Children() const;  // top of Z order first
  Window* GetFirstChild() const;
  Window* GetNextSibling() const;  // below this in Z order
  Window* GetPrevSibling() const;
  Window* GetChild(int id) const;
  bool IsChildOf(const Window* ancestor) const;   // any depth
  static std::vector<Window*> TopLevelWindows();  // top of Z order first

  int id() const;
  void SetId(int id);
  const std::string& className() const;
  const WindowClass* windowClass() const;
  std::string GetText() const;
  void SetText(const std::string& text);  // through the set-text message

  uint32_t style() const;
  uint32_t exStyle() const;
  // Changes style bits at run time (the frame and client rectangles follow on
  // the next SetWindowPos with swp::kFrameChanged).
  void ModifyStyle(uint32_t remove, uint32_t add);
  void ModifyExStyle(uint32_t remove, uint32_t add);
  uintptr_t GetUserData() const;
  void SetUserData(uintptr_t data);

  // Geometry. The window rectangle is in screen coordinates, the client
  // rectangle starts at (0, 0).
  Rect GetWindowRect() const;
  Rect GetClientRect() const;
  // The window rectangle in the parent's client coordinates (screen for
  // top-level windows).
  Rect GetRectInParent() const;
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;
  Rect ClientToScreen(const Rect& r) const;
  Rect ScreenToClient(const Rect& r) const;
  // Maps points from this window's client coordinates to another's (null:
  // screen).
  Point MapPointTo(const Window* to, Point p) const;
  bool SetWindowPos(Window* insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                    uint32_t flags);
  bool MoveWindow(const Rect& rectInParent, bool repaint = true);
  bool BringToTop();
  WindowPlacement GetPlacement() const;
  bool SetPlacement(const WindowPlacement& placement);
  // Recomputes the client area through the non-client size message.
  void RecalcFrame();

  // States.
  bool Show(int showCmd);
  bool IsVisible() const;    // visible itself and all its ancestors
  bool Enable(bool enable);  // returns whether it was disabled before
  bool IsEnabled() const;
  bool IsMinimized() const;
  bool IsMaximized() const;

  // Focus and activation.
  Window* SetFocus();  // returns the window that lost focus
  static Window* GetFocus();
  Window* SetActive();  // activates this top-level window; returns the previous
  static Window* GetActive();
  Window* SetCapture();
  static Window* GetCapture();
  static bool ReleaseCapture();

  // The deepest visible, enabled-or-not child under a point in client
  // coordinates (this window when no child is there; null outside).
  Window* ChildFromPoint(Point clientPoint) const;
  // The deepest visible window under a screen point; null when none.
  static Window* FromPoint(Point screenPoint);

  // Painting.
  // Adds a rectangle (client coordinates; null: the whole client area) to the
  // update region; erase asks for the background to be erased first.
  void Invalidate(const Rect* rect = nullptr, bool erase = true);
  void InvalidateRegion(const std::vector<Rect>& rects, bool erase = true);
  void Validate(const Rect* rect = nullptr);
  bool HasUpdate() const;
  std::vector<Rect> GetUpdateRegion() const;  // client coordinates, disjoint
  // Paints now when there is something to paint (sends the paint message).
  void Update();
  // Switched off, invalidation is recorded but nothing is painted or shown.
  void SetRedraw(bool on);
  bool redraw() const;
  // Begins painting: erases when asked (the erase message), clears the update
  // region and gives a context clipped to it. EndPaint shows the result.
  gfx::DrawContext* BeginPaint(PaintInfo* info);
  void EndPaint(PaintInfo* info);
  // A context over the client area for drawing outside the paint message; the
  // result shows when it is released (or at the next presentation). It stays
  // valid while the window lives, across moves and resizes: it draws into the
  // window's current image (with a frame, its clip stays the client area it
  // was handed out for).
  // It must not be used after the window is destroyed.
  std::unique_ptr<gfx::DrawContext> GetDC();
  // The same over the whole window (non-client area included).
  std::unique_ptr<gfx::DrawContext> GetWindowDC();
  void ReleaseDC(std::unique_ptr<gfx::DrawContext> dc);
  // The window's own image (whole window rectangle, 32-bit). The same object
  // for the window's life once it has a size; a resize changes its pixels.
  gfx::Bitmap* image();
  // The image of a top-level window with its descendants composed over it.
  std::unique_ptr<gfx::Bitmap> ComposeImage();
  // Moves the client area's pixels (within scroll, null: the whole client
  // area, and clip) by dx, dy and invalidates only the uncovered strip;
  // children move with it when scroll is null.
  void ScrollWindow(int32_t dx, int32_t dy, const Rect* scroll = nullptr,
                    const Rect* clip = nullptr);

  // Window scroll bars (ws::kHScroll / kVScroll), drawn in the non-client
  // area. SetScrollInfo returns the new position.
  int32_t SetScrollInfo(int bar, const ScrollInfo& info, bool redraw = true);
  bool GetScrollInfo(int bar, ScrollInfo* info) const;
  int32_t SetScrollPos(int bar, int32_t pos, bool redraw = true);
  int32_t GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int32_t min, int32_t max, bool redraw = true);
  void ShowScrollBar(int bar, bool show);

  // Timers.
  uintptr_t SetTimer(uintptr_t id, uint32_t elapseMs, TimerProc proc = nullptr);
  bool KillTimer(uintptr_t id);

  // Font and icons (the set-font and set-icon messages keep them here).
  const gfx::Font* GetFont() const;
  void SetFont(const gfx::Font* font, bool redraw = true);

  // The accelerator table of a window (a top-level window, or a child frame
  // with keys of its own): while the target of a key message lies inside
  // this window, the pump (PreTranslate, after the window chain) turns a key
  // that matches an entry into the command message sent to this window,
  // with the entry's command and code 1, and the key message goes no
  // further. Inner windows' tables are asked before outer ones'. The table
  // stays the caller's.
  void SetAccelerators(AccelTable table);
  AccelTable accelerators() const;

  // Windows accepting file drops get the drop-files message.
  void DragAcceptFiles(bool accept);

  // Notifies the parent: the command message with this window's id and the
  // code in the high word, and the notify message with a header record.
  LRESULT NotifyParentCommand(uint16_t code);
  LRESULT NotifyParent(NotifyHeader* header);

 protected:
  // Called when the window is created from its class name by the platform,
  // so that PostNcDestroy deletes it.
  void SetAutoDelete(bool on);
  bool autoDelete() const;

 private:
  friend struct WindowInternals;
  std::unique_ptr<Data> d_;
};

// Positions several windows at once: each Add is checked, the moves are made
// together by Apply (one repaint of each parent).
class DeferredPositions {
 public:
  void Add(Window* window, Window* insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
           uint32_t flags);
  bool Apply();

 private:
  std::vector<WindowPos> moves_;
};

// ---------------------------------------------------------------------------
// Drawing over a window as it is shown, outside painting: the moving
// rectangle or splitter bar of a drag, drawn by inversion across a window and
// its children.
//
// The context draws on a layer that its top-level window keeps over the image
// composed from its windows, in the coordinates of the window asked for (its
// client area, or the whole window with its frame) and clipped to that area
// within its ancestors' client areas; the children are not clipped away. It
// starts as the window is presented, so drawing reads and changes what the
// user sees; the windows' own images never change. The layer keeps what the
// drawing changed as a difference (XOR) from the windows beneath it, and so
// stays on top while they repaint: drawings that invert or XOR the
// destination (the kNot, kXor and kNotXor mixes, InvertRect, DrawFocusRect,
// the pattern-invert and destination-invert raster codes) stay exact over
// any repaint, and the same drawing again restores every pixel. What a
// context draws is presented when it is released (or at the next
// presentation); once no context is open and nothing drawn is left, the
// layer goes away.
//
// A context holds its layer, not the window: one that outlives its window
// (a handler destroyed it while drawing) draws into a layer nobody shows.
struct OverlayLayer;
class OverlayContext {
 public:
  enum class Area { kClient, kWindow };
  explicit OverlayContext(Window* window, Area area = Area::kClient);
  ~OverlayContext();
  OverlayContext(const OverlayContext&) = delete;
  OverlayContext& operator=(const OverlayContext&) = delete;

  gfx::DrawContext& dc() { return *dc_; }
  gfx::DrawContext* operator->() { return dc_.get(); }
  gfx::DrawContext& operator*() { return *dc_; }

 private:
  std::shared_ptr<OverlayLayer> layer_;
  Window* top_ = nullptr;
  std::unique_ptr<gfx::DrawContext> dc_;
};

// ---------------------------------------------------------------------------
// Start-up.

// Creates the process's one application object of the kind the windows need
// (also called by gfx::EnsureGraphics). Safe to call more than once.
void EnsurePlatform();
// Whether windows are shown on a real display (false offscreen).
bool HasDisplay();

}  // namespace ui
