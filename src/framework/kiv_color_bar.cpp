// The colour bar: its construction, buttons, picking, keys, mouse, command
// state and archive body; and the drawing of its cells.
#include "framework/kiv_color_bar.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "framework/kiv_color_dialog.h"
#include "framework/kiv_color_menu_button.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
#include "platform/color_dialog.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/window.h"

namespace {

// The colour area lies this far inside a cell.
constexpr int32_t kColorCellInset = 3;
// The other-colours dialog's flags: fully open, starting at the colour.
constexpr uint32_t kColorBarDialogFlags = 0x2 | 0x1;

// Moves every edge inwards by the same amount without clamping, so a rectangle narrower or lower
// than twice `by` comes out inverted. With the inset of 3, a cell spanning 0..20 keeps 3..17.
gfx::Rect ColorCellDeflated(const gfx::Rect& r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// The brush is made for this one call and released on return; nothing is cached between cells.
void ColorCellFrame(gfx::DrawContext& dc, const gfx::Rect& r, gfx::Color color) {
  auto brush = gfx::Brush::Solid(color);
  dc.FrameRect(r, brush.get());
}

void ColorCellFill(gfx::DrawContext& dc, const gfx::Rect& r, gfx::Color color) {
  auto brush = gfx::Brush::Solid(color);
  dc.FillRect(r, brush.get());
}

// The embossed look of a disabled frame: a highlight frame one pixel down
// and right under the shadow frame.
void ColorCellEmbossedFrame(gfx::DrawContext& dc, const gfx::Rect& r) {
  // The order matters: the shadow frame is drawn second, so it wins wherever the two frames cross.
  const KIVGlobalData& g = KIVGlobal();
  ColorCellFrame(dc, {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, g.clrBtnHilite);
  ColorCellFrame(dc, r, g.clrBtnShadow);
}

}  // namespace

// ---------------------------------------------------------------------------
// Cells.

CColorButton::CColorButton() = default;

CColorButton::CColorButton(gfx::Color color, bool automatic, bool other, const std::string& label,
                           bool isLabel, bool document, bool customBox)
    : m_Color(color),
      m_bIsAutomatic(automatic),
      m_bIsOther(other),
      m_bIsLabel(isLabel),
      m_bIsDocument(document),
      m_bIsCustomBox(customBox) {
  // An empty label also turns the text off, which is how the plain colour cells are made.
  m_strText = label;
  m_bShowText = !label.empty();
}

CColorButton::~CColorButton() = default;

const ui::RuntimeClass* CColorButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CColorButton", CKIVToolbarButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CColorButton); });
  return cls;
}

const ui::RuntimeClass* CColorButton::GetRuntimeClass() const {
  return Class();
}

// The flags are tested in a fixed order and the first one set wins. AdjustLocations hands the
// result to the placing function, so a new kind of cell needs its test here before the final
// fallback.
KIVColorCellKind CColorButton::Kind() const {
  if (IsSeparator()) return KIVColorCellKind::kSeparator;
  if (m_bIsAutomatic) return KIVColorCellKind::kAutomatic;
  if (m_bIsOther) return KIVColorCellKind::kOther;
  if (m_bIsLabel) return KIVColorCellKind::kLabel;
  if (m_bIsDocument) return KIVColorCellKind::kDocument;
  if (m_bIsCustomBox) return KIVColorCellKind::kCustomBox;
  return KIVColorCellKind::kCell;
}

// The cast gives null when the bar is of another kind, and Draw tests for that before it uses the
// pointer.
void CColorButton::AttachToBar(ui::Window* bar) {
  CKIVToolbarButton::AttachToBar(bar);
  m_pParentBar = dynamic_cast<CKIVColorBar*>(bar);
}

// An empty result means no tooltip, and OnToolHitTest then reports no hit. Rows with text repeat
// it, which helps when the row cuts it short; the other cells give their channels in hex, so red
// 255, green 128, blue 0 reads "Hex={FF,80,00}".
std::string CColorButton::Tooltip() const {
  if (IsDisabled()) return {};
  if (m_bIsAutomatic || m_bIsOther || m_bIsLabel) return m_strText;
  char text[32];
  std::snprintf(text, sizeof text, "Hex={%02X,%02X,%02X}", gfx::Red(m_Color), gfx::Green(m_Color),
                gfx::Blue(m_Color));
  return text;
}

// Paints from back to front: the look's interior, the light fill of a marked cell, the border,
// then the text or colour, and last the thin frame. The colour must follow the light fill, which
// would otherwise cover it.
void CColorButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*, bool,
                        bool customizeMode, bool highlight, bool drawBorder, bool) {
  if (rect.IsEmpty()) return;
  const KIVGlobalData& g = KIVGlobal();
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  if (m_pParentBar != nullptr) m_pParentBar->SelectPalette(dc);
  const bool disabled = IsDisabled();
  const bool checked = (m_nStyle & (tbbs::kChecked | tbbs::kIndeterminate)) != 0;

  // The mouse highlight outranks the pressed state when both apply.
  const int state = highlight ? kiv_button_state::kHighlighted
                    : IsPressed() ? kiv_button_state::kPressed
                                  : kiv_button_state::kNormal;
  look->OnFillButtonInterior(dc, KIVButtonKind::kPlain, rect, state, m_nStyle);
  if (!disabled) {
    // The fill is inset by one pixel less than the colour area, so on a plain cell a ring one
    // pixel wide stays visible around the colour.
    if (!highlight && !m_bIsLabel && (m_bHighlight || checked))
      KIVGlobal().FillLight(dc, ColorCellDeflated(rect, kColorCellInset - 1));
    if (drawBorder && !customizeMode && !m_bIsLabel) {
      // The selected cell, a checked one and a pressed one share the pressed border, and this test
      // comes first so that hovering over the selected cell doesn't change its border.
      if (m_bHighlight || IsChecked() || IsPressed())
        look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect, kiv_button_state::kPressed);
      else if (highlight && !checked)
        look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect,
                                 kiv_button_state::kHighlighted);
    }
  }

  gfx::Rect area = ColorCellDeflated(rect, kColorCellInset);
  if (m_bIsAutomatic || m_bIsOther || m_bIsLabel) {
    gfx::Rect text = area;
    // Without a colour of its own the row shows no box and its text is centred over the whole
    // area. Otherwise a square as wide as the area is high is set aside at the left: for a cell of
    // 100 by 20 at the origin the area is 3..97 by 3..17, the box 5..15 by 5..15, and the text
    // starts at 17.
    if (m_bIsAutomatic && m_Color != gfx::Color(-1)) {
      const int32_t side = area.Height();
      const gfx::Rect box{area.left + 2, area.top + 2, area.left + side - 2, area.bottom - 2};
      if (disabled) {
        ColorCellEmbossedFrame(dc, box);
      } else {
        ColorCellFill(dc, box, m_Color);
        ColorCellFrame(dc, box, g.clrBtnShadow);
      }
      text.left += side;
    }
    // Labels keep the normal ink even when disabled: they are headings and can't be picked in
    // either state.
    const gfx::Color ink = disabled && !m_bIsLabel ? g.clrGrayText : g.clrBtnText;
    const gfx::Color oldInk = dc.SetTextColor(ink);
    const auto oldMode = dc.SetBkMode(gfx::BkMode::kTransparent);
    uint32_t flags = gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis;
    flags |= m_bIsLabel ? gfx::text::kLeft : gfx::text::kCenter;
    dc.DrawText(m_strText, text, flags);
    // The context is shared with the cells drawn after this one, so the mode and colour found on
    // entry are put back.
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldInk);
  } else if (!disabled) {
    // A disabled cell gets no colour at all, only the embossed frame below.
    ColorCellFill(dc, area, m_Color);
  }
  // These rows are text only. The automatic row goes on and gets a frame around its whole width,
  // besides the one around its colour box.
  if (m_bIsOther || m_bIsLabel) return;
  if (disabled)
    ColorCellEmbossedFrame(dc, area);
  else
    ColorCellFrame(dc, area, g.clrBtnShadow);
}

