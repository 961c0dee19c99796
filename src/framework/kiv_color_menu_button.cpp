// The colour menu button (its strip, popup, colour and archive body) and the
// colour popup.
#include "framework/kiv_color_menu_button.h"

#include <algorithm>
#include <memory>

#include "framework/kiv_color_dialog.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/color_dialog.h"
#include "platform/window.h"

namespace {

// Stored data up to this version has no docked counts.
constexpr int32_t kColorMenuDockedCountsMajor = 4;
constexpr int32_t kColorMenuDockedCountsMinor = 70;
// The other-colours dialog's flags: fully open, starting at the colour.
constexpr uint32_t kColorMenuDialogFlags = 0x2 | 0x1;

// Whether the data carries the docked counts: the current form (no
// workspace, or none read yet) or stored data newer than 4.70.
bool ColorMenuStoresDockedCounts() {
  const CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return true;
  const int32_t major = workspace->StoredMajor();
  const int32_t minor = workspace->StoredMinor();
  // Traced by version: 4.70 fails both tests, 4.71 passes on the minor number, and 5.0 passes on
  // the major number alone. Serialize uses this one answer for both storing and loading, so the
  // two directions agree on whether the counts are there.
  return major == -1 || major > kColorMenuDockedCountsMajor ||
         (major == kColorMenuDockedCountsMajor && minor > kColorMenuDockedCountsMinor);
}

// The command's buttons can be of other classes, so the cast keeps just the colour menu buttons.
// The result may contain the button that asks, which is why Serialize and SetColor compare every
// entry with this.
std::vector<CKIVColorMenuButton*> ColorMenuButtonsOf(uint32_t command) {
  std::vector<CKIVToolbarButton*> buttons;
  CKIVToolBar::GetCommandButtons(command, &buttons);
  std::vector<CKIVColorMenuButton*> out;
  for (CKIVToolbarButton* b : buttons)
    if (auto* colorButton = dynamic_cast<CKIVColorMenuButton*>(b)) out.push_back(colorButton);
  return out;
}

// Flags take 32 bits in the archive, and any non-zero number reads as true. On a failed read the
// target keeps its value.
bool ColorMenuReadBool(ui::Archive& archive, bool* value) {
  int32_t v = 0;
  if (!archive.ReadI32(&v)) return false;
  *value = v != 0;
  return true;
}

}  // namespace

CKIVColorMenuButton::CKIVColorMenuButton() = default;
CKIVColorMenuButton::~CKIVColorMenuButton() = default;

const ui::RuntimeClass* CKIVColorMenuButton::Class() {
  // The static local runs the lambda once, on the first call, so the class is registered a single
  // time however often Class() is asked. The base class's Class() is evaluated as an argument,
  // before this registration takes place.
  static const ui::RuntimeClass* cls = [] {
    // The application is asked for its document colours by this message.
    KIVGetDocumentColorsMessage();
    return ui::RegisterRuntimeClass(
        "CKIVColorMenuButton", CKIVToolbarMenuButton::Class(), 0x80000001u,
        [] { return static_cast<ui::RuntimeObject*>(new CKIVColorMenuButton); });
  }();
  return cls;
}

const ui::RuntimeClass* CKIVColorMenuButton::GetRuntimeClass() const {
  return Class();
}

