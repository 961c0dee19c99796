#include "model/otglyphinfo.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/binstream.h"
#include "model/model_helpers.h"

namespace {

// A ligature caret list holds a 16-bit count in an OpenType font.
constexpr int32_t kMaxCarets = 0xFFFF;

bool FitsUnsigned16(int32_t v) {
  return v >= 0 && v <= 0xFFFF;
}

// A count from the stream is believable when each of its records, taking at
// least minBytes, still fits in what is left.
bool CountFits(int32_t count, int32_t minBytes, const BINSTREAM& s) {
  return count >= 0 && int64_t(count) * minBytes <= s.BytesLeft();
}

// An anchor's name as it takes part in comparisons and in the stream: at
// most 63 characters, terminated even if the record's bytes are not.
void BoundedName(const OTANCHOR& a, char (&out)[OTANCHOR::kNameChars + 1]) {
  std::memcpy(out, a.name, OTANCHOR::kNameChars);
  out[OTANCHOR::kNameChars] = 0;
}

}  // namespace

void OTCOORD::Destroy() {
  *this = OTCOORD();
}

void OTCOORD::Copy(const OTCOORD& other) {
  if (this == &other) return;
  value = other.value;
  point = other.point;
  list = other.list;
}

void OTCOORD::Write(BINSTREAM& s) const {
  s.WriteInt(value);
  s.WriteInt(point);
}

int OTCOORD::Read(BINSTREAM& s) {
  *this = OTCOORD();
  int32_t v = s.ReadInt();
  int32_t p = s.ReadInt();
  if (!FitsSigned16(v) || !FitsSigned16(p)) return 0;
  value = int16_t(v);
  point = int16_t(p);
  return 1;
}

void OTANCHOR::SetName(const char* s) {
  std::memset(name, 0, sizeof(name));
  if (s) std::strncpy(name, s, kNameChars);
}

void OTGLYPHINFO::Clear() {
  // Erasing keeps the storage of the owning arrays, like the count reset of
  // the plain one, but runs the destructors so no coordinate list leaks.
  carets.RemoveAt(0, carets.Count());
  anchors.RemoveAt(0, anchors.Count());
  extraList.count = 0;
}

void OTGLYPHINFO::Assign(const OTGLYPHINFO* other) {
  if (other == this) return;  // clearing first would lose the data to copy
  Clear();
  ResetType();
  if (!other) return;
  type = other->type;
  extraList.Assign(other->extraList);
  anchors.Append(other->anchors.data(), other->anchors.Count());
  carets.Append(other->carets.data(), other->carets.Count());
}

int32_t OTGLYPHINFO::FindAnchor(const char* name, bool stripDigits) const {
  if (!name) return -1;
  for (int32_t i = 0; i < anchors.Count(); ++i) {
    char candidate[OTANCHOR::kNameChars + 1];
    BoundedName(anchors.data()[i], candidate);
    if (stripDigits) {
      size_t length = std::strlen(candidate);
      if (length == 0) continue;
      size_t end = length;
      while (end > 0 && IsDigit(candidate[end - 1]))
        --end;
      if (end > 0) candidate[end] = 0;  // a name of digits only stays whole
    }
    if (std::strncmp(candidate, name, OTANCHOR::kNameChars) == 0) return i;
  }
  return -1;
}

SPOINT OTGLYPHINFO::FindZeroAnchor() const {
  for (const char* name : {"Zero", "zero", "*"}) {
    int32_t i = FindAnchor(name, false);
    if (i >= 0) {
      const OTANCHOR& a = anchors.data()[i];
      return SPOINT(a.x.value, a.y.value);
    }
  }
  return SPOINT(0, 0);
}