// ---------------------------------------------------------------------------
// The bar.

CKIVColorBar::CKIVColorBar() {
  // Both constructors below delegate here, so these settings hold for their bars too.
  m_bLocked = true;
  m_bLargeIconsAllowed = false;
}

// Sets up a bar that lives in a popup. A null label leaves its string as it was, and Rebuild makes
// no row for an empty string. The colours and labels are copied, so the caller's may go away
// afterwards.
CKIVColorBar::CKIVColorBar(const std::vector<gfx::Color>& colors, gfx::Color selected,
                           const std::string* automaticLabel, const std::string* otherLabel,
                           const std::string* documentLabel,
                           const std::vector<gfx::Color>& documentColors, int columns,
                           int rowsDockedHorizontally, int columnsDockedVertically,
                           gfx::Color automaticColor, uint32_t command)
    : CKIVColorBar() {
  m_colors = colors;
  m_Color = selected;
  if (automaticLabel != nullptr) m_strAutoColor = *automaticLabel;
  if (otherLabel != nullptr) m_strOtherColor = *otherLabel;
  if (documentLabel != nullptr) m_strDocColors = *documentLabel;
  m_lstDocColors = documentColors;
  m_nNumColumns = columns;
  m_nNumRowsHorzDocked = rowsDockedHorizontally;
  m_nNumColumnsVertDocked = columnsDockedVertically;
  m_ColorAutomatic = automaticColor;
  m_nCommandID = command;
  // These two flags decide the window frame and, at creation, whether the cells widen to fit the
  // text rows.
  m_bIsStandalone = false;
  m_bIsPopup = true;
}

