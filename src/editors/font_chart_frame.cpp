#include "editors/font_chart_frame.h"

#include <algorithm>
#include <string>

#include "appkit/font_print.h"
#include "appkit/wmx_messages.h"
#include "editors/new_glyph.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/resource_images.h"
#include "resources/resources.h"
#include "views/draw_resources.h"

namespace font_chart_frame_detail {

// The window's own commands.
constexpr uint32_t kDeselectGlyphsCommand = 32810;
constexpr uint32_t kDeselectCommand = 32895;
constexpr uint32_t kAddNoteCommand = 33264;
constexpr uint32_t kCreateGlyphsCommand = 33296;
constexpr uint32_t kPrintCommand = 57607;

// The interface command that shows the font's own encoding, and the
// queries the window answers.
constexpr intptr_t kCommandShowImported = 24;
constexpr intptr_t kQueryCopyFlag = 1002;
constexpr intptr_t kQueryEncodingSlot = 1003;

// The toolbar's button whose place the bar takes (its third item).
constexpr int kBarSlotIndex = 2;
constexpr int32_t kToolBarBorder = 2;
constexpr const char* kToolBarCaption = "Font Window";
// The strip kept free along the right and bottom of a maximised window.
constexpr int32_t kMaximizedInset = 2;
// The shared pens the strip is drawn with.

// The caption each mode shows unless told otherwise (Names, Unicode ranges,
// Codepages, Index).
constexpr int kDefaultCaption[4] = {CFontChart::kCaptionName, CFontChart::kCaptionUnicode,
                                    CFontChart::kCaptionUnicode, CFontChart::kCaptionIndex};

void RefreshProperties() {
  ui::SendToMainWindow(WMX_REFRESHPROPERTIES, 1, 0);
}

// The font's chart mode as an index of the per-mode tables; -1 for a mode
// the window does not know.
int ModeSlot(const FONT* font) {
  if (!font || font->chart_mode < FONT::kNamesMode || font->chart_mode > FONT::kIndexMode)
    return -1;
  return font->chart_mode - FONT::kNamesMode;
}

// The glyph the cell shows, -1 for an empty cell.
int32_t GlyphAtCell(const FONT* font, int32_t cell) {
  if (!font || cell < 0) return -1;
  const int32_t glyph = font->GlyphIndexAtCode(cell);
  return glyph >= 0 && font->GetGlyph(glyph) ? glyph : -1;
}

// The font the window a glyph view belongs to shows: the first window from
// the view upwards that answers one.
FONT* FontOfSender(ui::Window* sender) {
  ui::Window* main = ui::MainWindow();
  for (ui::Window* w = sender; w && w != main; w = w->GetParent())
    if (auto* font = reinterpret_cast<FONT*>(w->Send(WMX_GETFONT, 1))) return font;
  return nullptr;
}

// The window's picture (the tab of the window shows it too).
const gfx::Icon* FontWindowIcon() {
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(FCHART::kIcon);
  return icon.get();
}

}  // namespace font_chart_frame_detail

namespace fcf = font_chart_frame_detail;

// ---------------------------------------------------------------------------
// Messages
//
//   WMX_GETFONT            0: the font index; else the view's FONT*
//   WMX_GETGLYPH           the glyph of the current cell (-1: none)
//   WMX_GETVIEWSTATE,
//   WMX_GETBLEND           0
//   WMX_GETWINDOWKIND      1973
//   WMX_SETFONT            attach to registry font wParam
//   WMX_GOTOGLYPH          select the first cell of glyph wParam
//   WMX_SELECTCELL         select cell wParam
//   WMX_CLOSEFONT          font wParam closed: detach (1) or renumber (0)
//   WMX_UPDATEFONT         font wParam changed (flags in lParam)
//   WMX_GLYPHCHANGED,
//   WMX_FONTGLYPHCHANGED   a glyph's cells drawn again
//   WMX_EDITGLYPH          from the view: open the glyph of cell wParam, or
//                          make one in an empty cell
//   WMX_QUERY              1002 the view's copy flag, 1003 the encoding slot
//   WMX_REQUEST            2006 the focus to the view
//   WMX_UICOMMAND          24 (Names mode): the combo shows "Imported"
//   WMX_INPUTDONE          the window's prompt to the main frame
//   WMX_CLOSEWINDOW        posted once the font closed: the window goes
//   set message string     the idle prompt gives way to the window's own
//   create, paint, close,
//   destroy                the frame's life (a new size lays the view out
//                          through RecalcLayout)

