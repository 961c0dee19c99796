/*
 * Describes the paint options dialog in code, moves its values between controls and members, and
 * fills in what the template can't hold. The constructor registers the template and binds the body
 * list; OnInitDialog later adds the bold group labels, the cap and join pictures and the list's
 * entries. DoDataExchange ties each control to its member. The control ids link the three steps,
 * so a change to the template must be matched in the other two.
 */
#include "tools/paint_options_dialog.h"

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// The pictures beside the cap and join buttons, in the buttons' order.
constexpr int32_t kCapIcons[] = {232, 231, 230, 229};
constexpr int32_t kJoinIcons[] = {235, 234, 233};
// Icon statics carry ids of their own, after the controls'.
constexpr int kFirstCapIconItem = 1960;
// Four cap pictures take 1960 to 1963, so the join pictures start right behind them; another cap
// picture would need this number moved up.
constexpr int kFirstJoinIconItem = 1964;

// The static flag's initializer runs on the first call and not again, so opening the dialog
// repeatedly registers the template once.
void RegisterPaintOptionsDialog() {
  static const bool done = [] {
    // The template is static because its address is handed to the registration and has to stay
    // valid after this function returns.
    static const ui::DialogTemplate t = [] {
      using D = CPaintOptions;
      ui::DialogTemplate d;
      d.caption = "Paint Options";
      d.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
      d.units = {0, 0, 300, 200};
      // The order of the items matters: it sets the tab order, and a radio group runs from a
      // button with kGroup to the next control that has it. The cap and join buttons also need
      // consecutive ids, because they are counted up from the first one.
      d.items = {
          dlgitem::Label("Brush options:", D::kBrushGroupLabel, {7, 7, 120, 8}),
          dlgitem::Label("&Width:", -1, {14, 21, 40, 8}),
          dlgitem::EditBox(D::kWidthEdit, {58, 19, 40, 12}),
          dlgitem::Label("&Angle:", -1, {14, 37, 40, 8}),
          dlgitem::EditBox(D::kAngleEdit, {58, 35, 40, 12}),
          dlgitem::Label("&Roundness:", -1, {14, 53, 40, 8}),
          dlgitem::EditBox(D::kRoundnessEdit, {58, 51, 40, 12}),
          dlgitem::Label("&Cap:", -1, {112, 21, 28, 8}),
          dlgitem::RadioButton("", D::kFirstCapRadio, {140, 21, 10, 10}, ws::kGroup | ws::kTabStop),
          dlgitem::Icon(kFirstCapIconItem, {151, 19, 16, 14}),
          dlgitem::RadioButton("", D::kFirstCapRadio + 1, {170, 21, 10, 10}),
          dlgitem::Icon(kFirstCapIconItem + 1, {181, 19, 16, 14}),
          dlgitem::RadioButton("", D::kFirstCapRadio + 2, {200, 21, 10, 10}),
          dlgitem::Icon(kFirstCapIconItem + 2, {211, 19, 16, 14}),
          dlgitem::RadioButton("", D::kFirstCapRadio + 3, {230, 21, 10, 10}),
          dlgitem::Icon(kFirstCapIconItem + 3, {241, 19, 16, 14}),
          dlgitem::Label("&Join:", -1, {112, 39, 28, 8}),
          dlgitem::RadioButton("", D::kFirstJoinRadio, {140, 39, 10, 10},
                               ws::kGroup | ws::kTabStop),
          dlgitem::Icon(kFirstJoinIconItem, {151, 37, 16, 14}),
          dlgitem::RadioButton("", D::kFirstJoinRadio + 1, {170, 39, 10, 10}),
          dlgitem::Icon(kFirstJoinIconItem + 1, {181, 37, 16, 14}),
          dlgitem::RadioButton("", D::kFirstJoinRadio + 2, {200, 39, 10, 10}),
          dlgitem::Icon(kFirstJoinIconItem + 2, {211, 37, 16, 14}),
          dlgitem::Label("&Body:", -1, {112, 57, 28, 8}),
          dlgitem::ListBox(D::kBodyList, {140, 55, 50, 36},
                           ui::lbs::kOwnerDrawFixed | ui::lbs::kNoIntegralHeight | ws::kVScroll |
                               ws::kBorder | ws::kTabStop | ws::kGroup),
          dlgitem::Label("Polygon tool options:", D::kPolygonGroupLabel, {7, 98, 120, 8}),
          dlgitem::RadioButton("&Normal (contour) polygon", D::kContourPolygonRadio,
                               {14, 111, 110, 10}, ws::kGroup | ws::kTabStop),
          dlgitem::RadioButton("Brush &trace", D::kTracePolygonRadio, {130, 111, 110, 10}),
          dlgitem::Label("Other options:", D::kOtherGroupLabel, {7, 128, 120, 8}),
          dlgitem::CheckBox("&Automatically activate Transform operation after any paint action",
                            D::kAutoTransformCheck, {14, 141, 279, 10}, ws::kGroup | ws::kTabStop),
          dlgitem::CheckBox(
              "Automatically switch editing layers when entering the VectorPaint mode",
              D::kAutoViewCheck, {14, 155, 279, 10}, ws::kTabStop),
          dlgitem::DefPushButton("OK", ui::dlgid::kOk, {189, 179, 50, 14}, ws::kGroup),
          dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {243, 179, 50, 14}),
      };
      return d;
    }();
    ui::RegisterDialogTemplate(res::kProgramModule, CPaintOptions::kTemplateId, &t);
    return true;
  }();
  (void)done;
}

}  // namespace

