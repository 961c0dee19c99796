#include "appkit/envelope_panel.h"

#include <string>

#include "platform/controls.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"

namespace ws = ui::ws;
namespace dlgitem = ui::dlgitem;

namespace {

// Bitmap 311 as one bit per pixel: white pixels are 1 bits, every other
// colour a 0 bit, so that a blit paints the shapes in the text colour.
std::unique_ptr<gfx::Bitmap> LoadEnvelopeTiles() {
  res::PICTURE picture;
  if (!res::LoadBitmapPicture(CEffectList::kTilesBitmap, &picture) || picture.width <= 0 ||
      picture.height <= 0 ||
      picture.colors.size() != size_t(picture.width) * size_t(picture.height))
    return nullptr;
  auto bitmap = gfx::Bitmap::Create(picture.width, picture.height, 1);
  if (!bitmap) return nullptr;
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x) {
      const gfx::Color c = picture.colors[size_t(y) * size_t(picture.width) + size_t(x)];
      bitmap->SetPixel(x, y, (c & 0xFFFFFF) == 0xFFFFFF ? gfx::Rgb(255, 255, 255) : 0);
    }
  return bitmap;
}

// The list is one row of eight 40-pixel tiles: 216 dialog units give the
// 320 pixels they need inside the border at the usual 6 x 13 base units,
// so every shape shows without scrolling.
constexpr uint32_t kShapeListStyle = ui::lbs::kNotify | ui::lbs::kOwnerDrawFixed |
                                     ui::lbs::kMultiColumn | ui::lbs::kNoIntegralHeight |
                                     ws::kHScroll;

void AddEnvelopeControls(ui::DialogTemplate& t) {
  t.items = {
      // The list is as wide as its eight tiles, so the label takes the
      // room to its left and the panel is a little wider than the others.
      dlgitem::Label("Effect:", -1, {0, 4, 26, 8}),
      dlgitem::ListBox(CTR_Warp::kShapeList, {27, 2, 216, 28}, kShapeListStyle),
      dlgitem::Label("Force:", -1, {27, 32, 26, 8}),
      dlgitem::EditBox(CTR_Warp::kForce, {54, 30, 28, 12}),
      dlgitem::Label("%", -1, {84, 32, 8, 8}),
      dlgitem::CheckBox("Randomize", CTR_Warp::kRandomize, {102, 31, 60, 10}),
  };
}

// 551: the option panel, laid over the host's placeholder; 556: the same
// controls in a small modal dialog of the envelope tool.
ui::DialogTemplate EnvelopePanelTemplate() {
  ui::DialogTemplate t;
  t.style = ws::kChild | ws::kDisabled | ui::ds::kControl | ui::ds::kSetFont;
  t.units = {0, 0, 243, 42};
  AddEnvelopeControls(t);
  return t;
}

ui::DialogTemplate EnvelopeChooserTemplate() {
  ui::DialogTemplate t;
  t.caption = "Select an Envelope";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 246, 63};
  AddEnvelopeControls(t);
  t.items.push_back(dlgitem::DefPushButton("OK", ui::dlgid::kOk, {138, 45, 50, 14}));
  t.items.push_back(dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {192, 45, 50, 14}));
  return t;
}

void RegisterEnvelopeDialogs() {
  static const bool done = [] {
    static const ui::DialogTemplate panel = EnvelopePanelTemplate();
    static const ui::DialogTemplate chooser = EnvelopeChooserTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CTR_Warp::kPanelTemplate, &panel);
    ui::RegisterDialogTemplate(res::kProgramModule, CTR_Warp::kModalTemplate, &chooser);
    return true;
  }();
  (void)done;
}

}  // namespace

// ---------------------------------------------------------------------------
// The shape list.

CEffectList::CEffectList() : tiles_(LoadEnvelopeTiles()) {}

CEffectList::~CEffectList() {
  // The window goes while the object is whole: its last messages are this
  // class's.
  if (created()) ui::Window::Destroy();
}

void CEffectList::MeasureItem(ui::MeasureItemInfo* item) {
  item->itemWidth = uint32_t(kTileSize);
  item->itemHeight = uint32_t(kTileSize);
}

