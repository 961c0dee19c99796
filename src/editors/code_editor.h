// The multi-line edits that take part in the program's own drag and drop:
// CDragRichEditCtrl, an edit that can be a drag source (the sample-text and
// macro editors build on it), and CMyRichEditCtrl, the editor of feature
// code, which also takes drops: glyphs from the font window and the glyph
// lists, a class from the classes panel and the test text of a picture
// become feature-code text at the caret.
//
// CDragRichEditCtrl routes its own drag: while one runs, mouse moves carry
// it on, the left button's release drops it, a lost capture cancels it and
// the hover timer ticks it. It offers nothing to drag by default
// (GetDragKind 0); a derived editor that does calls StartDrag itself.
//
// CMyRichEditCtrl as a target:
//   WMX_DRAGQUERY       12345 for kinds 2 to 5, else 0
//   WMX_DRAGENTER/LEAVE 0, nothing else
//   WMX_DRAGOVER        the caret goes to the character under the point
//   WMX_DROPSOURCE      the source is remembered
//   WMX_DROP            the dropped text replaces the selection (one undo
//                       takes it back) and the source is forgotten
// and for the panel around it (a CODE_EDITOR_HOST): a right click with the
// left button or Ctrl held puts the caret there and runs the panel's Find;
// gaining the focus makes it the panel's focused editor.
#pragma once

#include <cstdint>

#include "editors/drag_wnd.h"
#include "platform/controls_basic.h"
#include "platform/window.h"

class CMyRichEditCtrl;

// What the panel around a feature-code editor does for it. The panel derives
// from this; an editor whose parent does not simply skips these.
class CODE_EDITOR_HOST {
 public:
  virtual ~CODE_EDITOR_HOST() = default;
  // The panel's Find command, started from the word at the editor's caret.
  virtual void RunFind(CMyRichEditCtrl* editor) = 0;
  // The editor took the keyboard: the panel's editing commands go to it.
  virtual void SetFocusedEditor(CMyRichEditCtrl* editor) = 0;
};

class CDragRichEditCtrl : public DRAG_SOURCE<ui::Edit> {
 public:
  // A multi-line edit child of parent.
  bool Create(uint32_t style, const ui::Rect& rect, ui::Window* parent, int id);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

class CMyRichEditCtrl : public CDragRichEditCtrl {
 public:
  // What the editor answers to the dialog-code query (135): the arrows,
  // Tab, all keys and characters, so that Tab, Enter and the arrows stay in
  // the editor inside a dialog; code is typed with tabs.
  static constexpr ui::LRESULT kDialogCode =
      ui::dlgc::kWantArrows | ui::dlgc::kWantTab | ui::dlgc::kWantAllKeys | ui::dlgc::kWantChars;

  // The window whose drag is being dropped here; null outside a drop.
  ui::Window* dropSource() const { return dropSource_; }

  // The first whole word equal to word in the editor's text from offset from
  // on (see feature_drop_text::FindWholeWord); -1 when there is none.
  int32_t FindWord(const std::string& word, int32_t from, int32_t end, int32_t* wordEnd) const;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // The text a drop of the kind writes; empty for nothing.
  virtual std::string DropText(int kind);
  // The caret to the character at the client point, scrolled into view.
  void PutCaretAt(ui::Point client);

 private:
  CODE_EDITOR_HOST* Host() const;

  ui::Window* dropSource_ = nullptr;
};
