// Property sheets and their pages: the layout around the largest page, the
// tab control's page switches, Apply and the changed state, and the three
// ways a sheet lives (modal, modeless, child control).
#include "platform/property_sheet.h"

#include <algorithm>

#include "platform/controls_basic.h"
#include "platform/dialog_internal.h"

namespace ui {

namespace {

using dlglayout::kButtonGap;
using dlglayout::kButtonHeight;
using dlglayout::kButtonWidth;
using dlglayout::kMargin;

// True when the focus is on `w` itself or on a window inside it. A null `w`, or no focus window at
// all, gives false.
bool FocusInside(const Window* w) {
  Window* focus = Window::GetFocus();
  return focus && w && (focus == w || focus->IsChildOf(w));
}

}  // namespace

// ---------------------------------------------------------------------------
// The page.

PropertyPage::PropertyPage() = default;

PropertyPage::PropertyPage(const DialogTemplate& pageTemplate) : Dialog(pageTemplate) {}

PropertyPage::PropertyPage(int32_t templateId, res::ModuleId module)
    : Dialog(templateId, nullptr, module) {}

PropertyPage::~PropertyPage() {
  // Whichever of page and sheet goes first unlinks itself from the other; a
  // shown page leaves a neighbour shown in its place.
  if (sheet_) sheet_->RemovePage(sheet_->GetPageIndex(this));
}

// A caption set on the page wins over the template's. With neither, the text is empty and the tab
// is inserted with an empty label.
std::string PropertyPage::caption() const {
  if (!caption_.empty()) return caption_;
  const DialogTemplate* t = ResolveTemplate();
  return t ? t->caption : std::string();
}

// Asked by ShowPage after the page's window exists and before it is shown. An override answering
// false keeps the page hidden, and the tab selection goes back to the active page.
bool PropertyPage::OnSetActive() {
  return true;
}

// The answer of UpdateData(true) decides whether the page may be left. False stops a switch in
// ShowPage, makes the tab's kSelChanging answer 1, and stops Apply before any page's OnApply has
// run.
bool PropertyPage::OnKillActive() {
  return UpdateData(true);
}

// Goes through OnOK, so a page that overrides only OnOK still takes part in Apply. An override
// answering false ends Apply at this page and keeps the sheet open.
bool PropertyPage::OnApply() {
  OnOK();
  return true;
}

void PropertyPage::OnReset() {
  OnCancel();
}

// PropertySheet::OnCancel asks this of the active page only. False keeps the sheet open and no
// page gets its OnReset.
bool PropertyPage::OnQueryCancel() {
  return true;
}

// A hook for OnApply to call. It closes nothing: ending the sheet is EndSheet's work, after every
// page has agreed.
void PropertyPage::OnOK() {}

void PropertyPage::OnCancel() {}

// With a live sheet the change travels as a message, with the page's address in wParam, and
// reaches PageChanged, which sets the flag and updates the Apply button. Without a sheet window
// only the flag is set, and the sheet's OnInitDialog reads it when it first updates the button.
void PropertyPage::SetModified(bool changed) {
  if (sheet_ && IsWindow(sheet_))
    sheet_->Send(changed ? psm::kChanged : psm::kUnchanged, reinterpret_cast<WPARAM>(this));
  else
    modified_ = changed;
}

// The page's size in pixels, worked out from the template alone, so that Layout can measure pages
// whose windows do not exist yet. The base units come from the template's own font. Without a
// template the size is zero and adds nothing to the largest page.
Size PropertyPage::TemplateSize() const {
  const DialogTemplate* t = ResolveTemplate();
  if (!t) return Size{};
  EnsurePlatform();
  const gfx::Font font = DialogFontOf(*t);
  const Rect r =
      MapDialogUnits(DialogUnits{0, 0, t->units.cx, t->units.cy}, CurrentDialogBaseUnits(font));
  return Size{r.Width(), r.Height()};
}

bool PropertyPage::CreateInSheet(PropertySheet* sheet) {
  const DialogTemplate* t = ResolveTemplate();
  if (!t) return false;
  // Whatever frame the template asks for, a page is a bare child whose
  // controls join the sheet's keyboard.
  DialogTemplate copy = *t;
  // Taking kVisible out matters beyond the frame: the page must stay hidden until ShowPage has its
  // OnSetActive answer and shows it.
  copy.style &= ~(ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kThickFrame | ws::kVisible |
                  ds::kModalFrame | ds::kCenter);
  copy.style |= ws::kChild | ds::kControl;
  copy.exStyle &= ~(wsx::kDlgModalFrame | wsx::kToolWindow | wsx::kWindowEdge);
  sheet_ = sheet;
  return CreateFromTemplate(copy, sheet, false);
}

// ---------------------------------------------------------------------------
// The sheet.

PropertySheet::PropertySheet() = default;

// The start page is stored unchecked, since pages are added later. OnInitDialog brings it into
// range.
PropertySheet::PropertySheet(const std::string& caption, Window* parent, int startPage)
    : title_(caption), start_(startPage) {
  SetParentWindow(parent);
}

// The sheet does not own its pages. They are unlinked before the window is destroyed, so a page
// destroyed during or after that does not call RemovePage on a sheet that is going away.
PropertySheet::~PropertySheet() {
  for (PropertyPage* page : pages_)
    page->sheet_ = nullptr;
  pages_.clear();
  if (created()) Destroy();
}

// Keeps a plain pointer: the page must be deleted by whoever made it. On a live sheet the tab is
// added at once, and the page is shown only if no page is active. Before that, OnInitDialog
// inserts the tabs.
void PropertySheet::AddPage(PropertyPage* page) {
  if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  // A page moving from another sheet leaves it whole: its window goes too.
  if (page->sheet_ && page->sheet_ != this)
    page->sheet_->RemovePage(page->sheet_->GetPageIndex(page));
  page->sheet_ = this;
  pages_.push_back(page);
  if (TabCtrl* tab = GetTabControl()) {
    tab->InsertItem(int(pages_.size()) - 1, page->caption());
    if (active_ < 0) ShowPage(int(pages_.size()) - 1, false, false);
  }
}

// The order matters: the neighbour is shown while the indexes still hold, then the page is taken
// off the list, and only then is its window destroyed, when it no longer knows the sheet. With
// pages 0, 1, 2 and 0 active, page 1 is shown first and becomes index 0 once the old page 0 is
// gone.
bool PropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  PropertyPage* page = pages_[size_t(index)];
  // The neighbour is shown without asking the leaving page.
  if (created() && index == active_ && GetPageCount() > 1)
    ShowPage(index == 0 ? 1 : index - 1, false, FocusInside(page));
  ForgetPage(page);
  if (page->created()) page->Destroy();
  return true;
}

