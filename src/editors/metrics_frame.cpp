// The metrics window's life, layout, messages and commands. What the
// window does to the font and the bar (modes, attaching, the bar's edits,
// undo, drops) is in metrics_frame_edits.cpp.
#include "editors/metrics_frame.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "appkit/python_binding.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/drag_wnd.h"
#include "editors/preview_print.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/resource_images.h"
#include "resources/resources.h"
#include "views/draw_resources.h"

namespace metrics_frame_detail {

// The commands of the window.
constexpr uint32_t kEditMetricsCommand = 32948;
constexpr uint32_t kEditKerningCommand = 32949;
constexpr uint32_t kPreviewCommand = 32950;
constexpr uint32_t kPreviewModeCommand = 32862;
constexpr uint32_t kPrevCommand = 32863;
constexpr uint32_t kNextCommand = 32864;
// What the view's Ctrl+wheel sends: the previous and the next position.
constexpr uint32_t kWheelPrevCommand = 32951;
constexpr uint32_t kWheelNextCommand = 32952;
constexpr uint32_t kUndoCommand = 32853;
constexpr uint32_t kRedoCommand = 32854;
constexpr uint32_t kRightToLeftCommand = 33363;
constexpr uint32_t kOpenFontWindowCommand = 33078;
constexpr uint32_t kKerningDialogCommand = 33125;
constexpr uint32_t kPrintCommand = 57607;
constexpr uint32_t kPrintToolCommand = 33102;
constexpr uint32_t kCancelCommand = 40500;
// The kerning classes of the view's context menu, and the system macros of
// its Macro submenu.
constexpr uint32_t kFirstClassCommand = 6000;
// Ids 6000 to 7000 stand for kerning classes by offset: RegisterCommands subtracts
// kFirstClassCommand, so 6003 names class 3.
constexpr uint32_t kLastClassCommand = 7000;
constexpr uint32_t kFirstMacroCommand = 11000;
constexpr uint32_t kLastMacroCommand = 13000;
constexpr int32_t kMacroEvent = 200;
constexpr int32_t kMacroCommandBase = 11200;

// The interface commands and requests the window sends the main frame.
constexpr ui::WPARAM kCommandFontAttached = 2;
constexpr ui::WPARAM kCommandShowClass = 22;
constexpr ui::WPARAM kRequestShowInFontWindow = 2009;
constexpr ui::WPARAM kRequestKerningDialog = 2010;
constexpr ui::WPARAM kRequestShowByFont = 2008;
constexpr ui::WPARAM kQueryHasFont = 4;

// The framework's help messages and the window's help context.
constexpr uint32_t kCommandHelpMessage = 0x0365;
constexpr uint32_t kHelpHitTestMessage = 0x0366;
constexpr ui::LRESULT kHelpContext = 362696;

constexpr int32_t kToolBarBorder = 2;
constexpr const char* kToolBarCaption = "Preview Window";
// The strip kept free along the right and bottom of a maximised window.
constexpr int32_t kMaximizedInset = 2;

// Loads the icon on the first call and keeps it in a function static, so every metrics window
// shares one icon. Callers borrow the pointer and must not delete it.
const gfx::Icon* MetricsWindowIcon() {
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(FPREVIEW::kIcon);
  return icon.get();
}

}  // namespace metrics_frame_detail

namespace mfd = metrics_frame_detail;

// ---------------------------------------------------------------------------
// Messages
//
//   WMX_GETFONT              0: the font index; else the FONT*
//   WMX_GETGLYPH             the current glyph outside Preview mode (-1: none)
//   WMX_GETVIEWSTATE         the current master
//   WMX_GETBLEND             the view's blend
//   WMX_GETWINDOWKIND        1972
//   WMX_GETLAYERMASK         0
//   WMX_SETFONT              attach to registry font wParam
//   WMX_CLOSEFONT            font wParam closed: detach (1) or renumber (0)
//   WMX_FONTREPLACED         the font object wParam became lParam
//   WMX_UPDATEFONT           font wParam changed: the line again
//   WMX_GLYPHCHANGED,
//   WMX_FONTGLYPHCHANGED     a glyph (or the font) changed: its positions again
//   WMX_RESETBLEND           the blend back at master 0
//   WMX_BLENDCHANGED         a new blend for Preview mode
//   WMX_SETCURRENTMASTER     the master lParam
//   WMX_PREVIEWUPDATE        the bar from the line (RefreshBar)
//   WMX_CLEARPAIRKERNING     the current pair's kerning becomes 0
//   WMX_UPDATEPROPERTIES     1 / 2: the focus to the left-sidebearing / kerning box
//   WMX_OPTIONSCHANGED       the line measured again
//   WMX_EDITGLYPH            to the main frame with the font's index
//   WMX_QUERY                4: whether a font is attached
//   WMX_REQUEST              2006 the focus to the view, 2008 shown with its font
//   WMX_CLOSEWINDOW          the window goes
//   drag messages            the target's side (glyph cells and glyph lists)
//   command help, hit test   forwarded to the main frame, a fixed context

