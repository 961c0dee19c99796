// The Kerning Information dialog and its sample pane.
#include "editors/kerning_dialog.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/scoped_flag.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/data_exchange.h"
#include "platform/menu.h"
#include "resources/resources.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"

// Keeps the state of the "current glyph only" box between openings of the dialog. The constructor
// copies it into currentOnly_; it is written back only while there is a current glyph, so an
// opening that has to force the mode off does not lose the user's choice. A click on the box
// stores it at once, whatever button ends the dialog.
int g_KernCurrentOnly = 1;

namespace kerning_dialog_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using Dlg = CKerningDialog;

// Strings: the column headings, the duplicate question and the tooltips
// (filed under the buttons' own ids).
constexpr int32_t kLeftHeading = 61388;
constexpr int32_t kRightHeading = 61384;
constexpr int32_t kValueHeading = 61385;
constexpr int32_t kDuplicateText = 61338;
constexpr int32_t kDuplicateQuestion = 61339;
constexpr int32_t kYesText = 61344;
constexpr int32_t kNoText = 61345;
constexpr int32_t kDeleteTip = 1612;
constexpr int32_t kAddTip = 1613;
// The buttons' pictures.
constexpr int32_t kDeleteBitmap = 474;
constexpr int32_t kAddBitmap = 480;
// The value column's width in pixels.
constexpr int32_t kValueColumnWidth = 70;
// The longest class name a menu shows, its terminating zero included.
constexpr int kClassNameBuffer = 256;
// The message dialog's answer for "Yes for all".
constexpr intptr_t kYesForAllAnswer = 6;

constexpr const char* kPreviewClassName = "SxKerningPreview";
constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kLightGrey = gfx::Rgb(192, 192, 192);
constexpr gfx::Color kBracketGrey = gfx::Rgb(128, 128, 128);
// The pane's pressed frame and where the left glyph's origin goes.
constexpr int32_t kFrameWidth = 2;
constexpr int32_t kLeftOrigin = 6;

//   1610/1609  the master label and combo (several masters only)
//   1607       the pairs: left, right, value
//   1612       delete the selected pair          1613  add a pair
//   1655/1617  the left glyph: name (current-only) or name combo (whole font)
//   1916/1917  the kerning classes of the left / right glyph
//   1614       the right glyph's name combo
//   1615/1616  the value and its spin
//   1222..1224 left count, right count, total pairs
//   1656       current glyph only
//   1611       the place of the sample pane
ui::DialogTemplate KerningTemplate() {
  // Some places in the table carry meaning. The read-only name box and the left combo share the
  // corner 27,130, and UpdateButtons shows one of them at a time. The master combo stands 18 units
  // above the list (25 - 7), the distance LayOutForMasters closes up when there is one master. The
  // empty label above the OK button only reserves the rectangle that the sample pane takes over.
  ui::DialogTemplate t;
  t.caption = "Kerning Information";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 293, 258};
  // A drop-down with an edit field, not a plain drop-down list: the user can type a glyph name,
  // which arrives in OnCommand as an edit change.
  const uint32_t combo = ui::cbs::kDropDown | ui::cbs::kAutoHScroll | ws::kVScroll | ws::kTabStop;
  t.items = {
      dlgitem::Label("Select &master:", Dlg::kMasterLabel, {7, 9, 64, 8}),
      dlgitem::ComboBox(Dlg::kMasterCombo, {74, 7, 120, 100},
                        ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop),
      dlgitem::Control(ui::control_class::kListView, "", Dlg::kPairList, {7, 25, 279, 100},
                       ws::kVisible | ws::kTabStop | ws::kBorder | ui::lvs::kReport |
                           ui::lvs::kSingleSel | ui::lvs::kShowSelAlways),
      dlgitem::PushButton("", Dlg::kDeleteButton, {7, 130, 16, 14}),
      dlgitem::EditBox(Dlg::kLeftNameBox, {27, 130, 76, 13}, ui::es::kReadOnly),
      dlgitem::ComboBox(Dlg::kLeftCombo, {27, 130, 76, 120}, combo),
      dlgitem::PushButton("", Dlg::kLeftClassButton, {105, 130, 16, 14}),
      dlgitem::ComboBox(Dlg::kRightCombo, {127, 130, 76, 120}, combo),
      dlgitem::PushButton("", Dlg::kRightClassButton, {205, 130, 16, 14}),
      dlgitem::EditBox(Dlg::kValueBox, {227, 130, 32, 13}, ui::es::kAutoHScroll),
      dlgitem::Control(
          ui::control_class::kUpDown, "", Dlg::kValueSpin, {259, 130, 9, 13},
          ws::kVisible | ui::uds::kSetBuddyInt | ui::uds::kArrowKeys | ui::uds::kNoThousands),
      dlgitem::PushButton("", Dlg::kAddButton, {270, 130, 16, 14}),
      dlgitem::Label("Left count:", -1, {7, 152, 46, 8}),
      dlgitem::Label("", Dlg::kLeftCount, {54, 152, 34, 8}),
      dlgitem::Label("Right count:", -1, {92, 152, 52, 8}),
      dlgitem::Label("", Dlg::kRightCount, {145, 152, 34, 8}),
      dlgitem::Label("Total pairs:", -1, {183, 152, 52, 8}),
      dlgitem::Label("", Dlg::kTotalPairs, {236, 152, 50, 8}),
      dlgitem::CheckBox("Show kerning only for the c&urrent glyph", Dlg::kCurrentOnlyCheck,
                        {7, 165, 200, 10}, ws::kTabStop),
      dlgitem::Label("", Dlg::kSampleFrame, {7, 180, 279, 52}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {180, 238, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {236, 238, 50, 14}),
  };
  return t;
}

void RegisterKerningTemplate() {
  // Function-local statics make the registration run once, however many dialogs are built. The
  // template is static as well because its address is what gets registered, so it must outlive
  // this call.
  static const bool done = [] {
    static const ui::DialogTemplate kerning = KerningTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CKerningDialog::kTemplateId, &kerning);
    return true;
  }();
  (void)done;
}

void RegisterPreviewClass() {
  // Called from the pane's constructor and again from Create; the lookup makes the second call do
  // nothing.
  if (ui::FindWindowClass(kPreviewClassName) != nullptr) return;
  ui::WindowClass cls;
  cls.name = kPreviewClassName;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  ui::RegisterWindowClass(cls);
}

// A string-table text with its "%s" or "%d" replaced.
std::string Filled(int32_t id, const std::string& value) {
  // One mark is replaced: the first "%s", or the first "%d" when there is no "%s". A text such as
  // "%s has %d" therefore keeps its "%d", and marks inside the inserted value are not expanded. A
  // missing string resource gives an empty result.
  std::string text = res::LoadTextOr(id, "");
  for (const char* mark : {"%s", "%d"}) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) {
      text.replace(at, 2, value);
      break;
    }
  }
  return text;
}

