// The colour dialog's two pages: "Standard" and "Custom".
//
// What they answer:
//   Standard  BN_CLICKED of the honeycomb and of the grey strip: the colour
//             picked; BN_DOUBLECLICKED of either: the dialog ends with OK
//   Custom    EN_CHANGE of the red, green and blue edits, and of the hue,
//             saturation and luminance edits; BN_CLICKED of the luminance
//             bar and of the plane; BN_DOUBLECLICKED of the plane: OK
#include "framework/kiv_color_dialog.h"

#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "views/color_model.h"

namespace {

namespace kcp = kiv_color_dialog;

// The up-down controls' range: the byte the fields hold.
constexpr int32_t kColorPageFieldMax = 255;

}  // namespace

// ---------------------------------------------------------------------------
// Standard.

CColorPage1::CColorPage1() : ui::PropertyPage(kiv_color_dialog::kStandardPageId) {
  // The dialog's control classes are registered before the page's window exists, because the
  // template's pickers can only be created from known classes. Binding ties the control numbers to
  // the members.
  KIVRegisterColorDialog();
  BindControl(kcp::kHexagons, &m_wndHex);
  BindControl(kcp::kGreys, &m_wndGray);
}

CColorPage1::~CColorPage1() {
  // Destroying the window here, while the picker members still exist, keeps it from outliving the
  // objects bound to its controls.
  if (created()) Destroy();
}

bool CColorPage1::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  // A page without a dialog passes a null palette to both pickers.
  const gfx::Palette* palette = m_pDialog ? m_pDialog->GetPalette() : nullptr;
  // The type first: the palette repaints, and cells are laid out on the
  // first paint.
  m_wndHex.SetType(CKIVColorSelectorCtrl::kHexagons);
  m_wndGray.SetType(CKIVColorSelectorCtrl::kGreys);
  m_wndHex.SetPalette(palette);
  m_wndGray.SetPalette(palette);
  return true;
}

bool CColorPage1::OnSetActive() {
  for (CKIVColorSelectorCtrl* picker : {&m_wndHex, &m_wndGray})
    if (ui::IsWindow(picker)) picker->Invalidate(nullptr, true);
  return ui::PropertyPage::OnSetActive();
}

