// The Properties panel's frame, panel and page base, the request table that
// tells which page a request or a selection shows, the page table the pages
// fill, and the main frame's switching of pages.
#include "editors/property_panel.h"

#include <utility>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/glyph.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/mdi.h"

namespace {

// One row of the request table; the sub-kind -1 stands for the glyph's
// second selection value (the node page's).
struct PROPERTY_ROW {
  int page;
  int32_t titleId;
  int pageCode;
  int subKind;
  bool focus;
};

constexpr int kSelectionPartSubKind = -1;

// Indexed by the request code (or selection kind) 0 .. 19.
constexpr PROPERTY_ROW kPropertyRows[] = {
    {kGlyphPage, property_title::kGlyph, 4, 0, false},                    // 0
    {kNodePage, property_title::kNode, 1, kSelectionPartSubKind, true},   // 1
    {kGuidePage, property_title::kGuide, 2, 1, true},                     // 2
    {kGuidePage, property_title::kGuide, 2, 2, true},                     // 3
    {kHintPage, property_title::kHint, 3, 1, true},                       // 4
    {kHintPage, property_title::kHint, 3, 2, true},                       // 5
    {kMetricsPage, property_title::kMetrics, 6, 0, true},                 // 6
    {kMetricsPage, property_title::kMetrics, 6, 0, true},                 // 7
    {kBasePage, property_title::kBaseline, 7, 0, true},                   // 8
    {kBasePage, property_title::kBaseline, 7, 0, true},                   // 9
    {kGlyphPage, property_title::kGlyph, 4, 0, false},                    // 10
    {kSelectionPage, property_title::kSelection, 5, 0, true},             // 11
    {kLinkPage, property_title::kLink, 8, 1, true},                       // 12
    {kLinkPage, property_title::kLink, 8, 2, true},                       // 13
    {kGlyphPage, property_title::kGlyph, 4, 0, false},                    // 14
    {kGlobalGuidePage, property_title::kGuide, 9, 1, true},               // 15
    {kGlobalGuidePage, property_title::kGuide, 9, 2, true},               // 16
    {kNodePage, property_title::kNode, 1, kSelectionPartSubKind, false},  // 17
    {kNoPropertyPage, 0, 0, 0, false},                                    // 18
    {kAnchorsPage, property_title::kAnchors, 10, 0, true},                // 19
};
constexpr int kPropertyRowCount = int(sizeof(kPropertyRows) / sizeof(kPropertyRows[0]));

// One entry of the page table per kind, in the panel's order: the page
// class, its template and the size of its stand-in in dialog units (the
// pages' own templates decide their sizes once they exist).
struct PROPERTY_PAGE_ROW {
  const char* className;
  int32_t templateId;
  int16_t width, height;
};

constexpr PROPERTY_PAGE_ROW kPageRows[kPropertyPageCount] = {
    {"CNodeProp", 27295, 110, 98},        {"CGuideProp", 27291, 110, 50},
    {"CHintProp", 27292, 110, 50},        {"CGlyphProp", 27290, 110, 169},
    {"CPropSelection", 27296, 110, 86},   {"CPropMetrics", 27294, 110, 54},
    {"CPropBase", 27289, 110, 61},        {"CPropLink", 27293, 110, 60},
    {"CGlobalGuideProp", 27291, 110, 50}, {"CPropAnchors", 27311, 110, 120},
};

PROPERTY_PAGE_MAKER& PageMaker(int kind) {
  static PROPERTY_PAGE_MAKER makers[kPropertyPageCount];
  return makers[kind];
}

// What makes the page of a kind when no factory replaces the table.
std::unique_ptr<CParentProperty> MakeTablePage(int kind) {
  if (kind < 0 || kind >= kPropertyPageCount) return nullptr;
  if (const PROPERTY_PAGE_MAKER& make = PageMaker(kind)) return make();
  return std::make_unique<CStandInPropertyPage>(kind);
}

PROPERTY_PAGE_FACTORY& InstalledPageFactory() {
  static PROPERTY_PAGE_FACTORY factory;
  return factory;
}

void RegisterPropertyPanelTemplate() {
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CPropertyPanel::kTemplateId,
                               &PropertyPanelTemplate());
    return true;
  }();
  (void)done;
}

}  // namespace

PROPERTY_REQUEST PropertyRequestOf(int code, int selectionPart, intptr_t argument) {
  PROPERTY_REQUEST request;
  request.argument = argument;
  if (code < 0 || code >= kPropertyRowCount) return request;
  const PROPERTY_ROW& row = kPropertyRows[code];
  request.page = row.page;
  request.templateId = PropertyPageTemplateId(row.page);
  request.titleId = row.titleId;
  request.pageCode = row.pageCode;
  request.focus = row.focus;
  request.subKind = row.subKind;
  if (row.subKind == kSelectionPartSubKind) {
    request.subKind = selectionPart;
    // Wrapping: the argument comes from a message and may be anything.
    if (selectionPart == 1) request.argument = intptr_t(uintptr_t(argument) - 1);
  }
  return request;
}

