// The colour dialog: two grids of cells, the current colour's swatch and its
// three values, kept in step with each other.
#include "platform/color_dialog.h"

#include <algorithm>
#include <utility>

#include "platform/controls_basic.h"

namespace ui {

namespace {

// Lives as long as the process, so custom colours carry over from one dialog to the next. They
// start out white.
struct ColorDialogState {
  testing::ColorDialogAnswerer answerer;
  std::array<gfx::Color, 16> custom;
  ColorDialogState() { custom.fill(gfx::Rgb(255, 255, 255)); }
};

ColorDialogState& SharedColorState() {
  static ColorDialogState state;
  return state;
}

constexpr const char* kSwatchClass = "ColorSwatch";

// Classes already known are skipped, which lets each run of the dialog call this.
void EnsureClasses() {
  for (const char* name : {ColorCells::kClassName, kSwatchClass}) {
    if (FindWindowClass(name)) continue;
    WindowClass cls;
    cls.name = name;
    RegisterWindowClass(cls);
  }
}

}  // namespace

// Puts the custom colours back to white and also drops a testing answerer.
void ResetColorDialogState() {
  SharedColorState() = ColorDialogState{};
}

namespace testing {
void SetColorDialogAnswerer(ColorDialogAnswerer answerer) {
  SharedColorState().answerer = std::move(answerer);
}
}  // namespace testing

// ---------------------------------------------------------------------------
// Cells.

ColorCells::ColorCells(int columns, std::vector<gfx::Color> colors)
    : columns_(std::max(1, columns)), colors_(std::move(colors)) {}

void ColorCells::SetColors(std::vector<gfx::Color> colors) {
  colors_ = std::move(colors);
  // A selection that no longer fits the new list is cleared, so selected_ is either -1 or a valid
  // index.
  if (selected_ >= int(colors_.size())) selected_ = -1;
  if (created()) Invalidate();
}

// An index out of range clears the selection. The parent is not told, so the dialog can change a
// grid from within its own command handler without being called again.
void ColorCells::Select(int index) {
  selected_ = index >= 0 && index < int(colors_.size()) ? index : -1;
  if (created()) Invalidate();
}

Rect ColorCells::CellRect(int index) const {
  const Rect c = GetClientRect();
  // Rounds up to whole rows: 48 colours in 8 columns give (48 + 7) / 8 = 6. At least one row is
  // kept so that an empty grid does not divide by zero.
  const int rows = std::max(1, int((colors_.size() + size_t(columns_) - 1) / size_t(columns_)));
  // Whole pixels only: a width of 205 in 8 columns gives cells of 25 and leaves 5 pixels at the
  // right that belong to no cell.
  const int32_t w = c.Width() / columns_;
  const int32_t h = c.Height() / rows;
  // Cells run row by row: with 8 columns, index 10 is column 2 of row 1.
  const int32_t x = (index % columns_) * w;
  const int32_t y = (index / columns_) * h;
  return Rect{x, y, x + w, y + h};
}

void ColorCells::Pick(int index) {
  if (index < 0 || index >= int(colors_.size())) return;
  // The selection must be set before the notice goes out, because the dialog reads selected() when
  // it handles it.
  Select(index);
  NotifyParentCommand(kPicked);
}

void ColorCells::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  // The background is filled here because kEraseBackground is answered without drawing.
  dc->FillRect(GetClientRect(), GetSysColorBrush(color::kButtonFace));
  for (int i = 0; i < int(colors_.size()); ++i) {
    const Rect cell = CellRect(i);
    // The margin of 2 pixels leaves room for the selection frame on the cell's edge and the focus
    // rectangle one pixel inside it.
    const Rect inner{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
    const auto brush = gfx::Brush::Solid(colors_[size_t(i)]);
    dc->FillRect(inner, brush.get());
    dc->FrameRect(inner, GetSysColorBrush(color::kButtonShadow));
    if (i == selected_) {
      dc->FrameRect(cell, gfx::DrawContext::StockBlackBrush());
      if (GetFocus() == this)
        dc->DrawFocusRect(Rect{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1});
    }
  }
  EndPaint(&info);
}

LRESULT ColorCells::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kGetDlgCode:
      // Without this the dialog would take the arrow keys to move between controls.
      return dlgc::kWantArrows;
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;
    case msg::kSetFocus:
    case msg::kKillFocus:
      // The focus rectangle depends on who has the focus, so both messages need a repaint.
      Invalidate();
      break;
    case msg::kLButtonDown: {
      SetFocus();
      const Point p = LParamToPoint(lParam);
      for (int i = 0; i < int(colors_.size()); ++i) {
        const Rect r = CellRect(i);
        // Right and bottom edges are left out, so a point on the border of two cells belongs to
        // just one. A click outside them all picks nothing.
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
          Pick(i);
          break;
        }
      }
      return 0;
    }
    case msg::kKeyDown: {
      const int count = int(colors_.size());
      if (count == 0) break;
      // With nothing selected the keys count from cell 0: Right picks 1, Left picks 0.
      int at = selected_ < 0 ? 0 : selected_;
      switch (uint32_t(wParam)) {
        case vk::kLeft:
          // Left and Right step through the list and so cross rows: with 8 columns, Right from 7
          // goes to 8, the start of the next row.
          at = std::max(0, at - 1);
          break;
        case vk::kRight:
          at = std::min(count - 1, at + 1);
          break;
        case vk::kUp:
          at = at >= columns_ ? at - columns_ : at;
          break;
        case vk::kDown:
          // Up and Down stay put rather than leave the grid: with 48 colours, Down from 44 would
          // reach 52 and is ignored.
          at = at + columns_ < count ? at + columns_ : at;
          break;
        default:
          return DefaultProc(message, wParam, lParam);
      }
      // Runs even when the cell has not changed, so the dialog takes up the cell's colour again.
      Pick(at);
      return 0;
    }
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The current colour.

