// The bar of the font window's toolbar (dialog 197): the caption combo, the
// encoding combo (encodings, Unicode ranges or code pages, as the font's
// chart mode has it) and the lead-byte combo of a double-byte code page.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "appkit/codepage_list.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace font_chart_bar_detail {

namespace dlgitem = ui::dlgitem;
using Bar = CFontChartLocalDlg;

// The pictures of the bar.
constexpr int kIconItem = 602;
constexpr int kBitmapItem = 603;
// "Imported": the font's own encoding, first in the Names mode's list.
constexpr int32_t kImportedText = 59573;
// The gap between the encoding combo and the lead-byte combo.
constexpr int32_t kLeadByteGap = 3;
// WMX_UPDATEFONT's flag: the side panels stay as they are.
constexpr ui::LPARAM kLeavePanels = 4;

// What the cells' captions can show, in the order of the view's modes.
constexpr const char* kCaptionItems[] = {"Name", "Unicode", "Index", "Width", "Decimal",
                                         "Hex",  "Octal",   "ANSI",  "Macro"};

// One row as high as the toolbar's buttons: the label's icon, the caption
// combo, the mark between, the encoding combo and the lead-byte combo.
ui::DialogTemplate BarTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, 252, 14};
  constexpr uint32_t kList = ui::cbs::kDropDownList | ui::ws::kVScroll;
  t.items = {
      dlgitem::Icon(kIconItem, {1, 2, 11, 10}, ui::ss::kCenterImage),
      dlgitem::ComboBox(Bar::kCaptionCombo, {13, 1, 52, 120}, kList),
      dlgitem::Control(ui::control_class::kStatic, "", kBitmapItem, {66, 2, 8, 10},
                       ui::ws::kVisible | ui::ss::kBitmap | ui::ss::kCenterImage),
      dlgitem::ComboBox(Bar::kEncodingCombo, {75, 1, 140, 160}, kList),
      dlgitem::ComboBox(Bar::kLeadByteCombo, {218, 1, 32, 160}, kList),
  };
  return t;
}

void RegisterBarTemplate() {
  static const bool done = [] {
    static const ui::DialogTemplate bar = BarTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, Bar::kTemplateId, &bar);
    return true;
  }();
  (void)done;
}

const gfx::Icon* LabelIcon() {
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(Bar::kIcon);
  return icon.get();
}

// The mark's picture with its light grey ground in the bar's face colour, as
// the toolbar's buttons have theirs.
std::unique_ptr<gfx::Bitmap> MarkOnFace() {
  std::unique_ptr<gfx::Bitmap> mark = gfx::LoadResourceBitmap(Bar::kBitmap);
  if (!mark) return nullptr;
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  for (int32_t y = 0; y < mark->height(); ++y)
    for (int32_t x = 0; x < mark->width(); ++x)
      if (mark->GetPixel(x, y) == gfx::Rgb(192, 192, 192)) mark->SetPixel(x, y, face);
  return mark;
}

}  // namespace font_chart_bar_detail

namespace fcb = font_chart_bar_detail;

// ---------------------------------------------------------------------------
// Messages
//
//   command OK, Cancel     nothing: Enter and Esc do not close the bar
//   combo selection ended  the caption, the encoding (range, code page) or
//                          the lead byte chosen

ui::LRESULT CFontChartLocalDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kCommand) {
    const int id = ui::LowWord(wParam);
    const int code = ui::HighWord(wParam);
    if (id == ui::dlgid::kOk || id == ui::dlgid::kCancel) return 0;
    if (code == ui::cbn::kSelEndOk) {
      switch (id) {
        case kCaptionCombo:
          OnCaptionChosen();
          return 0;
        case kEncodingCombo:
          OnEncodingChosen();
          return 0;
        case kLeadByteCombo:
          OnLeadByteChosen();
          return 0;
        default:
          break;
      }
    }
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

CFontChartLocalDlg::CFontChartLocalDlg() {
  fcb::RegisterBarTemplate();
  SetTemplateId(kTemplateId);
}

CFontChartLocalDlg::~CFontChartLocalDlg() {
  if (ui::IsWindow(this)) Destroy();
}

ui::ComboBox* CFontChartLocalDlg::captionCombo() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kCaptionCombo));
}
ui::ComboBox* CFontChartLocalDlg::encodingCombo() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kEncodingCombo));
}
ui::ComboBox* CFontChartLocalDlg::leadByteCombo() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kLeadByteCombo));
}

