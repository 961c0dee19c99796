// The Properties panel's frame, panel and page base, and the request table
// that tells which page a request or a selection shows.
#include "editors/property_panel.h"

#include <utility>

#include "model/string_table.h"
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
    {kGlyphPage, property_title::kGlyph, 4, 0, false},                      // 0
    {kNodePage, property_title::kNode, 1, kSelectionPartSubKind, true},     // 1
    {kGuidePage, property_title::kGuide, 2, 1, true},                       // 2
    {kGuidePage, property_title::kGuide, 2, 2, true},                       // 3
    {kHintPage, property_title::kHint, 3, 1, true},                         // 4
    {kHintPage, property_title::kHint, 3, 2, true},                         // 5
    {kMetricsPage, property_title::kMetrics, 6, 0, true},                   // 6
    {kMetricsPage, property_title::kMetrics, 6, 0, true},                   // 7
    {kBasePage, property_title::kBaseline, 7, 0, true},                     // 8
    {kBasePage, property_title::kBaseline, 7, 0, true},                     // 9
    {kGlyphPage, property_title::kGlyph, 4, 0, false},                      // 10
    {kSelectionPage, property_title::kSelection, 5, 0, true},               // 11
    {kLinkPage, property_title::kLink, 8, 1, true},                         // 12
    {kLinkPage, property_title::kLink, 8, 2, true},                         // 13
    {kGlyphPage, property_title::kGlyph, 4, 0, false},                      // 14
    {kGlobalGuidePage, property_title::kGuide, 9, 1, true},                 // 15
    {kGlobalGuidePage, property_title::kGuide, 9, 2, true},                 // 16
    {kNodePage, property_title::kNode, 1, kSelectionPartSubKind, false},    // 17
    {kNoPropertyPage, 0, 0, 0, false},                                      // 18
    {kAnchorsPage, property_title::kAnchors, 10, 0, true},                  // 19
};
constexpr int kPropertyRowCount = int(sizeof(kPropertyRows) / sizeof(kPropertyRows[0]));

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

// ---------------------------------------------------------------------------
// The panel.

const ui::DialogTemplate& PropertyPanelTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    // Empty: the panel takes the size of the page it shows.
    d.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
    d.exStyle = ui::wsx::kControlParent;
    return d;
  }();
  return t;
}

CPropertyPanel::CPropertyPanel() : ui::Dialog(kTemplateId) {
  if (const PROPERTY_PAGE_FACTORY& factory = InstalledPageFactory())
    for (int kind = 0; kind < kPropertyPageCount; ++kind)
      pages_[kind] = factory(kind);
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

void CPropertyPanel::SwitchPage(int kind) {
  if (currentPage_ && currentPage_->created()) currentPage_->Destroy();
  currentPage_ = page(kind);
  currentKind_ = kind;
  if (!currentPage_) return;
  currentPage_->CreatePage(this);
  panelRect_ = {0, 0, currentPage_->pageWidth(), currentPage_->pageHeight()};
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
  panel_->SwitchPage(request.page);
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
    default:
      return MiniFrameWindow::WindowProc(message, wParam, lParam);
  }
}
