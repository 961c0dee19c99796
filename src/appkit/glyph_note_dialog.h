// The sticky note of a glyph: a small window that paints its own frame and
// title strip (light yellow, the word "Note", a confirm and a close button)
// in place of a system caption. In edit mode the user changes the text and
// confirms it with Ctrl+Enter or the confirm button; Enter is a line break.
// In view mode the note pops up holding the mouse, shows no buttons and
// closes on the first button release anywhere. Every note opens with the
// size the user last gave one, for as long as the program runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"

namespace app_dialog {
constexpr int32_t kGlyphNote = 401;
}  // namespace app_dialog

class CNoteDlg : public ui::Dialog {
 public:
  static constexpr int kTextEdit = 1799;

  // Where the frame's parts lie, in coordinates of the window rectangle
  // moved to the origin. Right and bottom edges are exclusive.
  struct Layout {
    ui::Rect client;
    ui::Rect strip;  // the title strip
    int32_t buttonSize = 0;
    ui::Rect close;
    ui::Rect confirm;
  };
  // The frame of a window of the given size under a title strip of the
  // given height.
  static Layout LayoutOf(ui::Size window, int32_t captionHeight);
  // The hit code of a point of the window (same coordinates): the client
  // area, the title strip (the caption), else the side it lies beyond; at
  // the corners the left and right sides win, so a corner sizes one way.
  static ui::LRESULT HitTestOf(ui::Point local, ui::Size window, int32_t captionHeight);

  // The size a note opens with; a closing note leaves its own here.
  static ui::Size RememberedSize();
  static void SetRememberedSize(ui::Size size);

  explicit CNoteDlg(ui::Window* parent);
  ~CNoteDlg() override;

  // Set by the caller before the run.
  int32_t x = 0;  // screen position of the window's top-left corner
  int32_t y = 0;
  int viewOnly = 0;  // 1: view mode
  std::string text;  // the note; read back after OK (lines end in CR LF)

  int32_t captionHeight() const { return captionHeight_; }
  int32_t buttonSize() const { return buttonSize_; }

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool PreTranslateMessage(ui::Message& message) override;

 private:
  void PaintFrame(gfx::DrawContext* dc);
  void FitEdit();
  ui::Size WindowSize() const;

  int32_t captionHeight_ = 0;
  std::unique_ptr<gfx::Font> captionFont_;
  int32_t buttonSize_ = 0;
};
