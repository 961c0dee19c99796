// "Edit Button Image": a toolbar button image painted pixel by pixel in an
// enlarged grid, with pencil, fill, colour picker, line, rectangle and
// ellipse, a colour bar, copy, paste and clear, and a 1:1 preview. It edits
// its caller's bitmap in place. The pixel mapping, the inclusive shapes and
// the paste placement are plain functions, tested without windows.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace gfx {
class Bitmap;
}

namespace kiv_dialog {
constexpr int32_t kEditButtonImage = 16133;
}  // namespace kiv_dialog

class CKIVEditButtonImageDlg : public ui::Dialog {
 public:
  // Edits `bitmap` (not owned) of `bitsPerPixel`.
  CKIVEditButtonImageDlg(gfx::Bitmap* bitmap, ui::Window* parent, int bitsPerPixel = 0);
  ~CKIVEditButtonImageDlg() override;
};
