// A panel's small toolbar, the update record that carries the panel's idle
// command update to its buttons, and the framework button that shows the
// macro folder's icon.
#include "appkit/panel_toolbar.h"

#include <memory>
#include <optional>

#include "platform/graphics.h"
#include "platform/resource_images.h"

// ---------------------------------------------------------------------------
// The panel's toolbar.

CMyToolBarCtrl::CMyToolBarCtrl() = default;
CMyToolBarCtrl::~CMyToolBarCtrl() = default;

const ui::RuntimeClass* CMyToolBarCtrl::Class() {
  // Known by name, never made from it.
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CMyToolBarCtrl", nullptr, 0xFFFF, {});
  return cls;
}

int CMyToolBarCtrl::LoadToolBar(int32_t resourceId, res::ModuleId module) {
  // The control refuses a missing resource, one that claims more items than
  // it holds and images without a width or height, and then adds nothing.
  return ui::ToolBarCtrl::LoadToolBar(resourceId, module) ? 1 : 0;
}

void CMyToolBarCtrl::OnUpdateCmdUI(ui::CommandTarget* target) {
  if (target == nullptr || !ui::IsWindow(this)) return;
  CToolCtrlCmdUI host(this);
  // A handler may change the buttons or destroy the toolbar: the count and
  // the window are looked at again on every step.
  for (int i = 0; ui::IsWindow(this) && i < host.CommandUICount(); ++i) {
    const uint32_t id = host.CommandUIId(i);
    if (id == 0) continue;
    ui::CommandUI ui;
    ui.id = id;
    ui.index = i;
    ui.host = &host;
    // The panel alone answers: the buttons are its own, whatever the frame
    // or the application would say about the same commands.
    target->OnUpdateCmdMsg(&ui);
    if (!ui.handled) ui.enabled = target->HasCommandHandler(id);
    if (ui::IsWindow(this)) ui.Apply();
  }
}

// ---------------------------------------------------------------------------
// The update record.

CToolCtrlCmdUI::CToolCtrlCmdUI(ui::ToolBarCtrl* toolbar) : toolbar_(toolbar) {}

int CToolCtrlCmdUI::CommandUICount() const {
  return ui::IsWindow(toolbar_) ? toolbar_->GetButtonCount() : 0;
}

uint32_t CToolCtrlCmdUI::CommandUIId(int index) const {
  ui::ToolBarButton button;
  if (!ui::IsWindow(toolbar_) || !toolbar_->GetButton(index, &button)) return 0;
  if (button.style & ui::btns::kSep) return 0;
  return uint32_t(button.command);
}

void CToolCtrlCmdUI::ApplyCommandUI(int /*index*/, const ui::CommandUI& ui) {
  if (!ui::IsWindow(toolbar_)) return;
  const int command = int(ui.id);
  if (ui.enabled) toolbar_->EnableButton(command, *ui.enabled);
  // A radio mark is a check on a button. Any state above 0 checks the
  // button: the indeterminate one as well, which a panel's buttons do not
  // show. A text has no place on a button.
  std::optional<int> state = ui.check;
  if (ui.radio) state = *ui.radio ? 1 : 0;
  if (state) toolbar_->CheckButton(command, *state > 0);
}

// ---------------------------------------------------------------------------
// The icon button.

namespace {

// Icon 385 as the drawing layer's icon, made once for the process; null
// when the program carries no such icon.
const gfx::Icon* MacroFolderIcon() {
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(CMyToolbarImage::kIconId);
  return icon.get();
}

// Known by name from the start, so that a stored toolbar holding one loads
// before the program has made one.
[[maybe_unused]] const ui::RuntimeClass* const kMyToolbarImageRegisteredClass =
    CMyToolbarImage::Class();

}  // namespace

CMyToolbarImage::CMyToolbarImage(uint32_t commandId) : icon_(MacroFolderIcon()) {
  m_nCommand = commandId;
}

CMyToolbarImage::~CMyToolbarImage() = default;

const ui::RuntimeClass* CMyToolbarImage::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CMyToolbarImage", CKIVToolbarButton::Class(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CMyToolbarImage); });
  return cls;
}

const ui::RuntimeClass* CMyToolbarImage::GetRuntimeClass() const {
  return Class();
}

void CMyToolbarImage::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*, bool, bool,
                           bool, bool, bool) {
  // Only the picture: no frame, caption or highlight, whatever the state.
  if (icon_ != nullptr)
    gfx::DrawIcon(dc, rect.left, rect.top, *icon_, gfx::Icon::kSmallSize, gfx::Icon::kSmallSize);
}

gfx::Size CMyToolbarImage::MeasureSize(gfx::DrawContext&, gfx::Size, bool) {
  return gfx::Size{kWidth, kHeight};
}