void CEffectList::DrawItem(const ui::DrawItemInfo& item) {
  gfx::DrawContext& dc = *item.dc;
  const bool selected = (item.itemState & ui::ods::kSelected) != 0;
  const gfx::Color oldText = dc.SetTextColor(
      ui::GetSysColor(selected ? ui::color::kHighlightText : ui::color::kWindowText));
  const gfx::Color oldBack =
      dc.SetBkColor(ui::GetSysColor(selected ? ui::color::kHighlight : ui::color::kWindow));
  dc.FillRect(item.rect, gfx::DrawContext::StockWhiteBrush());
  // Only the eight shapes have tiles: an item number from anywhere else (a
  // shape read from a program file, an item someone added) draws none, and
  // the tile must lie whole inside the picture.
  const uint32_t n = item.itemId;
  if (tiles_ && n < uint32_t(kShapeCount)) {
    const int32_t sx = int32_t(n % kTilesPerRow) * kTileSize;
    const int32_t sy = int32_t(n / kTilesPerRow) * kTileSize;
    if (sx + kTileSize <= tiles_->width() && sy + kTileSize <= tiles_->height()) {
      gfx::DrawContext source;
      source.SelectBitmap(tiles_.get());
      dc.BitBlt(item.rect.left, item.rect.top, kTileSize, kTileSize, source, sx, sy,
                gfx::rop::kSrcCopy);
      source.SelectBitmap(nullptr);
    }
  }
  if (item.itemState & ui::ods::kFocus) dc.DrawFocusRect(item.rect);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
}

// ---------------------------------------------------------------------------
// The panel.

CTR_Warp::CTR_Warp(ui::Window* parent) : CTR_Warp(parent, kPanelTemplate) {}

CTR_Warp::CTR_Warp(ui::Window* parent, int32_t templateId)
    : CActionPanel(templateId,
                   {{kForce, PANEL_FIELD_KIND::kInteger}, {kRandomize, PANEL_FIELD_KIND::kCheck}},
                   0) {
  RegisterEnvelopeDialogs();
  SetParentWindow(parent);
  SetInt(kShapeList, -1);
  BindControl(kShapeList, &shapes_);
}

CTR_Warp::~CTR_Warp() {
  // The list's window is a child of the panel's and goes with it, before the
  // list object does.
  if (created()) ui::Window::Destroy();
}

bool CTR_Warp::OnInitDialog() {
  const bool focusDefault = CActionPanel::OnInitDialog();
  // The list is the bound member; the texts are never drawn, they only give
  // the list its eight items.
  shapes_.ResetContent();
  for (int i = 0; i < CEffectList::kShapeCount; ++i)
    shapes_.AddString("envelope " + std::to_string(i));
  shapes_.SetColumnWidth(CEffectList::kTileSize);
  shapes_.SetItemHeight(0, CEffectList::kTileSize);
  if (Int(kShapeList) < 0) SetInt(kShapeList, 0);
  ui::Dialog::UpdateData(false);
  return focusDefault;
}

void CTR_Warp::DoDataExchange(ui::DataExchange* dx) {
  CActionPanel::DoDataExchange(dx);
  if (dx->failed()) return;

  // The shape: a number with no tile (a program file's) selects nothing and
  // is read back as it was, since the user cannot clear a selection.
  auto* list = dynamic_cast<ui::ListBox*>(dx->PrepareControl(kShapeList));
  if (list == nullptr) return;
  if (dx->saving()) {
    const int selected = list->GetCurSel();
    if (selected >= 0) SetInt(kShapeList, selected);
  } else {
    const int shape = Int(kShapeList);
    list->SetCurSel(shape >= 0 && shape < list->GetCount() ? shape : -1);
  }
}

void CTR_Warp::OnOK() {
  if (IsModal())
    ui::Dialog::OnOK();
  else
    CActionPanel::OnOK();
}

void CTR_Warp::OnCancel() {
  if (IsModal())
    ui::Dialog::OnCancel();
  else
    CActionPanel::OnCancel();
}

ACTION_PANEL* CreateEnvelopePanel() {
  return new CTR_Warp();
}
