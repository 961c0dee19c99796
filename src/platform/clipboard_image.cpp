#include "platform/clipboard_image.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include "platform/clipboard_image_internal.h"
#include "platform/picture_decode.h"

namespace ui {

namespace {

// The decoder of a type, and only that one.
const char* ClipboardImageFormat(std::string_view mimeType) {
  if (mimeType == "image/png") return "png";
  if (mimeType == "image/bmp" || mimeType == "image/x-bmp") return "bmp";
  return nullptr;
}

}  // namespace

bool IsClipboardImageType(std::string_view mimeType) {
  return ClipboardImageFormat(mimeType) != nullptr;
}

std::unique_ptr<gfx::Bitmap> ClipboardImageFromBytes(std::string_view mimeType,
                                                     std::span<const uint8_t> bytes) {
  const char* format = ClipboardImageFormat(mimeType);
  if (format == nullptr || bytes.empty() || bytes.size() > size_t(INT32_MAX)) return nullptr;
  // A PNG's chunks are walked to their end first: a chunk whose length
  // passes the bytes would have its decoder ask for that much memory.
  if (std::string_view(format) == "png") {
    gfx::PictureInfo info;
    if (gfx::ReadPictureInfo(bytes.data(), bytes.size(), &info) != gfx::picture_result::kOk ||
        info.format != gfx::PictureFormat::kPng)
      return nullptr;
  }
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            qsizetype(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  // The header's size first: nothing is decoded for a picture over the
  // limit, whatever the bytes claim further on.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() <= 0 || size.height() <= 0 ||
      size.width() > gfx::kMaxPictureSide || size.height() > gfx::kMaxPictureSide)
    return nullptr;
  QImageReader::setAllocationLimit(80);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return nullptr;
  if (image.width() > gfx::kMaxPictureSide || image.height() > gfx::kMaxPictureSide)
    return nullptr;
  return BitmapFromImage(image);
}

std::unique_ptr<gfx::Bitmap> BitmapFromImage(const QImage& source) {
  if (source.isNull()) return nullptr;
  const QImage flat = source.convertToFormat(QImage::Format_RGB32);
  if (flat.isNull()) return nullptr;
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(flat.width(), flat.height(), 32);
  if (!bitmap) return nullptr;
  for (int32_t y = 0; y < bitmap->height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    uint8_t* to = bitmap->bits() + size_t(y) * size_t(bitmap->bytesPerRow());
    for (int32_t x = 0; x < bitmap->width(); ++x, to += 4) {
      to[0] = uint8_t(qBlue(from[x]));
      to[1] = uint8_t(qGreen(from[x]));
      to[2] = uint8_t(qRed(from[x]));
      to[3] = 0;
    }
  }
  return bitmap;
}

}  // namespace ui
