// Which line separator a text uses, and the text with that separator
// replaced by another: how feature text moves between the line ends of a
// file and those of an edit control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Detects the separator a text uses. A run is a maximal sequence of carriage
// returns and line feeds; every distinct run shorter than kLongRun is
// recorded with the number of times it occurs, and the shortest recorded run
// (the earliest on a tie) is the separator. Runs of kLongRun characters or
// more are never candidates. A chosen run that only repeats a shorter text
// ("\n\n", "\r\n\r\n") stands for that shorter text: a text whose every break
// is doubled still has single breaks with blank lines between them.
//
// The text is examined in the constructor and not kept; NUL bytes in it are
// ordinary characters. Throws the integer kRecordsFull when the list of
// records cannot grow.
class FindLineSeparator {
 public:
  static constexpr int kLongRun = 15;
  static constexpr int kRecordsFull = 2005;
  static constexpr size_t kRecordsStep = 10;

  struct Record {
    char text[kLongRun + 1];  // zero-terminated run
    int count;
  };

  explicit FindLineSeparator(std::string_view text);

  // Empty when the text has no candidate run; a view into this object.
  std::string_view Separator() const { return std::string_view(separator_, separatorLength_); }
  // Every distinct run recorded, in the order first met.
  std::span<const Record> Records() const { return records_; }

 private:
  enum State : uint16_t { kOutside = 0, kInRun = 1, kInLongRun = 2 };

  void Feed(char c);
  void Finish();
  void AddToRun(char c);
  void RecordRun();
  void ClearRun();

  std::vector<Record> records_;
  uint16_t state_ = kOutside;
  char run_[kLongRun + 1] = {};
  int runLength_ = 0;
  char separator_[kLongRun + 1] = {};
  size_t separatorLength_ = 0;
};

// The text with every occurrence of its separator (counted from the start,
// non-overlapping) replaced by replacement, or nothing when the text has no
// separator. The result's size() + 1 is length(text) + (length(replacement) -
// length(separator)) x count: the bytes a zero-terminated copy takes. Lets the
// detector's kRecordsFull through.
std::optional<std::string> ReplaceLineSeparators(std::string_view text, std::string_view replacement);