// Takes the page off the list and the tab control without touching its window. Tabs and `pages_`
// share one order, so one index serves both.
void PropertySheet::ForgetPage(PropertyPage* page) {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  const int index = int(it - pages_.begin());
  pages_.erase(it);
  page->sheet_ = nullptr;
  if (TabCtrl* tab = GetTabControl()) tab->DeleteItem(index);
  // Keeps `active_` on the same page after the erase: with 2 active, removing 0 gives 1 and
  // removing 3 leaves 2. Removing the active page itself leaves -1, no page shown, which happens
  // when there was no neighbour or it refused.
  if (active_ == index)
    active_ = -1;
  else if (active_ > index)
    --active_;
  if (TabCtrl* tab = GetTabControl()) tab->SetCurSel(active_);
  // The page that left may have been the only changed one, in which case Apply must be disabled
  // again.
  UpdateApplyButton();
}

PropertyPage* PropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[size_t(index)] : nullptr;
}

// Answers -1 for a page not in this sheet. GetPage, RemovePage and SetActivePage refuse negative
// indexes, so the result can be passed on unchecked. The pointer is only compared, never followed.
int PropertySheet::GetPageIndex(const PropertyPage* page) const {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : int(it - pages_.begin());
}

PropertyPage* PropertySheet::GetActivePage() const {
  return GetPage(active_);
}