ui::LRESULT FCHART::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WMX_GETFONT:
      return wParam == 0 ? ui::LRESULT(fontIndex_) : reinterpret_cast<ui::LRESULT>(font());
    case WMX_GETGLYPH:
      return fcf::GlyphAtCell(font(), view_.currentCell());
    case WMX_GETVIEWSTATE:
    case WMX_GETBLEND:
      return 0;
    case WMX_GETWINDOWKIND:
      return kFontWindowKind;
    case WMX_SETFONT:
      return OnSetFont(int32_t(wParam));
    case WMX_GOTOGLYPH:
      if (FONT* f = font(); f && int32_t(wParam) >= 0) {
        // A glyph the chart does not show selects nothing.
        const int32_t code = f->FindCodeOfGlyph(int32_t(wParam));
        if (code >= 0) view_.SelectCell(code);
      }
      return 0;
    case WMX_SELECTCELL:
      if (int32_t(wParam) >= 0 && ui::IsWindow(&view_)) view_.SelectCell(int32_t(wParam));
      return 0;
    case WMX_CLOSEFONT:
      return OnCloseFont(int32_t(wParam));
    case WMX_UPDATEFONT:
      return OnUpdateFont(int32_t(wParam), uint32_t(lParam));
    case WMX_GLYPHCHANGED:
      return OnGlyphChanged(int32_t(wParam), reinterpret_cast<ui::Window*>(lParam));
    case WMX_FONTGLYPHCHANGED:
      return OnFontGlyphChanged(int32_t(wParam), reinterpret_cast<FONT*>(lParam));
    case WMX_EDITGLYPH:
      return OnEditGlyph(int32_t(wParam));
    case WMX_QUERY:
      return OnQuery(uint32_t(wParam), lParam);
    case WMX_REQUEST:
      if (intptr_t(wParam) == kRequestFocusBack && ui::IsWindow(&view_)) view_.SetFocus();
      return 0;
    case WMX_UICOMMAND:
      if (intptr_t(wParam) == fcf::kCommandShowImported && font() &&
          font()->chart_mode == FONT::kNamesMode)
        if (ui::ComboBox* combo = bar_.encodingCombo()) combo->SetCurSel(0);
      return 0;
    case WMX_INPUTDONE:
      return ui::SendToMainWindow(WMX_SETPROMPT, ui::WPARAM(CFontChart::kPromptText), 0);
    case WMX_CLOSEWINDOW:
      Destroy();
      return 0;
    case ui::msg::kSetMessageString:
      return OnSetMessageString(wParam, lParam);
    case ui::msg::kCreate: {
      if (CKIVMDIChildWnd::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreate();
    }
    case ui::msg::kEraseBackground:
      // The view and the bars cover the window; a maximised window paints
      // its strip itself.
      return 1;
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kClose:
      return OnClose();
    case ui::msg::kDestroy:
      TellFrameIfLastDocument(this);
      break;
    default:
      break;
  }
  return CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Life

FCHART::FCHART() = default;

FCHART::~FCHART() {
  // The view and the bar are members: their windows go with the frame's
  // while their objects are whole (and the object is going already).
  SetAutoDelete(false);
  if (ui::IsWindow(this)) Destroy();
}

const ui::RuntimeClass* FCHART::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("FCHART", CKIVMDIChildWnd::Class(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new FCHART); });
  return cls;
}

