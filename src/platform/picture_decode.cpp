#include "platform/picture_decode.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <cstring>

namespace gfx {

namespace {

namespace pr = picture_result;

// A reader over the picture's bytes whose every read can fail at the end.
class PictureBytes {
 public:
  PictureBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Left() const { return size_ - at_; }
  bool Skip(size_t n) {
    if (n > Left()) return false;
    at_ += n;
    return true;
  }
  bool U8(uint8_t* v) {
    if (Left() < 1) return false;
    *v = data_[at_++];
    return true;
  }
  bool U16Big(uint32_t* v) {
    if (Left() < 2) return false;
    *v = uint32_t(data_[at_]) << 8 | data_[at_ + 1];
    at_ += 2;
    return true;
  }
  bool U16Little(uint32_t* v) {
    if (Left() < 2) return false;
    *v = uint32_t(data_[at_ + 1]) << 8 | data_[at_];
    at_ += 2;
    return true;
  }
  bool U32Big(uint32_t* v) {
    if (Left() < 4) return false;
    *v = uint32_t(data_[at_]) << 24 | uint32_t(data_[at_ + 1]) << 16 |
         uint32_t(data_[at_ + 2]) << 8 | data_[at_ + 3];
    at_ += 4;
    return true;
  }
  bool Match(const char* text, size_t n) {
    if (Left() < n || std::memcmp(data_ + at_, text, n) != 0) return false;
    at_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

bool SideTooLarge(uint32_t side) {
  return side > uint32_t(kMaxPictureSide);
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

int WalkPng(PictureBytes& in, PictureInfo* info) {
  if (!in.Match(kPngSignature, 8)) return pr::kUnknownFormat;
  uint32_t length = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!in.U32Big(&length) || !in.Match("IHDR", 4) || length != 13 || !in.U32Big(&width) ||
      !in.U32Big(&height))
    return pr::kDamaged;
  if (width == 0 || height == 0) return pr::kDamaged;
  if (SideTooLarge(width) || SideTooLarge(height)) return pr::kTooLarge;
  info->format = PictureFormat::kPng;
  info->width = int32_t(width);
  info->height = int32_t(height);
  // The rest of IHDR and its check value, then every chunk to IEND.
  if (!in.Skip(5 + 4)) return pr::kDamaged;
  bool sawData = false;
  for (;;) {
    if (!in.U32Big(&length) || length > 0x7FFFFFFFu) return pr::kDamaged;
    if (in.Left() < 4) return pr::kDamaged;
    if (in.Match("IEND", 4)) return sawData && in.Skip(size_t(length) + 4) ? pr::kOk : pr::kDamaged;
    if (in.Match("IDAT", 4))
      sawData = true;
    else if (!in.Skip(4))
      return pr::kDamaged;
    if (!in.Skip(size_t(length) + 4)) return pr::kDamaged;
  }
}

// The data sub-blocks that follow an extension or an image, to their
// zero-length end.
bool SkipGifSubBlocks(PictureBytes& in) {
  for (;;) {
    uint8_t n = 0;
    if (!in.U8(&n)) return false;
    if (n == 0) return true;
    if (!in.Skip(n)) return false;
  }
}

int WalkGif(PictureBytes& in, PictureInfo* info) {
  if (!in.Match("GIF87a", 6) && !in.Match("GIF89a", 6)) return pr::kUnknownFormat;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t flags = 0;
  if (!in.U16Little(&width) || !in.U16Little(&height)) return pr::kDamaged;
  if (SideTooLarge(width) || SideTooLarge(height)) return pr::kTooLarge;
  if (width == 0 || height == 0 || !in.U8(&flags) || !in.Skip(2)) return pr::kDamaged;
  info->format = PictureFormat::kGif;
  info->width = int32_t(width);
  info->height = int32_t(height);
  if ((flags & 0x80) != 0 && !in.Skip(3u << ((flags & 7) + 1))) return pr::kDamaged;
  for (;;) {
    uint8_t introducer = 0;
    if (!in.U8(&introducer)) return pr::kDamaged;
    if (introducer == 0x21) {  // an extension: its label, then sub-blocks
      if (!in.Skip(1) || !SkipGifSubBlocks(in)) return pr::kDamaged;
      continue;
    }
    if (introducer != 0x2C) return pr::kDamaged;  // the trailer or junk before any image
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t frameWidth = 0;
    uint32_t frameHeight = 0;
    uint8_t frameFlags = 0;
    if (!in.U16Little(&left) || !in.U16Little(&top) || !in.U16Little(&frameWidth) ||
        !in.U16Little(&frameHeight) || !in.U8(&frameFlags))
      return pr::kDamaged;
    // The decoder clips the first image to the screen, but it still reads
    // all of its lines: their count is bounded as the screen's is.
    if (SideTooLarge(frameWidth) || SideTooLarge(frameHeight)) return pr::kTooLarge;
    if ((frameFlags & 0x80) != 0 && !in.Skip(3u << ((frameFlags & 7) + 1))) return pr::kDamaged;
    uint8_t codeSize = 0;
    if (!in.U8(&codeSize) || codeSize < 1 || codeSize > 11) return pr::kDamaged;
    return SkipGifSubBlocks(in) ? pr::kOk : pr::kDamaged;
  }
}

bool IsJpegFrameMarker(uint8_t m) {
  // Start-of-frame markers: C0..CF but for C4 (Huffman tables), C8 (reserved)
  // and CC (arithmetic conditioning).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// The entropy-coded data of a scan: up to the first marker that is neither a
// stuffed zero nor a restart. Leaves the reader on that marker's code.
bool SkipJpegScan(PictureBytes& in, uint8_t* marker) {
  uint8_t b = 0;
  for (;;) {
    if (!in.U8(&b)) return false;
    if (b != 0xFF) continue;
    do {
      if (!in.U8(&b)) return false;
    } while (b == 0xFF);
    if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) continue;
    *marker = b;
    return true;
  }
}

// The next marker's code: a 0xFF, any fill bytes 0xFF, then the code.
bool NextJpegMarker(PictureBytes& in, uint8_t* marker) {
  uint8_t b = 0;
  if (!in.U8(&b) || b != 0xFF) return false;
  do {
    if (!in.U8(&b)) return false;
  } while (b == 0xFF);
  *marker = b;
  return true;
}

int WalkJpeg(PictureBytes& in, PictureInfo* info) {
  if (!in.Match("\xFF\xD8", 2)) return pr::kUnknownFormat;
  bool sawFrame = false;
  bool sawScan = false;
  uint8_t marker = 0;
  if (!NextJpegMarker(in, &marker)) return pr::kDamaged;
  for (;;) {
    if (marker == 0xD9) return sawFrame && sawScan ? pr::kOk : pr::kDamaged;
    if (marker == 0xD8 || marker == 0x00) return pr::kDamaged;
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // markers without a length
      if (!NextJpegMarker(in, &marker)) return pr::kDamaged;
      continue;
    }
    uint32_t length = 0;
    if (!in.U16Big(&length) || length < 2) return pr::kDamaged;
    if (IsJpegFrameMarker(marker)) {
      // The size is judged as soon as it is read, before the rest is looked at.
      uint32_t height = 0;
      uint32_t width = 0;
      if (sawFrame || length < 8 || !in.Skip(1) || !in.U16Big(&height) || !in.U16Big(&width))
        return pr::kDamaged;
      // A height given later in the file (DNL) is not taken.
      if (width == 0 || height == 0) return pr::kDamaged;
      if (SideTooLarge(width) || SideTooLarge(height)) return pr::kTooLarge;
      info->format = PictureFormat::kJpeg;
      info->width = int32_t(width);
      info->height = int32_t(height);
      sawFrame = true;
      if (!in.Skip(length - 7)) return pr::kDamaged;
    } else if (!in.Skip(length - 2)) {
      return pr::kDamaged;
    }
    if (marker == 0xDA) {
      if (!sawFrame || !SkipJpegScan(in, &marker)) return pr::kDamaged;
      sawScan = true;
      continue;
    }
    if (!NextJpegMarker(in, &marker)) return pr::kDamaged;
  }
}

}  // namespace

int ReadPictureInfo(const uint8_t* data, size_t size, PictureInfo* info) {
  PictureInfo found;
  if (data == nullptr && size != 0) return pr::kDamaged;
  int result = pr::kUnknownFormat;
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
    PictureBytes in(data, size);
    result = WalkPng(in, &found);
  } else if (size >= 6 &&
             (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    PictureBytes in(data, size);
    result = WalkGif(in, &found);
  } else if (size >= 3 && std::memcmp(data, "\xFF\xD8\xFF", 3) == 0) {
    PictureBytes in(data, size);
    result = WalkJpeg(in, &found);
  }
  if (result == pr::kOk && info != nullptr) *info = found;
  return result;
}

int DecodePicture(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>* bitmap) {
  if (bitmap == nullptr) return pr::kDamaged;
  bitmap->reset();
  PictureInfo info;
  const int checked = ReadPictureInfo(data, size, &info);
  if (checked != pr::kOk) return checked;
  if (size > size_t(INT32_MAX)) return pr::kDamaged;
  const char* format = info.format == PictureFormat::kPng   ? "png"
                       : info.format == PictureFormat::kGif ? "gif"
                                                            : "jpeg";
  // The decoder of the kind the bytes showed, and no other: never one chosen
  // from the contents or a name.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return pr::kDamaged;
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  // A bound on what a decoder may allocate: the largest picture taken, in
  // 32 bits, and a little over.
  QImageReader::setAllocationLimit(80);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return pr::kDamaged;
  if (image.width() != info.width || image.height() != info.height) return pr::kDamaged;
  QImage flat(image.width(), image.height(), QImage::Format_RGB32);
  if (flat.isNull()) return pr::kNoMemory;
  if (image.hasAlphaChannel()) {
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  } else {
    flat = image.convertToFormat(QImage::Format_RGB32);
    if (flat.isNull()) return pr::kNoMemory;
  }
  std::unique_ptr<Bitmap> out = Bitmap::Create(flat.width(), flat.height(), 32);
  if (!out) return pr::kNoMemory;
  for (int32_t y = 0; y < out->height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    uint8_t* to = out->bits() + size_t(y) * size_t(out->bytesPerRow());
    for (int32_t x = 0; x < out->width(); ++x, to += 4) {
      to[0] = uint8_t(qBlue(from[x]));
      to[1] = uint8_t(qGreen(from[x]));
      to[2] = uint8_t(qRed(from[x]));
      to[3] = 0;
    }
  }
  *bitmap = std::move(out);
  return pr::kOk;
}

}  // namespace gfx
