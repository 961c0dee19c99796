// The framework's modal colour dialog (template 16961 "Colors"): a property
// sheet with a "Standard" page (a honeycomb of colours and a grey strip) and
// a "Custom" page (a hue-saturation plane, a luminance bar and fields for
// hue, saturation, luminance, red, green and blue), beside a swatch with the
// new colour above the current one. The colour bars and colour buttons run
// it for their other-colours choice; OK makes the new colour the result. On
// a screen of fewer than 8 bits per pixel the platform's colour dialog runs
// instead.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/kiv_color_selector.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/property_sheet.h"

class CPropertySheetCtrl;
class CKIVColorDialog;

namespace kiv_color_dialog {
constexpr int32_t kTemplateId = 16961;
constexpr int32_t kStandardPageId = 16962;
constexpr int32_t kCustomPageId = 16963;
// The dialog's controls.
constexpr int kPlaceholder = 16970;
constexpr int kSwatch = 16662;
// The standard page's.
constexpr int kHexagons = 16974;
constexpr int kGreys = 16972;
// The custom page's: pickers, edits and their up-down controls.
constexpr int kLuminanceBar = 16973;
constexpr int kPlane = 16662;
constexpr int kRedEdit = 16964;
constexpr int kGreenEdit = 16965;
constexpr int kBlueEdit = 16966;
constexpr int kLuminanceEdit = 16967;
constexpr int kSaturationEdit = 16968;
constexpr int kHueEdit = 16969;
constexpr int kHueSpin = 16976;
constexpr int kSaturationSpin = 16977;
constexpr int kLuminanceSpin = 16978;
constexpr int kRedSpin = 16979;
constexpr int kGreenSpin = 16980;
constexpr int kBlueSpin = 16981;
}  // namespace kiv_color_dialog

// Registers the three templates under the program's module (once).
void KIVRegisterColorDialog();

// "Standard": the honeycomb and the grey strip.
class CColorPage1 : public ui::PropertyPage {
 public:
  CColorPage1();
  ~CColorPage1() override;

  CKIVColorDialog* m_pDialog = nullptr;
  CKIVColorSelectorCtrl m_wndHex;
  CKIVColorSelectorCtrl m_wndGray;

 protected:
  bool OnInitDialog() override;
  // Shown again, both pickers paint the colour the custom page may have
  // given them meanwhile (they keep their last picture while hidden).
  bool OnSetActive() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
};

// "Custom": the plane, the luminance bar and the six fields.
class CColorPage2 : public ui::PropertyPage {
 public:
  CColorPage2();
  ~CColorPage2() override;

  // Hue, saturation and luminance from the colour; the pickers get them
  // (with a repaint), the fields the colour's bytes and the components'.
  void SetRGB(int red, int green, int blue);

  CKIVColorDialog* m_pDialog = nullptr;
  CKIVColorSelectorCtrl m_wndLum;
  CKIVColorSelectorCtrl m_wndColor;
  // The fields, each checked to 0..255.
  int m_nRed = 0;
  int m_nBlue = 0;
  int m_nGreen = 0;
  unsigned m_nLum = 0;
  unsigned m_nHue = 0;
  unsigned m_nSat = 0;
  bool m_bInitialized = false;
  // Set while the page writes its own fields, so that their change notices
  // do not come back.
  bool m_bUpdating = false;

 protected:
  bool OnInitDialog() override;
  // Shown again, the edits show the fields, which the standard page may
  // have changed meanwhile.
  bool OnSetActive() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  // The edit handlers: red, green or blue typed; hue, saturation or
  // luminance typed; and the pickers' clicks.
  void OnRGBChanged();
  void OnHLSChanged();
  void OnLuminanceBarClicked();
  void OnPlaneClicked();
  // The page's fields pass their checks (a refused one shows its prompt).
  bool FieldsValid();
  // Writes the fields into the edits without their change notices coming
  // back.
  void ShowFields();
};

class CKIVColorDialog : public ui::Dialog {
 public:
  // Without a palette the dialog makes its own from the system palette when
  // it opens on a screen that has one; a palette given stays the caller's.
  explicit CKIVColorDialog(gfx::Color color, ui::Window* parent = nullptr,
                           const gfx::Palette* palette = nullptr);
  ~CKIVColorDialog() override;

  // The result after IDOK (the colour the dialog opened with otherwise).
  gfx::Color GetColor() const { return m_NewColor; }
  gfx::Color GetCurrentColor() const { return m_CurrentColor; }
  const gfx::Palette* GetPalette() const { return m_pPalette; }

  // The new colour; the swatch shows it (on an 8-bit screen as the nearest
  // palette entry) and repaints at once.
  void SetNewColor(gfx::Color color);
  // Both pickers of the standard page take the colour (no repaint).
  void SetPageOne(int red, int green, int blue);
  // The custom page takes the colour (CColorPage2::SetRGB).
  void SetPageTwo(int red, int green, int blue);

  // A component to its field value, trunc(x x 255 + 0.5), 255 when that
  // leaves 0..255; and back, v / 255, at most 1, so that the two keep a
  // field value.
  static unsigned ToByte(double x);
  static double FromByte(unsigned v);

  CKIVColorSelectorCtrl m_wndColor;
  CPropertySheetCtrl* m_pPropSheet = nullptr;
  std::unique_ptr<CColorPage1> m_pPage1;
  std::unique_ptr<CColorPage2> m_pPage2;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;

 private:
  // The platform's colour dialog from the current colour: its colour becomes
  // the new one; answers its result.
  intptr_t RunPlatformColorDialog();
  // Reads the system palette into the dialog's own palette (kept at its
  // address when it exists); nothing on a screen without one.
  void MakeSystemPalette();
  void OnSysColorChange();
  // The swatch and the pages' pickers (null where a page is not made).
  std::array<CKIVColorSelectorCtrl*, 5> Pickers();

 protected:
  gfx::Color m_CurrentColor = 0;
  gfx::Color m_NewColor = 0;
  const gfx::Palette* m_pPalette = nullptr;
  std::unique_ptr<gfx::Palette> m_OwnedPalette;
  bool m_bOwnPalette = false;
};