const ui::RuntimeClass* FCHART::GetRuntimeClass() const {
  return Class();
}

FCHART* FCHART::Create(ui::MDIFrameWindow* frame, bool maximized) {
  auto* window = new FCHART;
  const uint32_t style =
      ui::ws::kOverlappedWindow | ui::ws::kVisible | (maximized ? ui::ws::kMaximize : 0);
  if (!window->CreateChild(frame, res::LoadText(kTitleText), style)) {
    if (ui::IsWindow(window)) window->Destroy();
    delete window;
    return nullptr;
  }
  // From here on the window's end is the object's end.
  window->SetAutoDelete(true);
  return window;
}

FCHART* FCHART::Open(ui::MDIFrameWindow* frame, int32_t index, bool maximized,
                     int32_t defaultCell) {
  FCHART* window = Create(frame, maximized);
  if (!window) return nullptr;
  window->Send(WMX_SETFONT, ui::WPARAM(index));
  if (!ui::IsWindow(window)) return nullptr;
  window->Send(WMX_SELECTCELL, ui::WPARAM(defaultCell));
  if (!ui::IsWindow(window)) return nullptr;
  window->FitInitialWidth();
  window->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack));
  return ui::IsWindow(window) ? window : nullptr;
}

int FCHART::OnCreate() {
  Send(ui::msg::kSetIcon, ui::icon::kSmall, reinterpret_cast<ui::LPARAM>(fcf::FontWindowIcon()));
  Send(ui::msg::kSetIcon, ui::icon::kBig, reinterpret_cast<ui::LPARAM>(fcf::FontWindowIcon()));
  RegisterCommands();

  constexpr uint32_t kPaneStyle =
      ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipSiblings | ui::ws::kClipChildren;
  if (!view_.Create(std::string(), ui::Rect{}, this, kPaneStyle, kViewId)) return -1;

  // The named code pages; a folder holding more than the list has room for
  // lists the first ones.
  codepageCount_ = 0;
  const int loaded = GetCodepageCount();
  for (int i = 0; i < loaded && codepageCount_ < kMaxCodepages; ++i) {
    const char* name = GetCodepageName(i);
    if (name && *name) codepages_[codepageCount_++] = i;
  }

  // Without its toolbar the window still shows the font.
  auto bar = std::make_unique<ui::ToolBar>();
  constexpr uint32_t kBarStyle =
      ui::cbrs::kGripper | ui::cbrs::kTop | ui::cbrs::kToolTips | ui::cbrs::kSizeDynamic;
  if (!bar->Create(this, ui::ws::kVisible | ui::ws::kClipSiblings | ui::ws::kClipChildren,
                   kBarStyle, kToolBarId))
    return 0;
  toolBar_ = std::move(bar);
  toolBar_->SetBorders(fcf::kToolBarBorder, fcf::kToolBarBorder, fcf::kToolBarBorder,
                       fcf::kToolBarBorder);
  if (!toolBar_->LoadToolBar(kToolBarResource)) {
    toolBar_->Destroy();
    toolBar_.reset();
    return 0;
  }
  toolBar_->SetText(fcf::kToolBarCaption);
  ui::ToolBarCtrl* buttons = toolBar_->GetToolBarCtrl();
  ui::ToolBarButtonInfo slot;
  slot.mask = ui::tbif::kStyle | ui::tbif::kByIndex;
  slot.style = ui::btns::kSep;
  buttons->SetButtonInfo(fcf::kBarSlotIndex, slot);

  bar_.SetOwnerFrame(this);
  if (!bar_.Create(buttons)) return -1;

  // The bar sits where the button was, and the gap is as wide as the bar.
  toolBar_->CalcFixedLayout(false, true);
  ui::Rect place;
  if (buttons->GetItemRect(fcf::kBarSlotIndex, &place))
    bar_.SetWindowPos(nullptr, place.left, 0, 0, 0,
                      ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  slot.mask = ui::tbif::kSize | ui::tbif::kByIndex;
  slot.width = uint16_t(std::clamp(bar_.GetWindowRect().Width(), 0, 0xFFFF));
  buttons->SetButtonInfo(fcf::kBarSlotIndex, slot);

  toolBar_->EnableDocking(ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
  ui::EnableDocking(this, ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
  ui::DockControlBar(this, toolBar_.get(), ui::idw::kDockBarTop);
  return 0;
}

// ---------------------------------------------------------------------------
// Layout and painting

void FCHART::RecalcLayout(bool /*notify*/) {
  if (inRecalcLayout_ || !created()) return;
  inRecalcLayout_ = true;
  LayoutView();
  inRecalcLayout_ = false;
}

void FCHART::LayoutView() {
  if (!ui::IsWindow(&view_)) return;
  // A maximised window has no frame of its own: the strip along its right
  // and bottom stands for one.
  if (isMaximizedInClient()) {
    ui::Rect insets{0, 0, fcf::kMaximizedInset, fcf::kMaximizedInset};
    ui::RepositionBars(this, 0, 0xFFFF, kViewId, ui::repos::kExtra, &insets);
  } else {
    ui::RepositionBars(this, 0, 0xFFFF, kViewId);
  }
}

void FCHART::OnPaint() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (isMaximizedInClient()) {
    ui::Rect r;
    ui::RepositionBars(this, 0, 0xFFFF, kViewId, ui::repos::kQuery, &r);
    PaintMaximizedEdges(dc, r);
  }
  EndPaint(&info);
}

void FCHART::FitWidth(int cells) {
  ui::MDIFrameWindow* frame = GetMDIFrame();
  if (!frame || !ui::IsWindow(frame->client()) || !ui::IsWindow(&view_) || cells <= 0) return;
  if (isMaximizedInClient()) MDIRestore();
  const ui::Rect place = GetRectInParent();
  const int32_t width = cells * view_.cellWidth() + (place.Width() - view_.GetClientRect().Width());
  const int32_t room = frame->client()->GetClientRect().Width();
  int32_t left = place.left;
  if (left + width > room) left = std::max(room - width, 0);
  MoveWindow(ui::Rect{left, place.top, left + width, place.bottom});
}

bool FCHART::CanFitWidth(int cells) const {
  ui::MDIFrameWindow* frame = GetMDIFrame();
  if (!frame || !ui::IsWindow(frame->client())) return false;
  return cells * view_.cellWidth() < frame->client()->GetClientRect().Width();
}

void FCHART::FitInitialWidth() {
  ui::MDIFrameWindow* frame = GetMDIFrame();
  if (isMaximizedInClient() || !frame || !ui::IsWindow(frame->client())) return;
  const int32_t eight = 8 * view_.cellWidth();
  if (eight <= 0) return;
  const int32_t fits = frame->client()->GetClientRect().Width() / eight;
  FitWidth(8 * std::clamp(fits, 1, 4));
}

void FCHART::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                           ui::MDIChildWindow* deactivated) {
  CKIVMDIChildWnd::OnMDIActivate(active, activated, deactivated);
  TellFrameOfActivation(this, active, activated);
}

ui::LRESULT FCHART::OnSetMessageString(ui::WPARAM id, ui::LPARAM text) {
  if (id == ui::WPARAM(ui::kIdleMessageId)) {
    if (const ui::LRESULT prompt = Send(WMX_INPUTDONE); prompt != 0) {
      id = ui::WPARAM(prompt);
      text = 0;
    }
  }
  // The window has no status bar: the main frame's shows its prompts.
  ui::MDIFrameWindow* frame = GetMDIFrame();
  if (frame && ui::IsWindow(frame)) return frame->Send(ui::msg::kSetMessageString, id, text);
  return CKIVMDIChildWnd::WindowProc(ui::msg::kSetMessageString, id, text);
}

ui::LRESULT FCHART::OnClose() {
  if (fontIndex_ < 0 || !ui::MainWindow())
    return CKIVMDIChildWnd::WindowProc(ui::msg::kClose, 0, 0);
  // The main frame asks to save a changed font; a cancelled close keeps
  // both.
  const ui::LRESULT closed = ui::SendToMainWindow(WMX_CLOSEFONT, ui::WPARAM(fontIndex_), 0);
  if (closed != 0 && ui::IsWindow(this)) Destroy();
  return 0;
}

// ---------------------------------------------------------------------------
// The font

FONT* FCHART::font() const {
  return view_.font();
}

int FCHART::codepageAt(int position) const {
  return position >= 0 && position < codepageCount_ ? codepages_[position] : -1;
}

ui::LRESULT FCHART::OnSetFont(int32_t index) {
  fontIndex_ = -1;
  auto* font =
      reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(index), 0));
  // The index the window keeps is the one of the font it shows.
  if (font) fontIndex_ = index;
  view_.SetFont(font);
  bar_.FillEncodingCombo();
  std::fill(std::begin(rememberedItem_), std::end(rememberedItem_), 0);

  ui::ComboBox* combo = bar_.encodingCombo();
  if (font && font->IsUnicodeChartMode()) {
    const int32_t remembered = font->chart_page;
    int item = 0;
    if (remembered >= 0 && font->chart_mode == FONT::kCodepageMode) {
      for (int i = 0; i < codepageCount_; ++i)
        if (codepages_[i] == remembered) {
          item = i;
          break;
        }
    } else if (remembered >= 0) {
      item = remembered;
      bar_.MapUnicodeRange(remembered);
    }
    if (combo) combo->SetCurSel(item);
    bar_.SelectCodepage(item);
    if (g_Options->ChartAutoUnicode != 0) {
      RememberChartState();
      if (ui::ComboBox* captions = bar_.captionCombo()) captions->SetCurSel(1);
      view_.SetCaptionMode(CFontChart::kCaptionUnicode);
    }
  } else {
    // "Standard with composites" shows as "Standard", as does a window
    // without a font.
    int32_t id = font ? font->encoding_id : 1;
    if (id == 2) id = 1;
    int item = 0;
    for (int i = 0; i < g_EncodingList.Count(); ++i)
      if (g_EncodingList.Entry(i).id == id) {
        item = i + 1;
        break;
      }
    if (combo) combo->SetCurSel(item);
  }
  UpdateTitle();
  view_.RefreshCells();
  return 0;
}

