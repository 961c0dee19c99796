// The node, hint, guide and link pages of the Properties panel, their dialog
// templates and their place in the panel's page table.
#include "editors/element_property_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_wnd.h"
#include "editors/selection_property_pages.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/mdi.h"
#include "resources/resources.h"

namespace element_pages_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// Captions in the string table.
constexpr int32_t kMoveCaption = 59242;
constexpr int32_t kLineCaption = 59243;
constexpr int32_t kCurveCaption = 59244;
constexpr int32_t kOffCurveCaption = 59259;
constexpr int32_t kHGuideCaption = 59245;
constexpr int32_t kVGuideCaption = 59246;
constexpr int32_t kHHintCaption = 59247;
constexpr int32_t kVHintCaption = 59248;
constexpr int32_t kVLinkCaption = 59257;
constexpr int32_t kHLinkCaption = 59258;

// The change kinds of the undo points the pages take.
constexpr int16_t kTypedChange = 1;
// The second undo kind, taken just before nodes are moved along with a hint or guide. A glyph's
// own hint or guide takes kTypedChange first; a font guide takes this one alone.
constexpr int16_t kTrackingChange = 19;

// The direction value the hint, guide and link pages compare with. Captions and axes treat any
// other value as vertical.
constexpr int kHorizontal = 1;
// Bounds the arrows, not the typing: typed numbers pass through ReadInt16, which limits them to
// the 16-bit range instead.
constexpr int32_t kSpinLimit = 10000;
// Degrees to either side. It bounds the angle arrows and, in SlantOfAngle, typed angles too; at 45
// degrees the slant is 10000 in 10000.
constexpr int32_t kAngleLimit = 45;

// The combo's four types in their order.
constexpr uint16_t kTypeBits[] = {0x0000, 0x1000, 0x3000, 0x2000};
// Runs parallel to kTypeBits, so index 2, "Smooth F", means 0x3000 and index 3 means 0x2000. The
// order is not numeric; change both arrays together.
constexpr const char* kTypeNames[] = {"Sharp", "Smooth", "Smooth F", "Sharp F"};
constexpr uint16_t kTypeMask = 0xF000;

// Auto-buddy attaches the arrows to the control created just before them, so a Spin has to follow
// its edit box directly in a template's item list. Thousands separators are turned off to keep the
// text a plain number that can be read back.
ui::DialogItemTemplate Spin(int id, ui::DialogUnits units, uint32_t extra = 0) {
  return dlgitem::Control(ui::control_class::kUpDown, "", id, units,
                          ws::kVisible | ui::uds::kAutoBuddy | ui::uds::kSetBuddyInt |
                              ui::uds::kAlignRight | ui::uds::kArrowKeys | ui::uds::kNoThousands |
                              extra);
}

ui::DialogTemplate PageFrame(int16_t width, int16_t height) {
  ui::DialogTemplate t;
  t.style = ws::kChild | ws::kVisible | ui::ds::kControl;
  t.units = {0, 0, width, height};
  return t;
}

