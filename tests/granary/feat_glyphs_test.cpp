// Glyph sets of the feature front end: the node pool and node services, the
// resolution of glyph names and CIDs, named classes, ranges and patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/otc_context.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"

namespace {

using otctest::Host;
using otctest::kFatalCode;

// Feature text served to the scanner alone, so that the glyph readers can be
// driven as the grammar drives them.
std::string g_source;
// Position of the next byte in g_source. Both are globals because the scanner's input callback
// receives just the context.
size_t g_at = 0;
// The cast to unsigned char keeps bytes above 127 positive, so that none of them can be taken for
// -1, the end of the input.
int SourceByte(OTC_CONTEXT*) {
  return g_at < g_source.size() ? static_cast<unsigned char>(g_source[g_at++]) : -1;
}

// The order matters: the tests of sorting rely on a, b and c having rising glyph ids. The gaps
// matter too: there is no f_4 between f_3 and f_5 and no a.3x, so ranges across them run into a
// missing glyph.
const std::vector<std::string> kGlyphs = {
    "A",     "A.sc",  "B.sc", "C.sc", "Z",   "a",   "a.1x", "a.2x", "a.3y", "a01", "a02",
    "a03",   "a04",   "a05",  "a06",  "a07", "a08", "a09",  "a1",   "a10",  "a11", "a12",
    "a2",    "a3",    "a9",   "b",    "c",   "d",   "e",    "f_1",  "f_2",  "f_3", "f_5",
    "a1000", "a1002", "a1b1", "a2b2", "a3y", "x",   "y",    "z"};

struct Glyphs : ::testing::Test {
  Host host;
  OTC_CONTEXT* context = nullptr;

  void SetUp() override { context = host.Open(kGlyphs); }

  OTC_FEATSTATE* State() { return context->features; }

  uint16_t Gid(const std::string& name) { return otcGlyphIndexByName(context, name.c_str()); }

  // Gives a printable name for any id. An id outside the glyph list becomes "#" and the number
  // instead of an access past the array, and in a CID-keyed font the CID is written with a
  // backslash, as in feature text.
  std::string Name(uint16_t gid) {
    if (gid >= context->glyphs.count) return "#" + std::to_string(gid);
    const OTC_GLYPH& g = otcArrayAt<OTC_GLYPH>(&context->glyphs, gid);
    if (context->style & kOtcCidKeyed) return "\\" + std::to_string(g.id);
    return g.name;
  }

  // Members of a class chain, blank-separated.
  std::string Members(const GLYPHNODE* node) {
    // Follows nextClass alone. The other link, next, leads to the following pattern element, so
    // this prints a single element even when the node is part of a longer pattern.
    std::string s;
    for (; node != nullptr; node = node->nextClass)
      s += (s.empty() ? "" : " ") + Name(node->gid);
    return s;
  }

  // Starts reading `text` as a file "glyphs.fea" at line 1; with `fresh`
  // the compile's state is reset first, as every compile begins, else the
  // classes defined so far stay.
  void Read(const std::string& text, bool fresh = true) {
    // The reset comes first, before the messages are cleared and the new text is installed, so
    // that what a test finds in messages and errors afterwards stems from the new text.
    if (fresh) otcFeatReset(context);
    host.messages.clear();
    host.errors.clear();
    g_source = text;
    g_at = 0;
    // Messages end in a place such as "[glyphs.fea 1]", which needs an entry on the include stack.
    // With fresh false the entry of the previous read is still there, so it is not pushed a second
    // time.
    if (State()->includes.count == 0) {
      const char* file = "glyphs.fea";
      char* name = static_cast<char*>(otcAllocate(context, std::strlen(file) + 1));
      std::strcpy(name, file);
      OTC_INCLUDE& top = otcArrayAppend<OTC_INCLUDE>(&State()->includes);
      top.name = name;
      top.line = 1;
      top.position = 0;
    }
    otcLexSetMode(context, feat::kModeStart);
    otcLexSetInput(context, SourceByte);
    // The readers work with one token of lookahead and expect it to be loaded already, so the
    // first token is fetched here, after the mode and the input have been set.
    otcLexNextToken(context);
  }

  // Runs `step` and returns the thrown code (0 when none).
  template <class F>
  int Try(F step) {
    return testsupport::Catch(step);
  }

  // Reads a class and returns its members.
  std::string ClassOf(const std::string& text) {
    Read(text);
    return Members(featClass(context));
  }

  // Defines the classes of `text`: "@name = class ;" statements.
  void Define(const std::string& text) {
    // This read resets the state, so classes of an earlier Define are gone. A test that needs the
    // classes afterwards has to call Read with fresh set to false.
    Read(text);
    while (State()->lexer.token == feat::T_GCLASS) {
      // The name is copied before the scanner moves on, because the next token replaces the
      // lexer's text.
      const std::string name = State()->lexer.text;
      otcLexNextToken(context);
      featClassDefinition(context, name.c_str());
    }
  }

