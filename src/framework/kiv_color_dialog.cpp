// The colour dialog: its templates, opening, the swatch and the pages'
// shared calls.
//
// What it answers:
//   OnInitDialog           the platform's dialog on screens below 8 bits, else
//                          the palette, the swatch, the sheet and both pages
//   msg::kSysColorChange   the framework's colours, then the palette again
//   msg::kDestroy          the palette it made goes
#include "framework/kiv_color_dialog.h"

#include <utility>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_property_sheet_ctrl.h"
#include "platform/color_dialog.h"
#include "platform/controls_basic.h"

namespace {

namespace kcd = kiv_color_dialog;

// The sheet is reached through the dialog's pointer, never by id.
constexpr int kColorDialogSheetId = 0;
// Edits with their up-down controls at the right: the control takes its
// strip of the edit's width.
constexpr uint32_t kColorDialogSpinStyle = ui::uds::kSetBuddyInt | ui::uds::kAlignRight |
                                           ui::uds::kAutoBuddy | ui::uds::kArrowKeys |
                                           ui::uds::kNoThousands;

ui::DialogTemplate ColorDialogMainTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Colors";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 222, 180};
  t.items = {
      // Hidden: it only marks where the sheet goes.
      dlgitem::Control(ui::control_class::kStatic, "Tab Placeholder", kcd::kPlaceholder,
                       {4, 4, 152, 172}, ui::ss::kLeft),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {164, 6, 53, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {164, 24, 53, 14}),
      dlgitem::Label("New", -1, {164, 112, 53, 8}, ui::ss::kCenter),
      dlgitem::Control(ui::control_class::kButton, "Color", kcd::kSwatch, {164, 122, 53, 41},
                       ui::bs::kOwnerDraw | ws::kVisible),
      dlgitem::Label("Current", -1, {164, 165, 53, 8}, ui::ss::kCenter),
  };
  return t;
}

ui::DialogTemplate ColorDialogPageTemplate(const char* caption) {
  ui::DialogTemplate t;
  t.caption = caption;
  t.style = ui::ws::kChild | ui::ws::kCaption | ui::ds::kSetFont | ui::ds::kControl;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 147, 161};
  return t;
}

ui::DialogTemplate ColorDialogStandardTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t = ColorDialogPageTemplate("Standard");
  const uint32_t picker = ui::bs::kOwnerDraw | ws::kVisible | ws::kTabStop;
  t.items = {
      dlgitem::Label("Colors:", -1, {4, 5, 100, 8}),
      dlgitem::Control(ui::control_class::kButton, "Hex", kcd::kHexagons, {2, 15, 143, 107},
                       picker | ws::kGroup),
      dlgitem::Control(ui::control_class::kButton, "Gray", kcd::kGreys, {2, 124, 143, 26},
                       picker),
  };
  return t;
}

ui::DialogTemplate ColorDialogCustomTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t = ColorDialogPageTemplate("Custom");
  const uint32_t picker = ui::bs::kOwnerDraw | ws::kVisible | ws::kTabStop;
  t.items = {
      dlgitem::Control(ui::control_class::kButton, "Color", kcd::kPlane, {5, 6, 120, 80},
                       picker | ws::kGroup),
      dlgitem::Control(ui::control_class::kButton, "Lum", kcd::kLuminanceBar, {127, 6, 18, 80},
                       picker | ws::kGroup),
  };
  // Hue, saturation and luminance on the left, red, green and blue on the
  // right; each label leads to its edit, each up-down takes the edit before
  // it as its buddy.
  struct Field {
    const char* label;
    int edit;
    int spin;
    int column;
    int row;
  };
  const Field fields[] = {
      {"H&ue:", kcd::kHueEdit, kcd::kHueSpin, 0, 0},
      {"&Sat:", kcd::kSaturationEdit, kcd::kSaturationSpin, 0, 1},
      {"&Lum:", kcd::kLuminanceEdit, kcd::kLuminanceSpin, 0, 2},
      {"&Red:", kcd::kRedEdit, kcd::kRedSpin, 1, 0},
      {"&Green:", kcd::kGreenEdit, kcd::kGreenSpin, 1, 1},
      {"&Blue:", kcd::kBlueEdit, kcd::kBlueSpin, 1, 2},
  };
  for (const Field& f : fields) {
    const int32_t x = f.column == 0 ? 5 : 77;
    const int32_t y = 96 + f.row * 17;
    t.items.push_back(dlgitem::Label(f.label, -1, {x, y + 2, 27, 8}));
    t.items.push_back(
        dlgitem::EditBox(f.edit, {x + 28, y, 40, 12}, ui::es::kNumber | ws::kGroup));
    t.items.push_back(dlgitem::Control(ui::control_class::kUpDown, std::string(), f.spin,
                                       {x + 58, y, 10, 12}, kColorDialogSpinStyle | ws::kVisible));
  }
  return t;
}

