/*
 * Checks OpenType tag handling, bounds-checked big-endian reading, and the copy rules of the
 * objects that carry a tag and text. Table-driven cases print the failing row's name or input, and
 * failures are compared by the error code that CodeOf takes from a thrown OT_EXCEPTION. The cursor
 * tests depend on state carried from call to call: a read given a position moves there first, and
 * a read without one goes on from the current offset. The object tests change or drop the source
 * after copying, to show that the copy owns its text.
 */
#include "model/ot_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The explicit length keeps zero bytes in the result, so a padded tag is compared over all four
// positions. The pointer must have four readable bytes, but no terminator is needed.
std::string TagBytes(const char* tag) {
  return std::string(tag, 4);
}

// The code of the OT_EXCEPTION that f throws; 0 when it throws none.
template <typename F>
int32_t CodeOf(F&& f) {
  // Only OT_EXCEPTION is turned into a code; another exception type passes through and fails the
  // test. A result of 0 can stand for success only as long as no OT_EXCEPTION carries code 0.
  try {
    f();
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
  return 0;
}

// ---- tags ----

TEST(OtTag, CompareTagStopsAtTheFirstZeroOfEitherSide) {
  // A tag has no terminator when all four bytes are used, so the comparison ends at four
  // characters or at a zero, whichever comes first. "kerning" therefore matches 'kern', while
  // "ker" fails because its zero meets the tag's 'n'.
  struct Case {
    const char* name;
    char tag[4];
    const char* string;
    int expected;
  };
  const Case cases[] = {
      {"equal tags", {'k', 'e', 'r', 'n'}, "kern", 1},
      {"a shorter string", {'k', 'e', 'r', 'n'}, "ker", 0},
      {"a longer string compares four characters", {'k', 'e', 'r', 'n'}, "kerning", 1},
      {"different letters", {'k', 'e', 'r', 'n'}, "kerm", 0},
      {"case matters", {'k', 'e', 'r', 'n'}, "KERN", 0},
      {"zero tag and the empty string", {0, 0, 0, 0}, "", 1},
      {"a tag and the empty string", {'l', 'i', 'g', 'a'}, "", 0},
      {"zero tag and a string", {0, 0, 0, 0}, "DFLT", 0},
      {"DFLT", {'D', 'F', 'L', 'T'}, "DFLT", 1},
      {"padded short tag", {'a', 'b', 0, 0}, "ab", 1},
      {"bytes after the first zero are not looked at", {'a', 0, 'x', 'y'}, "a", 1},
      {"a null string counts as empty", {0, 0, 0, 0}, nullptr, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareTag(c.tag, c.string), c.expected) << c.name;
}

TEST(OtTag, CopyTagPadsWithZerosAndCutsAfterFour) {
  struct Case {
    const char* string;
    const char expected[4];
  };
  const Case cases[] = {
      {"ab", {'a', 'b', 0, 0}},       {"language", {'l', 'a', 'n', 'g'}},
      {"latn", {'l', 'a', 't', 'n'}}, {"", {0, 0, 0, 0}},
      {nullptr, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    char tag[4] = {'x', 'x', 'x', 'x'};  // every byte is overwritten
    CopyTag(tag, c.string);
    EXPECT_EQ(TagBytes(tag), TagBytes(c.expected)) << (c.string ? c.string : "null");
  }
}

TEST(OtTag, TagToStringReusesOneTerminatedBuffer) {
  const char latn[4] = {'l', 'a', 't', 'n'};
  const char cyrl[4] = {'c', 'y', 'r', 'l'};
  const char ab[4] = {'a', 'b', 0, 0};
  const char* first = TagToString(latn);
  EXPECT_STREQ(first, "latn");
  const char* second = TagToString(cyrl);
  // EXPECT_EQ on two char pointers compares addresses, which proves the buffer is shared. A caller
  // must copy the text before the next TagToString call, since that call changes what the earlier
  // pointer shows.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "cyrl");
  EXPECT_STREQ(TagToString(ab), "ab");
}

// ---- the read cursor ----

class BeCursorTest : public testing::Test {
 protected:
  // Runs before each TEST_F, so those tests begin at offset 0 whatever another test did with its
  // own cursor.
  void SetUp() override { cursor.Init(bytes, sizeof bytes); }

  // The first eight bytes equal their index, so a wrong value shows where it was read from. The
  // last two have the high bit set, which would expose sign extension.
  const uint8_t bytes[10] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFE, 0xDC};
  BECURSOR cursor;
};

TEST_F(BeCursorTest, ReadsBigEndianWordsAndBytesUpToTheEnd) {
  EXPECT_EQ(cursor.offset, 0u);
  EXPECT_EQ(cursor.ReadWord(), 0x0001);
  EXPECT_EQ(cursor.ReadWord(), 0x0203);
  EXPECT_EQ(cursor.offset, 4u);
  // A position argument moves the cursor for good: the read starts at 8 and leaves the offset at
  // 10, not back at 4.
  EXPECT_EQ(cursor.ReadWord(8), 0xFEDC);  // the last two bytes, unsigned
  EXPECT_EQ(cursor.offset, 10u);
  EXPECT_EQ(cursor.ReadByte(9), 0xDC);
  EXPECT_EQ(cursor.ReadByte(2), 0x02);
  EXPECT_EQ(cursor.ReadByte(), 0x03);  // where the last read ended
  EXPECT_EQ(cursor.offset, 4u);
}

TEST_F(BeCursorTest, ReadsPastTheEndThrowAndLeaveTheBytesUnread) {
  struct Case {
    const char* name;
    void (*read)(BECURSOR&);
  };
  // Seek(10) fails although reading the last byte leaves the offset at 10: the end can be reached
  // by reading, not by seeking.
  const Case cases[] = {
      {"word at the last byte", [](BECURSOR& c) { c.ReadWord(9); }},
      {"seek to the size", [](BECURSOR& c) { c.Seek(10); }},
      {"seek far beyond", [](BECURSOR& c) { c.Seek(0xFFFFFFF0u); }},
      {"word at the size", [](BECURSOR& c) { c.ReadWord(10); }},
      {"byte at the size", [](BECURSOR& c) { c.ReadByte(10); }},
      {"word after the last byte was read",
       [](BECURSOR& c) {
         c.ReadByte(9);
         c.ReadWord();
       }},
      {"byte after the end was reached",
       [](BECURSOR& c) {
         c.ReadWord(8);
         c.ReadByte();
       }},
      {"bytes beyond what is left",
       [](BECURSOR& c) {
         uint8_t sink[8];
         // Four bytes remain from offset 6, so asking for five fails on the table's bounds even
         // though the sink has room.
         c.Seek(6);
         c.ReadBytes(sink, 5);
       }},
      {"a huge byte count",
       [](BECURSOR& c) {
         uint8_t sink[1];
         // The count has to be refused before any copying, as the sink holds a single byte.
         c.ReadBytes(sink, 0xFFFFFFFFu);
       }},
  };
  for (const Case& c : cases) {
    // A new cursor for each row keeps the offset left by one failed read out of the next.
    BECURSOR fresh;
    fresh.Init(bytes, sizeof bytes);
    EXPECT_EQ(CodeOf([&] { c.read(fresh); }), kOtPastTableEnd) << c.name;
  }
}

TEST_F(BeCursorTest, ReadBytesCopiesAndAdvancesToTheEnd) {
  uint8_t four[4] = {};
  cursor.Seek(6);
  cursor.ReadBytes(four, 4);
  EXPECT_EQ(cursor.offset, 10u);
  EXPECT_EQ(four[0], 0x06);
  EXPECT_EQ(four[3], 0xDC);
  cursor.ReadBytes(four, 0);  // nothing left, nothing asked
  EXPECT_EQ(cursor.offset, 10u);
}

TEST_F(BeCursorTest, ReadTagReadsFourBytesAndMovesThePosition) {
  const uint8_t table[] = {0, 0, 'l', 'a', 't', 'n', 'k', 'e', 'r'};
  cursor.Init(table, sizeof table);
  char tag[4] = {};
  // ReadTag starts at the caller's position, here 2 while the cursor is still at 0, and adds four
  // only after a successful read.
  uint32_t position = 2;
  ReadTag(tag, cursor, &position);
  EXPECT_EQ(TagBytes(tag), "latn");
  EXPECT_EQ(position, 6u);
  // Three bytes left: the read fails and the position stays.
  EXPECT_EQ(CodeOf([&] { ReadTag(tag, cursor, &position); }), kOtPastTableEnd);
  EXPECT_EQ(position, 6u);
}

TEST(BeCursor, InitWithoutBytesMakesAnEmptyTable) {
  BECURSOR cursor;
  // A null pointer forces the size to 0 whatever length is passed, so the bounds check throws
  // before the pointer could be read.
  cursor.Init(nullptr, 100);
  EXPECT_EQ(cursor.size, 0u);
  EXPECT_EQ(CodeOf([&] { cursor.ReadByte(0); }), kOtPastTableEnd);
  EXPECT_EQ(CodeOf([&] { cursor.ReadWord(); }), kOtPastTableEnd);
}

TEST(BeCursor, TheBudgetRunsOutPastItsUnitsAndResetRestoresIt) {
  const uint8_t table[2] = {};
  BECURSOR cursor;
  cursor.Init(table, sizeof table);
  EXPECT_EQ(cursor.budget, kOtReadBudget);
  cursor.Charge(kOtReadBudget - 1);
  cursor.Charge(1);  // exactly spent is still fine
  EXPECT_EQ(CodeOf([&] { cursor.Charge(1); }), kOtUnknownFormat);

  cursor.ResetBudget();
  EXPECT_EQ(cursor.budget, kOtReadBudget);
  EXPECT_EQ(CodeOf([&] { cursor.Charge(kOtListUnits); }), 0);
  // The charge is measured against what is left: kOtListUnits is already spent, so a full budget
  // no longer fits.
  EXPECT_EQ(CodeOf([&] { cursor.Charge(kOtReadBudget); }), kOtUnknownFormat);

  // A fresh table starts with the whole budget again.
  cursor.Init(table, sizeof table);
  EXPECT_EQ(cursor.budget, kOtReadBudget);
}

// ---- objects and feature descriptions ----

TEST(OtObject, SetStringKeepsACopyAndNullDropsIt) {
  char source[] = "feature liga {} liga;";
  OT_OBJECT object(source);
  // ASSERT ends the test here on null, before the string comparisons below would read through the
  // pointer.
  ASSERT_NE(object.text.Get(), nullptr);
  EXPECT_NE(object.text.Get(), source);
  source[0] = 'F';  // the object's copy is its own
  EXPECT_STREQ(object.text.Get(), "feature liga {} liga;");

  object.SetString("other");
  EXPECT_STREQ(object.text.Get(), "other");
  object.SetString(nullptr);
  // Null means no text at all, which is a different state from the empty string set next.
  EXPECT_TRUE(object.text.IsNull());
  // An emptied text is still a text, and copies keep it.
  object.SetString("");
  ASSERT_FALSE(object.text.IsNull());
  EXPECT_STREQ(object.text.Get(), "");
  const OT_FEATURE_INFO emptied("liga", "");
  const OT_FEATURE_INFO copy(emptied);
  ASSERT_FALSE(copy.text.IsNull());
  EXPECT_STREQ(copy.text.Get(), "");

  OT_OBJECT none(nullptr);
  EXPECT_TRUE(none.text.IsNull());
}

TEST(OtObject, AssignmentCopiesTagAndTextWithoutSharing) {
  OT_TAGOBJECT a("kern");
  a.SetString("text");
  OT_TAGOBJECT b;
  EXPECT_EQ(TagBytes(b.tag), std::string(4, '\0'));
  b = a;
  EXPECT_EQ(TagBytes(b.tag), "kern");
  EXPECT_STREQ(b.text.Get(), "text");
  // If the assignment had shared the pointer, dropping a's text would leave b pointing at released
  // memory.
  a.SetString(nullptr);  // b's text outlives a's
  EXPECT_STREQ(b.text.Get(), "text");
}

TEST(OtObject, FeatureInfoConstructors) {
  OT_FEATURE_INFO empty;
  EXPECT_EQ(TagBytes(empty.tag), std::string(4, '\0'));
  EXPECT_TRUE(empty.text.IsNull());
  EXPECT_TRUE(empty.uses.IsEmpty());

  OT_FEATURE_INFO shortTag("ss", nullptr);
  // The length is given because a plain literal would stop at the first zero and yield two bytes
  // instead of four.
  EXPECT_EQ(TagBytes(shortTag.tag), std::string("ss\0\0", 4));
  EXPECT_TRUE(shortTag.text.IsNull());

  const char holder[] = "ligature";  // only the first four bytes are the tag
  OT_FEATURE_INFO liga(holder, "feature liga {} liga;");
  EXPECT_EQ(TagBytes(liga.tag), "liga");
  const OT_LANGSYS_LOOKUP use{nullptr, 3};
  liga.uses.Append(&use, 1);

  OT_FEATURE_INFO copy(liga);
  EXPECT_EQ(TagBytes(copy.tag), "liga");
  ASSERT_NE(copy.text.Get(), nullptr);
  EXPECT_STREQ(copy.text.Get(), "feature liga {} liga;");
  EXPECT_NE(copy.text.Get(), liga.text.Get());
  // Copying a feature takes its tag and text but not its list of uses; the copy starts with none,
  // and the source keeps its one entry. Code that needs the uses in a copy has to append them
  // itself.
  EXPECT_TRUE(copy.uses.IsEmpty());
  EXPECT_EQ(liga.uses.Count(), 1);
}

}  // namespace