// Before the window exists this only records the start page, and true does not mean that the page
// will agree to be shown. On a live sheet the leaving page is asked and may refuse.
bool PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  if (!created()) {
    start_ = index;
    return true;
  }
  return ShowPage(index, true, false);
}

bool PropertySheet::SetActivePage(PropertyPage* page) {
  return SetActivePage(GetPageIndex(page));
}

// The title is kept in every mode because MakeTemplate reads it for the next window. A child sheet
// has no caption bar, so its window text is left alone.
void PropertySheet::SetTitle(const std::string& title) {
  title_ = title;
  if (created() && mode_ != Mode::kChild) SetText(title);
}

// Looked up by its id on each call and not stored, so there is no pointer to go stale. Null before
// the window or the tab control exists, which callers must check.
TabCtrl* PropertySheet::GetTabControl() const {
  if (!created()) return nullptr;
  return dynamic_cast<TabCtrl*>(GetChild(sheet_id::kTabControl));
}

DialogTemplate PropertySheet::MakeTemplate() const {
  DialogTemplate t;
  t.caption = title_;
  switch (mode_) {
    case Mode::kModal:
      t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
      break;
    case Mode::kModeless:
      t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kVisible | ds::kModalFrame;
      break;
    case Mode::kChild:
      t.style = ws::kChild | ws::kVisible | ws::kClipSiblings | ds::kControl;
      t.caption.clear();
      break;
  }
  // The real size follows the pages once the sheet knows its base units.
  t.units = DialogUnits{0, 0, 100, 50};
  return t;
}

// `mode_` has to be set first, as MakeTemplate, OnInitDialog and Layout all choose by it. A sheet
// that already has a window answers -1 and keeps its mode.
intptr_t PropertySheet::DoModal() {
  if (created()) return -1;
  mode_ = Mode::kModal;
  SetTemplate(MakeTemplate());
  return Dialog::DoModal();
}

// A null parent keeps the one given to the constructor or an earlier call.
bool PropertySheet::Create(Window* parent) {
  if (created()) return false;
  mode_ = Mode::kModeless;
  if (parent) SetParentWindow(parent);
  return CreateFromTemplate(MakeTemplate(), parentWindow(), false);
}

bool PropertySheet::CreateAsChild(Window* parent, const Rect& rect, int id) {
  if (created() || !parent) return false;
  mode_ = Mode::kChild;
  // Stored before the window is made, because Layout, called from OnInitDialog, places the sheet
  // by it. An empty rectangle keeps its corner and takes its size from the largest page.
  childRect_ = rect;
  SetParentWindow(parent);
  if (!CreateFromTemplate(MakeTemplate(), parent, false)) return false;
  SetId(id);
  return true;
}

