// The dialog bar. The template's controls live in a child dialog inside the
// bar, so that they get a dialog's keyboard handling and font; that dialog
// hands every command and notification to the frame instead of acting on OK
// or Cancel itself, and asks the bar how its initialisation ends.
#include "framework/kiv_dialog_bar.h"

#include <algorithm>
#include <limits>

#include "framework/kiv_global_data.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"

namespace {
namespace dialog_bar {

int ClampToInt(int64_t v) {
  return int(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The bar's background, also behind its controls.
bool FillBarFace(ui::Window* window, ui::WPARAM wParam) {
  auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
  const gfx::Brush* face = KIVGlobal().brBtnFace;
  if (dc == nullptr || face == nullptr) return false;
  dc->FillRect(window->GetClientRect(), face);
  return true;
}

}  // namespace dialog_bar
}  // namespace

class CKIVDialogBar::ContentsDialog : public ui::Dialog {
 public:
  explicit ContentsDialog(CKIVDialogBar* bar) : bar_(bar) {}

  bool OnCommand(int commandId, int code, ui::Window* control) override {
    if (ui::Window* frame = Frame())
      frame->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(commandId), uint16_t(code)),
                  reinterpret_cast<ui::LPARAM>(control));
    return true;
  }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case ui::msg::kInitDialog:
        // The dialog's own initialisation first; the bar answers.
        ui::Dialog::WindowProc(message, wParam, lParam);
        return bar_->Send(message, wParam, lParam);
      case ui::msg::kNotify: {
        ui::LRESULT reflected = 0;
        if (ui::ReflectToChild(this, message, wParam, lParam, &reflected)) return reflected;
        ui::Window* frame = Frame();
        return frame != nullptr ? frame->Send(message, wParam, lParam) : 0;
      }
      case ui::msg::kEraseBackground:
        if (dialog_bar::FillBarFace(this, wParam)) return 1;
        break;
      default:
        break;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  // The frame the bar belongs to (also while it floats), else its parent.
  ui::Window* Frame() const {
    if (auto* site = dynamic_cast<ui::Window*>(bar_->GetDockSite()); ui::IsWindow(site))
      return site;
    return bar_->GetParent();
  }
  CKIVDialogBar* bar_;
};

namespace {
namespace dialog_bar {
// Registered with the program, so that a stored state or a plug-in can make
// the bar by name before any was made by code.
[[maybe_unused]] const ui::RuntimeClass* const kDialogBarRegisteredClass = CKIVDialogBar::Class();
}  // namespace dialog_bar
}  // namespace

CKIVDialogBar::CKIVDialogBar() = default;

CKIVDialogBar::~CKIVDialogBar() {
  // Destroyed while the object is whole: the contents go with the bar's
  // window, before their object does.
  Destroy();
}

const ui::RuntimeClass* CKIVDialogBar::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVDialogBar", CKIVSizingControlBar::Class(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CKIVDialogBar); });
  return cls;
}

const ui::RuntimeClass* CKIVDialogBar::GetRuntimeClass() const {
  return Class();
}

// ---------------------------------------------------------------------------
// Creation.

bool CKIVDialogBar::Create(ui::Window* parent, int32_t templateId, uint32_t style, int id,
                           bool sizing, bool hasCaption, res::ModuleId module) {
  const ui::DialogTemplate* dialogTemplate = ui::FindDialogTemplate(templateId, module);
  if (dialogTemplate == nullptr) return false;
  if (!CreateIndirect(parent, *dialogTemplate, style, id, sizing, hasCaption)) return false;
  m_nTemplateId = templateId;
  m_nTemplateModule = module;
  return true;
}

bool CKIVDialogBar::CreateIndirect(ui::Window* parent, const ui::DialogTemplate& dialogTemplate,
                                   uint32_t style, int id, bool sizing, bool hasCaption) {
  if (created() || !ui::IsWindow(parent)) return false;
  m_bSizing = sizing;
  m_nTemplateId = 0;
  m_nTemplateModule = res::kProgramModule;
  // The template's size is known once its controls are made, and they are
  // made inside the bar: the sizes follow below.
  if (!CKIVSizingControlBar::Create(dialogTemplate.caption, parent, {0, 0}, hasCaption, id, style))
    return false;

  ui::DialogTemplate inner = dialogTemplate;
  inner.style = (inner.style & ~(ui::ws::kPopup | ui::ws::kCaption | ui::ws::kSysMenu |
                                 ui::ws::kThickFrame | ui::ds::kModalFrame | ui::ds::kCenter)) |
                ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
  inner.exStyle |= ui::wsx::kControlParent;
  inner.units.x = 0;
  inner.units.y = 0;
  contents_ = std::make_unique<ContentsDialog>(this);
  if (!contents_->CreateIndirect(inner, this) || !ui::IsWindow(this)) {
    Destroy();
    contents_.reset();
    return false;
  }
  // The template's controls are all there now and stay: the idle pass walks
  // this list rather than the contents' children.
  items_.clear();
  for (ui::Window* control : ui::DialogControls(contents_.get())) {
    const int itemId = control->id();
    if (itemId == 0 || itemId == -1 || itemId == 0xFFFF) continue;
    if (control->className() == ui::control_class::kStatic) continue;
    items_.push_back(control);
  }
  const gfx::Rect r = contents_->GetWindowRect();
  m_sizeDefault = {r.Width(), r.Height()};
  m_szHorz = m_szVert = m_szFloat = m_sizeDefault;
  PlaceContents();
  return true;
}