  // Searches all the buckets, so the tests need not know how a name is hashed. Names are given
  // without the "@" of the feature text.
  OTC_CLASSENTRY* Entry(const std::string& name) {
    for (OTC_CLASSENTRY* bucket : State()->buckets)
      for (OTC_CLASSENTRY* e = bucket; e != nullptr; e = e->next)
        if (name == e->name) return e;
    return nullptr;
  }

  // Counts the blocks of the node pool. Comparing the count before and after a step tells whether
  // the step had to make the pool grow.
  int BlockCount() {
    int n = 0;
    for (OTC_NODEBLOCK* b = State()->blocks; b != nullptr; b = b->next)
      ++n;
    return n;
  }

  // A pattern element: one glyph, or a class of the glyphs given.
  GLYPHNODE* Element(const std::vector<std::string>& names, uint16_t flags = 0) {
    GLYPHNODE* head = nullptr;
    // tail points at the link to be filled next, first head itself and then the nextClass of the
    // newest node, so the first member needs no special case.
    GLYPHNODE** tail = &head;
    for (const std::string& n : names) {
      *tail = newGlyphNode(context, Gid(n));
      tail = &(*tail)->nextClass;
    }
    // Flags belong to the first node of an element. One glyph alone does not get the class flag,
    // and names must not be empty, since head is used without a test.
    head->flags = flags;
    if (names.size() > 1) head->flags |= kGlyphNodeClass;
    return head;
  }
  // Links the first nodes of the elements through next. The nodes are joined, not copied, so an
  // element can belong to just one pattern at a time.
  GLYPHNODE* Pattern(const std::vector<GLYPHNODE*>& elements) {
    for (size_t i = 1; i < elements.size(); ++i)
      elements[i - 1]->next = elements[i];
    return elements.empty() ? nullptr : elements[0];
  }