// The order of the items carries meaning. The group style on "Abs" starts the radio group and the
// one on "Control vectors" ends it, so an item put between them would join the group.
ui::DialogTemplate NodeTemplate() {
  using P = CNodeProp;
  ui::DialogTemplate t = PageFrame(110, 98);
  t.items = {
      dlgitem::Label("", P::kCaption, {5, 4, 100, 8}),
      dlgitem::Label("X:", -1, {5, 18, 10, 8}),
      dlgitem::EditBox(P::kXEdit, {16, 16, 40, 12}, ui::es::kAutoHScroll | ws::kTabStop),
      Spin(P::kXSpin, {56, 16, 9, 12}),
      dlgitem::Label("Y:", -1, {5, 33, 10, 8}),
      dlgitem::EditBox(P::kYEdit, {16, 31, 40, 12}, ui::es::kAutoHScroll | ws::kTabStop),
      Spin(P::kYSpin, {56, 31, 9, 12}),
      dlgitem::RadioButton("&Abs", P::kAbsRadio, {70, 15, 36, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("&Prev", P::kPrevRadio, {70, 26, 36, 10}),
      dlgitem::RadioButton("&Next", P::kNextRadio, {70, 37, 36, 10}),
      dlgitem::CheckBox("Control vectors", P::kVectorsCheck, {5, 48, 100, 10},
                        ws::kGroup | ws::kTabStop),
      dlgitem::ComboBox(P::kTypeCombo, {5, 61, 60, 60},
                        ui::cbs::kDropDownList | ws::kVScroll | ws::kTabStop),
      dlgitem::CheckBox("&Selected", P::kSelectedCheck, {5, 80, 50, 10}, ws::kTabStop),
      dlgitem::PushButton("<", P::kPreviousButton, {70, 78, 16, 14}),
      dlgitem::PushButton(">", P::kNextButton, {89, 78, 16, 14}),
  };
  return t;
}

// The position arrows have the wrap style: with the range set in OnInitDialog, a step up from
// 10000 goes on at -10000. The width arrows stop at their limits.
ui::DialogTemplate HintTemplate() {
  using P = CHintProp;
  ui::DialogTemplate t = PageFrame(110, 50);
  t.items = {
      dlgitem::Label("", P::kCaption, {5, 4, 100, 8}),
      dlgitem::Label("Position:", -1, {5, 18, 40, 8}),
      dlgitem::EditBox(P::kPositionEdit, {48, 16, 45, 12}, ui::es::kAutoHScroll | ws::kTabStop),
      Spin(P::kPositionSpin, {93, 16, 9, 12}, ui::uds::kWrap),
      dlgitem::Label("Width:", -1, {5, 34, 40, 8}),
      dlgitem::EditBox(P::kWidthEdit, {48, 32, 45, 12}, ui::es::kAutoHScroll | ws::kTabStop),
      Spin(P::kWidthSpin, {93, 32, 9, 12}),
  };
  return t;
}

// Serves the glyph's guide page and the font's guide page alike, since CGlobalGuideProp is built
// through CGuideProp's constructor.
ui::DialogTemplate GuideTemplate() {
  using P = CGuideProp;
  ui::DialogTemplate t = PageFrame(110, 50);
  t.items = {
      dlgitem::Label("", P::kCaption, {5, 4, 100, 8}),
      dlgitem::Label("Position:", -1, {5, 18, 40, 8}),
      dlgitem::EditBox(P::kPositionEdit, {48, 16, 45, 12}, ui::es::kAutoHScroll | ws::kTabStop),
      Spin(P::kPositionSpin, {93, 16, 9, 12}),
      dlgitem::Label("Angle:", -1, {5, 34, 40, 8}),
      dlgitem::EditBox(P::kAngleEdit, {48, 32, 45, 12}, ui::es::kAutoHScroll | ws::kTabStop),
      // Whole degrees from the arrows; typed angles keep their decimal.
      Spin(P::kAngleSpin, {93, 32, 9, 12}),
  };
  return t;
}

// The number style keeps other characters from being typed, but not from being pasted, so Store
// still reads the texts as signed numbers and limits them to the glyph's nodes.
ui::DialogTemplate LinkTemplate() {
  using P = CPropLink;
  ui::DialogTemplate t = PageFrame(110, 60);
  t.items = {
      dlgitem::Label("", P::kCaption, {5, 4, 100, 8}),
      dlgitem::Label("Node 1:", -1, {5, 18, 40, 8}),
      dlgitem::EditBox(P::kNode1Edit, {48, 16, 45, 12},
                       ui::es::kAutoHScroll | ui::es::kNumber | ws::kTabStop),
      dlgitem::Label("Node 2:", -1, {5, 33, 40, 8}),
      dlgitem::EditBox(P::kNode2Edit, {48, 31, 45, 12},
                       ui::es::kAutoHScroll | ui::es::kNumber | ws::kTabStop),
      dlgitem::CheckBox("&Ghost Link", P::kGhostCheck, {5, 46, 80, 10}, ws::kTabStop),
  };
  return t;
}

// Runs its body once, however many pages are built. The templates are registered by address, so
// they are local statics that last as long as the program. The page constructors call this too, so
// a page can be built before the page table is filled.
void RegisterTemplates() {
  static const bool done = [] {
    static const ui::DialogTemplate node = NodeTemplate();
    static const ui::DialogTemplate hint = HintTemplate();
    static const ui::DialogTemplate guide = GuideTemplate();
    static const ui::DialogTemplate link = LinkTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CNodeProp::kTemplateId, &node);
    ui::RegisterDialogTemplate(res::kProgramModule, CHintProp::kTemplateId, &hint);
    ui::RegisterDialogTemplate(res::kProgramModule, CGuideProp::kTemplateId, &guide);
    ui::RegisterDialogTemplate(res::kProgramModule, CPropLink::kTemplateId, &link);
    return true;
  }();
  (void)done;
}

bool ControlHeld() {
  // The high bit of the key state means the key is down, which makes the 16-bit value negative.
  return ui::GetKeyState(ui::vk::kControl) < 0;
}

// The table string is itself the format, so it has to hold one conversion that fits a long long.
// Results longer than 127 characters are cut.
std::string Formatted(int32_t textId, long long value) {
  char text[128];
  std::snprintf(text, sizeof text, StringFromTable(textId), value);
  return text;
}

// The master a page reads: the view's, or master 0 while it shows the blend.
int32_t ShownMaster(const CEditWnd* view, int32_t masters) {
  const int32_t m = view->context.master;
  return m >= 0 && m < masters ? m : 0;
}

// The master a page writes: none (-1) while the view shows the blend or a
// master the values lack.
int32_t EditedMaster(const CEditWnd* view, int32_t masters) {
  // The range test is ShownMaster's but the fallback differs. The node, hint and guide pages give
  // up storing on -1, so a number shown from master 0 in place of the blend is not written back
  // into master 0.
  const int32_t m = view->context.master;
  return m >= 0 && m < masters ? m : -1;
}

void SendGlyphChanged(CEditWnd* view, int32_t glyphIndex) {
  // The font is marked before the message goes out, so whoever handles it already sees the font as
  // modified. A glyph index of -1 stands for a change to the font's guides; the cast through
  // intptr_t keeps its sign in the message parameter.
  if (view->font != nullptr) view->font->modified = 1;
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(intptr_t(glyphIndex)),
                       reinterpret_cast<ui::LPARAM>(view));
}

// The tolerance of node tracking in font units, or -1 when the preferences
// leave it off (`modeBit` of "TrackingMode") or Ctrl is held.
int32_t TrackingTolerance(const CEditWnd* view, uint16_t modeBit) {
  // Ctrl is looked at when the value is stored, not when it is typed, so holding it as the edit
  // loses focus switches tracking off for that one change.
  if (g_Options == nullptr || !(g_Options->TrackingMode & modeBit) || ControlHeld()) return -1;
  if (view->font == nullptr) return -1;
  // The distance counts in thousandths of the em: 5 at 2048 units per em gives 10240 / 1000 = 10
  // units. The product is taken in 64 bits, and the lower bound of 0 keeps a result from being
  // mistaken for the -1 that means off. A tolerance of 0 still tracks.
  return int32_t(std::clamp<int64_t>(
      int64_t(view->font->info.upm) * g_Options->TrackingDistance / 1000, 0, 0x7FFFFFFF));
}

// A typed number kept to 16 bits; false when the text is not a number.
bool ReadInt16(const ui::Dialog& page, int id, int16_t* out) {
  bool ok = false;
  const int64_t v = page.GetDlgItemInt(id, &ok, true);
  // On failure the caller's number stays as it was, so a page keeps its last good value.
  if (ok) *out = ClampToInt16(v);
  return ok;
}

// The view of the glyph window handed to a page; these pages write only to
// the window they were handed, never to the active one in its place.
CEditWnd* HandedView(ui::MDIChildWindow* glyphWindow) {
  return glyphWindow != nullptr ? PropertyPageView(glyphWindow) : nullptr;
}

}  // namespace element_pages_detail

namespace epd = element_pages_detail;


// Each table entry is a factory that builds a new page when called. The glyph's guides and the
// font's guides have separate entries because their pages write to different guide sets.
void RegisterNodeAndElementPages() {
  epd::RegisterTemplates();
  RegisterPropertyPage(kNodePage, [] { return std::make_unique<CNodeProp>(); });
  RegisterPropertyPage(kHintPage, [] { return std::make_unique<CHintProp>(); });
  RegisterPropertyPage(kGuidePage, [] { return std::make_unique<CGuideProp>(); });
  RegisterPropertyPage(kGlobalGuidePage, [] { return std::make_unique<CGlobalGuideProp>(); });
  RegisterPropertyPage(kLinkPage, [] { return std::make_unique<CPropLink>(); });
}

// ---------------------------------------------------------------------------
// The node page.

CNodeProp::CNodeProp()
    : CParentProperty(kTemplateId),
      previousButton_(std::make_unique<CKIVButton>()),
      nextButton_(std::make_unique<CKIVButton>()) {
  // The buttons are bound before the dialog window exists, so that OnInitDialog can find them
  // created and give them their pictures. The page owns the objects and keeps them for its whole
  // life.
  epd::RegisterTemplates();
  BindControl(kPreviousButton, previousButton_.get());
  BindControl(kNextButton, nextButton_.get());
}

