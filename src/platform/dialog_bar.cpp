// Dialog bars. The template's controls live in a child dialog that fills the
// bar, so that they get the dialog's keyboard and fonts; the dialog passes
// every command and notification on to the frame instead of acting on OK or
// Cancel itself.
#include "platform/dialog_bar.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/controls_basic.h"

namespace ui {

class DialogBar::Contents : public Dialog {
 public:
  explicit Contents(DialogBar* bar) : bar_(bar) {}

  bool OnCommand(int commandId, int code, Window* control) override {
    if (Window* frame = Frame())
      frame->Send(msg::kCommand, MakeWParam(uint16_t(commandId), uint16_t(code)),
                  reinterpret_cast<LPARAM>(control));
    return true;
  }

  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    // A bar does not take the focus when it appears.
    return false;
  }

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kNotify) {
      LRESULT reflected = 0;
      if (ReflectToChild(this, message, wParam, lParam, &reflected)) return reflected;
      Window* frame = Frame();
      return frame ? frame->Send(message, wParam, lParam) : 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  Window* Frame() const {
    if (auto* site = dynamic_cast<Window*>(bar_->GetDockSite())) return site;
    return bar_->GetParent();
  }
  DialogBar* bar_;
};

DialogBar::DialogBar() : contents_(std::make_unique<Contents>(this)) {}

DialogBar::~DialogBar() {
  // The contents are a child window: they go with the bar's window, before
  // their object does.
  Destroy();
}

bool DialogBar::Create(Window* parent, int32_t templateId, uint32_t barStyle, int id,
                       res::ModuleId module) {
  const DialogTemplate* t = FindDialogTemplate(templateId, module);
  return t && Create(parent, *t, barStyle, id);
}

bool DialogBar::Create(Window* parent, const DialogTemplate& dialogTemplate, uint32_t barStyle,
                       int id) {
  if (created() || !IsWindow(parent)) return false;
  if (!CreateBar(parent, ws::kVisible, barStyle, id, dialogTemplate.caption)) return false;
  DialogTemplate inner = dialogTemplate;
  inner.style = (inner.style & ~(ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kThickFrame |
                                 ds::kModalFrame | ds::kCenter)) |
                ws::kChild | ws::kVisible | ds::kControl;
  inner.exStyle |= wsx::kControlParent;
  inner.units.x = 0;
  inner.units.y = 0;
  if (!contents_->CreateIndirect(inner, this)) {
    Destroy();
    return false;
  }
  // The template's controls are all there now and stay: the idle pass walks
  // this list rather than the contents' children.
  items_.clear();
  for (Window* w : DialogControls(contents_.get())) {
    const int itemId = w->id();
    if (itemId == 0 || itemId == -1 || itemId == 0xFFFF) continue;
    if (w->className() == control_class::kStatic) continue;
    items_.push_back(w);
  }
  const Rect r = contents_->GetWindowRect();
  templateSize_ = Size{r.Width(), r.Height()};
  Rect inside = GetClientRect();
  CalcInsideRect(&inside, IsHorizontal());
  contents_->SetWindowPos(nullptr, std::max(0, inside.left), std::max(0, inside.top), 0, 0,
                          swp::kNoSize | swp::kNoZOrder | swp::kNoActivate);
  return true;
}

Window* DialogBar::GetDlgItem(int itemId) const {
  return contents_->created() ? contents_->GetDlgItem(itemId) : nullptr;
}

Size DialogBar::CalcFixedLayout(bool stretch, bool horizontal) {
  // The template's size, grown by the borders, is the least the bar takes;
  // stretching takes the whole side along it.
  Size size = ControlBar::CalcFixedLayout(false, horizontal);
  size.cx += templateSize_.cx;
  size.cy += templateSize_.cy;
  if (stretch) {
    if (horizontal)
      size.cx = std::max<int32_t>(size.cx, 32767);
    else
      size.cy = std::max<int32_t>(size.cy, 32767);
  }
  return size;
}

Window* DialogBar::UpdateItem(int index) const {
  if (index < 0 || index >= CommandUICount()) return nullptr;
  Window* control = items_[size_t(index)];
  return IsWindow(control) ? control : nullptr;
}

int DialogBar::CommandUICount() const {
  return contents_->created() ? int(items_.size()) : 0;
}

uint32_t DialogBar::CommandUIId(int index) const {
  Window* control = UpdateItem(index);
  return control ? uint32_t(control->id()) : 0;
}

void DialogBar::ApplyCommandUI(int index, const CommandUI& ui) {
  Window* control = UpdateItem(index);
  if (!control) return;
  if (ui.enabled && control->IsEnabled() != *ui.enabled) control->Enable(*ui.enabled);
  if (ui.check) control->Send(bm::kSetCheck, WPARAM(*ui.check));
  if (ui.radio) control->Send(bm::kSetCheck, *ui.radio ? 1 : 0);
  if (ui.text && control->GetText() != *ui.text) control->SetText(*ui.text);
}

void DialogBar::OnUpdateCmdUI(CommandTarget* target, bool disableIfNoHandler) {
  disableUnhandled_ = disableIfNoHandler;
  UpdateHostCommandUI(target, this);
}

LRESULT DialogBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == msg::kSize && contents_->created()) {
    Rect inside = GetClientRect();
    CalcInsideRect(&inside, IsHorizontal());
    contents_->SetWindowPos(nullptr, inside.left, inside.top, 0, 0,
                            swp::kNoSize | swp::kNoZOrder | swp::kNoActivate);
  }
  return ControlBar::WindowProc(message, wParam, lParam);
}

}  // namespace ui