// A pick travels from the picker to the dialog's new colour, then to the Custom page, and last to
// the other picker on this page, so that all of them show the same colour. Notices from other
// controls, or with other codes, go to the base class.
bool CColorPage1::OnCommand(int commandId, int code, ui::Window* control) {
  if (!m_pDialog || (commandId != kcp::kHexagons && commandId != kcp::kGreys))
    return ui::PropertyPage::OnCommand(commandId, code, control);
  // No colour is read on a double click; the dialog ends with the one set last.
  if (code == ui::bn::kDoubleClicked) {
    m_pDialog->EndDialog(ui::dlgid::kOk);
    return true;
  }
  if (code != ui::bn::kClicked) return ui::PropertyPage::OnCommand(commandId, code, control);

  if (commandId == kcp::kHexagons) {
    const gfx::Color color = m_wndHex.m_Color;
    m_pDialog->SetNewColor(color);
    m_pDialog->SetPageTwo(gfx::Red(color), gfx::Green(color), gfx::Blue(color));
    // A grey of the honeycomb is framed in the strip as well.
    m_wndGray.SetRGB(gfx::Red(color), gfx::Green(color), gfx::Blue(color));
    if (ui::IsWindow(&m_wndGray)) {
      m_wndGray.Invalidate(nullptr, true);
      m_wndGray.Update();
    }
    return true;
  }

  // The grey strip is read as hue, luminance and saturation and converted, where the honeycomb
  // gives its colour directly. A luminance of 0.5 with saturation 0 gives 127 in each channel.
  double hue = 0, luminance = 0, saturation = 0;
  m_wndGray.GetHLS(&hue, &luminance, &saturation);
  // A grey: with saturation 0 this is trunc(luminance x 255) in each channel.
  const gfx::Color color =
      HLStoRGBDegrees(float(hue), float(luminance), float(saturation));
  m_pDialog->SetNewColor(color);
  m_pDialog->SetPageTwo(gfx::Red(color), gfx::Green(color), gfx::Blue(color));
  // The honeycomb is told the grey as well, so its frame does not stay on the colour picked
  // before.
  m_wndHex.SetRGB(gfx::Red(color), gfx::Green(color), gfx::Blue(color));
  if (ui::IsWindow(&m_wndHex)) {
    m_wndHex.Invalidate(nullptr, true);
    m_wndHex.Update();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Custom.

CColorPage2::CColorPage2() : ui::PropertyPage(kiv_color_dialog::kCustomPageId) {
  KIVRegisterColorDialog();
  BindControl(kcp::kLuminanceBar, &m_wndLum);
  BindControl(kcp::kPlane, &m_wndColor);
}

CColorPage2::~CColorPage2() {
  if (created()) Destroy();
}

// Sets pickers and fields but does not write the edits; OnSetActive does that when the page is
// shown. The cast to uint8_t and the mask cut a number alike, so 256 becomes 0 in the pickers and
// in the fields.
void CColorPage2::SetRGB(int red, int green, int blue) {
  double hue = 0, luminance = 0, saturation = 0;
  RGBtoHLS(gfx::Rgb(uint8_t(red), uint8_t(green), uint8_t(blue)), &hue, &luminance, &saturation);
  m_wndColor.SetHLS(hue, luminance, saturation, true);
  m_wndLum.SetHLS(hue, luminance, saturation, true);
  m_nRed = red & 0xFF;
  m_nGreen = green & 0xFF;
  m_nBlue = blue & 0xFF;
  m_nHue = CKIVColorDialog::ToByte(hue);
  m_nLum = CKIVColorDialog::ToByte(luminance);
  m_nSat = CKIVColorDialog::ToByte(saturation);
}

bool CColorPage2::OnInitDialog() {
  // The fields reach the edits before any change notice is taken.
  ui::PropertyPage::OnInitDialog();
  const gfx::Palette* palette = m_pDialog ? m_pDialog->GetPalette() : nullptr;
  m_wndColor.SetType(CKIVColorSelectorCtrl::kPlane);
  m_wndColor.SetPalette(palette);
  // The plane's values are copied to the bar, so the two start from the same colour, including one
  // given through SetRGB before the page was opened.
  double hue = 0, luminance = 0, saturation = 0;
  m_wndColor.GetHLS(&hue, &luminance, &saturation);
  m_wndLum.SetType(CKIVColorSelectorCtrl::kLuminanceBar);
  m_wndLum.SetHLS(hue, luminance, saturation, true);
  m_wndLum.SetPalette(palette);
  m_wndLum.SetLuminanceBarWidth(14);
  // The range message takes the upper limit in the low word and the lower limit in the high word,
  // hence 255 before 0.
  for (int spin : {kcp::kHueSpin, kcp::kSaturationSpin, kcp::kLuminanceSpin, kcp::kRedSpin,
                   kcp::kGreenSpin, kcp::kBlueSpin})
    SendDlgItemMessage(spin, ui::udm::kSetRange, 0, ui::MakeLParam(kColorPageFieldMax, 0));
  // Set last: until then OnRGBChanged and OnHLSChanged ignore the change notices that filling the
  // edits causes.
  m_bInitialized = true;
  return true;
}

bool CColorPage2::OnSetActive() {
  // Brings the edits up to date with fields that SetRGB changed while the page was hidden. Before
  // the page is initialised there is nothing to refresh.
  if (m_bInitialized) ShowFields();
  return ui::PropertyPage::OnSetActive();
}

// Runs in both directions: UpdateData(true) reads the edits into the fields and UpdateData(false)
// writes them back. Every range check directly follows the exchange of its own field, so a refusal
// concerns the edit just handled.
void CColorPage2::DoDataExchange(ui::DataExchange* dx) {
  ui::PropertyPage::DoDataExchange(dx);
  ui::ExchangeInt(dx, kcp::kRedEdit, m_nRed);
  ui::ValidateRange(dx, int32_t(m_nRed), 0, kColorPageFieldMax);
  ui::ExchangeInt(dx, kcp::kBlueEdit, m_nBlue);
  ui::ValidateRange(dx, int32_t(m_nBlue), 0, kColorPageFieldMax);
  ui::ExchangeInt(dx, kcp::kGreenEdit, m_nGreen);
  ui::ValidateRange(dx, int32_t(m_nGreen), 0, kColorPageFieldMax);
  ui::ExchangeUnsigned(dx, kcp::kLuminanceEdit, m_nLum);
  ui::ValidateRange(dx, uint32_t(m_nLum), 0u, uint32_t(kColorPageFieldMax));
  ui::ExchangeUnsigned(dx, kcp::kHueEdit, m_nHue);
  ui::ValidateRange(dx, uint32_t(m_nHue), 0u, uint32_t(kColorPageFieldMax));
  ui::ExchangeUnsigned(dx, kcp::kSaturationEdit, m_nSat);
  ui::ValidateRange(dx, uint32_t(m_nSat), 0u, uint32_t(kColorPageFieldMax));
}

// A code that a control's case does not handle breaks out of the switch and reaches the base
// class, as does any other control.
bool CColorPage2::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kcp::kRedEdit:
    case kcp::kGreenEdit:
    case kcp::kBlueEdit:
      if (code != ui::en::kChange) break;
      OnRGBChanged();
      return true;
    case kcp::kHueEdit:
    case kcp::kSaturationEdit:
    case kcp::kLuminanceEdit:
      if (code != ui::en::kChange) break;
      OnHLSChanged();
      return true;
    case kcp::kLuminanceBar:
      if (code != ui::bn::kClicked) break;
      OnLuminanceBarClicked();
      return true;
    case kcp::kPlane:
      if (code == ui::bn::kClicked) {
        OnPlaneClicked();
        return true;
      }
      if (code == ui::bn::kDoubleClicked && m_pDialog) {
        m_pDialog->EndDialog(ui::dlgid::kOk);
        return true;
      }
      break;
    default:
      break;
  }
  return ui::PropertyPage::OnCommand(commandId, code, control);
}