// Storing and loading must walk the items in the same order, after the base class's part. Loading
// gathers everything in locals and assigns the members only once the last read has succeeded, so a
// short archive leaves this class's fields as they were, although the base part has already been
// read. m_Color is not in the body; it can only be taken over from another button at the end.
void CKIVColorMenuButton::Serialize(ui::Archive& archive) {
  CKIVToolbarMenuButton::Serialize(archive);
  const bool dockedCounts = ColorMenuStoresDockedCounts();
  if (archive.IsStoring()) {
    archive.WriteU32(uint32_t(m_Colors.size()));
    for (const gfx::Color color : m_Colors) archive.WriteU32(color);
    archive.WriteI32(m_nColumns);
    if (dockedCounts) {
      archive.WriteI32(m_nVertDockColumns);
      archive.WriteI32(m_nHorzDockRows);
    }
    archive.WriteI32(m_bIsAutomaticButton ? 1 : 0);
    archive.WriteI32(m_bIsOtherButton ? 1 : 0);
    archive.WriteI32(m_bIsDocumentColors ? 1 : 0);
    archive.WriteString(m_strAutomaticButtonLabel);
    archive.WriteString(m_strOtherButtonLabel);
    archive.WriteString(m_strDocumentColorsLabel);
    archive.WriteU32(m_colorAutomatic);
    archive.WriteI32(m_bStdColorDlg ? 1 : 0);
    return;
  }
  // The base class's part may already have failed; reading on would take the count from the wrong
  // place.
  if (archive.Failed()) return;
  uint32_t count = 0;
  if (!archive.ReadU32(&count)) return;
  // The count comes from the settings file: it must fit the bytes left
  // before anything is allocated for it.
  if (!archive.CountFits(count, sizeof(uint32_t))) return;
  std::vector<gfx::Color> colors(count);
  for (gfx::Color& color : colors)
    if (!archive.ReadU32(&color)) return;
  // The two docked counts keep this -1 when the data does not carry them, which is the same value
  // the members start with.
  int32_t columns = -1, verticalColumns = -1, horizontalRows = -1;
  if (!archive.ReadI32(&columns)) return;
  if (dockedCounts && (!archive.ReadI32(&verticalColumns) || !archive.ReadI32(&horizontalRows)))
    return;
  bool automatic = false, other = false, document = false, standard = false;
  std::string automaticLabel, otherLabel, documentLabel;
  uint32_t automaticColor = 0;
  if (!ColorMenuReadBool(archive, &automatic) || !ColorMenuReadBool(archive, &other) ||
      !ColorMenuReadBool(archive, &document) || !archive.ReadString(&automaticLabel) ||
      !archive.ReadString(&otherLabel) || !archive.ReadString(&documentLabel) ||
      !archive.ReadU32(&automaticColor) || !ColorMenuReadBool(archive, &standard))
    return;
  // Nothing below can fail, so the fields change together or not at all.
  m_Colors = std::move(colors);
  m_nColumns = columns;
  m_nVertDockColumns = verticalColumns;
  m_nHorzDockRows = horizontalRows;
  m_bIsAutomaticButton = automatic;
  m_bIsOtherButton = other;
  m_bIsDocumentColors = document;
  m_strAutomaticButtonLabel = std::move(automaticLabel);
  m_strOtherButtonLabel = std::move(otherLabel);
  m_strDocumentColorsLabel = std::move(documentLabel);
  m_colorAutomatic = automaticColor;
  m_bStdColorDlg = standard;
  // Another button of the command that has a colour lends it (the last).
  for (CKIVColorMenuButton* button : ColorMenuButtonsOf(m_nCommand))
    if (button != this && button->m_Color != gfx::Color(-1)) m_Color = button->m_Color;
}

// A source of another class gives only its base part. The null and self checks come after the base
// copy, so that part is handed over in either case.
void CKIVColorMenuButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarMenuButton::CopyFrom(source);
  const auto* from = dynamic_cast<const CKIVColorMenuButton*>(&source);
  if (from == nullptr || from == this) return;
  m_Color = from->m_Color;
  // The base copy has run by now, so the colour is recorded under the command this button ends up
  // with. Unlike SetColor, this neither repaints nor passes the colour to other buttons.
  KIVSetLastColorOfCommand(m_nCommand, m_Color);
  m_Colors = from->m_Colors;
  m_bIsAutomaticButton = from->m_bIsAutomaticButton;
  m_bIsOtherButton = from->m_bIsOtherButton;
  m_bIsDocumentColors = from->m_bIsDocumentColors;
  m_colorAutomatic = from->m_colorAutomatic;
  m_strAutomaticButtonLabel = from->m_strAutomaticButtonLabel;
  m_strOtherButtonLabel = from->m_strOtherButtonLabel;
  m_strDocumentColorsLabel = from->m_strDocumentColorsLabel;
  m_nColumns = from->m_nColumns;
  m_nVertDockColumns = from->m_nVertDockColumns;
  m_nHorzDockRows = from->m_nHorzDockRows;
  m_bStdColorDlg = from->m_bStdColorDlg;
}