class ColorDialog::Swatch : public Window {
 public:
  explicit Swatch(const ColorDialog* owner) : owner_(owner) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      PaintInfo info;
      if (gfx::DrawContext* dc = BeginPaint(&info)) {
        const Rect c = GetClientRect();
        // The colour is fetched from the dialog on each paint, so the dialog only has to
        // invalidate the swatch after a change.
        const auto brush = gfx::Brush::Solid(owner_->GetColor());
        dc->FillRect(c, brush.get());
        dc->FrameRect(c, gfx::DrawContext::StockBlackBrush());
        EndPaint(&info);
      }
      return 0;
    }
    if (message == msg::kEraseBackground) return 1;
    if (message == msg::kGetDlgCode) return dlgc::kStatic;
    return DefaultProc(message, wParam, lParam);
  }

 private:
  // Not owned; the dialog holds the swatch and must outlive it.
  const ColorDialog* owner_;
};

// ---------------------------------------------------------------------------
// The dialog.

const std::vector<gfx::Color>& ColorDialog::BasicColors() {
  using gfx::Rgb;
  // The order is the order on screen, 6 rows of 8, and OnInitDialog relies on list index and cell
  // index being the same.
  static const std::vector<gfx::Color> colors = {
      Rgb(255, 128, 128), Rgb(255, 255, 128), Rgb(128, 255, 128), Rgb(0, 255, 128),
      Rgb(128, 255, 255), Rgb(0, 128, 255),   Rgb(255, 128, 192), Rgb(255, 128, 255),
      Rgb(255, 0, 0),     Rgb(255, 255, 0),   Rgb(128, 255, 0),   Rgb(0, 255, 64),
      Rgb(0, 255, 255),   Rgb(0, 128, 192),   Rgb(128, 128, 192), Rgb(255, 0, 255),
      Rgb(128, 64, 64),   Rgb(255, 128, 64),  Rgb(0, 255, 0),     Rgb(0, 128, 128),
      Rgb(0, 64, 128),    Rgb(128, 128, 255), Rgb(128, 0, 64),    Rgb(255, 0, 128),
      Rgb(128, 0, 0),     Rgb(255, 128, 0),   Rgb(0, 128, 0),     Rgb(0, 128, 64),
      Rgb(0, 0, 255),     Rgb(0, 0, 160),     Rgb(128, 0, 128),   Rgb(128, 0, 255),
      Rgb(64, 0, 0),      Rgb(128, 64, 0),    Rgb(0, 64, 0),      Rgb(0, 64, 64),
      Rgb(0, 0, 128),     Rgb(0, 0, 64),      Rgb(64, 0, 64),     Rgb(64, 0, 128),
      Rgb(0, 0, 0),       Rgb(128, 128, 0),   Rgb(128, 128, 64),  Rgb(128, 128, 128),
      Rgb(64, 128, 128),  Rgb(192, 192, 192), Rgb(64, 0, 64),     Rgb(255, 255, 255),
  };
  return colors;
}