// Makes a bar of its own from another one, under a new command. Only colours, labels, layout
// counts, the selection and the dialog choice are taken over; the cells and their sizes are made
// when the new bar's window is created.
CKIVColorBar::CKIVColorBar(const CKIVColorBar& source, uint32_t command) : CKIVColorBar() {
  m_nNumColumns = source.m_nNumColumns;
  m_nNumRowsHorzDocked = source.m_nNumRowsHorzDocked;
  m_nNumColumnsVertDocked = source.m_nNumColumnsVertDocked;
  m_Color = source.m_Color;
  m_ColorAutomatic = source.m_ColorAutomatic;
  m_strAutoColor = source.m_strAutoColor;
  m_strOtherColor = source.m_strOtherColor;
  m_strDocColors = source.m_strDocColors;
  m_bStdColorDlg = source.m_bStdColorDlg;
  m_colors = source.m_colors;
  m_lstDocColors = source.m_lstDocColors;
  m_nCommandID = command;
  m_bIsStandalone = true;
  m_bIsPopup = false;
}

CKIVColorBar::~CKIVColorBar() = default;

// The class is registered on the first call and the same pointer is returned afterwards. The
// factory uses the default constructor, so a bar made this way has its settings filled in later,
// for instance by Serialize.
const ui::RuntimeClass* CKIVColorBar::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVColorBar", CKIVPopupMenuBar::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVColorBar); });
  return cls;
}

const ui::RuntimeClass* CKIVColorBar::GetRuntimeClass() const {
  return Class();
}

void CKIVColorBar::Serialize(ui::Archive& archive) {
  // The fields carry no tags, so the reads below must follow this order exactly; a field added on
  // one side only would shift everything after it. The selected colour and the document colours
  // are not stored.
  if (archive.IsStoring()) {
    archive.WriteI32(m_nNumColumns);
    archive.WriteI32(m_nNumRowsHorzDocked);
    archive.WriteI32(m_nNumColumnsVertDocked);
    archive.WriteU32(m_ColorAutomatic);
    archive.WriteString(m_strAutoColor);
    archive.WriteString(m_strOtherColor);
    archive.WriteString(m_strDocColors);
    archive.WriteI32(m_bIsStandalone ? 1 : 0);
    archive.WriteU32(m_nCommandID);
    archive.WriteI32(m_bStdColorDlg ? 1 : 0);
    archive.WriteU32(uint32_t(m_colors.size()));
    for (const gfx::Color color : m_colors) archive.WriteU32(color);
    return;
  }
  // Everything is read into locals first, so an archive that ends early leaves the bar's settings
  // unchanged instead of half replaced.
  int32_t columns = 0, rows = 0, verticalColumns = 0, standalone = 0, standardDialog = 0;
  uint32_t automatic = 0, command = 0, count = 0;
  std::string automaticLabel, otherLabel, documentLabel;
  if (!archive.ReadI32(&columns) || !archive.ReadI32(&rows) || !archive.ReadI32(&verticalColumns) ||
      !archive.ReadU32(&automatic) || !archive.ReadString(&automaticLabel) ||
      !archive.ReadString(&otherLabel) || !archive.ReadString(&documentLabel) ||
      !archive.ReadI32(&standalone) || !archive.ReadU32(&command) ||
      !archive.ReadI32(&standardDialog) || !archive.ReadU32(&count))
    return;
  // The count comes from the settings file: it must fit the bytes left
  // before anything is allocated for it.
  if (!archive.CountFits(count, sizeof(uint32_t))) return;
  std::vector<gfx::Color> colors(count);
  for (gfx::Color& color : colors)
    if (!archive.ReadU32(&color)) return;
  m_nNumColumns = columns;
  m_nNumRowsHorzDocked = rows;
  m_nNumColumnsVertDocked = verticalColumns;
  m_ColorAutomatic = automatic;
  m_strAutoColor = std::move(automaticLabel);
  m_strOtherColor = std::move(otherLabel);
  m_strDocColors = std::move(documentLabel);
  m_bIsStandalone = standalone != 0;
  m_nCommandID = command;
  m_bStdColorDlg = standardDialog != 0;
  m_colors = std::move(colors);
  // Does nothing while the bar has no window; the cells are then built from the restored settings
  // at creation.
  Rebuild();
  AdjustLocations();
}