std::string GlyphName(const FONT* font, int32_t index) {
  // Without a font, a glyph or a name the answer is an empty string, so callers can pass -1 or an
  // index that is no longer valid.
  const GLYPH* glyph = font ? font->GetGlyph(index) : nullptr;
  const char* name = glyph ? glyph->Name() : nullptr;
  return name ? std::string(name) : std::string();
}

// The glyph of a name, -1 when the font has none.
int32_t FindGlyph(FONT* font, const std::string& name) {
  // The found index is checked against the font before it is returned, so callers need to test
  // just for a negative answer.
  if (!font || name.empty()) return -1;
  int32_t index = -1;
  font->FindGlyphByName(name.c_str(), &index, 0);
  return font->GetGlyph(index) ? index : -1;
}

// What the list's sort hands its comparison.
struct SortContext {
  // Lives on the stack of SortPairs for the length of one SortItems call. The font must not be
  // null, since CompareRows dereferences it; SortPairs returns early without one.
  const FONT* font;
  int32_t master;
  int column;
};

int CompareRows(ui::LPARAM a, ui::LPARAM b, ui::LPARAM data) {
  // The two values compared are the rows' item data (left glyph and pair index packed together),
  // not row numbers, so the comparison looks the pairs up in the font.
  const auto* context = reinterpret_cast<const SortContext*>(data);
  return kerning_pairs::ComparePairs(*context->font, context->master, context->column, int64_t(a),
                                     int64_t(b));
}

}  // namespace kerning_dialog_detail

namespace kdd = kerning_dialog_detail;

// ---------------------------------------------------------------------------
// The sample pane

CKerningPreview::CKerningPreview(CKerningDialog* owner) : owner_(owner) {
  kdd::RegisterPreviewClass();
}

CKerningPreview::~CKerningPreview() {
  // The window goes while the object is still whole, as its messages are handled by this object's
  // WindowProc.
  if (created()) Destroy();
}

bool CKerningPreview::Create(const ui::Rect& rect, ui::Window* parent) {
  kdd::RegisterPreviewClass();
  return ui::Window::Create(kdd::kPreviewClassName, "", ui::ws::kChild | ui::ws::kVisible, 0, rect,
                            parent, kControlId);
}

ui::LRESULT CKerningPreview::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kPaint) {
    Paint();
    return 0;
  }
  if (message == ui::msg::kEraseBackground) return 1;  // the paint covers every pixel
  return ui::Window::WindowProc(message, wParam, lParam);
}

void CKerningPreview::Paint() {
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  const IRECT client = IRectOf(GetClientRect());
  // The picture stays inside the two-pixel frame: a client area from 0 to 100 leaves 2 to 98 for
  // the glyphs.
  const IRECT inner{client.xmin + kdd::kFrameWidth, client.ymin + kdd::kFrameWidth,
                    client.xmax - kdd::kFrameWidth, client.ymax - kdd::kFrameWidth};
  FONT* font = owner_ ? owner_->font : nullptr;
  // The pane keeps no state of its own. At each paint it reads the owner's font, master and
  // selection, so the dialog has only to change its fields and call RedrawSample. An index of -1
  // means no left glyph and ends in the plain grey face below.
  const int32_t leftIndex = owner_ ? owner_->ShownLeftGlyph() : -1;
  GLYPH* left = font ? font->GetGlyph(leftIndex) : nullptr;
  if (!left) {
    canvas.FillButtonFace(client);
    canvas.DrawButtonFrameDown(client);
    return;
  }
  canvas.FillWhite(client);
  gfx::DrawContext* dc = canvas.target();
  // A pane too small to have an inside gets just its background and frame. Otherwise the clip
  // holds wide glyphs off the frame, and SaveDC is paired with the RestoreDC at the end of this
  // block.
  if (dc && inner.xmax > inner.xmin && inner.ymax > inner.ymin) {
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(ui::Rect{inner.xmin, inner.ymin, inner.xmax, inner.ymax});

    // The master is limited here again because the owner's field can be set from outside. The
    // clamp needs FontMasters to answer at least 1.
    const int32_t master = std::clamp(owner_->master, 0, FontMasters(*font) - 1);
    WEIGHTVECTOR weights(FontMasters(*font));
    weights.SetMaster(master);
    VIEWTRANSFORM view;
    GEOMCONTEXT context;
    context.master = master;
    context.weights = &weights;
    context.view = &view;
    IRECT window = inner;
    left->FitToView(&context, 100, &window, &font->glyphs, 0, font->info.upm);
    // Set after the fit, which receives this same view through the context and could otherwise
    // overwrite the offset. The left glyph then starts at the same place whatever its width.
    view.xOffset = kdd::kLeftOrigin;
    // The font's italic angle is in degrees and tan takes radians: an angle of -12 becomes about
    // -0.209 radians and a slant of about -0.213.
    const double slant = std::tan(font->info.italic_angle * std::numbers::pi / 180.0);

    GLYPHPAINTER painter;
    painter.glyph = left;
    painter.masters = left->Masters();
    painter.DrawFilled(context, canvas, kdd::kBlack, &font->glyphs, slant);
    canvas.PutBufferBits();
    canvas.FreeBufferBits();

    // The right glyph: the selected pair's, else the one chosen by name,
    // which shows grey.
    const int32_t pair = owner_->selectedPair_;
    int32_t rightIndex = -1;
    int32_t value = 0;
    gfx::Color color = kdd::kBlack;
    // A pair index counts within one glyph's own pairs, so it means nothing without leftGlyph_.
    // When leftGlyph_ is set, ShownLeftGlyph answers it too, and `left` is therefore the glyph
    // that owns the pair.
    if (pair >= 0 && owner_->leftGlyph_ >= 0) {
      rightIndex = kerning_pairs::PairRight(*left, pair);
      value = kerning_pairs::PairValue(*left, pair, master);
    } else {
      rightIndex = owner_->rightByName_;
      color = kdd::kLightGrey;
    }
    GLYPH* right = font->GetGlyph(rightIndex);
    if (right) {
      // The right glyph starts one kerned advance after the left one. With a width of 600, a value
      // of -50 and a scale of 0.1 the shift is 55 pixels, so the offset goes from 6 to 61. A glyph
      // chosen by name has value 0 and stands at the plain advance. The clamp keeps extreme values
      // within what a 32-bit integer can hold.
      const double shift = (double(value) + left->Width(master)) * view.xScale;
      view.xOffset = int32_t(view.xOffset + std::lround(std::clamp(shift, -1e9, 1e9)));
      // A glyph built only from components has no nodes of its own but still has something to
      // draw, so it must not fall through to the bracket.
      const bool hasOutline =
          right->NodeCount() > 0 || (right->components && right->components->count > 0);
      if (hasOutline) {
        painter.glyph = right;
        painter.masters = right->Masters();
        painter.DrawFilled(context, canvas, color, &font->glyphs, slant);
        canvas.PutBufferBits();
        canvas.FreeBufferBits();
      } else {
        // A bracket under the advance of a glyph without outline.
        const gfx::Pen pen(gfx::Pen::Style::kSolid, 1, kdd::kBracketGrey);
        const gfx::Pen* before = canvas.SelectPen(&pen);
        const int32_t x0 = view.ToScreenX(0);
        const int32_t y0 = view.ToScreenY(0);
        const int32_t x1 = view.ToScreenX(right->Width(master));
        // Two strokes one pixel apart make the bottom two pixels thick. With x0 = 61, y0 = 40 and
        // x1 = 85 the first runs from (61,42) down to (61,46) and right to (86,46), the second
        // from (61,45) to (85,45) and up to (85,41).
        canvas.MoveTo(x0, y0 + 2);
        canvas.LineTo(x0, y0 + 6);
        canvas.LineTo(x1 + 1, y0 + 6);
        canvas.MoveTo(x0, y0 + 5);
        canvas.LineTo(x1, y0 + 5);
        canvas.LineTo(x1, y0 + 1);
        // The canvas must let go of the pen before the pen object leaves its scope.
        canvas.SelectPen(before);
      }
    }
    // The clip has to be lifted before the frame is drawn, since the frame lies in the border that
    // the clip shuts out.
    dc->RestoreDC(saved);
  }
  canvas.DrawButtonFrameDown(client);
}

