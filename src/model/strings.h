// Owned strings of the model, and the node letters of outline signature texts.
#pragma once

#include <memory>

// A heap-allocated zero-terminated byte string owned by the record that holds
// it, or none (Get() is null). Copies are deep, so records that hold one are
// never byte-copied.
class OWNED_STRING {
 public:
  OWNED_STRING() = default;
  explicit OWNED_STRING(const char* s);  // plain copy, null or empty gives none
  // A copy that keeps an empty string as an empty text; null gives none.
  static OWNED_STRING CopyKeepingEmpty(const char* s);
  OWNED_STRING(const OWNED_STRING& other);
  OWNED_STRING& operator=(const OWNED_STRING& other);
  OWNED_STRING(OWNED_STRING&&) noexcept = default;
  OWNED_STRING& operator=(OWNED_STRING&&) noexcept = default;

  const char* Get() const { return text_.get(); }
  bool IsNull() const { return text_ == nullptr; }
  void Reset() { text_.reset(); }

 private:
  friend OWNED_STRING StrDupTrimmed(const char* s);
  std::unique_ptr<char[]> text_;
};

// A copy of s without its trailing bytes below 32 (a space stays); none when s
// is null, empty or made only of such bytes.
OWNED_STRING StrDupTrimmed(const char* s);
// Replaces the field's string by the trimmed copy of s; returns the stored text.
const char* SetString(OWNED_STRING* field, const char* s);
void FreeString(OWNED_STRING* field);

// The text with every line end of the kind it uses replaced by separator. The
// kind is that of the first line end: "\r\n", a lone "\n" or a lone "\r".
// None when text holds no line end or an argument is null.
OWNED_STRING NormalizeLineEnds(const char* text, const char* separator);

// Outline signature texts give each node one lower-case kind letter followed by
// characters that are not lower-case letters. Bytes 97..127 count as node
// letters; bytes 128..255 never do.
int NodeIndexAtPos(const char* text, int pos);
int PosAfterNodes(const char* text, int nodes);