bool PropertySheet::OnInitDialog() {
  Dialog::OnInitDialog();
  const gfx::Font* font = dialogFont();
  Window* tab =
      CreateWindowOfClass(control_class::kTabControl, std::string(),
                          ws::kChild | ws::kVisible | ws::kTabStop | ws::kGroup | ws::kClipSiblings,
                          0, Rect{0, 0, 100, 100}, this, sheet_id::kTabControl);
  if (!tab) return false;
  tab->Send(msg::kSetFont, reinterpret_cast<WPARAM>(font), 0);
  TabCtrl* tabs = GetTabControl();
  // Pages keep a change marked before the sheet was made.
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (tabs) tabs->InsertItem(int(i), pages_[i]->caption());
  }

  if (mode_ != Mode::kChild) {
    struct ButtonSpec {
      int id;
      const char* text;
      uint32_t type;
      bool shown;
    };
    // All four buttons are created in a modeless sheet too, only hidden, so that ShowCloseButton
    // has a Cancel button to turn into Close. A child sheet gets none.
    const bool modal = mode_ == Mode::kModal;
    const ButtonSpec buttons[] = {
        {sheet_id::kOk, "OK", bs::kDefPushButton, modal},
        {sheet_id::kCancel, "Cancel", bs::kPushButton, modal},
        {sheet_id::kApply, "&Apply", bs::kPushButton, modal && !(options_ & psh::kNoApplyNow)},
        {sheet_id::kHelp, "Help", bs::kPushButton, modal && (options_ & psh::kHasHelp)},
    };
    for (const ButtonSpec& b : buttons) {
      Window* w =
          CreateWindowOfClass(control_class::kButton, b.text,
                              ws::kChild | ws::kTabStop | b.type | (b.shown ? ws::kVisible : 0), 0,
                              Rect{0, 0, 10, 10}, this, b.id);
      if (!w) return false;
      w->Send(msg::kSetFont, reinterpret_cast<WPARAM>(font), 0);
    }
    // Apply starts disabled unless a page was marked changed before the sheet was made.
    UpdateApplyButton();
    SetDefID(sheet_id::kOk);
  }
  // Must come before the first ShowPage, which places the new page in the area the tab control
  // leaves for it.
  Layout();

  // A sheet may run more than once. With the index of the last run still here, ShowPage would take
  // that page for already shown and return without creating its window.
  active_ = -1;
  if (!pages_.empty()) {
    // The pages can't be empty here, as clamp needs an upper bound not below the lower. With 3
    // pages a start of 7 gives 2 and -1 gives 0. If that page refuses, page 0 is tried; if it
    // refuses too, the sheet opens with no active page.
    const int first = std::clamp(start_, 0, GetPageCount() - 1);
    if (!ShowPage(first, false, false) && first != 0) ShowPage(0, false, false);
  }
  // The first control of the page takes the focus when the sheet is first
  // activated; a child sheet leaves the focus to its parent.
  pendingFocus_ = mode_ != Mode::kChild;
  return false;
}

Rect PropertySheet::PageArea() const {
  TabCtrl* tab = GetTabControl();
  if (!tab) return Rect{};
  Rect r = tab->GetRectInParent();
  tab->AdjustRect(false, &r);
  return r;
}

// Moves hidden pages as well, so a later switch only has to show them. Pages without a window are
// skipped, since ShowPage places them when it creates them.
void PropertySheet::FitPages() {
  const Rect area = PageArea();
  for (PropertyPage* page : pages_)
    if (page->created() && page->GetParent() == this)
      page->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                         swp::kNoZOrder | swp::kNoActivate);
}