void CKIVColorMenuButton::AttachToBar(ui::Window* bar) {
  CKIVToolbarMenuButton::AttachToBar(bar);
  // Set after the base class's work, so the arrow is on whatever that work left in the flag.
  // ColorStripRect keeps room for the arrow when it is on.
  m_drawDownArrow = true;
}

// A colour of -1 means that none was chosen, and the automatic colour stands in for it. The
// disabled test comes first, so a disabled button shows the shadow colour even when it has a
// colour of its own.
gfx::Color CKIVColorMenuButton::ColorStripFill() const {
  if (IsDisabled()) return KIVGlobal().clrBtnShadow;
  return m_Color == gfx::Color(-1) ? m_colorAutomatic : m_Color;
}

// The strip is 5 pixels thick in each of the three layouts. In a menu it sits near the row's
// bottom under the image: a row {0, 0, 100, 22} with an image 16 wide gives {2, 15, 18, 20}. On a
// bar its place depends on the bar's direction, the arrow, the text and the pressed state.
gfx::Rect CKIVColorMenuButton::ColorStripRect(gfx::DrawContext& dc, const gfx::Rect& rect,
                                              gfx::Size image, bool horizontal) const {
  gfx::Rect r = rect;
  if (m_menuMode) return {r.left + 2, r.bottom - 7, r.left + image.cx + 2, r.bottom - 2};
  if (m_drawDownArrow) {
    const gfx::Size arrow = CKIVMenuImages::ImageSize();
    if (horizontal)
      r.right -= arrow.cx + 4;
    else
      r.bottom -= arrow.cy + 4;
  }
  gfx::Rect strip;
  if (horizontal) {
    // The text's width plus 6 is taken off before centring, so the strip is centred in what
    // remains for the image. With no text and no arrow, a button 23 wide and an image of 16 by 15
    // give left = (23 - 16 - 1) / 2 = 3 and top = 14, so the strip is {4, 14, 18, 19}.
    const int32_t text = m_bShowText ? dc.GetTextExtent(TextWithoutMnemonic()).cx + 6 : 0;
    const int32_t available = r.Width() - text;
    const int32_t left = r.left + (available - image.cx - 1) / 2;
    const int32_t top = r.top + image.cy - 1;
    strip = {left + 1, top, left + image.cx - 1, top + 5};
  } else {
    // On a vertical bar the strip stands upright along the right edge. A button {0, 0, 23, 22}
    // with an image 15 high gives {16, 3, 21, 14}.
    strip = {r.right - 2 - 5, r.top + 2 + 1, r.right - 2, r.top + image.cy - 1};
  }
  // An open popup counts as pressed too. Pressing moves the strip by one pixel right and down, so
  // {4, 14, 18, 19} becomes {5, 15, 19, 20}; a click on the arrow part, or the 2000 look, leaves
  // it in place.
  const bool down = (IsPressed() || IsChecked() || m_popupMenu != nullptr) && !m_clickedOnArrow;
  if (down && !CKIVVisualManager::GetInstance()->m_bLook2000)
    strip = {strip.left + 1, strip.top + 1, strip.right + 1, strip.bottom + 1};
  return strip;
}

void CKIVColorMenuButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
                               bool horizontal, bool customizeMode, bool highlight,
                               bool drawBorder, bool grayDisabled) {
  // The base class draws first because the strip is painted over the finished button; the other
  // way round the button's own drawing could cover it.
  CKIVToolbarMenuButton::Draw(dc, rect, images, horizontal, customizeMode, highlight, drawBorder,
                              grayDisabled);
  if (!m_bShowImage || GetImage() < 0 || images == nullptr) return;
  const KIVGlobalData& g = KIVGlobal();
  // An image list that reports no width falls back to the toolbar's common image size, so the
  // strip still gets a usable width.
  const gfx::Size image =
      images->GetImageSize().cx > 0 ? images->GetImageSize() : CKIVToolBar::GetImageSize();
  const gfx::Rect strip = ColorStripRect(dc, rect, image, horizontal);
  if (strip.IsEmpty()) return;
  auto fill = gfx::Brush::Solid(ColorStripFill());
  dc.FillRect(strip, fill.get());
  // The 2000 look leaves the strip flat, and frames it only when its fill equals the button face,
  // where it would otherwise vanish into the background. Any other look gets a two-tone edge.
  if (!CKIVVisualManager::GetInstance()->m_bLook2000) {
    KIVDraw3dRect(dc, strip, g.clrBtnShadow, g.clr3DLight);
  } else if (ColorStripFill() == g.clrBtnFace) {
    auto frame = gfx::Brush::Solid(g.clr3DDkShadow);
    dc.FrameRect(strip, frame.get());
  }
}