const char* PropertyPageClassName(int kind) {
  return kind >= 0 && kind < kPropertyPageCount ? kPageRows[kind].className : "";
}

int32_t PropertyPageTemplateId(int kind) {
  return kind >= 0 && kind < kPropertyPageCount ? kPageRows[kind].templateId : 0;
}

// ---------------------------------------------------------------------------
// The page base.

CParentProperty::CParentProperty(int32_t templateId) {
  SetTemplateId(templateId);
}

CParentProperty::~CParentProperty() {
  // The window goes while the page is still whole.
  if (created()) Destroy();
}

void CParentProperty::Store(ui::MDIChildWindow*, int) {}
void CParentProperty::Load(ui::MDIChildWindow*, intptr_t, int) {}
void CParentProperty::SetSelectionKind(int kind) {
  selectionKind_ = kind;
}

void CParentProperty::OnEnter() {
  ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 1, 0);
}

void CParentProperty::OnOK() {
  OnEnter();
}

void CParentProperty::OnCancel() {
  ui::SendToMainWindow(WMX_REQUEST, 2006, 0);
  // The page sits in the panel, the panel in the frame.
  if (ui::Window* panel = GetParent())
    if (ui::Window* frame = panel->GetParent()) frame->Show(ui::sw::kHide);
}

bool CParentProperty::CreatePage(ui::Window* panel) {
  if (!Create(panel)) return false;
  const ui::Rect r = GetWindowRect();
  pageWidth_ = r.Width();
  pageHeight_ = r.Height();
  return true;
}

PROPERTY_PAGE_FACTORY SetPropertyPageFactory(PROPERTY_PAGE_FACTORY factory) {
  return std::exchange(InstalledPageFactory(), std::move(factory));
}

PROPERTY_PAGE_MAKER RegisterPropertyPage(int kind, PROPERTY_PAGE_MAKER make) {
  if (kind < 0 || kind >= kPropertyPageCount) return nullptr;
  return std::exchange(PageMaker(kind), std::move(make));
}

CStandInPropertyPage::CStandInPropertyPage(int kind)
    : CParentProperty(PropertyPageTemplateId(kind)), kind_(kind) {
  // The page's template id stays its own; the stand-in's empty template is
  // handed over directly, so that the page's real template can be
  // registered under that id without meeting this one.
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
  if (kind >= 0 && kind < kPropertyPageCount)
    t.units = {0, 0, kPageRows[kind].width, kPageRows[kind].height};
  SetTemplate(t);
}

// ---------------------------------------------------------------------------
// The panel.

const ui::DialogTemplate& PropertyPanelTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    // Empty: the panel takes the size of the page it shows. Not a control
    // parent: the pages' controls join the panel's keyboard, so that Enter
    // and Esc in any page reach the panel and through it the page.
    d.style = ui::ws::kChild | ui::ws::kVisible;
    return d;
  }();
  return t;
}

CPropertyPanel::CPropertyPanel() : ui::Dialog(kTemplateId) {
  const PROPERTY_PAGE_FACTORY& factory = InstalledPageFactory();
  for (int kind = 0; kind < kPropertyPageCount; ++kind)
    pages_[kind] = factory ? factory(kind) : MakeTablePage(kind);
  currentPage_ = pages_[kGlyphPage].get();
}

CPropertyPanel::~CPropertyPanel() {
  // The window (and the page's window inside it) go before the pages.
  if (created()) Destroy();
}

bool CPropertyPanel::CreatePanel(ui::Window* frame) {
  RegisterPropertyPanelTemplate();
  if (!Create(frame)) return false;
  SetWindowPos(nullptr, panelRect_.left, panelRect_.top, panelRect_.Width(), panelRect_.Height(),
               ui::swp::kNoZOrder | ui::swp::kNoActivate);
  return true;
}

CParentProperty* CPropertyPanel::page(int kind) const {
  if (kind < 0 || kind >= kPropertyPageCount) return nullptr;
  return pages_[kind].get();
}

bool CPropertyPanel::SwitchPage(int kind) {
  if (currentPage_ && currentPage_->created()) currentPage_->Destroy();
  currentPage_ = page(kind);
  currentKind_ = kind;
  if (!currentPage_) return true;
  if (!currentPage_->CreatePage(this)) {
    currentPage_ = nullptr;
    currentPageCode_ = 0;
    return false;
  }
  panelRect_ = {0, 0, currentPage_->pageWidth(), currentPage_->pageHeight()};
  return true;
}

