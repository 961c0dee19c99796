// The General and Font Window pages of the Options sheet, and the rules by
// which they move values between the preferences record and what they show.
#pragma once

#include <cstdint>

#include "appkit/options_page.h"

struct PROGRAM_OPTIONS;

namespace app_dialog {
constexpr int32_t kOptionsGeneral = 27288;
constexpr int32_t kOptionsFontWindow = 550;
}  // namespace app_dialog

// The General page (template 27288).
class COptEditPage : public COptionsPage {
 public:
  explicit COptEditPage(const PROGRAM_OPTIONS& options);
  ~COptEditPage() override;

  // The active glyph window (null: none): its view takes the grid steps at
  // once when the page stores.
  void SetGlyphWindow(ui::Window* window) { glyphWindow_ = window; }
  // The application's flag that enables "Allow to enter Unicode strings".
  void SetNtFamily(bool ntFamily) { ntFamily_ = ntFamily; }

  void Store(PROGRAM_OPTIONS& options) override;

 private:
  ui::Window* glyphWindow_ = nullptr;
  bool ntFamily_ = true;
};

// The Font Window page (template 550).
class COptFontWindow : public COptionsPage {
 public:
  explicit COptFontWindow(const PROGRAM_OPTIONS& options);
  ~COptFontWindow() override;

  void Store(PROGRAM_OPTIONS& options) override;
};
