// The shortcut bar: the message table, the areas of the bar (caption,
// splitter strip, page headers, buttons), the page switch with its sliding
// header, scrolling, the splitter drag, the background picture and the
// painting. Its pages and large buttons are in kiv_outlook_button.cpp.
#include "framework/kiv_outlook_bar.h"

#include <algorithm>
#include <cstdlib>

#include "framework/kiv_global_data.h"
#include "platform/control_bar.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "resources/resources.h"

namespace {

// The window text of every shortcut bar.
constexpr const char* kOutlookBarText = "Shortcuts";

// Images of the menu image strip on the bar's small buttons: the scroll
// buttons point along the bar, the close button shows the small cross.
constexpr int kOutlookMarkUp = 16;
constexpr int kOutlookMarkLeft = 19;
constexpr int kOutlookMarkDown = 0;
constexpr int kOutlookMarkRight = 2;
constexpr int kOutlookMarkClose = 20;
// The small buttons stand this far inside the area they serve.
constexpr int32_t kOutlookMarkInset = 2;
// A header is a line of the menu text and its button's border.
constexpr int32_t kOutlookHeaderExtra = 6;
// A header in a row is its name and this much on either side.
constexpr int32_t kOutlookHeaderPadding = 10;
// The bar's length when it is not stretched along its side is at least this.
constexpr int32_t kOutlookLeastLength = 32;
// Length reported for a stretched bar, and also the ceiling on the summed length of one that is
// not stretched.
constexpr int32_t kOutlookStretched = 32767;



// A measuring context with the menu font, which the bar's captions use in
// either orientation.
struct OutlookMeasure {
  // Without a menu font yet, the context keeps whatever font it starts with, so measuring still
  // gives a size.
  OutlookMeasure() {
    if (const gfx::Font* font = KIVGlobal().fontRegular.get()) dc.SelectFont(font);
  }
  gfx::DrawContext dc;
};

// The small buttons of the bar: only their mark, centred (their names are
// their tips), and the scroll buttons tell the bar when they go down, so
// that scrolling runs while they are held.
class OutlookMarkButton : public CKIVButton {
 public:
  // The button handles the message first, so it is already down when the bar is told and starts
  // its repeat timer, whose handler checks IsPushed. A second quick press arrives as a double
  // click instead of a button down and has to count as a press too. The IsWindow test covers
  // handling that ended the button's window.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    const ui::LRESULT result = CKIVButton::WindowProc(message, wParam, lParam);
    const bool press = message == ui::msg::kLButtonDown || message == ui::msg::kLButtonDblClk;
    const bool scroll =
        id() == CKIVOutlookBar::kScrollUpId || id() == CKIVOutlookBar::kScrollDownId;
    if (press && scroll && ui::IsWindow(this))
      if (auto* bar = dynamic_cast<CKIVOutlookBar*>(GetParent())) bar->OnScrollButtonPressed(id());
    return result;
  }

 protected:
  void PaintContent(gfx::DrawContext& dc, ui::Rect rect, uint32_t) override {
    // A negative image means no mark has been set. The scroll buttons start that way, and
    // PlaceChildButtons gives them an arrow that suits the bar's orientation.
    if (m_nMarkImage < 0) return;
    const gfx::Size size = CKIVMenuImages::ImageSize();
    // Half the spare room goes on each side. The bar makes these buttons 4 larger than the mark,
    // so the image lands 2 pixels in from the left and top.
    CKIVMenuMarkImages::Paint(
        dc, m_nMarkImage,
        {rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2});
  }
};

// Moves a window where it should be and shows or hides it, touching it only
// when something changes.
void OutlookPlaceChild(ui::Window* child, const gfx::Rect& rect, bool shown) {
  // Callers pass buttons whose creation may have failed and page windows that may be gone, so both
  // cases are passed over here.
  if (child == nullptr || !ui::IsWindow(child)) return;
  // A child about to be hidden is not moved, so callers may pass an empty or meaningless rectangle
  // together with shown = false.
  if (shown && child->GetRectInParent() != rect) child->MoveWindow(rect);
  const bool visible = (child->style() & ui::ws::kVisible) != 0;
  // Showing must not activate the child: layout runs during drags, timers and resizing, when the
  // focus should stay where it is.
  if (visible != shown) child->Show(shown ? ui::sw::kShowNA : ui::sw::kHide);
}

// Known by name from the start, as the toolbar classes are.
[[maybe_unused]] const ui::RuntimeClass* const kOutlookBarClass = CKIVOutlookBar::Class();

}  // namespace

// ---------------------------------------------------------------------------
// The bar: creation and the message table.

CKIVOutlookBar::CKIVOutlookBar() : m_clrText(ui::GetSysColor(ui::color::kWindow)) {}

CKIVOutlookBar::~CKIVOutlookBar() {
  // The window goes while the bar is whole, so that its destroy handler
  // runs as this class's.
  if (created()) Destroy();
}

const ui::RuntimeClass* CKIVOutlookBar::Class() {
  // Known by name but not made by name: a shortcut bar comes from code.
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVOutlookBar", CKIVToolBar::Class(), 1, nullptr);
  return cls;
}

const ui::RuntimeClass* CKIVOutlookBar::GetRuntimeClass() const {
  return Class();
}

bool CKIVOutlookBar::Create(ui::Window* parent, uint32_t style, int id) {
  // The toolbar's creation keeps only the border of a caption style (its
  // other bit is the gripper's): the caption is given back once the window
  // exists.
  const bool caption = (style & ui::ws::kCaption) == ui::ws::kCaption;
  // The caption style is made of two bits, hence the comparison with the full mask above: a style
  // with only the border bit must not count as a caption.
  if (!CreateEx(parent, kiv_tbstyle::kFlat, style & ~ui::ws::kCaption, {0, 0, 0, 0}, id))
    return false;
  if (caption) {
    // ComputeAreas reads the caption from the window style, so the layout done during creation had
    // none. The style goes in first, then the frame and the areas are worked out again, and
    // m_rectCaption and the close button appear.
    ModifyStyle(0, ui::ws::kCaption);
    RecalcFrame();
    PlaceButtons();
    Invalidate();
  }
  return true;
}

// A case that returns keeps the message from the toolbar, and a case that breaks passes it on
// after the bar's own work. The point is unpacked for each message but means something only for
// those that carry a position: client coordinates for the mouse, screen coordinates for the
// context menu.
ui::LRESULT CKIVOutlookBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const gfx::Point point = ui::LParamToPoint(lParam);
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT result = CKIVToolBar::WindowProc(message, wParam, lParam);
      // A result of -1 refuses the window, so none of the bar's child buttons are made for it.
      if (result == -1) return -1;
      OnOutlookCreate();
      return result;
    }
    case ui::msg::kDestroy:
      // Runs before the toolbar's own handling, while the window can still stop its timers and
      // take the tracker line off the parent.
      OnOutlookDestroy();
      break;
    case ui::msg::kSize:
      CKIVToolBar::WindowProc(message, wParam, lParam);
      OnOutlookSize();
      return 0;
    case ui::msg::kNcCalcSize:
      // Only the inside borders: a caption is drawn inside the client area.
      OnNcCalcSize(reinterpret_cast<gfx::Rect*>(lParam));
      return 0;
    case ui::msg::kTimer:
      // Timer messages end here and do not reach the toolbar class. A new timer of this bar needs
      // its own case in OnOutlookTimer, since unknown ids are dropped there.
      OnOutlookTimer(uintptr_t(wParam));
      return 0;
    case ui::msg::kLButtonDown:
      if (OnSplitterLButtonDown(point)) return 0;
      break;
    case ui::msg::kLButtonDblClk:
      // The second press of a double click on the strip is swallowed, so it neither starts another
      // drag nor reaches the toolbar's handling.
      if (m_bSplitter && m_rectSplitter.Contains(point)) return 0;
      break;
    case ui::msg::kMouseMove:
      if (m_bDragging) {
        OnSplitterMouseMove(point);
        return 0;
      }
      break;
    case ui::msg::kLButtonUp:
      if (m_bDragging) {
        OnSplitterLButtonUp();
        return 0;
      }
      break;
    case ui::msg::kCancelMode:
      CancelSplitterDrag();
      break;
    case ui::msg::kCaptureChanged:
      // lParam names the window that takes the capture. If that is the bar itself the drag goes
      // on; another window or none ends it, as the button's release would no longer arrive here.
      if (m_bDragging && reinterpret_cast<ui::Window*>(lParam) != this) CancelSplitterDrag();
      break;
    case ui::msg::kSetCursor:
      // This message carries no position, so the pointer is looked up. During a drag the strip is
      // not tested, because the pointer moves away from it while the strip stays put until
      // release.
      if (m_bDragging ||
          (m_bSplitter && m_rectSplitter.Contains(ScreenToClient(ui::GetCursorPos())))) {
        ui::SetCursor(SplitterCursor());
        return 1;
      }
      break;
    case ui::msg::kContextMenu:
      OnOutlookContextMenu(point);
      return 0;
    case ui::msg::kSysColorChange:
      CKIVToolBar::WindowProc(message, wParam, lParam);
      OnOutlookSysColorChange();
      return 0;
    default:
      break;
  }
  return CKIVToolBar::WindowProc(message, wParam, lParam);
}