bool CKIVColorBar::CreateControl(ui::Window* parent, uint32_t style, int id,
                                 const gfx::Palette* palette, int columns,
                                 int rowsDockedHorizontally, int columnsDockedVertically) {
  // A bar that already has colours, from a constructor or an archive, keeps them and its layout
  // counts: the palette and the three counts passed in are then ignored. The colours must be in
  // place before Create, because the creation message builds the cells from them.
  if (m_colors.empty()) {
    m_nNumColumns = columns;
    m_nNumRowsHorzDocked = rowsDockedHorizontally;
    m_nNumColumnsVertDocked = columnsDockedVertically;
    InitColors(palette, &m_colors);
  }
  return Create(parent, style, id);
}

int CKIVColorBar::InitColors(const gfx::Palette* palette, std::vector<gfx::Color>* colors) {
  const gfx::Palette& source = palette != nullptr ? *palette : gfx::DefaultPalette();
  // Without a palette only the first 20 entries of the default one are used; a palette passed in
  // is taken whole.
  const size_t count = palette != nullptr ? palette->size() : 20;
  colors->clear();
  for (size_t i = 0; i < count; ++i) {
    const gfx::Color entry = source.entry(i);
    // Only the three channels are carried over, so that the cells compare equal to plain RGB
    // colours in SetColor and Rebuild.
    colors->push_back(gfx::Rgb(gfx::Red(entry), gfx::Green(entry), gfx::Blue(entry)));
  }
  return int(colors->size());
}

// Gathers the bar's current state for the layout functions, which know nothing of the window. It
// is built afresh on each call, since docking, the colours and the box sizes can change in
// between.
KIVColorBarShape CKIVColorBar::Shape() const {
  KIVColorBarShape shape;
  shape.colorCount = int(m_colors.size());
  shape.columns = m_nNumColumns;
  shape.rowsDockedHorizontally = m_nNumRowsHorzDocked;
  shape.columnsDockedVertically = m_nNumColumnsVertDocked;
  shape.standalone = m_bIsStandalone;
  shape.floating = IsFloating();
  shape.popup = m_bIsPopup;
  shape.boxWidth = m_nBoxWidth;
  shape.boxHeight = m_nBoxHeight;
  shape.textRowHeight = m_nTextRowHeight;
  shape.automaticLabel = !m_strAutoColor.empty();
  shape.otherLabel = !m_strOtherColor.empty();
  shape.documentLabel = !m_strDocColors.empty();
  shape.documentCount = int(m_lstDocColors.size());
  return shape;
}

KIVColorBarGrid CKIVColorBar::GetColumnsRows(bool vertical) const {
  return KIVColorBarColumnsRows(Shape(), vertical);
}

gfx::Size CKIVColorBar::CalcSize(bool vertical) const {
  return KIVColorBarCalcSize(Shape(), vertical);
}

// Before the window exists the colours are only kept; Rebuild puts them in cells at creation.
void CKIVColorBar::SetDocumentColors(const std::vector<gfx::Color>& colors) {
  m_lstDocColors = colors;
  Rebuild();
}

// Throws all cells away and makes them again in the order automatic, palette, document colours,
// other colours. Pointers to cells held across this call are no longer valid. `matched` records
// whether a cell already shows the selected colour, which decides the marks of the later sections.
void CKIVColorBar::Rebuild() {
  if (!created()) return;
  DeleteAllButtons();
  bool matched = false;
  const auto add = [this](CColorButton* button) {
    // A negative index means that the bar didn't take the button, so it is still ours to delete.
    if (InsertButton(button) < 0) delete button;
  };
  if (!m_strAutoColor.empty()) {
    auto* automatic = new CColorButton(m_ColorAutomatic, true, false, m_strAutoColor);
    automatic->m_bHighlight = m_Color == kAutomaticColor;
    matched = automatic->m_bHighlight;
    add(automatic);
  }
  for (const gfx::Color color : m_colors) {
    auto* cell = new CColorButton(color, false, false, {});
    cell->m_bHighlight = color == m_Color;
    matched = matched || cell->m_bHighlight;
    add(cell);
  }
  // The section needs both its label and at least one colour; otherwise neither the separator nor
  // the label appears.
  if (!m_strDocColors.empty() && !m_lstDocColors.empty()) {
    InsertSeparator();
    add(new CColorButton(0, false, false, m_strDocColors, true));
    for (const gfx::Color color : m_lstDocColors) {
      auto* cell = new CColorButton(color, false, false, {}, false, true);
      // Only the first match is marked here, and none if an earlier section had it: a selected red
      // found in both the palette and the document colours is marked in the palette alone.
      cell->m_bHighlight = !matched && color == m_Color;
      matched = matched || cell->m_bHighlight;
      add(cell);
    }
  }
  if (!m_strOtherColor.empty()) {
    InsertSeparator();
    add(new CColorButton(0, false, true, m_strOtherColor));
    // The custom box comes last because it takes the mark only when no cell before it matched,
    // that is for a colour picked in the dialog.
    auto* box = new CColorButton(m_Color, false, false, {}, false, false, true);
    box->m_bHighlight = !matched;
    add(box);
  }
  // New buttons don't know that the command is disabled, and OnUpdateCmdUI acts only on a change,
  // so the state has to be applied again here.
  if (!m_bIsEnabled)
    for (CKIVToolbarButton* b : m_Buttons) b->m_nStyle |= tbbs::kDisabled;
  AdjustLocations();
}

