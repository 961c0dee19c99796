// A single-line edit control that the glyph view lays over its own client
// area to edit a short text where it stands (an anchor's name at its
// label). The view makes it once, hidden, as its child; to edit, it fills in
// the text, places the editor, shows it, gives it the focus and captures the
// mouse to it. The editor ends the editing itself: it hides on Enter, on
// Escape, on a click outside it and on losing the focus, and calls the
// view's CEditWnd::CommitAnchorName on Enter and on every loss of the focus
// (the commit clears the anchor being edited first, so a second one does
// nothing). Keys reach it only as characters: no accelerator of the windows
// around it fires while it has the focus.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls_basic.h"

class CPlaceEdit : public ui::Edit {
 public:
  // What WM_GETDLGCODE answers: every key and character.
  static constexpr ui::LRESULT kDialogCode = 0x85;

  CPlaceEdit() = default;
  ~CPlaceEdit() override;

  // Hides the editor, runs the view's commit when `commit` is set, releases
  // the capture the editor holds and gives the focus back to the parent
  // view (unless another window took it meanwhile).
  void EndEditing(bool commit);

  bool PreTranslateMessage(ui::Message& message) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The fields, in order: the text being edited (the control's text after
  // every change) and a value the owner alone writes and reads (the view
  // keeps the glyph index at which the editing began).
  std::string text;
  int32_t ownerValue = -1;

 protected:
  // The owner's commit: the parent view's CEditWnd::CommitAnchorName (tests
  // watch it here).
  virtual void CommitToOwner();
};