// A reference to the shared array itself: writing through it changes what the next dialog starts
// with.
std::array<gfx::Color, 16>& ColorDialog::CustomColors() {
  return SharedColorState().custom;
}

// Without kRgbInit the given colour is ignored and the dialog starts from black. The mask drops
// everything above the three colour bytes. Since color_ is set from initial_, initial_ must stay
// declared before it.
ColorDialog::ColorDialog(gfx::Color initial, uint32_t flags, Window* parent)
    : initial_((flags & cc::kRgbInit) ? (initial & 0xFFFFFF) : 0), color_(initial_), flags_(flags) {
  SetParentWindow(parent);
}

ColorDialog::~ColorDialog() {
  // The bound controls are members and go away after this body, so the window is taken down first.
  if (created()) Destroy();
}

void ColorDialog::SetCurrentColor(gfx::Color color) {
  color_ = color & 0xFFFFFF;
  if (!created()) return;
  ShowValues();
  if (swatch_ && swatch_->created()) swatch_->Invalidate();
}

intptr_t ColorDialog::DoModal() {
  // With an answerer set no window appears: its colour counts as OK, and no colour counts as
  // Cancel and gives back the initial one.
  if (SharedColorState().answerer) {
    const std::optional<gfx::Color> answer = SharedColorState().answerer(initial_);
    color_ = answer ? (*answer & 0xFFFFFF) : initial_;
    return answer ? dlgid::kOk : dlgid::kCancel;
  }
  // The template names these classes, so they must be registered before the dialog is created.
  EnsureClasses();
  DialogTemplate t;
  t.caption = "Colour";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
  t.units = {0, 0, 220, 166};
  t.items = {
      dlgitem::Label("&Basic colours:", -1, {7, 5, 120, 8}),
      dlgitem::Control(ColorCells::kClassName, "", colordlg::kBasicCells, {7, 15, 136, 84},
                       ws::kVisible | ws::kTabStop | ws::kGroup),
      dlgitem::Label("&Custom colours:", -1, {7, 103, 120, 8}),
      dlgitem::Control(ColorCells::kClassName, "", colordlg::kCustomCells, {7, 113, 136, 28},
                       ws::kVisible | ws::kTabStop | ws::kGroup),
      dlgitem::PushButton("&Add to custom colours", colordlg::kAddCustom, {7, 145, 136, 14}),
      dlgitem::Label("Colour", -1, {152, 15, 60, 8}),
      dlgitem::Control(kSwatchClass, "", colordlg::kCurrent, {152, 25, 60, 30}, ws::kVisible),
      dlgitem::Label("&Red:", -1, {152, 62, 26, 8}),
      dlgitem::EditBox(colordlg::kRedEdit, {180, 60, 32, 12}, es::kNumber | ws::kGroup),
      dlgitem::Label("&Green:", -1, {152, 78, 26, 8}),
      dlgitem::EditBox(colordlg::kGreenEdit, {180, 76, 32, 12}, es::kNumber),
      dlgitem::Label("Bl&ue:", -1, {152, 94, 26, 8}),
      dlgitem::EditBox(colordlg::kBlueEdit, {180, 92, 32, 12}, es::kNumber),
      dlgitem::DefPushButton("OK", dlgid::kOk, {152, 127, 60, 14}),
      dlgitem::PushButton("Cancel", dlgid::kCancel, {152, 145, 60, 14}),
  };
  SetTemplate(t);
  basic_ = std::make_unique<ColorCells>(8, BasicColors());
  // The grid works on a copy of the shared custom colours. OnOK writes it back, so cancelling
  // forgets colours added in this run.
  custom_ = std::make_unique<ColorCells>(
      8, std::vector<gfx::Color>(CustomColors().begin(), CustomColors().end()));
  swatch_ = std::make_unique<Swatch>(this);
  BindControl(colordlg::kBasicCells, basic_.get());
  BindControl(colordlg::kCustomCells, custom_.get());
  BindControl(colordlg::kCurrent, swatch_.get());
  color_ = initial_;
  const intptr_t code = Dialog::DoModal();
  // Picks and typing change color_ while the dialog is up, so leaving it other than by OK has to
  // restore it.
  if (code != dlgid::kOk) color_ = initial_;
  return code;
}