ui::LRESULT FPREVIEW::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // A case that returns has answered the message completely; one that breaks goes on to the base
  // class at the end. A new case must choose between the two, since a message the base class also
  // needs is lost to it by a return.
  switch (message) {
    case WMX_GETFONT:
      // The index is -1 and the pointer null while no font is attached, so a sender must test for
      // either.
      return wParam == 0 ? ui::LRESULT(fontIndex_) : reinterpret_cast<ui::LRESULT>(font());
    case WMX_GETGLYPH: {
      const int32_t current = view_.current();
      // The current index can be -1 or lie outside the positions laid out, so both ends are tested
      // before the array is read.
      if (!font() || view_.mode() == metrics_mode::kPreview || current < 0 ||
          current >= view_.positionCount())
        return -1;
      return view_.positions()[current].glyph;
    }
    case WMX_GETVIEWSTATE:
      return view_.master();
    case WMX_GETBLEND:
      // The address of the view's own blend, not of a copy: it is good only as long as this window
      // lives.
      return reinterpret_cast<ui::LRESULT>(&view_.blend());
    case WMX_GETWINDOWKIND:
      return kMetricsWindowKind;
    case WMX_GETLAYERMASK:
      return 0;
    case WMX_SETFONT:
      return OnSetFont(int32_t(wParam));
    case WMX_CLOSEFONT:
      return OnCloseFont(int32_t(wParam));
    case WMX_FONTREPLACED: {
      FONT* before = reinterpret_cast<FONT*>(wParam);
      // The window takes the new object when it shows the replaced font, when it has no font, or
      // when the sender names no old one. A replacement of some other font is ignored. The old
      // pointer is only compared, never followed, and fontIndex_ stays as it is.
      if (!font() || !before || before == font()) AttachFont(reinterpret_cast<FONT*>(lParam));
      return 0;
    }
    case WMX_UPDATEFONT:
      return OnUpdateFont(int32_t(wParam));
    case WMX_GLYPHCHANGED:
      // lParam is the window that made the change; when that is this window there is nothing to
      // follow.
      if (reinterpret_cast<ui::Window*>(lParam) == this) return 0;
      if (FONT* f = font()) {
        // Only a view of the same font: asked up its parents as the main
        // frame does.
        FONT* senderFont = nullptr;
        ui::Window* main = ui::MainWindow();
        // Climbs from the sender towards the main frame and stops at the first window that answers
        // with a font. The nonzero wParam asks for the pointer; with 0 the answer would be an
        // index. The main frame itself is not asked, as its answer would not tell which font the
        // sender shows.
        for (auto* w = reinterpret_cast<ui::Window*>(lParam); w && ui::IsWindow(w) && w != main;
             w = w->GetParent())
          if ((senderFont = reinterpret_cast<FONT*>(w->Send(WMX_GETFONT, 1))) != nullptr) break;
        if (senderFont == f) FollowGlyphChange(int32_t(wParam));
      }
      // Sent for a change in another font too; only the layout above depends on whose glyph it
      // was.
      Send(WMX_PREVIEWUPDATE, kRefreshPairCount);
      return 0;
    case WMX_FONTGLYPHCHANGED:
      if (FONT* f = font(); f && reinterpret_cast<FONT*>(lParam) == f) {
        // Glyph -1 stands for the whole font: the line is laid out again without looking for a
        // glyph in it. The current position is read only after CheckCurrent has had its turn, and
        // the sidebearing boxes are refreshed only when there is one.
        if (int32_t(wParam) == -1) {
          view_.Layout();
          Repaint();
          view_.Relayout();
          view_.CheckCurrent();
          if (view_.current() >= 0) Send(WMX_PREVIEWUPDATE, kRefreshLeft | kRefreshRight);
        } else {
          FollowGlyphChange(int32_t(wParam));
        }
      }
      Send(WMX_PREVIEWUPDATE, kRefreshPairCount);
      return 0;
    case WMX_RESETBLEND:
      if (FONT* f = font(); f && int32_t(wParam) == fontIndex_) {
        // Built anew from the font's present number of masters, so that the blend fits the font
        // even when that number has changed, and then set to the first master.
        view_.blend() = WEIGHTVECTOR(FontMasters(*f));
        view_.blend().SetMaster(0);
        Repaint();
      }
      return 0;
    case WMX_PREVIEWUPDATE:
      RefreshBar(uint32_t(wParam), true);
      return 0;
    case WMX_CLEARPAIRKERNING:
      // Goes through SetPairKerning like an edit in the bar, so the clearing has its undo point;
      // the last argument reloads the kerning box.
      SetPairKerning(view_.current(), 0, true);
      return 0;
    case WMX_UPDATEPROPERTIES: {
      // Any value other than 1 or 2 gives 0, which is no box, and the focus stays where it is.
      const int box = wParam == 1 ? DPREVIEW::kLeftBox : wParam == 2 ? DPREVIEW::kKerningBox : 0;
      if (box != 0)
        if (ui::Window* item = bar_.GetDlgItem(box)) {
          item->SetFocus();
          // The range 0 to -1 selects the whole content, so that typing replaces the value.
          item->Send(ui::em::kSetSel, 0, -1);
        }
      return 0;
    }
    case WMX_OPTIONSCHANGED:
      view_.Relayout();
      view_.UpdateScrollBars(true, true);
      Repaint();
      return 0;
    case WMX_EDITGLYPH:
      // The glyph in wParam passes unchanged, while lParam is replaced by the registry index,
      // whatever the sender put there.
      return ui::SendToMainWindow(WMX_EDITGLYPH, wParam, ui::LPARAM(fontIndex_));
    case WMX_SETCURRENTMASTER:
      // The master comes in lParam here; wParam is not looked at.
      SetMaster(int32_t(lParam));
      return 0;
    case WMX_BLENDCHANGED:
      return OnBlendChanged(wParam, reinterpret_cast<const void*>(lParam));
    case WMX_QUERY:
      // The conditional spans the whole condition: 1 only for query 4 with a font attached, 0 for
      // any other code.
      return intptr_t(wParam) == intptr_t(mfd::kQueryHasFont) && font() ? 1 : 0;
    case WMX_REQUEST:
      return OnRequest(intptr_t(wParam), lParam);
    case WMX_CLOSEWINDOW:
      Destroy();
      return 0;
    case WMX_DRAGQUERY:
      return int(wParam) == drag_kind::kFontGlyphs || int(wParam) == drag_kind::kListGlyphs ? 12345
                                                                                            : 0;
    case WMX_DRAGENTER:
      MDIActivate();
      return 0;
    case WMX_DRAGLEAVE:
      return 0;
    case WMX_DROPSOURCE:
      // The source window arrives in a message of its own and is kept here, because WMX_DROP
      // brings only the kind. The sender therefore has to send WMX_DROPSOURCE first.
      dropSource_ = reinterpret_cast<ui::Window*>(lParam);
      return 0;
    case WMX_DROP:
      return OnDrop(intptr_t(wParam));
    case mfd::kCommandHelpMessage:
      return OnCommandHelp(wParam, lParam);
    case mfd::kHelpHitTestMessage:
      return mfd::kHelpContext;
    case ui::msg::kCreate: {
      // The base class goes first, and its -1 is passed on, which makes the creation fail.
      // OnCreate then adds the children to a frame that is already set up.
      if (CKIVMDIChildWnd::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreate();
    }
    case ui::msg::kEraseBackground:
      // Nonzero says the background is dealt with. The children cover the frame's area and OnPaint
      // draws the edges that remain, so erasing would only flicker.
      return 1;
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kDestroy:
      // Breaks instead of returning, since the base class still has to handle the destruction.
      TellFrameIfLastDocument(this);
      break;
    default:
      break;
  }
  return CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Life

FPREVIEW::FPREVIEW() = default;

FPREVIEW::~FPREVIEW() {
  // Self-deletion goes off before the window is destroyed; otherwise Destroy would delete an
  // object whose destructor is already running.
  SetAutoDelete(false);
  if (ui::IsWindow(this)) Destroy();
}

const ui::RuntimeClass* FPREVIEW::Class() {
  // The static registers the class once, on first use. The factory lets the framework make a
  // window from the class alone.
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("FPREVIEW", CKIVMDIChildWnd::Class(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new FPREVIEW); });
  return cls;
}