// ---------------------------------------------------------------------------
// The dialog
//
// Messages
//   1607 item changed (selected)   OnPairChanged
//   1607 column click              OnColumnClick
//   1615 changed                   OnValueChanged
//   1613 / 1612 clicked            OnAddPair / OnDeletePair
//   1609 selection                 OnMasterChanged
//   1656 clicked                   OnCurrentOnly
//   1617 edited or chosen          SelectLeftGlyph
//   1614 edited or chosen          SelectRightGlyph
//   1916 / 1917 item chosen        OnClassMenu
//   OK                             OnOK: the pairs cleaned

CKerningDialog::CKerningDialog(ui::Window* parent)
    : ui::Dialog(kTemplateId, parent),
      deleteButton_(std::make_unique<CKIVButton>()),
      addButton_(std::make_unique<CKIVButton>()),
      leftClassButton_(std::make_unique<CKIVMenuButton>()),
      rightClassButton_(std::make_unique<CKIVMenuButton>()),
      sample_(std::make_unique<CKerningPreview>(this)) {
  // The template must be registered before the dialog's window is made from its id. The four bound
  // buttons are objects this dialog owns, and OnInitDialog uses them directly. The sample pane is
  // not bound: it gets its window later, in the place of a label.
  kdd::RegisterKerningTemplate();
  currentOnly_ = g_KernCurrentOnly;
  BindControl(kDeleteButton, deleteButton_.get());
  BindControl(kAddButton, addButton_.get());
  BindControl(kLeftClassButton, leftClassButton_.get());
  BindControl(kRightClassButton, rightClassButton_.get());
}

CKerningDialog::~CKerningDialog() {
  // The buttons and the pane are objects of ours: the window goes first.
  if (created()) Destroy();
}

ui::ListView* CKerningDialog::pairList() const {
  // Null when the control does not exist or is of another kind, so callers test the result before
  // using it.
  return dynamic_cast<ui::ListView*>(GetDlgItem(kPairList));
}

ui::ComboBox* CKerningDialog::combo(int id) const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(id));
}

const ui::Menu* CKerningDialog::classMenu(int buttonId) const {
  return buttonId == kLeftClassButton ? leftMenu_.get() : rightMenu_.get();
}

GLYPH* CKerningDialog::Glyph(int32_t index) const {
  return font ? font->GetGlyph(index) : nullptr;
}

int32_t CKerningDialog::ShownLeftGlyph() const {
  // A left glyph that was selected or named wins over the current glyph. In whole-font mode
  // without such a glyph there is none to show, and the sample, the counts and the left class menu
  // all follow that answer.
  if (leftGlyph_ >= 0) return leftGlyph_;
  return currentOnly_ ? currentGlyph : -1;
}

bool CKerningDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // Filling the controls raises the same notifications as a user's edits. The flag mutes them
  // here, and initialised_, set at the very end, holds them back as well.
  SCOPED_FLAG showing(showing_);
  if (!font) currentGlyph = -1;
  // An index the font does not know becomes -1 now, so later code can take currentGlyph >= 0 to
  // mean that the glyph exists.
  if (font && !font->GetGlyph(currentGlyph)) currentGlyph = -1;

  deleteButton_->SetImage(kdd::kDeleteBitmap);
  deleteButton_->SetTooltip(res::LoadTextOr(kdd::kDeleteTip, "").c_str());
  addButton_->SetImage(kdd::kAddBitmap);
  addButton_->SetTooltip(res::LoadTextOr(kdd::kAddTip, "").c_str());

  if (ui::ListView* list = pairList()) {
    const ui::Window* nameBox = GetDlgItem(kLeftNameBox);
    const ui::Window* rightCombo = GetDlgItem(kRightCombo);
    int32_t nameWidth = 100;
    if (nameBox && rightCombo)
      nameWidth = rightCombo->GetRectInParent().left - nameBox->GetRectInParent().left;
    list->InsertColumn(0, res::LoadTextOr(kdd::kLeftHeading, ""), ui::lvcfmt::kLeft, nameWidth);
    list->InsertColumn(1, res::LoadTextOr(kdd::kRightHeading, ""), ui::lvcfmt::kLeft, nameWidth);
    list->InsertColumn(2, res::LoadTextOr(kdd::kValueHeading, ""), ui::lvcfmt::kLeft,
                       kdd::kValueColumnWidth);
    const uint32_t extended = ui::lvsx::kFullRowSelect | ui::lvsx::kGridLines;
    list->SetExtendedStyle(extended, extended);
  }

  // Comes before the sample pane is created and before the window is centred: with one master it
  // moves the label whose rectangle the pane takes, and it shortens the window.
  LayOutForMasters();
  FillNameCombos();

  leftClassButton_->m_pMenu = nullptr;
  rightClassButton_->m_pMenu = nullptr;
  if (ui::Window* spin = GetDlgItem(kValueSpin)) {
    spin->Send(ui::udm::kSetBuddy, reinterpret_cast<ui::WPARAM>(GetDlgItem(kValueBox)));
    // The lower bound passes through a signed pointer-sized integer, so a negative one keeps its
    // sign inside the unsigned message parameter.
    spin->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(kMinValue)), ui::LPARAM(kMaxValue));
  }
  if (ui::Window* frame = GetDlgItem(kSampleFrame)) {
    const ui::Rect place = frame->GetRectInParent();
    frame->Show(ui::sw::kHide);
    sample_->Create(place, this);
  }

  // Must be settled before the list is filled, because FillPairList leaves the list empty in
  // current-only mode without a glyph. Just the dialog's own flag is cleared; the stored
  // preference stays.
  if (currentGlyph < 0) {
    currentOnly_ = 0;
    if (ui::Window* check = GetDlgItem(kCurrentOnlyCheck)) check->Enable(false);
  }

  // The order matters: the list is sorted before the first row is selected, so the selection falls
  // on the first row as displayed. ShowPair then needs the selected row, the class menus need the
  // right glyph that ShowPair finds, and the buttons need the class counts.
  FillPairList();
  SortPairs(0);
  SelectFirstRow();
  if (currentOnly_ && currentGlyph >= 0) leftName_ = kdd::GlyphName(font, currentGlyph);
  RedrawSample();
  UpdateCounts();
  ShowPair(selectedRow_);
  BuildClassMenus();
  UpdateButtons();
  // Centred on the desktop once its height is settled.
  const ui::Size screen = ui::GetScreenSize();
  const ui::Rect window = GetWindowRect();
  SetWindowPos(nullptr, (screen.cx - window.Width()) / 2, (screen.cy - window.Height()) / 2, 0, 0,
               ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  // From here on the value box, the name combos and the list's selection changes count as the
  // user's actions.
  initialised_ = true;
  return true;
}