// Works from the inside out: the largest page gives the tab control's size, that and the button
// row give the client area, and the frame is added last. A child sheet instead fills its own
// rectangle with the tab control.
void PropertySheet::Layout() {
  TabCtrl* tab = GetTabControl();
  if (!tab) return;
  Size largest{};
  for (PropertyPage* page : pages_) {
    const Size s = page->TemplateSize();
    largest.cx = std::max(largest.cx, s.cx);
    largest.cy = std::max(largest.cy, s.cy);
  }
  Rect tabSize{0, 0, largest.cx, largest.cy};
  // Turns the page's rectangle into that of a tab control around it. Its corner may move too, so
  // only the width and height are used below.
  tab->AdjustRect(true, &tabSize);

  if (mode_ == Mode::kChild) {
    Rect r = childRect_;
    if (r.Width() <= 0 || r.Height() <= 0)
      r = Rect{r.left, r.top, r.left + tabSize.Width(), r.top + tabSize.Height()};
    MoveWindow(r);
    const Rect client = GetClientRect();
    tab->MoveWindow(client);
    FitPages();
    return;
  }

  // Dialog units are quarters of the base width across and eighths of the base height down: 50
  // units at a base width of 8 are 50 * 8 / 4 = 100 pixels.
  const Size bu = baseUnits();
  const int32_t mx = MultiplyDivide(kMargin, bu.cx, 4);
  const int32_t my = MultiplyDivide(kMargin, bu.cy, 8);
  const int32_t bw = MultiplyDivide(kButtonWidth, bu.cx, 4);
  const int32_t bh = MultiplyDivide(kButtonHeight, bu.cy, 8);
  const int32_t gap = MultiplyDivide(kButtonGap, bu.cx, 4);

  // The row holds the buttons shown; a modeless sheet shows none, and keeps
  // them hidden just below its client area.
  std::vector<Window*> row;
  for (int id : {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply, sheet_id::kHelp}) {
    Window* b = GetDlgItem(id);
    // A button counts by its own style bit, whether or not the sheet's window is visible yet.
    if (b && (b->style() & ws::kVisible)) row.push_back(b);
  }
  const int32_t count = int32_t(row.size());
  // Three buttons of 100 with gaps of 8 take 3 * 100 + 2 * 8 = 316. With a tab control 400 wide
  // and margins of 10 the client area is 420, the row starts at 420 - 10 - 316 = 94 and its last
  // button ends at 410, level with the tab control's right edge.
  const int32_t rowWidth = count > 0 ? count * bw + (count - 1) * gap : 0;
  const int32_t clientW = std::max(tabSize.Width(), rowWidth) + 2 * mx;
  tab->MoveWindow(Rect{mx, my, clientW - mx, my + tabSize.Height()});
  const int32_t rowTop = my + tabSize.Height() + my;
  // Without buttons the client area ends where the row would begin, which puts the hidden buttons
  // just outside it.
  const int32_t clientH = count > 0 ? rowTop + bh + my : rowTop;
  int32_t x = clientW - mx - rowWidth;
  for (Window* b : row) {
    b->MoveWindow(Rect{x, rowTop, x + bw, rowTop + bh});
    x += bw + gap;
  }
  // Hidden buttons wait at the right end of the row.
  for (int id : {sheet_id::kOk, sheet_id::kCancel, sheet_id::kApply, sheet_id::kHelp}) {
    Window* b = GetDlgItem(id);
    if (b && !(b->style() & ws::kVisible))
      b->MoveWindow(Rect{clientW - mx - bw, rowTop, clientW - mx, rowTop + bh});
  }

  const Rect wr = GetWindowRect();
  const Rect cr = GetClientRect();
  // The difference between window and client size is the frame: a window of 300 with a client area
  // of 284 adds 16 to the width wanted.
  const int32_t outerW = clientW + wr.Width() - cr.Width();
  const int32_t outerH = clientH + wr.Height() - cr.Height();
  Window* owner = GetOwner();
  const Rect over = owner && owner->IsVisible() ? owner->GetWindowRect() : GetWorkArea();
  SetWindowPos(nullptr, over.left + (over.Width() - outerW) / 2,
               over.top + (over.Height() - outerH) / 2, outerW, outerH,
               swp::kNoZOrder | swp::kNoActivate);
  FitPages();
}

