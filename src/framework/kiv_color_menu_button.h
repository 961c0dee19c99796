// A toolbar or menu button that carries a colour: a strip under its image,
// and a popup of colour cells (a colour bar) that can be torn off. A colour
// picked there goes to every button and bar of the same command.
//
// Archive body, after the menu button's (little-endian):
//
//   item                                   form
//   -------------------------------------  -------------------------------
//   colour count, then the colours         32 bits each
//   columns                                32 bits, signed
//   columns when docked vertically,        32 bits each, signed; only for
//   rows when docked horizontally          stored data newer than 4.70 (or
//                                          the current form)
//   show automatic, other, document        32 bits each
//   automatic, other, document labels      strings
//   automatic colour                       32 bits
//   standard dialog                        32 bits
//
// Data from 4.70 or older reads both counts as -1. A colour count the bytes
// left cannot hold fails the read before anything is allocated.
#pragma once

#include <string>
#include <vector>

#include "framework/kiv_color_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"

class CKIVColorMenuButton : public CKIVToolbarMenuButton {
 public:
  CKIVColorMenuButton();
  ~CKIVColorMenuButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;

  void CopyFrom(const CKIVToolbarButton& source) override;
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  void AttachToBar(ui::Window* bar) override;
  int32_t DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) override;
  CKIVPopupMenu* CreatePopupMenu() override;
  bool IsEmptyMenuAllowed() const override { return true; }

  // Stores the colour (recorded as the command's last) and repaints; with
  // notify, every other colour menu button and colour bar of the command
  // takes it too.
  virtual void SetColor(gfx::Color color, bool notify = true);
  // The colour dialog (the platform's with standard dialog set): true, with
  // the colour, on OK.
  virtual bool OpenColorDialog(gfx::Color initial, gfx::Color* result);

  gfx::Color GetColor() const { return m_Color; }
  // The strip drawn under the image of a button in the rectangle, and the
  // colour it is filled with.
  gfx::Rect ColorStripRect(gfx::DrawContext& dc, const gfx::Rect& rect, gfx::Size image,
                           bool horizontal) const;
  gfx::Color ColorStripFill() const;

  gfx::Color m_Color = gfx::Color(-1);
  gfx::Color m_colorAutomatic = 0;
  std::vector<gfx::Color> m_Colors;
  int m_nColumns = -1;
  int m_nVertDockColumns = -1;
  int m_nHorzDockRows = -1;
  bool m_bIsAutomaticButton = false;
  bool m_bIsOtherButton = false;
  bool m_bIsDocumentColors = false;
  std::string m_strAutomaticButtonLabel;
  std::string m_strOtherButtonLabel;
  std::string m_strDocumentColorsLabel;
  bool m_bStdColorDlg = false;
};

// The popup a colour menu button drops: its items bar is a colour bar.
class CColorPopup : public CKIVPopupMenu {
 public:
  CColorPopup(const std::vector<gfx::Color>& colors, gfx::Color selected,
              const std::string* automaticLabel, const std::string* otherLabel,
              const std::string* documentLabel, const std::vector<gfx::Color>& documentColors,
              int columns, int rowsDockedHorizontally, int columnsDockedVertically,
              gfx::Color automaticColor, uint32_t command);
  ~CColorPopup() override;

  CKIVPopupMenuBar* GetMenuBar() override { return &m_wndColorBar; }
  CKIVColorBar* GetColorBar() { return &m_wndColorBar; }
  bool IsInCommand() const override { return m_wndColorBar.IsInCommand(); }
  CKIVToolBar* CreateTearOffBar(ui::Window* frame, uint32_t id, const std::string& name) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  CKIVColorBar m_wndColorBar;
  bool m_bEnabledInCustomizeMode = false;

 private:
  // Sizes and places the popup around its bar.
  void LayOutColorPopup();
};