void CKIVDialogBar::PlaceContents() {
  if (!contents_ || !ui::IsWindow(contents_.get())) return;
  gfx::Rect inside = GetClientRect();
  CalcInsideRect(&inside, IsHorizontal());
  contents_->SetWindowPos(nullptr, std::max(0, inside.left), std::max(0, inside.top), 0, 0,
                          ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

ui::Window* CKIVDialogBar::GetDlgItem(int itemId) const {
  return contents_ && ui::IsWindow(contents_.get()) ? contents_->GetDlgItem(itemId) : nullptr;
}

ui::Dialog* CKIVDialogBar::Contents() const {
  return contents_.get();
}

bool CKIVDialogBar::SetOccDialogInfo(KIVOccDialogInfo* info) {
  m_pOccDialogInfo = info;
  return true;
}

// ---------------------------------------------------------------------------
// Layout.

ui::Size CKIVDialogBar::CalcFixedLayout(bool stretch, bool horizontal) {
  if (m_bSizing) return CKIVSizingControlBar::CalcFixedLayout(stretch, horizontal);
  int64_t cx = m_sizeDefault.cx;
  int64_t cy = m_sizeDefault.cy;
  if (stretch) (horizontal ? cx : cy) = 32767;
  // The inside rectangle of nothing is the borders, negative.
  gfx::Rect inside{0, 0, 0, 0};
  CalcInsideRect(&inside, horizontal);
  cx -= inside.Width();
  cy -= inside.Height();
  // The sizing bar draws its border, edges and caption outside the client
  // area, where a platform bar has none: without them the template's last
  // rows and columns would be cut off.
  cx += ncFrame_.cx;
  cy += ncFrame_.cy;
  const ui::Size bar = ui::ControlBar::CalcFixedLayout(stretch, horizontal);
  return {std::max(bar.cx, dialog_bar::ClampToInt(cx)),
          std::max(bar.cy, dialog_bar::ClampToInt(cy))};
}

ui::Size CKIVDialogBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  if (m_bSizing) return CKIVSizingControlBar::CalcDynamicLayout(length, mode);
  return ui::ControlBar::CalcDynamicLayout(length, mode);
}

// ---------------------------------------------------------------------------
// The idle update of the controls.

void CKIVDialogBar::OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) {
  m_bDisableIfNoHandler = disableIfNoHandler;
  ui::UpdateHostCommandUI(target, this);
}

ui::Window* CKIVDialogBar::UpdateItem(int index) const {
  if (index < 0 || index >= CommandUICount()) return nullptr;
  ui::Window* control = items_[size_t(index)];
  return ui::IsWindow(control) ? control : nullptr;
}

int CKIVDialogBar::CommandUICount() const {
  return contents_ && ui::IsWindow(contents_.get()) ? int(items_.size()) : 0;
}

uint32_t CKIVDialogBar::CommandUIId(int index) const {
  ui::Window* control = UpdateItem(index);
  return control != nullptr ? uint32_t(control->id()) : 0;
}

void CKIVDialogBar::ApplyCommandUI(int index, const ui::CommandUI& ui) {
  ui::Window* control = UpdateItem(index);
  if (control == nullptr) return;
  if (ui.enabled && control->IsEnabled() != *ui.enabled) control->Enable(*ui.enabled);
  if (ui.check) control->Send(ui::bm::kSetCheck, ui::WPARAM(*ui.check));
  if (ui.radio) control->Send(ui::bm::kSetCheck, *ui.radio ? 1 : 0);
  if (ui.text && control->GetText() != *ui.text) control->SetText(*ui.text);
}

// ---------------------------------------------------------------------------
// Messages.

ui::LRESULT CKIVDialogBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kEraseBackground:
      if (dialog_bar::FillBarFace(this, wParam)) return 1;
      break;
    case ui::msg::kInitDialog:
      // Embedded objects would be made here from the template and the
      // record given; this platform has none, so the answer is always yes.
      CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      return 1;
    case ui::msg::kNcCalcSize: {
      auto* rect = reinterpret_cast<gfx::Rect*>(lParam);
      const gfx::Rect window = rect != nullptr ? *rect : gfx::Rect{};
      const ui::LRESULT r = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      // The frame changes with the side: it is learnt as the bar moves
      // there, and the layout docking asks for on the idle pass uses it. A
      // window too small for its frame tells nothing about it.
      if (rect != nullptr && rect->Width() > 0 && rect->Height() > 0)
        ncFrame_ = {window.Width() - rect->Width(), window.Height() - rect->Height()};
      return r;
    }
    case ui::msg::kSize: {
      const ui::LRESULT r = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      PlaceContents();
      return r;
    }
    default:
      break;
  }
  return CKIVSizingControlBar::WindowProc(message, wParam, lParam);
}