const ui::RuntimeClass* FPREVIEW::GetRuntimeClass() const {
  return Class();
}

// Until CreateChild has succeeded the object belongs to this function, which deletes it on
// failure. Self-deletion is switched on only afterwards, so a failed creation cannot delete it
// twice. OnCreate runs inside CreateChild, and a -1 from it ends in the failure branch.
FPREVIEW* FPREVIEW::Create(ui::MDIFrameWindow* frame, bool maximized) {
  auto* window = new FPREVIEW;
  const uint32_t style = ui::ws::kOverlappedWindow | ui::ws::kVisible | ui::ws::kClipSiblings |
                         ui::ws::kClipChildren | (maximized ? ui::ws::kMaximize : 0);
  if (!window->CreateChild(frame, res::LoadText(kTitleText), style)) {
    if (ui::IsWindow(window)) window->Destroy();
    delete window;
    return nullptr;
  }
  window->SetAutoDelete(true);
  return window;
}

// Builds the window from the inside out: commands, view, dialog bar, toolbar with the macro bar,
// and at last the mode. A failed view or dialog bar gives up the whole window with -1, whereas a
// failed toolbar is merely left out.
int FPREVIEW::OnCreate() {
  Send(ui::msg::kSetIcon, ui::icon::kSmall, reinterpret_cast<ui::LPARAM>(mfd::MetricsWindowIcon()));
  Send(ui::msg::kSetIcon, ui::icon::kBig, reinterpret_cast<ui::LPARAM>(mfd::MetricsWindowIcon()));
  RegisterCommands();

  // The 100 by 100 rectangle is a placeholder; LayoutChildren gives the view its real place.
  if (!view_.Create(this, ui::Rect{0, 0, 100, 100}, WPREVIEW::kViewId)) return -1;
  view_.SetScale(true);
  view_.UpdateScrollBars(true, true);

  bar_.SetOwnerFrame(this);
  if (!bar_.Create(this)) return -1;
  bar_.SetDlgItemText(DPREVIEW::kSizeBox, std::to_string(g_PreviewPointSize));
  bar_.showUnderline = view_.showUnderline();
  bar_.LoadControls();
  {
    // One character more than the limit leaves room for the terminator. The string is then cut to
    // the length really converted, so that no trailing zeros reach the text box.
    std::string narrow(WPREVIEW::kMaxTextChars + 1, '\0');
    WideToNarrow(narrow.data(), view_.text(), WPREVIEW::kMaxTextChars);
    narrow.resize(std::char_traits<char>::length(narrow.c_str()));
    bar_.SetTextBoxText(narrow);
  }

  // Without its toolbar the window still shows the line.
  auto bar = std::make_unique<ui::ToolBar>();
  constexpr uint32_t kBarStyle = ui::cbrs::kGripper | ui::cbrs::kTop | ui::cbrs::kToolTips |
                                 ui::cbrs::kFlyBy | ui::cbrs::kSizeDynamic;
  // toolBar_ takes the bar only once its window exists and drops it again when the button resource
  // does not load. After this a non-null toolBar_ means a usable toolbar, which is all the code
  // below tests.
  if (bar->Create(this, ui::ws::kVisible | ui::ws::kClipSiblings | ui::ws::kClipChildren, kBarStyle,
                  kToolBarId)) {
    toolBar_ = std::move(bar);
    toolBar_->SetBorders(mfd::kToolBarBorder, mfd::kToolBarBorder, mfd::kToolBarBorder,
                         mfd::kToolBarBorder);
    if (!toolBar_->LoadToolBar(kToolBarResource)) {
      toolBar_->Destroy();
      toolBar_.reset();
    }
  }
  if (toolBar_) {
    toolBar_->SetText(mfd::kToolBarCaption);
    ui::ToolBarCtrl* buttons = toolBar_->GetToolBarCtrl();
    // Finds the button that merely holds a place for the macro bar. A negative index means that
    // the toolbar has no such button, and the macro bar is then not created.
    const int slot = buttons->CommandToIndex(int(kMacroBarSlot));
    macroBar_.owner = this;
    if (slot >= 0 && macroBar_.Create(buttons)) {
      // The buttons are laid out first so that the slot's rectangle is up to date when the macro
      // bar is moved to its left edge.
      toolBar_->CalcFixedLayout(false, true);
      ui::Rect place;
      if (buttons->GetItemRect(slot, &place))
        macroBar_.SetWindowPos(nullptr, place.left, 0, 0, 0,
                               ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
      ui::ToolBarButtonInfo info;
      info.mask = ui::tbif::kSize | ui::tbif::kByIndex;
      // The slot is made as wide as the macro bar, so that the buttons after it start beyond the
      // bar and are not covered. The clamp keeps the width within the 16-bit field.
      info.width = uint16_t(std::clamp(macroBar_.GetWindowRect().Width(), 0, 0xFFFF));
      buttons->SetButtonInfo(slot, info);
      if (ui::ComboBox* list = macroBar_.macroList()) {
        view_.FillMacroList(list);
        list->SetCurSel(0);
      }
    }
    // Both sides have to allow an edge before a bar can dock there: the toolbar with this call,
    // the frame with the next. The docking itself therefore comes last.
    toolBar_->EnableDocking(ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
    ui::EnableDocking(this, ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
    ui::DockControlBar(this, toolBar_.get(), ui::idw::kDockBarTop);
  }
  // Comes last because the mode decides which of the bar's controls are shown, and those must
  // exist by now.
  SetMode(metrics_mode::kPreview, false, true);
  return 0;
}

// ---------------------------------------------------------------------------
// Layout and painting

void FPREVIEW::RecalcLayout(bool notify) {
  // Moving bars can ask for a new layout while one is under way; the flag stops that recursion.
  // The base class places the docked bars first, as LayoutChildren shares out only the space they
  // leave.
  if (inRecalcLayout_ || !created()) return;
  CKIVMDIChildWnd::RecalcLayout(notify);
  LayoutChildren();
}

void FPREVIEW::LayoutChildren() {
  // A minimised frame has no area to share out, and the layout can be asked for before the view
  // has its window.
  if (IsMinimized() || !ui::IsWindow(&view_)) return;
  ui::Rect r;
  // With kQuery nothing is moved: the call only works out the rectangle that the docked bars leave
  // free.
  ui::RepositionBars(this, 0, 0xFFFF, 0, ui::repos::kQuery, &r);
  if (isMaximizedInClient()) {
    r.right -= mfd::kMaximizedInset;
    r.bottom -= mfd::kMaximizedInset;
  }
  int32_t top = r.top;
  if (ui::IsWindow(&bar_)) {
    // The dialog bar keeps its own height and the view gets the rest. With r.top at 30 and a bar
    // 60 high, the bar takes 30 to 90 and the view starts at 90.
    const int32_t height = bar_.GetWindowRect().Height();
    bar_.MoveWindow(ui::Rect{0, top, r.right, top + height});
    top += height;
  }
  // In a window too low for the bar, r.bottom can lie above top; the maximum then gives the view a
  // height of 0 instead of a negative one.
  view_.MoveWindow(ui::Rect{r.left, top, r.right, std::max(top, r.bottom)});
  view_.UpdateScrollBars(true, false);
  Repaint();
}

void FPREVIEW::OnPaint() {
  ui::PaintInfo info;
  // BeginPaint and EndPaint run even when nothing is drawn, since they mark the area as painted;
  // without them the system would keep sending paint messages.
  gfx::DrawContext* dc = BeginPaint(&info);
  if (isMaximizedInClient()) {
    ui::Rect r;
    // The same free rectangle as in LayoutChildren but without the inset taken off, so it still
    // includes the strip along the right and bottom that the view leaves bare.
    ui::RepositionBars(this, 0, 0xFFFF, 0, ui::repos::kQuery, &r);
    PaintMaximizedEdges(dc, r);
  }
  EndPaint(&info);
}

void FPREVIEW::Repaint() {
  // view_ is a member and exists before and after its window does, hence the test.
  if (ui::IsWindow(&view_)) view_.Invalidate();
}

void FPREVIEW::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                             ui::MDIChildWindow* deactivated) {
  CKIVMDIChildWnd::OnMDIActivate(active, activated, deactivated);
  TellFrameOfActivation(this, active, activated);
}

void FPREVIEW::UpdateCaption() {
  std::string title = res::LoadText(kTitleText);
  if (const FONT* f = font()) {
    title += " - ";
    const char* name = f->GetDisplayName();
    // A font whose name is null or empty appears as untitled; without a font the caption is the
    // bare title.
    title += name && *name ? name : res::LoadText(kUntitledText);
  }
  SetTitle(title);
}

// ---------------------------------------------------------------------------
// The font

ui::LRESULT FPREVIEW::OnSetFont(int32_t index) {
  // Cleared before the main frame is asked, so an index without a font leaves the window at -1.
  // The null pointer still goes to AttachFont, which detaches the old font.
  fontIndex_ = -1;
  // The main frame makes the font it answers the registry's current one;
  // the index the window keeps is the one of the font it shows.
  auto* f = reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(index), 0));
  if (f) fontIndex_ = index;
  AttachFont(f);
  return 0;
}