// Reads the edits into the fields and tells whether they are all in range. With red at 120 and 300
// typed, the exchange stores 300, the check refuses it, and red goes back to 120. Only the fields
// are restored here; the typed text is not rewritten.
bool CColorPage2::FieldsValid() {
  // The exchange stores a number before its range is checked: a refused
  // one must not stay behind in the fields.
  const int red = m_nRed, green = m_nGreen, blue = m_nBlue;
  const unsigned hue = m_nHue, saturation = m_nSat, luminance = m_nLum;
  if (UpdateData(true)) return true;
  m_nRed = red;
  m_nGreen = green;
  m_nBlue = blue;
  m_nHue = hue;
  m_nSat = saturation;
  m_nLum = luminance;
  return false;
}

// Writing the edits raises change notices, which the flag makes the handlers ignore. The old value
// is put back rather than false, because callers such as OnRGBChanged have the flag set already
// and still need it afterwards.
void CColorPage2::ShowFields() {
  const bool was = m_bUpdating;
  m_bUpdating = true;
  UpdateData(false);
  m_bUpdating = was;
}

void CColorPage2::OnRGBChanged() {
  // FieldsValid stands last because it overwrites the fields; it must not run while the page
  // itself is writing the edits.
  if (m_bUpdating || !m_bInitialized || !m_pDialog || !FieldsValid()) return;
  m_bUpdating = true;
  const gfx::Color color = gfx::Rgb(uint8_t(m_nRed), uint8_t(m_nGreen), uint8_t(m_nBlue));
  m_pDialog->SetNewColor(color);
  m_pDialog->SetPageOne(m_nRed, m_nGreen, m_nBlue);
  double hue = 0, luminance = 0, saturation = 0;
  RGBtoHLS(color, &hue, &luminance, &saturation);
  m_nHue = CKIVColorDialog::ToByte(hue);
  m_nLum = CKIVColorDialog::ToByte(luminance);
  m_nSat = CKIVColorDialog::ToByte(saturation);
  ShowFields();
  // The pickers get the unrounded values, not the bytes shown in the edits, so their markers do
  // not move by a rounding step.
  m_wndColor.SetHLS(hue, luminance, saturation, true);
  m_wndLum.SetHLS(hue, luminance, saturation, true);
  m_bUpdating = false;
}