void CPropertyPanel::OnOK() {
  if (currentPage_ && currentPage_->created()) currentPage_->OnOK();
}

void CPropertyPanel::OnCancel() {
  if (currentPage_ && currentPage_->created()) currentPage_->OnCancel();
}

ui::LRESULT CPropertyPanel::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kClose) {
    Show(ui::sw::kHide);
    return 0;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The frame.

CPropertyFrame::CPropertyFrame() = default;

CPropertyFrame::~CPropertyFrame() {
  if (created()) Destroy();
}

bool CPropertyFrame::CreateFrame(ui::Window* owner) {
  return CreateMiniFrame(StringFromTable(property_title::kGlyph),
                         ui::ws::kPopupWindow | ui::ws::kDlgFrame | ui::mfs::kSyncActive,
                         ui::Rect{}, owner);
}

void CPropertyFrame::FitToPanel() {
  const ui::Rect inner = panel_->panelRect();
  constexpr uint32_t kFlags = ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate;
  // The frame's borders and caption are measured on a window large enough
  // to hold them (it is made empty).
  if (GetClientRect().IsEmpty()) SetWindowPos(nullptr, 0, 0, inner.Width(), inner.Height(), kFlags);
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  SetWindowPos(nullptr, 0, 0, inner.Width() + window.Width() - client.Width(),
               inner.Height() + window.Height() - client.Height(), kFlags);
}

bool CPropertyFrame::ShowPage(const PROPERTY_REQUEST& request) {
  if (!panel_ || request.pageCode == panel_->currentPageCode()) return false;
  if (!panel_->SwitchPage(request.page)) return false;
  FitToPanel();
  const ui::Rect r = panel_->panelRect();
  panel_->MoveWindow(r);
  if (CParentProperty* page = panel_->currentPage(); page && page->created()) page->MoveWindow(r);
  SetText(StringFromTable(request.titleId));
  return true;
}

ui::LRESULT CPropertyFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      if (MiniFrameWindow::WindowProc(message, wParam, lParam) == -1) return -1;
      // Without its panel the frame has nothing to show.
      auto panel = std::make_unique<CPropertyPanel>();
      if (!panel->CreatePanel(this)) return -1;
      panel_ = std::move(panel);
      FitToPanel();
      return 0;
    }
    case ui::msg::kClose:
      Show(ui::sw::kHide);
      return 0;
    case ui::msg::kActivate: {
      const ui::LRESULT result = MiniFrameWindow::WindowProc(message, wParam, lParam);
      if (panel_ && panel_->created()) panel_->Send(message, wParam, lParam);
      return result;
    }
    default:
      return MiniFrameWindow::WindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// The main frame's side.

