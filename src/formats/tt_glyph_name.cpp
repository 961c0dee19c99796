/*
 * Holds a glyph name as an index into the standard Macintosh names or as a text, kept inline when
 * short and on the heap otherwise. Each setter clears the text and index left from before, so
 * GetText can try heap, inline and index in that order without meeting a stale value. When memory
 * runs out the text is left empty and nothing is thrown.
 */
#include "formats/tt_glyph_name.h"

#include <cstring>
#include <new>

int FindMacStandardGlyphName(const char* name) {
  if (!name) return -1;
  for (int index = 0; index < kMacStandardGlyphCount; ++index) {
    if (std::strcmp(kMacStandardGlyphNames[index], name) == 0) return index;
  }
  return -1;
}

TTGLYPHNAME::TTGLYPHNAME(const TTGLYPHNAME& other) {
  *this = other;
}

TTGLYPHNAME& TTGLYPHNAME::operator=(const TTGLYPHNAME& other) {
  if (&other == this) return *this;
  standard_index = other.standard_index;
  std::memcpy(inline_text_, other.inline_text_, sizeof inline_text_);
  heap_text_.reset();
  if (other.heap_text_) {
    const size_t size = std::strlen(other.heap_text_.get()) + 1;
    // Without memory the copy just lacks its text; GetText then falls back to the index.
    heap_text_.reset(new (std::nothrow) char[size]);
    if (heap_text_) std::memcpy(heap_text_.get(), other.heap_text_.get(), size);
  }
  return *this;
}

void TTGLYPHNAME::SetStandard(int16_t index) {
  heap_text_.reset();
  inline_text_[0] = 0;
  standard_index = index;
}

bool TTGLYPHNAME::SetText(const char* text) {
  return SetText(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

// The bytes must not come from this name's own GetText, since the old text is cleared before the
// new one is copied.
bool TTGLYPHNAME::SetText(const char* bytes, int32_t length) {
  heap_text_.reset();
  inline_text_[0] = 0;
  standard_index = -1;
  if (!bytes || length <= 0) return true;
  // A text ends at its first zero byte, as it would in a C string.
  const void* zero = std::memchr(bytes, 0, static_cast<size_t>(length));
  if (zero) length = static_cast<int32_t>(static_cast<const char*>(zero) - bytes);
  // The terminator needs room too: 15 bytes fit inline, 16 go to the heap.
  if (length < kInlineCapacity) {
    std::memcpy(inline_text_, bytes, static_cast<size_t>(length));
    inline_text_[length] = 0;
    return true;
  }
  heap_text_.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
  if (!heap_text_) return false;
  std::memcpy(heap_text_.get(), bytes, static_cast<size_t>(length));
  heap_text_[length] = 0;
  return true;
}

const char* TTGLYPHNAME::GetText() const {
  if (heap_text_) return heap_text_.get();
  if (inline_text_[0] != 0) return inline_text_;
  if (standard_index < 0 || standard_index >= kMacStandardGlyphCount) return ".notdef";
  return kMacStandardGlyphNames[standard_index];
}

bool TTGLYPHNAME::HasText() const {
  return standard_index < 0 && (heap_text_ || inline_text_[0] != 0);
}