  // The buffer is measured by its count, not by a terminating zero, and this is why the tests
  // empty it by setting the count to 0.
  std::string Note() {
    return context->note.data ? std::string(static_cast<const char*>(context->note.data),
                                            size_t(context->note.count))
                              : std::string();
  }
};

// --- Node services --------------------------------------------------------------

TEST_F(Glyphs, RecyclingReturnsEveryNodeOfAClassOfMoreThanAHundredThousand) {
  constexpr int kMembers = 150001;
  GLYPHNODE* big = newGlyphNode(context, 1);
  GLYPHNODE* tail = big;
  for (int i = 1; i < kMembers; ++i) {
    tail->nextClass = newGlyphNode(context, uint16_t(i % 7));
    tail = tail->nextClass;
  }
  // The long class stands between two single glyphs, so recycling has to follow both links: next
  // across the three elements and nextClass down the 150001 members. A walk that recursed once per
  // member would need as many stack frames.
  GLYPHNODE* pattern = Pattern({newGlyphNode(context, 2), big, newGlyphNode(context, 3)});
  const int blocks = BlockCount();
  const int32_t used = State()->block_used;
  // Makes sure the class really spreads over many blocks. With 3000 nodes in the first block and
  // 6000 in each later one, the 150003 nodes take 26 blocks.
  ASSERT_GT(blocks, 20);

  testing::internal::CaptureStderr();
  featRecycleNode(context, pattern);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // All of them come back from the free list: no further block is needed.
  for (int i = 0; i < kMembers + 2; ++i) {
    GLYPHNODE* n = newGlyphNode(context, 5);
    // A node from the free list must look like a new one. A leftover link or flag from its former
    // use would tie it to an unrelated chain.
    ASSERT_EQ(n->flags, 0);
    ASSERT_EQ(n->next, nullptr);
    ASSERT_EQ(n->nextClass, nullptr);
    ASSERT_EQ(n->order, 0);
  }
  EXPECT_EQ(BlockCount(), blocks);
  EXPECT_EQ(State()->block_used, used);
  // The free list held exactly the nodes that were recycled, so the next request must come from
  // the current block again and raise block_used by one.
  newGlyphNode(context, 5);
  EXPECT_EQ(State()->block_used, used + 1);
}

TEST_F(Glyphs, PoolBlocksHoldThreeThousandThenSixThousandNodes) {
  for (int i = 0; i < 3000; ++i)
    newGlyphNode(context, 0);
  EXPECT_EQ(BlockCount(), 1);
  // The head of the block list is the newest block: after the 3001st node the same expression
  // gives 6000 instead of 3000.
  EXPECT_EQ(State()->blocks->size, 3000);
  newGlyphNode(context, 0);
  EXPECT_EQ(BlockCount(), 2);
  EXPECT_EQ(State()->blocks->size, 6000);
}

TEST_F(Glyphs, ABlockRefusedByTheHostLeavesNothingBehind) {
  // The first block (3 000 nodes) fits under the limit, the second does not.
  host.allocation_limit = 3000 * sizeof(GLYPHNODE) + 1;
  // The loop asks for 3001 nodes. The first 3000 fill the first block, and the last one needs the
  // second block, which the limit refuses.
  EXPECT_EQ(Try([&] {
              for (int i = 0; i <= 3000; ++i)
                newGlyphNode(context, 0);
            }),
            kFatalCode);
  EXPECT_EQ(host.LastError(), "out of memory");
  host.allocation_limit = size_t(1) << 30;
  // Freeing after the failure must return all that the context had obtained, including the first
  // block that was already in use.
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

TEST_F(Glyphs, CopyPatternCopiesClassChainsAndFlagsIntoNewNodes) {
  GLYPHNODE* pattern = Pattern({Element({"a"}, kGlyphNodeMarkedPattern),
                                Element({"b", "c"}, kGlyphNodeMarked), Element({"d"})});
  // The two counts follow different links: elements through next, and class members through
  // nextClass of the one element given.
  EXPECT_EQ(countElements(context, pattern), 3);
  EXPECT_EQ(countClassMembers(context, pattern->next), 2);
  EXPECT_EQ(countClassMembers(context, pattern), 1);

  struct Case {
    int count;
    int elements;
  };
  // The counts cover a part of the pattern, -1 for the whole of it, nothing at all, and more than
  // there is: 7 stops at the third element without an error.
  for (const Case& c : {Case{2, 2}, Case{-1, 3}, Case{0, 0}, Case{7, 3}}) {
    SCOPED_TRACE(c.count);
    GLYPHNODE* head = nullptr;
    // The returned address is that of the link ending the copy, so it must hold null whatever the
    // count was.
    GLYPHNODE** after = copyPattern(context, &head, pattern, c.count);
    EXPECT_EQ(countElements(context, head), c.elements);
    EXPECT_EQ(*after, nullptr);
    int i = 0;
    for (const GLYPHNODE *copy = head, *old = pattern; copy != nullptr;
         copy = copy->next, old = old->next, ++i) {
      EXPECT_EQ(copy->flags, old->flags);
      EXPECT_EQ(Members(copy), Members(old));
      for (const GLYPHNODE *m = copy, *o = old; m != nullptr; m = m->nextClass, o = o->nextClass)
        EXPECT_NE(m, o);
    }
    EXPECT_EQ(i, c.elements);
  }
}

TEST_F(Glyphs, ExtendClassRepeatsTheGlyphAndRefusesAClass) {
  GLYPHNODE* single = Element({"x"});
  // The number says how many copies are added, not the final size: one x and 2 more give three
  // members. The node becomes a class by this, which is why the second call below is refused.
  extendClass(context, single, 2);
  EXPECT_EQ(Members(single), "x x x");
  EXPECT_TRUE(single->flags & kGlyphNodeClass);

  EXPECT_EQ(Try([&] { extendClass(context, single, 1); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "[internal] can't extend glyph class");
}

TEST_F(Glyphs, SortClassOrdersByGlyphIdAndRemovesDuplicatesWithANote) {
  struct Case {
    const char* name;
    std::vector<std::string> members;
    bool remove;
    bool error_before;
    const char* sorted;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"duplicates removed",
       {"c", "a", "b", "a", "c"},
       true,
       false,
       "a b c",
       {"Removing duplicate glyph <a>", "Removing duplicate glyph <c>"}},
      {"duplicates kept when not asked", {"c", "a", "a"}, false, false, "a a c", {}},
      {"duplicates kept after an error", {"c", "a", "a"}, true, true, "a a c", {}},
      {"already sorted", {"a", "b"}, true, false, "a b", {}},
      {"one member", {"z"}, true, false, "z", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    // An error reported earlier turns off the removal of duplicates, though the class is still
    // sorted: c a a becomes a a c.
    context->error = c.error_before ? 1 : 0;
    GLYPHNODE* after = Element({"x"});
    GLYPHNODE* cls = Element(c.members, kGlyphNodeMarked);
    cls->next = after;
    // The sort receives the address of the link to the class because another node may become the
    // first one. In the first case the chain starts with c and ends up starting with a.
    GLYPHNODE* slot = cls;
    sortClass(context, &slot, c.remove);
    EXPECT_EQ(Members(slot), c.sorted);
    // The sorted class takes the old first member's place and flags.
    EXPECT_EQ(slot->next, after);
    EXPECT_EQ(slot->flags,
              c.members.size() > 1 ? kGlyphNodeMarked | kGlyphNodeClass : kGlyphNodeMarked);
    // Keeps the messages of level 0 and cuts them down to their text: the three characters "0: "
    // go from the front, and all from " [" on goes from the end.
    std::vector<std::string> notes;
    for (const std::string& m : host.messages)
      if (m.rfind("0: ", 0) == 0) notes.push_back(m.substr(3, m.find(" [") - 3));
    EXPECT_EQ(notes, c.notes);
    // The note buffer is used to build the messages, so it must be empty again once they have been
    // sent.
    EXPECT_EQ(Note(), "");
  }
  context->error = 0;
}

TEST_F(Glyphs, SortClassOfManyMembersIsStable) {
  std::vector<std::string> names;
  // 7919 leaves 6 when divided by the 41 glyphs, and 6 and 41 have no common factor, so the steps
  // visit all the glyphs in scattered order. With 1000 members each glyph occurs 24 or 25 times,
  // enough equal ids to test stability.
  for (int i = 0; i < 1000; ++i)
    names.push_back(kGlyphs[size_t(i * 7919) % kGlyphs.size()]);
  GLYPHNODE* slot = Element(names);
  int i = 0;
  // Stores the original position in each node. After a stable sort, neighbours with the same glyph
  // id must still have rising positions.
  for (GLYPHNODE* m = slot; m != nullptr; m = m->nextClass)
    m->order = i++;
  sortClass(context, &slot, false);
  int count = 0;
  // The loop counts links, one fewer than members, so the total is checked with + 1. A lost or
  // repeated node would change it.
  for (GLYPHNODE* m = slot; m->nextClass != nullptr; m = m->nextClass, ++count) {
    ASSERT_LE(m->gid, m->nextClass->gid);
    if (m->gid == m->nextClass->gid) ASSERT_LT(m->order, m->nextClass->order);
  }
  EXPECT_EQ(count + 1, 1000);
}

TEST_F(Glyphs, CrossProductListsSequencesFirstElementFastest) {
  GLYPHNODE* pattern = Pattern({Element({"a", "b"}), Element({"c", "d", "e"}), Element({"x"})});
  int count = 0;
  // The count is the product of the class sizes, here 2 * 3 * 1 = 6. The first element changes
  // with each sequence and the second after every two, so sequence 3 is "b d x".
  GLYPHNODE** sequences = crossProduct(context, pattern, &count);
  std::vector<std::string> got;
  for (int i = 0; i < count; ++i) {
    std::string s;
    for (const GLYPHNODE* g = sequences[i]; g != nullptr; g = g->next) {
      // Each node of a sequence stands for one glyph and must no longer carry the class link of
      // the node it was made from.
      EXPECT_EQ(g->nextClass, nullptr);
      s += (s.empty() ? "" : " ") + Name(g->gid);
    }
    got.push_back(s);
  }
  const std::vector<std::string> expected = {"a c x", "b c x", "a d x", "b d x", "a e x", "b e x"};
  EXPECT_EQ(got, expected);

  // The next call overwrites the list.
  sequences = crossProduct(context, Pattern({Element({"y", "z"})}), &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Name(sequences[1]->gid), "z");
  EXPECT_EQ(sequences[1]->next, nullptr);

  // A long pattern of single glyphs is one sequence, built in linear time.
  std::vector<GLYPHNODE*> singles;
  // With one member per element the product stays 1 however long the pattern is, so the bound on
  // sequences must not refuse it.
  for (int i = 0; i < 200000; ++i)
    singles.push_back(newGlyphNode(context, uint16_t(i % 5)));
  sequences = crossProduct(context, Pattern(singles), &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(countElements(context, sequences[0]), 200000);
}

TEST_F(Glyphs, CrossProductBeyondTheBoundIsRefusedBeforeAnythingIsBuilt) {
  struct Case {
    int classes;  // of two members each
    bool refused;
  };
  // 2^23 sequences exceed four million; 2^19 sequences of 19 glyphs exceed
  // eight million nodes; 2^16 sequences of 16 glyphs are built.
  for (const Case& c : {Case{23, true}, Case{19, true}, Case{16, false}}) {
    SCOPED_TRACE(c.classes);
    std::vector<GLYPHNODE*> elements;
    for (int i = 0; i < c.classes; ++i)
      elements.push_back(Element({"a", "b"}));
    GLYPHNODE* pattern = Pattern(elements);
    // Taken after the pattern was built, so that its own nodes are not counted. In the refused
    // cases the number must not change, which shows that the size is worked out before the first
    // sequence is made.
    const int blocks = BlockCount();
    int count = -1;
    host.errors.clear();
    const int code = Try([&] { crossProduct(context, pattern, &count); });
    if (c.refused) {
      EXPECT_EQ(code, kFatalCode);
      EXPECT_EQ(host.LastError(), "glyph classes in one rule give too many glyph sequences");
      EXPECT_EQ(BlockCount(), blocks);
    } else {
      EXPECT_EQ(code, 0);
      // 16 classes give 65536 sequences of 16 glyphs, about one million nodes. 19 classes give
      // 524288 sequences, fewer than four million, but with 19 glyphs each they need 9961472
      // nodes.
      EXPECT_EQ(count, 1 << c.classes);
    }
  }
}

TEST_F(Glyphs, TextOfGlyphsClassesAndPatterns) {
  GLYPHNODE* pattern = Pattern(
      {Element({"a"}), Element({"b", "c"}, kGlyphNodeMarked), Element({"d"}, kGlyphNodeMarked)});
  // The character argument is written after the text, and -1 writes none. A mark follows its
  // element, after the bracket in the case of a class.
  patternText(context, pattern, ';', false);
  EXPECT_EQ(Note(), "{a [b c]' d'};");
  // Text is appended to the note, so the count is set back before the next check. The two calls
  // that follow rely on this appending and build "[b c]z," together.
  context->note.count = 0;
  classText(context, pattern->next, -1, false);
  glyphText(context, Gid("z"), ',', false);
  EXPECT_EQ(Note(), "[b c]z,");
  context->note.count = 0;

  // With true as the last argument the text goes to stderr, and the note has to stay empty.
  testing::internal::CaptureStderr();
  patternText(context, pattern, -1, true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "{a [b c]' d'}");
  EXPECT_EQ(Note(), "");
}

// --- Reading glyphs and classes ----------------------------------------------------

TEST_F(Glyphs, ClassesAndRangesGiveTheirMembersInTheOrderWritten) {
  Define("@L = [x y];");
  struct Case {
    const char* text;
    const char* members;
  };
  const Case cases[] = {
      {"[a-e]", "a b c d e"},
      {"[A.sc-C.sc]", "A.sc B.sc C.sc"},
      {"[a01-a12]", "a01 a02 a03 a04 a05 a06 a07 a08 a09 a10 a11 a12"},
      {"[f_1-f_3]", "f_1 f_2 f_3"},
      {"[a1 - a3]", "a1 a2 a3"},
      {"[b a a]", "b a a"},
      {"[a @L z]", "a x y z"},
      {"@L", "x y"},
      {"[\\a \\b]", "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // fresh is false because a reset would remove @L. The semicolon added to the text gives the
    // scanner a token to stop at, which shows that featClass consumed the class and nothing after
    // it.
    Read(std::string(c.text) + " ;", false);
    GLYPHNODE* cls = nullptr;
    ASSERT_EQ(Try([&] { cls = featClass(context); }), 0) << host.LastError();
    EXPECT_EQ(Members(cls), c.members);
    EXPECT_TRUE(cls->flags & kGlyphNodeClass);
    EXPECT_EQ(cls->next, nullptr);
    EXPECT_EQ(State()->lexer.token, feat::Semicolon);
  }
}

TEST_F(Glyphs, BadRangesAreFatal) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Numbers and letters that fall are treated differently: [e-a] is an invalid range, while
  // [a3-a1] is accepted, adds no glyph, and fails because the class stays empty. A glyph missing
  // inside a range is not skipped: [f_1-f_5] stops at f_4.
  const Case cases[] = {
      {"[a9-a11]", "Invalid glyph range [a9-a11]"},
      {"[a-A]", "Invalid glyph range [a-A]"},
      {"[a.1x-a.3y]", "Invalid glyph range [a.1x-a.3y]"},
      {"[a-a]", "Invalid glyph range [a-a]"},
      {"[e-a]", "Invalid glyph range [e-a]"},
      // Between Z and a lie characters that are no letters.
      {"[Z-a]", "Invalid glyph range [Z-a]"},
      {"[a1-a3y]", "Invalid glyph range [a1-a3y]"},
      {"[a1000-a1002]", "Invalid glyph range [a1000-a1002]"},
      {"[a1b1-a2b2]", "Invalid glyph range [a1b1-a2b2]"},
      // A range whose numbers fall adds nothing; a class of nothing is refused.
      {"[a3-a1]", "glyph class is empty (text was \"]\")"},
      {"[f_1-f_5]", "glyph not found in font (text was \"f_4\")"},
      {"[a.1x-a.3x]", "glyph not found in font (text was \"a.3x\")"},
      {"[a @M]", "glyph class not defined (text was \"@M\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Read is inside the step as well, because it already scans the first token and could itself
    // end in a fatal error.
    EXPECT_EQ(Try([&] {
                Read(c.text);
                featClass(context);
              }),
              kFatalCode);
    EXPECT_EQ(host.LastError(), std::string(c.error) + " [glyphs.fea 1]");
  }
}

TEST_F(Glyphs, GlyphNamesComeFromTheGlyphListThenTheResolver) {
  struct Case {
    const char* name;
    bool resolver;
    const char* result;  // the glyph's name, or the fatal message
  };
  const Case cases[] = {
      {"a", false, "a"},
      {"\\sub", false, "glyph not found in font (text was \"\\sub\")"},
      {"missing", false, "glyph not found in font (text was \"missing\")"},
      {"alias", true, "z"},
      // The resolver does not know it either: refused, never 0xFFFF.
      {"missing", true, "glyph not found in font (text was \"missing\")"},
      // An answer beyond the glyph list is no glyph of this font.
      {"beyond", true, "glyph not found in font (text was \"beyond\")"},
      {"\\12", false, "CID specified for a non-CID font (text was \"\\12\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.resolver ? " with resolver" : ""));
    // "beyond" is mapped to the glyph count, which is one more than the last valid index and so
    // the smallest answer that must be refused.
    host.resolver = {{"alias", Gid("z")}, {"beyond", uint16_t(context->glyphs.count)}};
    context->cb.resolve_glyph = c.resolver ? Host::Resolve : nullptr;
    uint16_t gid = 0xFFFF;
    char name[32] = "";
    const int code = Try([&] {
      Read(std::string(c.name) + " x");
      gid = featGlyph(context, name);
    });
    // The table does not say which cases are fatal. If one succeeded by mistake, its glyph name
    // would be compared with the error text and the check would fail.
    if (code == 0) {
      EXPECT_EQ(Name(gid), c.result);
      // The caller gets the name as it was written, so "alias" comes back as "alias" although the
      // glyph found is z.
      EXPECT_STREQ(name, c.name);
      EXPECT_EQ(State()->lexer.token, feat::T_GNAME);  // the token after it
    } else {
      EXPECT_EQ(host.LastError(), std::string(c.result) + " [glyphs.fea 1]");
    }
  }
  context->cb.resolve_glyph = nullptr;
}

TEST_F(Glyphs, ClassDefinitions) {
  struct Case {
    const char* name;
    const char* text;
    const char* members;  // of @A; null when the definition is fatal
    const char* message;  // the warning, or the fatal message
  };
  // A reference copies the members at the moment of the definition: when @B later becomes [z], @A
  // still holds a x y. A class being redefined cannot use its own former members either, so "@A =
  // [b @A]" is refused although @A exists.
  const Case cases[] = {
      {"defined twice: new members", "@A = [a b]; @A = [c];", "c",
       "1: Glyph class @A redefined [glyphs.fea 1]"},
      {"defined from another", "@B = [x y]; @A = [a @B]; @B = [z];", "a x y",
       "1: Glyph class @B redefined [glyphs.fea 1]"},
      {"self reference in brackets", "@A = [a]; @A = [b @A];", nullptr,
       "can't define a glyph class in terms of itself (text was \"@A\") [glyphs.fea 1]"},
      {"self reference alone", "@A = @A;", nullptr,
       "can't define a glyph class in terms of itself (text was \"@A\") [glyphs.fea 1]"},
      {"reference to a later class", "@A = [@C];\n@C = [a];", nullptr,
       "glyph class not defined (text was \"@C\") [glyphs.fea 1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Define resets the state first, so no class of an earlier case can satisfy a reference in
    // this one.
    const int code = Try([&] { Define(c.text); });
    if (c.members != nullptr) {
      ASSERT_EQ(code, 0) << host.LastError();
      ASSERT_NE(Entry("A"), nullptr);
      EXPECT_EQ(Members(Entry("A")->nodes), c.members);
      EXPECT_TRUE(host.HasMessage(c.message));
      EXPECT_EQ(State()->lexer.token, feat::Eof);
    } else {
      EXPECT_EQ(code, kFatalCode);
      EXPECT_EQ(host.LastError(), c.message);
    }
  }
}

TEST_F(Glyphs, ASingleReferenceKeepsTheFlagsOfTheClassItCopies) {
  Define("@A = [a b]; @B = @A;");
  ASSERT_NE(Entry("B"), nullptr);
  EXPECT_EQ(Members(Entry("B")->nodes), "a b");
  EXPECT_EQ(Entry("B")->nodes->flags, kGlyphNodeClass);
  // Both classes have equal members but separate nodes, so changing or recycling one chain leaves
  // the other intact.
  EXPECT_NE(Entry("B")->nodes, Entry("A")->nodes);
}

TEST_F(Glyphs, PatternsMarkTheirElements) {
  Define("@L = [x y];");
  Read("a b' [c d]' @L z by", false);
  GLYPHNODE* pattern = featPattern(context, true);
  // The keyword "by" ends the pattern and is left as the current token for the rule that reads on.
  EXPECT_EQ(State()->lexer.token, feat::K_by);
  std::vector<std::pair<std::string, int>> got;
  for (const GLYPHNODE* e = pattern; e != nullptr; e = e->next)
    got.emplace_back(Members(e), e->flags);
  // The first element carries kGlyphNodeMarkedPattern although a itself has no mark: that flag
  // says that some element of the pattern is marked. The elements with a mark of their own, b and
  // [c d], carry kGlyphNodeMarked.
  const std::vector<std::pair<std::string, int>> expected = {
      {"a", kGlyphNodeMarkedPattern},
      {"b", kGlyphNodeMarked},
      {"c d", kGlyphNodeClass | kGlyphNodeMarked},
      {"x y", kGlyphNodeClass},
      {"z", 0}};
  EXPECT_EQ(got, expected);

  Read("a b c ;");
  EXPECT_EQ(countElements(context, featPattern(context, false)), 3);

  // With false as its argument featPattern accepts no marks, so the quote after b is fatal. The
  // same text would be valid in the call with true above.
  EXPECT_EQ(Try([&] {
              Read("a b' ;");
              featPattern(context, false);
            }),
            kFatalCode);
  EXPECT_EQ(host.LastError(),
            "cannot mark a replacement glyph pattern (text was \"'\") [glyphs.fea 1]");
}

TEST_F(Glyphs, SyntaxErrorsInsideClassesNameWhatWasExpected) {
  struct Case {
    const char* text;
    const char* stderr_start;
  };
  // The tokens listed depend on the place. After "[a b" a "-" is possible, since b could begin a
  // range, but after "[@L" it is not, because a class cannot.
  const Case cases[] = {
      {"[a b ;", "syntax error at \";\" missing { GCLASS CID GNAME \"-\" \"]\" }"},
      {"[a - ]", "syntax error at \"]\" missing { CID GNAME }"},
      {"[]", "syntax error at \"]\" missing { GCLASS CID GNAME }"},
      {"[@L ;", "syntax error at \";\" missing { GCLASS CID GNAME \"]\" }"},
  };
  Define("@L = [x y];");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    const int code = Try([&] {
      Read(c.text, false);
      featClass(context);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kFatalCode);
    // Compares no more than the beginning of the output, so whatever follows the list of expected
    // tokens is left open. The whole text is printed if the check fails.
    EXPECT_EQ(err.substr(0, std::strlen(c.stderr_start)), c.stderr_start) << err;
  }
}

// Replaces the named glyphs of the base fixture with a CID-keyed font. The CIDs have a gap at 8,
// and 40000 lies above 32767, so a signed 16-bit value anywhere on the way would spoil it.
struct CidGlyphs : Glyphs {
  void SetUp() override {
    context = host.Open();
    context->style |= kOtcCidKeyed;
    for (uint16_t cid : {0, 5, 6, 7, 9, 40000}) {
      const uint16_t index = otcAddGlyph(context, ("cid" + std::to_string(cid)).c_str());
      otcArrayAt<OTC_GLYPH>(&context->glyphs, index).id = cid;
    }
    // Runs after the ids have been set, because looking up a glyph by its CID depends on them.
    otcIndexGlyphs(context);
  }
};

TEST_F(CidGlyphs, CidsAndCidRanges) {
  struct Case {
    const char* text;
    const char* result;  // members, or the fatal message
  };
  // A range runs over glyph indexes, not over CID values: \5 to \9 covers indexes 1 to 4, so the
  // absent CID 8 is passed over without an error, while \8 alone is fatal. The falling range
  // reports these indexes, "4 thru 1", and not the CIDs.
  const Case cases[] = {
      {"[\\5-\\9 \\0]", "\\5 \\6 \\7 \\9 \\0"},
      {"[\\40000]", "\\40000"},
      {"[\\9-\\5]", "Bad GID range: 4 thru 1 [glyphs.fea 1]"},
      {"[\\8]", "CID not found in font (text was \"\\8\") [glyphs.fea 1]"},
      {"[cid5]", "glyph name specified for a CID font (text was \"cid5\") [glyphs.fea 1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GLYPHNODE* cls = nullptr;
    const int code = Try([&] {
      Read(c.text);
      cls = featClass(context);
    });
    // One comparison serves both outcomes: the members when the class was read, the error text
    // when it was refused.
    EXPECT_EQ(code == 0 ? Members(cls) : host.LastError(), c.result);
  }
  context->note.count = 0;
  glyphText(context, otcGlyphIndexByCid(context, 40000), -1, false);
  EXPECT_EQ(Note(), "\\40000");
}

TEST_F(Glyphs, TheResetFreesEveryNamedClass) {
  constexpr int kClasses = 100002;
  std::string text;
  for (int i = 0; i < kClasses; ++i)
    text += "@c" + std::to_string(i) + "=[a];";
  Define(text);
  ASSERT_NE(Entry("c100001"), nullptr);
  // Measured while all the classes exist. After the reset at least 200004 blocks must be gone, two
  // for each of the 100002 classes.
  const long live = host.live_blocks;

  testing::internal::CaptureStderr();
  otcFeatReset(context);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (OTC_CLASSENTRY* bucket : State()->buckets)
    ASSERT_EQ(bucket, nullptr);
  // Each class held a name and an entry.
  EXPECT_LE(host.live_blocks, live - 2 * kClasses);

  // Looks up the first and the last class defined. Both must now be reported as undefined.
  for (const char* name : {"@c0", "@c100001"}) {
    EXPECT_EQ(Try([&] {
                Read(name);
                featClass(context);
              }),
              kFatalCode);
    EXPECT_EQ(host.LastError(),
              std::string("glyph class not defined (text was \"") + name + "\") [glyphs.fea 1]");
  }
}

TEST_F(Glyphs, ClassesThatDoubleWithEachDefinitionStopAtTheNodeBound) {
  // @c0 has two members and each later class twice as many as the one before, so @c20 has 2^21 =
  // 2097152. Through @c29 the classes would together need 2^31 - 2 nodes, far too many to build.
  std::string text = "@c0 = [a a];";
  for (int i = 1; i < 30; ++i)
    text += "@c" + std::to_string(i) + " = [@c" + std::to_string(i - 1) + " @c" +
            std::to_string(i - 1) + "];";
  EXPECT_EQ(Try([&] { Define(text); }), kFatalCode);
  EXPECT_EQ(host.LastError(), "too many glyphs held in glyph classes and rules [glyphs.fea 1]");
  // These two checks enclose the bound without fixing its value. Through @c20 about 4.2 million
  // nodes are held and accepted; through @c24 it would be about 67 million, so the reading must
  // stop earlier.
  EXPECT_NE(Entry("c20"), nullptr);
  EXPECT_EQ(Entry("c24"), nullptr);
}

// --- Through whole compiles ----------------------------------------------------------

TEST(GlyphsCompile, ACompileAfterOneThatDefinedMoreThanAHundredThousandClassesSeesNone) {
  Host host;
  host.Open({"a", "b"});
  std::string text;
  for (int i = 0; i < 100002; ++i)
    text += "@c" + std::to_string(i) + " = [a b];\n";
  ASSERT_EQ(host.Compile(text), 0) << host.LastError();
  // Taken while the classes of the first compile are still held, as the count of entries below
  // confirms. It is the figure the last check compares with.
  const long live = host.live_blocks;
  int entries = 0;
  for (OTC_CLASSENTRY* bucket : host.context->features->buckets)
    for (OTC_CLASSENTRY* e = bucket; e != nullptr; e = e->next)
      ++entries;
  EXPECT_EQ(entries, 100002);

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"@d = [@c0];", "glyph class not defined (text was \"@c0\") [main.fea 1]"},
      {"feature test { sub @c100001 by a; } test;",
       "glyph class not defined (text was \"@c100001\") [main.fea 1]"},
  };
  // Both texts are compiled with the same host and context as the large one, so a class left over
  // from it would let them succeed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.Compile(c.text), kFatalCode);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(host.LastError(), c.error);
  }
  // The names and entries of the classes went back to the host (the second
  // compiles allocate a few blocks of their own).
  EXPECT_LE(host.live_blocks + 2 * 100002, live + 16);
}

TEST(GlyphsCompile, RulesReceiveTheClassesAsWritten) {
  struct Case {
    const char* text;
    const char* call;
  };
  // Rules get the class as written, duplicates and order included: [b a a] reaches gsubAddRule
  // unchanged and unsorted. A range arrives as its single members.
  const Case cases[] = {
      {"@X = [b a a]; feature test { sub @X' c by d; } test;", "gsubAddRule {[b a a]' c} {d}"},
      {"feature test { sub [a-c] by [A.sc-C.sc] ; } test;",
       "gsubAddRule {[a b c]} {[A.sc B.sc C.sc]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Host host;
    host.Open(kGlyphs);
    ASSERT_EQ(host.Compile(c.text), 0) << host.LastError();
    const auto& calls = otctest::Calls();
    // Looks for the expected call anywhere in the record, because a compile also makes other
    // calls.
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end())
        << testing::PrintToString(calls);
  }
}

TEST(GlyphsCompile, PairClassesLoseTheirDuplicatesWithANoteUntilAnErrorIsReported) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> notes;
    const char* call;
  };
  // Pair positioning gets its classes sorted in both cases. Before an error [b a a b] becomes [a
  // b] with one note per repeated glyph; after one, [b a a] becomes [a a b] and no note is sent.
  const Case cases[] = {
      {"duplicates removed",
       "feature kern { pos [b a a b] c 30; } kern;",
       {"0: Removing duplicate glyph <a> [main.fea 1]",
        "0: Removing duplicate glyph <b> [main.fea 1]"},
       "gposAddPair {[a b]} {c} 30 0 main.fea 1"},
      // "useExtension" outside 'aalt' is an error and parsing goes on.
      {"kept after an error",
       "feature kern useExtension { pos [b a a] c 30; } kern;",
       {},
       "gposAddPair {[a a b]} {c} 30 0 main.fea 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    host.Open({"a", "b", "c"});
    // The result is not checked, since the second case contains an error on purpose. What counts
    // is that the pair still reached the font builder.
    host.Compile(c.text);
    std::vector<std::string> notes;
    for (const std::string& m : host.messages)
      if (m.rfind("0: Removing", 0) == 0) notes.push_back(m);
    EXPECT_EQ(notes, c.notes);
    const auto& calls = otctest::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end())
        << testing::PrintToString(calls);
  }
}

TEST(GlyphsCompile, ANameUnknownToTheListAndTheResolverIsRefused) {
  struct Case {
    bool resolver;
    const char* text;
    const char* error;  // null: compiles
  };
  const Case cases[] = {
      {false, "@X = [a nothere];", "glyph not found in font (text was \"nothere\") [main.fea 1]"},
      {true, "@X = [a nothere];", "glyph not found in font (text was \"nothere\") [main.fea 1]"},
      {true, "@X = [a known];", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.resolver ? " with resolver" : ""));
    Host host;
    // The resolver and its table are set before Open, so that they are in place when the context
    // is created.
    host.install_resolver = c.resolver;
    // "known" stands for glyph index 1, which is b in the font opened below. "nothere" has no
    // entry, so asking the resolver does not help and the name is refused as it is without one.
    host.resolver = {{"known", 1}};
    host.Open({"a", "b"});
    const int code = host.Compile(c.text);
    if (c.error == nullptr) {
      EXPECT_EQ(code, 0) << host.LastError();
    } else {
      EXPECT_EQ(code, kFatalCode);
      EXPECT_EQ(host.LastError(), c.error);
    }
  }
}

}  // namespace
