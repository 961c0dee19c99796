// The clipboard's picture conversion, shared by the clipboard and the reading
// of another program's picture bytes.
#pragma once

#include <memory>

#include <QtGui/QImage>

#include "platform/graphics.h"

namespace ui {

// An image as an opaque 32-bit bitmap (the unused byte 0); null for a null
// image.
std::unique_ptr<gfx::Bitmap> BitmapFromImage(const QImage& source);

}  // namespace ui
