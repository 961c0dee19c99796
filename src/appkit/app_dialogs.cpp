// The shell's dialog templates in dialog units, and the attention icon.
#include "appkit/app_dialogs.h"

#include <algorithm>
#include <memory>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// The icon beside a message: a yellow warning triangle with a black edge and
// an exclamation mark, drawn to the size of its window.
class AttentionIcon : public ui::Window {
 public:
  // Handles the paint message alone; the rest goes to DefaultProc. EndPaint runs even when
  // BeginPaint gives no context, so that the paint cycle is closed on both paths.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message != ui::msg::kPaint) return DefaultProc(message, wParam, lParam);
    ui::PaintInfo info;
    gfx::DrawContext* dc = BeginPaint(&info);
    if (dc) Paint(*dc);
    EndPaint(&info);
    return 0;
  }

 private:
  // Works in the largest centred square of the client area, so the triangle keeps its shape in an
  // oblong window. A client of 32 by 20 gives side 20, left 6 and top 0, with corners (16,0),
  // (25,19) and (6,19). Below six pixels nothing is drawn.
  void Paint(gfx::DrawContext& dc) {
    const ui::Rect client = GetClientRect();
    const int32_t side = std::min(client.Width(), client.Height());
    if (side < 6) return;
    const int32_t left = (client.Width() - side) / 2;
    const int32_t top = (client.Height() - side) / 2;
    // The far corners stop at side - 1 because a rectangle's right and bottom lie one pixel
    // outside it; at side the black edge would be cut off.
    const ui::Point corners[3] = {
        {left + side / 2, top}, {left + side - 1, top + side - 1}, {left, top + side - 1}};
    const auto yellow = gfx::Brush::Solid(gfx::Rgb(255, 220, 0));
    const gfx::Pen edge(gfx::Pen::Style::kSolid, 1, gfx::Rgb(0, 0, 0));
    const gfx::Pen* oldPen = dc.SelectPen(&edge);
    const gfx::Brush* oldBrush = dc.SelectBrush(yellow.get());
    dc.Polygon(corners, 3);
    // The old brush and pen go back before the local ones are destroyed, so the context is not
    // left pointing at dead objects.
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    const auto black = gfx::Brush::Solid(gfx::Rgb(0, 0, 0));
    // The mark is a bar over a square dot, both as wide as stem, which stays at least two pixels.
    // With side 20 and top 0 the stem is 2, the bar runs from row 7 to 15 and the dot from 16 to
    // 18, leaving a gap of one row.
    const int32_t stem = std::max(2, side / 8);
    const int32_t x = left + (side - stem) / 2;
    dc.FillRect(ui::Rect{x, top + side * 3 / 8, x + stem, top + side * 3 / 4}, black.get());
    dc.FillRect(ui::Rect{x, top + side * 13 / 16, x + stem, top + side * 13 / 16 + stem},
                black.get());
  }
};

// Cancel carries the number 1207 here, not 2 as in the message and export templates, so the dialog
// has to handle that number itself. The framed static 1205 has no text and ends at 161, two units
// left of the percentage.
DialogTemplate ProgressTemplate() {
  DialogTemplate t;
  t.caption = "Processing...";
  t.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.exStyle = ui::wsx::kToolWindow;
  t.units = {0, 0, 185, 52};
  t.items = {
      dlgitem::Label("Processing...", 1204, {6, 4, 154, 8}),
      dlgitem::Control(ui::control_class::kStatic, "", 1205, {6, 14, 155, 12},
                       ws::kVisible | ui::ss::kBlackFrame),
      dlgitem::Label("100%", 1206, {163, 16, 20, 8}),
      dlgitem::PushButton("Cancel", 1207, {129, 33, 50, 14}),
  };
  return t;
}

// The two message templates differ in height and in the check box, shown
// only by the second, and in the row of the buttons.
DialogTemplate MessageTemplate(bool withCheck) {
  DialogTemplate t;
  t.caption = "Attention!";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  // Height and button row change together: with the check box the buttons end at 82 of 89 units,
  // without it at 68 of 74. Change one and the bottom margin goes with it.
  t.units = {0, 0, 260, withCheck ? 89 : 74};
  const int32_t buttonY = withCheck ? 68 : 54;
  const uint32_t checkState = withCheck ? ws::kVisible : ws::kDisabled;
  // Both forms hold the same control numbers, so code may look up 1759 or 6 in either. The check
  // box of the short form and "Yes for all" in both are created without kVisible and disabled; a
  // dialog that wants them must show and enable them.
  t.items = {
      dlgitem::Control(kAttentionIconClass, "", -1, {6, 10, 21, 20}, ws::kVisible),
      dlgitem::Label("Message", 1482, {34, 10, 218, 24}),
      dlgitem::Label("Second line", 1526, {34, 39, 219, 8}),
      dlgitem::Control(ui::control_class::kButton, "Check", 1759,
                       {34, withCheck ? 53 : 56, 206, 10},
                       ui::bs::kAutoCheckBox | ws::kTabStop | checkState),
      dlgitem::DefPushButton("&Yes, do it", 1, {134, buttonY, 64, 14}),
      dlgitem::PushButton("Cancel", 2, {203, buttonY, 50, 14}),
      dlgitem::Control(ui::control_class::kButton, "Yes for &all", 6, {65, buttonY, 64, 14},
                       ui::bs::kPushButton | ws::kTabStop | ws::kDisabled),
  };
  return t;
}