// Describes each button by kind and colour, lets the layout function fill in the rectangles, and
// copies them back. The two loops pair entries by position, so every button needs exactly one
// entry, separators included.
void CKIVColorBar::AdjustLocations() {
  if (!created()) return;
  std::vector<KIVColorCellPlace> places;
  places.reserve(m_Buttons.size());
  for (const CKIVToolbarButton* b : m_Buttons) {
    KIVColorCellPlace place;
    if (const auto* cell = dynamic_cast<const CColorButton*>(b)) {
      place.kind = cell->Kind();
      place.color = cell->m_Color;
    } else {
      place.kind = KIVColorCellKind::kSeparator;
    }
    places.push_back(place);
  }
  KIVColorBarPlace(Shape(), GetClientRect(), m_nHorzMargin, m_nVertMargin, m_Color, &places);
  size_t i = 0;
  for (CKIVToolbarButton* b : m_Buttons) {
    const gfx::Rect& rect = places[i++].rect;
    // Buttons whose place is unchanged are not told of a move.
    if (b->m_rect != rect) {
      b->m_rect = rect;
      b->OnMoved();
    }
  }
}

// The box stays in the list while hidden; an empty rectangle is what marks it as not shown.
bool CKIVColorBar::IsCustomBoxShown() const {
  for (const CKIVToolbarButton* b : m_Buttons)
    if (const auto* cell = dynamic_cast<const CColorButton*>(b); cell && cell->m_bIsCustomBox)
      return !cell->m_rect.IsEmpty();
  return false;
}

// Fits the boxes and margins to the present client area. The new measures must be stored before
// Rebuild, which places the cells by them.
void CKIVColorBar::ContextToSize(bool square, bool center) {
  if (!created()) return;
  const gfx::Rect client = GetClientRect();
  const KIVColorBarFit fit =
      KIVColorBarContextToSize(Shape(), {client.Width(), client.Height()}, square, center);
  m_nBoxWidth = fit.boxWidth;
  m_nBoxHeight = fit.boxHeight;
  m_nTextRowHeight = fit.textRowHeight;
  m_nHorzMargin = fit.marginX;
  m_nVertMargin = fit.marginY;
  Rebuild();
  Invalidate();
}

// Moves the mark to the cell of the new colour without rebuilding. `customWanted` stays true until
// a cell takes the mark, which relies on the custom box being last in the list. Going from a
// palette red to a colour no cell has, the red cell loses its mark and the custom box takes both
// colour and mark.
void CKIVColorBar::SetColor(gfx::Color color) {
  if (color == m_Color) return;
  m_Color = color;
  if (!created()) return;
  bool customWanted = m_ColorAutomatic == kAutomaticColor || color != kAutomaticColor;
  bool customShown = false;
  int index = -1;
  for (CKIVToolbarButton* b : m_Buttons) {
    // Counted before any cell is skipped, as InvalidateButton needs the position among all
    // buttons, separators and labels included.
    ++index;
    auto* cell = dynamic_cast<CColorButton*>(b);
    if (cell == nullptr || cell->m_bIsOther || cell->m_bIsLabel) continue;
    if (cell->m_bHighlight) {
      cell->m_bHighlight = false;
      InvalidateButton(index);
    }
    if (cell->m_bIsAutomatic) {
      if (color == kAutomaticColor) {
        cell->m_bHighlight = true;
        customWanted = false;
      }
    } else if (cell->m_bIsCustomBox) {
      cell->m_Color = color;
      cell->m_bHighlight = customWanted;
      // Tells whether the box had room in the last layout, before any new placing.
      customShown = !cell->m_rect.IsEmpty();
    } else if (cell->m_Color == color && customWanted) {
      cell->m_bHighlight = true;
      customWanted = false;
    }
    if (cell->m_bHighlight) InvalidateButton(index);
  }
  // The box has to appear or vanish, which may move other cells, so all are placed and painted
  // again. Otherwise repainting the cells that changed is enough.
  if (customShown != customWanted) {
    AdjustLocations();
    Invalidate();
  }
  Update();
}