CNodeProp::~CNodeProp() {
  // The window goes here, while the bound buttons and this class's overrides still exist. In the
  // base destructor both would already be gone.
  if (created()) Destroy();
}

int CNodeProp::TypeIndexOf(uint16_t header) {
  // Only the top four bits count: 0x3005 masks to 0x3000 and gives index 2. A pattern outside the
  // table, such as 0x4000, gives -1.
  for (int i = 0; i < 4; ++i)
    if ((header & epd::kTypeMask) == epd::kTypeBits[i]) return i;
  return -1;
}

uint16_t CNodeProp::TypeBitsOf(int index) {
  // An index outside the list yields 0, the same bits as "Sharp". Store therefore does not call
  // this for an index of -1 and takes the node's own bits instead.
  return index >= 0 && index < 4 ? epd::kTypeBits[index] : 0;
}

// Steps round the whole glyph, across contours. With 5 nodes, next from 4 is 0 and previous from 0
// is 4. A node of -1 or one past the end, left over from a changed glyph, also lands on the first
// or last node; an empty glyph gives 0.
int32_t CNodeProp::NeighbourNode(int32_t node, int32_t count, bool next) {
  if (count <= 0) return 0;
  if (next) return node + 1 >= count || node < 0 ? 0 : node + 1;
  return node <= 0 || node > count ? count - 1 : node - 1;
}

// Maps the glyph's selection to the node whose values the page holds: with element 6 selected as
// kind 17 part 1, the node is 5. Store compares the result with node_ before it writes.
int32_t CNodeProp::StoredNode(const GLYPH& glyph) {
  // Kind 17 part 1 is the handle that leaves the node before.
  return glyph.selectedKind == 17 && glyph.selectedPart == 1 ? glyph.selectedElement - 1
                                                             : glyph.selectedElement;
}

bool CNodeProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // The ranges have to be in place before ShowValues sets the positions, because the arrows hold a
  // position within their range.
  for (int spin : {kXSpin, kYSpin})
    if (ui::Window* w = GetDlgItem(spin))
      w->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(-epd::kSpinLimit)),
              ui::LPARAM(epd::kSpinLimit));
  // The names are added in table order to an unsorted combo, so the selected index can serve
  // directly as the index into kTypeBits.
  if (auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kTypeCombo)))
    for (const char* name : epd::kTypeNames)
      combo->AddString(name);
  struct Look {
    CKIVButton* button;
    int32_t bitmap;
    const char* tooltip;
  };
  for (const Look& look : {Look{previousButton_.get(), kPreviousBitmap, "Previous node"},
                           Look{nextButton_.get(), kNextBitmap, "Next node"}}) {
    if (!look.button->created()) continue;
    look.button->m_nBorderStyle = CKIVButton::kBorderSemiFlat;
    // Without its picture the button keeps its arrow text.
    if (look.button->SetImage(look.bitmap)) look.button->SetText("");
    look.button->SetTooltip(look.tooltip);
  }
  // Load may have run before the window existed and filled the members alone; this brings them
  // into the controls.
  ShowValues();
  return true;
}

// Copies the members into the controls; ReadControls is the way back. OnCommand acts on the edits'
// loss of focus and not on changed text, so writing here does not set off a store.
void CNodeProp::ShowValues() {
  if (!created()) return;
  // The spins write their (range-limited) positions into the edits: the
  // edits' own texts go after them.
  for (int spin : {kXSpin, kYSpin})
    if (ui::Window* w = GetDlgItem(spin))
      w->Send(ui::udm::kSetPos32, 0, ui::LPARAM(spin == kXSpin ? x_ : y_));
  SetDlgItemText(kCaption, caption_);
  SetDlgItemInt(kXEdit, x_);
  SetDlgItemInt(kYEdit, y_);
  // radio_ is the offset from kAbsRadio, which needs the three radio ids to lie in a row in the
  // order Abs, Prev, Next. ReadControls and OnCommand rely on the same order.
  CheckRadioButton(kAbsRadio, kNextRadio, kAbsRadio + radio_);
  CheckDlgButton(kVectorsCheck, vectorCheck_);
  CheckDlgButton(kSelectedCheck, selected_);
  if (auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kTypeCombo)))
    combo->SetCurSel(typeIndex_);
}

// Text that is no number leaves x_ or y_ at its last value, and having no radio button checked
// leaves radio_. vectorCheck_ changes here but vectorMode_ does not, so the numbers are still
// taken in the mode they were shown in.
void CNodeProp::ReadControls() {
  if (!created()) return;
  epd::ReadInt16(*this, kXEdit, &x_);
  epd::ReadInt16(*this, kYEdit, &y_);
  const int checked = GetCheckedRadioButton(kAbsRadio, kNextRadio);
  if (checked != 0) radio_ = checked - kAbsRadio;
  vectorCheck_ = IsDlgButtonChecked(kVectorsCheck) == 1 ? 1 : 0;
  selected_ = IsDlgButtonChecked(kSelectedCheck) == 1 ? 1 : 0;
  if (auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kTypeCombo)))
    typeIndex_ = combo->GetCurSel();
}

