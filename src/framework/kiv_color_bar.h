// A bar of colour cells on the popup menus' items bar: the palette cells, and
// optionally an automatic button, the document's own colours and an
// other-colours button with a custom box. It lives in a colour menu button's
// popup, torn off as a floating or docking bar, or as a child control (the
// button image editor's palette). The layout rules are plain functions over
// small records so that they are tested without windows.
//
// Archive body of a bar (the platform's archive forms, little-endian; the
// toolbar base writes nothing of its own here):
//
//   item                                  form
//   ------------------------------------  ------------------------------
//   columns                               32 bits, signed
//   rows when docked horizontally         32 bits, signed
//   columns when docked vertically        32 bits, signed
//   automatic colour                      32 bits (0xFFFFFFFF: none)
//   automatic, other, document labels     strings
//   standalone, command, standard dialog  32 bits each
//   colour count, then the colours        32 bits each
//
// The selected colour, the document colours and the cell sizes are not
// stored. A count the bytes left cannot hold fails the read before anything
// is allocated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/graphics.h"

class CKIVColorBar;

// ---------------------------------------------------------------------------
// The layout rules, over plain records.

// What the layout of a bar depends on.
struct KIVColorBarShape {
  int colorCount = 0;
  int columns = 0;                 // floating or in a popup; <= 0 automatic
  int rowsDockedHorizontally = 0;  // <= 0 not used
  int columnsDockedVertically = 0; // <= 0 not used
  bool standalone = true;
  bool floating = false;
  bool popup = false;
  int boxWidth = 0;
  int boxHeight = 0;
  int textRowHeight = 0;
  bool automaticLabel = false;
  bool otherLabel = false;
  bool documentLabel = false;
  int documentCount = 0;
};

struct KIVColorBarGrid {
  int columns = 0;
  int rows = 0;
};

KIVColorBarGrid KIVColorBarColumnsRows(const KIVColorBarShape& shape, bool vertical);
// The room of the automatic, label, document and other-colours rows.
int KIVColorBarExtraHeight(const KIVColorBarShape& shape, int columns);
gfx::Size KIVColorBarCalcSize(const KIVColorBarShape& shape, bool vertical);

enum class KIVColorCellKind { kSeparator, kAutomatic, kCell, kLabel, kDocument, kOther, kCustomBox };

struct KIVColorCellPlace {
  KIVColorCellKind kind = KIVColorCellKind::kCell;
  gfx::Color color = 0;
  gfx::Rect rect{};
};

// Places the cells in list order inside the client rectangle; answers
// whether the custom box is shown.
bool KIVColorBarPlace(const KIVColorBarShape& shape, const gfx::Rect& client, int marginX,
                      int marginY, gfx::Color selected, std::vector<KIVColorCellPlace>* cells);

// The cell size and margins that fit the bar to a client size.
struct KIVColorBarFit {
  int boxWidth = 1;
  int boxHeight = 1;
  int textRowHeight = 1;
  int marginX = 0;
  int marginY = 0;
};
// Grows or shrinks the cells a pixel at a time until the bar meets the
// client size, first in height, then in width; a step that no longer
// changes the size ends the search, and cells stay at least 1 x 1.
KIVColorBarFit KIVColorBarContextToSize(KIVColorBarShape shape, gfx::Size client, bool square,
                                        bool center);

// The last colour picked for a command (shared by the bars and the colour
// menu buttons): false when none was (the colour may be automatic, -1).
bool KIVLastColorOfCommand(uint32_t command, gfx::Color* color);
void KIVSetLastColorOfCommand(uint32_t command, gfx::Color color);
void KIVForgetLastColors();

// The registered message that asks the application for the colours of its
// current document: wParam the command id, lParam a std::vector<gfx::Color>*
// the receiver appends to.
uint32_t KIVGetDocumentColorsMessage();

// ---------------------------------------------------------------------------
// One cell of a colour bar.

class CColorButton : public CKIVToolbarButton {
 public:
  CColorButton();
  CColorButton(gfx::Color color, bool automatic, bool other, const std::string& label,
               bool isLabel = false, bool document = false, bool customBox = false);
  ~CColorButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  void AttachToBar(ui::Window* bar) override;
  bool IsStorable() const override { return false; }
  bool IsCustomizable() const override { return false; }

  // The tooltip: none when disabled; the text of the automatic,
  // other-colours and label buttons; "Hex={RR,GG,BB}" for a cell.
  std::string Tooltip() const;
  KIVColorCellKind Kind() const;

  gfx::Color m_Color = 0;
  bool m_bHighlight = false;
  bool m_bIsAutomatic = false;
  bool m_bIsOther = false;
  bool m_bIsLabel = false;
  bool m_bIsDocument = false;
  bool m_bIsCustomBox = false;
  CKIVColorBar* m_pParentBar = nullptr;
};

