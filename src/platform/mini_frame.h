// Mini frames: small-caption tool windows owned by a frame (floating
// palettes, floating bars). With mfs::kSyncActive a mini frame follows its
// frame: its caption is active exactly while the frame or one of the frame's
// following mini frames is active, the frame's caption stays active while the
// mini frame has the focus, and it hides while the frame is minimised and
// comes back when the frame is restored.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace ui {

// Style bits of mini frames (the low word of the window style).
namespace mfs {
constexpr uint32_t kSyncActive = 0x0100;   // follows its frame's activation
constexpr uint32_t k4ThickFrame = 0x0200;  // resizable from the four sides only
constexpr uint32_t kThickFrame = 0x0400;   // resizable
}  // namespace mfs

class MiniFrameWindow : public Window {
 public:
  static constexpr const char* kClassName = "MiniFrame";

  MiniFrameWindow();
  ~MiniFrameWindow() override;

  // Creates the mini frame as a pop-up owned by `owner`'s top-level window,
  // with a small caption; `rect` is the window rectangle in screen
  // coordinates. mfs::kThickFrame in the style gives a sizing border.
  bool CreateMiniFrame(const std::string& title, uint32_t style, const Rect& rect, Window* owner,
                       int id = 0);

  // Whether its caption is drawn active now.
  bool captionActive() const { return captionActive_; }
  // Whether it is hidden because its frame is minimised.
  bool hiddenWithFrame() const { return hiddenWithFrame_; }

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // Whether it shows again when the frame is restored (its contents may
  // have come or gone meanwhile).
  void SetShowOnRestore(bool show) { hiddenWithFrame_ = show; }

 private:
  bool FollowsFrame() const;
  // Whether `w` is the frame or another mini frame that follows it.
  bool IsOfFrameFamily(const Window* w) const;
  void SetCaption(bool active);

  bool captionActive_ = false;
  bool hiddenWithFrame_ = false;
};

}  // namespace ui
