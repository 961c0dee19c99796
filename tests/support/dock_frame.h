// The least frame docking needs, for tests: a site whose layout places its
// bars and gives the rest to its view, recording the commands it gets; and a
// bar of a fixed size, long along its side and thin across it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/window.h"

namespace dock_test {

constexpr const char* kFrameClass = "SxDockTestWindow";

inline void RegisterFrameClass() {
  if (ui::FindWindowClass(kFrameClass)) return;
  ui::WindowClass wc;
  wc.name = kFrameClass;
  wc.backgroundColor = ui::color::kWindow + 1;
  ui::RegisterWindowClass(wc);
}

class TestFrame : public ui::Window, public ui::ControlBarSite {
 public:
  // `owner`: the frame owning this one, as a program's second frame window
  // may be owned by its main frame. `docking`: let bars dock on every side.
  bool Make(const ui::Rect& rect, const std::string& title = "Frame", ui::Window* owner = nullptr,
            bool docking = false) {
    RegisterFrameClass();
    if (!Create(kFrameClass, title, ui::ws::kOverlappedWindow | ui::ws::kVisible, 0, rect, owner,
                0))
      return false;
    if (!view.Create(kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0, ui::Rect{}, this,
                     ui::idw::kPaneFirst))
      return false;
    return !docking || ui::EnableDocking(this, ui::cbrs::kAlignAny);
  }
  void RecalcLayout(bool /*notify*/) override {
    if (inRecalcLayout_) return;
    inRecalcLayout_ = true;
    ui::RepositionBars(this, ui::idw::kControlBarFirst, ui::idw::kControlBarLast,
                       ui::idw::kPaneFirst);
    inRecalcLayout_ = false;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kSize) RecalcLayout(true);
    if (message == ui::msg::kCommand) {
      commands.push_back(ui::LowWord(wParam));
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  ui::Window view;
  std::vector<int> commands;
};

class TestBar : public ui::ControlBar {
 public:
  bool Make(ui::Window* frame, int id, int32_t length = 100, int32_t thickness = 20) {
    length_ = length;
    thickness_ = thickness;
    if (!CreateBar(frame, ui::ws::kVisible, ui::cbrs::kTop | ui::cbrs::kGripper, id,
                   "Bar " + std::to_string(id)))
      return false;
    EnableDocking(ui::cbrs::kAlignAny);
    return true;
  }
  ui::Size CalcFixedLayout(bool stretch, bool horizontal) override {
    ui::Size s = horizontal ? ui::Size{length_, thickness_} : ui::Size{thickness_, length_};
    if (stretch) (horizontal ? s.cx : s.cy) = 32767;
    return s;
  }

 private:
  int32_t length_ = 100;
  int32_t thickness_ = 20;
};

}  // namespace dock_test