void CKerningDialog::LayOutForMasters() {
  // Without a font the dialog takes the single-master layout.
  const int32_t masters = font ? FontMasters(*font) : 1;
  ui::ComboBox* masterCombo = combo(kMasterCombo);
  if (masters > 1 && masterCombo) {
    for (int32_t m = 0; m < masters; ++m) {
      std::string name;
      // A master without a name, or a font without a master space, is listed by its number counted
      // from 1, so index 0 shows as "1". Items are added in master order because OnMasterChanged
      // uses the combo's index as the master.
      if (font->mm_space) name = font->mm_space->masters[m].name;
      if (name.empty()) name = std::to_string(m + 1);
      masterCombo->AddString(name);
    }
    master = std::clamp(master, 0, masters - 1);
    masterCombo->SetCurSel(master);
    return;
  }
  master = 0;
  // One master: the master row goes and everything below moves up.
  const ui::Window* list = GetDlgItem(kPairList);
  ui::Window* label = GetDlgItem(kMasterLabel);
  if (!list || !masterCombo) return;
  // Measured in pixels from the real controls, and before anything moves, so that the list ends up
  // exactly where the master combo stood.
  const int32_t shift = list->GetRectInParent().top - masterCombo->GetRectInParent().top;
  masterCombo->Show(ui::sw::kHide);
  if (label) label->Show(ui::sw::kHide);
  for (ui::Window* child : ui::DialogControls(this)) {
    // Controls nested in another control, such as the edit field inside a combo, move along with
    // it. Their rectangles relate to that parent, so shifting them here would displace them twice.
    if (child->GetParent() != this) continue;
    const ui::Rect r = child->GetRectInParent();
    child->SetWindowPos(nullptr, r.left, r.top - shift, 0, 0,
                        ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
  const ui::Rect w = GetWindowRect();
  // The window loses the same height the controls moved up, which keeps the margin under the
  // buttons.
  SetWindowPos(nullptr, 0, 0, w.Width(), w.Height() - shift,
               ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

void CKerningDialog::FillNameCombos() {
  if (!font) return;
  const std::vector<std::string> names = kerning_pairs::OfferedNames(*font);
  for (int id : {kLeftCombo, kRightCombo}) {
    ui::ComboBox* box = combo(id);
    if (!box) continue;
    for (const std::string& name : names)
      box->AddString(name);
  }
}

void CKerningDialog::DoDataExchange(ui::DataExchange* dx) {
  if (dx->saving()) {
    bool ok = false;
    // Text that is not a number leaves value_ as it was. A number outside the 32-bit range goes to
    // its nearest end: 5000000000 becomes 2147483647.
    const int64_t typed = GetDlgItemInt(kValueBox, &ok);
    if (ok) value_ = int32_t(std::clamp<int64_t>(typed, INT32_MIN, INT32_MAX));
  } else {
    SetDlgItemInt(kValueBox, value_);
  }
  ui::ExchangeText(dx, kLeftNameBox, leftName_);
  ui::ExchangeText(dx, kLeftCount, leftCountText_);
  ui::ExchangeText(dx, kRightCount, rightCountText_);
  ui::ExchangeText(dx, kTotalPairs, totalPairsText_);
  // The box shows the dialog's own flag (cleared without a current glyph);
  // only a box the user could change is kept for the next opening.
  int shown = currentOnly_;
  // The exchange works on a local copy, so saving does not switch currentOnly_. The mode has to
  // change together with the list, which OnCurrentOnly sees to.
  ui::ExchangeCheck(dx, kCurrentOnlyCheck, shown);
  if (dx->saving() && currentGlyph >= 0) g_KernCurrentOnly = shown;
}

void CKerningDialog::ShowData() {
  // Writing the value box raises a change notification; without the flag OnValueChanged would take
  // it for typing and could write the value into the pair.
  SCOPED_FLAG showing(showing_);
  UpdateData(false);
}

void CKerningDialog::RedrawSample() {
  // No erase is asked for, since the paint fills the background itself. The pane has no window
  // until OnInitDialog creates it.
  if (sample_ && sample_->created()) sample_->Invalidate(nullptr, false);
}

void CKerningDialog::FillPairList() {
  ui::ListView* list = pairList();
  if (!list) return;
  SCOPED_FLAG showing(showing_);
  // The old row numbers are void from here on, but the selection fields are not touched. A caller
  // refilling the list must reset selectedRow_ before it calls SortPairs, which reads the data of
  // that row.
  list->DeleteAllItems();
  if (!font) return;
  const int32_t only = currentOnly_ ? currentGlyph : -1;
  // To CollectRows -1 stands for the whole font, so current-only mode without a glyph has to stop
  // here instead of listing every pair.
  if (currentOnly_ && only < 0) return;
  const std::vector<kerning_pairs::PAIRROW> rows = kerning_pairs::CollectRows(*font, master, only);
  int index = 0;
  for (const kerning_pairs::PAIRROW& row : rows) {
    ui::ListViewItem item;
    item.mask = ui::lvif::kText | ui::lvif::kParam;
    item.item = index;
    item.text = row.leftName;
    // The row carries its left glyph and pair index as item data. Rows move when sorted, and this
    // is what ties a row to its pair wherever it stands.
    item.lParam = ui::LPARAM(row.data);
    const int at = list->InsertItem(item);
    if (at < 0) continue;
    list->SetItemText(at, 1, row.rightName);
    list->SetItemText(at, 2, std::to_string(row.value));
    ++index;
  }
}

void CKerningDialog::SortPairs(int column) {
  ui::ListView* list = pairList();
  if (!list || !font) return;
  sortColumn_ = column;
  kdd::SortContext context{font, master, column};
  // Sorting changes row numbers, so the selection is remembered by its data and looked up again
  // afterwards: a pair selected in row 3 may come back in row 0.
  const int64_t selected =
      selectedRow_ >= 0 ? int64_t(list->GetItemData(selectedRow_)) : int64_t(-1);
  {
    SCOPED_FLAG showing(showing_);
    list->SortItems(kdd::CompareRows, reinterpret_cast<ui::LPARAM>(&context));
  }
  if (selectedRow_ >= 0) {
    const int row = RowOfData(selected);
    if (row >= 0) {
      SelectRow(row);
    } else {
      selectedRow_ = -1;
    }
  }
}

int CKerningDialog::RowOfData(int64_t data) const {
  ui::ListView* list = pairList();
  if (!list) return -1;
  const int count = list->GetItemCount();
  for (int i = 0; i < count; ++i)
    if (int64_t(list->GetItemData(i)) == data) return i;
  return -1;
}

void CKerningDialog::SelectRow(int row) {
  ui::ListView* list = pairList();
  // A row outside the list changes nothing, neither the control nor the fields.
  if (!list || row < 0 || row >= list->GetItemCount()) return;
  {
    // The list's notification is muted, so the fields below are set by hand. Names, counts, menus
    // and the sample are not refreshed here: a caller follows up with RefreshAll or the single
    // updates it needs.
    SCOPED_FLAG showing(showing_);
    const uint32_t state = ui::lvis::kSelected | ui::lvis::kFocused;
    list->SetItemState(row, state, state);
    list->EnsureVisible(row, false);
  }
  const int64_t data = int64_t(list->GetItemData(row));
  selectedRow_ = row;
  leftGlyph_ = kerning_pairs::RowLeft(data);
  selectedPair_ = kerning_pairs::RowPair(data);
  lastLeftGlyph_ = leftGlyph_;
}

void CKerningDialog::ClearSelection() {
  // leftGlyph_ is left alone on purpose: a pair can still be added for that glyph. Callers that
  // want no left glyph either set it to -1 themselves.
  if (ui::ListView* list = pairList()) {
    SCOPED_FLAG showing(showing_);
    if (selectedRow_ >= 0 && selectedRow_ < list->GetItemCount())
      list->SetItemState(selectedRow_, 0, ui::lvis::kSelected);
  }
  selectedRow_ = -1;
  selectedPair_ = -1;
}

void CKerningDialog::SelectFirstRow() {
  ui::ListView* list = pairList();
  if (list && list->GetItemCount() > 0) {
    SelectRow(0);
    return;
  }
  ClearSelection();
  leftGlyph_ = -1;
}

void CKerningDialog::UpdateCounts() {
  const int32_t left = ShownLeftGlyph();
  const GLYPH* glyph = Glyph(left);
  if (!glyph) {
    leftCountText_.clear();
    rightCountText_.clear();
    totalPairsText_.clear();
  } else {
    // The right glyph comes straight from the selected pair when there is one. rightByName_ may
    // still hold the previous name at this point, because RefreshAll and OnPairChanged call
    // ShowPair after this method.
    int32_t right = rightByName_;
    if (selectedPair_ >= 0 && leftGlyph_ >= 0)
      if (const GLYPH* owner = Glyph(leftGlyph_))
        right = kerning_pairs::PairRight(*owner, selectedPair_);
    leftCountText_ = std::to_string(kerning_pairs::PairCount(*glyph));
    rightCountText_ = std::to_string(kerning_pairs::CountPairsTo(*font, right));
    totalPairsText_ = std::to_string(kerning_pairs::CountNonZeroPairs(*font, master));
  }
  // The labels are written directly because OnValueChanged updates the counts without a ShowData.
  // The text fields must hold the same values, or the next data exchange would put old counts
  // back.
  SetDlgItemText(kLeftCount, leftCountText_);
  SetDlgItemText(kRightCount, rightCountText_);
  SetDlgItemText(kTotalPairs, totalPairsText_);
}

int CKerningDialog::FindComboItem(int comboId, const std::string& name) const {
  ui::ComboBox* box = combo(comboId);
  if (!box) return -1;
  // Compared by hand for an exact match, upper and lower case included: "A" and "a" are different
  // glyphs, and the combo's own search ignores case.
  const int count = box->GetCount();
  for (int i = 0; i < count; ++i)
    if (box->GetLBText(i) == name) return i;
  return -1;
}

void CKerningDialog::ShowPair(int row) {
  // With a valid row the names and the value are taken from the model for the current master.
  // Without one, current-only mode still shows the current glyph's name, while value_ and the
  // right name stay, ready for a pair to be added.
  ui::ListView* list = pairList();
  if (list && row >= 0 && row < list->GetItemCount() && font) {
    const int64_t data = int64_t(list->GetItemData(row));
    const GLYPH* glyph = Glyph(kerning_pairs::RowLeft(data));
    if (glyph) {
      ShowLeftName(kerning_pairs::RowLeft(data));
      const int32_t pair = kerning_pairs::RowPair(data);
      rightByName_ = kerning_pairs::PairRight(*glyph, pair);
      value_ = kerning_pairs::PairValue(*glyph, pair, master);
      if (ui::ComboBox* box = combo(kRightCombo)) {
        SCOPED_FLAG showing(showing_);
        const std::string name = kdd::GlyphName(font, rightByName_);
        const int item = FindComboItem(kRightCombo, name);
        // Selecting item -1 empties the edit field, so the name of a glyph missing from the combo
        // has to be put in after this call.
        box->SetCurSel(item);
        // A name past the offered ones still shows.
        if (item < 0) box->SetText(name);
      }
    }
  } else if (currentOnly_ && currentGlyph >= 0) {
    leftName_ = kdd::GlyphName(font, currentGlyph);
  }
  ShowData();
}

// The left glyph's name in box 1655 and, in whole-font mode, in combo 1617
// (a name past the offered ones shows as its text).
void CKerningDialog::ShowLeftName(int32_t left) {
  leftName_ = kdd::GlyphName(font, left);
  if (currentOnly_) return;
  ui::ComboBox* box = combo(kLeftCombo);
  if (!box) return;
  const std::string shown = GetDlgItemText(kLeftCombo);
  // A name typed into this combo comes back here through SelectLeftGlyph, RefreshAll and ShowPair.
  // Text that already matches is left alone, so the field is not rewritten under the user's hands.
  if (shown == leftName_) return;
  SCOPED_FLAG showing(showing_);
  const int item = FindComboItem(kLeftCombo, leftName_);
  box->SetCurSel(item);
  if (item < 0) box->SetText(leftName_);
}

void CKerningDialog::BuildClassMenus() {
  // The counts of these two lists also decide in UpdateButtons whether the class buttons are
  // enabled. Without a font both stay empty, and the loop below, which dereferences the font, does
  // not run.
  leftClasses_.RemoveAll();
  rightClasses_.RemoveAll();
  if (font) {
    const int32_t left = ShownLeftGlyph();
    if (Glyph(left)) font->GetKerningClassesOf(leftClasses_, left);
    if (Glyph(rightByName_)) font->GetKerningClassesOf(rightClasses_, rightByName_);
  }
  auto build = [this](const EXARRAY<int32_t>& classes) {
    std::unique_ptr<ui::Menu> menu = ui::Menu::CreatePopup();
    for (int32_t i = 0; i < classes.count; ++i) {
      const int32_t c = classes.data()[i];
      if (c < 0 || size_t(c) >= font->classes.size()) continue;
      char name[kdd::kClassNameBuffer] = {};
      FONT::GetClassName(name, kdd::kClassNameBuffer, font->classes[size_t(c)].Get());
      // Command ids are the class index plus one, because 0 is what the button answers when
      // nothing was chosen: class 0 gets id 1, and OnClassMenu takes the one off again.
      menu->Append(ui::mf::kString, uint32_t(c + 1), name);
    }
    return menu;
  };
  // The buttons hold plain pointers to menus owned here. They are cleared before the assignments
  // below destroy the old menus, and set again once the new ones exist.
  leftClassButton_->m_pMenu = nullptr;
  rightClassButton_->m_pMenu = nullptr;
  leftMenu_ = build(leftClasses_);
  rightMenu_ = build(rightClasses_);
  leftClassButton_->m_pMenu = leftMenu_.get();
  rightClassButton_->m_pMenu = rightMenu_.get();
}

void CKerningDialog::UpdateButtons() {
  // Delete needs a selected row and Add needs none, so the two are not enabled together. Add also
  // wants a value other than 0.
  if (ui::Window* button = GetDlgItem(kDeleteButton)) button->Enable(font && selectedRow_ >= 0);
  if (ui::Window* button = GetDlgItem(kAddButton))
    button->Enable(font && value_ != 0 && selectedRow_ < 0);
  if (ui::Window* box = GetDlgItem(kLeftCombo))
    box->Show(currentOnly_ ? ui::sw::kHide : ui::sw::kShow);
  if (ui::Window* box = GetDlgItem(kLeftNameBox))
    box->Show(currentOnly_ ? ui::sw::kShow : ui::sw::kHide);
  if (ui::Window* button = GetDlgItem(kLeftClassButton)) button->Enable(leftClasses_.count > 0);
  if (ui::Window* button = GetDlgItem(kRightClassButton)) button->Enable(rightClasses_.count > 0);
}

void CKerningDialog::RefreshAll() {
  // BuildClassMenus comes after ShowPair because it reads the right glyph ShowPair sets, and
  // UpdateButtons comes last because it reads the class counts. The selection fields must be right
  // before this is called.
  UpdateCounts();
  ShowPair(selectedRow_);
  BuildClassMenus();
  RedrawSample();
  UpdateButtons();
}

void CKerningDialog::DisableCancelFor(int32_t left) {
  // A change to the current glyph leaves Cancel available; a change to another one disables it for
  // the rest of the dialog, and OnCancel checks that same state. Without a current glyph (-1) the
  // first change to a glyph does so.
  if (left == currentGlyph) return;
  if (ui::Window* cancel = GetDlgItem(ui::dlgid::kCancel)) cancel->Enable(false);
}

void CKerningDialog::TellGlyphChanged(int32_t glyph) {
  // Callers write the pair first and send this afterwards, so a window that reads the font on
  // hearing it finds the new value.
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(intptr_t(glyph)),
                       reinterpret_cast<ui::LPARAM>(font));
}

std::string CKerningDialog::RowValueText(int64_t data) const {
  // Reads the value back from the model for the current master, so the list shows what was stored.
  // A row whose glyph is gone shows 0.
  const GLYPH* glyph = Glyph(kerning_pairs::RowLeft(data));
  if (!glyph) return "0";
  return std::to_string(kerning_pairs::PairValue(*glyph, kerning_pairs::RowPair(data), master));
}

// ---------------------------------------------------------------------------
// Handlers

void CKerningDialog::OnPairChanged(int row) {
  ui::ListView* list = pairList();
  // Reached from the list's own notification, so the row is already marked in the control and only
  // the fields and the displays that depend on it have to follow.
  if (!font || !list || row < 0 || row >= list->GetItemCount()) return;
  const int64_t data = int64_t(list->GetItemData(row));
  selectedRow_ = row;
  leftGlyph_ = kerning_pairs::RowLeft(data);
  selectedPair_ = kerning_pairs::RowPair(data);
  lastLeftGlyph_ = leftGlyph_;
  ShowLeftName(leftGlyph_);
  RedrawSample();
  UpdateCounts();
  ShowPair(row);
  BuildClassMenus();
  UpdateButtons();
}

// A click beside the rows leaves none selected: the value box then holds
// the value of a pair to add for the left glyph, which stays.
void CKerningDialog::OnPairDeselected() {
  ui::ListView* list = pairList();
  // Nothing is cleared while the list still reports a selected row.
  if (!font || !list || list->GetSelectedCount() > 0) return;
  selectedRow_ = -1;
  selectedPair_ = -1;
  bool ok = false;
  // Taken from the box again so that the Add button is judged by the number now on display.
  const int64_t typed = GetDlgItemInt(kValueBox, &ok);
  if (ok) value_ = int32_t(std::clamp<int64_t>(typed, INT32_MIN, INT32_MAX));
  UpdateCounts();
  RedrawSample();
  UpdateButtons();
}

void CKerningDialog::OnColumnClick(int column) {
  if (!font) return;
  SortPairs(column);
}

void CKerningDialog::OnValueChanged() {
  // Values written by the dialog itself are ignored; only typing and the spin get past this line.
  if (!initialised_ || showing_ || !font) return;
  bool ok = false;
  const int64_t typed = GetDlgItemInt(kValueBox, &ok);
  if (!ok) return;
  const int32_t v = int32_t(std::clamp<int64_t>(typed, INT32_MIN, INT32_MAX));
  GLYPH* glyph = Glyph(leftGlyph_);
  // With no pair selected the number is merely kept for the next Add, and the font is not touched.
  if (selectedPair_ < 0 || selectedRow_ < 0 || !glyph) {
    value_ = v;
    UpdateButtons();
    return;
  }
  value_ = v;
  // Every number the box can read goes into the pair at once: retyping -40 as -50 can store -5 on
  // the way. An unchanged value stops here, so it neither marks the font as modified nor disables
  // Cancel.
  if (kerning_pairs::PairValue(*glyph, selectedPair_, master) == v) return;
  if (!kerning_pairs::SetPairValue(glyph, selectedPair_, master, v)) return;
  font->modified = 1;
  DisableCancelFor(leftGlyph_);
  if (ui::ListView* list = pairList()) {
    SCOPED_FLAG showing(showing_);
    // The row is updated in place and not sorted again, even when the list is sorted by value;
    // otherwise it could jump away while the user types.
    list->SetItemText(selectedRow_, 2,
                      RowValueText(kerning_pairs::RowData(leftGlyph_, selectedPair_)));
  }
  UpdateCounts();
  RedrawSample();
  TellGlyphChanged(leftGlyph_);
}

void CKerningDialog::OnAddPair() {
  if (!font) return;
  // In whole-font mode the left glyph is the one last selected or named, with or without pairs of
  // its own. If either glyph cannot be found, nothing is added.
  const int32_t left = currentOnly_ ? currentGlyph : leftGlyph_;
  GLYPH* glyph = Glyph(left);
  if (!glyph) return;
  const int32_t right = kdd::FindGlyph(font, GetDlgItemText(kRightCombo));
  if (right < 0) return;
  ui::ListView* list = pairList();
  // Once the new row is selected UpdateButtons disables Add, and a disabled button must not be
  // left holding the keyboard focus.
  if (list) list->SetFocus();
  DisableCancelFor(left);
  bool ok = false;
  const int64_t typed = GetDlgItemInt(kValueBox, &ok);
  if (ok) value_ = int32_t(std::clamp<int64_t>(typed, INT32_MIN, INT32_MAX));
  const int32_t pair = kerning_pairs::AppendPair(glyph, right, value_, master);
  if (pair < 0) return;
  font->modified = 1;
  if (list) {
    // The new row goes in at the selected row, or at the top when none is selected, and not at its
    // sorted place. It falls into order at the next sort.
    const int at = selectedRow_ >= 0 ? selectedRow_ : 0;
    ui::ListViewItem item;
    item.mask = ui::lvif::kText | ui::lvif::kParam;
    item.item = at;
    item.text = kdd::GlyphName(font, left);
    item.lParam = ui::LPARAM(kerning_pairs::RowData(left, pair));
    int row = -1;
    {
      SCOPED_FLAG showing(showing_);
      row = list->InsertItem(item);
      if (row >= 0) {
        list->SetItemText(row, 1, kdd::GlyphName(font, right));
        list->SetItemText(row, 2, RowValueText(kerning_pairs::RowData(left, pair)));
      }
    }
    // Makes the new pair the selected one, so that further typing in the value box changes this
    // pair.
    if (row >= 0) SelectRow(row);
  }
  // The windows that show this pair hear of it.
  TellGlyphChanged(left);
  RefreshAll();
}

void CKerningDialog::OnDeletePair() {
  ui::ListView* list = pairList();
  if (!font || !list || selectedPair_ < 0 || selectedRow_ < 0) return;
  list->SetFocus();
  const int32_t left = leftGlyph_ >= 0 ? leftGlyph_ : currentGlyph;
  GLYPH* glyph = Glyph(left);
  if (!glyph) return;
  // Copied because the fields are reset and then set to another row before this method ends.
  const int row = selectedRow_;
  const int32_t pair = selectedPair_;
  {
    SCOPED_FLAG showing(showing_);
    // The list drops the selection along with the row; with the flag raised, that notification
    // does not reach OnPairDeselected.
    list->DeleteItem(row);
  }
  DisableCancelFor(left);
  if (kerning_pairs::PairCount(*glyph) <= 1) {
    kerning_pairs::DeletePair(glyph, pair);
    selectedRow_ = -1;
    selectedPair_ = -1;
  } else {
    const int count = list->GetItemCount();
    for (int i = 0; i < count; ++i) {
      const int64_t data = int64_t(list->GetItemData(i));
      // Rows store an index into the glyph's pairs, and the pairs behind the deleted one move up.
      // After pair 2 goes, a row of the same glyph that held index 5 must hold 4, or it would show
      // and edit its neighbour. Rows of other glyphs keep their data.
      const int64_t moved = kerning_pairs::ShiftedRowData(data, left, pair);
      if (moved != data) list->SetItemData(i, ui::LPARAM(moved));
    }
    kerning_pairs::DeletePair(glyph, pair);
    selectedRow_ = -1;
    selectedPair_ = -1;
    // The selection stays at the same position, or moves to the new last row: deleting row 4 of
    // five leaves four rows, and min(4, 3) selects row 3.
    if (count > 0) SelectRow(std::min(row, count - 1));
  }
  font->modified = 1;
  TellGlyphChanged(left);
  RefreshAll();
}

void CKerningDialog::OnMasterChanged() {
  if (!font) return;
  ui::ComboBox* box = combo(kMasterCombo);
  const int chosen = box ? box->GetCurSel() : -1;
  // No choice in the combo, or no combo at all, counts as master 0.
  master = std::clamp(chosen < 0 ? 0 : chosen, 0, FontMasters(*font) - 1);
  if (ui::ListView* list = pairList()) {
    SCOPED_FLAG showing(showing_);
    // The rows keep their order and selection; only the value column is read again for the new
    // master. ShowPair then loads the selected pair's value into the box.
    const int count = list->GetItemCount();
    for (int i = 0; i < count; ++i)
      list->SetItemText(i, 2, RowValueText(int64_t(list->GetItemData(i))));
  }
  UpdateCounts();
  ShowPair(selectedRow_);
  RedrawSample();
}

void CKerningDialog::OnCurrentOnly() {
  if (!font) return;
  const int checked = IsDlgButtonChecked(kCurrentOnlyCheck) != 0 ? 1 : 0;
  if (currentGlyph >= 0) g_KernCurrentOnly = checked;
  currentOnly_ = currentGlyph >= 0 ? checked : 0;
  // The selection is dropped before the refill, as its row number belongs to the old list and
  // SortPairs would look it up in the new one.
  selectedRow_ = -1;
  selectedPair_ = -1;
  leftGlyph_ = -1;
  FillPairList();
  SortPairs(0);
  SelectFirstRow();
  if (currentOnly_) leftName_ = kdd::GlyphName(font, currentGlyph);
  RefreshAll();
}

void CKerningDialog::SelectLeftGlyph(const std::string& name) {
  if (!font) return;
  const int32_t found = kdd::FindGlyph(font, name);
  // This runs at each edit of the combo, so a name typed halfway usually matches no glyph.
  // Selection and left glyph are then cleared until the text names one.
  if (found < 0) {
    ClearSelection();
    leftGlyph_ = -1;
  } else if (found == leftGlyph_) {
    return;
  } else {
    int row = -1;
    if (ui::ListView* list = pairList()) {
      const int count = list->GetItemCount();
      // Takes the first row of that glyph in the order now displayed, which depends on the
      // sorting.
      for (int i = 0; i < count && row < 0; ++i)
        if (kerning_pairs::RowLeft(int64_t(list->GetItemData(i))) == found) row = i;
    }
    if (row >= 0) {
      SelectRow(row);
    } else {
      ClearSelection();
      // A glyph without pairs has no row to select but still becomes the left glyph, so its first
      // pair can be added.
      leftGlyph_ = found;
    }
    lastLeftGlyph_ = found;
    leftName_ = kdd::GlyphName(font, found);
  }
  RefreshAll();
}

void CKerningDialog::SelectRightGlyph(const std::string& name) {
  if (!font) return;
  const int32_t left = leftGlyph_ >= 0 ? leftGlyph_ : (currentOnly_ ? currentGlyph : -1);
  const int32_t found = kdd::FindGlyph(font, name);
  GLYPH* glyph = Glyph(left);
  if (glyph && found >= 0) {
    // Reached only with a left glyph and a known right name; a name typed halfway leaves the
    // former right glyph and selection in place. If the left glyph already has a pair with this
    // one, its row is selected and its value shown. If not, the selection is cleared, the sample
    // draws the right glyph in grey without kerning, and Add can create the pair.
    rightByName_ = found;
    const int32_t pair = glyph->FindKerningPair(found);
    if (pair != selectedPair_ || leftGlyph_ != left) {
      const int row = pair >= 0 ? RowOfData(kerning_pairs::RowData(left, pair)) : -1;
      if (row >= 0) {
        SelectRow(row);
      } else {
        // The left glyph stays: a pair can be added for it.
        ClearSelection();
      }
    }
  }
  UpdateCounts();
  if (selectedRow_ >= 0) {
    ShowPair(selectedRow_);
  } else {
    // With no row there is no pair value to load, so value_ is shown again as the value for the
    // pair to add.
    ShowData();
  }
  BuildClassMenus();
  RedrawSample();
  UpdateButtons();
}

void CKerningDialog::OnClassMenu(int buttonId) {
  const CKIVMenuButton* button =
      buttonId == kLeftClassButton ? leftClassButton_.get() : rightClassButton_.get();
  const uint32_t chosen = button->GetChosenCommand();
  if (chosen == 0) return;
  ui::SendToMainWindow(WMX_UICOMMAND, ui::WPARAM(kShowClassCode), ui::LPARAM(chosen - 1));
}

kerning_pairs::DuplicateAnswer CKerningDialog::AskDuplicates(int32_t glyph) {
  // Called back by CleanPairs while OnOK runs, with the dialog still open as the owner of the
  // question. An answer other than the two tested below, closing the box included, counts as No.
  CMsgDlg question(this, app_dialog::kMessage);
  question.messageText = kdd::Filled(kdd::kDuplicateText, kdd::GlyphName(font, glyph));
  question.secondLine = res::LoadTextOr(kdd::kDuplicateQuestion, "");
  question.okCaption = res::LoadTextOr(kdd::kYesText, "");
  question.cancelCaption = res::LoadTextOr(kdd::kNoText, "");
  question.showYesForAll = 1;
  const intptr_t answer = question.DoModal();
  if (answer == kdd::kYesForAllAnswer) return kerning_pairs::DuplicateAnswer::kYesForAll;
  if (answer == ui::dlgid::kOk) return kerning_pairs::DuplicateAnswer::kYes;
  return kerning_pairs::DuplicateAnswer::kNo;
}

void CKerningDialog::OnOK() {
  if (font) {
    // The cleaning comes before EndDialog because it may ask questions on top of this dialog. No
    // answer stops the closing: after the last one the data is saved and the dialog ends with OK.
    const int32_t changed =
        kerning_pairs::CleanPairs(font, [this](int32_t glyph) { return AskDuplicates(glyph); });
    if (changed > 0) font->modified = 1;
  }
  UpdateData(true);
  EndDialog(ui::dlgid::kOk);
}

void CKerningDialog::OnCancel() {
  // Another glyph has changed: putting the current glyph back would leave
  // the font half undone.
  if (ui::Window* cancel = GetDlgItem(ui::dlgid::kCancel); cancel && !cancel->IsEnabled()) return;
  ui::Dialog::OnCancel();
}

bool CKerningDialog::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kValueBox:
      if (code == ui::en::kChange) OnValueChanged();
      return code == ui::en::kChange;
    case kAddButton:
      if (code == ui::bn::kClicked) OnAddPair();
      return true;
    case kDeleteButton:
      if (code == ui::bn::kClicked) OnDeletePair();
      return true;
    case kCurrentOnlyCheck:
      if (code == ui::bn::kClicked) OnCurrentOnly();
      return true;
    case kLeftClassButton:
    case kRightClassButton:
      if (code == ui::bn::kClicked) OnClassMenu(commandId);
      return true;
    case kMasterCombo:
      if (code == ui::cbn::kSelChange) OnMasterChanged();
      return true;
    case kLeftCombo:
    case kRightCombo: {
      // Filling or selecting in the combos from code must not start a search for a glyph.
      if (showing_ || !initialised_) return true;
      std::string text;
      // When this code arrives, the edit field still holds the previous text, so the name is taken
      // from the chosen item. After an edit change the field is already up to date and is read
      // directly.
      if (code == ui::cbn::kSelChange) {
        ui::ComboBox* box = combo(commandId);
        const int item = box ? box->GetCurSel() : -1;
        if (item < 0) return true;
        text = box->GetLBText(item);
      } else if (code == ui::cbn::kEditChange) {
        text = GetDlgItemText(commandId);
      } else {
        return true;
      }
      if (commandId == kLeftCombo)
        SelectLeftGlyph(text);
      else
        SelectRightGlyph(text);
      return true;
    }
    default:
      break;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

ui::LRESULT CKerningDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kNotify && wParam == ui::WPARAM(kPairList) && lParam) {
    const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
    if (header->code == ui::lvn::kItemChanged) {
      const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(lParam);
      // The list sends this notice for focus and other state changes too, so old and new state are
      // compared and only a real change of the selected bit counts.
      const bool nowSelected = (notice->newState & ui::lvis::kSelected) != 0 &&
                               (notice->oldState & ui::lvis::kSelected) == 0;
      const bool nowDeselected = (notice->newState & ui::lvis::kSelected) == 0 &&
                                 (notice->oldState & ui::lvis::kSelected) != 0;
      if (!showing_ && initialised_) {
        if (nowSelected) {
          OnPairChanged(notice->item);
        } else if (nowDeselected && notice->item == selectedRow_) {
          OnPairDeselected();
        }
      }
      return 0;
    }
    if (header->code == ui::lvn::kColumnClick) {
      const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(lParam);
      OnColumnClick(notice->subItem);
      return 0;
    }
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