ui::LRESULT FCHART::OnCloseFont(int32_t index) {
  if (!FollowClosedFont(index, &fontIndex_)) return 0;
  view_.SetFont(nullptr);
  fcf::RefreshProperties();
  // A window without its font has nothing left to show. When the font was
  // closed by its window or with the window, the window is gone before this
  // arrives.
  Post(WMX_CLOSEWINDOW);
  return 1;
}

ui::LRESULT FCHART::OnUpdateFont(int32_t index, uint32_t flags) {
  if (index == -1 || index == fontIndex_) {
    FONT* f = font();
    if ((flags & 2) != 0 && f) {
      f->RebuildCodeMap();
      view_.SetCellCount(f->last_code + 1, false);
    }
    view_.RefreshCells();
  }
  UpdateTitle();
  fcf::RefreshProperties();
  return 0;
}

ui::LRESULT FCHART::OnGlyphChanged(int32_t glyph, ui::Window* sender) {
  FONT* f = font();
  if (!sender || sender == this || !ui::IsWindow(sender) || !f) return 0;
  if (fcf::FontOfSender(sender) != f) return 0;
  if (glyph < 0 || glyph >= f->GlyphCount()) return 0;
  if (f->IsUnicodeChartMode()) {
    view_.InvalidateGlyphCells(glyph);
    return 0;
  }
  const int32_t code = f->FindCodeOfGlyph(glyph);
  if (code >= 0 && code < view_.cellCount()) view_.InvalidateGlyphImage(code);
  return 0;
}