bool CFontChartLocalDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  if (auto* icon = dynamic_cast<ui::Static*>(GetDlgItem(fcb::kIconItem)))
    icon->SetIcon(fcb::LabelIcon());
  mark_ = fcb::MarkOnFace();
  if (auto* mark = dynamic_cast<ui::Static*>(GetDlgItem(fcb::kBitmapItem)))
    mark->SetBitmap(mark_.get());
  if (ui::ComboBox* captions = captionCombo()) {
    captions->ResetContent();
    for (const char* text : fcb::kCaptionItems)
      captions->AddString(text);
    captions->SetCurSel(0);
  }
  FillEncodingCombo();
  if (ui::ComboBox* encodings = encodingCombo()) encodings->SetCurSel(0);
  // The bar only chooses; it never takes the focus from the view.
  return false;
}

// ---------------------------------------------------------------------------
// The combo boxes

void CFontChartLocalDlg::FillEncodingCombo() {
  ui::ComboBox* combo = encodingCombo();
  if (!combo) return;
  combo->ResetContent();
  const FONT* font = owner_ ? owner_->font() : nullptr;
  const int mode = font ? font->chart_mode : 0;
  if (mode != FONT::kCodepageMode) ShowLeadByteCombo(false);
  switch (mode) {
    case FONT::kNamesMode:
      combo->AddString(res::LoadText(fcb::kImportedText));
      for (int i = 0; i < g_EncodingList.Count(); ++i) {
        const char* name = g_EncodingList.Entry(i).name.Get();
        combo->AddString(name ? name : "");
      }
      combo->Enable(true);
      break;
    case FONT::kUnicodeRangeMode:
      for (int32_t i = 0; i < g_UnicodeRanges.count; ++i)
        combo->AddString(g_UnicodeRanges.data()[i].name);
      combo->Enable(true);
      break;
    case FONT::kCodepageMode:
      for (int i = 0; i < owner_->codepageCount(); ++i) {
        const char* name = GetCodepageName(owner_->codepageAt(i));
        combo->AddString(ExpandCodepageTabs(name ? name : ""));
      }
      combo->Enable(true);
      break;
    default:
      // Index mode, and no font: there is nothing to choose.
      combo->Enable(false);
      break;
  }
}

void CFontChartLocalDlg::ShowLeadByteCombo(bool show) {
  ui::ComboBox* encodings = encodingCombo();
  ui::ComboBox* leads = leadByteCombo();
  if (!encodings || !leads) return;
  const ui::Rect lead = leads->GetRectInParent();
  ui::Rect place = encodings->GetRectInParent();
  place.right = show ? lead.left - fcb::kLeadByteGap : lead.right;
  encodings->MoveWindow(place);
  leads->Show(show ? ui::sw::kShowNA : ui::sw::kHide);
}