// Every window of the dialog paints again (the swatch and pickers keep
// images of their own).
void ColorDialogInvalidateAll(ui::Window* window) {
  window->Invalidate(nullptr, true);
  for (ui::Window* child : window->Children())
    ColorDialogInvalidateAll(child);
}

}  // namespace

void KIVRegisterColorDialog() {
  static const ui::DialogTemplate mainTemplate = ColorDialogMainTemplate();
  static const ui::DialogTemplate standardTemplate = ColorDialogStandardTemplate();
  static const ui::DialogTemplate customTemplate = ColorDialogCustomTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, kcd::kTemplateId, &mainTemplate);
    ui::RegisterDialogTemplate(res::kProgramModule, kcd::kStandardPageId, &standardTemplate);
    ui::RegisterDialogTemplate(res::kProgramModule, kcd::kCustomPageId, &customTemplate);
    return true;
  }();
  (void)registered;
}

CKIVColorDialog::CKIVColorDialog(gfx::Color color, ui::Window* parent,
                                 const gfx::Palette* palette)
    : ui::Dialog(kiv_color_dialog::kTemplateId, parent),
      m_CurrentColor(color),
      m_NewColor(color),
      m_pPalette(palette),
      m_bOwnPalette(palette == nullptr) {
  KIVRegisterColorDialog();
  BindControl(kcd::kSwatch, &m_wndColor);
}

CKIVColorDialog::~CKIVColorDialog() {
  // The swatch and the pages must outlive the window that holds them.
  if (created()) Destroy();
}

void CKIVColorDialog::SetNewColor(gfx::Color color) {
  m_NewColor = color;
  gfx::Color shown = color;
  if (KIVGlobal().nBitsPerPixel == 8 && m_pPalette)
    shown = gfx::PaletteIndex(uint16_t(m_pPalette->NearestIndex(color)));
  m_wndColor.SetColor(shown);
  if (ui::IsWindow(&m_wndColor)) m_wndColor.Update();
}

void CKIVColorDialog::SetPageOne(int red, int green, int blue) {
  if (!m_pPage1) return;
  m_pPage1->m_wndHex.SetRGB(red, green, blue);
  m_pPage1->m_wndGray.SetRGB(red, green, blue);
}

void CKIVColorDialog::SetPageTwo(int red, int green, int blue) {
  if (m_pPage2) m_pPage2->SetRGB(red, green, blue);
}

unsigned CKIVColorDialog::ToByte(double x) {
  // Checked before the conversion: a value far outside (or not a number)
  // has no integer to truncate to.
  const double v = x * 255 + 0.5;
  if (!(v > -1 && v < 256)) return 255;
  return unsigned(int(v));
}

double CKIVColorDialog::FromByte(unsigned v) {
  // The centre of the values ToByte rounds to v, so that a field read and
  // written back keeps its value; half a step more would make every such
  // round trip add one.
  const double x = double(v) / 255;
  return x < 1 ? x : 1;
}