ui::LRESULT FCHART::OnFontGlyphChanged(int32_t glyph, FONT* changed) {
  FONT* f = font();
  if (!f || changed != f) return 0;
  if (glyph == -1) {
    f->FreeGlyphBitmapCache();
    view_.RefreshCells();
    return 0;
  }
  if (glyph >= 0 && glyph < f->GlyphCount()) view_.InvalidateGlyphCells(glyph);
  return 0;
}

ui::LRESULT FCHART::OnEditGlyph(int32_t cell) {
  FONT* f = font();
  // Only the chart's own cells: a code beyond them would make a glyph
  // nobody sees.
  if (!f || cell < 0 || cell >= view_.cellCount()) return 0;
  if (const int32_t glyph = fcf::GlyphAtCell(f, cell); glyph >= 0) {
    ui::SendToMainWindow(WMX_EDITGLYPH, ui::WPARAM(glyph), ui::LPARAM(fontIndex_));
    return 0;
  }
  CreateGlyphForCell(cell, false);
  fcf::RefreshProperties();
  return 0;
}

ui::LRESULT FCHART::OnQuery(uint32_t code, ui::LPARAM lParam) {
  switch (intptr_t(code)) {
    case fcf::kQueryCopyFlag:
      return view_.copyFlag() ? 1 : 0;
    case fcf::kQueryEncodingSlot: {
      FONT* f = font();
      if (!f || fontIndex_ < 0 || lParam != ui::LPARAM(fontIndex_)) return -1;
      if (!f->IsUnicodeChartMode()) return f->encoding_id;
      ui::ComboBox* combo = bar_.encodingCombo();
      const int item = combo ? combo->GetCurSel() : -1;
      if (item < 0) return -1;
      if (f->chart_mode == FONT::kCodepageMode) return codepageAt(item);
      return item;
    }
    default:
      return 0;
  }
}