// Leaves Cancel as the only button, with a new text but the same id, so pressing it still takes
// the Cancel path. It does nothing for a child sheet or before the buttons exist.
void PropertySheet::ShowCloseButton(const std::string& text) {
  Window* close = GetDlgItem(sheet_id::kCancel);
  if (!close || mode_ == Mode::kChild) return;
  for (int id : {sheet_id::kOk, sheet_id::kApply, sheet_id::kHelp}) {
    Window* b = GetDlgItem(id);
    if (!b) continue;
    b->Show(sw::kHide);
    // Resets the push style of each button being hidden, so that none keeps the default look once
    // Cancel becomes the default below.
    SetPushStyle(b, bs::kPushButton);
  }
  close->SetText(text);
  const Size bu = baseUnits();
  const int32_t mx = MultiplyDivide(kMargin, bu.cx, 4);
  const int32_t my = MultiplyDivide(kMargin, bu.cy, 8);
  const Rect client = GetClientRect();
  const Rect at = close->GetRectInParent();
  const int32_t top = at.top;
  close->MoveWindow(
      Rect{client.right - mx - at.Width(), top, client.right - mx, top + at.Height()});
  close->Show(sw::kShow);
  SetDefID(sheet_id::kCancel);
  // Only a modeless sheet normally needs the extra height, as its client area ends at the row's
  // top. With the row at 300, a button 25 high, a margin of 6 and a client bottom of 300, the
  // window grows by 31. A modal sheet already has the room and gets 0.
  const int32_t grow = std::max(0, top + at.Height() + my - client.bottom);
  if (grow > 0) {
    const Rect wr = GetWindowRect();
    SetWindowPos(nullptr, 0, 0, wr.Width(), wr.Height() + grow,
                 swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
  }
}

// Falls back to the tab control when the page has no control to stop at. For a child sheet the
// move goes through the parent, which is the dialog whose keyboard the page's controls have
// joined.
void PropertySheet::FocusFirstPageControl() {
  PropertyPage* page = GetActivePage();
  Window* target = page && page->created() ? GetNextDlgTabItem(page, nullptr, false) : nullptr;
  if (!target) target = GetTabControl();
  if (!target) return;
  Window* keyboardOwner = mode_ == Mode::kChild ? GetParent() : this;
  ui::GotoDlgCtrl(keyboardOwner, target);
}

// The one place that changes the shown page. The old page is asked first (when `askLeaving` is
// set), then the new one is created if needed and asked, and only then are windows shown and
// hidden and `active_` changed, so a refusal leaves the old page in place. Asking for the active
// page answers true without calling either page.
bool PropertySheet::ShowPage(int index, bool askLeaving, bool focusPage) {
  if (index < 0 || index >= GetPageCount()) return false;
  if (index == active_) return true;
  PropertyPage* old = GetActivePage();
  const bool oldLive = old && old->created();
  if (askLeaving && oldLive && !old->OnKillActive()) return false;
  PropertyPage* page = pages_[size_t(index)];
  TabCtrl* tab = GetTabControl();
  if (!page->created()) {
    if (!page->CreateInSheet(this) || !IsWindow(this)) {
      if (tab) tab->SetCurSel(active_);
      return false;
    }
    // The page comes right after the tab control in the Tab order (above it
    // in Z order), before the sheet's buttons.
    const Rect area = PageArea();
    Window* above = tab ? tab->GetPrevSibling() : nullptr;
    page->SetWindowPos(above == page ? nullptr : above, area.left, area.top, area.Width(),
                       area.Height(), swp::kNoActivate);
  }
  if (!page->OnSetActive()) {
    if (tab) tab->SetCurSel(active_);
    return false;
  }
  // Read before the old page is hidden, since hiding it can take the focus away. Focus that was in
  // the old page follows to the new one; focus elsewhere, such as on the tabs, stays there unless
  // `focusPage` is set.
  const bool focusWasInOld = oldLive && FocusInside(old);
  page->Show(sw::kShow);
  if (oldLive && old != page) old->Show(sw::kHide);
  active_ = index;
  if (tab) tab->SetCurSel(index);
  if (focusPage || focusWasInOld) FocusFirstPageControl();
  return true;
}

void PropertySheet::PageChanged(PropertyPage* page, bool changed) {
  if (GetPageIndex(page) < 0) return;
  page->modified_ = changed;
  UpdateApplyButton();
}

// Apply is enabled while at least one page is marked changed. Child sheets have no such button,
// and the call then does nothing.
void PropertySheet::UpdateApplyButton() {
  Window* apply = created() ? GetDlgItem(sheet_id::kApply) : nullptr;
  if (!apply) return;
  const bool any =
      std::any_of(pages_.begin(), pages_.end(), [](const PropertyPage* p) { return p->modified_; });
  apply->Enable(any);
}

// The active page must first pass OnKillActive, although it is not being left. Then every page
// with a window applies in order; pages never shown have no controls to read. At the first refusal
// the walk stops and that page is shown. The changed flags are then all kept, though the pages
// before it have already applied.
bool PropertySheet::Apply() {
  PropertyPage* active = GetActivePage();
  if (active && active->created() && !active->OnKillActive()) return false;
  // A page may remove pages while it applies: walk a copy, skipping pages
  // that went.
  const std::vector<PropertyPage*> pages = pages_;
  for (PropertyPage* page : pages) {
    // The membership test has to come first: a page that went may have been deleted, and its
    // pointer may then be compared but not followed.
    if (GetPageIndex(page) < 0 || !page->created()) continue;
    if (!page->OnApply()) {
      // Looked up again, because pages removed inside OnApply shift the indexes or take this page
      // out altogether.
      const int index = GetPageIndex(page);
      if (index >= 0 && index != active_) ShowPage(index, false, true);
      return false;
    }
  }
  for (PropertyPage* page : pages_)
    page->modified_ = false;
  UpdateApplyButton();
  return true;
}

// Sends the same command a click would, so a press from code takes the same path as one by the
// user. Unknown button numbers are ignored.
void PropertySheet::PressButton(WPARAM button) {
  int id = 0;
  switch (button) {
    case psbtn::kOk:
      id = sheet_id::kOk;
      break;
    case psbtn::kApplyNow:
      id = sheet_id::kApply;
      break;
    case psbtn::kCancel:
      id = sheet_id::kCancel;
      break;
    case psbtn::kHelp:
      id = sheet_id::kHelp;
      break;
    default:
      return;
  }
  Send(msg::kCommand, MakeWParam(uint16_t(id), bn::kClicked),
       reinterpret_cast<LPARAM>(GetDlgItem(id)));
}

void PropertySheet::EndSheet(int code) {
  switch (mode_) {
    case Mode::kModal:
      EndDialog(code);
      break;
    case Mode::kModeless:
      // The object may delete itself with its window: nothing after this.
      Destroy();
      break;
    // A child sheet is part of its parent's window, so neither OK nor Cancel closes it here.
    case Mode::kChild:
      break;
  }
}

// A page that refuses keeps the sheet open.
void PropertySheet::OnOK() {
  if (Apply()) EndSheet(dlgid::kOk);
}

// The active page may refuse first. After that, pages with a window are reset, walking a copy for
// the same reason as in Apply.
void PropertySheet::OnCancel() {
  PropertyPage* active = GetActivePage();
  if (active && active->created() && !active->OnQueryCancel()) return;
  const std::vector<PropertyPage*> pages = pages_;
  for (PropertyPage* page : pages)
    if (GetPageIndex(page) >= 0 && page->created()) page->OnReset();
  // The changes are given up: a later run starts with none.
  for (PropertyPage* page : pages_)
    page->modified_ = false;
  EndSheet(dlgid::kCancel);
}

// True means the command is dealt with and goes no further.
bool PropertySheet::OnCommand(int commandId, int code, Window*) {
  // A modeless sheet's hidden OK and Apply do nothing (Enter reaches OK
  // whether or not it shows); Cancel stays, as Esc always cancels.
  if (mode_ == Mode::kModeless && (commandId == sheet_id::kOk || commandId == sheet_id::kApply)) {
    Window* button = GetDlgItem(commandId);
    if (button && !(button->style() & ws::kVisible)) return true;
  }
  if (commandId == sheet_id::kApply && code == bn::kClicked) {
    Apply();
    return true;
  }
  return false;
}

LRESULT PropertySheet::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kNotify: {
      const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
      TabCtrl* tab = GetTabControl();
      // Notifications from other controls go on to Dialog.
      if (!header || !tab || header->from != tab) break;
      if (header->code == tcn::kSelChanging) {
        PropertyPage* page = GetActivePage();
        // An answer of 1 forbids the switch. The leaving page is asked here, while it is still
        // selected, so kSelChange below calls ShowPage without asking it a second time.
        return page && page->created() && !page->OnKillActive() ? 1 : 0;
      }
      if (header->code == tcn::kSelChange) {
        if (!ShowPage(tab->GetCurSel(), false, false) && IsWindow(tab)) tab->SetCurSel(active_);
        return 0;
      }
      break;
    }
    case psm::kSetCurSel: {
      auto* page = reinterpret_cast<PropertyPage*>(lParam);
      // A page in lParam wins over the index in wParam. A page from another sheet gives index -1,
      // and the answer is 0.
      return SetActivePage(page ? GetPageIndex(page) : int(wParam)) ? 1 : 0;
    }
    case psm::kChanged:
    case psm::kUnchanged: {
      // The address is matched against the list before use, so a message naming a page that has
      // left is ignored.
      for (PropertyPage* page : pages_)
        if (reinterpret_cast<WPARAM>(page) == wParam) PageChanged(page, message == psm::kChanged);
      return 0;
    }
    case psm::kApply:
      return Apply() ? 1 : 0;
    case psm::kSetTitle:
      SetTitle(lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case psm::kPressButton:
      PressButton(wParam);
      return 0;
    case psm::kGetTabControl:
      return reinterpret_cast<LRESULT>(GetTabControl());
    case psm::kGetCurrentPageWindow: {
      PropertyPage* page = GetActivePage();
      return page && page->created() ? reinterpret_cast<LRESULT>(page) : 0;
    }
    case msg::kSize: {
      const LRESULT r = Dialog::WindowProc(message, wParam, lParam);
      // Only a child sheet follows its window's size. The other modes are sized once by Layout
      // around their pages.
      if (mode_ == Mode::kChild) {
        if (TabCtrl* tab = GetTabControl()) {
          tab->MoveWindow(GetClientRect());
          FitPages();
        }
      }
      return r;
    }
    case msg::kActivate: {
      const LRESULT r = Dialog::WindowProc(message, wParam, lParam);
      // A zero low word means the window is being deactivated. The flag is cleared on the first
      // activation, so coming back to the sheet later does not move the focus to the page's first
      // control again.
      if (LowWord(wParam) != 0 && pendingFocus_ && IsWindow(this)) {
        pendingFocus_ = false;
        FocusFirstPageControl();
      }
      return r;
    }
    default:
      break;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

bool PropertySheet::PreTranslateMessage(Message& message) {
  // Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift or Page Up
  // to the previous one, from anywhere in the sheet.
  if (message.message == msg::kKeyDown && GetKeyState(vk::kControl) < 0 &&
      GetKeyState(vk::kMenu) >= 0 &&
      (message.window == this || (message.window && message.window->IsChildOf(this)))) {
    int step = 0;
    if (message.wParam == vk::kTab)
      step = GetKeyState(vk::kShift) < 0 ? -1 : 1;
    else if (message.wParam == vk::kNext)
      step = 1;
    else if (message.wParam == vk::kPrior)
      step = -1;
    if (step != 0) {
      const int n = GetPageCount();
      // Adding `n` keeps the sum from going negative, so the pages wrap both ways: with 3 pages,
      // back from 0 is (0 - 1 + 3) % 3 = 2 and on from 2 is (2 + 1 + 3) % 3 = 0. The leaving page
      // is asked and may refuse.
      if (n > 1) ShowPage(((active_ < 0 ? 0 : active_) + step + n) % n, true, false);
      // The key is used up even with a single page or after a refusal, so the focused control
      // never sees it.
      return true;
    }
  }
  return Dialog::PreTranslateMessage(message);
}

}  // namespace ui