// A subKind of 0 shows the node's point; another value asks for its handles, with 2 preferring the
// incoming one. When the window, glyph or index does not fit, node_ becomes -1, which makes Store
// return at once.
void CNodeProp::Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) {
  // 1.
  origin_ = SPOINT();
  glyphWindow_ = glyphWindow;
  CEditWnd* view = epd::HandedView(glyphWindow);
  GLYPH* g = view != nullptr ? view->glyph : nullptr;
  if (g == nullptr || index < 0 || index >= g->NodeCount()) {
    node_ = -1;
    glyph_ = nullptr;
    return;
  }
  const int32_t i = int32_t(index);
  node_ = i;
  glyph_ = g;
  const int32_t masters = g->Masters();
  const int32_t m = epd::ShownMaster(view, masters);
  if (created())
    if (ui::Window* combo = GetDlgItem(kTypeCombo)) combo->Enable(true);
  const NODE* node = g->GetNode(i);
  // 2. Other bits leave the type as it was.
  if (const int type = TypeIndexOf(node->header); type >= 0) typeIndex_ = type;
  // 3.
  const int32_t count = g->NodeCount();
  // A nMOVE node opens a new contour, so the node after this one counts as its neighbour only when
  // it is of another kind.
  const bool hasNext = i + 1 < count && g->GetNode(i + 1)->Kind() != nMOVE;
  // 4.
  switch (node->Kind()) {
    case nMOVE:
      caption_ = epd::Formatted(epd::kMoveCaption, i);
      break;
    case nLINE:
      caption_ = epd::Formatted(epd::kLineCaption, i);
      break;
    case nCURVE:
      caption_ = epd::Formatted(epd::kCurveCaption, i);
      break;
    case nOFF:
      caption_ = epd::Formatted(epd::kOffCurveCaption, i);
      break;
    default:
      caption_.clear();
      break;
  }
  // 5. A contour's first node measures from its last one; its last node
  // from its first.
  const int32_t prev = node->Kind() == nMOVE || i == 0 ? g->ContourEnd(i) : i - 1;
  // In a contour of nodes 0 to 3, node 0 gets 3 as its previous node and node 3 gets 0 as its
  // next. These two points become the origins behind "Prev" and "Next".
  const int32_t next = hasNext ? i + 1 : g->ContourStart(i);
  prevPoint_ = g->GetNode(prev)->Point(0, m, masters);
  nextPoint_ = g->GetNode(next)->Point(0, m, masters);
  // 6.
  nodePoint_ = node->Point(0, m, masters);
  x_ = nodePoint_.x;
  y_ = nodePoint_.y;
  selected_ = node->IsSelected() ? 1 : 0;
  // 7.
  handleFlags_ = 0;
  // Bit 1 of handleFlags_ marks an incoming handle, which is point 2 of the node's own curve. Bit
  // 2 marks an outgoing one, which is point 1 of the curve that follows. A corner between two
  // lines has neither.
  inHandle_ = outHandle_ = SPOINT();
  if (node->Kind() == nCURVE) {
    handleFlags_ |= 1;
    inHandle_ = node->Point(2, m, masters);
  }
  if (const NODE* after = g->GetNode(next); after->Kind() == nCURVE) {
    handleFlags_ |= 2;
    outHandle_ = after->Point(1, m, masters);
  }
  // 8. Vector mode only where there is a handle.
  if (created())
    if (ui::Window* box = GetDlgItem(kVectorsCheck)) box->Enable(handleFlags_ != 0);
  // Needs nodePoint_, both handles and handleFlags_ to be set already, and has to come before
  // ShowValues because it decides x_, y_ and radio_.
  SetMode(subKind != 0 && handleFlags_ != 0, subKind == 2);
  // 9.
  ShowValues();
  // vectorCheck_ follows the check box, while vectorMode_ says what x_ and y_ mean at present.
  // Store goes by vectorMode_, so the two are brought together only once the numbers have been
  // changed over.
  vectorMode_ = vectorCheck_;
}

// Switches what x_ and y_ stand for. In vector mode they are the chosen handle measured from the
// node: a node at x 100 with its handle at 130 shows 30. Otherwise they are the node's own
// absolute position. The caller shows the result.
void CNodeProp::SetMode(bool vectors, bool preferIncoming) {
  vectorCheck_ = vectors ? 1 : 0;
  const bool hasIn = (handleFlags_ & 1) != 0;
  const bool hasOut = (handleFlags_ & 2) != 0;
  auto enable = [this](int id, bool on) {
    // Before the window exists this does nothing, so the mode can be set on a page that has no
    // controls yet.
    if (ui::Window* w = created() ? GetDlgItem(id) : nullptr) w->Enable(on);
  };
  if (vectors) {
    // A handle is measured from its node, so there is no absolute choice in this mode; "Prev" and
    // "Next" now pick the incoming or the outgoing handle.
    if (ui::Window* w = created() ? GetDlgItem(kAbsRadio) : nullptr) w->Show(ui::sw::kHide);
    enable(kAbsRadio, false);
    enable(kTypeCombo, false);
    enable(kSelectedCheck, false);
    enable(kPrevRadio, hasIn);
    enable(kNextRadio, hasOut);
    // With one handle that one is chosen, whatever the preference; with two, preferIncoming
    // decides.
    radio_ = !hasIn || (!preferIncoming && hasOut) ? kOutgoing : kIncoming;
    const SPOINT h = ChosenHandle();
    x_ = ClampToInt16(int32_t(h.x) - nodePoint_.x);
    y_ = ClampToInt16(int32_t(h.y) - nodePoint_.y);
  } else {
    if (ui::Window* w = created() ? GetDlgItem(kAbsRadio) : nullptr) w->Show(ui::sw::kShow);
    for (int id : {kAbsRadio, kPrevRadio, kNextRadio, kTypeCombo, kSelectedCheck})
      enable(id, true);
    radio_ = kAbsolute;
    x_ = nodePoint_.x;
    y_ = nodePoint_.y;
    // The origin has to return to zero together with the absolute radio, since Store adds origin_
    // to x_ and y_.
    origin_ = SPOINT();
  }
}

void CNodeProp::ChangeOrigin(int radio) {
  // Remembered first because ReadControls sets radio_ from the buttons, and by then the clicked
  // one is already checked. Without it each click would look like no change.
  const int before = radio_;
  ReadControls();
  radio_ = radio;
  if (radio == before) return;
  // Here the radio picks another handle, so the numbers are read from that handle rather than
  // converted.
  if (vectorMode_) {
    const SPOINT h = ChosenHandle();
    x_ = ClampToInt16(int32_t(h.x) - nodePoint_.x);
    y_ = ClampToInt16(int32_t(h.y) - nodePoint_.y);
  } else {
    // Nothing moves, only the naming changes. An x of 10 from a previous node at 100 is the
    // absolute 110; measured from a next node at 150 it becomes 10 + 100 - 150 = -40.
    const SPOINT to = radio == kIncoming ? prevPoint_ : radio == kOutgoing ? nextPoint_ : SPOINT();
    // The same absolute point, named from the new origin.
    x_ = ClampToInt16(int32_t(x_) + origin_.x - to.x);
    y_ = ClampToInt16(int32_t(y_) + origin_.y - to.y);
    origin_ = to;
  }
  ShowValues();
}

void CNodeProp::ToggleVectors() {
  ReadControls();
  // Kept in a local because the sync below may come back into Store or Load, and both set
  // vectorCheck_.
  const int wanted = vectorCheck_;
  // What was typed goes in with the mode it was typed in.
  ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
  SetMode(wanted != 0 && handleFlags_ != 0, true);
  ShowValues();
  // Changed last, so that a Store during the sync still took the numbers in the old mode.
  vectorMode_ = vectorCheck_;
}

void CNodeProp::OnEnter() {
  // The other members are read by Store; the check box is taken up here so that the page already
  // knows the wanted mode when the sync starts.
  if (created()) vectorCheck_ = IsDlgButtonChecked(kVectorsCheck) == 1 ? 1 : 0;
  ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 1, 0);
}

