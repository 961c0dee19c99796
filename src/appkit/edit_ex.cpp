#include "appkit/edit_ex.h"

#include "platform/menu.h"

namespace {
namespace edit_ex {
// Registered with the program, so that the class is known by name before
// any code made one.
[[maybe_unused]] const ui::RuntimeClass* const kEditExRegisteredClass = CEditEx::Class();
}  // namespace edit_ex
}  // namespace

CEditEx::CEditEx()
    : background_(ui::GetSysColor(ui::color::kWindow)),
      text_(ui::GetSysColor(ui::color::kWindowText)) {
  // Made here by this class's own way: a derived class's is not there yet.
  CEditEx::CreateBrush();
}

CEditEx::~CEditEx() {
  // The window goes while the object is whole: its last messages are this
  // class's, and the filter and the attachment outlive it.
  if (created()) Destroy();
}

const ui::RuntimeClass* CEditEx::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CEditEx", ui::RuntimeObject::RootClass(), 0xFFFF,
                               [] { return static_cast<ui::RuntimeObject*>(new CEditEx); });
  return cls;
}

const ui::RuntimeClass* CEditEx::GetRuntimeClass() const {
  return Class();
}

void CEditEx::CreateBrush() {
  brush_ = gfx::Brush::Solid(background_);
}

gfx::Color CEditEx::SetBkColor(gfx::Color color) {
  const gfx::Color old = background_;
  if (color == background_) return old;
  background_ = color;
  brush_.reset();
  CreateBrush();
  if (created()) Invalidate();
  return old;
}

ui::LRESULT CEditEx::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kChar:
      if (filter && !filter->Accept(uint32_t(wParam))) {
        ui::MessageBeep(0);
        return 0;
      }
      break;
    case ui::msg::kContextMenu:
      if (contextMenuId != 0) {
        std::unique_ptr<ui::Menu> menu = ui::Menu::Load(contextMenuId);
        ui::Menu* popup = menu ? menu->GetSubMenu(0) : nullptr;
        if (popup != nullptr) {
          const ui::Point at = ui::LParamToPoint(lParam);
          ui::TrackPopupMenu(popup, ui::tpm::kLeftAlign | ui::tpm::kRightButton, at.x, at.y, this);
          return 0;
        }
      }
      break;
    default:
      break;
  }
  return ui::Edit::WindowProc(message, wParam, lParam);
}

bool CEditEx::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                            ui::LRESULT* result) {
  // A read-only or disabled edit asks as a static does.
  if (message == ui::msg::kCtlColorEdit || message == ui::msg::kCtlColorStatic) {
    if (auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam)) {
      dc->SetTextColor(text_);
      dc->SetBkColor(background_);
    }
    if (result) *result = reinterpret_cast<ui::LRESULT>(brush_.get());
    return true;
  }
  return ui::Edit::OnChildNotify(message, wParam, lParam, result);
}
