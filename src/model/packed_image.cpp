#include "model/packed_image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/image.h"

namespace {

constexpr int32_t kMaxLiteral = 128;  // bytes of one literal packet
constexpr int32_t kMaxRepeat = 129;   // bytes of one repeat packet (header -128)
constexpr int32_t kMinRepeat = 3;     // shorter runs cost no less as literals

// Writes the literal stretch as packets of at most 128 bytes each.
void PutLiterals(std::vector<uint8_t>& out, const uint8_t* literal, int32_t n) {
  while (n > 0) {
    int32_t k = std::min(n, kMaxLiteral);
    out.push_back(uint8_t(k - 1));
    out.insert(out.end(), literal, literal + k);
    literal += k;
    n -= k;
  }
}

void PackBytes(std::vector<uint8_t>& out, const uint8_t* data, int32_t n) {
  // Pending literals are always one contiguous stretch of the source.
  int32_t literalStart = 0;
  int32_t literalCount = 0;
  int32_t i = 0;
  while (i < n) {
    int32_t run = 1;
    while (i + run < n && data[i + run] == data[i])
      ++run;
    if (run < kMinRepeat) {
      if (literalCount == 0) literalStart = i;
      literalCount += run;
      i += run;
      continue;
    }
    PutLiterals(out, data + literalStart, literalCount);
    literalCount = 0;
    while (run >= kMinRepeat) {
      int32_t k = std::min(run, kMaxRepeat);
      out.push_back(uint8_t(int8_t(1 - k)));
      out.push_back(data[i]);
      i += k;
      run -= k;
    }
    // One or two bytes left of the run join the literals that follow (or,
    // at the end of the data, make a literal packet of their own).
    if (run > 0) {
      literalStart = i;
      literalCount = run;
      i += run;
    }
  }
  PutLiterals(out, data + literalStart, literalCount);
}

}  // namespace

PACKEDIMAGE::PACKEDIMAGE(const IMAGE& image) {
  width = image.width;
  height = image.height;
  owned = 1;
  if (!image.bits || image.dataSize <= 0) return;
  try {
    storage_.reserve(std::max<size_t>(size_t(image.dataSize) / 4, 16));
    PackBytes(storage_, image.bits, image.dataSize);
    storage_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    storage_.clear();
    storage_.shrink_to_fit();
  }
  // Even 128 MiB of pixels packs to well under 2^31 bytes (at worst one header
  // per 128 literals), so the count fits.
  byteCount = int32_t(storage_.size());
  bytes = byteCount > 0 ? storage_.data() : nullptr;
}

void PACKEDIMAGE::Attach(int32_t w, int32_t h, int32_t n, const uint8_t* data) {
  storage_.clear();
  storage_.shrink_to_fit();
  owned = 0;
  width = w;
  height = h;
  byteCount = data && n > 0 ? n : 0;
  bytes = byteCount > 0 ? data : nullptr;
}

int PACKEDIMAGE::Unpack(IMAGE& image) const {
  if (!bytes || byteCount <= 0) {
    IMAGE probe;
    return probe.SetSize(width, height) == 0 ? 1 : 0;
  }
  try {
    image.Create(width, height);
  } catch (int) {
    return 0;
  }
  if (!image.bits) return 0;
  const int32_t size = image.dataSize;
  // Bytes no packet reaches must not keep what the allocator left there.
  if (size > 0) std::memset(image.bits, 0, size_t(size));
  int32_t in = 0;
  int32_t out = 0;
  while (in < byteCount) {
    const int32_t header = int8_t(bytes[in]);
    if (header >= 0) {
      const int32_t k = header + 1;
      if (k > byteCount - in - 1 || k > size - out) break;
      std::memcpy(image.bits + out, bytes + in + 1, size_t(k));
      in += 1 + k;
      out += k;
    } else {
      const int32_t k = 1 - header;
      if (byteCount - in < 2 || k > size - out) break;
      std::memset(image.bits + out, bytes[in + 1], size_t(k));
      in += 2;
      out += k;
    }
  }
  return 1;
}