bool CNodeProp::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kXEdit:
    case kYEdit:
      if (code != ui::en::kKillFocus) return false;
      ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
      return true;
    case kTypeCombo:
      // The loss of focus usually follows a choice that was already stored. Store then finds the
      // values equal and returns before taking an undo point.
      if (code != ui::cbn::kSelChange && code != ui::cbn::kKillFocus) return false;
      ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
      return true;
    case kSelectedCheck:
      if (code != ui::bn::kClicked) return false;
      selected_ = IsDlgButtonChecked(kSelectedCheck) == 1 ? 1 : 0;
      ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
      return true;
    case kAbsRadio:
    case kPrevRadio:
    case kNextRadio:
      if (code != ui::bn::kClicked) return false;
      ChangeOrigin(commandId - kAbsRadio);
      return true;
    case kVectorsCheck:
      if (code != ui::bn::kClicked) return false;
      ToggleVectors();
      return true;
    case kPreviousButton:
    case kNextButton: {
      // Of two quick clicks the second arrives as a double click; counting it as well keeps fast
      // stepping from losing every other step.
      if (code != ui::bn::kClicked && code != ui::bn::kDoubleClicked) return false;
      CEditWnd* view = epd::HandedView(glyphWindow_);
      if (view == nullptr || view->glyph == nullptr) return true;
      const int32_t to = NeighbourNode(node_, view->glyph->NodeCount(), commandId == kNextButton);
      // The page does not load the neighbour itself. It asks the main window to show that node and
      // leaves its own values alone here.
      ui::SendToMainWindow(WMX_UPDATEPROPERTIES, 1, ui::LPARAM(to));
      return true;
    }
    default:
      return CParentProperty::OnCommand(commandId, code, control);
  }
}

void CNodeProp::Store(ui::MDIChildWindow* glyphWindow, int) {
  if (glyphWindow_ == nullptr || node_ < 0 || !created()) return;
  CEditWnd* view = epd::HandedView(glyphWindow);
  if (view == nullptr || view->glyph == nullptr ||
      (view->lockFlags & CEditFrame::kLockOutline) != 0)
    return;
  // 1.
  ReadControls();
  GLYPH* g = view->glyph;
  const int32_t i = StoredNode(*g);
  const int32_t count = g->NodeCount();
  const int32_t masters = g->Masters();
  const int32_t m = epd::EditedMaster(view, masters);
  // The selection may have moved since Load. The numbers belong to node_ of glyph_, so they are
  // dropped unless that same node is still the selected one.
  if (i < 0 || i >= count || m < 0 || i != node_ || g != glyph_) return;
  GEOMCONTEXT* context = &view->context;
  // In vector mode the handle alone is written. SetMode has disabled the type combo and the
  // "Selected" box, so their values are not looked at.
  if (vectorMode_) {
    // 2. The handle's kind: point 1 of the node after, or point 2 of the node.
    const SPOINT target = SPOINT::Clamped(int32_t(nodePoint_.x) + x_, int32_t(nodePoint_.y) + y_);
    const bool outgoing = radio_ == kOutgoing;
    const int32_t next =
        i + 1 < count && g->GetNode(i + 1)->Kind() != nMOVE ? i + 1 : g->ContourStart(i);
    const int32_t owner = outgoing ? next : i;
    NODE* node = g->GetNode(owner);
    // Handles belong to curve nodes; on any other kind there is no point 1 or 2 to move.
    if (node->Kind() != nCURVE) return;
    const int pointKind = outgoing ? 1 : 2;
    if (node->Point(pointKind, m, masters) == target) return;
    // The undo point has to come before the drag, and after the test above, so that leaving an
    // unchanged field adds nothing to the undo list.
    view->BeforeGlyphChange(view->glyphIndex, epd::kTypedChange);
    // The handle is moved by a drag of one step instead of a direct write, so the rules of smooth
    // nodes apply to it. Start, move and end belong together.
    g->StartNodeDrag(context, owner, pointKind, 1.0, 0);
    SPOINT reached;
    g->DragNodeTo(&reached, context, &target);
    g->EndNodeDrag();
    view->InvalidateTrackedBox();
    epd::SendGlyphChanged(view, view->glyphIndex);
    // The drag may have moved the other handle too (smooth nodes).
    const NODE* self = g->GetNode(i);
    nodePoint_ = self->Point(0, m, masters);
    if (self->Kind() == nCURVE) inHandle_ = self->Point(2, m, masters);
    if (const NODE* after = g->GetNode(next); after->Kind() == nCURVE)
      outHandle_ = after->Point(1, m, masters);
    // The numbers are taken again from the glyph and not from the target, so the page shows where
    // the handle really ended up.
    const SPOINT h = ChosenHandle();
    x_ = ClampToInt16(int32_t(h.x) - nodePoint_.x);
    y_ = ClampToInt16(int32_t(h.y) - nodePoint_.y);
    ShowValues();
    return;
  }
  // 3.
  const SPOINT target = SPOINT::Clamped(int32_t(x_) + origin_.x, int32_t(y_) + origin_.y);
  NODE* node = g->GetNode(i);
  // With nothing selected in the combo the node keeps the type bits it has.
  const uint16_t typeBits =
      typeIndex_ >= 0 ? TypeBitsOf(typeIndex_) : uint16_t(node->header & epd::kTypeMask);
  const uint16_t selectedBit = selected_ ? nSELECTED : 0;
  // Position, type and selection all have to match for the store to be skipped; a change in any
  // one of them takes an undo point.
  if (node->Point(0, m, masters) == target && (node->header & epd::kTypeMask) == typeBits &&
      (node->header & nSELECTED) == selectedBit)
    return;
  view->BeforeGlyphChange(view->glyphIndex, epd::kTypedChange);
  // A change of type or selection alone needs no drag, and nothing around the node is disturbed.
  if (node->Point(0, m, masters) != target) {
    g->StartNodeDrag(context, i, 0, 1.0, 0);
    SPOINT reached;
    g->DragNodeTo(&reached, context, &target);
    g->EndNodeDrag();
  }
  // The drag may have moved the node data.
  node = g->GetNode(i);
  node->header = uint16_t((node->header & ~(epd::kTypeMask | nSELECTED)) | typeBits | selectedBit);
  // Refreshed so that handle vectors worked out later start from the node's new place.
  nodePoint_ = node->Point(0, m, masters);
  view->InvalidateTrackedBox();
  epd::SendGlyphChanged(view, view->glyphIndex);
}

// ---------------------------------------------------------------------------
// The hint page.

CHintProp::CHintProp() : CParentProperty(kTemplateId) {
  epd::RegisterTemplates();
}

CHintProp::~CHintProp() {
  if (created()) Destroy();
}

