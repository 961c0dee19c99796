// Dialogs: templates and their registry, dialog units, creation of the
// window and its controls, modal runs, and the operations on a dialog's
// controls.
#include "platform/dialog.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/dialog_internal.h"
#include "platform/message_box.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

constexpr const char* kDialogClass = "Dialog";

// A function-local static is built on first use, so templates can be registered from other files'
// static initialisers whatever order those run in. The map holds plain pointers and does not own
// the templates.
std::map<std::pair<res::ModuleId, int32_t>, const DialogTemplate*>& RegisteredTemplates() {
  static std::map<std::pair<res::ModuleId, int32_t>, const DialogTemplate*> registry;
  return registry;
}

// A zero width or height means nothing is fixed; CurrentDialogBaseUnits then measures the font.
Size& FixedBaseUnits() {
  static Size fixed{};
  return fixed;
}

void EnsureDialogClass() {
  if (FindWindowClass(kDialogClass)) return;
  WindowClass cls;
  cls.name = kDialogClass;
  cls.backgroundColor = color::kButtonFace + 1;
  cls.cursor = LoadStandardCursor(cursor_id::kArrow);
  RegisterWindowClass(cls);
}

// Shared by the helpers below. The bits are only ORed together, so a caller's style can add to a
// helper's defaults but cannot take one away.
DialogItemTemplate MakeItem(const std::string& className, const std::string& text, int id,
                            DialogUnits units, uint32_t style) {
  DialogItemTemplate item;
  item.className = className;
  item.text = text;
  item.id = id;
  item.units = units;
  item.style = ws::kChild | ws::kVisible | style;
  return item;
}

}  // namespace

void ResetMessageBoxState();  // message_box.cpp

// The state the tests may change, back to its start (ResetPlatform).
void ResetDialogState() {
  FixedBaseUnits() = Size{};
  ResetMessageBoxState();
}

namespace testing {
void SetDialogBaseUnits(Size baseUnits) {
  FixedBaseUnits() = baseUnits;
}
}  // namespace testing

// ---------------------------------------------------------------------------
// Template items.

namespace dlgitem {
DialogItemTemplate PushButton(const std::string& text, int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kButton, text, id, units, bs::kPushButton | ws::kTabStop | style);
}
DialogItemTemplate DefPushButton(const std::string& text, int id, DialogUnits units,
                                 uint32_t style) {
  return MakeItem(control_class::kButton, text, id, units,
                  bs::kDefPushButton | ws::kTabStop | style);
}
DialogItemTemplate CheckBox(const std::string& text, int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kButton, text, id, units,
                  bs::kAutoCheckBox | ws::kTabStop | style);
}
// No tab stop is added here, unlike the push buttons and check boxes: the caller passes
// ws::kTabStop and ws::kGroup on the buttons that need them, while arrow keys move within the
// group.
DialogItemTemplate RadioButton(const std::string& text, int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kButton, text, id, units, bs::kAutoRadioButton | style);
}
DialogItemTemplate GroupBox(const std::string& text, int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kButton, text, id, units, bs::kGroupBox | style);
}
// ws::kGroup makes a label start a new group, so a label placed after a run of radio buttons also
// ends their group.
DialogItemTemplate Label(const std::string& text, int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kStatic, text, id, units, ss::kLeft | ws::kGroup | style);
}
DialogItemTemplate Icon(int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kStatic, std::string(), id, units, ss::kIcon | style);
}
DialogItemTemplate EditBox(int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kEdit, std::string(), id, units,
                  es::kLeft | es::kAutoHScroll | ws::kBorder | ws::kTabStop | style);
}
DialogItemTemplate ListBox(int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kListBox, std::string(), id, units,
                  ws::kBorder | ws::kTabStop | style);
}
DialogItemTemplate ComboBox(int id, DialogUnits units, uint32_t style) {
  return MakeItem(control_class::kComboBox, std::string(), id, units, ws::kTabStop | style);
}
// ws::kVisible is not added, unlike in MakeItem, so a control made this way stays hidden unless
// the caller's style includes it.
DialogItemTemplate Control(const std::string& className, const std::string& text, int id,
                           DialogUnits units, uint32_t style, uint32_t exStyle) {
  DialogItemTemplate item;
  item.className = className;
  item.text = text;
  item.id = id;
  item.units = units;
  item.style = ws::kChild | style;
  item.exStyle = exStyle;
  return item;
}
}  // namespace dlgitem