void FCHART::CreateGlyphForCell(int32_t cell, bool keepCellCount) {
  FONT* f = font();
  if (!f || cell < 0) return;
  CreateGlyphWithTemplate(f, cell, 0, view_.templateFont());
  view_.InvalidateGlyphImage(cell);
  if (!keepCellCount) view_.SetCellCount(f->last_code + 1, false);
}

void FCHART::UpdateTitle() {
  std::string title = res::LoadText(kTitleText);
  if (const FONT* f = font()) {
    title += " - ";
    const char* name = f->GetDisplayName();
    title += name && *name ? name : res::LoadText(kUntitledText);
    if (const char* path = f->file_name.Get(); path && *path)
      title += std::string(" [") + path + "]";
  }
  SetTitle(title);
}

void FCHART::RememberChartState() {
  const int slot = fcf::ModeSlot(font());
  if (slot < 0) return;
  const int caption = view_.captionMode();
  rememberedCaption_[slot] = caption == fcf::kDefaultCaption[slot] ? -1 : caption;
  ui::ComboBox* combo = bar_.encodingCombo();
  rememberedItem_[slot] =
      font()->chart_mode == FONT::kIndexMode ? 0 : (combo ? combo->GetCurSel() : 0);
}

int FCHART::OnFontChange(int kind, FONT* changed, intptr_t parameter) {
  uint32_t notice = 0;
  if (kind == FONT::kGlyphRemoved)
    notice = WMX_GLYPHDELETED;
  else if (kind == FONT::kGlyphsRemapped)
    notice = WMX_GLYPHSREMAPPED;
  else
    return 0;
  ui::SendToMainWindow(notice, ui::WPARAM(parameter), reinterpret_cast<ui::LPARAM>(changed));
  fcf::RefreshProperties();
  return 0;
}