int32_t CKIVColorMenuButton::DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect,
                                               bool selected) {
  // The list shows no command for the entry.
  const uint32_t command = m_nCommand;
  // The command is zero only during the base call and must be put back before returning, since the
  // popup and the colour sharing between buttons go by m_nCommand.
  m_nCommand = 0;
  const int32_t width = CKIVToolbarMenuButton::DrawInCommandList(dc, rect, selected);
  m_nCommand = command;
  return width;
}

// The popup is created with new and handed to the caller. The frame is asked for its document
// colours on every call, so the popup shows those of the moment rather than a stored set.
CKIVPopupMenu* CKIVColorMenuButton::CreatePopupMenu() {
  std::vector<gfx::Color> documentColors;
  if (m_bIsDocumentColors && m_parentWnd != nullptr && ui::IsWindow(m_parentWnd)) {
    // Send returns after the handler has run, so the frame can fill the local vector through the
    // pointer. A handler must not keep that pointer, which is dead once this method ends. Without
    // a frame the vector stays empty.
    if (ui::Window* frame = KIVServedFrame(m_parentWnd))
      frame->Send(KIVGetDocumentColorsMessage(), ui::WPARAM(m_nCommand),
                  reinterpret_cast<ui::LPARAM>(&documentColors));
  }
  // A cleared flag passes null instead of a label, which differs from a button whose label is
  // empty. Mind the order of the plain numbers: the docked rows come before the docked columns,
  // and the compiler would not notice a swap.
  return new CColorPopup(m_Colors, m_Color,
                         m_bIsAutomaticButton ? &m_strAutomaticButtonLabel : nullptr,
                         m_bIsOtherButton ? &m_strOtherButtonLabel : nullptr,
                         m_bIsDocumentColors ? &m_strDocumentColorsLabel : nullptr,
                         documentColors, m_nColumns, m_nHorzDockRows, m_nVertDockColumns,
                         m_colorAutomatic, m_nCommand);
}

// With notify, the siblings are called with notify off. That ends the chain after one step; if
// they notified as well, two buttons of one command would call each other without end.
void CKIVColorMenuButton::SetColor(gfx::Color color, bool notify) {
  m_Color = color;
  KIVSetLastColorOfCommand(m_nCommand, color);
  if (m_parentWnd != nullptr && ui::IsWindow(m_parentWnd)) m_parentWnd->Invalidate(&m_rect);
  if (!notify) return;
  for (CKIVColorMenuButton* other : ColorMenuButtonsOf(m_nCommand))
    if (other != this) other->SetColor(color, false);
  // Colour bars, such as one torn off this button's popup, are not buttons and so are not in the
  // list above. They are matched by their command number instead.
  const std::vector<CKIVToolBar*> bars = CKIVToolBar::GetAllToolbars();
  for (CKIVToolBar* bar : bars)
    if (auto* colorBar = dynamic_cast<CKIVColorBar*>(bar);
        colorBar != nullptr && colorBar->m_nCommandID == m_nCommand)
      colorBar->SetColor(color);
}

// The result is written only on OK, so a caller's colour survives a cancelled dialog. A button
// that is not on a live window opens the dialog without a parent.
bool CKIVColorMenuButton::OpenColorDialog(gfx::Color initial, gfx::Color* result) {
  ui::Window* parent = m_parentWnd != nullptr && ui::IsWindow(m_parentWnd) ? m_parentWnd : nullptr;
  if (m_bStdColorDlg) {
    ui::ColorDialog dialog(initial, kColorMenuDialogFlags, parent);
    if (dialog.DoModal() != ui::dlgid::kOk) return false;
    *result = dialog.GetColor();
    return true;
  }
  CKIVColorDialog dialog(initial, parent);
  if (dialog.DoModal() != ui::dlgid::kOk) return false;
  *result = dialog.GetColor();
  return true;
}