// ---------------------------------------------------------------------------
// The registry.

void RegisterDialogTemplate(res::ModuleId module, int32_t templateId,
                            const DialogTemplate* dialogTemplate) {
  if (!dialogTemplate) {
    RegisteredTemplates().erase({module, templateId});
    return;
  }
  RegisteredTemplates()[{module, templateId}] = dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(int32_t templateId, res::ModuleId module) {
  const auto it = RegisteredTemplates().find({module, templateId});
  return it == RegisteredTemplates().end() ? nullptr : it->second;
}

void UnregisterDialogTemplates(res::ModuleId module) {
  auto& registry = RegisteredTemplates();
  // erase returns the entry after the removed one, so the loop must not advance again on that
  // branch.
  for (auto it = registry.begin(); it != registry.end();)
    it = it->first.first == module ? registry.erase(it) : std::next(it);
}

// ---------------------------------------------------------------------------
// Dialog units.

Size DialogBaseUnits(const gfx::Font& font) {
  gfx::DrawContext dc;
  dc.SelectFont(&font);
  const Size letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Adding 26, half of 52, rounds the average to the nearest pixel: a 390 pixel extent gives 416 /
  // 52 = 8, where plain division would give 7.
  return Size{(letters.cx + 26) / 52, letters.cy};
}

Size CurrentDialogBaseUnits(const gfx::Font& font) {
  const Size fixed = FixedBaseUnits();
  // Both sides must be positive for the fixed units to count; a pair with only one set is ignored
  // as a whole.
  return fixed.cx > 0 && fixed.cy > 0 ? fixed : DialogBaseUnits(font);
}

gfx::Font DialogFontOf(const DialogTemplate& t) {
  if (t.fontFace.empty()) return gfx::SystemFont(gfx::SystemFontKind::kMenu);
  return gfx::Font(t.fontFace, FontHeightOfPoints(t.pointSize));
}

int32_t FontHeightOfPoints(int pointSize) {
  // 8 points give 8 * 96 / 72 = 10.67, rounded to 11, so the height is -11. The negative sign asks
  // for character height rather than line height.
  return -MultiplyDivide(pointSize, 96, 72);
}

namespace {

// The clamp must come before the cast, since narrowing an out-of-range value directly would not
// keep its sign or size.
int32_t SaturateToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t MultiplyDivide(int32_t a, int32_t b, int32_t c) {
  // The -1 for a zero divisor is also a possible quotient, so a caller that may pass zero has to
  // test for it beforehand.
  if (c == 0) return -1;
  const int64_t product = int64_t(a) * b;
  const bool negative = (product < 0) != (c < 0);
  // The division runs on magnitudes and the sign is put back at the end, which makes rounding
  // symmetric around zero. The product of two 32-bit values is at most 2^62 in size, so neither
  // the negation nor the doubling below overflows.
  const uint64_t n = uint64_t(product < 0 ? -product : product);
  const uint64_t d = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
  // Adding half the divisor before dividing rounds halves up in magnitude. For -7 * 6 / 4 the
  // magnitudes are 42 and 4, (84 + 4) / 8 is 11, and the result is -11 for an exact -10.5.
  const int64_t q = int64_t((2 * n + d) / (2 * d));
  // A quotient past 32 bits (absurd template values) saturates rather than wraps.
  return SaturateToInt32(negative ? -q : q);
}

// The right and bottom edges are the rounded corner plus the rounded size, so equal sizes stay
// equal wherever they are placed. With a base of 6 by 13, units {7, 7, 50, 14} give left 11, top
// 11, width 75 and height 23, hence right 86 and bottom 34.
Rect MapDialogUnits(const DialogUnits& units, Size base) {
  Rect r;
  r.left = MultiplyDivide(units.x, base.cx, 4);
  r.top = MultiplyDivide(units.y, base.cy, 8);
  r.right = SaturateToInt32(int64_t(r.left) + MultiplyDivide(units.cx, base.cx, 4));
  r.bottom = SaturateToInt32(int64_t(r.top) + MultiplyDivide(units.cy, base.cy, 8));
  return r;
}

// ---------------------------------------------------------------------------
// The dialog.

Dialog::Dialog() = default;

Dialog::Dialog(const DialogTemplate& dialogTemplate, Window* parent)
    : own_(std::make_unique<DialogTemplate>(dialogTemplate)), parent_(parent) {}

Dialog::Dialog(int32_t templateId, Window* parent, res::ModuleId module)
    : templateId_(templateId), module_(module), parent_(parent) {}

// While this destructor runs, virtual calls reach Dialog's own versions, because the derived part
// is already gone. A derived class that must see its window's last messages has to destroy the
// window in its own destructor.
Dialog::~Dialog() {
  *alive_ = false;
  // The window goes before the font its controls were given.
  if (created()) Destroy();
}

void Dialog::SetTemplate(const DialogTemplate& dialogTemplate) {
  own_ = std::make_unique<DialogTemplate>(dialogTemplate);
}

void Dialog::SetTemplateId(int32_t templateId, res::ModuleId module) {
  // An own template wins in ResolveTemplate, so it has to be dropped for the number to take
  // effect.
  own_.reset();
  templateId_ = templateId;
  module_ = module;
}

const DialogTemplate* Dialog::ResolveTemplate() const {
  if (own_) return own_.get();
  return FindDialogTemplate(templateId_, module_);
}

// Bindings are read only while the controls are being made; a change made later takes effect at
// the next creation.
void Dialog::BindControl(int itemId, Window* control) {
  if (control)
    bound_[itemId] = control;
  else
    bound_.erase(itemId);
}

bool Dialog::Create(Window* parent) {
  // A null argument keeps the parent set earlier by the constructor or SetParentWindow.
  if (parent) parent_ = parent;
  const DialogTemplate* t = ResolveTemplate();
  if (!t) return false;
  // Handlers run during creation and may call SetTemplate or change the registry. The copy keeps
  // the item list being walked alive through that.
  const DialogTemplate copy = *t;
  return CreateFromTemplate(copy, parent_, false);
}

bool Dialog::CreateIndirect(const DialogTemplate& dialogTemplate, Window* parent) {
  // The template stays set afterwards, so a later Create or DoModal uses it again.
  SetTemplate(dialogTemplate);
  return Create(parent);
}

bool Dialog::CreateFromTemplate(const DialogTemplate& t, Window* parent, bool modal) {
  if (created()) return false;
  EnsurePlatform();
  RegisterControlClasses();
  EnsureDialogClass();
  // The results of an earlier run are cleared before the window exists, since OnInitDialog may
  // already call EndDialog and its code must not be overwritten.
  modal_ = modal;
  ended_ = false;
  endCode_ = 0;
  defId_ = 0;
  savedFocus_ = nullptr;

  font_ = std::make_unique<gfx::Font>(DialogFontOf(t));
  baseUnits_ = CurrentDialogBaseUnits(*font_);

  // The window is built hidden, whatever the template says, so that its resizing and the making of
  // its controls do not show. Visibility is applied at the end, here or in DoModal.
  uint32_t style = t.style & ~ws::kVisible;
  uint32_t exStyle = t.exStyle;
  if (style & ds::kModalFrame) exStyle |= wsx::kDlgModalFrame;
  if (style & ds::kControl) exStyle |= wsx::kControlParent;
  // A modal dialog is a top-level window even when its template describes a child, because its
  // owner is disabled while it runs and a child would be cut off from input with it.
  if (modal) style = (style & ~ws::kChild) | ws::kPopup;
  const bool child = (style & ws::kChild) != 0;
  Window* owner = parent;
  // A pop-up is owned by a top-level window, so a parent given as an inner control is replaced by
  // the window around it; a child dialog keeps its direct parent.
  if (!child && owner) owner = owner->GetTopLevel();

  const Rect client = MapDialogUnits(t.units, baseUnits_);
  const int32_t width = client.Width();
  const int32_t height = client.Height();
  // This first rectangle is provisional. The frame's thickness is known only once the window
  // exists, so the final size and a pop-up's place are set further down.
  const Rect first = child ? client : Rect{0, 0, width, height};
  if (!Window::Create(kDialogClass, t.caption, style, exStyle, first, owner, 0)) return false;

  // The window rectangle is the client area the units give plus the frame
  // the style asks for, as the non-client size message measures it.
  const Rect wr = GetWindowRect();
  const Rect cr = GetClientRect();
  const int32_t frameX = wr.Width() - cr.Width();
  const int32_t frameY = wr.Height() - cr.Height();
  // In 64 bits: absurd template values give sizes and places that saturate
  // (SetWindowPos bounds them) rather than overflow.
  const int32_t outerW = SaturateToInt32(int64_t(width) + frameX);
  const int32_t outerH = SaturateToInt32(int64_t(height) + frameY);
  if (child) {
    SetWindowPos(nullptr, client.left, client.top, outerW, outerH,
                 swp::kNoZOrder | swp::kNoActivate);
  } else {
    Point at;
    const Rect area = GetWorkArea();
    // A template placed at exactly {0, 0} counts as having no position and is centred. A nonzero x
    // or y places the dialog from the owner's client origin.
    if ((t.style & ds::kCenter) || (t.units.x == 0 && t.units.y == 0)) {
      const Rect over = owner && owner->IsVisible() ? owner->GetWindowRect() : area;
      // An 800 pixel wide owner at 100 and a dialog 300 wide give 100 + 500 / 2 = 350. When the
      // dialog is the wider one the difference is negative and it overhangs on both sides.
      at = {SaturateToInt32(over.left + (int64_t(over.Width()) - outerW) / 2),
            SaturateToInt32(over.top + (int64_t(over.Height()) - outerH) / 2)};
    } else {
      const Point origin = owner ? owner->ClientToScreen(Point{0, 0}) : Point{area.left, area.top};
      at = {SaturateToInt32(int64_t(origin.x) + client.left),
            SaturateToInt32(int64_t(origin.y) + client.top)};
    }
    SetWindowPos(nullptr, at.x, at.y, outerW, outerH, swp::kNoZOrder | swp::kNoActivate);
  }
  Send(msg::kSetFont, reinterpret_cast<WPARAM>(font_.get()), 0);

  for (const DialogItemTemplate& item : t.items) {
    const Rect r = MapDialogUnits(item.units, baseUnits_);
    // Every item becomes a child of the dialog, even if its template style says pop-up, since the
    // lookups by id go through the dialog's children.
    const uint32_t itemStyle = (item.style & ~ws::kPopup) | ws::kChild;
    Window* control = nullptr;
    const auto bound = bound_.find(item.id);
    // A bound object is created in place of a control made by name, with the same class, style and
    // rectangle, so template order and ids are the same either way.
    if (bound != bound_.end()) {
      if (bound->second->Create(item.className, item.text, itemStyle, item.exStyle, r, this,
                                item.id))
        control = bound->second;
    } else {
      control =
          CreateWindowOfClass(item.className, item.text, itemStyle, item.exStyle, r, this, item.id);
    }
    // Making a control runs handlers that may destroy the dialog itself, so the dialog is checked
    // as well as the control. One failed item fails the whole creation and takes down what was
    // built.
    if (!control || !IsWindow(this)) {
      if (IsWindow(this)) Destroy();
      return false;
    }
    control->Send(msg::kSetFont, reinterpret_cast<WPARAM>(font_.get()), 0);
  }

  // The default button is the first one the template makes default.
  for (Window* c : DialogControls(this)) {
    // The same low style bits can mean something else in another control class, so the control is
    // also asked whether it is a default push button.
    if ((c->style() & bs::kTypeMask) == bs::kDefPushButton &&
        (c->Send(msg::kGetDlgCode) & dlgc::kDefPushButton)) {
      defId_ = c->id();
      break;
    }
  }

  // The first tab stop is found before initialisation because the message carries it; OnInitDialog
  // may hide, disable or destroy that control, which is why it is checked again below.
  Window* firstStop = GetNextDlgTabItem(this, nullptr, false);
  const LRESULT wantsFocus = Send(msg::kInitDialog, reinterpret_cast<WPARAM>(firstStop), 0);
  if (!IsWindow(this)) return false;
  // A zero answer means that the handler has placed the focus itself, and it is left there.
  if (wantsFocus && firstStop && IsWindow(firstStop)) {
    // A hidden dialog takes the focus when it is first activated.
    if (IsVisible())
      ui::GotoDlgCtrl(this, firstStop);
    else
      savedFocus_ = firstStop;
  }
  // A modal dialog is not shown here: DoModal shows it after disabling the owner. A dialog that
  // OnInitDialog has already ended stays hidden.
  if (!modal && (t.style & ws::kVisible) && !ended_) Show(sw::kShow);
  return IsWindow(this);
}

intptr_t Dialog::DoModal() {
  // A dialog that is up already cannot start a second run: the first one
  // owns its window, its end code and the owner it disabled.
  if (created() || modal_) return -1;
  const DialogTemplate* t = ResolveTemplate();
  if (!t) return -1;
  const DialogTemplate copy = *t;
  // Without a parent, the active window serves as owner, so the run still blocks the window the
  // user came from.
  Window* owner = parent_ ? parent_->GetTopLevel() : GetActive();
  if (owner && !IsWindow(owner)) owner = nullptr;
  // Activation goes back here afterwards unless this run disabled the owner.
  Window* const activeBefore = GetActive();
  // The object may be deleted while its loop runs; the token tells.
  const std::shared_ptr<bool> alive = alive_;
  if (!CreateFromTemplate(copy, owner, true)) {
    // CreateFromTemplate sets modal_ before anything can fail. Left set, it would make every later
    // DoModal return -1 at the check above.
    if (*alive) modal_ = false;
    return -1;
  }
  // The owner, and the other top-level windows it owns (tool windows, mini
  // frames), take no input while the dialog runs; exactly those this run
  // disabled are enabled again.
  std::vector<Window*> disabled;
  if (owner && IsWindow(owner) && owner->IsEnabled()) disabled.push_back(owner);
  if (owner) {
    for (Window* w : TopLevelWindows())
      if (w != this && w != owner && w->GetOwner() == owner && w->IsEnabled())
        disabled.push_back(w);
  }
  for (Window* w : disabled)
    w->Enable(false);
  // The owner is pushed first when it is disabled at all, so looking at the front entry is enough.
  const bool disabledOwner = !disabled.empty() && disabled.front() == owner;
  const auto enableAgain = [&disabled] {
    for (Window* w : disabled)
      if (IsWindow(w)) w->Enable(true);
  };
  int code = endCode_;
  // If OnInitDialog has already called EndDialog, neither the window nor the loop is started and
  // the code given there is returned.
  if (!ended_ && IsWindow(this)) {
    Show(sw::kShow);
    if (!ended_) RunModalLoop(this);
    if (!*alive) {
      enableAgain();
      return -1;
    }
    // The loop can also stop without EndDialog, for instance because the window was destroyed;
    // that run reports -1 rather than a code nobody set.
    code = ended_ ? endCode_ : -1;
  } else if (!ended_) {
    code = -1;
  }
  // The owner is enabled before activation is handed back, as a disabled window is not fit to take
  // it.
  enableAgain();
  // Activation goes back before the dialog goes, so that it does not wander
  // to another window (also when the dialog went first and left nothing
  // active behind). The owner takes it when this run disabled it; otherwise
  // the window active before (an outer modal dialog, whose owner is still
  // disabled by its own run).
  Window* back = disabledOwner ? owner : activeBefore;
  if (back == this || (back && !IsWindow(back))) back = nullptr;
  if (!back && !activeBefore && owner && IsWindow(owner) && owner->IsEnabled()) back = owner;
  // If the dialog has gone and another window is active by now, that window keeps the activation.
  const bool reactivate = IsWindow(this) || !GetActive();
  if (reactivate && back && back->IsVisible()) back->SetActive();
  if (IsWindow(this)) Destroy();
  // Cleared only after Destroy, so that a handler running during the destruction cannot start a
  // second run on this object.
  modal_ = false;
  return code;
}

void Dialog::EndDialog(int code) {
  // The flag and the code are stored before the loop is told to end, because DoModal reads both,
  // and an end during initialisation happens before any loop runs.
  ended_ = true;
  endCode_ = code;
  if (modal_) {
    EndModalLoop(this, code);
  } else if (created()) {
    Show(sw::kHide);
  }
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::DoDataExchange(DataExchange*) {}

bool Dialog::UpdateData(bool save) {
  DataExchange dx(this, save);
  DoDataExchange(&dx);
  return !dx.failed();
}

void Dialog::OnOK() {
  // A refused field has already shown its message and taken the focus, so the dialog simply stays
  // open.
  if (!UpdateData(true)) return;
  EndDialog(dlgid::kOk);
}

void Dialog::OnCancel() {
  EndDialog(dlgid::kCancel);
}

bool Dialog::OnCommand(int, int, Window*) {
  return false;
}

// Controls.

Window* Dialog::GetDlgItem(int itemId) const {
  return GetChild(itemId);
}

LRESULT Dialog::SendDlgItemMessage(int itemId, uint32_t message, WPARAM wParam, LPARAM lParam) {
  Window* item = GetDlgItem(itemId);
  return item ? item->Send(message, wParam, lParam) : 0;
}

void Dialog::SetDlgItemText(int itemId, const std::string& text) {
  if (Window* item = GetDlgItem(itemId)) item->SetText(text);
}

std::string Dialog::GetDlgItemText(int itemId) const {
  Window* item = GetDlgItem(itemId);
  return item ? ControlText(item) : std::string();
}

void Dialog::SetDlgItemInt(int itemId, int64_t value, bool isSigned) {
  // The value is cut to 32 bits before printing: -1 gives "-1" when signed and "4294967295" when
  // unsigned.
  const std::string text =
      isSigned ? std::to_string(int32_t(value)) : std::to_string(uint32_t(value));
  SetDlgItemText(itemId, text);
}

int64_t Dialog::GetDlgItemInt(int itemId, bool* ok, bool isSigned) const {
  const int64_t low = isSigned ? int64_t(INT32_MIN) : 0;
  const int64_t high = isSigned ? int64_t(INT32_MAX) : int64_t(UINT32_MAX);
  int64_t value = 0;
  // A missing item, text that is not a number and a number out of range all end alike, with 0 and
  // *ok false. Only ok tells these from a real 0.
  const bool good =
      GetDlgItem(itemId) && ParseWholeNumber(GetDlgItemText(itemId), NumberBlanks::kSpaceAndTab,
                                             isSigned, low, high, &value);
  if (ok) *ok = good;
  return good ? value : 0;
}

void Dialog::CheckDlgButton(int itemId, LRESULT state) {
  SendDlgItemMessage(itemId, bm::kSetCheck, WPARAM(state));
}

LRESULT Dialog::IsDlgButtonChecked(int itemId) const {
  Window* item = GetDlgItem(itemId);
  return item ? item->Send(bm::kGetCheck) : 0;
}

void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (Window* c : DialogControls(this)) {
    // DialogControls also lists the controls of nested child dialogs, whose ids may repeat the
    // ones here, so only direct children count.
    if (c->GetParent() != this || c->id() < firstId || c->id() > lastId) continue;
    // An id outside the range given matches nothing and leaves the whole range unchecked.
    c->Send(bm::kSetCheck, c->id() == checkId ? bst::kChecked : bst::kUnchecked);
  }
}

int Dialog::GetCheckedRadioButton(int firstId, int lastId) const {
  for (Window* c : DialogControls(this)) {
    if (c->GetParent() != this || c->id() < firstId || c->id() > lastId) continue;
    if (c->Send(bm::kGetCheck) == bst::kChecked) return c->id();
  }
  return 0;
}

void Dialog::NextDlgCtrl() {
  Send(msg::kNextDlgCtl, 0, 0);
}

void Dialog::PrevDlgCtrl() {
  Send(msg::kNextDlgCtl, 1, 0);
}

void Dialog::GotoDlgCtrl(Window* control) {
  Send(msg::kNextDlgCtl, reinterpret_cast<WPARAM>(control), 1);
}

void Dialog::SetDefID(int itemId) {
  Send(dm::kSetDefId, WPARAM(itemId), 0);
}

int Dialog::GetDefID() {
  const LRESULT r = Send(dm::kGetDefId);
  // The high word tells an answer with a default button from a plain 0, so 0 here means that there
  // is none.
  return HighWord(uintptr_t(r)) == dm::kHasDefId ? LowWord(uintptr_t(r)) : 0;
}

void Dialog::MapDialogRect(Rect* rect) const {
  if (!rect) return;
  // The corner and the size are converted each on its own, as template
  // items are, so that a rectangle maps to the same pixels either way.
  *rect =
      MapDialogUnits(DialogUnits{rect->left, rect->top, rect->Width(), rect->Height()}, baseUnits_);
}

// The base units are zero until the dialog is created, and every rectangle maps to an empty one
// before that.
Rect Dialog::MapDialogRect(const DialogUnits& units) const {
  return MapDialogUnits(units, baseUnits_);
}

void Dialog::SaveFocus() {
  Window* focus = GetFocus();
  // A focus outside the dialog leaves the earlier saved control in place.
  if (focus && focus->IsChildOf(this)) savedFocus_ = focus;
}

void Dialog::RestoreFocus() {
  Window* target = savedFocus_;
  // The saved control may have been destroyed, hidden or disabled while the dialog was inactive;
  // the first tab stop then takes its place.
  if (!target || !IsWindow(target) || !target->IsChildOf(this) || !target->IsVisible() ||
      !target->IsEnabled())
    target = GetNextDlgTabItem(this, nullptr, false);
  if (target) ui::GotoDlgCtrl(this, target);
}

LRESULT Dialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kInitDialog:
      return OnInitDialog() ? 1 : 0;
    case msg::kCommand: {
      LRESULT reflected = 0;
      // The control that sent the command gets the first chance to handle it; only what it leaves
      // reaches OnCommand.
      if (ReflectToChild(this, message, wParam, lParam, &reflected)) return reflected;
      const int commandId = LowWord(wParam);
      const int code = HighWord(wParam);
      // The control may be gone by the time a posted command arrives.
      Window* control = reinterpret_cast<Window*>(lParam);
      if (control && !IsWindow(control)) control = nullptr;
      if (OnCommand(commandId, code, control)) return 0;
      // Ids 1, 2 and 9 act only on a click. Other notifications from a control with such an id,
      // such as a focus change, must not close the dialog.
      if (code != bn::kClicked) return 0;
      switch (commandId) {
        case dlgid::kOk:
          OnOK();
          break;
        case dlgid::kCancel:
          OnCancel();
          break;
        case dlgid::kHelp:
          SendHelp(this, control, commandId);
          break;
        default:
          break;
      }
      return 0;
    }
    case msg::kClose:
      // Closing the window is the Cancel command, whether or not the dialog
      // has a Cancel button; a disabled Cancel button refuses it, as Esc.
      SendCancel(this, GetDlgItem(dlgid::kCancel));
      return 0;
    case dm::kGetDefId:
      return defId_ ? LRESULT(MakeWParam(uint16_t(defId_), dm::kHasDefId)) : 0;
    case dm::kSetDefId: {
      const int newId = int(wParam);
      // The old id has to be read before defId_ is replaced, since the button that loses the
      // default look is found by it.
      const int oldId = GetDefID();
      defId_ = newId;
      // The default look moves unless a push button has the focus (it keeps
      // the look while it has it).
      Window* focus = GetFocus();
      const bool focusedPush =
          focus && focus->IsChildOf(this) &&
          (focus->Send(msg::kGetDlgCode) & (dlgc::kDefPushButton | dlgc::kUndefPushButton));
      if (!focusedPush) {
        Window* old = oldId && oldId != newId ? GetDlgItem(oldId) : nullptr;
        if (old && (old->Send(msg::kGetDlgCode) & dlgc::kDefPushButton))
          SetPushStyle(old, bs::kPushButton);
        Window* now = GetDlgItem(newId);
        // Only a plain push button takes the default look. Check boxes and other button types keep
        // their style, though their id is still stored as the default.
        if (now && (now->Send(msg::kGetDlgCode) & dlgc::kUndefPushButton) &&
            (now->style() & bs::kTypeMask) == bs::kPushButton)
          SetPushStyle(now, bs::kDefPushButton);
      }
      return 1;
    }
    case dm::kReposition:
      return 0;
    case msg::kNextDlgCtl: {
      Window* target = nullptr;
      // lParam chooses the meaning of wParam: nonzero makes it a control pointer, zero makes it a
      // direction, where nonzero means the previous tab stop.
      if (lParam)
        target = reinterpret_cast<Window*>(wParam);
      else
        target = GetNextDlgTabItem(this, GetFocus(), wParam != 0);
      if (target && IsWindow(target)) ui::GotoDlgCtrl(this, target);
      return 0;
    }
    case msg::kActivate:
      if (LowWord(wParam) != 0) {
        if (!IsMinimized()) RestoreFocus();
        Window* focus = GetFocus();
        // Default handling is skipped once the focus is inside the dialog, so that it cannot move
        // the focus off the control just restored. With no control to focus, the message goes on
        // to it.
        if (focus == this || (focus && focus->IsChildOf(this))) return 0;
      } else {
        SaveFocus();
        return 0;
      }
      return DefaultProc(message, wParam, lParam);
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

bool Dialog::PreTranslateMessage(Message& message) {
  // A child dialog whose controls join its parent's keyboard leaves the keys
  // to that parent.
  if ((style() & ws::kChild) && (exStyle() & wsx::kControlParent)) return false;
  return IsDialogMessage(this, message);
}

}  // namespace ui