bool ColorDialog::OnInitDialog() {
  const std::vector<gfx::Color>& basic = BasicColors();
  const auto found = std::find(basic.begin(), basic.end(), color_);
  // Of equal colours the first is selected: Rgb(64, 0, 64) stands at 38 and 46, and 38 is taken. A
  // colour not in the list leaves the grid without a selection.
  if (found != basic.end() && basic_) basic_->Select(int(found - basic.begin()));
  ShowValues();
  return true;
}

void ColorDialog::ShowValues() {
  // Keeps change notices from the fields out of ReadValues until all three are set. Going from
  // (10, 20, 30) to (200, 100, 50), a read after the first field would make color_ (200, 20, 30),
  // and the old green and blue would then be shown.
  updating_ = true;
  SetDlgItemInt(colordlg::kRedEdit, gfx::Red(color_), false);
  SetDlgItemInt(colordlg::kGreenEdit, gfx::Green(color_), false);
  SetDlgItemInt(colordlg::kBlueEdit, gfx::Blue(color_), false);
  updating_ = false;
}

void ColorDialog::ReadValues() {
  auto value = [this](int id) {
    bool ok = false;
    const int64_t v = GetDlgItemInt(id, &ok, false);
    // A field that holds no number counts as 0, and 300 becomes 255. The text itself is not
    // rewritten, which would disturb someone still typing.
    return uint8_t(std::clamp<int64_t>(ok ? v : 0, 0, 255));
  };
  color_ =
      gfx::Rgb(value(colordlg::kRedEdit), value(colordlg::kGreenEdit), value(colordlg::kBlueEdit));
  if (swatch_ && swatch_->created()) swatch_->Invalidate();
}

void ColorDialog::OnOK() {
  // The fields have the last word on the colour returned, whatever was picked before.
  ReadValues();
  if (custom_) {
    const std::vector<gfx::Color>& colors = custom_->colors();
    // Bounded by both sizes, so the shared array is never overrun.
    for (size_t i = 0; i < colors.size() && i < CustomColors().size(); ++i)
      CustomColors()[i] = colors[i];
  }
  EndDialog(dlgid::kOk);
}

bool ColorDialog::OnCommand(int commandId, int code, Window* control) {
  switch (commandId) {
    case colordlg::kBasicCells:
    case colordlg::kCustomCells:
      if (code == ColorCells::kPicked) {
        auto* cells = dynamic_cast<ColorCells*>(control);
        if (cells && cells->selected() >= 0) {
          ColorCells* other = cells == basic_.get() ? custom_.get() : basic_.get();
          // Keeps at most one of the two grids showing a selection.
          if (other) other->Select(-1);
          // Picking a custom cell also makes it the one that the next added colour replaces.
          if (cells == custom_.get()) nextCustom_ = cells->selected();
          SetCurrentColor(cells->colors()[size_t(cells->selected())]);
        }
      }
      return true;
    case colordlg::kRedEdit:
    case colordlg::kGreenEdit:
    case colordlg::kBlueEdit:
      if (code == en::kChange && !updating_) ReadValues();
      return true;
    case colordlg::kAddCustom:
      if (code == bn::kClicked && custom_) {
        std::vector<gfx::Color> colors = custom_->colors();
        if (colors.empty()) return true;
        // Colours are added in turn, starting over after the last cell: with 16 cells, 15 is
        // followed by 0.
        const size_t at = size_t(nextCustom_) % colors.size();
        colors[at] = color_;
        custom_->SetColors(colors);
        // Select sends no notice, so nextCustom_ is not moved here and can be advanced below.
        custom_->Select(int(at));
        nextCustom_ = int((at + 1) % colors.size());
      }
      return true;
    default:
      return false;
  }
}

}  // namespace ui
