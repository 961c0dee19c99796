// The framework's single-document frame (CKIVFrameWnd) and in-place frame
// (CKIVOleIPFrameWnd), both on the platform's top-level frame. They embed
// the same core as the MDI frame (kiv_frame_core.h) and behave as it does,
// without an MDI client, tabs, the Windows dialog or the framework's dock
// bars, and with these differences:
//
//                             MDI frame         single-document    in-place
//   stored place restored     yes               yes                no
//   LoadFrame loads the       yes               yes                no
//     interface state
//   becomes the main window   the first frame   the first frame    never
//   close                     core saves, then  core saves, then   hidden tear-off bars
//                             the window goes   the window goes    go, then the window
//   a menu on the frame       not drawn under   not drawn under a  drawn (the
//     under a menu bar        a menu bar        visible menu bar   platform's)
//   pre-translation           the core's rows   the core's rows    no context-menu or
//                                                                  system-key rows;
//                                                                  double clicks as presses
//   a popup shown             Window menus      offered to OnShowPopupMenu unless shown
//                             completed         before
//
// There is no in-place server on this platform, so no in-place item is
// ever UI-active and no frame here defers to one.
//
// An in-place frame is made for a document shown inside another program's
// window and is never the program's main frame: it neither reads the main
// frame's stored place and interface state nor writes them when it closes,
// as writing them would replace the main frame's with its own.
#pragma once

#include <cstdint>

#include "framework/kiv_frame_core.h"
#include "platform/frame.h"
#include "platform/runtime_class.h"

// What the two frames share: the platform's frame with a core, the
// messages, commands and context help every framework frame answers.
class KIVPlainFrameBase : public ui::FrameWindow,
                          public KIVFrameworkFrame,
                          public ui::RuntimeObject {
 public:
  ~KIVPlainFrameBase() override;

  CKIVFrameCore& core() override { return m_Impl; }
  const CKIVFrameCore& core() const override { return m_Impl; }
  CKIVMenuBar* GetMenuBar() const { return m_Impl.GetMenuBar(); }

  // Makes the frame from its resource (title, menu and accelerators). False
  // when the window could not be made.
  virtual bool LoadFrame(int32_t resourceId, uint32_t style = ui::ws::kOverlappedWindow) = 0;

  // ---- the platform's slots ----
  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // An accelerator's command (notification 1) is counted, goes to an open
  // popup as Escape instead, or runs a user tool; while customising no
  // command runs. True when taken.
  virtual bool OnCommand(ui::WPARAM wParam, ui::LPARAM lParam);
  // The handler tables' registration stays in view.
  using ui::FrameWindow::OnCommand;
  // Context help (command 57669): the toolbars' help hook while it runs.
  void OnContextHelp();

  // ---- fields ----
  CKIVFrameCore m_Impl;
  bool m_bContextHelp = false;
  // Where the window is made when no stored place says otherwise.
  gfx::Rect m_rectDefault{100, 100, 740, 580};
  // The show command LoadFrame settled on; a frame LoadFrame makes visible
  // shows with it.
  int m_nCmdShow = ui::sw::kShowNormal;

 protected:
  explicit KIVPlainFrameBase(KIVFrameRows rows);
  // The core's LoadFrame, as a main frame or not.
  bool LoadFrameAs(int32_t resourceId, uint32_t style, bool mainFrame);
  // WM_CREATE's work once the window exists (a frame builds its bars here);
  // 0, or -1 to fail the creation.
  virtual int OnCreate() { return 0; }
  // WM_CLOSE: the core saves the interface state and the place; then the
  // window goes.
  virtual void OnClose();

 private:
  KIVFrameRows rows_;
};

class CKIVFrameWnd : public KIVPlainFrameBase {
 public:
  CKIVFrameWnd();
  ~CKIVFrameWnd() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Made at the stored place with the stored show command; the interface
  // state loads through the workspace once the window is whole.
  bool LoadFrame(int32_t resourceId, uint32_t style = ui::ws::kOverlappedWindow) override;

  // While a visible menu bar is attached, the bar shows the menus: a menu
  // put on the frame is not drawn in its non-client area.
  ui::Menu* BarMenu() const override;

};

class CKIVOleIPFrameWnd : public KIVPlainFrameBase {
 public:
  CKIVOleIPFrameWnd();
  ~CKIVOleIPFrameWnd() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Made where asked; only the core's resource id is set.
  bool LoadFrame(int32_t resourceId, uint32_t style = ui::ws::kOverlappedWindow) override;

 protected:
  // Hidden torn-off bars go; then the window.
  void OnClose() override;
};