namespace {

// Requests with a meaning of their own besides their page.
constexpr int kGlyphRequest = 0;        // a view's refresh
constexpr int kShowGlyphRequest = 14;   // shows the frame even without a glyph window
constexpr int kFollowNodeRequest = 17;  // only while the frame is shown
constexpr int kFocusBackRequest = 2006;

// Sets a flag for as long as it lives.
class BusyScope {
 public:
  explicit BusyScope(bool* flag) : flag_(flag) { *flag_ = true; }
  ~BusyScope() { *flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool* flag_;
};

}  // namespace

int32_t PropertyFramePlace(int32_t stored, int32_t screen) {
  return uint32_t(stored) > uint32_t(screen) ? screen : stored;
}

CPropertySwitcher::CPropertySwitcher(PROPERTY_HOST* host) : host_(host) {}

CPropertySwitcher::~CPropertySwitcher() = default;

bool CPropertySwitcher::FrameExists() const {
  return frame_ && frame_->created() && frame_->panel();
}

bool CPropertySwitcher::FrameVisible() const {
  return FrameExists() && frame_->IsVisible();
}

void CPropertySwitcher::Show() {
  if (!FrameExists()) {
    frame_.reset();
    auto frame = std::make_unique<CPropertyFrame>();
    // A frame that could not be made is dropped; the panel stays absent.
    if (!frame->CreateFrame(host_->HostWindow())) return;
    const int32_t x = PropertyFramePlace(host_->ReadGeneralInt("PropertiesPosX", 100),
                                         ui::GetSystemMetric(ui::sm::kCxScreen));
    const int32_t y = PropertyFramePlace(host_->ReadGeneralInt("PropertiesPosY", 300),
                                         ui::GetSystemMetric(ui::sm::kCyScreen));
    frame->SetWindowPos(nullptr, x, y, 0, 0,
                        ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    frame_ = std::move(frame);
  }
  if (!frame_->IsVisible()) frame_->Show(ui::sw::kShow);
}

void CPropertySwitcher::Hide() {
  if (FrameVisible()) frame_->Show(ui::sw::kHide);
}

void CPropertySwitcher::SavePosition() {
  if (!FrameExists()) return;
  const ui::Rect r = frame_->GetWindowRect();
  host_->WriteGeneralInt("PropertiesPosX", r.left);
  host_->WriteGeneralInt("PropertiesPosY", r.top);
}

void CPropertySwitcher::RefreshGlyphPage() {
  if (!FrameVisible()) return;
  CPropertyPanel* panel = frame_->panel();
  if (panel->currentPageCode() != PropertyRequestOf(kGlyphRequest, 0, 0).pageCode) return;
  CParentProperty* page = panel->page(kGlyphPage);
  if (!page || !page->created()) return;
  BusyScope busy(&busy_);
  page->Load(host_->ActiveGlyphFrame(), 0, 0);
}

ui::LRESULT CPropertySwitcher::Update(int code, ui::LPARAM argument) {
  // 1. Show the frame and hand its page the keyboard.
  if (code == kFocusRequest) {
    Show();
    if (!FrameExists()) return 0;
    CParentProperty* page = frame_->panel()->currentPage();
    if (page && page->created()) {
      BusyScope busy(&busy_);
      page->SetFocus();
    }
    return 0;
  }
  // 2. Nothing to show without a font, nor without a glyph unless the glyph
  // page is asked for.
  ui::MDIChildWindow* glyphWindow = host_->ActiveGlyphFrame();
  GLYPH_WINDOW_HOOKS* hooks = glyphWindow ? host_->ActiveGlyphHooks() : nullptr;
  if (!hooks) glyphWindow = nullptr;
  if (!host_->HasCurrentFont()) {
    Hide();
    return 0;
  }
  GLYPH* glyph = host_->CurrentGlyph();
  if (!glyph && code != kGlyphRequest && code != kShowGlyphRequest) {
    Hide();
    return 0;
  }
  // 3. Whether the request goes on, and whether it shows the frame.
  if (!glyphWindow) {
    if (code == kShowGlyphRequest)
      Show();
    else if (code != kGlyphRequest)
      return 0;
  } else if (code == kGlyphRequest) {
    // While the window has a view, only that view's own refresh counts.
    ui::Window* view = hooks->GlyphView();
    if (view && reinterpret_cast<ui::Window*>(argument) != view) return 0;
  } else if (code == kFollowNodeRequest) {
    if (!FrameVisible()) return 0;
  } else {
    Show();
  }
  // The glyph window hears of a frame it cannot have.
  if (!FrameExists()) {
    if (hooks) hooks->RequestProperties(0, 0);
    return 0;
  }
  // 4. The page shown keeps what the user typed before another is loaded.
  if (code != kFollowNodeRequest) Sync(0);
  BusyScope busy(&busy_);
  if (code != kFollowNodeRequest && hooks) hooks->RequestProperties(code, intptr_t(argument));
  // 5.
  const PROPERTY_REQUEST request =
      PropertyRequestOf(code, glyph ? glyph->selectedPart : 0, intptr_t(argument));
  if (request.page == kNoPropertyPage) {
    if (host_->HideFrameWithoutPage()) Hide();
    return 0;
  }
  // 6.
  const bool switched = frame_->ShowPage(request);
  CPropertyPanel* panel = frame_->panel();
  CParentProperty* page = panel->currentPage();
  // A page whose window could not be made leaves the frame without a page
  // for this request.
  if (!switched && panel->currentPageCode() != request.pageCode) return 0;
  // 7.
  if (page && page->created()) {
    page->SetSelectionKind(glyph ? glyph->selectedKind : 0);
    page->Load(glyphWindow, request.argument, request.subKind);
  }
  if (request.focus) {
    if (page && page->created()) page->SetFocus();
  } else if (switched) {
    host_->HostWindow()->Send(WMX_REQUEST, kFocusBackRequest, 0);
  }
  // 8.
  panel->SetCurrentPageCode(request.pageCode);
  return 0;
}

ui::LRESULT CPropertySwitcher::Sync(int focus) {
  // 1.
  if (busy_ || !FrameExists()) return 0;
  ui::MDIChildWindow* glyphWindow = host_->ActiveGlyphFrame();
  GLYPH_WINDOW_HOOKS* hooks = glyphWindow ? host_->ActiveGlyphHooks() : nullptr;
  GLYPH* glyph = hooks ? hooks->ViewGlyph() : nullptr;
  if (!glyph) return 0;
  // 2. Only the page shown has a window; the others are left alone.
  const PROPERTY_REQUEST request = PropertyRequestOf(glyph->selectedKind, 0, 0);
  CParentProperty* page = frame_->panel()->page(request.page);
  if (page && page->created()) page->Store(glyphWindow, request.subKind);
  // 3.
  if (focus != 0)
    if (ui::Window* view = hooks->GlyphView()) view->SetFocus();
  return 0;
}
