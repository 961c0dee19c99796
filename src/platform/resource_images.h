// Icon and bitmap resources as the drawing layer's icons and bitmaps.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"
#include "resources/resources.h"

namespace gfx {

// The icon's small and large pictures, each taken only where it has exactly
// that size; transparent pixels let the screen show through. Null when the
// module holds no such icon.
std::unique_ptr<Icon> LoadResourceIcon(int32_t id, res::ModuleId module = res::kProgramModule);

// The bitmap resource as a 32-bit bitmap of its colours as they are, every
// pixel opaque; null when the module holds no such bitmap or its picture is
// not whole.
std::unique_ptr<Bitmap> LoadResourceBitmap(int32_t id, res::ModuleId module = res::kProgramModule);

}  // namespace gfx