// The edit box 1640 takes Enter as a new line through kWantReturn; without it Enter would press
// the default button and accept the changes in the middle of typing.
DialogTemplate ExportTerminalTemplate() {
  DialogTemplate t;
  t.caption = "Type 1 Export Terminal";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 340, 295};
  t.items = {
      dlgitem::Control(kAttentionIconClass, "", -1, {7, 7, 21, 20}, ws::kVisible),
      dlgitem::Label("In this dialog box you can change text dictionaries data exported in the "
                     "Type 1 font. Please, refer to the Type 1 Font Format specification for the "
                     "detailed description of the data fields you can enter here.",
                     -1, {35, 7, 298, 26}),
      dlgitem::Label("Wrong data entered here will make font unusable! Please, be extremely "
                     "careful!",
                     -1, {35, 36, 298, 16}),
      dlgitem::Label("Select a data section:", -1, {7, 57, 90, 8}),
      dlgitem::ComboBox(1644, {100, 55, 120, 60}, ui::cbs::kDropDownList | ws::kVScroll),
      dlgitem::EditBox(1640, {7, 72, 326, 196},
                       ui::es::kMultiLine | ui::es::kWantReturn | ui::es::kAutoVScroll |
                           ws::kVScroll | ws::kHScroll),
      dlgitem::PushButton("&Reset Changes", 1641, {7, 274, 70, 14}),
      dlgitem::DefPushButton("&Accept Changes", 1, {197, 274, 70, 14}),
      dlgitem::PushButton("&Cancel Export", 2, {273, 274, 60, 14}),
  };
  return t;
}

// A borderless child filled by a read-only, scrolling text that keeps
// Enter. The platform has no lighter edge than the one-pixel border.
DialogTemplate OutputPanelTemplate() {
  DialogTemplate t;
  t.style = ws::kChild | ws::kVisible | ui::ds::kSetFont;
  // The edit repeats the panel's 186 by 95 units to cover it fully, so a new size has to be
  // entered in both places.
  t.units = {0, 0, 186, 95};
  t.items = {
      dlgitem::Control(ui::control_class::kEdit, "", app_dialog::kOutputText, {0, 0, 186, 95},
                       ui::es::kMultiLine | ui::es::kReadOnly | ui::es::kAutoVScroll |
                           ui::es::kWantReturn | ws::kVScroll | ws::kBorder | ws::kTabStop |
                           ws::kVisible),
  };
  return t;
}

// Holds every template by value for the whole run. AppDialogTemplate gives out addresses of these
// members, so they must not be moved or rebuilt.
struct Templates {
  DialogTemplate progress = ProgressTemplate();
  DialogTemplate message = MessageTemplate(false);
  DialogTemplate messageWithCheck = MessageTemplate(true);
  DialogTemplate terminal = ExportTerminalTemplate();
  DialogTemplate outputPanel = OutputPanelTemplate();
};

// Built on the first call, which makes it independent of the order in which static objects of
// other sources start; the language also makes that first call thread-safe.
const Templates& AllTemplates() {
  static const Templates templates;
  return templates;
}

}  // namespace

// The pointer belongs to the static set and stays valid until the program ends; callers do not
// free it. A number added to the list in RegisterAppDialogs needs a case here too, or a null
// template would be registered.
const ui::DialogTemplate* AppDialogTemplate(int32_t templateId) {
  const Templates& t = AllTemplates();
  switch (templateId) {
    case app_dialog::kProgress:
      return &t.progress;
    case app_dialog::kMessage:
      return &t.message;
    case app_dialog::kMessageWithCheck:
      return &t.messageWithCheck;
    case app_dialog::kExportTerminal:
      return &t.terminal;
    case app_dialog::kOutputPanel:
      return &t.outputPanel;
    default:
      return nullptr;
  }
}

void RegisterAppDialogs() {
  // The initialiser of a local static runs once, which is what turns later calls into no-ops.
  static const bool done = [] {
    for (int32_t id : {app_dialog::kProgress, app_dialog::kMessage, app_dialog::kMessageWithCheck,
                       app_dialog::kExportTerminal, app_dialog::kOutputPanel})
      ui::RegisterDialogTemplate(res::kProgramModule, id, AppDialogTemplate(id));
    ui::WindowClass cls;
    cls.name = kAttentionIconClass;
    // System colours are given as index plus one in a window class, so that zero can mean no
    // background. The button face lets the area around the triangle blend into the dialog.
    cls.backgroundColor = ui::color::kButtonFace + 1;
    cls.factory = [] { return new AttentionIcon; };
    // The templates refer to this class by name only, so it has to be registered before a dialog
    // containing the icon is created.
    ui::RegisterWindowClass(cls);
    return true;
  }();
  (void)done;
}

void PlaceOnCursor(ui::Window& window) {
  const ui::Rect frame = window.GetWindowRect();
  const ui::Point cursor = ui::GetCursorPos();
  const int32_t screenWidth = ui::GetSystemMetric(ui::sm::kCxFullScreen);
  const int32_t screenHeight = ui::GetSystemMetric(ui::sm::kCyFullScreen);
  // The right limit is applied first and zero last, so zero wins for a window wider than the
  // screen. On a screen 1000 wide, a window of 300 with the cursor at 950 wants 800 and gets 700;
  // a window of 1200 gets -200 from the limit and then 0.
  const int32_t x = std::max(std::min(cursor.x - frame.Width() / 2, screenWidth - frame.Width()), 0);
  const int32_t y =
      std::max(std::min(cursor.y - frame.Height() / 2, screenHeight - frame.Height()), 0);
  // kNoSize makes the two zeros for width and height ignored, and kNoActivate leaves the focus
  // where it was.
  window.SetWindowPos(nullptr, x, y, 0, 0,
                      ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}