void FCHART::PrintFont() {
  FONT* f = font();
  if (!f) return;
  CFontPrint print(f);
  print.captionMode = view_.captionMode();
  print.detailed = ui::GetKeyState(ui::vk::kControl) < 0 ? 1 : 0;
  print.PrepareItems();
  print.PrintChart(this);
}

// ---------------------------------------------------------------------------
// Commands

bool FCHART::SelectionHasEmptyCell() const {
  const FONT* f = view_.font();
  if (!f) return false;
  const std::vector<int32_t> cells = view_.SelectedCells();
  return std::any_of(cells.begin(), cells.end(),
                     [f](int32_t cell) { return fcf::GlyphAtCell(f, cell) < 0; });
}

void FCHART::RegisterCommands() {
  auto hasSelection = [this](ui::CommandUI& ui) { ui.Enable(font() && view_.HasSelection()); };
  auto deselect = [this] {
    const int32_t current = view_.currentCell();
    view_.SelectRange(current, current);
  };
  OnCommand(fcf::kDeselectGlyphsCommand, deselect);
  OnCommand(fcf::kDeselectCommand, deselect);
  OnUpdateUI(fcf::kDeselectGlyphsCommand, hasSelection);
  OnUpdateUI(fcf::kDeselectCommand, hasSelection);

  OnCommand(fcf::kAddNoteCommand, [this] {
    const int32_t glyph = fcf::GlyphAtCell(font(), view_.currentCell());
    if (glyph >= 0) view_.EditNote(glyph, false);
  });
  OnUpdateUI(fcf::kAddNoteCommand, [this](ui::CommandUI& ui) {
    ui.Enable(fcf::GlyphAtCell(font(), view_.currentCell()) >= 0);
  });

  OnCommand(fcf::kCreateGlyphsCommand, [this] {
    FONT* f = font();
    if (!f || !view_.HasSelection()) return;
    for (int32_t cell : view_.SelectedCells())
      if (fcf::GlyphAtCell(f, cell) < 0) CreateGlyphForCell(cell, true);
    view_.SetCellCount(f->last_code + 1, false);
  });
  OnUpdateUI(fcf::kCreateGlyphsCommand,
             [this](ui::CommandUI& ui) { ui.Enable(SelectionHasEmptyCell()); });

  OnCommand(fcf::kPrintCommand, [this] { PrintFont(); });
  OnUpdateUI(fcf::kPrintCommand, [this](ui::CommandUI& ui) { ui.Enable(font() != nullptr); });

  RegisterChartCommands();
  RegisterOperationCommands();
  RegisterClipboardCommands();
  RegisterEncodingCommands();
}

// ---------------------------------------------------------------------------
// What the main frame and the panels ask of the selection

std::vector<int32_t> FCHART::SelectedCells() {
  return view_.SelectedCells();
}

bool FCHART::IsCellSelected(int32_t cell) {
  return view_.IsSelected(cell);
}

void FCHART::SelectCell(int32_t cell, bool select) {
  if (cell < 0 || cell >= view_.cellCount()) return;
  view_.SetSelected(cell, select);
  view_.InvalidateCell(cell);
}

void FCHART::DeselectAll() {
  view_.ClearSelection();
}

void FCHART::SetCurrentCell(int32_t cell) {
  if (cell < 0 || cell >= view_.cellCount()) return;
  const int32_t before = view_.currentCell();
  view_.setCurrentCell(cell);
  view_.InvalidateCell(before);
  view_.InvalidateCell(cell);
}

intptr_t FCHART::SelectionSummary() {
  return view_.SelectedCount();
}

int FCHART::SelectionValue() {
  return 0;
}

void* FCHART::ChartState() {
  const int32_t count = std::max(view_.cellCount(), 0);
  selectionBits_.assign(size_t(count) / 32 + 1, 0);
  for (int32_t cell : SelectedCells())
    selectionBits_[size_t(cell) / 32] |= uint32_t(1) << (cell % 32);
  return selectionBits_.data();
}
