/*
 * Scans a text once with a small state machine that gathers each run of line-end characters, then
 * settles on one separator and can rebuild the text with another. The constructor feeds every
 * character and then finishes, which records a run still open at the end and makes the choice. The
 * run buffer, its length and the state are shared by these steps. Replacement searches twice,
 * first to count and size the result, then to copy.
 */
#include "model/line_separators.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

bool IsLineSeparatorChar(char c) { return c == '\r' || c == '\n'; }

// The shortest prefix of run that, repeated, makes the whole run.
size_t ShortestRepeatedUnit(std::string_view run) {
  // Only lengths that divide the run can repeat to fill it. For "\r\n\r\n" unit 1 fails, as the
  // second character differs from the first, and unit 2 fits.
  for (size_t unit = 1; unit < run.size(); ++unit) {
    if (run.size() % unit != 0) continue;
    bool repeats = true;
    for (size_t i = unit; i < run.size() && repeats; ++i)
      repeats = run[i] == run[i - unit];
    if (repeats) return unit;
  }
  return run.size();
}

}  // namespace

FindLineSeparator::FindLineSeparator(std::string_view text) {
  for (char c : text)
    Feed(c);
  Finish();
}

void FindLineSeparator::Feed(char c) {
  const bool separator = IsLineSeparatorChar(c);
  switch (state_) {
    case kOutside:
      if (separator) AddToRun(c);
      break;
    case kInRun:
      if (separator) {
        AddToRun(c);
      } else {
        RecordRun();
        ClearRun();
        state_ = kOutside;
      }
      break;
    // Further separators are dropped here, so run_ cannot overflow, and the long run is cleared
    // without being recorded.
    case kInLongRun:
      if (!separator) {
        ClearRun();
        state_ = kOutside;
      }
      break;
  }
}

void FindLineSeparator::Finish() {
  if (state_ == kInRun) RecordRun();
  ClearRun();
  state_ = kOutside;

  const Record* best = nullptr;
  size_t bestLength = 0;
  for (const Record& record : records_) {
    const size_t length = std::strlen(record.text);
    // The strict comparison keeps the earliest record on a tie.
    if (best == nullptr || length < bestLength) {
      best = &record;
      bestLength = length;
    }
  }
  if (best == nullptr) return;
  separatorLength_ = ShortestRepeatedUnit(std::string_view(best->text, bestLength));
  std::memcpy(separator_, best->text, separatorLength_);
  separator_[separatorLength_] = '\0';
}

void FindLineSeparator::AddToRun(char c) {
  run_[runLength_++] = c;
  run_[runLength_] = '\0';
  // The 15th character fills the buffer up to its terminator and turns the run into a long one, so
  // 14 is the longest run recorded.
  state_ = runLength_ >= kLongRun ? kInLongRun : kInRun;
}

void FindLineSeparator::RecordRun() {
  for (Record& record : records_) {
    if (std::strcmp(record.text, run_) == 0) {
      ++record.count;
      return;
    }
  }
  try {
    // Growing here, inside the try, means the push_back below never has to allocate, so a failure
    // to grow surfaces as kRecordsFull.
    if (records_.size() == records_.capacity()) records_.reserve(records_.size() + kRecordsStep);
  } catch (const std::bad_alloc&) {
    throw kRecordsFull;
  } catch (const std::length_error&) {
    throw kRecordsFull;
  }
  Record record{};
  std::memcpy(record.text, run_, sizeof record.text);
  record.count = 1;
  records_.push_back(record);
}

void FindLineSeparator::ClearRun() {
  runLength_ = 0;
  run_[0] = '\0';
}

std::optional<std::string> ReplaceLineSeparators(std::string_view text, std::string_view replacement) {
  // separator is a view into finder, which must therefore outlive both loops.
  const FindLineSeparator finder(text);
  const std::string_view separator = finder.Separator();
  // An empty separator would match at every position without advancing, and the loops below would
  // not end.
  if (separator.empty()) return std::nullopt;

  size_t count = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, at + separator.size()))
    ++count;

  // Each occurrence is inside the text, so the text minus the separators
  // cannot wrap; only the replacements' share can exceed a size_t.
  size_t replaced = 0;
  size_t size = 0;
  if (__builtin_mul_overflow(replacement.size(), count, &replaced) ||
      __builtin_add_overflow(text.size() - separator.size() * count, replaced, &size))
    throw std::bad_alloc();

  std::string result;
  result.reserve(size);
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, at + separator.size())) {
    result.append(text.substr(from, at - from));
    result.append(replacement);
    from = at + separator.size();
  }
  // The tail after the last separator; it is empty when the text ends with one.
  result.append(text.substr(from));
  return result;
}