// The base class gets just the template's id, so registering in the body is early enough as long
// as it happens before the dialog is opened.
CPaintOptions::CPaintOptions(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  RegisterPaintOptionsDialog();
  BindControl(kBodyList, &bodyList_);
}

CPaintOptions::~CPaintOptions() = default;

// The radio lines name only the first button of each group, so the order of the buttons in the
// template gives cap, join and trace their meaning. The angle is exchanged as a signed number,
// while width and roundness are unsigned.
void CPaintOptions::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeUnsigned(dx, kWidthEdit, width);
  ui::ExchangeInt(dx, kAngleEdit, angle);
  ui::ExchangeUnsigned(dx, kRoundnessEdit, roundness);
  ui::ExchangeRadio(dx, kFirstCapRadio, cap);
  ui::ExchangeRadio(dx, kFirstJoinRadio, join);
  ui::ExchangeListIndex(dx, kBodyList, body);
  ui::ExchangeRadio(dx, kContourPolygonRadio, trace);
  ui::ExchangeCheck(dx, kAutoTransformCheck, autoTransform);
  ui::ExchangeCheck(dx, kAutoViewCheck, autoView);
}

bool CPaintOptions::OnInitDialog() {
  // The group labels in a bold copy of the dialog's own font, kept as long
  // as the dialog is.
  const gfx::Font* font = dialogFont();
  // The window's font stands in when the dialog has none of its own; with neither, the labels keep
  // the look they have.
  if (font == nullptr) font = GetFont();
  if (font != nullptr) {
    // Face, height, slant, escapement and character set are copied, and only the weight is set, to
    // 700 for bold. The labels are given a bare pointer, so groupFont_ has to own the font while
    // they use it.
    groupFont_ = std::make_unique<gfx::Font>(font->face(), font->height(), 700, font->italic(),
                                             font->escapement(), font->charSet());
    for (int id : {kBrushGroupLabel, kPolygonGroupLabel, kOtherGroupLabel})
      if (ui::Window* label = GetDlgItem(id)) label->SetFont(groupFont_.get(), false);
  }
  // The cap and join pictures; an id the resources lack leaves its place
  // empty.
  icons_.clear();
  // The icon is stored first and the control then gets a bare pointer to it, so icons_ must not be
  // cleared while the controls are in use. The cast gives null for an absent item or one that
  // isn't a static, and that item is skipped.
  auto setIcon = [this](int item, int32_t id) {
    icons_.push_back(gfx::LoadResourceIcon(id));
    if (auto* icon = dynamic_cast<ui::Static*>(GetDlgItem(item)))
      icon->SetIcon(icons_.back().get());
  };
  // The counts 4 and 3 must match the lengths of the two icon tables and the icon items in the
  // template. Here i = 2 puts picture 230 into item 1962.
  for (int i = 0; i < 4; ++i)
    setIcon(kFirstCapIconItem + i, kCapIcons[i]);
  for (int i = 0; i < 3; ++i)
    setIcon(kFirstJoinIconItem + i, kJoinIcons[i]);
  bodyList_.ResetContent();
  // The names count from 1 but the list from 0, so body index 0 is "Brush1".
  for (int i = 1; i <= kBodyEntries; ++i)
    bodyList_.AddString("Brush" + std::to_string(i));
  // The base class runs last, when the list already has the entries that a body index can refer
  // to.
  return ui::Dialog::OnInitDialog();
}
