// An edit control with its own colours, an optional character filter and an
// optional context menu (the property panel, the Multiple Master dialogs).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls_basic.h"
#include "platform/graphics.h"
#include "platform/runtime_class.h"

// Asked for every typed character; a refused character beeps and is
// dropped.
class EDIT_CHAR_FILTER {
 public:
  virtual ~EDIT_CHAR_FILTER() = default;
  virtual bool Accept(uint32_t character) = 0;
};

// Something the owner hangs on the edit; deleted with the control.
class EDIT_ATTACHMENT {
 public:
  virtual ~EDIT_ATTACHMENT() = default;
};

class CEditEx : public ui::Edit, public ui::RuntimeObject {
 public:
  CEditEx();
  ~CEditEx() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // The old background colour. A different colour is stored, the brush made
  // again through CreateBrush and the control redrawn; the same colour
  // changes nothing (no repaint).
  gfx::Color SetBkColor(gfx::Color color);

  gfx::Color backgroundColor() const { return background_; }
  gfx::Color textColor() const { return text_; }
  const gfx::Brush* brush() const { return brush_.get(); }

  // Owned; null: every character is taken.
  std::unique_ptr<EDIT_CHAR_FILTER> filter;
  std::unique_ptr<EDIT_ATTACHMENT> attachment;
  // The menu whose first sub-menu is the context menu, its commands going
  // to the edit; 0: the platform's context menu.
  int32_t contextMenuId = 0;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

 protected:
  // Makes the brush from the background colour.
  virtual void CreateBrush();

  std::unique_ptr<gfx::Brush> brush_;
  gfx::Color background_;
  gfx::Color text_;
};
