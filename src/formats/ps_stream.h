// PostScript text read as typed tokens, for the readers that keep their own
// operand stacks (EPS drawings, CMap resources). It interprets nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/textfiles.h"

class ipsstream {
 public:
  // Token kinds, the results of NextToken.
  static constexpr int kWord = 0;  // any other word, an operator
  static constexpr int kName = 1;  // "/" and a word; the text without the "/"
  static constexpr int kString = 2;
  static constexpr int kComment = 4;
  static constexpr int kOpenArray = 8;   // "["
  static constexpr int kClose = 16;      // "]" or ">"
  static constexpr int kOpenProc = 32;   // "{"
  static constexpr int kCloseProc = 64;  // "}"
  static constexpr int kInteger = 128;   // also a radix number
  static constexpr int kReal = 256;
  static constexpr int kEnd = 512;  // end, read failure, or a number that does not convert
  static constexpr int kHexString = 1024;
  // The work buffer one token's text is read into.
  static constexpr int kTokenSize = 512;
  // Larger files are refused (the stream fails at once).
  static constexpr size_t kMaxFileSize = kMaxReadFileBytes;

  // Reads the caller's bytes, which must outlive the stream.
  ipsstream(const uint8_t* data, size_t size);
  // Reads the whole file into a buffer of its own; failed at once when the
  // file cannot be opened or read.
  explicit ipsstream(const char* path);
  virtual ~ipsstream();
  ipsstream(const ipsstream&) = delete;
  ipsstream& operator=(const ipsstream&) = delete;

  // The next token; at most size characters of its text (and a terminating
  // zero, so buffer holds size + 1 bytes) go to buffer.
  int NextToken(char* buffer, int size);
  // Positions the stream at the next occurrence of text; 1 when found (also
  // for a null text), 0 when the stream ended or failed first.
  int SkipTo(const char* text);
  // Reads tokens until one of the kinds (bits) has the text, compared
  // without regard to case; 1 when found, 0 at the end or a failure. Plain
  // words have kind 0, which no bit can select: kinds kWord (0) asks for them.
  int SkipToToken(int kinds, const char* text);
  // Position of a word in the stream's keyword table; -1 (no table here).
  virtual int KeywordIndex(const char* text) const;

  // True when the file could not be opened or read (the end of the bytes is
  // no failure: NextToken shows it as kEnd).
  bool fail() const { return failed_; }
  // True when the last NextToken met the end of the bytes before a token
  // began, or the stream failed: tells the end from a token that did not
  // convert or was cut off, all kEnd.
  bool ReachedEnd() const { return failed_ || reached_end_; }

  double number = 0.0;  // value of the last number token
  int32_t integer = 0;  // the same, truncated towards zero and saturated

 protected:
  // -1 at the end of the bytes.
  int Get();
  void PutBack();

 private:
  std::vector<uint8_t> owned_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool failed_ = false;
  bool reached_end_ = false;
};