gfx::Size CKIVColorBar::MeasureButtons(bool vertical) {
  gfx::Size size = CalcSize(vertical);
  // Only the width grows to fit the texts; the height stays as the grid gives it.
  size.cx = std::max(size.cx, TextRowsWidth());
  return size;
}

// Gives the widest text row plus 6 for the insets, 8 for air and 8 for the margins: a widest row
// of 80 gives 102. It is 0 without a font or labels, so MeasureButtons then keeps the grid's
// width.
int CKIVColorBar::TextRowsWidth() const {
  // The automatic, label and other-colours rows show their texts whole: a
  // bar of few columns grows to the widest of them.
  const gfx::Font* font = KIVGlobal().fontRegular.get();
  if (font == nullptr) return 0;
  gfx::DrawContext dc;
  dc.SelectFont(font);
  int widest = 0;
  // Room for the square that Draw puts before the automatic text; a text row 27 high gives 27 - 2
  // - 6 = 19.
  const int automaticBox = std::max(0, m_nTextRowHeight - 2 - 2 * kColorCellInset);
  for (const auto& [text, extra] :
       {std::pair{&m_strAutoColor, automaticBox}, std::pair{&m_strDocColors, 0},
        std::pair{&m_strOtherColor, 4 + (m_Color != kAutomaticColor ? m_nBoxWidth : 0)}}) {
    // An empty label makes no row. For the others the extra is the room beside the text: the
    // automatic colour's box, or the custom box when a colour other than automatic is selected.
    if (text->empty()) continue;
    widest = std::max(widest, dc.GetTextExtent(*text).cx + extra);
  }
  dc.SelectFont(nullptr);
  // The cell insets, some air on both sides and the bar's margins.
  return widest == 0 ? 0 : widest + 2 * kColorCellInset + 2 * 4 + 8;
}

void CKIVColorBar::PlaceButtons() {
  AdjustLocations();
}

gfx::Size CKIVColorBar::ComputeLayout(uint32_t mode, int32_t) {
  const bool horizontal = (mode & ui::lm::kHorz) != 0;
  // The measuring functions take a vertical flag, hence the negation.
  gfx::Size size = MeasureButtons(!horizontal);
  // The non-client room of the bar's frame (borders, gripper).
  constexpr int32_t kRoom = 10000;
  // Measures the frame by passing in a large trial rectangle and seeing what is lost: if 9990 of
  // the 10000 remain in width, the frame takes 10. The trial must be larger than any frame.
  gfx::Rect inside{0, 0, kRoom, kRoom};
  CalcInsideRect(&inside, horizontal);
  size.cx += kRoom - inside.Width();
  size.cy += kRoom - inside.Height();
  return size;
}

const gfx::Palette* CKIVColorBar::SelectPalette(gfx::DrawContext&) {
  // Every screen of this platform draws in true colour: no palette is made
  // or realised.
  return nullptr;
}

void CKIVColorBar::DoPaint(gfx::DrawContext* dc) {
  if (dc == nullptr) return;
  SelectPalette(*dc);
  // Names the toolbar's painting directly, so nothing the popup menu bar might add is drawn.
  CKIVToolBar::DoPaint(dc);
}

// An explicit owner comes first, then the popup's command receiver, then the parent. The result
// can be null, and OnKey tests for that.
ui::Window* CKIVColorBar::OwnerWindow() const {
  if (ui::Window* owner = GetOwner()) return owner;
  if (GetPopupMenu() != nullptr) return GetCommandReceiver();
  return GetParent();
}

void CKIVColorBar::ShowCommandPrompt(int32_t command) {
  // All cells stand for the bar's one command, so its prompt replaces that of any cell; -1 is
  // passed on unchanged.
  CKIVToolBar::ShowCommandPrompt(command != -1 && HasCommand() ? int32_t(m_nCommandID) : command);
}

// Separators, disabled cells and places without a cell give -1. The ids start at 1, so the first
// button, index 0, reports 1. `info` may be null when only the hit is wanted.
int CKIVColorBar::OnToolHitTest(gfx::Point point, ui::ToolInfo* info) {
  if (!s_bShowTooltips) return -1;
  const int hit = HitTest(point);
  const auto* cell = dynamic_cast<const CColorButton*>(GetButton(hit));
  if (cell == nullptr) return -1;
  const std::string text = cell->Tooltip();
  if (text.empty()) return -1;
  if (info != nullptr) {
    info->text = text;
    info->rect = cell->m_rect;
    info->id = uintptr_t(hit + 1);
    info->window = this;
  }
  return hit + 1;
}

