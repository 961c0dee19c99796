// The edit control: one line or many, with a caret, a selection, typing,
// the clipboard and one level of undo. The text is UTF-8 and positions are
// byte offsets that always fall on the start of a character; a multi-line
// edit breaks its lines at "\r\n" only, and whatever it is given to insert
// has its lone line feeds and carriage returns turned into "\r\n". A
// multi-line edit moves the text after a tab to the next tab stop.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "platform/clipboard.h"
#include "platform/controls_basic.h"
#include "platform/controls_internal.h"

namespace ui {

namespace {

// Keeps the text as one string with a table of line spans (start and length, without the break)
// and derives all geometry from the two: PointOf turns a byte offset into pixels, PositionAt turns
// pixels back. Keys, mouse and messages move the caret through SetSelection and, undo and setting
// the whole text apart, change the text through Replace, which rebuilds the spans and calls
// Changed to update the window's text, scroll, repaint and notify the parent. The selection lies
// between anchor_ and caret_, in either order. After a change of text, Relayout must run before
// anything is measured, since the spans index into it.
constexpr int32_t kMarginX = 2;
constexpr int32_t kMarginY = 1;
// The limit until one is set. A request for 0 means this value too, and larger requests are cut to
// it.
constexpr size_t kNoLimit = 0x7FFFFFFE;
constexpr int kWheelLines = 3;
constexpr uintptr_t kBlinkTimer = 1;
constexpr uint32_t kBlinkTime = 530;
// Selecting with the mouse beyond the text scrolls it at this pace.
constexpr uintptr_t kDragScrollTimer = 2;
constexpr uint32_t kDragScrollTime = 100;

// True for bytes of the form 10xxxxxx, which continue a UTF-8 character; stepping back while it
// holds reaches the character's first byte.
bool IsContinuation(char c) {
  return (uint8_t(c) & 0xC0) == 0x80;
}

// Gives an empty string for surrogates and for values above 0x10FFFF, which OnChar takes as
// nothing to insert. 0xE9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 make the bytes C3 A9.
std::string Utf8Of(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) return out;
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// Bytes from 0x80 up count as word characters, so the bytes of a longer character all fall in the
// same class and the byte-wise walks of WordStart and WordEnd don't stop inside one.
bool IsWordChar(char c) {
  const uint8_t u = uint8_t(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
         u == '_';
}

bool KeyIsDown(uint32_t key) {
  return GetKeyState(key) < 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout and measuring.

void Edit::Relayout() {
  // Leaves at least one line, even for an empty text, so lines_[LineOf(p)] is valid once this has
  // run.
  lines_.clear();
  if (!multiLine()) {
    lines_.push_back(Line{0, text_.size()});
    return;
  }
  // A width of 0, from an edit that doesn't wrap or a window with no room, leaves the lines whole.
  const int32_t width = wraps() ? FormatRect().Width() : 0;
  size_t start = 0;
  for (;;) {
    // For "ab\r\n" the spans are (0, 2) and (4, 0): a text ending in a break has an empty last
    // line where the caret can stand.
    const size_t br = text_.find("\r\n", start);
    const size_t end = br == std::string::npos ? text_.size() : br;
    // WrapLine pushes every piece but the last and moves start to where that one begins; the push
    // below adds it.
    if (width > 0) WrapLine(&start, end, width);
    lines_.push_back(Line{start, end - start});
    if (br == std::string::npos) break;
    start = br + 2;
  }
}

// Wrapped pieces touch: the end of one is the start of the next, with no break bytes between.
// LineOf therefore gives such a position to the later line, and code that needs its x at the end
// of the earlier line has to measure with Extent from that line's start.
void Edit::WrapLine(size_t* start, size_t end, int32_t width) {
  measure_.SelectFont(&ControlFont(this));
  auto fits = [&](size_t from, size_t to) { return Extent(from, to) <= width; };
  auto charStart = [&](size_t from, size_t p) {
    while (p > from && IsContinuation(text_[p]))
      --p;
    return p;
  };
  auto blank = [&](size_t p) { return text_[p] == ' ' || text_[p] == '\t'; };
  // No character is narrower than a pixel, so a line never holds more
  // bytes than this: the search below never measures beyond the window.
  const size_t most = size_t(width) * 4 + 4;
  for (;;) {
    const size_t from = *start;
    // The longest run of characters from `from` that fits the width.
    size_t low = from, high = charStart(from, std::min(end, from + most));
    if (fits(from, high)) {
      if (high == end) return;
      low = high;
    } else {
      // Halves the range while the run up to low fits and the run up to high is too wide. Each
      // middle is moved back to a character start, so no character is measured in part.
      while (high - low > 1) {
        const size_t mid = charStart(from, low + (high - low) / 2);
        if (mid <= low) break;
        if (fits(from, mid))
          low = mid;
        else
          high = mid;
      }
    }
    // Break after the last blank that fits (blanks at a break hang past the
    // edge); a word wider than the line is broken between characters.
    size_t at = low;
    // Take "aa bb cc" in letters of equal width. With room for five, low is 5, on a blank, and the
    // next line starts at 6. With room for four, low is 4, inside "bb"; the walk back stops at 3
    // and "bb" moves down whole.
    if (at < end && blank(at)) {
      while (at < end && blank(at))
        ++at;
    } else {
      size_t b = at;
      while (b > from && !blank(b - 1))
        --b;
      if (b > from) at = b;
    }
    // A line takes at least one character, however narrow the window; without this the loop would
    // never advance.
    if (at <= from) at = NextChar(from);
    // Blanks that reach to the end stay on this line and don't open an empty one.
    if (at >= end) return;
    lines_.push_back(Line{from, at - from});
    *start = at;
  }
}

// Where the margins exceed the window, the right edge is pulled to the left one and the width is
// 0, not negative; the height is treated alike.
Rect Edit::FormatRect() const {
  Rect r = GetClientRect();
  r.left += kMarginX;
  r.right -= kMarginX;
  r.top += kMarginY;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// At least 1, because VisibleLines and PositionAt divide by it.
int32_t Edit::LineHeight() const {
  measure_.SelectFont(&ControlFont(this));
  return std::max<int32_t>(1, measure_.GetTextExtent("X").cy);
}

int Edit::VisibleLines() const {
  if (!multiLine()) return 1;
  // Counts whole rows only: a height of 50 with lines of 16 gives 3. A row cut off at the bottom
  // is thus not visible to ScrollCaretIntoView, which scrolls the caret's line fully in.
  return std::max(1, int(FormatRect().Height() / LineHeight()));
}

// Needs the sorted, non-empty table that Relayout leaves. A position inside a break belongs to the
// line before it: with lines starting at 0 and 4, position 3 gives index 0.
size_t Edit::LineOf(size_t position) const {
  // The last line whose start is at or before the position.
  size_t low = 0, high = lines_.size();
  while (high - low > 1) {
    const size_t mid = low + (high - low) / 2;
    if (lines_[mid].start <= position)
      low = mid;
    else
      high = mid;
  }
  return low;
}

// A password turns into one star per character, not per byte, so a two-byte "é" is drawn and
// measured as a single star.
std::string Edit::Display(size_t from, size_t to) const {
  to = std::min(to, text_.size());
  if (from >= to) return {};
  if (!(style() & es::kPassword)) return text_.substr(from, to - from);
  size_t count = 0;
  for (size_t i = from; i < to; ++i)
    if (!IsContinuation(text_[i])) ++count;
  return std::string(count, '*');
}

// Relative to the start of the line, without alignment and scrolling; PointOf adds those.
int32_t Edit::XOf(size_t position) const {
  const Line& line = lines_[LineOf(position)];
  if (position <= line.start) return 0;
  return Extent(line.start, position);
}

// With tab expansion, x adds up the text between tabs and is replaced by the next stop at each
// tab: if the text before a tab is 10 wide and the next stop is at 32, the text after it is added
// to 32. Without it, one call measures the run as Display shows it.
int32_t Edit::Extent(size_t from, size_t to) const {
  measure_.SelectFont(&ControlFont(this));
  if (!expandsTabs()) return measure_.GetTextExtent(Display(from, to)).cx;
  to = std::min(to, text_.size());
  int32_t x = 0;
  while (from < to) {
    const void* tab = std::memchr(text_.data() + from, '\t', to - from);
    const size_t end = tab ? size_t(static_cast<const char*>(tab) - text_.data()) : to;
    if (end > from) x += measure_.GetTextExtent(text_.substr(from, end - from)).cx;
    if (end == to) break;
    x = tabStops_.Next(this, x);
    from = end + 1;
  }
  return x;
}

// Each piece between tabs is placed by PointOf, which measures from the start of the line, so a
// run that begins in mid-line still lines up with the stops of the whole line. The tabs draw
// nothing.
void Edit::DrawRun(gfx::DrawContext* dc, size_t from, size_t to, int32_t y) const {
  if (!expandsTabs()) {
    dc->TextOut(PointOf(from).x, y, Display(from, to));
    return;
  }
  to = std::min(to, text_.size());
  while (from < to) {
    const void* tab = std::memchr(text_.data() + from, '\t', to - from);
    const size_t end = tab ? size_t(static_cast<const char*>(tab) - text_.data()) : to;
    if (end > from) dc->TextOut(PointOf(from).x, y, text_.substr(from, end - from));
    // When no tab was left, end equals to and this steps past it, which ends the loop.
    from = end + 1;
  }
}

// The result is in client coordinates after scrolling, so text out of view gives points outside
// the window, with negative values too. OnKeyDown and the drag timer rely on this when they aim at
// a line that isn't shown.
Point Edit::PointOf(size_t position) const {
  const size_t index = LineOf(position);
  const Line& line = lines_[index];
  const Rect fr = FormatRect();
  int32_t offset = 0;
  const uint32_t align = style() & (es::kCenter | es::kRight);
  if (align) {
    const int32_t width = XOf(line.start + line.length);
    const int32_t room = fr.Width() - width;
    if (room > 0) offset = (align & es::kRight) ? room : room / 2;
  }
  return Point{fr.left - scrollX_ + offset + XOf(position),
               fr.top + int32_t((long(index) - firstLine_) * LineHeight())};
}

// Turns a point into a position, and takes points outside the text: rows before the first or after
// the last line are clamped, and an x left of the line gives its start. With `nearest` the closer
// edge of the character wins, as a caret needs; without it the start of the character that was hit
// is returned.
size_t Edit::PositionAt(Point client, bool nearest) const {
  const Rect fr = FormatRect();
  const int32_t lh = LineHeight();
  // Above the rectangle the rows count down from -1, since a plain division would round a point
  // just above the top to row 0. With fr.top at 1 and lines of 16, a y of 0 gives -1 - 0, the line
  // before the first visible one.
  long row =
      client.y >= fr.top ? long((client.y - fr.top) / lh) : -1 - long((fr.top - client.y - 1) / lh);
  long index = firstLine_ + row;
  index = std::clamp<long>(index, 0, long(lines_.size()) - 1);
  const Line& line = lines_[size_t(index)];
  // The character boundaries of the line and their x; x grows with them.
  std::vector<size_t> bounds;
  for (size_t i = line.start; i < line.start + line.length; ++i)
    if (!IsContinuation(text_[i])) bounds.push_back(i);
  bounds.push_back(line.start + line.length);
  // PointOf has scrolling and alignment in it, so subtracting its x leaves a distance from the
  // line's own start, comparable with XOf.
  const int32_t x0 = PointOf(line.start).x;
  const int32_t x = client.x - x0;
  auto xAt = [&](size_t k) { return XOf(bounds[k]); };
  if (x <= 0 || bounds.size() == 1) return bounds.front();
  // The last boundary at or left of x.
  size_t low = 0, high = bounds.size();
  while (high - low > 1) {
    const size_t mid = low + (high - low) / 2;
    if (xAt(mid) <= x)
      low = mid;
    else
      high = mid;
  }
  if (nearest && low + 1 < bounds.size()) {
    const int32_t left = xAt(low), right = xAt(low + 1);
    // A character from 10 to 18 hit at 15 is 5 from its left edge and 3 from its right, so the
    // caret goes behind it. In the exact middle the left edge wins.
    if (x - left > right - x) return bounds[low + 1];
  }
  return bounds[low];
}

// Paint calls this twice for a line: with `after` false at the left edge for the first character
// to draw, and true at the right edge for the end of the last. A line wholly to the left of the
// view gives its end both times and one wholly to the right its start, so the run comes out empty.
size_t Edit::VisibleFrom(const Line& line, int32_t x, bool after) const {
  // Character starts of the line, searched by their x; x grows with them.
  const size_t end = line.start + line.length;
  auto charStart = [&](size_t p) {
    while (p > line.start && p < end && IsContinuation(text_[p]))
      --p;
    return p;
  };
  size_t low = line.start, high = end;
  // The end of a wrapped line is where the next one starts: its x is
  // measured along this line.
  const int32_t endX =
      end > line.start ? PointOf(line.start).x + Extent(line.start, end) : PointOf(end).x;
  if (endX <= x) return end;
  if (PointOf(line.start).x > x) return line.start;
  // Invariant: x at low <= x < x at high.
  while (high - low > 1) {
    const size_t mid = charStart(low + (high - low) / 2);
    if (mid <= low) {
      // No character start strictly between: high is the next one.
      break;
    }
    if (PointOf(mid).x <= x)
      low = mid;
    else
      high = mid;
  }
  // `low` starts the character under x; drawing to its end needs `high`.
  return after ? high : low;
}

// In a multi-line edit "\r\n" is a single step, so the caret never rests between its two bytes.
// From the end of the text it returns the end again.
size_t Edit::NextChar(size_t position) const {
  if (position >= text_.size()) return text_.size();
  if (multiLine() && text_.compare(position, 2, "\r\n") == 0) return position + 2;
  ++position;
  while (position < text_.size() && IsContinuation(text_[position]))
    ++position;
  return position;
}

size_t Edit::PrevChar(size_t position) const {
  if (position == 0) return 0;
  // A position beyond the end is pulled back first, as the comparisons below index the text.
  position = std::min(position, text_.size());
  if (multiLine() && position >= 2 && text_.compare(position - 2, 2, "\r\n") == 0)
    return position - 2;
  --position;
  while (position > 0 && IsContinuation(text_[position]))
    --position;
  return position;
}

// A line break met after the blanks is crossed and ends the walk. In "ab  cd" position 6 gives 4,
// and 4 gives 0.
size_t Edit::WordStart(size_t position) const {
  // Back over blanks, then over the word (or the run of other characters).
  while (position > 0 && (text_[position - 1] == ' ' || text_[position - 1] == '\t'))
    --position;
  if (position > 0 && (text_[position - 1] == '\n' || text_[position - 1] == '\r'))
    return PrevChar(position);
  const bool word = position > 0 && IsWordChar(text_[position - 1]);
  while (position > 0 && text_[position - 1] != ' ' && text_[position - 1] != '\t' &&
         text_[position - 1] != '\n' && text_[position - 1] != '\r' &&
         IsWordChar(text_[position - 1]) == word)
    --position;
  return position;
}

// Crosses the word first and the blanks behind it after, so it lands on the start of the next
// word: in "ab  cd" position 0 gives 4. On a line break just the break is crossed.
size_t Edit::WordEnd(size_t position) const {
  const size_t n = text_.size();
  if (position < n && (text_[position] == '\r' || text_[position] == '\n'))
    return NextChar(position);
  const bool word = position < n && IsWordChar(text_[position]);
  while (position < n && text_[position] != ' ' && text_[position] != '\t' &&
         text_[position] != '\n' && text_[position] != '\r' && IsWordChar(text_[position]) == word)
    ++position;
  while (position < n && (text_[position] == ' ' || text_[position] == '\t'))
    ++position;
  return position;
}

// ---------------------------------------------------------------------------
// Changes.

std::string Edit::Normalise(const std::string& text) const {
  // The result can be longer than the input: "a\nb" becomes "a\r\nb". The case styles change ASCII
  // letters only, so the bytes of longer characters pass as they are.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // One line only: the text ends at the first line break.
      if (!multiLine()) break;
      // Skips the "\n" of a pair, which would otherwise come out as a second break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
      continue;
    }
    // Other control characters (a NUL above all, which would cut the
    // window's own copy of the text short) are not kept.
    if (uint8_t(c) < 0x20 && c != '\t') continue;
    if ((style() & es::kUpperCase) && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((style() & es::kLowerCase) && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    out += c;
  }
  return out;
}

// Puts `insert` in place of the selection and the caret behind it. Deleting is the same with an
// empty `insert`, so callers first select what is to go. The bytes of `insert` aren't examined
// here: text from outside has to pass Normalise before. Returns false if the text was left as it
// was.
bool Edit::Replace(const std::string& insert, bool canUndo, bool fromUser) {
  const size_t start = std::min(anchor_, caret_), end = std::max(anchor_, caret_);
  std::string text = insert;
  // Replacing nothing by nothing is no change.
  if (text.empty() && start == end) return false;
  bool truncated = false;
  const size_t kept = text_.size() - (end - start);
  // Only an insertion can be cut: deleting from a text already over the
  // limit (set by the program) is never refused.
  if (!text.empty() && kept + text.size() > limit_) {
    // Cut on a character start, and never between "\r" and "\n".
    size_t room = limit_ > kept ? limit_ - kept : 0;
    while (room > 0 && room < text.size() && IsContinuation(text[room]))
      --room;
    if (room > 0 && room < text.size() && text[room - 1] == '\r') --room;
    text.resize(room);
    truncated = true;
  }
  // Nothing fits and nothing was selected, so only the parent is told. With a selection the work
  // goes on, and the selected text is still removed.
  if (truncated && text.empty() && start == end) {
    NotifyParentCommand(en::kMaxText);
    return false;
  }
  // Built as a copy, so that the refusal below can return with text_ and the undo record
  // untouched.
  std::string next = text_;
  next.replace(start, end - start, text);
  if (fromUser && !multiLine() && !(style() & es::kAutoHScroll)) {
    // Without horizontal scrolling the typed text must fit the control.
    measure_.SelectFont(&ControlFont(this));
    // Measured as it would be drawn: stars may be wider or narrower than the characters they stand
    // for.
    std::string shown = next;
    if (style() & es::kPassword) {
      size_t count = 0;
      for (char c : next)
        if (!IsContinuation(c)) ++count;
      shown.assign(count, '*');
    }
    if (measure_.GetTextExtent(shown).cx > FormatRect().Width()) {
      MessageBeep(0);
      NotifyParentCommand(en::kMaxText);
      return false;
    }
  }
  if (canUndo) {
    // One record of the whole text and both selection ends, overwritten by each change that can be
    // undone.
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
    canUndo_ = true;
  } else {
    // The earlier record would now undo this change too.
    canUndo_ = false;
  }
  text_ = std::move(next);
  anchor_ = caret_ = start + text.size();
  modified_ = true;
  // The order matters: Changed scrolls to the caret, which needs the new caret position and the
  // new line table.
  Relayout();
  Changed();
  // The parent may have destroyed the edit on the change.
  if (truncated && IsWindow(this)) NotifyParentCommand(en::kMaxText);
  return true;
}

void Edit::SetWholeText(const std::string& text, bool notify) {
  // Takes the text as given, without Normalise and without the limit. Selection, scrolling, undo
  // and the modified flag all start afresh.
  text_ = text;
  anchor_ = caret_ = 0;
  firstLine_ = 0;
  scrollX_ = 0;
  canUndo_ = false;
  modified_ = false;
  Relayout();
  UpdateScrollBars();
  Invalidate();
  if (notify) {
    NotifyParentCommand(en::kUpdate);
    if (IsWindow(this)) NotifyParentCommand(en::kChange);
  }
}

void Edit::Changed() {
  // Expects Relayout to have run. The window's text is updated through DefaultProc, because the
  // edit's own kSetText handler would reset the caret and the undo record. The notifications come
  // last, as the parent may destroy the edit in answer to them.
  if (GetFocus() == this) {
    caretOn_ = true;
    SetTimer(kBlinkTimer, kBlinkTime);
  }
  // Keep the window's own text (GetText) in step.
  DefaultProc(msg::kSetText, 0, LPARAM(text_.c_str()));
  // A deletion can leave the first visible line beyond the end of the table; it is pulled back
  // before it is used again.
  firstLine_ = std::min<long>(firstLine_, long(lines_.size()) - 1);
  if (redraw()) ScrollCaretIntoView();
  UpdateScrollBars();
  Invalidate();
  NotifyParentCommand(en::kUpdate);
  if (IsWindow(this)) NotifyParentCommand(en::kChange);
}

// Both ends are cut to the text's length but not moved to a character start: callers must pass
// positions that already are one. The anchor may lie behind the caret.
void Edit::SetSelection(size_t anchor, size_t caret, bool scroll) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  // A moved caret shows at once and blinks from there.
  if (GetFocus() == this) {
    caretOn_ = true;
    SetTimer(kBlinkTimer, kBlinkTime);
  }
  if (scroll) ScrollCaretIntoView();
  Invalidate();
}

void Edit::ScrollCaretIntoView() {
  const size_t line = LineOf(caret_);
  if (multiLine()) {
    const int visible = VisibleLines();
    if (long(line) < firstLine_)
      SetFirstLine(long(line));
    else if (long(line) >= firstLine_ + visible)
      SetFirstLine(long(line) - visible + 1);
  }
  // Wrapped lines never scroll sideways.
  if (wraps()) return;
  const Rect fr = FormatRect();
  const int32_t x = XOf(caret_);
  const int32_t width = std::max(1, fr.Width());
  // Goes a quarter of the width further than needed, so that typing on doesn't scroll with each
  // character. With a width of 100 and no scrolling yet, a caret at 100 scrolls by 25 and then
  // stands at 75.
  if (x < scrollX_)
    SetScrollX(std::max(0, x - width / 4));
  else if (x >= scrollX_ + width)
    SetScrollX(x - width + width / 4);
}

void Edit::SetFirstLine(long line) {
  const long last = std::max<long>(0, long(lines_.size()) - VisibleLines());
  // Callers may pass any line. With 10 lines and 4 visible the last allowed is 6, which puts the
  // final line at the bottom; if all lines fit, it is 0.
  line = std::clamp<long>(line, 0, last);
  if (line == firstLine_) return;
  firstLine_ = line;
  UpdateScrollBars();
  Invalidate();
}

void Edit::SetScrollX(int32_t x) {
  // There is no upper bound here: the scroll messages take theirs from MostScrollX, and
  // ScrollCaretIntoView follows the caret without one.
  x = std::max(0, x);
  if (x == scrollX_) return;
  scrollX_ = x;
  UpdateScrollBars();
  Invalidate();
}

int32_t Edit::Widest() const {
  int32_t widest = 0;
  for (const Line& line : lines_)
    widest = std::max(widest, XOf(line.start + line.length));
  return widest;
}

// A widest line of 250 and a page of 100 allow scrolling up to 151.
int32_t Edit::MostScrollX(int32_t page) const {
  // Scrolling sideways stops when the widest line's end (and the caret
  // after it) shows; further only if the caret took it there already.
  return std::max(scrollX_, std::max(0, Widest() + 1 - page));
}

void Edit::UpdateScrollBars() {
  if (style() & ws::kVScroll) {
    ScrollInfo si;
    si.mask = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPos;
    si.min = 0;
    // The unit is a line: 10 lines with 4 visible give a range of 0 to 9 with a page of 4. The
    // horizontal bar below counts pixels.
    si.max = int32_t(lines_.size()) - 1;
    si.page = uint32_t(VisibleLines());
    si.pos = int32_t(firstLine_);
    Window::SetScrollInfo(sb::kVert, si, true);
  }
  if (style() & ws::kHScroll) {
    const int32_t widest = Widest();
    ScrollInfo si;
    si.mask = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPos;
    si.min = 0;
    si.max = widest;
    si.page = uint32_t(std::max(1, FormatRect().Width()));
    si.pos = scrollX_;
    Window::SetScrollInfo(sb::kHorz, si, true);
  }
}

void Edit::CopySelection() {
  const size_t start = std::min(anchor_, caret_), end = std::max(anchor_, caret_);
  if (start == end || (style() & es::kPassword)) return;
  // The clipboard is emptied only once it is open, so a session that can't be had leaves its old
  // contents.
  ClipboardSession session(this);
  if (!session.ok()) return;
  ClipboardEmpty();
  ClipboardPutText(std::string_view(text_).substr(start, end - start));
}

// ---------------------------------------------------------------------------
// Input.

void Edit::OnKeyDown(uint32_t key) {
  const bool shift = KeyIsDown(vk::kShift);
  const bool control = KeyIsDown(vk::kControl);
  const bool readOnly = (style() & es::kReadOnly) != 0;
  const size_t start = std::min(anchor_, caret_), end = std::max(anchor_, caret_);
  // The moving keys end here: with Shift the anchor stays and the selection stretches to the new
  // position, without it both ends go there.
  auto moveTo = [&](size_t position) { SetSelection(shift ? anchor_ : position, position, true); };
  switch (key) {
    case vk::kLeft:
      // Without Shift a selection collapses to its edge on the side of the arrow, and the caret
      // goes no further.
      if (!shift && start != end)
        moveTo(start);
      else
        moveTo(control ? WordStart(caret_) : PrevChar(caret_));
      return;
    case vk::kRight:
      if (!shift && start != end)
        moveTo(end);
      else
        moveTo(control ? WordEnd(caret_) : NextChar(caret_));
      return;
    case vk::kUp:
    case vk::kDown:
    case vk::kPrior:
    case vk::kNext: {
      // The window in arrowKeysTo_ gets these two keys in place of the caret, while the focus
      // stays in the edit.
      if (!multiLine() && (key == vk::kUp || key == vk::kDown) && arrowKeysTo_ &&
          IsWindow(arrowKeysTo_)) {
        arrowKeysTo_->Send(msg::kKeyDown, key, 1);
        return;
      }
      if (!multiLine()) {
        // A single line treats up and down as left and right.
        if (key == vk::kUp) moveTo(PrevChar(caret_));
        if (key == vk::kDown) moveTo(NextChar(caret_));
        return;
      }
      const long step = (key == vk::kUp || key == vk::kDown) ? 1 : VisibleLines();
      const long direction = (key == vk::kUp || key == vk::kPrior) ? -1 : 1;
      const long line = long(LineOf(caret_));
      const long target = std::clamp<long>(line + direction * step, 0, long(lines_.size()) - 1);
      // The page keys scroll before the caret moves, so the view goes a page as well; the points
      // computed below already use the new first line.
      if (key == vk::kPrior || key == vk::kNext) SetFirstLine(firstLine_ + direction * step);
      // Keeps the caret's x and looks for the closest character edge on the target line. The x is
      // read anew at each key, so passing through a short line draws the caret in for the lines
      // after it.
      const int32_t x = PointOf(caret_).x;
      moveTo(PositionAt(Point{x, PointOf(lines_[size_t(target)].start).y}, true));
      return;
    }
    case vk::kHome:
      moveTo(control ? 0 : lines_[LineOf(caret_)].start);
      return;
    case vk::kEnd: {
      const Line& line = lines_[LineOf(caret_)];
      moveTo(control ? text_.size() : line.start + line.length);
      return;
    }
    case vk::kDelete:
      if (readOnly) {
        MessageBeep(0);
        return;
      }
      if (shift) {
        Send(msg::kCut);
        return;
      }
      // With nothing selected the next character is selected first, as Replace deletes only a
      // selection. A "\r\n" goes as a whole.
      if (start == end) {
        if (caret_ >= text_.size()) return;
        anchor_ = NextChar(caret_);
      }
      Replace(std::string(), true, true);
      return;
    case vk::kInsert:
      if (control)
        Send(msg::kCopy);
      else if (shift)
        Send(msg::kPaste);
      return;
    default:
      return;
  }
}

void Edit::OnChar(uint32_t c) {
  const bool readOnly = (style() & es::kReadOnly) != 0;
  switch (c) {
    case 0x03:  // Ctrl+C
      Send(msg::kCopy);
      return;
    case 0x18:  // Ctrl+X
      Send(msg::kCut);
      return;
    case 0x16:  // Ctrl+V
      Send(msg::kPaste);
      return;
    case 0x01:  // Ctrl+A
      SetSelection(0, text_.size(), true);
      return;
    case 0x1A:  // Ctrl+Z
      Send(msg::kUndo);
      return;
    default:
      break;
  }
  // Placed after the control codes above, so that selecting all and copying still work in a
  // read-only edit. The handlers of cut and paste test the style themselves.
  if (readOnly) {
    if (c >= 0x20 || c == '\b' || c == '\r') MessageBeep(0);
    return;
  }
  if (c == '\b') {
    if (anchor_ == caret_) {
      if (caret_ == 0) return;
      // Selects the character before the caret, so that Replace has something to remove.
      anchor_ = PrevChar(caret_);
    }
    Replace(std::string(), true, true);
    return;
  }
  if (c == '\r' || c == '\n') {
    if (multiLine()) {
      // Without automatic vertical scrolling Return is refused once the rows are used up: 3 lines
      // in a window that shows 3 only beep.
      if (!(style() & es::kAutoVScroll) && long(lines_.size()) >= VisibleLines()) {
        MessageBeep(0);
        return;
      }
      Replace("\r\n", true, true);
    }
    return;
  }
  if (c == '\t') {
    if (multiLine()) Replace("\t", true, true);
    return;
  }
  if (c < 0x20 || c == 0x7F) return;
  // Applies to typed characters alone; what kPaste and kReplaceSel insert doesn't come through
  // here.
  if ((style() & es::kNumber) && !(c >= '0' && c <= '9')) {
    MessageBeep(0);
    return;
  }
  // A value that is no character (a lone surrogate, beyond the last code
  // point) changes nothing.
  const std::string typed = Normalise(Utf8Of(c));
  if (typed.empty()) return;
  Replace(typed, true, true);
}

// ---------------------------------------------------------------------------
// Painting.

void Edit::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  dc->SelectFont(&ControlFont(this));
  const bool plain = (style() & es::kReadOnly) || !IsEnabled();
  // The defaults are set before the parent is asked, because the message hands it the context and
  // it may set other colours there. Its brush fills the background; for a null answer a system
  // brush does. The grey of a disabled edit is set afterwards and so wins over the parent's
  // choice.
  dc->SetTextColor(GetSysColor(color::kWindowText));
  dc->SetBkColor(GetSysColor(plain ? color::kButtonFace : color::kWindow));
  const gfx::Brush* brush = nullptr;
  if (Window* parent = GetParent())
    brush = reinterpret_cast<const gfx::Brush*>(
        parent->Send(plain ? msg::kCtlColorStatic : msg::kCtlColorEdit, WPARAM(dc), LPARAM(this)));
  if (!brush) brush = GetSysColorBrush(plain ? color::kButtonFace : color::kWindow);
  if (!IsEnabled()) dc->SetTextColor(GetSysColor(color::kGrayText));
  dc->FillRect(client, brush);

  const Rect fr = FormatRect();
  dc->IntersectClipRect(Rect{fr.left, client.top, fr.right, client.bottom});
  dc->SetBkMode(gfx::BkMode::kTransparent);
  const bool focused = GetFocus() == this;
  const bool showSelection = focused || (style() & es::kNoHideSel);
  const size_t selStart = std::min(anchor_, caret_), selEnd = std::max(anchor_, caret_);
  const int32_t lh = LineHeight();
  // Read back from the context, as the parent may have changed it.
  const gfx::Color textColor = dc->textColor();
  auto highlight = gfx::Brush::Solid(GetSysColor(color::kHighlight));
  for (long i = firstLine_; i < long(lines_.size()); ++i) {
    const Line& line = lines_[size_t(i)];
    const Point at = PointOf(line.start);
    if (at.y >= client.bottom) break;
    // Only the characters that meet the format rectangle are drawn: the
    // cost of a paint follows the window's width, not the line's length.
    const size_t from = VisibleFrom(line, fr.left, false);
    const size_t to = VisibleFrom(line, fr.right, true);
    if (from < to) {
      // Set again for each line, since a selection on the line before leaves the highlight's text
      // colour behind.
      dc->SetTextColor(textColor);
      DrawRun(dc, from, to, at.y);
    }
    // The selection is cut to the characters drawn: with 10 to 30 drawn and 25 to 60 selected, 25
    // to 30 is highlighted. Those are drawn a second time, over the bar that covers the first
    // drawing.
    const size_t a = std::max(selStart, from);
    const size_t b = std::min(selEnd, to);
    if (showSelection && a < b) {
      const int32_t x0 = PointOf(a).x;
      // b may be the start of the next wrapped line: measured along this one.
      const int32_t x1 = b > a ? x0 + Extent(a, b) : x0;
      dc->FillRect(Rect{x0, at.y, x1, at.y + lh}, highlight.get());
      dc->SetTextColor(GetSysColor(color::kHighlightText));
      DrawRun(dc, a, b, at.y);
    }
  }
  // The caret is painted as a bar one pixel wide, and only with the focus, in the lit half of the
  // blink and with no kHideCaret outstanding.
  if (focused && caretOn_ && caretHides_ == 0) {
    const Point p = PointOf(caret_);
    auto caretBrush = gfx::Brush::Solid(textColor);
    dc->FillRect(Rect{p.x, p.y, p.x + 1, p.y + lh}, caretBrush.get());
  }
  EndPaint(&info);
}

// ---------------------------------------------------------------------------
// The handler.

LRESULT Edit::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kCreate: {
      // The base handler goes first, and its -1 stops the creation. Until created_ is set at the
      // end, no text that is put in notifies the parent.
      const LRESULT r = Window::WindowProc(message, wParam, lParam);
      if (r == -1) return r;
      limit_ = kNoLimit;
      SetWholeText(GetText(), false);
      created_ = true;
      return r;
    }
    case msg::kSetText: {
      // Copied first, so that a pointer into the edit's own text stays usable while that text is
      // being replaced. A null pointer gives an empty text.
      std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      DefaultProc(message, wParam, LPARAM(text.c_str()));
      SetWholeText(text, created_);
      return 1;
    }
    case msg::kDestroy:
      // An up-down this edit is the buddy of forgets it.
      if (auto* spin = dynamic_cast<UpDown*>(buddyOf_ && IsWindow(buddyOf_) ? buddyOf_ : nullptr))
        if (spin->buddy_ == this) spin->buddy_ = nullptr;
      buddyOf_ = arrowKeysTo_ = nullptr;
      return Window::WindowProc(message, wParam, lParam);
    case msg::kSetFont:
      // The font comes first, since tab stops, line breaks and scroll ranges are all measured with
      // it, and each of these steps builds on the one before.
      DefaultProc(message, wParam, lParam);
      tabStops_.Reconvert();
      Relayout();
      UpdateScrollBars();
      Invalidate();
      return 0;
    case msg::kSize:
      // Only wrapped lines depend on the width. A wider window needs fewer of them, which may
      // leave firstLine_ past the end of the table.
      if (wraps()) {
        Relayout();
        firstLine_ = std::min<long>(firstLine_, long(lines_.size()) - 1);
      }
      UpdateScrollBars();
      Invalidate();
      return 0;
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;
    case msg::kGetDlgCode: {
      // A multi-line edit keeps Return only with the want-return style;
      // otherwise Return presses the default button and Tab moves on.
      LRESULT code = dlgc::kWantChars | dlgc::kWantArrows | dlgc::kHasSetSel;
      const auto* key = reinterpret_cast<const Message*>(lParam);
      if (key && key->message == msg::kKeyDown && key->wParam == vk::kReturn && multiLine() &&
          (style() & es::kWantReturn))
        code |= dlgc::kWantMessage;
      return code;
    }
    case msg::kSetFocus:
      caretOn_ = true;
      SetTimer(kBlinkTimer, kBlinkTime);
      Invalidate();
      NotifyParentCommand(en::kSetFocus);
      return 0;
    case msg::kKillFocus:
      KillTimer(kBlinkTimer);
      KillTimer(kDragScrollTimer);
      selecting_ = false;
      // A selection cut short by a focus change gives back its capture.
      if (ownCapture_ && GetCapture() == this) ReleaseCapture();
      ownCapture_ = false;
      Invalidate();
      NotifyParentCommand(en::kKillFocus);
      return 0;
    case msg::kKeyDown:
      OnKeyDown(uint32_t(wParam));
      return 0;
    case msg::kChar:
      OnChar(uint32_t(wParam));
      return 0;
    case msg::kLButtonDown: {
      // Moving the focus notifies the parent, which may destroy the edit; hence the test before
      // anything else is used.
      SetFocus();
      if (!IsWindow(this)) return 0;
      const size_t position = PositionAt(LParamToPoint(lParam), true);
      const bool extend = (wParam & mk::kShift) != 0;
      SetSelection(extend ? anchor_ : position, position, true);
      selecting_ = true;
      // A capture the owner gave the edit before stays with it afterwards.
      ownCapture_ = GetCapture() != this;
      if (ownCapture_) SetCapture();
      return 0;
    }
    case msg::kLButtonDblClk: {
      SetFocus();
      if (!IsWindow(this)) return 0;
      // Takes the character under the pointer, not the nearest edge. In "foo bar" a hit on index 5
      // selects 4 to 7.
      const size_t position = PositionAt(LParamToPoint(lParam), false);
      size_t start = position, end = position;
      if (position < text_.size() && IsWordChar(text_[position])) {
        while (start > 0 && IsWordChar(text_[start - 1]))
          --start;
        while (end < text_.size() && IsWordChar(text_[end]))
          ++end;
      } else {
        start = WordStart(position);
        end = WordEnd(position);
      }
      SetSelection(start, end, true);
      selecting_ = true;
      // A capture the owner gave the edit before stays with it afterwards.
      ownCapture_ = GetCapture() != this;
      if (ownCapture_) SetCapture();
      return 0;
    }
    case msg::kMouseMove:
      if (selecting_ && (wParam & mk::kLButton)) {
        // Remembered for the timer: a pointer held still outside the text sends no further moves,
        // and the timer goes on selecting towards this point.
        dragPoint_ = LParamToPoint(lParam);
        const size_t position = PositionAt(dragPoint_, true);
        if (position != caret_) SetSelection(anchor_, position, true);
        const Rect fr = FormatRect();
        const bool outside = dragPoint_.x < fr.left || dragPoint_.x >= fr.right ||
                             dragPoint_.y < fr.top || dragPoint_.y >= GetClientRect().bottom;
        if (outside)
          SetTimer(kDragScrollTimer, kDragScrollTime);
        else
          KillTimer(kDragScrollTimer);
      }
      return 0;
    case msg::kLButtonUp:
      KillTimer(kDragScrollTimer);
      selecting_ = false;
      if (ownCapture_ && GetCapture() == this) ReleaseCapture();
      ownCapture_ = false;
      return 0;
    // Losing the capture ends the selecting, and nothing is released, as the capture is no longer
    // the edit's.
    case msg::kCaptureChanged:
      selecting_ = false;
      ownCapture_ = false;
      KillTimer(kDragScrollTimer);
      return 0;
    case msg::kTimer:
      if (wParam == kDragScrollTimer) {
        if (!selecting_) {
          KillTimer(kDragScrollTimer);
          return 0;
        }
        // One line (or character) further towards the cursor.
        const Rect fr = FormatRect();
        size_t next = caret_;
        // Goes by the line next to the caret's, not by the one under the pointer, so that each
        // tick moves a single line and SetSelection scrolls it into view. On the first or last
        // line `next` stays at the caret and nothing happens.
        if (multiLine() && dragPoint_.y < fr.top) {
          const size_t line = LineOf(caret_);
          if (line > 0)
            next = PositionAt(Point{dragPoint_.x, PointOf(lines_[line - 1].start).y}, true);
        } else if (multiLine() && dragPoint_.y >= GetClientRect().bottom) {
          const size_t line = LineOf(caret_);
          if (line + 1 < lines_.size())
            next = PositionAt(Point{dragPoint_.x, PointOf(lines_[line + 1].start).y}, true);
        } else if (dragPoint_.x < fr.left) {
          next = PrevChar(caret_);
        } else if (dragPoint_.x >= fr.right) {
          next = NextChar(caret_);
        }
        if (next != caret_) SetSelection(anchor_, next, true);
        return 0;
      }
      if (wParam != kBlinkTimer) return DefaultProc(message, wParam, lParam);
      // A tick that arrives without the focus stops the blinking.
      if (GetFocus() != this) {
        KillTimer(kBlinkTimer);
        return 0;
      }
      caretOn_ = !caretOn_;
      {
        // Only the caret's own strip is repainted at each blink.
        const Point p = PointOf(caret_);
        const Rect r{p.x, p.y, p.x + 1, p.y + LineHeight()};
        Invalidate(&r, false);
      }
      return 0;
    case msg::kSetCursor:
      if (LowWord(uintptr_t(lParam)) == ht::kClient) {
        ui::SetCursor(LoadStandardCursor(cursor_id::kIBeam));
        return 1;
      }
      return DefaultProc(message, wParam, lParam);
    case msg::kMouseWheel:
      if (multiLine()) {
        // The high word is signed: 240 gives 2 * 3, six lines up, and -120 three lines down.
        const int16_t delta = int16_t(HighWord(wParam));
        SetFirstLine(firstLine_ - delta / 120 * kWheelLines);
        NotifyParentCommand(en::kVScroll);
        return 0;
      }
      return DefaultProc(message, wParam, lParam);
    case msg::kVScroll:
    case msg::kHScroll: {
      const bool vertical = message == msg::kVScroll;
      const uint16_t code = LowWord(wParam);
      const int32_t pageX = std::max(1, FormatRect().Width());
      const int32_t lineX = std::max(1, LineHeight() / 2);
      // Vertical scrolling counts lines, horizontal scrolling pixels, with half a line height as
      // its small step.
      const long line = vertical ? 1 : lineX;
      const long page = vertical ? VisibleLines() : pageX;
      long target = vertical ? firstLine_ : scrollX_;
      switch (code) {
        case sb::kLineUp:
          target -= line;
          break;
        case sb::kLineDown:
          target += line;
          break;
        case sb::kPageUp:
          target -= page;
          break;
        case sb::kPageDown:
          target += page;
          break;
        case sb::kThumbTrack:
        case sb::kThumbPosition:
          // Its scroll messages come from its own bars, whatever lParam says.
          target = ThumbPosition(this, vertical ? sb::kVert : sb::kHorz, wParam, 0);
          break;
        case sb::kTop:
          target = 0;
          break;
        case sb::kBottom:
          // Far beyond any text; the clamps below bring it back to the last position allowed.
          target = LONG_MAX / 2;
          break;
        default:
          return 0;
      }
      if (vertical)
        SetFirstLine(target);
      else
        SetScrollX(int32_t(std::clamp<long>(target, 0, MostScrollX(pageX))));
      NotifyParentCommand(vertical ? en::kVScroll : en::kHScroll);
      return 0;
    }

    // The edit's own messages.
    case em::kGetSel: {
      const size_t start = std::min(anchor_, caret_), end = std::max(anchor_, caret_);
      if (wParam) *reinterpret_cast<uint32_t*>(wParam) = uint32_t(start);
      if (lParam) *reinterpret_cast<uint32_t*>(lParam) = uint32_t(end);
      // The pointers receive the offsets in 32 bits. The packed result has 16 bits for each, so an
      // offset of 70000 comes back as 65535.
      return MakeLParam(uint16_t(std::min<size_t>(start, 0xFFFF)),
                        uint16_t(std::min<size_t>(end, 0xFFFF)));
    }
    case em::kSetSel: {
      const intptr_t start = intptr_t(wParam);
      const intptr_t end = intptr_t(lParam);
      if (start < 0) {
        // No selection: the caret stays where it is.
        SetSelection(caret_, caret_, false);
        return 0;
      }
      // A negative or too large offset means the end of the text, so 0 and -1 select everything.
      // Offsets inside a character are moved back to its start.
      auto onChar = [&](intptr_t p) {
        size_t q = (p < 0 || size_t(p) > text_.size()) ? text_.size() : size_t(p);
        while (q > 0 && q < text_.size() && IsContinuation(text_[q]))
          --q;
        // Never between the two bytes of a line break.
        if (multiLine() && q > 0 && q < text_.size() && text_[q - 1] == '\r' && text_[q] == '\n')
          --q;
        return q;
      };
      SetSelection(onChar(start), onChar(end), false);
      return 0;
    }
    case em::kGetRect: {
      if (Rect* r = reinterpret_cast<Rect*>(lParam)) *r = FormatRect();
      return 0;
    }
    case em::kScroll: {
      if (!multiLine()) return 0;
      const long before = firstLine_;
      const uint16_t code = uint16_t(wParam);
      if (code == sb::kLineUp)
        SetFirstLine(firstLine_ - 1);
      else if (code == sb::kLineDown)
        SetFirstLine(firstLine_ + 1);
      else if (code == sb::kPageUp)
        SetFirstLine(firstLine_ - VisibleLines());
      else if (code == sb::kPageDown)
        SetFirstLine(firstLine_ + VisibleLines());
      else
        return 0;
      return MakeLParam(uint16_t(int16_t(firstLine_ - before)), 1);
    }
    case em::kLineScroll: {
      if (!multiLine()) return 0;
      // Huge counts mean "as far as it goes"; clamped first so that no sum
      // below can overflow.
      const int64_t columns = std::clamp<int64_t>(int64_t(intptr_t(wParam)), -INT32_MAX, INT32_MAX);
      const long lines = long(std::clamp<int64_t>(int64_t(lParam), -INT32_MAX, INT32_MAX));
      measure_.SelectFont(&ControlFont(this));
      const int32_t column = std::max(1, measure_.GetTextExtent("x").cx);
      // Added up in 64 bits, as even a clamped count times the width of a column can exceed 32.
      if (columns)
        SetScrollX(int32_t(std::clamp<int64_t>(int64_t(scrollX_) + columns * column, 0,
                                               MostScrollX(std::max(1, FormatRect().Width())))));
      if (lines) SetFirstLine(long(std::clamp<long>(firstLine_ + lines, -1, LONG_MAX / 2)));
      return 1;
    }
    case em::kScrollCaret:
      ScrollCaretIntoView();
      return 1;
    case em::kHideCaret:
    case em::kShowCaret: {
      // Hiding nests: two kHideCaret need two kShowCaret before the caret is back. The count stays
      // between 0 and INT_MAX, and a show without a hide before it answers 0.
      if (message == em::kShowCaret && caretHides_ == 0) return 0;
      if (message == em::kHideCaret && caretHides_ == INT_MAX) return 1;
      caretHides_ += message == em::kHideCaret ? 1 : -1;
      // A caret shown again shows at once and blinks from there.
      if (caretHides_ == 0 && GetFocus() == this) {
        caretOn_ = true;
        SetTimer(kBlinkTimer, kBlinkTime);
      }
      const Point p = PointOf(caret_);
      const Rect r{p.x, p.y, p.x + 1, p.y + LineHeight()};
      Invalidate(&r, false);
      return 1;
    }
    case em::kSetTabStops:
      if (!multiLine() || !tabStops_.Set(reinterpret_cast<const int32_t*>(lParam), size_t(wParam)))
        return 0;
      // Wrapped lines may break elsewhere now.
      Relayout();
      firstLine_ = std::min<long>(firstLine_, long(lines_.size()) - 1);
      UpdateScrollBars();
      Invalidate();
      return 1;
    case em::kGetModify:
      return modified_ ? 1 : 0;
    case em::kSetModify:
      modified_ = wParam != 0;
      return 0;
    case em::kGetLineCount:
      return LRESULT(lines_.size());
    case em::kLineIndex: {
      const intptr_t line = intptr_t(wParam);
      // -1 asks for the line of the caret. As a result, -1 means there is no such line.
      if (line == -1) return LRESULT(lines_[LineOf(caret_)].start);
      if (line < 0 || size_t(line) >= lines_.size()) return -1;
      return LRESULT(lines_[size_t(line)].start);
    }
    case em::kLineLength: {
      // Takes a position, not a line number: in "ab\r\ncdef" position 5 answers 4, the length of
      // the second line.
      const intptr_t position = intptr_t(wParam);
      if (position == -1) return LRESULT(lines_[LineOf(caret_)].length);
      if (position < 0 || size_t(position) > text_.size()) return 0;
      return LRESULT(lines_[LineOf(size_t(position))].length);
    }
    case em::kLineFromChar: {
      const intptr_t position = intptr_t(wParam);
      if (position == -1) return LRESULT(LineOf(caret_));
      if (position < 0) return 0;
      return LRESULT(LineOf(std::min(size_t(position), text_.size())));
    }
    case em::kGetLine: {
      const intptr_t line = intptr_t(wParam);
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || line < 0 || size_t(line) >= lines_.size()) return 0;
      // The caller passes the buffer's capacity in its first two bytes, which are read before the
      // text overwrites them. No terminating zero is written; the result is the number of bytes
      // copied.
      uint16_t size = 0;
      std::memcpy(&size, buffer, 2);
      const Line& l = lines_[size_t(line)];
      const size_t n = std::min<size_t>(size, l.length);
      std::memcpy(buffer, text_.data() + l.start, n);
      return LRESULT(n);
    }
    case em::kReplaceSel: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // Text from the program isn't held to the width of the control, hence the last false. With
      // wParam 0 the change can't be undone, and the earlier undo record is dropped with it.
      Replace(Normalise(text ? text : ""), wParam != 0, false);
      return 0;
    }
    case em::kLimitText:
      // Governs later insertions only; a text that is longer already stays.
      limit_ = wParam == 0 ? kNoLimit : std::min<size_t>(wParam, kNoLimit);
      return 0;
    case em::kCanUndo:
      return canUndo_ ? 1 : 0;
    case em::kUndo:
    case msg::kUndo: {
      if (!canUndo_) return 0;
      // Text and selection trade places with the record, and canUndo_ stays set, so a second undo
      // brings the change back.
      std::swap(text_, undoText_);
      const size_t a = undoAnchor_, c = undoCaret_;
      undoAnchor_ = anchor_;
      undoCaret_ = caret_;
      anchor_ = std::min(a, text_.size());
      caret_ = std::min(c, text_.size());
      modified_ = true;
      Relayout();
      Changed();
      return 1;
    }
    case em::kGetFirstVisibleLine:
      // A single line answers with the position of its first visible character.
      return multiLine() ? LRESULT(firstLine_)
                         : LRESULT(PositionAt(Point{FormatRect().left, 0}, false));
    case em::kSetReadOnly:
      if (wParam)
        ModifyStyle(0, es::kReadOnly);
      else
        ModifyStyle(es::kReadOnly, 0);
      Invalidate();
      return 1;
    case em::kPosFromChar: {
      const intptr_t position = intptr_t(wParam);
      // The end of the text is a valid position and gives the point behind the last character.
      if (position < 0 || size_t(position) > text_.size()) return -1;
      size_t at = size_t(position);
      while (at > 0 && at < text_.size() && IsContinuation(text_[at]))
        --at;
      return PointToLParam(PointOf(at));
    }
    case em::kCharFromPos: {
      const size_t position = PositionAt(LParamToPoint(lParam), false);
      // The low half is the position and the high half its line, each capped at 65535.
      return MakeLParam(uint16_t(std::min<size_t>(position, 0xFFFF)),
                        uint16_t(std::min<size_t>(LineOf(position), 0xFFFF)));
    }
    case msg::kCopy:
      CopySelection();
      return 0;
    case msg::kCut:
      // A password is neither copied nor cut.
      if (style() & (es::kReadOnly | es::kPassword)) return 0;
      CopySelection();
      if (anchor_ != caret_) Replace(std::string(), true, true);
      return 0;
    case msg::kClear:
      if (style() & es::kReadOnly) return 0;
      if (anchor_ != caret_) Replace(std::string(), true, true);
      return 0;
    case msg::kPaste: {
      if (style() & es::kReadOnly) return 0;
      const auto text = ClipboardGetText();
      // A clipboard without text leaves the selection alone. In a single-line edit Normalise keeps
      // only what comes before the first line break.
      if (text) Replace(Normalise(*text), true, true);
      return 0;
    }
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace ui
