#include "model/undo.h"

#include <algorithm>
#include <utility>

#include "model/glyph.h"
#include "model/glyph_snapshot.h"

// ---- UNDORECORD ----

UNDORECORD::UNDORECORD(const GLYPH* g, int32_t index, int16_t kind)
    : glyph(index), kind(kind), snapshot(WriteGlyphSnapshot(g)), depth(-1) {}

std::unique_ptr<GLYPH> UNDORECORD::RestoreGlyph() const {
  return ReadGlyphSnapshot(snapshot.data(), Length());
}

void UNDORECORD::Free() {
  // Release the memory, not just the size: a full history holds 400 of these.
  std::vector<uint8_t>().swap(snapshot);
}

void UNDORECORD::Clear() {
  glyph = -1;
  kind = -1;
  snapshot.clear();
  depth = -1;
}

// ---- UNDOHISTORY ----

UNDOHISTORY::UNDOHISTORY() : entries(size_t(kCapacity)) {}

UNDOHISTORY::~UNDOHISTORY() {
  Clear();
}

void UNDOHISTORY::Clear() {
  for (int32_t i = 0; i < count; ++i) {
    entries[size_t(i)].Free();
    entries[size_t(i)].Clear();
  }
  count = 0;
}

void UNDOHISTORY::DropAt(int32_t i) {
  if (i < 0 || i >= count) return;
  auto first = entries.begin() + i;
  first->Free();
  first->Clear();
  // Rotate the emptied slot to the end so the used entries stay contiguous.
  std::rotate(first, first + 1, entries.begin() + count);
  --count;
}

template <typename Keep>
void UNDOHISTORY::Filter(Keep keep) {
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    UNDORECORD& e = entries[size_t(i)];
    if (!keep(e)) {
      e.Free();
      e.Clear();
      continue;
    }
    if (kept != i) {
      entries[size_t(kept)] = std::move(e);
      e.Clear();
    }
    ++kept;
  }
  count = kept;
}

void UNDOHISTORY::Push(const GLYPH* g, int32_t index, int16_t kind) {
  if (count >= kCapacity) DropAt(0);
  entries[size_t(count)] = UNDORECORD(g, index, kind);
  ++count;
}

int32_t UNDOHISTORY::FindLast(int32_t index) const {
  return FindEntry(index, 0);
}

int32_t UNDOHISTORY::FindEntry(int32_t index, int32_t n) const {
  if (index < 0 || n < 0) return -1;
  int32_t seen = 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    if (entries[size_t(i)].glyph != index) continue;
    if (seen == n) return i;
    ++seen;
  }
  return -1;
}

void UNDOHISTORY::DiscardEntries(int32_t index, int32_t from) {
  if (index < 0) return;
  const int32_t start = std::max(from, 0);
  int32_t position = 0;
  Filter([&](const UNDORECORD& e) { return !(position++ >= start && e.glyph == index); });
}

void UNDOHISTORY::SaveState(const GLYPH* current, int32_t index, int16_t kind) {
  if (index < 0) return;
  const int32_t last = FindLast(index);
  const int32_t d = last >= 0 ? entries[size_t(last)].depth : -1;
  if (d >= 0) {
    const int32_t standing = FindEntry(index, d);
    if (standing >= 0) {
      // The state stood on is the current one: cut off what lies after it
      // and keep editing from there without a new snapshot.
      DiscardEntries(index, standing + 1);
      const int32_t newest = FindLast(index);
      if (newest >= 0) entries[size_t(newest)].depth = -1;
      return;
    }
    // The state stood on was evicted by the size limit, so every remaining
    // entry of this glyph lies after it: all of them go, and the current
    // state, which no entry holds any more, is saved.
    DiscardEntries(index, 0);
  }
  Push(current, index, kind);
}