ui::LRESULT FPREVIEW::OnCloseFont(int32_t index) {
  // FollowClosedFont gets the address of fontIndex_ because closing another font can renumber this
  // one. Only when the window's own font has closed does the code go on to detach.
  if (!FollowClosedFont(index, &fontIndex_)) return 0;
  // The registry may have freed the font already: nothing of it is read.
  view_.setFont(nullptr);
  AttachFont(nullptr);
  // Posted, not sent: the window is destroyed after this handler has returned its answer, not
  // while the sender is still inside the call.
  Post(WMX_CLOSEWINDOW);
  return 1;
}

ui::LRESULT FPREVIEW::OnUpdateFont(int32_t index) {
  // Index -1 addresses every window, whatever its font. The caption and the pair count below are
  // refreshed for any index.
  if (index == -1 || index == fontIndex_) {
    view_.Layout();
    view_.Relayout();
    Repaint();
    view_.CheckCurrent();
  }
  UpdateCaption();
  Send(WMX_PREVIEWUPDATE, kRefreshPairCount);
  return 0;
}

void FPREVIEW::FollowGlyphChange(int32_t glyph) {
  FONT* f = font();
  if (!f) return;
  std::vector<int32_t> glyphs(WPREVIEW::kMaxTextChars);
  // The text is turned into glyph indices afresh, because the view keeps characters and the
  // changed glyph is known by its index. The buffer has room for the longest text the view takes.
  const int n = TextToGlyphsW(glyphs.data(), WPREVIEW::kMaxTextChars, view_.text(), f, nullptr, -1);
  for (int i = 0; i < n; ++i) {
    if (glyphs[size_t(i)] != glyph) continue;
    // Neither layout call takes a position, so one match is enough for the whole line and the loop
    // ends after it.
    view_.Layout();
    Repaint();
    view_.Relayout();
    if (i == view_.current()) Send(WMX_PREVIEWUPDATE, kRefreshLeft | kRefreshRight);
    break;
  }
  view_.CheckCurrent();
}

