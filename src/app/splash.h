// The splash window: the program's picture (bitmap 326 with the label 343 on
// it) shown while the program starts, and again as the About box. It closes
// itself at the first tick of its timer when asked to, and at the first click
// or key press: the application offers every message it takes from the queue
// to InterceptMessage (a pre-translate hook), which closes the splash and
// keeps a click or key meant for the splash itself, while one meant for
// another window still reaches that window.
//
// There is at most one splash window; it deletes itself when its window is
// destroyed.
#pragma once

#include <memory>

#include "platform/graphics.h"
#include "platform/window.h"

class CSplashWnd : public ui::Window {
 public:
  // Bitmap resources and the title text.
  static constexpr int32_t kPictureId = 326;
  static constexpr int32_t kLabelId = 343;
  static constexpr int32_t kTitleId = 128;
  // Where the label goes: this far from the picture's right edge, this far
  // down.
  static constexpr int32_t kLabelRightMargin = 16;
  static constexpr int32_t kLabelTop = 80;
  // The timer that closes the splash, and its period.
  static constexpr uintptr_t kTimerId = 1;
  static constexpr uint32_t kTimerMs = 750;

  static void SetEnabled(bool enabled);
  // Shows the splash, owned by `parent` (may be null), unless it is disabled
  // or one is shown already. With `timer` it closes itself after 750 ms.
  static void ShowSplash(ui::Window* parent, bool timer);
  // True when the message was a click or key meant for the splash window,
  // which it then closed; any click or key closes it.
  static bool InterceptMessage(const ui::Message& message);
  static void CloseSplash();
  static CSplashWnd* Current();  // the one splash window, or null

  ~CSplashWnd() override;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The picture the window shows, at its own size.
  const gfx::Bitmap* picture() const { return picture_.get(); }

 private:
  CSplashWnd() = default;
  bool Make(ui::Window* parent, bool timer);
  void OnCreate();
  void OnPaint();

  std::shared_ptr<const gfx::Bitmap> picture_;
  bool timer_ = false;
};