std::unique_ptr<GLYPH> UNDOHISTORY::Undo(const GLYPH* current, int32_t index) {
  if (count == 0 || index < 0) return nullptr;
  int32_t last = FindLast(index);
  // Without a saved state there is nothing to go back to; saving the current
  // state here would only leave an entry that no step can use.
  if (last < 0) return nullptr;
  int32_t d = entries[size_t(last)].depth;
  if (d < 0) {
    // Keep the current state so that Redo can return to it.
    Push(current, index, -1);
    d = 0;
  }
  const int32_t e = FindEntry(index, d + 1);
  if (e < 0) return nullptr;
  std::unique_ptr<GLYPH> result = entries[size_t(e)].RestoreGlyph();
  if (!result) {
    // A state that cannot be read back is dropped rather than stepped onto.
    // It lies behind the cursor, so the cursor (counted from the newest
    // entry) keeps its value.
    DropAt(e);
    last = FindLast(index);
    if (last >= 0) entries[size_t(last)].depth = int16_t(d);
    return nullptr;
  }
  result->workB = entries[size_t(e)].kind;
  last = FindLast(index);
  entries[size_t(last)].depth = int16_t(d + 1);
  return result;
}

std::unique_ptr<GLYPH> UNDOHISTORY::Redo(int32_t index) {
  if (count == 0 || index < 0) return nullptr;
  const int32_t last = FindLast(index);
  if (last < 0) return nullptr;
  const int32_t d = entries[size_t(last)].depth;
  if (d <= 0) return nullptr;
  const int32_t e = FindEntry(index, d - 1);
  if (e < 0) return nullptr;
  std::unique_ptr<GLYPH> result = entries[size_t(e)].RestoreGlyph();
  if (!result) {
    // The unreadable state lies between the cursor and the newest entry (or
    // is the newest). Dropping it leaves the cursor on the same state, now
    // d - 1 entries from the newest; when the newest itself went, the depth
    // moves to the entry that is newest now.
    DropAt(e);
    const int32_t newest = FindLast(index);
    if (newest >= 0) entries[size_t(newest)].depth = int16_t(d - 1);
    return nullptr;
  }
  entries[size_t(last)].depth = int16_t(d - 1);
  return result;
}

bool UNDOHISTORY::CanUndo(int32_t index) const {
  if (count == 0) return false;
  const int32_t last = FindLast(index);
  if (last < 0) return false;
  return FindEntry(index, entries[size_t(last)].depth + 1) >= 0;
}

bool UNDOHISTORY::CanRedo(int32_t index) const {
  if (count == 0) return false;
  const int32_t last = FindLast(index);
  return last >= 0 && entries[size_t(last)].depth > 0;
}

void UNDOHISTORY::OnGlyphsRemoved(int32_t first, int32_t last) {
  if (first < 0 || last < first) return;
  const int64_t removed = int64_t(last) - first + 1;
  Filter([&](UNDORECORD& e) {
    if (e.glyph >= first && e.glyph <= last) return false;
    if (e.glyph > last) e.glyph = int32_t(e.glyph - removed);
    return true;
  });
}

void UNDOHISTORY::RemapGlyphs(const int32_t* table, int32_t tableCount) {
  if (!table || tableCount <= 0) return;
  // A glyph mapped to no slot cannot own states any more: its entries go
  // rather than linger as entries of no glyph.
  Filter([&](UNDORECORD& e) {
    if (e.glyph >= 0 && e.glyph < tableCount) e.glyph = table[e.glyph];
    return e.glyph >= 0;
  });
}

void UNDOHISTORY::RemapOrDrop(const int32_t* table, int32_t tableCount) {
  Filter([&](UNDORECORD& e) {
    if (!table || e.glyph < 0 || e.glyph >= tableCount) return false;
    e.glyph = table[e.glyph];
    return e.glyph >= 0;
  });
}

void UNDOHISTORY::SwapGlyphs(int32_t a, int32_t b) {
  if (a == b) return;
  for (int32_t i = 0; i < count; ++i) {
    UNDORECORD& e = entries[size_t(i)];
    if (e.glyph == a)
      e.glyph = b;
    else if (e.glyph == b)
      e.glyph = a;
  }
}