bool CHintProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  for (int spin : {kPositionSpin, kWidthSpin})
    if (ui::Window* w = GetDlgItem(spin))
      w->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(-epd::kSpinLimit)),
              ui::LPARAM(epd::kSpinLimit));
  SetDlgItemText(kCaption, caption_);
  SetDlgItemInt(kPositionEdit, position_);
  SetDlgItemInt(kWidthEdit, width_);
  return true;
}

bool CHintProp::OnCommand(int commandId, int code, ui::Window* control) {
  if ((commandId == kPositionEdit || commandId == kWidthEdit) && code == ui::en::kKillFocus) {
    ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
    return true;
  }
  return CParentProperty::OnCommand(commandId, code, control);
}

void CHintProp::Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) {
  CEditWnd* view = epd::HandedView(glyphWindow);
  GLYPH* g = view != nullptr ? view->glyph : nullptr;
  HINTSET* hints = g != nullptr ? g->hints.get() : nullptr;
  // From here on a failed load leaves the page on its earlier hint. Store's comparison with
  // hints_, index_ and direction_ then keeps those old numbers out of another hint.
  if (hints == nullptr) return;
  const EXARRAY<SHINT>& list = hints->Hints(subKind);
  if (index < 0 || index >= list.Count()) return;
  // The values lie hint by hint, one for each master: hint 2 of a two-master set has its second
  // master at 2 * 2 + 1 = 5. The product is taken in 64 bits.
  const SHINT value =
      list.data()[int64_t(index) * hints->masters + epd::ShownMaster(view, hints->masters)];
  position_ = value.position;
  width_ = value.width;
  hints_ = hints;
  index_ = int32_t(index);
  direction_ = subKind;
  caption_ = StringFromTable(subKind == epd::kHorizontal ? epd::kHHintCaption : epd::kVHintCaption);
  if (!created()) return;
  SetDlgItemText(kCaption, caption_);
  SetDlgItemInt(kPositionEdit, position_);
  SetDlgItemInt(kWidthEdit, width_);
}

void CHintProp::Store(ui::MDIChildWindow* glyphWindow, int subKind) {
  if (!created()) return;
  CEditWnd* view = epd::HandedView(glyphWindow);
  GLYPH* g = view != nullptr ? view->glyph : nullptr;
  if (g == nullptr || g->hints == nullptr || (view->lockFlags & CEditFrame::kLockHints) != 0)
    return;
  // 1.
  if (!epd::ReadInt16(*this, kPositionEdit, &position_) ||
      !epd::ReadInt16(*this, kWidthEdit, &width_))
    return;
  HINTSET* hints = g->hints.get();
  EXARRAY<SHINT>& list = hints->Hints(subKind);
  const int32_t i = g->selectedElement;
  const int32_t m = epd::EditedMaster(view, hints->masters);
  if (i < 0 || i >= list.Count() || m < 0) return;
  // The set, the index and the direction all have to be those of the last Load, or the page's
  // numbers belong to another hint.
  if (hints != hints_ || i != index_ || subKind != direction_) return;
  SHINT& slot = list.data()[int64_t(i) * hints->masters + m];
  // A copy, since the old edges are still needed to find the nodes that lie on them.
  const SHINT old = slot;
  const SHINT now(position_, width_);
  // 2. The same hint, also named from its other edge.
  if (now == old) return;
  // For an old hint at 100 with width 50, a typed 150 with width -50 spans the same two edges, so
  // no undo point is taken and the stored form stays.
  if (int32_t(now.position) == int32_t(old.position) + old.width &&
      int32_t(now.width) == -int32_t(old.width))
    return;
  // 3.
  view->BeforeGlyphChange(view->glyphIndex, epd::kTypedChange);
  GEOMCONTEXT* context = &view->context;
  // The hint goes into the emptied bounds now and again after the write, so the repainted box
  // covers both the old place and the new one.
  context->ResetBounds();
  context->IncludeHint(hints, subKind, i);
  // 4. Nodes on the old edges follow the new ones.
  bool moved = false;
  if (const int32_t tolerance = epd::TrackingTolerance(view, 0x1); tolerance >= 0) {
    const int axis = subKind == epd::kHorizontal ? 1 : 2;
    // An edge is passed as a line with its position and a slant of 0. Going from 100 with width 50
    // to 120 with width 50, the first edge runs 100 to 120 and the second 150 to 170.
    const SHINT oldFirst(old.position, 0), newFirst(now.position, 0);
    const SHINT oldSecond(ClampToInt16(int32_t(old.position) + old.width), 0);
    const SHINT newSecond(ClampToInt16(int32_t(now.position) + now.width), 0);
    // A last argument of 0 makes these two calls a trial. The second undo point is taken only if
    // one of them finds nodes, and before the calls with 1 that move them.
    const bool first = g->AlignNodesToLine(context, oldFirst, newFirst, axis, tolerance, 0) != 0;
    const bool second = g->AlignNodesToLine(context, oldSecond, newSecond, axis, tolerance, 0) != 0;
    if (first || second) {
      view->BeforeGlyphChange(view->glyphIndex, epd::kTrackingChange);
      // Nodes the first edge brings onto the old second edge would be taken
      // along again: that edge goes first then.
      if (std::abs(int32_t(newFirst.position) - oldSecond.position) <= 1) {
        // For example, a hint of width 20 going from 100 to 120 brings its first edge onto the old
        // second edge at 120. So the nodes at 120 move to 140 first, and those at 100 can then
        // take their place.
        g->AlignNodesToLine(context, oldSecond, newSecond, axis, tolerance, 1);
        g->AlignNodesToLine(context, oldFirst, newFirst, axis, tolerance, 1);
      } else {
        g->AlignNodesToLine(context, oldFirst, newFirst, axis, tolerance, 1);
        g->AlignNodesToLine(context, oldSecond, newSecond, axis, tolerance, 1);
      }
      view->Invalidate();
      moved = true;
    }
  }
  // 5. The hint array has not moved: only nodes did.
  list.data()[int64_t(i) * hints->masters + m] = now;
  context->IncludeHint(hints, subKind, i);
  // The tracked box covers the hint's two places but not the nodes that followed it, so after
  // tracking the whole view was invalidated instead.
  if (!moved) view->InvalidateTrackedBox();
  epd::SendGlyphChanged(view, view->glyphIndex);
}

// ---------------------------------------------------------------------------
// The guide pages.

CGuideProp::CGuideProp() : CParentProperty(kTemplateId) {
  epd::RegisterTemplates();
}

CGuideProp::~CGuideProp() {
  if (created()) Destroy();
}