void CKIVOutlookBar::OnOutlookCreate() {
  // The bar draws its own edges: no gripper, border lines or borders.
  SetBarStyle(GetBarStyle() & ~(ui::cbrs::kGripper | ui::cbrs::kBorderAny | ui::cbrs::kBorder3D));
  SetBorders(0, 0, 0, 0);
  // A column is laid out last of the frame's bars, so it runs between the
  // rows; a row goes in just after the status bar.
  constexpr uint32_t kKeepPlace = ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate;
  // No horizontal orientation bit means the bar stands as a column.
  if (!(GetBarStyle() & ui::cbrs::kOrientHorz)) {
    SetWindowPos(ui::kInsertTop, 0, 0, 0, 0, kKeepPlace);
  } else if (ui::Window* parent = GetParent()) {
    if (ui::Window* status = parent->GetChild(ui::idw::kStatusBar);
        status != nullptr && status != this)
      SetWindowPos(status, 0, 0, 0, 0, kKeepPlace);
  }

  const gfx::Size mark = CKIVMenuImages::ImageSize();
  const gfx::Rect small{0, 0, mark.cx + 4, mark.cy + 4};
  // Makes one small child button and gives null when its window can't be created, which is why the
  // code using these pointers checks them. The style lacks the visible bit: PlaceChildButtons
  // shows a button once there is a place and a need for it.
  auto make = [&](int id, const std::string& text) -> std::unique_ptr<CKIVButton> {
    auto button = std::make_unique<OutlookMarkButton>();
    if (!button->Create(ui::control_class::kButton, text, ui::ws::kChild | ui::bs::kPushButton, 0,
                        small, this, id))
      return nullptr;
    button->m_bDrawFocusRect = false;
    return button;
  };
  m_pScrollUp = make(kScrollUpId, "");
  m_pScrollDown = make(kScrollDownId, "");
  // The bars' resources may bring their own text; the program has one.
  std::string close = res::LoadText(kCloseTextId, s_nResourceModule);
  if (close.empty()) close = res::LoadText(kCloseTextId);
  m_pCloseButton = make(kCloseId, close);
  if (m_pCloseButton != nullptr) {
    m_pCloseButton->SetMarkImage(kOutlookMarkClose);
    m_pCloseButton->SetTooltip(close.c_str());
  }
  // Pages may be added before the bar has a window. MakeHeader does nothing then, so their headers
  // are made up for here.
  for (size_t i = 0; i < m_Pages.size(); ++i)
    MakeHeader(m_Pages[i].get(), int(i));

  SetText(kOutlookBarText);
  if (m_bSplitter) {
    KIVGlobal().StretchCursor();
    KIVGlobal().StretchVertCursor();
  }
}

void CKIVOutlookBar::OnOutlookDestroy() {
  // All four timers are stopped whether or not they run, so no tick reaches a bar that is being
  // taken down.
  for (uintptr_t timer :
       {kScrollBackTimer, kScrollForwardTimer, kPageRequestTimer, kAnimationTimer})
    KillTimer(timer);
  CancelSplitterDrag();
  // The flag is cleared directly because FinishAnimation would lay out and repaint the bar.
  m_bAnimating = false;
}

void CKIVOutlookBar::OnOutlookSize() {
  // A bar grown longer scrolls back while its last button ends short of
  // the buttons area's end.
  const bool horizontal = IsHorizontalBar();
  // Each round brings one scrolled-off button back and lays the bar out again. With the area
  // ending at 300, the last button ending at 260 and m_iFirstShown at 2, a returning button 40
  // long moves the last end to 300 and the loop stops at 1. The guard limits the rounds to the
  // number of buttons.
  for (int guard = GetCount(); guard > 0 && m_iFirstShown > 0; --guard) {
    const std::vector<CKIVToolbarButton*> shown = GetShownButtons();
    if (shown.empty()) break;
    const gfx::Rect& last = shown.back()->m_rect;
    const int32_t end = horizontal ? last.right : last.bottom;
    const int32_t areaEnd = horizontal ? m_rectButtons.right : m_rectButtons.bottom;
    if (shown.back()->IsHidden() || end >= areaEnd) break;
    --m_iFirstShown;
    PlaceButtons();
  }
  Invalidate();
}

void CKIVOutlookBar::OnOutlookTimer(uintptr_t id) {
  switch (id) {
    case kScrollBackTimer:
      // The tests run in this order on purpose: the bar scrolls only if the button exists and is
      // still held, and m_iFirstShown is looked at after that scroll. Reaching the first button
      // therefore stops the timer at once, without waiting for another tick.
      if (m_pScrollUp == nullptr || !m_pScrollUp->IsPushed() || !ScrollBack() || m_iFirstShown == 0)
        KillTimer(id);
      break;
    case kScrollForwardTimer:
      if (m_pScrollDown == nullptr || !m_pScrollDown->IsPushed() || !ScrollForward()) KillTimer(id);
      break;
    case kPageRequestTimer: {
      // A request is good for one look only. The page is not remembered from when the request was
      // made: the header under the pointer now decides, and if the pointer has left the headers
      // nothing happens.
      KillTimer(id);
      const gfx::Point point = ScreenToClient(ui::GetCursorPos());
      for (const auto& page : m_Pages) {
        if (!page->m_rectHeader.Contains(point)) continue;
        // Switched without sliding, and the loop is left straight away since the switch lays out
        // the headers anew.
        SetActivePage(page->m_nPageId, false);
        break;
      }
      break;
    }
    case kAnimationTimer:
      AnimationStep();
      break;
    default:
      break;
  }
}

void CKIVOutlookBar::OnOutlookSysColorChange() {
  m_Images.OnSysColorChange();
  // The image ground is matched against the face colour, which may just have changed, so the
  // transparent colour has to follow it.
  m_Images.SetTransparentColor(ui::GetSysColor(ui::color::kButtonFace));
  // With a picture the text colour is left alone and the picture is loaded again for the new
  // colours. Without one the text returns to the window colour that the constructor starts with.
  if (m_nBackImageId != 0)
    LoadBackImage();
  else
    m_clrText = ui::GetSysColor(ui::color::kWindow);
  Invalidate();
}