// The mirror of OnRGBChanged: the typed hue, saturation and luminance lead, and red, green and
// blue follow. The typed three are not worked out again from the colour, since a grey, for
// instance, has no hue to give back.
void CColorPage2::OnHLSChanged() {
  if (m_bUpdating || !m_bInitialized || !m_pDialog || !FieldsValid()) return;
  m_bUpdating = true;
  const double hue = CKIVColorDialog::FromByte(m_nHue);
  const double saturation = CKIVColorDialog::FromByte(m_nSat);
  const double luminance = CKIVColorDialog::FromByte(m_nLum);
  const gfx::Color color = HLStoRGB(hue, luminance, saturation);
  m_nRed = gfx::Red(color);
  m_nGreen = gfx::Green(color);
  m_nBlue = gfx::Blue(color);
  ShowFields();
  m_pDialog->SetNewColor(color);
  m_pDialog->SetPageOne(m_nRed, m_nGreen, m_nBlue);
  m_wndColor.SetHLS(hue, luminance, saturation, true);
  m_wndLum.SetHLS(hue, luminance, saturation, true);
  m_bUpdating = false;
}

void CColorPage2::OnLuminanceBarClicked() {
  if (!m_pDialog) return;
  m_bUpdating = true;
  double hue = 0, luminance = 0, saturation = 0;
  // Only the luminance is taken from the bar. Hue and saturation come from the plane, where -1
  // marks a part to be left alone, so dragging down to black does not lose the hue as a conversion
  // from the colour would.
  m_wndLum.GetHLS(nullptr, &luminance, nullptr);
  // The plane shows every luminance alike: nothing of it changes on screen.
  m_wndColor.SetHLS(-1, luminance, -1, false);
  m_wndColor.GetHLS(&hue, &luminance, &saturation);
  m_nHue = CKIVColorDialog::ToByte(hue);
  m_nLum = CKIVColorDialog::ToByte(luminance);
  m_nSat = CKIVColorDialog::ToByte(saturation);
  const gfx::Color color = HLStoRGB(hue, luminance, saturation);
  m_pDialog->SetNewColor(color);
  m_nRed = gfx::Red(color);
  m_nGreen = gfx::Green(color);
  m_nBlue = gfx::Blue(color);
  m_pDialog->SetPageOne(m_nRed, m_nGreen, m_nBlue);
  // The flag is still set here, so the notices from the six edits do not start OnRGBChanged or
  // OnHLSChanged.
  ShowFields();
  m_bUpdating = false;
}

void CColorPage2::OnPlaneClicked() {
  if (!m_pDialog) return;
  m_bUpdating = true;
  const gfx::Color picked = m_wndColor.m_Color;
  m_nRed = gfx::Red(picked);
  m_nGreen = gfx::Green(picked);
  m_nBlue = gfx::Blue(picked);
  double hue = 0, luminance = 0, saturation = 0;
  m_wndColor.GetHLS(&hue, &luminance, &saturation);
  // The bar takes the plane's hue and saturation, and -1 leaves its own luminance as it is.
  m_wndLum.SetHLS(hue, -1, saturation, true);
  m_nHue = CKIVColorDialog::ToByte(hue);
  m_nLum = CKIVColorDialog::ToByte(luminance);
  m_nSat = CKIVColorDialog::ToByte(saturation);
  m_pDialog->SetNewColor(HLStoRGB(hue, luminance, saturation));
  m_pDialog->SetPageOne(m_nRed, m_nGreen, m_nBlue);
  ShowFields();
  m_bUpdating = false;
}