void CKIVColorBar::OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) {
  if (!HasCommand() || target == nullptr) return;
  ui::CommandUI state;
  state.id = m_nCommandID;
  const bool handled = ui::RouteCommandUI(target, &state);
  // A handler that says nothing about the enabled state leaves the command enabled.
  bool enabled = state.enabled.value_or(true);
  if (!handled)
    enabled = !disableIfNoHandler || ui::RouteHasCommandHandler(target, m_nCommandID);
  // Leaves early when nothing changed, so that repeated updates don't repaint the bar each time.
  if (enabled == m_bIsEnabled) return;
  m_bIsEnabled = enabled;
  for (CKIVToolbarButton* b : m_Buttons) {
    if (dynamic_cast<CColorButton*>(b) == nullptr) continue;
    if (enabled)
      b->m_nStyle &= ~tbbs::kDisabled;
    else
      b->m_nStyle |= tbbs::kDisabled;
  }
  if (created()) {
    Invalidate();
    Update();
  }
}

// A colour button that opened the popup comes first and runs its own dialog; otherwise the bar
// picks the platform's dialog or the framework's. In those two, cancelling leaves `result`
// untouched.
bool CKIVColorBar::OpenColorDialog(gfx::Color initial, gfx::Color* result) {
  if (CKIVPopupMenu* popup = GetPopupMenu()) {
    if (auto* button = dynamic_cast<CKIVColorMenuButton*>(popup->GetParentButton()))
      return button->OpenColorDialog(initial, result);
  }
  if (m_bStdColorDlg) {
    ui::ColorDialog dialog(initial, kColorBarDialogFlags, GetParent());
    if (dialog.DoModal() != ui::dlgid::kOk) return false;
    *result = dialog.GetColor();
    return true;
  }
  CKIVColorDialog dialog(initial, GetParent());
  if (dialog.DoModal() != ui::dlgid::kOk) return false;
  *result = dialog.GetColor();
  return true;
}

// Answers true whatever OnSendCommand returns, so a click on a label or a disabled cell counts as
// dealt with too.
bool CKIVColorBar::InterceptCommand(CKIVToolbarButton* button) {
  OnSendCommand(button);
  return true;
}

// Turns the picked cell into a colour and delivers it one of two ways: through the colour button
// whose popup holds this bar, or by selecting it here and sending the command to the owner. The
// bar may be destroyed during the dialog or the command, so no member may be used after those
// without a window check.
bool CKIVColorBar::OnSendCommand(CKIVToolbarButton* button) {
  auto* cell = dynamic_cast<CColorButton*>(button);
  if (cell == nullptr || cell->IsDisabled() || cell->m_bIsLabel) return false;
  CKIVPopupMenu* popup = GetPopupMenu();
  auto* menuButton =
      popup != nullptr ? dynamic_cast<CKIVColorMenuButton*>(popup->GetParentButton()) : nullptr;

  // The automatic cell passes on this marker, not the colour shown in its box, so that the
  // receiver can tell automatic from the same colour picked by hand.
  gfx::Color color = kAutomaticColor;
  if (cell->m_bIsOther) {
    // The popups of the chain stay open while the dialog runs.
    SetInCommand(true);
    if (popup != nullptr) popup->Show(ui::sw::kHide);
    InvalidateButton(ButtonToIndex(cell));
    // The dialog needs a real colour to start from, so the automatic marker is replaced by the
    // colour it stands for.
    const gfx::Color initial = m_Color == kAutomaticColor ? m_ColorAutomatic : m_Color;
    gfx::Color chosen = initial;
    const bool confirmed = OpenColorDialog(initial, &chosen);
    // The popup may have closed, with this bar, while the dialog ran.
    if (!ui::IsWindow(this)) return true;
    SetInCommand(false);
    if (!confirmed) {
      if (menuButton != nullptr) {
        ExecuteCommand(0);
      } else if (ui::Window* frame = KIVServedFrame(this); frame != nullptr && frame != this) {
        frame->SetFocus();
      }
      return true;
    }
    color = chosen;
  } else if (!cell->m_bIsAutomatic) {
    color = cell->m_Color;
  }

  if (menuButton != nullptr) {
    // The colour is set before the command runs, so that a handler asking the button finds the new
    // one.
    menuButton->SetColor(color, true);
    // Runs the command and closes the popup, with this bar.
    ExecuteCommand(menuButton->m_nCommand);
    return true;
  }

  SetColor(color);
  const uint32_t command = m_nCommandID;
  if (HasCommand()) {
    // Other colour buttons with the same command are brought into line, so that they don't go on
    // showing the old colour.
    std::vector<CKIVToolbarButton*> buttons;
    CKIVToolBar::GetCommandButtons(command, &buttons);
    for (CKIVToolbarButton* other : buttons)
      if (auto* colorButton = dynamic_cast<CKIVColorMenuButton*>(other))
        colorButton->SetColor(color, false);
    KIVSetLastColorOfCommand(command, color);
  }
  if (ui::Window* owner = GetOwner() != nullptr ? GetOwner() : GetParent())
    owner->Send(ui::msg::kCommand, ui::WPARAM(command), 0);
  // The owner's handler runs inside Send and may have destroyed this bar.
  if (!ui::IsWindow(this)) return true;
  if (ui::Window* frame = KIVServedFrame(this); frame != nullptr && frame != this)
    frame->SetFocus();
  return true;
}