// Turns an angle into the rise per 10000 units, rounded to a whole number: 10 degrees has a
// tangent of 0.17633, so 1763.27 - 0.5 rounds up to 1763. Angles beyond 45 degrees either way
// count as 45.
int16_t CGuideProp::SlantOfAngle(double degrees) {
  const double limited = std::clamp(degrees, -double(epd::kAngleLimit), double(epd::kAngleLimit));
  const double a = limited * std::numbers::pi / 180.0;
  // The cosine of the angle as single precision holds it.
  const double slant = std::ceil(std::sin(a) * 10000.0 / std::cos(double(float(a))) - 0.5);
  return ClampToInt16(int64_t(slant));
}

// The inverse of SlantOfAngle: 1763 gives 9.9985 degrees, which the page shows as 10.0.
double CGuideProp::AngleOfSlant(int16_t slant) {
  return std::atan2(double(slant), 10000.0) * 180.0 / std::numbers::pi;
}

bool CGuideProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  if (ui::Window* w = GetDlgItem(kPositionSpin))
    w->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(-epd::kSpinLimit)),
            ui::LPARAM(epd::kSpinLimit));
  if (ui::Window* w = GetDlgItem(kAngleSpin))
    w->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(-epd::kAngleLimit)),
            ui::LPARAM(epd::kAngleLimit));
  SetDlgItemText(kCaption, caption_);
  SetDlgItemInt(kPositionEdit, position_);
  SetDlgItemText(kAngleEdit, angle_);
  return true;
}

bool CGuideProp::OnCommand(int commandId, int code, ui::Window* control) {
  if ((commandId == kPositionEdit || commandId == kAngleEdit) && code == ui::en::kKillFocus) {
    ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
    return true;
  }
  return CParentProperty::OnCommand(commandId, code, control);
}

// Picks the glyph's own guide set; the rest is shared with the font's guide page through
// LoadGuide, which also deals with a missing set.
void CGuideProp::Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) {
  CEditWnd* view = epd::HandedView(glyphWindow);
  if (view == nullptr || view->glyph == nullptr) return;
  LoadGuide(glyphWindow, view->glyph->guides.get(), subKind, int32_t(index));
}

void CGuideProp::Store(ui::MDIChildWindow* glyphWindow, int subKind) {
  CEditWnd* view = epd::HandedView(glyphWindow);
  if (view == nullptr || view->glyph == nullptr) return;
  StoreGuide(glyphWindow, view->glyph->guides.get(), subKind, view->glyph->selectedElement,
             view->glyphIndex);
}

void CGuideProp::LoadGuide(ui::MDIChildWindow* glyphWindow, GUIDESET* guides, int direction,
                           int32_t index) {
  CEditWnd* view = epd::HandedView(glyphWindow);
  if (view == nullptr || guides == nullptr) return;
  const EXARRAY<SHINT>& list = direction == epd::kHorizontal ? guides->hguides : guides->vguides;
  if (index < 0 || index >= list.Count()) return;
  const SHINT value =
      list.data()[int64_t(index) * guides->masters + epd::ShownMaster(view, guides->masters)];
  position_ = value.position;
  guides_ = guides;
  index_ = index;
  direction_ = direction;
  // A guide keeps its slant per 10000 units in the width field of SHINT, where a hint keeps its
  // width.
  const double angle = AngleOfSlant(value.width);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", angle);
  angle_ = text;
  caption_ =
      StringFromTable(direction == epd::kHorizontal ? epd::kHGuideCaption : epd::kVGuideCaption);
  // Without a window the members are enough, as OnInitDialog shows them later.
  if (!created()) return;
  // The spin writes its whole degrees into the edit: the text goes last.
  if (ui::Window* w = GetDlgItem(kAngleSpin))
    w->Send(ui::udm::kSetPos32, 0, ui::LPARAM(std::lround(angle)));
  SetDlgItemText(kCaption, caption_);
  SetDlgItemInt(kPositionEdit, position_);
  SetDlgItemText(kAngleEdit, angle_);
}

// Shared by both guide pages. The caller names the set and the guide; a glyphIndex of -1 says that
// the set is the font's.
void CGuideProp::StoreGuide(ui::MDIChildWindow* glyphWindow, GUIDESET* guides, int direction,
                            int32_t index, int32_t glyphIndex) {
  if (!created() || guides == nullptr) return;
  CEditWnd* view = epd::HandedView(glyphWindow);
  if (view == nullptr || (view->lockFlags & CEditFrame::kLockGuides) != 0) return;
  // 1. Text that is no angle leaves the guide as it is.
  angle_ = GetDlgItemText(kAngleEdit);
  float typed = 0;
  // The scan takes the number at the start and ignores what follows, so "12.5 deg" counts as 12.5.
  // It also accepts words such as "inf" and "nan", which the finite test turns away before they
  // reach SlantOfAngle.
  if (std::sscanf(angle_.c_str(), " %f", &typed) != 1 || !std::isfinite(typed)) return;
  if (!epd::ReadInt16(*this, kPositionEdit, &position_)) return;
  // 2.
  const SHINT now(position_, SlantOfAngle(typed));
  EXARRAY<SHINT>& list = direction == epd::kHorizontal ? guides->hguides : guides->vguides;
  const int32_t m = epd::EditedMaster(view, guides->masters);
  if (index < 0 || index >= list.Count() || m < 0) return;
  // As on the hint page, the numbers are written only into the guide they were loaded from.
  if (guides != guides_ || index != index_ || direction != direction_) return;
  const SHINT old = list.data()[int64_t(index) * guides->masters + m];
  // 3.
  if (now == old) return;
  // 4. A font's guide has no glyph to take the undo point.
  if (glyphIndex != -1) view->BeforeGlyphChange(glyphIndex, epd::kTypedChange);
  GEOMCONTEXT* context = &view->context;
  context->ResetBounds();
  context->IncludeGuide(guides, direction, index);
  // 5. Nodes on the old line follow it. They are the view's glyph's, which
  // takes their undo point (a font guide's page has no glyph of its own).
  bool moved = false;
  GLYPH* g = view->glyph;
  // Guides have their own bit in the tracking preference, 0x2, where hints use 0x1.
  if (const int32_t tolerance = epd::TrackingTolerance(view, 0x2); tolerance >= 0 && g != nullptr) {
    const int axis = direction == epd::kHorizontal ? 1 : 2;
    // A trial first, as for hints, but one line is enough. Both lines carry their slant, so nodes
    // on a tilted guide are found and follow a change of angle too.
    if (g->AlignNodesToLine(context, old, now, axis, tolerance, 0)) {
      view->BeforeGlyphChange(view->glyphIndex, epd::kTrackingChange);
      g->AlignNodesToLine(context, old, now, axis, tolerance, 1);
      view->Invalidate();
      moved = true;
    }
  }
  // 6.
  list.data()[int64_t(index) * guides->masters + m] = now;
  context->IncludeGuide(guides, direction, index);
  if (!moved) view->InvalidateTrackedBox();
  epd::SendGlyphChanged(view, glyphIndex);
  // A font guide is announced with -1, which does not name the glyph whose nodes moved, so that
  // glyph gets a message of its own. For a glyph's guide the two indices are equal and one message
  // does.
  if (moved && glyphIndex != view->glyphIndex) epd::SendGlyphChanged(view, view->glyphIndex);
}

