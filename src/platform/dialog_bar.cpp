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

Dialog* DialogBar::contents() const {
  return contents_.get();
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

std::vector<Window*> DialogBar::UpdateItems() const {
  std::vector<Window*> items;
  if (!contents_->created()) return items;
  for (Window* w : DialogControls(contents_.get())) {
    const int id = w->id();
    if (id == 0 || id == -1 || id == 0xFFFF) continue;
    if (w->className() == control_class::kStatic) continue;
    items.push_back(w);
  }
  return items;
}

int DialogBar::CommandUICount() const {
  return int(UpdateItems().size());
}

uint32_t DialogBar::CommandUIId(int index) const {
  const std::vector<Window*> items = UpdateItems();
  return index >= 0 && index < int(items.size()) ? uint32_t(items[size_t(index)]->id()) : 0;
}

void DialogBar::ApplyCommandUI(int index, const CommandUI& ui) {
  const std::vector<Window*> items = UpdateItems();
  if (index < 0 || index >= int(items.size())) return;
  Window* control = items[size_t(index)];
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
