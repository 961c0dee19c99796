// The word and line stream that the AFM and INF readers read the bytes of a
// whole metrics file through. Every read is bounded: words, lines and numbers
// never grow beyond their limits whatever the input holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class iafmstream {
 public:
  // The longest word kept; the rest of a longer word is passed over, so it
  // reads as one (unknown) word.
  static constexpr size_t kMaxWord = 255;

  iafmstream(const char* data, size_t size) : data_(data), size_(data ? size : 0) {}

  // Skips white space and reads up to the next white space. False, with an
  // empty word, when only white space was left.
  bool ReadWord(std::string* word);
  // Reads characters until a carriage return or a line feed (consumed, not
  // stored), until n characters are stored or until the bytes end; characters
  // below '!' are dropped while nothing is stored yet. A line that ends in
  // carriage return and line feed is followed by an empty line. False when the
  // bytes had ended before the call.
  bool ReadLine(std::string* line, size_t n);
  // A decimal integer with optional sign after white space; a fraction after
  // it is read and dropped, and the value is held to [low, high]. Without
  // digits the stream fails and *value is unchanged.
  bool ReadInteger(int64_t* value, int64_t low, int64_t high);
  // A finite decimal floating-point number after white space; otherwise the
  // stream fails and *value is unchanged.
  bool ReadDouble(double* value);

  // After white space, an opening parenthesis and the text up to its
  // matching closing one (or to the end of the bytes), white space inside
  // turned into spaces; at most n characters are kept. False, with nothing
  // read but the white space, when the next character is not "(".
  bool ReadParenthesised(std::string* value, size_t n);

  // Set by a number that did not read; no later read succeeds.
  bool Failed() const { return failed_; }
  bool AtEnd() const { return position_ >= size_; }

 private:
  void SkipSpace();

  const char* data_;
  size_t size_;
  size_t position_ = 0;
  bool failed_ = false;
};

// A "%i" number token held to the 32-bit range; false when it has no digits.
bool ParseTokenInteger(const char* token, int32_t* value);