void CKIVOutlookBar::OnOutlookContextMenu(gfx::Point screen) {
  // A header held down lets go before the menu comes.
  for (const auto& page : m_Pages) {
    CKIVButton& header = page->m_btnHeader;
    if (header.created() && header.IsVisible() && header.GetWindowRect().Contains(screen))
      header.Send(ui::msg::kCancelMode);
  }
  // Sending to a header can run other code, so the bar's window is checked again before the menu
  // is opened.
  if (ui::IsWindow(this)) OnContextMenu(screen);
}

bool CKIVOutlookBar::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  auto* from = reinterpret_cast<ui::Window*>(lParam);
  // A command without a sending window comes from a menu or a key, and a notification other than a
  // click is not meant for these buttons; the toolbar gets both. Below, the sender is told by
  // comparing its address alone, not by its id.
  if (from == nullptr || ui::HighWord(wParam) != ui::bn::kClicked)
    return CKIVToolBar::OnCommand(wParam, lParam);
  // The scroll buttons scrolled as they went down: their release ends it.
  if (from == m_pScrollUp.get()) {
    KillTimer(kScrollBackTimer);
    return true;
  }
  if (from == m_pScrollDown.get()) {
    KillTimer(kScrollForwardTimer);
    return true;
  }
  if (from == m_pCloseButton.get()) {
    // A frame that manages the bar does the hiding, so that its layout can close the gap. A bar
    // with no such site just hides its own window.
    if (ui::ControlBarSite* site = GetDockSite())
      site->ShowControlBar(this, false, false);
    else
      Show(ui::sw::kHide);
    return true;
  }
  for (const auto& page : m_Pages) {
    if (from != &page->m_btnHeader) continue;
    // Whether a click slides the header is the bar's setting; the request timer always asks for no
    // slide. Clicking the active page's header changes nothing, as SetActivePage turns that down.
    SetActivePage(page->m_nPageId, m_bAnimation);
    return true;
  }
  return CKIVToolBar::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Pages.

int CKIVOutlookBar::PageIndex(int pageId) const {
  // -1 stands for no page. It is the value of m_nActivePage when nothing is active, and AddPage
  // refuses it as an id.
  if (pageId == -1) return -1;
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (m_Pages[i]->m_nPageId == pageId) return int(i);
  return -1;
}

// The bar owns the page: the pointer is good until RemovePage erases it. An index out of range
// gives null, which is also how FindPage reports an unknown id, since PageIndex hands it -1.
CKIVOutlookBarPage* CKIVOutlookBar::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_Pages[size_t(index)].get();
}

CKIVOutlookBarPage* CKIVOutlookBar::FindPage(int pageId) const {
  return GetPage(PageIndex(pageId));
}

void CKIVOutlookBar::MakeHeader(CKIVOutlookBarPage* page, int index) {
  // Harmless to repeat: a header that exists is kept, and before the bar has a window nothing is
  // made. OnOutlookCreate calls again for those pages.
  if (page == nullptr || page->m_btnHeader.created() || !created()) return;
  const uint32_t style = ui::ws::kChild | ui::bs::kPushButton | (m_bPagesOn ? ui::ws::kVisible : 0);
  // The header starts with an empty rectangle and gets its place from PlaceButtons. Its id follows
  // the index at creation and is not renumbered: after removing the first of three pages, the next
  // one added has index 2 and repeats an id in use. OnCommand is not affected, as it compares
  // windows.
  if (!page->m_btnHeader.Create(ui::control_class::kButton, page->m_strName, style, 0, gfx::Rect{},
                                this, kFirstHeaderId + index))
    return;
  page->m_btnHeader.m_bDrawFocusRect = false;
  if (const gfx::Font* font = KIVGlobal().fontRegular.get()) page->m_btnHeader.SetFont(font, false);
}

// Returns the new page's index, or -1 if the id is -1 or already taken. The page window is only
// referred to: the bar shows, hides and moves it but does not destroy it here.
int CKIVOutlookBar::AddPage(int pageId, const std::string& name, ui::Window* pageWindow) {
  if (pageId == -1 || PageIndex(pageId) >= 0) return -1;
  // The slide keeps its rectangles by page index, so it has to end before the list of pages
  // changes. RemovePage does the same.
  FinishAnimation();
  auto page = std::make_unique<CKIVOutlookBarPage>();
  page->m_nPageId = pageId;
  page->m_strName = name;
  page->m_pWnd = pageWindow;
  // A new page is not the active one, so its window stays hidden until SetActivePage and the
  // layout bring it up.
  if (pageWindow != nullptr && ui::IsWindow(pageWindow)) pageWindow->Show(ui::sw::kHide);
  const int index = GetPageCount();
  MakeHeader(page.get(), index);
  m_Pages.push_back(std::move(page));
  if (created()) {
    PlaceButtons();
    Invalidate();
  }
  return index;
}

bool CKIVOutlookBar::RemovePage(int pageId) {
  const int index = PageIndex(pageId);
  if (index < 0) return false;
  FinishAnimation();
  // No neighbour takes over when the active page goes. With -1 active, ComputeAreas stacks the
  // remaining headers at the start and leaves the rest to the buttons area.
  if (pageId == m_nActivePage) {
    m_nActivePage = -1;
    m_iFirstShown = 0;
  }
  // Erasing destroys the page together with its header button. The toolbar buttons that carry its
  // id stay in m_Buttons and are left out by GetShownButtons while another page is active.
  m_Pages.erase(m_Pages.begin() + index);
  if (created()) {
    PlaceButtons();
    Invalidate();
  }
  return true;
}

void CKIVOutlookBar::EnablePages(bool on) {
  if (on == m_bPagesOn) return;
  FinishAnimation();
  m_bPagesOn = on;
  // m_iFirstShown counts within the list from GetShownButtons. That list changes between one
  // page's buttons and the whole bar's, so the old position means nothing.
  m_iFirstShown = 0;
  if (!created()) return;
  PlaceButtons();
  Invalidate();
}

// Returns false when the page is already active or unknown. Before the bar has a window the choice
// is only recorded and true is returned; the first layout then uses it.
bool CKIVOutlookBar::SetActivePage(int pageId, bool animate) {
  if (pageId == m_nActivePage) return false;
  const int index = PageIndex(pageId);
  if (index < 0) return false;
  // A slide still running is brought to its end first, so that the rectangles collected below are
  // resting places and not points on the way.
  FinishAnimation();

  CKIVOutlookBarPage* old = FindPage(m_nActivePage);
  if (old != nullptr && old->m_pWnd != nullptr && ui::IsWindow(old->m_pWnd))
    old->m_pWnd->Show(ui::sw::kHide);
  std::vector<gfx::Rect> from;
  for (const auto& page : m_Pages)
    from.push_back(page->m_rectHeader);

  // The old header places have been copied by now; from here on the layout answers for the new
  // page, which starts unscrolled.
  m_nActivePage = pageId;
  m_iFirstShown = 0;
  m_nScrollOffset = 0;
  if (!created()) return true;
  // A scroll button still held would otherwise go on scrolling the new page's buttons.
  KillTimer(kScrollBackTimer);
  KillTimer(kScrollForwardTimer);

  // A slide needs a page to slide from and a header window to move, so the first activation of any
  // page is made without one.
  const bool slide = animate && m_bPagesOn && old != nullptr && old->m_btnHeader.created();
  // While the header slides the headers stay where they are: the steps
  // move them.
  m_bAnimating = slide;
  PlaceButtons();
  m_rectPageScreen = ClientToScreen(m_rectButtons);
  if (slide) {
    std::vector<gfx::Rect> to;
    // Called again only for the header rectangles, since PlaceButtons kept its own to itself. The
    // returned area is the one already stored.
    ComputeAreas(index, &to);
    StartAnimation(from, to);
    return true;
  }
  Invalidate();
  Update();
  return true;
}