CGlobalGuideProp::CGlobalGuideProp() = default;

void CGlobalGuideProp::Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) {
  CEditWnd* view = epd::HandedView(glyphWindow);
  if (view == nullptr || view->font == nullptr) return;
  LoadGuide(glyphWindow, view->font->guides.get(), subKind, int32_t(index));
}

void CGlobalGuideProp::Store(ui::MDIChildWindow* glyphWindow, int subKind) {
  CEditWnd* view = epd::HandedView(glyphWindow);
  // The glyph is needed even for a font guide, because the index of the selected guide is kept in
  // the glyph.
  if (view == nullptr || view->font == nullptr || view->glyph == nullptr) return;
  StoreGuide(glyphWindow, view->font->guides.get(), subKind, view->glyph->selectedElement, -1);
}

// ---------------------------------------------------------------------------
// The link page.

CPropLink::CPropLink() : CParentProperty(kTemplateId) {
  epd::RegisterTemplates();
}

CPropLink::~CPropLink() {
  if (created()) Destroy();
}

int32_t CPropLink::LimitNode(int64_t typed, int32_t lastNode) {
  if (lastNode < 0) return 0;
  // Compared as unsigned, a negative number becomes huge and ends at the last node too. With last
  // node 9, both 12 and -1 give 9, while 4 stays 4.
  return uint64_t(typed) > uint64_t(lastNode) ? lastNode : int32_t(typed);
}

bool CPropLink::OnInitDialog() {
  CParentProperty::OnInitDialog();
  SetDlgItemText(kCaption, caption_);
  SetDlgItemInt(kNode1Edit, node1_, false);
  SetDlgItemInt(kNode2Edit, node2_, false);
  CheckDlgButton(kGhostCheck, ghost_);
  return true;
}

bool CPropLink::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kGhostCheck && code == ui::bn::kClicked) {
    // Unlike the edits of the other pages, this sends no sync. The box changes the page alone, and
    // the link is written when Store next runs.
    ghost_ = IsDlgButtonChecked(kGhostCheck) == 1 ? 1 : 0;
    if (ui::Window* w = GetDlgItem(kNode2Edit)) w->Enable(ghost_ == 0);
    return true;
  }
  return CParentProperty::OnCommand(commandId, code, control);
}

void CPropLink::Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) {
  CEditWnd* view = epd::HandedView(glyphWindow);
  GLYPH* g = view != nullptr ? view->glyph : nullptr;
  const EXARRAY<HLINK>* links =
      g != nullptr && g->hints != nullptr ? g->hints->Links(subKind) : nullptr;
  if (links == nullptr || index < 0 || index >= links->Count()) return;
  // A copy of the link; Store looks it up again by index and does not rely on this one.
  const HLINK link = links->data()[index];
  const bool horizontal = subKind == epd::kHorizontal;
  glyph_ = g;
  index_ = int32_t(index);
  direction_ = subKind;
  node1_ = uint32_t(link.node1);
  // A negative second node marks a ghost. The edit shows 0 for it and is disabled below.
  node2_ = link.node2 < 0 ? 0 : uint32_t(link.node2);
  // Only a horizontal link can be a ghost.
  ghost_ = horizontal && link.node2 < 0 ? 1 : 0;
  caption_ = StringFromTable(horizontal ? epd::kHLinkCaption : epd::kVLinkCaption);
  if (!created()) return;
  SetDlgItemText(kCaption, caption_);
  SetDlgItemInt(kNode1Edit, node1_, false);
  SetDlgItemInt(kNode2Edit, node2_, false);
  CheckDlgButton(kGhostCheck, ghost_);
  if (ui::Window* w = GetDlgItem(kGhostCheck)) w->Enable(horizontal);
  if (ui::Window* w = GetDlgItem(kNode2Edit)) w->Enable(ghost_ == 0);
}

void CPropLink::Store(ui::MDIChildWindow* glyphWindow, int subKind) {
  if (!created()) return;
  CEditWnd* view = epd::HandedView(glyphWindow);
  GLYPH* g = view != nullptr ? view->glyph : nullptr;
  if (g == nullptr || g->hints == nullptr || (view->lockFlags & CEditFrame::kLockHints) != 0)
    return;
  EXARRAY<HLINK>* links = g->hints->Links(subKind);
  const int32_t i = g->selectedElement;
  // A glyph without nodes is turned away here, so the last node's index below is at least 0.
  if (links == nullptr || i < 0 || i >= links->Count() || g->NodeCount() == 0) return;
  if (g != glyph_ || i != index_ || subKind != direction_) return;
  // 1. A vertical link is never a ghost, whatever the box says.
  const int32_t last = g->NodeCount() - 1;
  ghost_ = subKind == epd::kHorizontal && IsDlgButtonChecked(kGhostCheck) == 1 ? 1 : 0;
  bool ok = false;
  const int64_t typed1 = GetDlgItemInt(kNode1Edit, &ok, true);
  if (!ok) return;
  const int32_t n1 = LimitNode(typed1, last);
  // A ghost holds this mark in place of a second node, and the text of the second edit is not read
  // for it.
  int32_t n2 = HLINK::kTopGhost;
  if (!ghost_) {
    const int64_t typed2 = GetDlgItemInt(kNode2Edit, &ok, true);
    if (!ok) return;
    n2 = std::max(LimitNode(typed2, last), 0);
  }
  node1_ = uint32_t(n1);
  node2_ = n2 < 0 ? 0 : uint32_t(n2);
  // 2.
  HLINK& link = links->data()[i];
  // A link has no direction between its ends, so 3 and 7 typed as 7 and 3 is the same link and
  // takes no undo point.
  if ((link.node1 == n1 && link.node2 == n2) || (link.node1 == n2 && link.node2 == n1)) return;
  // 3.
  view->BeforeGlyphChange(view->glyphIndex, epd::kTypedChange);
  GEOMCONTEXT* context = &view->context;
  // The box takes in the link between its old nodes and then between its new ones, so the old
  // drawing is erased as well.
  context->ResetBounds();
  context->IncludeLink(g, subKind, i);
  link.node1 = n1;
  link.node2 = n2;
  context->IncludeLink(g, subKind, i);
  view->InvalidateTrackedBox();
  epd::SendGlyphChanged(view, view->glyphIndex);
}
