// The PostScript name of one TrueType glyph as the post table stores it: an
// index into the 258 standard Macintosh glyph names, or a text of its own.
#pragma once

#include <cstdint>
#include <memory>

inline constexpr int kMacStandardGlyphCount = 258;
// ".notdef", ".null", "nonmarkingreturn", "space" ... "dslash", in the order
// of the post table's format 1.0.
extern const char* const kMacStandardGlyphNames[kMacStandardGlyphCount];

// The standard index of name (exact comparison, case included), else -1.
int FindMacStandardGlyphName(const char* name);

class TTGLYPHNAME {
 public:
  // Texts shorter than this are held inline; longer ones on the heap.
  static constexpr int kInlineCapacity = 16;

  TTGLYPHNAME() = default;
  // Copies index and inline text and duplicates a heap string.
  TTGLYPHNAME(const TTGLYPHNAME& other);
  TTGLYPHNAME& operator=(const TTGLYPHNAME& other);

  // Frees a heap string, empties the inline text and sets the standard index.
  void SetStandard(int16_t index);
  // Frees a heap string, sets the standard index to -1 and stores the text
  // inline when shorter than 16 characters, else in a new heap string. A null
  // text counts as empty. Returns false when memory runs out (the name is
  // then empty).
  bool SetText(const char* text);
  bool SetText(const char* bytes, int32_t length);
  // The heap string when present, else the inline text when not empty, else
  // ".notdef" for a negative standard index, else the standard name of the
  // index (".notdef" for an index past the table).
  const char* GetText() const;
  // True when the name is held as a text (standard index -1 and a text that
  // is not empty).
  bool HasText() const;

  int16_t standard_index = 0;

 private:
  char inline_text_[kInlineCapacity] = {};
  std::unique_ptr<char[]> heap_text_;
};