ui::LRESULT FPREVIEW::OnBlendChanged(ui::WPARAM wParam, const void* blend) {
  // Only wParam 0 with a blend is accepted; anything else is answered with -1 and leaves the view
  // as it was.
  if (!blend || wParam != 0) return -1;
  view_.blend().CopyFrom(static_cast<const WEIGHTVECTOR*>(blend));
  // The blend is stored in every mode, but only Preview needs drawing and measuring again at once.
  if (view_.mode() == metrics_mode::kPreview) {
    Repaint();
    view_.Relayout();
  }
  return 0;
}

ui::LRESULT FPREVIEW::OnRequest(intptr_t code, ui::LPARAM argument) {
  if (code == kRequestFocusBack) {
    if (ui::IsWindow(&view_)) view_.SetFocus();
  } else if (code == intptr_t(mfd::kRequestShowByFont) && g_Options->ChartAutoHide != 0) {
    Show(argument == ui::LPARAM(fontIndex_) ? ui::sw::kShow : ui::sw::kHide);
  }
  return 0;
}

ui::LRESULT FPREVIEW::OnCommandHelp(ui::WPARAM wParam, ui::LPARAM lParam) {
  // The main frame may ask its active window again while it answers.
  if (helpForwarding_ != 0) return 0;
  // Set around the call so that a help message coming back during it is answered with 0 at the top
  // instead of being forwarded again without end.
  helpForwarding_ = 1;
  const ui::LRESULT answer = ui::SendToMainWindow(mfd::kCommandHelpMessage, wParam, lParam);
  helpForwarding_ = 0;
  return answer;
}