void CKIVOutlookBar::RequestPageUnderCursor() {
  if (created()) SetTimer(kPageRequestTimer, kPageRequestDelay);
}

// ---------------------------------------------------------------------------
// The sliding header.

void CKIVOutlookBar::StartAnimation(const std::vector<gfx::Rect>& from,
                                    const std::vector<gfx::Rect>& to) {
  const int index = PageIndex(m_nActivePage);
  const bool horizontal = IsHorizontalBar();
  int32_t distance = 0;
  int32_t step = 1;
  if (index >= 0 && size_t(index) < from.size() && size_t(index) < to.size()) {
    const gfx::Rect& a = from[size_t(index)];
    const gfx::Rect& b = to[size_t(index)];
    distance = std::abs(horizontal ? b.left - a.left : b.top - a.top);
    step = std::max<int32_t>(1, horizontal ? b.Width() : b.Height());
  }
  // Rounded up, so a step moves the new page's header by no more than its own size: a distance of
  // 200 with a header of 22 gives (200 + 21) / 22 = 10 steps. A page before the old one already
  // has its header at the start, so its distance is 0 and there are no steps.
  const int steps = int((distance + step - 1) / step);
  if (steps <= 0 || from.size() != to.size()) {
    // SetActivePage raised the flag before coming here. It must be down before PlaceButtons, which
    // leaves the headers alone while it is set.
    m_bAnimating = false;
    PlaceButtons();
    Invalidate();
    Update();
    return;
  }
  m_animFrom = from;
  m_animTo = to;
  m_nAnimStep = 0;
  m_nAnimSteps = steps;
  m_bAnimating = true;
  SetTimer(kAnimationTimer, kAnimationDelay);
  Invalidate();
  Update();
}

void CKIVOutlookBar::AnimationStep() {
  // A tick already on its way when the slide ended only stops the timer.
  if (!m_bAnimating) {
    KillTimer(kAnimationTimer);
    return;
  }
  ++m_nAnimStep;
  const int64_t k = m_nAnimStep;
  const int64_t n = m_nAnimSteps;
  // Reckoned from both end points at each step, so rounding does not add up and the last step, k =
  // n, lands exactly on b. From 300 to 100 in 10 steps, step 3 gives 300 - 200 * 3 / 10 = 240. The
  // product is 64 bits wide to rule out overflow.
  auto between = [k, n](int32_t a, int32_t b) { return int32_t(a + (int64_t(b) - a) * k / n); };
  for (size_t i = 0; i < m_Pages.size() && i < m_animFrom.size() && i < m_animTo.size(); ++i) {
    const gfx::Rect& a = m_animFrom[i];
    const gfx::Rect& b = m_animTo[i];
    const gfx::Rect now{between(a.left, b.left), between(a.top, b.top), between(a.right, b.right),
                        between(a.bottom, b.bottom)};
    CKIVOutlookBarPage* page = m_Pages[i].get();
    page->m_rectHeader = now;
    OutlookPlaceChild(&page->m_btnHeader, now, true);
  }
  // What the headers uncovered is painted in the face colour until the
  // buttons come back.
  Invalidate();
  // Painted at once, without waiting for the message queue, so that each step is seen.
  Update();
  if (m_nAnimStep >= m_nAnimSteps) FinishAnimation();
}

void CKIVOutlookBar::FinishAnimation() {
  // Does nothing when no slide runs, so code about to change pages can call it freely.
  if (!m_bAnimating) return;
  KillTimer(kAnimationTimer);
  // Lowered before PlaceButtons, which then puts the headers at their final places and lets the
  // scroll buttons return.
  m_bAnimating = false;
  m_animFrom.clear();
  m_animTo.clear();
  if (!created()) return;
  PlaceButtons();
  Invalidate();
  Update();
}

// ---------------------------------------------------------------------------
// Layout.

int32_t CKIVOutlookBar::GetThickness() const {
  // A stored size of 0 means none was chosen, and the default then depends on how the bar stands
  // at the moment.
  if (m_nSize > 0) return m_nSize;
  return IsHorizontalBar() ? kDefaultRowHeight : kDefaultColumnWidth;
}

void CKIVOutlookBar::SetThickness(int32_t thickness) {
  // Zero or less goes back to the default. A positive thickness is kept at least as wide as the
  // splitter strip, so there is still something to drag.
  m_nSize = thickness <= 0 ? 0 : std::max(kSplitterWidth, thickness);
  if (created()) RecalcBarLayout();
}

gfx::Size CKIVOutlookBar::GetButtonImageSize() const {
  if (m_Images.GetCount() > 0) return m_Images.GetImageSize();
  return ImageSizeInEffect();
}

CKIVButton* CKIVOutlookBar::GetScrollButton(bool forward) const {
  return forward ? m_pScrollDown.get() : m_pScrollUp.get();
}

// The buttons belonging to the active page, or to the whole bar with pages off, in the order of
// m_Buttons. Buttons scrolled past or beyond the end are included: m_iFirstShown is an index into
// this list, not into m_Buttons.
std::vector<CKIVToolbarButton*> CKIVOutlookBar::GetShownButtons() const {
  std::vector<CKIVToolbarButton*> shown;
  for (CKIVToolbarButton* button : m_Buttons) {
    if (button == m_pCustomizeButton) continue;
    if (m_bPagesOn) {
      const auto* large = dynamic_cast<const CKIVOutlookButton*>(button);
      // A button that is not a CKIVOutlookButton has no page of its own and counts as one of page
      // 0.
      if ((large != nullptr ? large->m_nPageId : 0) != m_nActivePage) continue;
    }
    shown.push_back(button);
  }
  return shown;
}

// The sizes come back in the order of the buttons given, so PlaceButtons can pair them by index.
// They are measured with the menu font and for the bar's present orientation.
std::vector<gfx::Size> CKIVOutlookBar::MeasureShown(const std::vector<CKIVToolbarButton*>& shown) {
  OutlookMeasure measure;
  const gfx::Size sizeDefault{GetButtonColumnWidth(), GetButtonRowHeight()};
  const bool horizontal = IsHorizontalBar();
  std::vector<gfx::Size> sizes;
  sizes.reserve(shown.size());
  for (CKIVToolbarButton* button : shown)
    sizes.push_back(button->MeasureSize(measure.dc, sizeDefault, horizontal));
  return sizes;
}

