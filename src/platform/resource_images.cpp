/*
 * Copies loaded icon and bitmap pictures pixel by pixel into drawing-layer bitmaps. An icon is
 * assembled from two separately loaded images, small and large, each a 32-bit colour bitmap with a
 * 1-bit mask; a plain bitmap needs no mask.
 */
#include "platform/resource_images.h"

#include <utility>

namespace gfx {
namespace {

IconImage ResourceIconImage(int32_t id, res::IconSize size, int32_t side, res::ModuleId module) {
  IconImage result;
  res::PICTURE picture;
  // A picture of another size is refused, not scaled; its image then stays without bitmaps.
  if (!res::LoadIconPicture(id, size, &picture, module) || picture.width != side ||
      picture.height != side)
    return result;
  auto color = Bitmap::Create(side, side, 32);
  auto mask = Bitmap::Create(side, side, 1);
  if (!color || !mask) return result;
  // Where the mask is white the screen shows through the black colour.
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      // Rows follow one another without padding: with side 16, pixel (3, 2) is at 2 * 16 + 3 = 35.
      const size_t i = size_t(y) * size_t(side) + size_t(x);
      const bool opaque = picture.opaque[i] != 0;
      color->SetPixel(x, y, opaque ? Color(picture.colors[i]) : Color(0x000000));
      mask->SetPixel(x, y, opaque ? Color(0x000000) : Color(0xFFFFFF));
    }
  }
  result.color = std::move(color);
  result.mask = std::move(mask);
  return result;
}

}  // namespace

std::unique_ptr<Icon> LoadResourceIcon(int32_t id, res::ModuleId module) {
  return Icon::Create(ResourceIconImage(id, res::IconSize::kSmall, Icon::kSmallSize, module),
                      ResourceIconImage(id, res::IconSize::kLarge, Icon::kLargeSize, module));
}

std::unique_ptr<Bitmap> LoadResourceBitmap(int32_t id, res::ModuleId module) {
  res::PICTURE picture;
  // The exact count keeps the index below in range: a 3 by 2 picture must bring 6 colours.
  if (!res::LoadBitmapPicture(id, &picture, module) || picture.width <= 0 || picture.height <= 0 ||
      picture.colors.size() != size_t(picture.width) * size_t(picture.height))
    return nullptr;
  auto bitmap = Bitmap::Create(picture.width, picture.height, 32);
  if (!bitmap) return nullptr;
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x)
      bitmap->SetPixel(x, y, picture.colors[size_t(y) * size_t(picture.width) + size_t(x)]);
  return bitmap;
}

}  // namespace gfx