bool CKIVColorDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  if (KIVGlobal().nBitsPerPixel < 8) {
    EndDialog(int(RunPlatformColorDialog()));
    return true;
  }
  if (!m_pPalette) MakeSystemPalette();

  m_wndColor.SetType(CKIVColorSelectorCtrl::kSwatch);
  m_wndColor.SetPalette(m_pPalette);
  m_wndColor.m_SecondColor = m_CurrentColor;
  m_wndColor.SetColor(m_NewColor);

  m_pPropSheet = new CPropertySheetCtrl(std::string(), this);
  m_pPropSheet->SetAutoDelete(true);
  m_pPage1 = std::make_unique<CColorPage1>();
  m_pPage2 = std::make_unique<CColorPage2>();
  m_pPage1->m_pDialog = this;
  m_pPage2->m_pDialog = this;
  m_pPropSheet->AddPage(m_pPage1.get());
  m_pPropSheet->AddPage(m_pPage2.get());
  ui::Window* placeholder = GetDlgItem(kcd::kPlaceholder);
  const ui::Rect area = placeholder ? placeholder->GetRectInParent() : ui::Rect{};
  if (!m_pPropSheet->CreateAsChild(this, area, kColorDialogSheetId)) {
    // Never created, so never destroyed: it goes here.
    delete m_pPropSheet;
    m_pPropSheet = nullptr;
  } else {
    m_pPropSheet->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                               ui::swp::kNoActivate | ui::swp::kNoZOrder);
  }

  const int red = gfx::Red(m_CurrentColor);
  const int green = gfx::Green(m_CurrentColor);
  const int blue = gfx::Blue(m_CurrentColor);
  SetPageOne(red, green, blue);
  SetPageTwo(red, green, blue);
  return true;
}

intptr_t CKIVColorDialog::RunPlatformColorDialog() {
  ui::ColorDialog dialog(m_CurrentColor, ui::cc::kFullOpen | ui::cc::kRgbInit, parentWindow());
  const intptr_t result = dialog.DoModal();
  // Cancelled, it answers the colour it started with.
  m_NewColor = dialog.GetColor();
  return result;
}

void CKIVColorDialog::MakeSystemPalette() {
  std::vector<gfx::Color> entries(256);
  const int32_t count = gfx::SystemPaletteEntries(0, int32_t(entries.size()), entries.data());
  // A screen that draws without a palette has none to copy; the pickers
  // then draw their colours as they are.
  if (count <= 0) return;
  entries.resize(size_t(count));
  if (m_OwnedPalette) {
    // Rebuilt in place: the pickers keep the address.
    *m_OwnedPalette = gfx::Palette(std::move(entries));
  } else {
    m_OwnedPalette = std::make_unique<gfx::Palette>(std::move(entries));
  }
  m_pPalette = m_OwnedPalette.get();
}

std::array<CKIVColorSelectorCtrl*, 5> CKIVColorDialog::Pickers() {
  return {&m_wndColor, m_pPage1 ? &m_pPage1->m_wndHex : nullptr,
          m_pPage1 ? &m_pPage1->m_wndGray : nullptr, m_pPage2 ? &m_pPage2->m_wndColor : nullptr,
          m_pPage2 ? &m_pPage2->m_wndLum : nullptr};
}

void CKIVColorDialog::OnSysColorChange() {
  KIVGlobal().UpdateSysColors();
  if (!m_bOwnPalette) return;
  if (KIVGlobal().nBitsPerPixel >= 8) {
    MakeSystemPalette();
    // Cells and the plane were drawn from the old entries: every picker
    // takes the palette again, which drops what it cached.
    for (CKIVColorSelectorCtrl* picker : Pickers())
      if (picker && ui::IsWindow(picker)) picker->SetPalette(m_pPalette);
    ColorDialogInvalidateAll(this);
    return;
  }
  Show(ui::sw::kHide);
  EndDialog(int(RunPlatformColorDialog()));
}

ui::LRESULT CKIVColorDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSysColorChange: {
      const ui::LRESULT result = ui::Dialog::WindowProc(message, wParam, lParam);
      OnSysColorChange();
      return result;
    }
    case ui::msg::kDestroy:
      // The sheet deleted itself with its window, before this one's.
      m_pPropSheet = nullptr;
      if (m_bOwnPalette) {
        // The pickers' windows are gone; they keep no pointer to it.
        for (CKIVColorSelectorCtrl* picker : Pickers())
          if (picker) picker->SetPalette(nullptr);
        m_OwnedPalette.reset();
        m_pPalette = nullptr;
      }
      return ui::Dialog::WindowProc(message, wParam, lParam);
    default:
      break;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
