// The undo history of a font: one bounded list of whole-glyph snapshots for
// all its glyphs, interleaved in the order they were saved, with a per-glyph
// cursor telling how far the user has stepped back on that glyph.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class GLYPH;

// One saved state of one glyph.
struct UNDORECORD {
  int32_t glyph = -1;             // index of the glyph in the font; -1 when empty
  int16_t kind = -1;              // the change kind given when saving; -1 for a state Undo saved
  std::vector<uint8_t> snapshot;  // WriteGlyphSnapshot of the glyph; empty when empty
  // Meaningful in the glyph's newest entry only: how many steps the user has
  // undone on the glyph (0 = standing on the newest saved state), or -1 while
  // the glyph is edited at its newest, unsaved state.
  int16_t depth = -1;

  UNDORECORD() = default;
  // A snapshot of the glyph (none for null), depth -1.
  UNDORECORD(const GLYPH* g, int32_t index, int16_t kind);

  int32_t Length() const { return int32_t(snapshot.size()); }
  // A new glyph read from the snapshot, or null when it cannot be read.
  std::unique_ptr<GLYPH> RestoreGlyph() const;
  // Releases the snapshot (length 0).
  void Free();
  // Marks the entry empty: -1, -1, no snapshot, depth -1.
  void Clear();
};

class UNDOHISTORY {
 public:
  // The history holds at most this many entries for the whole font.
  static constexpr int32_t kCapacity = 400;

  UNDOHISTORY();
  ~UNDOHISTORY();
  UNDOHISTORY(const UNDOHISTORY&) = delete;
  UNDOHISTORY& operator=(const UNDOHISTORY&) = delete;

  // Frees every snapshot; no entries.
  void Clear();

  // Called before glyph `index` changes. While the user stands on an earlier
  // state of the glyph, the newer states are cut off and nothing is saved
  // (the state stood on is the current one); otherwise the current state is
  // appended. A negative index does nothing.
  void SaveState(const GLYPH* current, int32_t index, int16_t kind);
  // One step back on glyph `index`: a new glyph holding the earlier state
  // (its workB is the kind of the change taken back), or null when there is
  // none, also for a glyph without saved states. When the glyph was changed
  // since its last undo, its current state is saved first so that Redo can
  // come back to it. An entry whose snapshot does not read back is dropped
  // and null is returned; the cursor stays on the state it stood on.
  std::unique_ptr<GLYPH> Undo(const GLYPH* current, int32_t index);
  // One step forward again after Undo; null when there is none. An entry
  // whose snapshot does not read back is dropped and null is returned; the
  // cursor stays on the state it stood on (its depth counts one entry fewer).
  std::unique_ptr<GLYPH> Redo(int32_t index);
  bool CanUndo(int32_t index) const;
  bool CanRedo(int32_t index) const;

  // Appends a snapshot of the glyph (depth -1); when the history is full the
  // oldest entry of the whole font is dropped first, whichever glyph it has.
  void Push(const GLYPH* g, int32_t index, int16_t kind);
  // Position of the glyph's newest entry, -1 when none.
  int32_t FindLast(int32_t index) const;
  // Position of the glyph's (n + 1)-th newest entry (n = 0: the newest), -1
  // when none.
  int32_t FindEntry(int32_t index, int32_t n) const;
  // Drops the glyph's entries at positions >= max(from, 0); the others stay,
  // in order.
  void DiscardEntries(int32_t index, int32_t from);

  // Renumbering after changes to the font's glyph table; order is kept.
  // Glyphs first..last were removed: their entries go, higher indexes move
  // down by the number removed. Nothing for an empty or reversed range.
  void OnGlyphsRemoved(int32_t first, int32_t last);
  // Index i becomes table[i] (glyphs reordered); an index outside the table
  // stays unchanged, and entries mapped to a negative index are dropped.
  void RemapGlyphs(const int32_t* table, int32_t tableCount);
  // Index i becomes table[i]; entries whose new index is negative, or whose
  // index lies outside the table, are dropped.
  void RemapOrDrop(const int32_t* table, int32_t tableCount);
  // The entries of glyph a now belong to b and those of b to a.
  void SwapGlyphs(int32_t a, int32_t b);

  int32_t Count() const { return count; }
  const UNDORECORD& Entry(int32_t i) const { return entries[size_t(i)]; }

  int32_t count = 0;
  std::vector<UNDORECORD> entries;  // kCapacity slots, used from 0 up, oldest first

 private:
  // Frees entry i and closes the gap.
  void DropAt(int32_t i);
  // Keeps the entries for which keep(entry) holds, in order; frees the rest.
  template <typename Keep>
  void Filter(Keep keep);
};