// ---------------------------------------------------------------------------
// The popup.

CColorPopup::CColorPopup(const std::vector<gfx::Color>& colors, gfx::Color selected,
                         const std::string* automaticLabel, const std::string* otherLabel,
                         const std::string* documentLabel,
                         const std::vector<gfx::Color>& documentColors, int columns,
                         int rowsDockedHorizontally, int columnsDockedVertically,
                         gfx::Color automaticColor, uint32_t command)
    : m_wndColorBar(colors, selected, automaticLabel, otherLabel, documentLabel, documentColors,
                    columns, rowsDockedHorizontally, columnsDockedVertically, automaticColor,
                    command) {}

// The bar is a member and is destructed after this body. Its window is destroyed here, while the
// bar object and the popup around it are still whole.
CColorPopup::~CColorPopup() {
  if (ui::IsWindow(&m_wndColorBar)) m_wndColorBar.Destroy();
}

namespace {

// The style of the popup's bar and of a bar torn off it.
constexpr uint32_t kColorPopupBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kGripper |
                                         ui::cbrs::kAlignTop | ui::cbrs::kBorder3D |
                                         ui::cbrs::kHideInPlace | ui::cbrs::kToolTips |
                                         ui::cbrs::kFlyBy;
// The popup's border around its bar.
constexpr int32_t kColorPopupBorder = 2;

}  // namespace

