#include "model/undo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyph_snapshot.h"
#include "support/glyph_fixtures.h"

namespace {

// A glyph state is told apart by its advance width.
std::unique_ptr<GLYPH> State(int16_t width) {
  auto g = std::make_unique<GLYPH>(1);
  g->SetName("a");
  g->SetWidth(0, width);
  return g;
}

// The width a glyph returned by Undo or Redo holds; -1 for null.
int Width(const std::unique_ptr<GLYPH>& g) {
  return g ? g->Width(0) : -1;
}

// (glyph, saved width) of every entry, oldest first.
std::vector<std::pair<int32_t, int>> Entries(const UNDOHISTORY& h) {
  std::vector<std::pair<int32_t, int>> out;
  for (int32_t i = 0; i < h.Count(); ++i)
    out.emplace_back(h.Entry(i).glyph, Width(h.Entry(i).RestoreGlyph()));
  return out;
}

int Depth(const UNDOHISTORY& h, int32_t glyph) {
  const int32_t last = h.FindLast(glyph);
  return last < 0 ? -2 : h.Entry(last).depth;
}

// Saves widths 1..n of glyph `index` as n changes (kinds 11, 12, ...); the
// glyph then holds width n + 1.
void Changes(UNDOHISTORY& h, int32_t index, int n) {
  for (int k = 1; k <= n; ++k)
    h.SaveState(State(int16_t(k)).get(), index, int16_t(10 + k));
}

// Makes the entry at position i unreadable.
void Damage(UNDOHISTORY& h, int32_t i) {
  h.entries[size_t(i)].snapshot[0] = 0;
}

TEST(UndoHistoryTest, UndoAndRedoWalkTheSavedStates) {
  UNDOHISTORY h;
  Changes(h, 5, 3);
  auto current = State(4);
  struct Step {
    bool undo;
    int width;  // of the returned glyph, -1 for null
    int kind;   // workB of an undone glyph
    int depth;
    int count;
  } steps[] = {
      {true, 3, 13, 1, 4},  // saves the current state first
      {true, 2, 12, 2, 4},   {false, 3, -1, 1, 4},
      {false, 4, -1, 0, 4},   // back at the state saved by the first Undo
      {false, -1, -1, 0, 4},  // nothing newer
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    auto g = s.undo ? h.Undo(current.get(), 5) : h.Redo(5);
    EXPECT_EQ(Width(g), s.width);
    if (g && s.undo) EXPECT_EQ(g->workB, s.kind);
    EXPECT_EQ(Depth(h, 5), s.depth);
    EXPECT_EQ(h.Count(), s.count);
  }
  EXPECT_EQ(Entries(h), (std::vector<std::pair<int32_t, int>>{{5, 1}, {5, 2}, {5, 3}, {5, 4}}));
  EXPECT_EQ(h.Entry(3).kind, -1);
}

TEST(UndoHistoryTest, ChangeAfterUndoCutsOffTheNewerStates) {
  struct Case {
    const char* meaning;
    int undos;
    int redos;
    std::vector<int> kept;
  } cases[] = {
      {"one undo drops the state Undo saved", 1, 0, {1, 2, 3}},
      {"two undos drop two states", 2, 0, {1, 2}},
      {"undo twice, redo once", 2, 1, {1, 2, 3}},
      {"back at the newest: nothing dropped", 1, 1, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    UNDOHISTORY h;
    Changes(h, 0, 3);
    h.SaveState(State(99).get(), 1, 0);  // another glyph's entry stays
    auto current = State(4);
    for (int i = 0; i < c.undos; ++i)
      h.Undo(current.get(), 0);
    for (int i = 0; i < c.redos; ++i)
      h.Redo(0);
    // The glyph now holds the state stood on; nothing new is saved for it.
    h.SaveState(State(77).get(), 0, 20);
    std::vector<int> kept;
    for (auto [glyph, width] : Entries(h))
      if (glyph == 0) kept.push_back(width);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(Depth(h, 0), -1);
    EXPECT_NE(h.FindLast(1), -1);
    EXPECT_FALSE(h.CanRedo(0));
  }
}

TEST(UndoHistoryTest, CanUndoAndCanRedo) {
  UNDOHISTORY h;
  EXPECT_FALSE(h.CanUndo(0));
  EXPECT_FALSE(h.CanRedo(0));
  h.SaveState(State(1).get(), 0, 1);
  EXPECT_TRUE(h.CanUndo(0));  // depth -1: the one saved state is enough
  EXPECT_FALSE(h.CanRedo(0));
  EXPECT_FALSE(h.CanUndo(1));
  EXPECT_EQ(Width(h.Undo(State(2).get(), 0)), 1);
  EXPECT_EQ(h.Count(), 2);
  EXPECT_FALSE(h.CanUndo(0));
  EXPECT_TRUE(h.CanRedo(0));
  EXPECT_EQ(Width(h.Undo(State(2).get(), 0)), -1);
  EXPECT_EQ(Depth(h, 0), 1);
}

TEST(UndoHistoryTest, NothingForAbsentGlyphsOrNegativeIndexes) {
  UNDOHISTORY h;
  EXPECT_EQ(h.Undo(State(1).get(), 0), nullptr);
  EXPECT_EQ(h.Count(), 0);
  h.SaveState(State(1).get(), -1, 0);
  EXPECT_EQ(h.Count(), 0);
  h.SaveState(State(1).get(), 3, 0);
  EXPECT_EQ(h.Undo(State(1).get(), -1), nullptr);
  EXPECT_EQ(h.Redo(-1), nullptr);
  EXPECT_EQ(h.Redo(3), nullptr);
  // A glyph without saved states has nothing to go back to, and nothing is
  // saved for it.
  EXPECT_EQ(h.Undo(State(5).get(), 4), nullptr);
  EXPECT_EQ(h.Count(), 1);
  h.Clear();
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.Undo(State(2).get(), 3), nullptr);
}

TEST(UndoHistoryTest, FullHistoryDropsTheOldestEntryOfAnyGlyph) {
  UNDOHISTORY h;
  Changes(h, 0, 2);
  for (int i = 0; i < UNDOHISTORY::kCapacity - 2; ++i)
    h.SaveState(State(50).get(), 1, 0);
  EXPECT_EQ(h.Count(), UNDOHISTORY::kCapacity);
  EXPECT_EQ(h.FindEntry(0, 1), 0);

  h.SaveState(State(51).get(), 1, 0);
  EXPECT_EQ(h.Count(), UNDOHISTORY::kCapacity);
  EXPECT_EQ(h.FindEntry(0, 1), -1);
  EXPECT_EQ(h.FindLast(0), 0);
  EXPECT_EQ(Width(h.Entry(UNDOHISTORY::kCapacity - 1).RestoreGlyph()), 51);
}

TEST(UndoHistoryTest, EvictedStateIsOneUndoStepFewer) {
  UNDOHISTORY h;
  Changes(h, 0, 1);
  h.SaveState(State(50).get(), 1, 0);
  h.SaveState(State(2).get(), 0, 12);
  for (int i = 0; i < UNDOHISTORY::kCapacity - 3; ++i)
    h.SaveState(State(50).get(), 1, 0);
  h.SaveState(State(50).get(), 1, 0);  // evicts glyph 0's width 1
  ASSERT_EQ(h.Entry(0).glyph, 1);
  // Saving the current state evicts glyph 1's oldest; width 2 is the last step back.
  auto current = State(3);
  EXPECT_EQ(Width(h.Undo(current.get(), 0)), 2);
  EXPECT_FALSE(h.CanUndo(0));
  EXPECT_EQ(h.Undo(current.get(), 0), nullptr);
  EXPECT_EQ(Width(h.Redo(0)), 3);
}

TEST(UndoHistoryTest, ChangeAfterTheStoodOnStateWasEvictedSavesTheCurrentState) {
  UNDOHISTORY h;
  Changes(h, 0, 3);
  auto current = State(4);
  EXPECT_EQ(Width(h.Undo(current.get(), 0)), 3);
  auto stoodOn = h.Undo(current.get(), 0);
  EXPECT_EQ(Width(stoodOn), 2);
  // Other glyphs' entries push widths 1 and 2 of glyph 0 out.
  for (int i = 0; i < UNDOHISTORY::kCapacity - 4 + 2; ++i)
    h.SaveState(State(50).get(), 1, 0);
  ASSERT_EQ(h.FindEntry(0, 1), 0);
  ASSERT_EQ(h.FindEntry(0, 2), -1);
  EXPECT_EQ(Depth(h, 0), 2);
  EXPECT_FALSE(h.CanUndo(0));
  EXPECT_TRUE(h.CanRedo(0));

  // The glyph holds width 2, which no entry keeps any more: its newer states
  // go and width 2 is saved.
  h.SaveState(stoodOn.get(), 0, 30);
  ASSERT_EQ(h.FindEntry(0, 1), -1);
  const int32_t last = h.FindLast(0);
  ASSERT_GE(last, 0);
  EXPECT_EQ(Width(h.Entry(last).RestoreGlyph()), 2);
  EXPECT_EQ(h.Entry(last).kind, 30);
  EXPECT_EQ(Depth(h, 0), -1);
  EXPECT_EQ(Width(h.Undo(State(5).get(), 0)), 2);
}

TEST(UndoHistoryTest, UnreadableEntryIsDroppedWithoutMovingTheCursor) {
  // Undo onto a damaged state: it goes, the cursor stays on the state Undo
  // saved (depth 0), and the next Undo reaches the state before it.
  {
    UNDOHISTORY h;
    Changes(h, 0, 3);
    Damage(h, 2);
    auto current = State(4);
    EXPECT_EQ(h.Undo(current.get(), 0), nullptr);
    EXPECT_EQ(Entries(h), (std::vector<std::pair<int32_t, int>>{{0, 1}, {0, 2}, {0, 4}}));
    EXPECT_EQ(Depth(h, 0), 0);
    EXPECT_FALSE(h.CanRedo(0));
    EXPECT_EQ(Width(h.Undo(current.get(), 0)), 2);
    EXPECT_EQ(Depth(h, 0), 1);
    EXPECT_EQ(Width(h.Redo(0)), 4);
  }
  // Redo onto a damaged state between the cursor and the newest: the cursor
  // stays on width 2, now one entry from the newest.
  {
    UNDOHISTORY h;
    Changes(h, 0, 3);
    auto current = State(4);
    h.Undo(current.get(), 0);
    h.Undo(current.get(), 0);
    Damage(h, 2);
    EXPECT_EQ(h.Redo(0), nullptr);
    EXPECT_EQ(Entries(h), (std::vector<std::pair<int32_t, int>>{{0, 1}, {0, 2}, {0, 4}}));
    EXPECT_EQ(Depth(h, 0), 1);
    EXPECT_EQ(Width(h.Redo(0)), 4);
    EXPECT_EQ(Depth(h, 0), 0);
  }
  // Redo onto the damaged newest state: the state stood on becomes the newest.
  {
    UNDOHISTORY h;
    Changes(h, 0, 3);
    h.SaveState(State(60).get(), 1, 0);
    auto current = State(4);
    h.Undo(current.get(), 0);
    Damage(h, 4);
    EXPECT_EQ(h.Redo(0), nullptr);
    EXPECT_EQ(Entries(h), (std::vector<std::pair<int32_t, int>>{{0, 1}, {0, 2}, {0, 3}, {1, 60}}));
    EXPECT_EQ(Depth(h, 0), 0);
    EXPECT_FALSE(h.CanRedo(0));
    EXPECT_EQ(Depth(h, 1), -1);
    // A change now saves nothing: width 3, the newest entry, is what the glyph holds.
    h.SaveState(State(3).get(), 0, 0);
    EXPECT_EQ(h.Count(), 4);
    EXPECT_EQ(Width(h.Undo(State(9).get(), 0)), 3);
  }
}

TEST(UndoHistoryTest, MaskEditOnASwappedGlyphUndoesAndRedoesExactly) {
  for (const fixtures::SwappedMaskCase& c : fixtures::kSwappedMaskCases) {
    SCOPED_TRACE(c.meaning);
    FONT font(0);
    GLYPH* glyph = fixtures::GlyphWithSwappedMask(c.masters, c.maskMasters).release();
    font.glyphs.Append(&glyph, 1);
    const std::string own = fixtures::DescribeAll(glyph->OwnOutline());
    const std::string maskBefore = fixtures::DescribeAll(*glyph);
    const std::vector<uint8_t> before = WriteGlyphSnapshot(glyph);

    font.undo->SaveState(glyph, 0, 7);
    fixtures::EditMaskInPlace(*glyph);
    const std::string maskEdited = fixtures::DescribeAll(*glyph);
    const std::vector<uint8_t> edited = WriteGlyphSnapshot(glyph);
    ASSERT_NE(maskEdited, maskBefore);

    // The glyph takes each state back as the glyph window does: by Assign.
    auto undone = font.undo->Undo(glyph, 0);
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->workB, 7);
    glyph->Assign(*undone);
    EXPECT_EQ(glyph->maskSwapped, 1);
    EXPECT_EQ(fixtures::DescribeAll(*glyph), maskBefore);
    EXPECT_EQ(fixtures::DescribeAll(glyph->OwnOutline()), own);
    for (int m = 0; m < c.masters; ++m)
      EXPECT_EQ(glyph->Width(m), 400 + 100 * m);
    EXPECT_EQ(WriteGlyphSnapshot(glyph), before);

    auto redone = font.undo->Redo(0);
    ASSERT_NE(redone, nullptr);
    glyph->Assign(*redone);
    EXPECT_EQ(glyph->maskSwapped, 1);
    EXPECT_EQ(fixtures::DescribeAll(*glyph), maskEdited);
    EXPECT_EQ(fixtures::DescribeAll(glyph->OwnOutline()), own);
    EXPECT_EQ(WriteGlyphSnapshot(glyph), edited);
  }
}