// ---------------------------------------------------------------------------
// Text

void FPREVIEW::SetText(const char* text) {
  // A null text counts as empty. This overload leaves the bar's text box alone; the std::string
  // one below calls it and then writes the box as well.
  std::u16string wide(WPREVIEW::kMaxTextChars + 1, u'\0');
  NarrowToWide(wide.data(), text ? text : "", WPREVIEW::kMaxTextChars);
  SetTextW(wide.c_str());
}

void FPREVIEW::SetText(const std::string& text) {
  SetText(text.c_str());
  if (ui::IsWindow(&bar_)) bar_.SetTextBoxText(text);
}

std::string FPREVIEW::Text() {
  std::string out;
  for (const char16_t* c = view_.text(); *c != 0; ++c) {
    // Characters up to 255 stay single bytes and higher ones become a backslash and four lowercase
    // hex digits: U+20AC gives "\\20ac", while "A" stays "A". The longest form takes six bytes
    // with its terminator, which the buffer holds.
    if (*c > 255) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%.4x", unsigned(*c));
      out += escape;
    } else {
      out += char(uint8_t(*c));
    }
  }
  return out;
}

void FPREVIEW::SetTextW(const char16_t* text) {
  if (!text) text = u"";
  const std::u16string_view now(view_.text());
  std::u16string_view next(text);
  // Cut before the comparison, so a text that differs from the shown one only beyond the limit
  // counts as unchanged.
  if (next.size() > size_t(WPREVIEW::kMaxTextChars)) next = next.substr(0, WPREVIEW::kMaxTextChars);
  if (now == next) return;
  // Outstanding painting is done while the old text and its positions still belong together.
  if (ui::IsWindow(&view_)) view_.Update();
  view_.setText(text);
  // The old index refers to the old text, so it is dropped before the bar reads the line and
  // before the new layout is made.
  view_.setCurrentIndex(-1);
  Send(WMX_PREVIEWUPDATE, kRefreshControls);
  view_.Layout();
  view_.Relayout();
  view_.UpdateScrollBars(false, false);
  Repaint();
}