// Sizes the popup from its bar, then moves it into the work area. A bar of 150 by 100 without a
// tear-off strip gives 154 by 104. Wanted at x = 900 with the work area ending at 1000, it moves
// to 1000 - 154 - 1 = 845.
void CColorPopup::LayOutColorPopup() {
  if (!ui::IsWindow(this) || !ui::IsWindow(&m_wndColorBar)) return;
  const bool customizing = CKIVToolBar::IsCustomizeMode();
  // The strip is placed before the height is worked out, because the height includes
  // m_rectTearOffCaption.
  PlaceTearOffStrip();
  const gfx::Size bar = m_wndColorBar.MeasureButtons(true);
  const int32_t width = bar.cx + 2 * kColorPopupBorder;
  const int32_t height =
      bar.cy + 2 * kColorPopupBorder + (m_rectTearOffCaption.IsEmpty() ? 0 : m_rectTearOffCaption.Height());
  const gfx::Rect work = ui::GetWorkAreaNearest(m_ptLocation);
  int32_t x = m_ptLocation.x;
  int32_t y = m_ptLocation.y;
  if (x + width > work.right) x = std::max(work.left, work.right - width - 1);
  // A popup that would pass the bottom opens upwards from the top of its button, or, with no
  // button known, ends at the work area's bottom. The clamp afterwards favours the top edge when
  // the popup is taller than the room.
  if (y + height > work.bottom) {
    CKIVToolBar* parentBar = GetParentToolBar();
    if (parentBar != nullptr && m_pParentBtn != nullptr)
      y = parentBar->ClientToScreen(m_pParentBtn->m_rect).top - height;
    else
      y = work.bottom - height;
    y = std::max(work.top, y);
  }
  m_ptLocation = {x, y};
  // The stored size leaves out the shadow, while the window is made larger by it. The size handler
  // takes the shadow off again to find the bar's room, so both places must use the same value.
  m_FinalSize = {width, height};
  const int32_t shadow = customizing ? 0 : m_iShadowSize;
  SetWindowPos(nullptr, x, y, width + shadow, height + shadow,
               ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

ui::LRESULT CColorPopup::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      // While the toolbars are customised a colour popup does not open.
      if (CKIVToolBar::IsCustomizeMode() && !m_bEnabledInCustomizeMode) return -1;
      // This goes straight to the window class, past CKIVPopupMenu, and the popup's bar is created
      // below.
      if (ui::Window::WindowProc(message, wParam, lParam) == -1) return -1;
      uint32_t style = kColorPopupBarStyle;
      // An animated popup shows its bar once the animation is done.
      if (!m_bAnimationIsDone && !CKIVToolBar::IsCustomizeMode()) style &= ~ui::ws::kVisible;
      if (!m_wndColorBar.CreateControl(this, style, kMenuBarId, nullptr, 0, 0, 0)) return 0;
      m_wndColorBar.SetBarStyle(m_wndColorBar.GetBarStyle() | ui::cbrs::kToolTips);
      if (!ActivatePopupMenu(KIVServedFrame(this), this)) return 0;
      // Layout needs both windows and so comes last. Its SetWindowPos leads to the size message,
      // which is where the bar itself gets its place.
      LayOutColorPopup();
      return 0;
    }
    case ui::msg::kSize: {
      const ui::LRESULT result = CKIVPopupMenu::WindowProc(message, wParam, lParam);
      // A size message can arrive before the bar has a window. When it has one, this undoes the
      // sum of the layout: a window of 158 by 108 with a shadow of 4 leaves 150 by 100 for the
      // bar. The lower limit of 0 keeps a tiny window, as during an animation, from giving a
      // negative size.
      if (ui::IsWindow(&m_wndColorBar)) {
        const int32_t cx = int32_t(ui::LowWord(uint32_t(lParam)));
        const int32_t cy = int32_t(ui::HighWord(uint32_t(lParam)));
        const int32_t shadow = CKIVToolBar::IsCustomizeMode() ? 0 : m_iShadowSize;
        const int32_t top = kColorPopupBorder +
                            (m_rectTearOffCaption.IsEmpty() ? 0 : m_rectTearOffCaption.Height());
        m_wndColorBar.SetWindowPos(nullptr, kColorPopupBorder, top,
                                   std::max(0, cx - 2 * kColorPopupBorder - shadow),
                                   std::max(0, cy - top - kColorPopupBorder - shadow),
                                   ui::swp::kNoZOrder | ui::swp::kNoActivate);
      }
      return result;
    }
    case ui::msg::kTimer: {
      // The base class runs first, since its animation step may be the one that sets
      // m_bAnimationIsDone. The visibility test then lets the bar be shown once and not on later
      // ticks.
      const ui::LRESULT result = CKIVPopupMenu::WindowProc(message, wParam, lParam);
      if (wParam == kAnimationTimer && m_bAnimationIsDone && ui::IsWindow(&m_wndColorBar) &&
          !m_wndColorBar.IsVisible()) {
        m_wndColorBar.Show(ui::sw::kShowNoActivate);
        m_wndColorBar.Invalidate(nullptr, false);
        m_wndColorBar.Update();
      }
      return result;
    }
    case ui::msg::kKeyDown:
      if (wParam == ui::vk::kEscape) {
        CloseMenu(true);
        return 0;
      }
      // Keys other than Escape go to the bar, and none is passed on to the base class.
      if (ui::IsWindow(&m_wndColorBar)) m_wndColorBar.OnKey(uint32_t(wParam));
      return 0;
    default:
      return CKIVPopupMenu::WindowProc(message, wParam, lParam);
  }
}

// Returns null if the popup hangs on something other than a colour menu button, if there is no
// frame, or if the window cannot be created; in the last case the new bar is deleted here. On
// success the caller receives the bar.
CKIVToolBar* CColorPopup::CreateTearOffBar(ui::Window* frame, uint32_t id,
                                           const std::string& name) {
  auto* button = dynamic_cast<CKIVColorMenuButton*>(m_pParentBtn);
  if (button == nullptr || frame == nullptr) return nullptr;
  // The new bar is built from the popup's bar and carries the button's command, the number by
  // which SetColor looks for the colour bars to update.
  auto* bar = new CKIVColorBar(m_wndColorBar, button->m_nCommand);
  if (!bar->CreateControl(frame, kColorPopupBarStyle, int(id), nullptr, 0, 0, 0)) {
    delete bar;
    return nullptr;
  }
  bar->SetText(name);
  bar->SetBarStyle(bar->GetBarStyle() | ui::cbrs::kToolTips | ui::cbrs::kFlyBy);
  bar->EnableDocking(ui::cbrs::kAlignAny);
  return bar;
}
