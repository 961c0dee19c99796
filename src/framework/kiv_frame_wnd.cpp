// The framework's single-document and in-place frames.
//
// What both frames answer, before the platform's frame does:
//   command message          OnCommand: accelerators counted, Escape to an open
//                            popup, user tools; nothing while customising
//   menu-char message        a bar's mnemonic: "close the menu, handled" (core)
//   activate                 an open popup's bar drops its hot state on leaving
//                            (core)
//   close                    OnClose: the single-document frame's core saves;
//                            the in-place frame's hidden tear-off bars go
//   destroy                  the frame's accelerator table goes with it (core)
//   KIVTOOLBAR_CREATE        lParam the name (const char*): the new user toolbar
//                            (core)
//   KIVTOOLBAR_DELETE        lParam the bar's window: deletes that user toolbar
//                            (core)
//   command 57669            context help with the toolbars' help hook (core)
#include "framework/kiv_frame_wnd.h"

#include <string>

#include "framework/kiv_menu_bar.h"
#include "platform/context_help.h"
#include "platform/menu.h"

namespace {

// Registered with the program, so that a frame can be made by its name
// before any was made by code.
[[maybe_unused]] const ui::RuntimeClass* const kFrameWndRegisteredClass = CKIVFrameWnd::Class();
[[maybe_unused]] const ui::RuntimeClass* const kOleIPFrameWndRegisteredClass =
    CKIVOleIPFrameWnd::Class();

}  // namespace

// ---------------------------------------------------------------------------
// What the two frames share.

KIVPlainFrameBase::KIVPlainFrameBase(KIVFrameRows rows) : m_Impl(this), rows_(rows) {
  ui::CommandTarget::OnCommand(ui::kContextHelpCommand, [this] { OnContextHelp(); });
}

KIVPlainFrameBase::~KIVPlainFrameBase() {
  if (created()) Destroy();
}

bool KIVPlainFrameBase::LoadFrameAs(int32_t resourceId, uint32_t style, bool mainFrame) {
  KIVFrameLoad how;
  how.mainFrame = mainFrame;
  how.create = [this, resourceId](const std::string& title, uint32_t createStyle,
                                  const gfx::Rect& place) {
    return CreateFrame(title, createStyle, place, nullptr, resourceId);
  };
  how.onCreate = [this] { return OnCreate(); };
  return m_Impl.LoadFrame(resourceId, style, m_rectDefault, &m_nCmdShow, how);
}

bool KIVPlainFrameBase::PreTranslateMessage(ui::Message& message) {
  if (m_Impl.PreTranslateMessage(message, rows_)) return true;
  return ui::FrameWindow::PreTranslateMessage(message);
}

bool KIVPlainFrameBase::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (m_Impl.BeforeCommand(wParam)) {
    case KIVCommandStep::kTaken:
      return true;
    case KIVCommandStep::kDropped:
      return false;
    case KIVCommandStep::kPlatform:
      break;
  }
  ui::FrameWindow::WindowProc(ui::msg::kCommand, wParam, lParam);
  return true;
}

void KIVPlainFrameBase::OnContextHelp() {
  m_Impl.RunContextHelp(&m_bContextHelp);
}

void KIVPlainFrameBase::OnClose() {
  m_Impl.OnCloseFrame();
  ui::FrameWindow::WindowProc(ui::msg::kClose, 0, 0);
}

ui::LRESULT KIVPlainFrameBase::WindowProc(uint32_t message, ui::WPARAM wParam,
                                          ui::LPARAM lParam) {
  ui::LRESULT result = 0;
  if (m_Impl.OnFrameMessage(
          message, wParam, lParam,
          [&] { return ui::FrameWindow::WindowProc(message, wParam, lParam); }, &result))
    return result;
  switch (message) {
    case ui::msg::kCommand:
      OnCommand(wParam, lParam);
      return 0;
    case ui::msg::kClose:
      OnClose();
      return 0;
    default:
      return ui::FrameWindow::WindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// The single-document frame.

CKIVFrameWnd::CKIVFrameWnd() : KIVPlainFrameBase(KIVFrameRows::kMain) {}

CKIVFrameWnd::~CKIVFrameWnd() {
  // The window goes while the frame is whole: its destroy handling is this
  // frame's.
  if (created()) Destroy();
}

const ui::RuntimeClass* CKIVFrameWnd::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVFrameWnd", ui::RuntimeObject::RootClass(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CKIVFrameWnd); });
  return cls;
}

const ui::RuntimeClass* CKIVFrameWnd::GetRuntimeClass() const {
  return Class();
}

bool CKIVFrameWnd::LoadFrame(int32_t resourceId, uint32_t style) {
  return LoadFrameAs(resourceId, style, /*mainFrame=*/true);
}

ui::Menu* CKIVFrameWnd::BarMenu() const {
  CKIVMenuBar* bar = GetMenuBar();
  if (ui::IsWindow(bar) && (bar->style() & ui::ws::kVisible) != 0) return nullptr;
  return ui::FrameWindow::BarMenu();
}

// ---------------------------------------------------------------------------
// The in-place frame.

CKIVOleIPFrameWnd::CKIVOleIPFrameWnd() : KIVPlainFrameBase(KIVFrameRows::kInPlace) {}

CKIVOleIPFrameWnd::~CKIVOleIPFrameWnd() {
  if (created()) Destroy();
}

const ui::RuntimeClass* CKIVOleIPFrameWnd::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVOleIPFrameWnd", ui::RuntimeObject::RootClass(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVOleIPFrameWnd); });
  return cls;
}

const ui::RuntimeClass* CKIVOleIPFrameWnd::GetRuntimeClass() const {
  return Class();
}

bool CKIVOleIPFrameWnd::LoadFrame(int32_t resourceId, uint32_t style) {
  return LoadFrameAs(resourceId, style, /*mainFrame=*/false);
}

void CKIVOleIPFrameWnd::OnClose() {
  // Only the core's clean-up: saving here would write this frame's bars and
  // place over the main frame's.
  m_Impl.DeleteHiddenTearOffBars();
  ui::FrameWindow::WindowProc(ui::msg::kClose, 0, 0);
}
