#include "appkit/static_ex.h"

#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/process_launch.h"

namespace {
namespace static_ex {
// Registered with the program, so that the class is known by name before
// any code made one.
[[maybe_unused]] const ui::RuntimeClass* const kStaticExRegisteredClass = CStaticEx::Class();
}  // namespace static_ex
}  // namespace

CStaticEx::CStaticEx()
    : background_(ui::GetSysColor(ui::color::kButtonFace)),
      text_(ui::GetSysColor(ui::color::kWindowText)) {
  brush_ = gfx::Brush::Solid(background_);
}

CStaticEx::~CStaticEx() {
  // The window goes while the object is whole: it may still hold the font.
  if (created()) Destroy();
}

const ui::RuntimeClass* CStaticEx::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CStaticEx", ui::RuntimeObject::RootClass(), 0xFFFF,
                               [] { return static_cast<ui::RuntimeObject*>(new CStaticEx); });
  return cls;
}

const ui::RuntimeClass* CStaticEx::GetRuntimeClass() const {
  return Class();
}

gfx::Color CStaticEx::SetBkColor(gfx::Color color) {
  const gfx::Color old = background_;
  background_ = color;
  brush_ = gfx::Brush::Solid(background_);
  if (created()) Invalidate();
  return old;
}

gfx::Color CStaticEx::SetTextColor(gfx::Color color) {
  const gfx::Color old = text_;
  text_ = color;
  if (created()) Invalidate();
  return old;
}

void CStaticEx::SetFont(const gfx::Font* description) {
  if (description == nullptr) return;
  // The control is given the new font before the old one goes, so that it
  // never holds a font that is gone.
  auto font = std::make_unique<gfx::Font>(*description);
  if (created()) ui::Window::SetFont(font.get(), true);
  font_ = std::move(font);
}

void CStaticEx::SetLink(const std::string& link) {
  link_ = link;
}

ui::LRESULT CStaticEx::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kSetCursor) {
    ui::SetCursor(handCursor != 0 ? ui::LoadCursor(kHandCursor)
                                  : ui::LoadStandardCursor(ui::cursor_id::kArrow));
    return 1;
  }
  return ui::Static::WindowProc(message, wParam, lParam);
}

bool CStaticEx::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                              ui::LRESULT* result) {
  if (message == ui::msg::kCtlColorStatic) {
    auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
    gfx::Color ink = text_;
    if (!link_.empty()) {
      // A static reports clicks only with the notify style; a link needs them.
      if (!(style() & ui::ss::kNotify)) ModifyStyle(0, ui::ss::kNotify);
      if (visited_ != 0) ink = visitedText_;
    }
    if (dc != nullptr) {
      dc->SetTextColor(ink);
      dc->SetBkColor(background_);
    }
    if (result) *result = reinterpret_cast<ui::LRESULT>(brush_.get());
    return true;
  }
  if (message == ui::msg::kCommand && ui::HighWord(wParam) == ui::stn::kClicked) {
    OnClicked();
    if (result) *result = 0;
    return true;
  }
  return ui::Static::OnChildNotify(message, wParam, lParam, result);
}

void CStaticEx::OnClicked() {
  if (companion != nullptr && ui::IsWindow(companion))
    companion->Show(companion->IsVisible() ? ui::sw::kHide : ui::sw::kShow);
  if (clickObject != nullptr) clickObject->Activate();
  // What the owner asked to hear of is read before the link opens: the
  // message box runs a loop of its own.
  ui::Window* const target = notifyWindow;
  const uint32_t message = notifyMessage;
  const int wParam = notifyWParam;
  if (!link_.empty()) {
    // The link goes to the desktop's opener as one argument: no character of
    // it is read by a shell.
    const std::string link = link_;
    if (!ui::OpenWithDesktop(link, "")) {
      ui::MessageBeep(0);
      ui::MessageBox(this, "Unable to open " + link + ".", std::string(),
                     ui::mb::kOk | ui::mb::kIconInformation);
    } else {
      visited_ = 1;
      if (ui::IsWindow(this)) Invalidate();
    }
  }
  if (message != 0) ui::SendMessage(target, message, ui::WPARAM(intptr_t(wParam)), 0);
}