void OTGLYPHINFO::SetCaretCount(int32_t n, int32_t w) {
  int32_t k = carets.Count();
  if (n < 1) n = 1;
  if (n - 1 <= k) {
    carets.RemoveAt(n - 1, k - (n - 1));
    return;
  }
  if (n - 1 > kMaxCarets) {
    n = kMaxCarets + 1;
    if (n - 1 <= k) return;
  }
  // Widened: the end coordinate may be far from the last caret.
  int64_t start = k > 0 ? carets.data()[k - 1].value : 0;
  int64_t step = (int64_t(w) - start) / (n - k);
  for (int32_t i = 1; i <= n - 1 - k; ++i) {
    OTCOORD c;
    c.value = int16_t(start + i * step);
    carets.Append(&c, 1);
  }
}

void OTGLYPHINFO::Write(BINSTREAM& s) const {
  s.WriteInt(uint16_t(type));
  s.WriteInt(anchors.Count());
  for (int32_t i = 0; i < anchors.Count(); ++i) {
    const OTANCHOR& a = anchors.data()[i];
    char name[OTANCHOR::kNameChars + 1];
    BoundedName(a, name);
    s.WriteString(name);
    a.x.Write(s);
    a.y.Write(s);
  }
  s.WriteInt(carets.Count());
  for (int32_t i = 0; i < carets.Count(); ++i)
    carets.data()[i].Write(s);
  s.WriteInt(extraList.count);
  for (int32_t i = 0; i < extraList.count; ++i)
    s.WriteInt(uint16_t(extraList.data()[i]));
}

int OTGLYPHINFO::Read(BINSTREAM& s) {
  auto refuse = [this] {
    Clear();
    ResetType();
    return 0;
  };
  Clear();
  ResetType();
  int32_t t = s.ReadInt();
  if (!FitsUnsigned16(t)) return refuse();
  int32_t count = s.ReadInt();
  // An anchor takes at least five bytes: its name's length and four integers.
  if (!CountFits(count, 5, s)) return refuse();
  for (int32_t i = 0; i < count; ++i) {
    OTANCHOR a;  // new: mark 1, data 0 until the marks block is read
    s.ReadString(a.name, OTANCHOR::kNameChars);
    if (!a.x.Read(s) || !a.y.Read(s)) return refuse();
    anchors.Append(&a, 1);
  }
  count = s.ReadInt();
  if (!CountFits(count, 2, s)) return refuse();
  for (int32_t i = 0; i < count; ++i) {
    OTCOORD c;
    if (!c.Read(s)) return refuse();
    carets.Append(&c, 1);
  }
  count = s.ReadInt();
  if (!CountFits(count, 1, s)) return refuse();
  std::vector<int16_t> values(size_t(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = s.ReadInt();
    if (!FitsUnsigned16(v)) return refuse();
    values[size_t(i)] = int16_t(v);
  }
  // Once a read has gone past the end, the values read are zeros, not data.
  if (s.ReadPastEnd()) return refuse();
  type = int16_t(t);
  extraList.Append(values.data(), count);
  return 1;
}

void OTGLYPHINFO::WriteAnchorMarks(BINSTREAM& s) const {
  s.WriteInt(anchors.Count());
  for (int32_t i = 0; i < anchors.Count(); ++i) {
    s.WriteInt(uint16_t(anchors.data()[i].mark));
    s.WriteInt(anchors.data()[i].data);
  }
}

int OTGLYPHINFO::ReadAnchorMarks(BINSTREAM& s) {
  int32_t count = s.ReadInt();
  if (!CountFits(count, 2, s)) return 0;
  // Everything is read and checked before any anchor changes.
  std::vector<std::pair<int16_t, int32_t>> pairs;
  pairs.reserve(size_t(std::min(count, anchors.Count())));
  for (int32_t i = 0; i < count; ++i) {
    int32_t mark = s.ReadInt();
    int32_t data = s.ReadInt();
    if (!FitsUnsigned16(mark)) return 0;
    if (i < anchors.Count()) pairs.emplace_back(int16_t(mark), data);
  }
  if (s.ReadPastEnd()) return 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    anchors.data()[i].mark = pairs[i].first;
    anchors.data()[i].data = pairs[i].second;
  }
  return 1;
}