void FPREVIEW::SetPreviewSize(int32_t points) {
  // Zero, negative and unchanged sizes are ignored, so the shared size stays positive through this
  // call.
  if (points <= 0 || points == g_PreviewPointSize) return;
  if (ui::IsWindow(&view_)) view_.Update();
  g_PreviewPointSize = points;
  // The scale follows from the new size, the positions from the scale and the scroll ranges from
  // the positions; the three calls have to keep this order.
  view_.SetScale(true);
  view_.Relayout();
  view_.UpdateScrollBars(true, true);
  Repaint();
}

void FPREVIEW::SetMacro(int choice) {
  // The choice is remembered in every mode, but the line is laid out again only in Preview.
  view_.setMacroChoice(choice);
  if (view_.mode() != metrics_mode::kPreview) return;
  view_.Layout();
  view_.Relayout();
  Repaint();
}

// ---------------------------------------------------------------------------
// Commands

void FPREVIEW::RegisterCommands() {
  // Each command gets a handler and, where its state matters, an update function that enables or
  // checks its menu entry. The handlers that depend on a font or position test it again
  // themselves, as a command can arrive without its entry having been updated.
  auto always = [](ui::CommandUI& ui) { ui.Enable(true); };
  OnCommand(mfd::kEditMetricsCommand, [this] { SetMode(metrics_mode::kMetrics, true, false); });
  OnCommand(mfd::kEditKerningCommand, [this] { SetMode(metrics_mode::kKerning, true, false); });
  OnCommand(mfd::kPreviewCommand, [this] { SetMode(metrics_mode::kPreview, true, false); });
  OnUpdateUI(mfd::kEditMetricsCommand, always);
  OnUpdateUI(mfd::kEditKerningCommand, always);
  OnUpdateUI(mfd::kPreviewCommand, always);
  OnUpdateUI(mfd::kPreviewModeCommand, [](ui::CommandUI& ui) {
    ui.Enable(false);
    ui.SetCheck(0);
  });

  // Nothing moves the current glyph under a drag, whose release writes it.
  auto prev = [this] {
    // With no current position the index is -1 and this does nothing; at 0 it stops.
    if (!view_.tracking() && view_.current() > 0) view_.SetCurrent(view_.current() - 1);
  };
  auto next = [this] {
    // Needs a current position to start from, so -1 does not jump to the first glyph. With 5
    // positions the last step goes from 3 to 4.
    if (!view_.tracking() && view_.current() >= 0 && view_.current() + 1 < view_.positionCount())
      view_.SetCurrent(view_.current() + 1);
  };
  OnCommand(mfd::kPrevCommand, prev);
  OnCommand(mfd::kWheelPrevCommand, prev);
  OnCommand(mfd::kNextCommand, next);
  OnCommand(mfd::kWheelNextCommand, next);
  OnUpdateUI(mfd::kPrevCommand, [this](ui::CommandUI& ui) {
    ui.Enable(view_.mode() != metrics_mode::kPreview && view_.current() > 0);
  });
  OnUpdateUI(mfd::kNextCommand, [this](ui::CommandUI& ui) {
    const int32_t current = view_.current();
    const int32_t count = view_.positionCount();
    switch (view_.mode()) {
      case metrics_mode::kMetrics:
        ui.Enable(current >= 0 && current < count - 1);
        break;
      case metrics_mode::kKerning:
        // A pair needs a right-hand neighbour, so kerning ends one position earlier. With 5
        // positions Next is enabled up to 2 here and up to 3 in Metrics mode; the last pair is
        // then 3 and 4.
        ui.Enable(current >= 0 && current < count - 2);
        break;
      default:
        ui.Enable(false);
        break;
    }
  });

  auto historyHas = [this](bool redo) {
    const LINEPOS* cur = CurrentPosition();
    FONT* f = font();
    // History is kept per glyph in the font's undo object, which may be absent. Without a current
    // glyph there is nothing to ask about, and both entries are disabled.
    if (!cur || !f || !f->undo) return false;
    return redo ? f->undo->CanRedo(cur->glyph) : f->undo->CanUndo(cur->glyph);
  };
  OnCommand(mfd::kUndoCommand, [this] { UndoCurrent(false); });
  OnCommand(mfd::kRedoCommand, [this] { UndoCurrent(true); });
  // historyHas is captured by value because the stored function outlives this method's local
  // variables.
  OnUpdateUI(mfd::kUndoCommand, [historyHas](ui::CommandUI& ui) { ui.Enable(historyHas(false)); });
  OnUpdateUI(mfd::kRedoCommand, [historyHas](ui::CommandUI& ui) { ui.Enable(historyHas(true)); });

  OnCommand(mfd::kRightToLeftCommand, [this] {
    if (!font()) return;
    // Any nonzero value counts as on, so the toggle leaves exactly 0 or 1.
    view_.setRightToLeft(view_.rightToLeft() != 0 ? 0 : 1);
    view_.Relayout();
    view_.UpdateScrollBars(false, true);
    Repaint();
  });
  OnUpdateUI(mfd::kRightToLeftCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr);
    ui.SetCheck(view_.rightToLeft() != 0 ? 1 : 0);
  });

  OnCommand(mfd::kOpenFontWindowCommand, [this] {
    if (font() && view_.current() >= 0)
      ui::SendToMainWindow(WMX_REQUEST, mfd::kRequestShowInFontWindow, 0);
  });
  OnUpdateUI(mfd::kOpenFontWindowCommand,
             [this](ui::CommandUI& ui) { ui.Enable(font() != nullptr && view_.current() >= 0); });
  OnCommand(mfd::kKerningDialogCommand, [this] {
    if (font() && view_.mode() == metrics_mode::kKerning)
      ui::SendToMainWindow(WMX_REQUEST, mfd::kRequestKerningDialog, ui::LPARAM(view_.master()));
  });
  OnUpdateUI(mfd::kKerningDialogCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr && view_.mode() == metrics_mode::kKerning);
  });

  auto print = [this] {
    // Shared by the menu and the toolbar command; an empty line or a missing font prints nothing.
    if (font() && view_.positionCount() > 0) PrintMetricsWindow(&view_);
  };
  OnCommand(mfd::kPrintCommand, print);
  OnCommand(mfd::kPrintToolCommand, print);
  OnUpdateUI(mfd::kPrintCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr && view_.positionCount() > 0);
  });
  // An empty handler takes the command and does nothing with it.
  OnCommand(mfd::kCancelCommand, [] {});

  RegisterFileCommands();
  RegisterAutoCommands();

  // One handler serves the whole range and passes on the offset: id 6000 is class 0, id 6012 is
  // class 12.
  OnCommandRange(mfd::kFirstClassCommand, mfd::kLastClassCommand, [](uint32_t id) {
    ui::SendToMainWindow(WMX_UICOMMAND, mfd::kCommandShowClass,
                         ui::LPARAM(id - mfd::kFirstClassCommand));
  });
  OnUpdateUIRange(mfd::kFirstClassCommand, mfd::kLastClassCommand, always);
  OnCommandRange(mfd::kFirstMacroCommand, mfd::kLastMacroCommand, [](uint32_t id) {
    const int32_t entry =
        g_SystemMacros.FindNth(mfd::kMacroEvent, int32_t(id) - mfd::kMacroCommandBase);
    ui::SendToMainWindow(WMX_RUNMACRO, ui::WPARAM(entry), 0);
  });
  OnUpdateUIRange(mfd::kFirstMacroCommand, mfd::kLastMacroCommand, always);
}