bool CKIVColorBar::OnKey(uint32_t key) {
  if (key == ui::vk::kReturn) {
    CKIVToolbarButton* hot = GetButton(m_iHighlighted);
    // Return is used up even with no cell highlighted, and never reaches the menu's key handling.
    if (hot == nullptr) return true;
    if (ui::Window* owner = OwnerWindow())
      owner->Send(ui::msg::kSetMessageString, ui::WPARAM(ui::kIdleMessageId), 0);
    // Picking may destroy the bar, so nothing of it is touched after this call.
    OnSendCommand(hot);
    return true;
  }
  return CKIVPopupMenuBar::OnMenuKey(key);
}

ui::LRESULT CKIVColorBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const gfx::Point point = ui::LParamToPoint(lParam);
  // While the toolbars are being customized the mouse picks no colours, unless this bar was set to
  // allow it.
  const bool ignoreMouse = IsCustomizeMode() && !m_bMouseInCustomizeMode;
  switch (message) {
    case ui::msg::kCreate: {
      // The base must create the bar first; if it fails, no cells are built.
      const ui::LRESULT result = CKIVPopupMenuBar::WindowProc(message, wParam, lParam);
      if (result == -1) return -1;
      gfx::Size image = GetMenuImageSize();
      if (image.cx <= 0 || image.cy <= 0) image = GetImageSize();
      // A 16 by 16 image gives boxes of 17 by 17 and text rows of 17 * 3 / 2 = 25.
      m_nBoxWidth = image.cx + 1;
      m_nBoxHeight = image.cy + 1;
      m_nTextRowHeight = m_nBoxHeight * 3 / 2;
      if (m_bIsPopup) {
        // A popup's cells widen until the rows of text fit above and below
        // them, so that the cells keep their columns.
        const int columns = GetColumnsRows(false).columns;
        // Depends on the box width and text row height just set, so it can't be moved above them.
        const int need = TextRowsWidth();
        // The margins' 8 come off and the rest is divided among the columns, rounded up: a need of
        // 150 with 8 columns gives (142 + 7) / 8 = 18, and 8 boxes of 18 cover the 142.
        if (columns > 0 && need > CalcSize(false).cx)
          m_nBoxWidth = (need - 8 + columns - 1) / columns;
      }
      // Has to wait for the final box sizes, as the cells are placed by them.
      Rebuild();
      return result;
    }
    case ui::msg::kNcCalcSize:
    case ui::msg::kNcPaint:
      // A bar of its own has a toolbar's frame; inside a popup it has none.
      if (m_bIsStandalone) return CKIVToolBar::WindowProc(message, wParam, lParam);
      return CKIVPopupMenuBar::WindowProc(message, wParam, lParam);
    case ui::msg::kMouseMove:
    case ui::msg::kLButtonDblClk:
      if (ignoreMouse) return 0;
      break;
    case ui::msg::kLButtonDown:
      if (ignoreMouse) return 0;
      // A press on a cell shows no pressed state: the release picks.
      if (HitTest(point) >= 0) {
        m_bFirstClick = false;
        return 0;
      }
      break;
    case ui::msg::kLButtonUp: {
      if (ignoreMouse) return 0;
      const int hit = HitTest(point);
      if (hit < 0) break;
      m_bFirstClick = false;
      // The press recorded no cell, so the one under the release is entered as pressed before the
      // common release handling runs. After a drag from one cell to another, it is the second that
      // counts.
      m_iPressed = hit;
      OnLButtonUp(point);
      return 0;
    }
    case ui::msg::kKeyDown:
      // Keys that OnKey doesn't use go on to the base below.
      if (OnKey(uint32_t(wParam))) return 0;
      break;
    default:
      break;
  }
  return CKIVPopupMenuBar::WindowProc(message, wParam, lParam);
}