void CFontChartLocalDlg::SelectCodepage(int item) {
  FONT* font = owner_ ? owner_->font() : nullptr;
  ui::ComboBox* leads = leadByteCombo();
  if (!font || font->chart_mode != FONT::kCodepageMode || !leads) {
    ShowLeadByteCombo(false);
    return;
  }
  const int page = owner_->codepageAt(item);
  if (page < 0 || page >= GetCodepageCount()) {
    ShowLeadByteCombo(false);
    return;
  }
  const CODEPAGE* codepage = g_CodepageList[size_t(page)].get();
  leads->ResetContent();
  if (!codepage || codepage->leadTables.empty()) {
    ShowLeadByteCombo(false);
  } else {
    ShowLeadByteCombo(true);
    leads->SetItemData(leads->AddString("00"), 0);
    int chosen = 0;
    for (const std::unique_ptr<CodeTable>& table : codepage->leadTables) {
      if (!table) continue;
      const int lead = (*table)[0];
      char text[8];
      std::snprintf(text, sizeof text, "%.2X", unsigned(lead));
      const int row = leads->AddString(text);
      leads->SetItemData(row, uintptr_t(lead));
      if (lead == owner_->leadByte()) chosen = row;
    }
    leads->SetCurSel(chosen);
  }
  if (const uint16_t* table = GetCodepageTable(page, owner_->leadByte()))
    font->BuildUnicodeCodeMap(0, 255, CodeTableValues(table));
}

void CFontChartLocalDlg::MapUnicodeRange(int item) {
  FONT* font = owner_ ? owner_->font() : nullptr;
  if (!font || item < 0 || g_UnicodeRanges.count <= 0) return;
  const UNICODERANGE& range = g_UnicodeRanges.data()[std::min(item, g_UnicodeRanges.count - 1)];
  if (range.first < 0 || range.last < range.first) return;
  font->BuildUnicodeCodeMap(uint16_t(std::min(range.first, 0xFFFF)),
                            uint16_t(std::min(range.last, 0xFFFF)), nullptr);
}

// ---------------------------------------------------------------------------
// What the user chose

void CFontChartLocalDlg::OnCaptionChosen() {
  ui::ComboBox* captions = captionCombo();
  if (!owner_ || !captions) return;
  const int mode = captions->GetCurSel();
  if (mode >= 0) owner_->view().SetCaptionMode(mode);
  if (ui::IsWindow(&owner_->view())) owner_->view().SetFocus();
}

void CFontChartLocalDlg::OnEncodingChosen() {
  FONT* font = owner_ ? owner_->font() : nullptr;
  ui::ComboBox* combo = encodingCombo();
  const int item = combo ? combo->GetCurSel() : -1;
  if (!font || item < 0) return;
  switch (font->chart_mode) {
    case FONT::kCodepageMode:
      SelectCodepage(item);
      break;
    case FONT::kUnicodeRangeMode:
      MapUnicodeRange(item);
      break;
    default: {
      // "Imported" is the font's own encoding (id 0); the others are the
      // list's.
      if (item > g_EncodingList.Count()) return;
      const int id = item == 0 ? 0 : g_EncodingList.Entry(item - 1).id;
      font->SetEncoding(id);
      font->BuildNamesCodeMap();
      break;
    }
  }
  if (ui::Window* main = ui::MainWindow())
    main->Send(WMX_UPDATEFONT, ui::WPARAM(owner_->fontIndex()), fcb::kLeavePanels);
  if (ui::IsWindow(&owner_->view())) owner_->view().SetFocus();
}

void CFontChartLocalDlg::OnLeadByteChosen() {
  FONT* font = owner_ ? owner_->font() : nullptr;
  ui::ComboBox* leads = leadByteCombo();
  ui::ComboBox* encodings = encodingCombo();
  const int row = leads ? leads->GetCurSel() : -1;
  if (!font || row < 0 || !encodings) return;
  owner_->setLeadByte(int(leads->GetItemData(row)));
  const int page = owner_->codepageAt(encodings->GetCurSel());
  if (const uint16_t* table = page >= 0 ? GetCodepageTable(page, owner_->leadByte()) : nullptr)
    font->BuildUnicodeCodeMap(0, 255, CodeTableValues(table));
  if (ui::Window* main = ui::MainWindow())
    main->Send(WMX_UPDATEFONT, ui::WPARAM(owner_->fontIndex()), fcb::kLeavePanels);
  if (ui::IsWindow(&owner_->view())) owner_->view().SetFocus();
}