// ---------------------------------------------------------------------------
// The bar.

class CKIVColorBar : public CKIVPopupMenuBar {
 public:
  CKIVColorBar();
  // The bar of a colour menu button's popup.
  CKIVColorBar(const std::vector<gfx::Color>& colors, gfx::Color selected,
               const std::string* automaticLabel, const std::string* otherLabel,
               const std::string* documentLabel, const std::vector<gfx::Color>& documentColors,
               int columns, int rowsDockedHorizontally, int columnsDockedVertically,
               gfx::Color automaticColor, uint32_t command);
  // A bar torn off another bar, for a command.
  CKIVColorBar(const CKIVColorBar& source, uint32_t command);
  ~CKIVColorBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;

  // A child control (or a standalone bar) of `parent`: when the bar has no
  // colours yet, fills them from `palette` (null: the default palette's 20)
  // with the three counts, then makes the bar's window.
  virtual bool CreateControl(ui::Window* parent, uint32_t style, int id,
                             const gfx::Palette* palette = nullptr, int columns = 0,
                             int rowsDockedHorizontally = 0, int columnsDockedVertically = 0);
  // The palette's colours (null: the default palette's 20); the count.
  static int InitColors(const gfx::Palette* palette, std::vector<gfx::Color>* colors);
  // Fits the cell size to the client area (square cells, centred).
  void ContextToSize(bool square = true, bool center = true);
  // The selected colour (kAutomaticColor: the automatic button).
  void SetColor(gfx::Color color);
  gfx::Color GetColor() const { return m_Color; }
  // The bar takes the mouse also while the toolbars are being customised.
  void SetMouseInCustomizeMode(bool on = true) { m_bMouseInCustomizeMode = on; }
  // Recreates every button from the members (nothing without a window).
  void Rebuild();
  KIVColorBarGrid GetColumnsRows(bool vertical) const;
  gfx::Size CalcSize(bool vertical) const;
  // Places the buttons in the client area (nothing without a window).
  void AdjustLocations();
  // Runs a colour dialog: true, with the colour, when confirmed.
  virtual bool OpenColorDialog(gfx::Color initial, gfx::Color* result);
  // Palettes are only realised on 8-bit screens; this platform draws in true
  // colour, so the bar's palette is dropped and nothing is selected.
  const gfx::Palette* SelectPalette(gfx::DrawContext& dc);
  // Picks a button: true when the button was the bar's to handle.
  bool OnSendCommand(CKIVToolbarButton* button);
  // Return on the hot button picks it (after the idle prompt to the
  // owner); other keys move between the buttons.
  bool OnKey(uint32_t key);

  KIVColorBarShape Shape() const;
  bool IsCustomBoxShown() const;
  void SetDocumentColors(const std::vector<gfx::Color>& colors);

  // ---- the toolbar's slots ----
  gfx::Size MeasureButtons(bool vertical) override;
  void PlaceButtons() override;
  gfx::Size ComputeLayout(uint32_t mode, int32_t length) override;
  bool InterceptCommand(CKIVToolbarButton* button) override;
  bool IsListedInCustomize() const override { return true; }
  bool OnMenuKey(uint32_t key) override { return OnKey(key); }
  void OnPaintBackground(gfx::DrawContext&) override {}
  bool ResetToResource() override { return false; }
  void ShowCommandPrompt(int32_t command) override;
  int OnToolHitTest(gfx::Point point, ui::ToolInfo* info) override;
  void OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  static constexpr gfx::Color kAutomaticColor = gfx::Color(-1);

  int m_nNumColumns = 0;
  int m_nNumRowsHorzDocked = 0;
  int m_nNumColumnsVertDocked = 0;
  std::vector<gfx::Color> m_colors;
  int m_nBoxWidth = 0;
  int m_nBoxHeight = 0;
  int m_nTextRowHeight = 0;
  gfx::Color m_ColorAutomatic = kAutomaticColor;
  std::string m_strAutoColor;
  std::string m_strOtherColor;
  std::string m_strDocColors;
  std::vector<gfx::Color> m_lstDocColors;
  uint32_t m_nCommandID = 0;
  bool m_bStdColorDlg = false;
  bool m_bIsEnabled = true;
  bool m_bIsStandalone = true;
  bool m_bIsPopup = false;
  int m_nHorzMargin = 0;
  int m_nVertMargin = 0;

 protected:
  gfx::Color m_Color = kAutomaticColor;
  bool m_bMouseInCustomizeMode = false;

 private:
  void DoPaint(gfx::DrawContext* dc) override;
  // The width the text rows need to show their texts whole (0: none).
  int TextRowsWidth() const;
  bool HasCommand() const { return m_nCommandID != 0 && m_nCommandID != uint32_t(-1); }
  ui::Window* OwnerWindow() const;
};