TEST(UndoHistoryTest, DiscardEntriesKeepsOtherGlyphsAndOrder) {
  UNDOHISTORY h;
  for (int32_t glyph : {0, 1, 0, 2, 0, 1})
    h.Push(State(int16_t(10 * glyph + h.Count())).get(), glyph, 0);
  h.DiscardEntries(0, 3);
  EXPECT_EQ(Entries(h),
            (std::vector<std::pair<int32_t, int>>{{0, 0}, {1, 11}, {0, 2}, {2, 23}, {1, 15}}));
  h.DiscardEntries(0, -4);
  EXPECT_EQ(Entries(h), (std::vector<std::pair<int32_t, int>>{{1, 11}, {2, 23}, {1, 15}}));
  EXPECT_EQ(h.FindEntry(1, 0), 2);
  EXPECT_EQ(h.FindEntry(1, 1), 0);
  EXPECT_EQ(h.FindEntry(1, 2), -1);
}

TEST(UndoHistoryTest, RenumberingFollowsTheGlyphTable) {
  using List = std::vector<std::pair<int32_t, int>>;
  auto filled = [] {
    auto h = std::make_unique<UNDOHISTORY>();
    for (int32_t glyph : {2, 3, 7, 4, 0, 1, 7, 9})
      h->Push(State(int16_t(100 + h->Count())).get(), glyph, 0);
    return h;
  };
  {
    auto h = filled();
    h->OnGlyphsRemoved(3, 4);
    EXPECT_EQ(Entries(*h), (List{{2, 100}, {5, 102}, {0, 104}, {1, 105}, {5, 106}, {7, 107}}));
    h->OnGlyphsRemoved(4, 3);  // reversed: nothing
    EXPECT_EQ(h->Count(), 6);
  }
  // Old index i -> table[i]; 1 and 3 have no new slot; 9 is beyond the table.
  const int32_t table[] = {4, -1, 2, -1, 0, 5, 6, 1};
  {
    auto h = filled();
    h->RemapOrDrop(table, 8);
    EXPECT_EQ(Entries(*h), (List{{2, 100}, {1, 102}, {0, 103}, {4, 104}, {1, 106}}));
  }
  {
    auto h = filled();
    h->RemapGlyphs(table, 8);
    EXPECT_EQ(Entries(*h), (List{{2, 100}, {1, 102}, {0, 103}, {4, 104}, {1, 106}, {9, 107}}));
  }
  {
    auto h = filled();
    h->SwapGlyphs(7, 2);
    EXPECT_EQ(
        Entries(*h),
        (List{{7, 100}, {3, 101}, {2, 102}, {4, 103}, {0, 104}, {1, 105}, {2, 106}, {9, 107}}));
  }
}

}  // namespace