// Cuts the client area in turn into splitter, caption and headers, and returns what is left for
// the buttons. It stores the splitter, caption and pages rectangles in the bar, but only hands the
// header rectangles back, so a slide can learn where they will go without moving them. The headers
// pointer must not be null.
gfx::Rect CKIVOutlookBar::ComputeAreas(int activeIndex, std::vector<gfx::Rect>* headers) {
  const gfx::Rect client = GetClientRect();
  const bool horizontal = IsHorizontalBar();
  const KIVGlobalData& g = KIVGlobal();
  const uint32_t align = GetBarStyle() & ui::cbrs::kAlignAny;

  // The splitter strip runs along the edge that faces the frame's view.
  m_rectSplitter = {};
  // A floating bar faces no view and gets no strip. A bar aligned to none of the four sides keeps
  // an empty rectangle as well.
  if (m_bSplitter && !IsFloating()) {
    if (align & ui::cbrs::kAlignLeft)
      m_rectSplitter = {client.right - kSplitterWidth, client.top, client.right, client.bottom};
    else if (align & ui::cbrs::kAlignRight)
      m_rectSplitter = {client.left, client.top, client.left + kSplitterWidth, client.bottom};
    else if (align & ui::cbrs::kAlignTop)
      m_rectSplitter = {client.left, client.bottom - kSplitterWidth, client.right, client.bottom};
    else if (align & ui::cbrs::kAlignBottom)
      m_rectSplitter = {client.left, client.top, client.right, client.top + kSplitterWidth};
  }

  // The caption: a strip of the menu text's height plus 5 across the bar,
  // clear of the splitter at its end.
  m_rectCaption = {};
  if ((style() & ui::ws::kCaption) == ui::ws::kCaption) {
    gfx::Rect caption{1, 1, client.right - 2, client.bottom - 2};
    const int32_t across = g.nTextHeightHorz + kCaptionExtra;
    // In a row the caption stands upright at the left end; in a column it lies across the top.
    if (horizontal) {
      caption.right = caption.left + across;
      if (!m_rectSplitter.IsEmpty()) {
        if (align & ui::cbrs::kAlignBottom)
          caption.top += kCaptionSplitterGap;
        else
          caption.bottom -= kCaptionSplitterGap;
      }
      // The caption starts at 1 and must end by right - 2, or it is dropped altogether. With 18
      // needed, a client width of 21 just holds it (21 - 3 = 18), while 20 does not.
      if (client.right - 3 < across) caption = {};
    } else {
      caption.bottom = caption.top + across;
      if (!m_rectSplitter.IsEmpty()) {
        if (align & ui::cbrs::kAlignRight)
          caption.left += kCaptionSplitterGap;
        else
          caption.right -= kCaptionSplitterGap;
      }
      if (client.bottom - 3 < across) caption = {};
    }
    if (!caption.IsEmpty()) m_rectCaption = caption;
  }

  gfx::Rect area = client;
  if (!m_rectCaption.IsEmpty()) {
    if (horizontal)
      area.left = m_rectCaption.right + 1;
    else
      area.top = m_rectCaption.bottom + 1;
  }
  if (!m_rectSplitter.IsEmpty()) {
    if (align & ui::cbrs::kAlignLeft)
      area.right = m_rectSplitter.left;
    else if (align & ui::cbrs::kAlignRight)
      area.left = std::max(area.left, m_rectSplitter.right);
    else if (align & ui::cbrs::kAlignTop)
      area.bottom = m_rectSplitter.top;
    else
      area.top = std::max(area.top, m_rectSplitter.bottom);
  }

  // Headers and buttons together: DoPaint fills this whole rectangle while the headers slide over
  // it.
  m_rectPages = area;
  // The headers of the pages up to the active one stand at the start, the
  // others at the end; the buttons area lies between.
  headers->assign(m_Pages.size(), gfx::Rect{});
  if (m_bPagesOn && !m_Pages.empty()) {
    const int count = GetPageCount();
    // With four pages and index 1 active, headers 0 and 1 stand at the start and 2 and 3 at the
    // end. With no active page all of them go to the start.
    const int atStart = activeIndex < 0 ? count : activeIndex + 1;
    OutlookMeasure measure;
    // A header's size along the bar. In a column it is one line of text plus 6; in a row a name 45
    // wide takes 45 + 2 * 10 = 65.
    auto extent = [&](int i) {
      if (!horizontal) return g.nTextHeightHorz + kOutlookHeaderExtra;
      return measure.dc.GetTextExtent(m_Pages[size_t(i)]->m_strName).cx + 2 * kOutlookHeaderPadding;
    };
    int32_t start = horizontal ? area.left : area.top;
    for (int i = 0; i < atStart; ++i) {
      const int32_t e = extent(i);
      (*headers)[size_t(i)] = horizontal ? gfx::Rect{start, area.top, start + e, area.bottom}
                                         : gfx::Rect{area.left, start, area.right, start + e};
      start += e;
    }
    int32_t end = horizontal ? area.right : area.bottom;
    // Laid from the last page backwards, each ending where the one after it begins, so the pages
    // keep their order.
    for (int i = count - 1; i >= atStart; --i) {
      const int32_t e = extent(i);
      (*headers)[size_t(i)] = horizontal ? gfx::Rect{end - e, area.top, end, area.bottom}
                                         : gfx::Rect{area.left, end - e, area.right, end};
      end -= e;
    }
    if (horizontal) {
      area.left = start;
      // Too many headers overlap, and the buttons area then shrinks to nothing instead of turning
      // inside out. Six headers of 20 in a length of 100, three on each side, give start 60 and
      // end 40, so the area is 60 to 60.
      area.right = std::max(start, end);
    } else {
      area.top = start;
      area.bottom = std::max(start, end);
    }
  }
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

void CKIVOutlookBar::PlaceHeaders(const std::vector<gfx::Rect>& headers) {
  for (size_t i = 0; i < m_Pages.size() && i < headers.size(); ++i) {
    CKIVOutlookBarPage* page = m_Pages[i].get();
    // OnDragOver and the page request timer test the pointer against this rectangle, so it is
    // emptied when the pages are off.
    page->m_rectHeader = m_bPagesOn ? headers[i] : gfx::Rect{};
    OutlookPlaceChild(&page->m_btnHeader, headers[i], m_bPagesOn && !headers[i].IsEmpty());
  }
}

void CKIVOutlookBar::ShowPageWindow() {
  for (const auto& page : m_Pages) {
    ui::Window* window = page->m_pWnd;
    if (window == nullptr || !ui::IsWindow(window)) continue;
    const bool active = m_bPagesOn && page->m_nPageId == m_nActivePage;
    if (!active) {
      OutlookPlaceChild(window, {}, false);
      continue;
    }
    // Over the buttons area, wherever the window's parent is.
    gfx::Rect rect = ClientToScreen(m_rectButtons);
    // The area is taken through screen coordinates because the page's window need not be a child
    // of the bar. Without a parent the screen rectangle is used as it is.
    if (ui::Window* parent = window->GetParent()) rect = parent->ScreenToClient(rect);
    OutlookPlaceChild(window, rect, true);
  }
}

// The central layout: areas first, then headers, page windows, toolbar buttons and last the small
// child buttons, each relying on what the earlier ones stored. It repaints nothing itself, so
// callers invalidate afterwards.
void CKIVOutlookBar::PlaceButtons() {
  if (!created()) return;
  std::vector<gfx::Rect> headers;
  m_rectButtons = ComputeAreas(PageIndex(m_nActivePage), &headers);
  if (!m_bAnimating) PlaceHeaders(headers);
  ShowPageWindow();

  // Stores a button's new state and tells the button only about what really changed. Visibility
  // goes first, so OnShow still sees the old rectangle.
  auto commit = [](CKIVToolbarButton* b, const gfx::Rect& rect, bool hidden) {
    if (b->m_bHidden != hidden) {
      b->m_bHidden = hidden;
      b->OnShow(!hidden);
    }
    if (b->m_rect != rect) {
      b->m_rect = rect;
      b->OnMoved();
    }
  };
  const std::vector<CKIVToolbarButton*> shown = GetShownButtons();
  // Buttons of other pages and the customise button are hidden and lose their rectangle, so
  // nothing is left of them to paint.
  for (CKIVToolbarButton* b : m_Buttons)
    if (std::find(shown.begin(), shown.end(), b) == shown.end()) commit(b, {}, true);

  const std::vector<gfx::Size> sizes = MeasureShown(shown);
  const bool horizontal = IsHorizontalBar();
  // The list may have become shorter since the last scroll. At least its last button stays in
  // view, and an empty list gives 0; the inner max keeps the upper bound from falling below the
  // lower one, which clamp does not allow.
  m_iFirstShown = std::clamp(m_iFirstShown, 0, std::max(0, int(shown.size()) - 1));
  m_nScrollOffset = 0;
  int32_t at = horizontal ? m_rectButtons.left : m_rectButtons.top;
  for (size_t i = 0; i < shown.size(); ++i) {
    const int32_t extent = horizontal ? sizes[i].cx : sizes[i].cy;
    if (int(i) < m_iFirstShown) {
      // Scrolled past: the offset is what these took.
      m_nScrollOffset += extent;
      commit(shown[i], {}, true);
      continue;
    }
    // Buttons spread across the whole area; those past its end are cut
    // off by it.
    const gfx::Rect rect =
        horizontal ? gfx::Rect{at, m_rectButtons.top, at + extent, m_rectButtons.bottom}
                   : gfx::Rect{m_rectButtons.left, at, m_rectButtons.right, at + extent};
    // Buttons past the end keep their full rectangle and are not marked hidden. PlaceChildButtons
    // and OnOutlookSize read the last one's end to see whether anything is cut off.
    commit(shown[i], rect, m_rectButtons.IsEmpty());
    at += extent;
  }
  PlaceChildButtons();
}

// Has to run after the buttons have their rectangles, since the last one's end decides whether
// there is more to scroll to. Whole buttons and cut-off ones are told apart by that end alone.
void CKIVOutlookBar::PlaceChildButtons() {
  const bool horizontal = IsHorizontalBar();
  const gfx::Size mark = CKIVMenuImages::ImageSize();
  const gfx::Size side{mark.cx + 4, mark.cy + 4};
  const gfx::Rect& area = m_rectButtons;
  auto at = [&side](int32_t x, int32_t y) { return gfx::Rect{x, y, x + side.cx, y + side.cy}; };

  const std::vector<CKIVToolbarButton*> shown = GetShownButtons();
  bool more = false;
  if (!shown.empty()) {
    const gfx::Rect& last = shown.back()->m_rect;
    more = horizontal ? last.right > area.right : last.bottom > area.bottom;
  }
  // Room for one small button and its inset on both sides: a mark of 16 makes a button of 20, so
  // the area must be more than 24 each way. In anything smaller the scroll buttons stay away.
  const bool roomy = area.Width() > side.cx + 2 * kOutlookMarkInset &&
                     area.Height() > side.cy + 2 * kOutlookMarkInset;
  const bool back = roomy && m_iFirstShown > 0 && !m_bAnimating;
  const bool forward = roomy && more && !m_bAnimating;
  if (m_pScrollUp != nullptr) {
    // The orientation can change with docking, so the arrow is chosen at each layout and set only
    // when it differs.
    const int image = horizontal ? kOutlookMarkLeft : kOutlookMarkUp;
    if (m_pScrollUp->GetMarkImage() != image) m_pScrollUp->SetMarkImage(image);
    const gfx::Rect r =
        horizontal ? at(area.left + kOutlookMarkInset, area.bottom - side.cy - kOutlookMarkInset)
                   : at(area.right - side.cx - kOutlookMarkInset, area.top + kOutlookMarkInset);
    OutlookPlaceChild(m_pScrollUp.get(), r, back);
    // The repeat timer goes with its button, so scrolling ends here as soon as the first button is
    // back in view.
    if (!back) KillTimer(kScrollBackTimer);
  }
  if (m_pScrollDown != nullptr) {
    const int image = horizontal ? kOutlookMarkRight : kOutlookMarkDown;
    if (m_pScrollDown->GetMarkImage() != image) m_pScrollDown->SetMarkImage(image);
    const gfx::Rect r =
        at(area.right - side.cx - kOutlookMarkInset, area.bottom - side.cy - kOutlookMarkInset);
    OutlookPlaceChild(m_pScrollDown.get(), r, forward);
    if (!forward) KillTimer(kScrollForwardTimer);
  }
  if (m_pCloseButton != nullptr) {
    const gfx::Rect& caption = m_rectCaption;
    // In a row the button sits at the top of the upright caption, centred across it; in a column
    // at the right end, centred in height. With no caption the place means nothing, but then the
    // button is hidden and not moved.
    const gfx::Rect r = horizontal ? at(caption.left + (caption.Width() - side.cx) / 2,
                                        caption.top + kOutlookMarkInset)
                                   : at(caption.right - side.cx - kOutlookMarkInset,
                                        caption.top + (caption.Height() - side.cy) / 2);
    OutlookPlaceChild(m_pCloseButton.get(), r, !caption.IsEmpty());
  }
}

gfx::Size CKIVOutlookBar::CalcFixedLayout(bool stretch, bool horizontal) {
  // The same choice as GetThickness, but for the orientation being asked about, which may differ
  // from how the bar stands now.
  const int32_t thickness =
      m_nSize > 0 ? m_nSize : (horizontal ? kDefaultRowHeight : kDefaultColumnWidth);
  int32_t length = kOutlookStretched;
  if (!stretch) {
    // Docked in a row of bars or floating: as long as what it shows.
    length = kOutlookLeastLength;
    const std::vector<CKIVToolbarButton*> shown = GetShownButtons();
    for (const gfx::Size& size : MeasureShown(shown))
      length += horizontal ? size.cx : size.cy;
    const KIVGlobalData& g = KIVGlobal();
    if (m_bPagesOn) length += GetPageCount() * (g.nTextHeightHorz + kOutlookHeaderExtra);
    length = std::min(length, kOutlookStretched);
  }
  return horizontal ? gfx::Size{length, thickness} : gfx::Size{thickness, length};
}

gfx::Size CKIVOutlookBar::CalcDynamicLayout(int32_t, uint32_t mode) {
  // The length proposed by the caller is not used. A docking flag outweighs the plain horizontal
  // one, and kVertDock, tested last, outweighs both.
  bool horizontal = (mode & ui::lm::kHorz) != 0;
  if (mode & ui::lm::kHorzDock) horizontal = true;
  if (mode & ui::lm::kVertDock) horizontal = false;
  return CalcFixedLayout((mode & ui::lm::kStretch) != 0, horizontal);
}

// ---------------------------------------------------------------------------
// Scrolling.

bool CKIVOutlookBar::ScrollForward() {
  const std::vector<CKIVToolbarButton*> shown = GetShownButtons();
  // The last button can become the first one shown but cannot be scrolled past: with 5 buttons the
  // index stops at 4. PlaceChildButtons usually ends the scrolling sooner, when the last button
  // fits.
  if (m_iFirstShown + 1 >= int(shown.size())) return false;
  ++m_iFirstShown;
  PlaceButtons();
  RepaintButtonsArea();
  return true;
}

bool CKIVOutlookBar::ScrollBack() {
  if (m_iFirstShown <= 0) {
    m_iFirstShown = 0;
    return false;
  }
  --m_iFirstShown;
  PlaceButtons();
  RepaintButtonsArea();
  return true;
}

// The first scroll comes with the press itself, and the timer repeats it. No timer is started when
// nothing moved, or when scrolling back has reached the first button.
void CKIVOutlookBar::OnScrollButtonPressed(int id) {
  if (id == kScrollUpId) {
    if (ScrollBack() && m_iFirstShown > 0) SetTimer(kScrollBackTimer, kScrollDelay);
  } else if (id == kScrollDownId) {
    if (ScrollForward()) SetTimer(kScrollForwardTimer, kScrollDelay);
  }
}

void CKIVOutlookBar::RepaintButtonsArea() {
  if (!created()) return;
  Invalidate(&m_rectButtons);
  Update();
}

// ---------------------------------------------------------------------------
// Customisation: dropping on the bar.

uint32_t CKIVOutlookBar::OnDragOver(const ui::DataObject& data, uint32_t keyState,
                                    gfx::Point point) {
  // Resting over another page's header brings that page forward.
  for (const auto& page : m_Pages) {
    if (page->m_nPageId == m_nActivePage || !page->m_rectHeader.Contains(point)) continue;
    // The page is not switched here; the timer's handler looks at the pointer again later, so
    // passing quickly over a header brings nothing forward.
    RequestPageUnderCursor();
    break;
  }
  return CKIVToolBar::OnDragOver(data, keyState, point);
}

bool CKIVOutlookBar::OnDrop(const ui::DataObject& data, uint32_t effect, gfx::Point point) {
  // The toolbar does not say which button it added, so the buttons from before are noted and
  // whatever is not among them afterwards is new.
  const std::vector<CKIVToolbarButton*> before(m_Buttons.begin(), m_Buttons.end());
  if (!CKIVToolBar::OnDrop(data, effect, point)) return false;
  // With the pages off or none active there is no page to give the new button, and it keeps the id
  // it came with.
  if (!m_bPagesOn || m_nActivePage == -1) return true;
  // A button from another page would vanish from under the pointer.
  for (CKIVToolbarButton* button : m_Buttons) {
    if (std::find(before.begin(), before.end(), button) != before.end()) continue;
    if (auto* large = dynamic_cast<CKIVOutlookButton*>(button)) large->m_nPageId = m_nActivePage;
  }
  if (ui::IsWindow(this)) {
    PlaceButtons();
    Invalidate();
  }
  return true;
}

// ---------------------------------------------------------------------------
// The splitter.

void CKIVOutlookBar::EnableSplitter(bool on) {
  if (on == m_bSplitter) return;
  m_bSplitter = on;
  if (on) {
    KIVGlobal().StretchCursor();
    KIVGlobal().StretchVertCursor();
  } else {
    // Without the strip a drag could not be finished properly, so the line is taken off the parent
    // and the capture let go.
    CancelSplitterDrag();
  }
  if (!created()) return;
  PlaceButtons();
  Invalidate();
}

const ui::Cursor* CKIVOutlookBar::SplitterCursor() const {
  KIVGlobalData& g = KIVGlobal();
  // A row changes its height and a column its width, so the cursor follows the bar's orientation.
  return IsHorizontalBar() ? g.StretchVertCursor() : g.StretchCursor();
}

bool CKIVOutlookBar::OnSplitterLButtonDown(gfx::Point point) {
  if (!m_bSplitter || m_rectSplitter.IsEmpty() || !m_rectSplitter.Contains(point)) return false;
  SetCapture();
  SetFocus();
  // Taking the focus can run other code that ends the window. The press still counts as handled.
  if (!ui::IsWindow(this)) return true;
  m_bDragging = true;
  // m_nDragPos is the strip's near edge and m_nDragGrip how far inside it the pointer took hold.
  // With the edge at 146 and a press at 148 the grip is 2, so a pointer at 200 puts the edge at
  // 198.
  m_nDragPos = IsHorizontalBar() ? m_rectSplitter.top : m_rectSplitter.left;
  m_nDragGrip = (IsHorizontalBar() ? point.y : point.x) - m_nDragPos;
  InvertTracker();
  ui::SetCursor(SplitterCursor());
  return true;
}

void CKIVOutlookBar::OnSplitterMouseMove(gfx::Point point) {
  ui::SetCursor(SplitterCursor());
  const bool horizontal = IsHorizontalBar();
  // The strip's near edge follows the pointer, the pointer held where it
  // took the strip.
  int32_t pos = (horizontal ? point.y : point.x) - m_nDragGrip;
  if (ui::Window* parent = GetParent()) {
    // The line stays inside the parent's client area.
    const gfx::Point origin = MapPointTo(parent, {0, 0});
    const gfx::Rect inside = parent->GetClientRect();
    // The parent's edges expressed in the bar's own coordinates. For a bar at 50 in a parent 640
    // wide, the line may run from -50 to 590 less its own width. The max below covers a parent
    // narrower than the strip.
    const int32_t low = horizontal ? inside.top - origin.y : inside.left - origin.x;
    const int32_t high =
        (horizontal ? inside.bottom - origin.y : inside.right - origin.x) - kSplitterWidth;
    pos = std::clamp(pos, low, std::max(low, high));
  }
  if (pos == m_nDragPos) return;
  // Erase, move, draw: the first call removes the line by its stored rectangle, and the second,
  // finding none stored, draws at the new position.
  InvertTracker();
  m_nDragPos = pos;
  InvertTracker();
}

void CKIVOutlookBar::OnSplitterLButtonUp() {
  if (!m_bDragging) return;
  // InvertTracker draws a line if none is stored, so it may be called for erasing only when there
  // is one.
  if (!m_rectTracker.IsEmpty()) InvertTracker();
  // Lowered before the capture is released: the message that follows would otherwise be taken for
  // a lost capture and cancel the drag.
  m_bDragging = false;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();

  const gfx::Rect client = GetClientRect();
  const uint32_t align = GetBarStyle() & ui::cbrs::kAlignAny;
  int32_t thickness;
  // On the left and top the bar reaches from 0 to the far edge of the strip. On the other sides
  // its outer edge stays put and the strip is its near edge: with a client width of 150 and the
  // strip dragged to -40, the new thickness is 150 + 40 = 190.
  if (align & ui::cbrs::kAlignLeft)
    thickness = m_nDragPos + kSplitterWidth;
  else if (align & ui::cbrs::kAlignTop)
    thickness = m_nDragPos + kSplitterWidth;
  else if (align & ui::cbrs::kAlignRight)
    thickness = client.right - m_nDragPos;
  else
    thickness = client.bottom - m_nDragPos;
  m_nSize = std::max(kSplitterWidth, thickness);

  if (ui::ControlBarSite* site = GetDockSite()) {
    // The site lays out its bars again and learns the new thickness from the layout functions,
    // which read m_nSize. Without a site the bar resizes itself and keeps its length.
    site->RecalcLayout(true);
  } else {
    const bool horizontal = IsHorizontalBar();
    const gfx::Rect window = GetWindowRect();
    SetWindowPos(nullptr, 0, 0, horizontal ? window.Width() : m_nSize,
                 horizontal ? m_nSize : window.Height(),
                 ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
}

// Ends a drag with m_nSize untouched, so the bar keeps its thickness. Does nothing when no drag
// runs, so the various callers need not check.
void CKIVOutlookBar::CancelSplitterDrag() {
  if (!m_bDragging) return;
  if (!m_rectTracker.IsEmpty()) InvertTracker();
  m_bDragging = false;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kArrow));
}

// A toggle: with no line stored it draws one at m_nDragPos and stores it, otherwise it removes the
// stored one. Inverting the same pixels twice restores them, so the calls must come in pairs. It
// draws on the parent because the line may leave the bar.
void CKIVOutlookBar::InvertTracker() {
  ui::Window* parent = GetParent();
  if (parent == nullptr || !ui::IsWindow(parent)) return;
  gfx::Rect line = m_rectTracker;
  if (line.IsEmpty()) {
    const gfx::Rect bar = GetRectInParent();
    line = IsHorizontalBar() ? gfx::Rect{bar.left, bar.top + m_nDragPos, bar.right,
                                         bar.top + m_nDragPos + kSplitterWidth}
                             : gfx::Rect{bar.left + m_nDragPos, bar.top,
                                         bar.left + m_nDragPos + kSplitterWidth, bar.bottom};
    // Cut to the parent's client area. If nothing is left, nothing is stored, and the next call is
    // again a drawing one.
    line = gfx::IntersectRect(line, parent->GetClientRect());
    if (line.IsEmpty()) return;
    m_rectTracker = line;
  } else {
    m_rectTracker = {};
  }
  ui::OverlayContext overlay(parent);
  gfx::DrawContext& dc = overlay.dc();
  // The halftone pattern takes its two colours from the context. Inverting with black leaves a
  // pixel as it is and with white flips it, which gives the dotted line.
  dc.SetTextColor(gfx::Rgb(0, 0, 0));
  dc.SetBkColor(gfx::Rgb(255, 255, 255));
  const gfx::Brush* old = dc.SelectBrush(KIVHalftoneBrush());
  dc.PatBlt(line.left, line.top, line.Width(), line.Height(), gfx::rop::kPatInvert);
  dc.SelectBrush(old);
}

// ---------------------------------------------------------------------------
// Looks.

void CKIVOutlookBar::SetTextColor(gfx::Color color) {
  m_clrText = color;
  if (created()) Invalidate();
}

bool CKIVOutlookBar::SetButtonImages(uint32_t bitmapId, gfx::Size imageSize) {
  m_Images.Clear();
  m_Images.SetImageSize(imageSize);
  // The images' grey ground lets the bar's own background show.
  m_Images.SetTransparentColor(ui::GetSysColor(ui::color::kButtonFace));
  const bool loaded = m_Images.Load(bitmapId, s_nResourceModule);
  // A failed load leaves the list empty, and GetButtonImageSize and DoPaint then fall back on the
  // toolbar's images.
  if (!loaded) m_Images.Clear();
  if (created()) {
    PlaceButtons();
    Invalidate();
  }
  return loaded;
}

bool CKIVOutlookBar::LoadBackImage() {
  // The old picture goes before the new one is tried, so after a failure the bar has none and
  // paints its plain ground.
  m_BackImages.Clear();
  m_bDrawBackImage = false;
  std::unique_ptr<gfx::Bitmap> picture =
      KIVLoadSysColorBitmap(int32_t(m_nBackImageId), s_nResourceModule);
  if (picture == nullptr) return false;
  m_BackImages.SetImageSize({picture->width(), picture->height()});
  if (m_BackImages.AddImage(*picture) < 0) return false;
  // A screen of a palette would dither the picture under the captions.
  m_bDrawBackImage = KIVGlobal().nBitsPerPixel > 8;
  return true;
}

bool CKIVOutlookBar::SetBackImage(uint32_t resourceId) {
  // Asking for the same picture does not load it again. OnOutlookSysColorChange therefore calls
  // LoadBackImage itself.
  if (resourceId == m_nBackImageId) return true;
  m_nBackImageId = resourceId;
  bool loaded = true;
  if (resourceId == 0) {
    m_BackImages.Clear();
    m_bDrawBackImage = false;
  } else if (!LoadBackImage()) {
    // A picture that failed is forgotten, so a later request with the same id tries once more.
    m_nBackImageId = 0;
    loaded = false;
  }
  if (created()) {
    Invalidate();
    Update();
  }
  return loaded;
}

// ---------------------------------------------------------------------------
// Painting.

void CKIVOutlookBar::DoPaint(gfx::DrawContext* dc) {
  if (dc == nullptr) return;
  const gfx::Rect client = GetClientRect();
  // Drawn off-screen and shown in one copy, as every bar is.
  KIVBufferedPaint paint(*dc, client);
  const gfx::Rect& clip = paint.clip();
  if (clip.IsEmpty()) return;
  gfx::DrawContext* target = &paint.target();
  const KIVGlobalData& g = KIVGlobal();
  const bool horizontal = IsHorizontalBar();

  // The bar's own background: the picture, repeated, or the shadow colour
  // its light captions stand out on.
  if (IsDrawingBackImage()) {
    const gfx::Size tile = m_BackImages.GetImageSize();
    KIVDrawState state;
    // A tile without width or height would leave the loops below without a step and never ending,
    // so it is ruled out first. Drawing has to stay between the prepare and end calls.
    if (tile.cx > 0 && tile.cy > 0 && m_BackImages.PrepareDrawImage(state)) {
      for (int32_t y = client.top; y < client.bottom; y += tile.cy)
        for (int32_t x = client.left; x < client.right; x += tile.cx)
          if (target->RectVisible({x, y, x + tile.cx, y + tile.cy}))
            m_BackImages.Draw(*target, x, y, 0);
      m_BackImages.EndDrawImage(state);
    }
  } else {
    target->FillRect(client, ui::GetSysColorBrush(ui::color::kButtonShadow));
  }

  const gfx::Font* oldFont = target->font();
  if (const gfx::Font* font = g.fontRegular.get()) target->SelectFont(font);
  target->SetBkMode(gfx::BkMode::kTransparent);

  if (!m_rectCaption.IsEmpty()) {
    target->FillRect(m_rectCaption, g.brBtnFace);
    KIVDraw3dRect(*target, m_rectCaption, g.clrBtnHilite, g.clrBtnShadow);
    // Only a column shows its name: a row's upright caption is about one text line wide.
    if (!horizontal) {
      gfx::Rect text = m_rectCaption;
      text.left += 4;
      // The name stops 2 pixels short of the close button, and the max keeps its rectangle from
      // turning inside out in a narrow bar.
      if (m_pCloseButton != nullptr && ui::IsWindow(m_pCloseButton.get()))
        text.right = std::max(text.left, m_pCloseButton->GetRectInParent().left - 2);
      target->SetTextColor(g.clrBtnText);
      target->DrawText(GetText(), text,
                       gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis);
    }
  }
  if (!m_rectSplitter.IsEmpty()) {
    target->FillRect(m_rectSplitter, g.brBtnFace);
    KIVDraw3dRect(*target, m_rectSplitter, g.clrBtnHilite, g.clrBtnShadow);
  }

  if (m_bAnimating) {
    // What the sliding headers uncover; they are windows of their own and
    // stand over it.
    target->FillRect(m_rectPages, g.brBtnFace);
  } else if (!m_rectButtons.IsEmpty()) {
    // Buttons cut off by the area's end have rectangles that reach beyond it, so painting is
    // clipped to the area until the context is restored.
    const int saved = target->SaveDC();
    target->IntersectClipRect(m_rectButtons);
    // The bar's own images come first, then the toolbar's set for locked bars, then the set the
    // toolbars share.
    CKIVImageList* own =
        m_Images.GetCount() > 0 ? &m_Images : (m_bLocked ? &m_ImagesLocked : &s_Images);
    const gfx::Size drawSize = GetButtonImageSize();
    KIVImageListPasses passes(drawSize);
    const bool customizing = IsCustomizeMode() && !m_bLocked;
    int index = -1;
    for (CKIVToolbarButton* b : m_Buttons) {
      // Counted before any button is skipped, because the highlighted and pressed indexes refer to
      // the whole of m_Buttons.
      ++index;
      if (b->IsHidden() || b->m_rect.IsEmpty() || !target->RectVisible(b->m_rect)) continue;
      if (b->IsSeparator()) {
        PaintSeparator(*target, b->m_rect, horizontal);
        continue;
      }
      // While a button is held only that one may light up: with 2 pressed and the pointer over 4,
      // just 2 is highlighted. With none pressed the highlighted one is.
      bool highlight = (index == m_iHighlighted || index == m_iPressed) &&
                       (m_iPressed == -1 || m_iPressed == index);
      if (customizing) highlight = false;
      CKIVImageList* images = own;
      if (b->m_bUseUserImage) images = b->GetImage() >= 0 ? s_pUserImages : nullptr;
      passes.Use(images);
      b->Draw(*target, b->m_rect, passes.prepared() ? images : nullptr, horizontal, customizing,
              highlight, m_bHotBorders, m_bGrayDisabled);
    }
    // Closes the image pass still open, before the selection frame and the insert marker are drawn
    // over the buttons.
    passes.Use(nullptr);
    if (customizing) {
      CKIVToolbarButton* selected = GetButton(m_iSelected);
      if (selected != nullptr && !selected->IsHidden() && selected->IsCustomizable())
        target->FrameRect(selected->m_rect, g.brBlack, 2, 2);
      if (m_iDropIndex >= 0) PaintInsertMarker(*target);
    }
    target->RestoreDC(saved);
  }
  // RestoreDC brings back the menu font selected before the save, so the font the context came
  // with is put back separately.
  target->SelectFont(oldFont);
}
