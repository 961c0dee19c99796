// The floating frame of the Type 1 hinting preview: a mini frame owned by
// the glyph window's frame that holds the stand-in panel and paints the
// preview text with the written font. Its place and the user's show choice
// are kept under "General" between runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mini_frame.h"
#include "tools/hint_preview_panel.h"

class T1_PREVIEW_FRAME : public ui::MiniFrameWindow {
 public:
  static constexpr int32_t kTitle = 150;
  static constexpr const char* kSection = "General";
  static constexpr const char* kPosXKey = "ATM_PreviewPosX";
  static constexpr const char* kPosYKey = "ATM_PreviewPosY";
  static constexpr const char* kShowKey = "ATM_PreviewShow";
  // The stored place lies below the view's top edge by this much by default.
  static constexpr int32_t kDefaultDrop = 100;
  // The client area the panel draws in.
  static constexpr int32_t kClientWidth = 320;
  static constexpr int32_t kClientHeight = 96;

  // The panel, bound to the frame: visible with it, redrawn with it.
  class PANEL : public T1_FACE_PANEL {
   public:
    explicit PANEL(T1_PREVIEW_FRAME* frame) : frame_(frame) {}
    bool Visible() const override;
    void SetVisible(bool on) override;
    void Redraw() override;
    void SetFontName(const std::string& name) override;

   private:
    T1_PREVIEW_FRAME* frame_;
  };

  T1_PREVIEW_FRAME();
  ~T1_PREVIEW_FRAME() override;

  // The stored place: x defaults to the view's left screen edge and y to its
  // top + kDefaultDrop; each is held to the screen's size, compared unsigned
  // so that a negative value also lands at the far edge.
  static ui::Point StoredPlace(const ui::Rect& viewScreen, ui::Size screen);
  static bool StoredShow();

  // Creates the frame hidden at the stored place, owned by `owner`.
  bool CreateFrame(ui::Window* owner, const ui::Rect& viewScreen);
  // Stores the top-left corner and the show choice.
  void SavePlace(bool shown);

  PANEL& panel() { return panel_; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Paint();

  PANEL panel_;
};
