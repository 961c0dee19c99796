// A static text with its own colours and font that can act as a link (a
// document, folder or address handed to the desktop's opener on a click) or
// as a switch for another window (shown and hidden on every click). Used by
// the Font Info pages, the property panel, the preferences and the font file
// dialogs. Subclass a template's static (ui::Dialog::BindControl) or create
// one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls_basic.h"
#include "platform/graphics.h"
#include "platform/runtime_class.h"

// What a CStaticEx tells on every click besides its own work.
class STATIC_CLICK_TARGET {
 public:
  virtual ~STATIC_CLICK_TARGET() = default;
  virtual void Activate() = 0;
};

class CStaticEx : public ui::Static, public ui::RuntimeObject {
 public:
  // The cursor shown over the control when handCursor is set.
  static constexpr int32_t kHandCursor = 485;
  // The text colour once the link was opened.
  static constexpr gfx::Color kVisitedColor = 0xC08000;

  CStaticEx();
  ~CStaticEx() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // The owner sets these directly.
  ui::Window* companion = nullptr;  // shown or hidden on every click
  ui::Window* notifyWindow = nullptr;
  uint32_t notifyMessage = 0;  // 0: none; sent with notifyWParam and lParam 0
  int notifyWParam = 0;
  STATIC_CLICK_TARGET* clickObject = nullptr;
  int handCursor = 0;  // nonzero: cursor 485 over the control, else the arrow

  // The old background colour; the new one is stored, the brush made again
  // and the control redrawn.
  gfx::Color SetBkColor(gfx::Color color);
  // The old text colour; the new one is stored and the control redrawn.
  gfx::Color SetTextColor(gfx::Color color);
  // Replaces the control's own font by one made from the description and
  // redraws; null does nothing.
  void SetFont(const gfx::Font* description);
  // Empty: no link.
  void SetLink(const std::string& link);

  const std::string& link() const { return link_; }
  bool visited() const { return visited_ != 0; }
  gfx::Color backgroundColor() const { return background_; }
  gfx::Color textColor() const { return text_; }
  gfx::Color visitedColor() const { return visitedText_; }
  const gfx::Brush* brush() const { return brush_.get(); }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

 private:
  void OnClicked();

  std::unique_ptr<gfx::Brush> brush_;
  int visited_ = 0;
  std::string link_;
  gfx::Color background_;
  gfx::Color text_;
  gfx::Color visitedText_ = kVisitedColor;
  std::unique_ptr<gfx::Font> font_;
};
