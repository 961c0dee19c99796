/*
 * Checks nameTABLE and its TTNameRecord children by building name tables byte by byte, reading
 * them, and comparing both the parsed records and the bytes written back. Most tests start from
 * NameBytes and ReadName, or from BuiltTable and AddRecord, then go through WriteName and inspect
 * the result with RecordAt and StringOf. Damaged input is expected to set an error and still keep
 * the records whose strings lie inside the table, while a table too large for its 16-bit fields is
 * expected to write nothing. The last test sends an installed font through a full read and write
 * and has FreeType, and ots-sanitize where present, judge the result.
 */
#include "formats/tt_name.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

using sfnttest::Get16;
using sfnttest::Put16;

using t1test::HaveTool;
using t1test::RunTool;
using t1test::ToolRun;
using t1test::WriteFileBytes;
using Bytes = std::vector<uint8_t>;

// A name record as the file holds it; offset and length are taken from the
// storage unless set.
struct RawRecord {
  uint16_t platform, encoding, language, name;
  Bytes text;
  // Signed and wider than the stored field, so that -1 can mean "derive it" while 0xFFFF remains a
  // value a test can store.
  int32_t offset = -1;
  int32_t length = -1;
};

// A name table with its strings stored one after the other; string_offset -1
// puts the storage right after the records.
Bytes NameBytes(const std::vector<RawRecord>& records, int32_t count = -1,
                int32_t string_offset = -1) {
  // The records go to one buffer and the strings to another, because the records must all precede
  // the strings; each default offset is the storage size before its own string is appended.
  Bytes out, storage;
  const uint32_t n = count < 0 ? uint32_t(records.size()) : uint32_t(count);
  Put16(out, 0);
  Put16(out, n);
  // Computed from the records really present, not from the count written above. A table of two
  // records that claims 40 therefore still has its strings at byte 30, and only the count is
  // false.
  Put16(out, string_offset < 0 ? uint32_t(6 + 12 * records.size()) : uint32_t(string_offset));
  for (const RawRecord& r : records) {
    for (uint16_t v : {r.platform, r.encoding, r.language, r.name})
      Put16(out, v);
    Put16(out, r.length < 0 ? uint32_t(r.text.size()) : uint32_t(r.length));
    Put16(out, r.offset < 0 ? uint32_t(storage.size()) : uint32_t(r.offset));
    storage.insert(storage.end(), r.text.begin(), r.text.end());
  }
  out.insert(out.end(), storage.begin(), storage.end());
  return out;
}

// Works unit by unit, so a character outside the basic plane comes out as its two surrogates, four
// bytes in all.
Bytes Utf16Be(const std::u16string& text) {
  Bytes out;
  for (char16_t unit : text)
    Put16(out, unit);
  return out;
}

// Each char converts to its unsigned byte value, so "\x8E" becomes 0x8E even where char is signed.
Bytes Latin(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The table read from the bytes; declared_length -1 gives the bytes' size.
std::unique_ptr<nameTABLE> ReadName(const Bytes& bytes, int64_t declared_length = -1) {
  // The stream always holds just the given bytes. A larger declared_length therefore makes the
  // table claim data that the stream cannot deliver.
  TTF_FILE_RAM ram(int32_t(bytes.size()) + 1);
  ram.Write(bytes.data(), int32_t(bytes.size()));
  const auto length = uint32_t(declared_length < 0 ? int64_t(bytes.size()) : declared_length);
  auto table = std::make_unique<nameTABLE>(nullptr, length, 0, 0);
  table->ReadFrom(&ram);
  return table;
}

// The 64 bytes are only a starting size; some tests write about 60 000. A failed write gives an
// empty vector here, so callers that index into the result rely on a successful write.
Bytes WriteName(nameTABLE& table) {
  TTF_FILE_RAM ram(64);
  table.WriteTo(&ram);
  return Bytes(ram.Buffer(), ram.Buffer() + ram.Length());
}

std::unique_ptr<nameTABLE> BuiltTable() {
  auto table = std::make_unique<nameTABLE>(nullptr, 0, 0, 0);
  table->Reset();
  return table;
}

struct WrittenRecord {
  uint32_t platform, encoding, language, name, length, offset;
};

// The header takes 6 bytes and each record 12, so record 2 starts at byte 30. The braces fill the
// fields in file order, in which the length comes before the offset.
WrittenRecord RecordAt(const Bytes& table, int i) {
  const size_t at = 6 + 12 * size_t(i);
  return {Get16(table, at),     Get16(table, at + 2), Get16(table, at + 4),
          Get16(table, at + 6), Get16(table, at + 8), Get16(table, at + 10)};
}

// Record offsets count from the start of the storage, so the header's string offset at byte 4 has
// to be added. Nothing is range-checked: the caller must know that record i exists.
Bytes StringOf(const Bytes& table, int i) {
  const WrittenRecord r = RecordAt(table, i);
  const size_t start = Get16(table, 4) + r.offset;
  return Bytes(table.begin() + start, table.begin() + start + r.length);
}

// ---- reading and the two text forms ----

TEST(NameTable, KeepsPlatformsUpTo16AndWritesThemBack) {
  auto table = ReadName(NameBytes({{0, 3, 0, 1, Utf16Be(u"Uni")},
                                   {1, 0, 0, 1, Latin("Mac")},
                                   {3, 1, 0x409, 1, Utf16Be(u"Win")},
                                   {17, 0, 0, 1, Latin("Odd")}}));
  ASSERT_EQ(table->error, kTtErrorNone);
  EXPECT_EQ(table->state, TTObject::kRead);
  ASSERT_EQ(table->ChildCount(), 3);
  EXPECT_STREQ(table->Record(0)->GetText(), "Uni");
  EXPECT_STREQ(table->Record(1)->GetText(), "Mac");
  EXPECT_EQ(table->Record(2)->unicode, u"Win");
  EXPECT_EQ(table->Record(2)->state, TTObject::kRead);

  Bytes written = WriteName(*table);
  ASSERT_EQ(table->error, kTtErrorNone);
  ASSERT_EQ(Get16(written, 2), 3u);
  EXPECT_EQ(Get16(written, 4), 6u + 3 * 12);
  // The record of platform 17 was left out on reading without raising an error, and it must not
  // return on writing.
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(RecordAt(written, i).platform, 17u);
  EXPECT_EQ(StringOf(written, 2), Utf16Be(u"Win"));
  // The strings take 6, 3 and 6 bytes, since the two Unicode ones use two bytes a character. The 3
  // bytes of "Odd" are gone together with its record.
  EXPECT_EQ(written.size(), 6u + 3 * 12 + 6 + 3 + 6);
}

TEST(NameTable, CodePagesOfThePlatforms) {
  struct Case {
    const char* name;
    uint16_t platform;
    Bytes raw;               // as stored in the file
    std::u16string unicode;  // the UTF-16 form read
    std::string text;        // the 8-bit form read
  };
  // A character without a place in the code page turns into one question mark in the 8-bit form,
  // and a surrogate pair counts once: three units become "?x". The strings with an embedded zero
  // are built with an explicit length of 3, as a plain literal would end at the zero.
  const Case cases[] = {
      {"Mac Roman byte 0x8E is e acute", 1, {0x8E}, u"\u00E9", "\x8E"},
      {"Mac Roman bullet", 1, {0xA5}, u"\u2022", "\xA5"},
      {"Windows 1252 e acute", 3, Utf16Be(u"\u00E9"), u"\u00E9", "\xE9"},
      {"Windows 1252 euro", 3, Utf16Be(u"\u20AC"), u"\u20AC", "\x80"},
      {"ASCII is itself", 1, {'a'}, u"a", "a"},
      {"CJK has no byte in 1252", 3, Utf16Be(u"A\u4E00"), u"A\u4E00", "A?"},
      {"a surrogate pair is one character", 0, Utf16Be(u"\U0001F600x"), u"\U0001F600x", "?x"},
      {"a byte 1252 leaves open keeps its value", 2, {0x81}, u"\u0081", "\x81"},
      {"an embedded zero stays", 3, Utf16Be(std::u16string(u"a\0b", 3)), std::u16string(u"a\0b", 3),
       std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = ReadName(NameBytes({{c.platform, 0, 0, 4, c.raw}}));
    // Fatal on purpose, because the next line dereferences record 0.
    ASSERT_EQ(table->ChildCount(), 1);
    const TTNameRecord& record = *table->Record(0);
    EXPECT_EQ(record.unicode, c.unicode);
    EXPECT_EQ(record.text, c.text);
    // Written back as read.
    EXPECT_EQ(StringOf(WriteName(*table), 0), c.raw);
  }

  // Built from 8-bit text, the UTF-16 form follows the platform's page.
  EXPECT_EQ(TTNameRecord(1, 0, 0, 1, "\x8E").unicode, u"\u00E9");
  // The byte 0xE9 is e acute in Windows 1252, where Mac Roman uses 0x8E for the same letter; a
  // conversion with the wrong page would fail one of these two checks.
  EXPECT_EQ(TTNameRecord(3, 1, 0x409, 1, "\xE9").unicode, u"\u00E9");
  EXPECT_EQ(TTNameRecord(1, 0, 0, 1, u"\u00E9").text, "\x8E");
  EXPECT_EQ(TTNameRecord(1, 0, 0, 1, u"\u00E9").state, TTObject::kBuilt);
}

TEST(NameTable, OddLengthUnicodeRecordLosesItsLastByte) {
  Bytes raw = Utf16Be(u"Ab");
  // Makes the string 5 bytes long, two whole units and half of a third. The half is dropped
  // without an error, and the record is written with length 4.
  raw.push_back('c');
  auto table = ReadName(NameBytes({{3, 1, 0x409, 1, raw}}));
  ASSERT_EQ(table->error, kTtErrorNone);
  EXPECT_EQ(table->Record(0)->unicode, u"Ab");
  Bytes written = WriteName(*table);
  EXPECT_EQ(RecordAt(written, 0).length, 4u);
}

TEST(NameTable, LanguageTagsOfFormat1Survive) {
  // Format 1: one name record in language 0x8000, then one language tag.
  Bytes bytes;
  // In order: format 1, one record, string offset 24; the record with platform 3, encoding 1,
  // language 0x8000, name 1, length 6, offset 0; then one tag of length 10 at offset 6. Both
  // offsets count from the storage, where "Fam" fills the first 6 bytes.
  for (uint32_t v : {1u, 1u, 6u + 12 + 2 + 4, 3u, 1u, 0x8000u, 1u, 6u, 0u, 1u, 10u, 6u})
    Put16(bytes, v);
  const Bytes family = Utf16Be(u"Fam"), tag = Utf16Be(u"en-US");
  bytes.insert(bytes.end(), family.begin(), family.end());
  bytes.insert(bytes.end(), tag.begin(), tag.end());
  auto table = ReadName(bytes);
  ASSERT_EQ(table->error, kTtErrorNone);
  ASSERT_EQ(table->ChildCount(), 1);
  EXPECT_EQ(table->Record(0)->unicode, u"Fam");
  ASSERT_EQ(table->language_tags.size(), 1u);
  EXPECT_EQ(table->language_tags[0], u"en-US");
  EXPECT_EQ(WriteName(*table), bytes);

  // A tag count the table cannot hold, and a tag past the storage.
  Bytes lying = bytes;
  // Byte 19 is the low half of the tag count, which becomes 100. The 40-byte table has 20 bytes
  // left after the count, room for at most five 4-byte tag entries, and the reader must not create
  // more than that.
  lying[6 + 12 + 1] = 100;
  auto cut = ReadName(lying);
  EXPECT_EQ(cut->error, kTtErrorFormat);
  EXPECT_LE(cut->language_tags.size(), (bytes.size() - 20) / 4);
  Bytes far = bytes;
  // Byte 23 is the low half of the tag's offset, so the tag now starts 200 bytes into a storage of
  // 16.
  far[6 + 12 + 2 + 3] = 200;
  auto outside = ReadName(far);
  EXPECT_EQ(outside->error, kTtErrorFormat);
  // The bad tag stays as an empty entry instead of being removed. Languages from 0x8000 up refer
  // to tags by position, so removing one would shift the meaning of those after it.
  ASSERT_EQ(outside->language_tags.size(), 1u);
  EXPECT_EQ(outside->language_tags[0], u"");

  // Format 0 writes no tags.
  table->format = 0;
  Bytes plain = WriteName(*table);
  // Both the tag entries and the tag's text disappear, leaving the header, one record and the 6
  // bytes of "Fam".
  EXPECT_EQ(plain.size(), 6u + 12 + 6);
}

// ---- writing ----

TEST(NameTable, WriteSortsTheRecordsInPlace) {
  auto table = BuiltTable();
  table->AddRecord(TTNameRecord(3, 1, 1033, 4, "Full"));
  table->AddRecord(TTNameRecord(1, 0, 0, 1, "Family"));
  table->AddRecord(TTNameRecord(0xFFFF, 0, 0, 1, "Negative platform"));
  table->AddRecord(TTNameRecord(3, 1, 1033, 1, "Family"));
  Bytes written = WriteName(*table);
  ASSERT_EQ(table->error, kTtErrorNone);
  // The platform compares as a signed value, the other identifiers unsigned.
  const uint32_t expected[4][4] = {
      {0xFFFF, 0, 0, 1}, {1, 0, 0, 1}, {3, 1, 1033, 1}, {3, 1, 1033, 4}};
  for (int i = 0; i < 4; ++i) {
    const WrittenRecord r = RecordAt(written, i);
    EXPECT_EQ(r.platform, expected[i][0]) << i;
    EXPECT_EQ(r.language, expected[i][2]) << i;
    EXPECT_EQ(r.name, expected[i][3]) << i;
    // The table's own children are reordered too, so an index taken before a write may refer to
    // another record afterwards.
    EXPECT_EQ(table->Record(i)->platformID, expected[i][0]) << i;
    EXPECT_EQ(table->Record(i)->nameID, expected[i][3]) << i;
  }
  EXPECT_STREQ(table->Record(1)->GetText(), "Family");
  EXPECT_STREQ(table->Record(3)->GetText(), "Full");
  EXPECT_EQ(StringOf(written, 3), Utf16Be(u"Full"));
}

TEST(NameTable, EqualStringsStoredTwiceWhileTheyFit) {
  auto table = BuiltTable();
  table->AddRecord(TTNameRecord(1, 0, 0, 1, "Same"));
  table->AddRecord(TTNameRecord(1, 0, 0, 2, "Same"));
  Bytes written = WriteName(*table);
  EXPECT_EQ(RecordAt(written, 0).offset, 0u);
  // The second copy starts right behind the 4 bytes of the first; strings are shared only when the
  // storage would otherwise outgrow 16 bits.
  EXPECT_EQ(RecordAt(written, 1).offset, 4u);
  EXPECT_EQ(written.size(), 6u + 24 + 8);
}

TEST(NameTable, StorageBeyond16BitsSharesEqualStringsOrFails) {
  const std::string big(30000, 'x');
  const std::string other(30000, 'y');
  const std::string third(30000, 'z');

  // Three copies would need 90 000 bytes; shared, one copy and a small
  // string fit, and every record reads back its text.
  auto shared = BuiltTable();
  for (uint16_t id = 1; id <= 3; ++id)
    shared->AddRecord(TTNameRecord(1, 0, 0, id, big.c_str()));
  shared->AddRecord(TTNameRecord(1, 0, 0, 4, "small"));
  shared->AddRecord(TTNameRecord(1, 0, 0, 5, other.c_str()));
  Bytes written = WriteName(*shared);
  ASSERT_EQ(shared->error, kTtErrorNone);
  // One copy of the x string serves three records, so the storage is 30000 + 5 + 30000 = 60005
  // bytes and each offset fits in 16 bits.
  EXPECT_EQ(written.size(), 6u + 5 * 12 + 30000 + 5 + 30000);
  EXPECT_EQ(RecordAt(written, 0).offset, RecordAt(written, 2).offset);
  auto back = ReadName(written);
  ASSERT_EQ(back->error, kTtErrorNone);
  ASSERT_EQ(back->ChildCount(), 5);
  EXPECT_EQ(back->Record(2)->text, big);
  EXPECT_EQ(back->Record(3)->text, "small");
  EXPECT_EQ(back->Record(4)->text, other);

  struct Case {
    const char* name;
    std::vector<TTNameRecord> records;
  };
  // Sharing cannot rescue these: the first has no equal strings and needs 90 000 bytes, and the
  // other two have a single string whose byte length exceeds 65 535. The 40 000 units make 80 000
  // bytes, so the limit applies to bytes and not to units.
  std::vector<Case> failing;
  failing.push_back(
      {"three different strings of 30 000 bytes",
       {TTNameRecord(1, 0, 0, 1, big.c_str()), TTNameRecord(1, 0, 0, 2, other.c_str()),
        TTNameRecord(1, 0, 0, 3, third.c_str())}});
  failing.push_back(
      {"one string of 70 000 bytes", {TTNameRecord(1, 0, 0, 1, std::string(70000, 'a').c_str())}});
  failing.push_back({"a UTF-16 string of 40 000 units",
                     {TTNameRecord(3, 1, 0x409, 1, std::u16string(40000, u'a').c_str())}});
  for (const Case& c : failing) {
    SCOPED_TRACE(c.name);
    auto table = BuiltTable();
    for (const TTNameRecord& r : c.records)
      table->AddRecord(r);
    TTF_FILE_RAM ram(64);
    table->WriteTo(&ram);
    EXPECT_EQ(table->error, kTtErrorFormat);
    // The size is checked before any output, so a failed write leaves no partial table in the
    // stream.
    EXPECT_EQ(ram.Length(), 0);
  }
}

TEST(NameTable, LongTextsConvertWhole) {
  // Past 65 535 units: the converted form is not cut to a 16-bit length.
  TTNameRecord wide(3, 1, 0x409, 1, std::u16string(70000, u'\u00E9').c_str());
  // A length cut to 16 bits would leave 70000 - 65536 = 4464 characters.
  EXPECT_EQ(wide.text, std::string(70000, '\xE9'));
  TTNameRecord narrow(1, 0, 0, 1, std::string(70001, '\x8E').c_str());
  EXPECT_EQ(narrow.unicode, std::u16string(70001, u'\u00E9'));
}

TEST(NameTable, RecordCountLimitOfTheStringOffset) {
  // 6 + 12 x 5460 is the last string offset a 16-bit field holds.
  for (int count : {5460, 5461}) {
    auto table = BuiltTable();
    // Empty strings keep the storage at zero bytes, so the string offset alone decides. It is
    // 65526 for 5460 records and would be 65538 for 5461, past the largest 16-bit value.
    for (int i = 0; i < count; ++i)
      table->AddRecord(TTNameRecord(1, 0, 0, uint16_t(i), ""));
    Bytes written = WriteName(*table);
    if (count == 5460) {
      EXPECT_EQ(table->error, kTtErrorNone);
      EXPECT_EQ(Get16(written, 4), 6u + 12 * 5460);
    } else {
      EXPECT_EQ(table->error, kTtErrorFormat);
      EXPECT_TRUE(written.empty());
    }
  }
}

// ---- hostile input ----

TEST(NameTable, BadCountsAndRangesAreDropped) {
  const RawRecord a{1, 0, 0, 1, Latin("first")};
  const RawRecord b{1, 0, 0, 2, Latin("second")};
  // The table is 41 bytes long, and the 35 after the header have room for two whole records of the
  // 40 claimed. Both are still expected to be read, along with the error.
  Bytes lying_count = NameBytes({a, b}, 40);
  // An empty string needs no bytes from the storage, so its record survives an offset that makes
  // "first" unreachable.
  Bytes far_offset = NameBytes({a, RawRecord{1, 0, 0, 2, {}}}, -1, 60000);
  RawRecord past_storage = b;
  past_storage.offset = 6;  // "second" from byte 6 ends one byte past the storage
  RawRecord huge_length = b;
  huge_length.length = 0xFFFF;
  Bytes cut = NameBytes({a, b});
  // "second" should fill storage bytes 5 to 10, but the storage now ends after byte 7. The record
  // is dropped whole rather than kept with a shortened text.
  cut.resize(cut.size() - 3);  // the last string cut short
  struct Case {
    const char* name;
    Bytes bytes;
    int64_t declared;
    int32_t error;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"sound", NameBytes({a, b}), -1, kTtErrorNone, {"first", "second"}},
      {"header cut short", {0, 0, 0}, -1, kTtErrorFormat, {}},
      {"more records than the table holds", lying_count, -1, kTtErrorFormat, {"first", "second"}},
      {"string offset past the table: only empty strings", far_offset, -1, kTtErrorFormat, {""}},
      {"a string past the storage", NameBytes({a, past_storage}), -1, kTtErrorFormat, {"first"}},
      {"a length of 65 535", NameBytes({a, huge_length}), -1, kTtErrorFormat, {"first"}},
      {"the last string cut short", cut, -1, kTtErrorFormat, {"first"}},
      {"declared longer than the stream",
       NameBytes({a, b}),
       1 << 30,
       kTtErrorFormat,
       {"first", "second"}},
  };
  // The error and the kept records are checked together: one bad record must be reported without
  // costing the sound ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = ReadName(c.bytes, c.declared);
    EXPECT_EQ(table->error, c.error);
    ASSERT_EQ(table->ChildCount(), int32_t(c.kept.size()));
    for (size_t i = 0; i < c.kept.size(); ++i)
      EXPECT_EQ(table->Record(int32_t(i))->text, c.kept[i]);
  }
}

// ---- lookups and edits ----

TEST(NameTable, GetStringFindAndSetRecord) {
  auto table = BuiltTable();
  table->AddRecord(TTNameRecord(3, 1, 0x407, 2, "Fett"));
  table->AddRecord(TTNameRecord(3, 10, 0x409, 1, "Family"));
  table->AddRecord(TTNameRecord(3, 1, 0x409, 5, ""));

  // Name 2 exists only in German.
  EXPECT_STREQ(table->GetString(0x409, 2, 3), "");
  EXPECT_STREQ(table->GetString(-1, 2, 3), "Fett");
  // The encoding is not compared; an empty name and an absent one look alike.
  EXPECT_STREQ(table->GetString(0x409, 1, 3), "Family");
  EXPECT_STREQ(table->GetString(0x409, 5, 3), "");
  EXPECT_STREQ(table->GetString(-1, 1, 1), "");
  EXPECT_STREQ(BuiltTable()->GetString(-1, 1, 3), "");

  // Unlike GetString, Find compares the encoding as well: the record has encoding 10, so asking
  // for 1 gives null.
  EXPECT_EQ(table->Find(3, 1, 0x409, 1), nullptr);
  TTNameRecord* family = table->Find(3, 10, 0x409, 1);
  ASSERT_NE(family, nullptr);

  // SetRecord replaces the texts of the record with the same identifiers.
  table->state = TTObject::kRead;
  // The state was set to kRead just before so that the change to kBuilt shows. The returned
  // pointer is the existing record, so pointers held by callers stay valid over a replacement.
  EXPECT_EQ(table->SetRecord(TTNameRecord(3, 10, 0x409, 1, u"Neue")), family);
  EXPECT_EQ(table->state, TTObject::kBuilt);
  EXPECT_EQ(table->ChildCount(), 3);
  EXPECT_EQ(family->unicode, u"Neue");
  EXPECT_STREQ(family->GetText(), "Neue");
  // The argument is the table's own record here, so the replacement has to cope with source and
  // target being the same object.
  EXPECT_EQ(table->SetRecord(*family), family);

  // Otherwise it adds a copy.
  TTNameRecord mac(1, 0, 0, 1, "Mac");
  TTNameRecord* added = table->SetRecord(mac);
  ASSERT_NE(added, nullptr);
  // The table keeps its own object and becomes its parent; the local record stays separate.
  EXPECT_NE(added, &mac);
  EXPECT_EQ(added->parent, table.get());
  EXPECT_EQ(table->ChildCount(), 4);
}

TEST(NameTable, CloneIsDeep) {
  auto table = BuiltTable();
  table->AddRecord(TTNameRecord(1, 0, 0, 1, "Original"));
  table->format = 0;
  std::unique_ptr<TTObject> copy(table->Clone());
  // A borrowed view of the object that copy owns; it must not be deleted separately.
  auto* clone = dynamic_cast<nameTABLE*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(clone->GetTypeName(), "type_nameTABLE");
  ASSERT_EQ(clone->ChildCount(), 1);
  EXPECT_NE(clone->Record(0), table->Record(0));
  // The parent has to be the clone. A pointer copied from the original would tie the record to a
  // table that may be destroyed first.
  EXPECT_EQ(clone->Record(0)->parent, clone);
  EXPECT_STREQ(clone->Record(0)->GetTypeName(), "type_TTNameRecord");
  clone->Record(0)->SetText("Changed");
  EXPECT_STREQ(table->Record(0)->GetText(), "Original");
}

TEST(NameTable, NewFontHasAnEmptyNameTable) {
  TTF font;
  auto* name = dynamic_cast<nameTABLE*>(font.GetTable(kTableName));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->state, TTObject::kDefaults);
  EXPECT_EQ(name->ChildCount(), 0);
  // Even without records the header is written: format 0, count 0 and a string offset of 6,
  // directly behind the header.
  EXPECT_EQ(WriteName(*name), Bytes({0, 0, 0, 0, 0, 6}));
}

// ---- a real font ----

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The fixture supplies dir_, the folder that receives the font files handed to the external tool.
class NameTableRealFont : public fixtures::ScratchFolderTest {};

TEST_F(NameTableRealFont, DejaVuSansNamesSurvive) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  TTF_FILE_PC in(kDejaVuSans, kTtfOpenRead);
  TTF font;
  font.ReadFrom(&in);
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* name = dynamic_cast<nameTABLE*>(font.GetTable(kTableName));
  ASSERT_NE(name, nullptr);
  ASSERT_GT(name->ChildCount(), 10);
  // Taken before the write, because writing sorts the records in place and the comparison needs
  // the names as they were read.
  std::unique_ptr<TTObject> before(name->Clone());
  auto* original = dynamic_cast<nameTABLE*>(before.get());
  ASSERT_NE(original, nullptr);

  TTF_FILE_RAM out(1 << 16);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  TTF again;
  again.ReadFrom(&out);
  ASSERT_EQ(again.error, kTtErrorNone);
  auto* ours = dynamic_cast<nameTABLE*>(again.GetTable(kTableName));
  ASSERT_NE(ours, nullptr);
  ASSERT_EQ(ours->ChildCount(), original->ChildCount());
  for (int32_t i = 0; i < original->ChildCount(); ++i) {
    const TTNameRecord& a = *original->Record(i);
    // Records are matched by their four identifiers and not by index, since their order may have
    // changed in the write.
    const TTNameRecord* b = ours->Find(a.platformID, a.encodingID, a.languageID, a.nameID);
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->unicode, a.unicode) << i;
    EXPECT_EQ(b->text, a.text) << i;
  }

  // FreeType reads a memory face from this buffer without copying it, so the vector must stay
  // alive and unchanged until FT_Done_Face.
  Bytes file(out.Buffer(), out.Buffer() + out.Length());
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &face), 0);
  EXPECT_STREQ(face->family_name, "DejaVu Sans");
  EXPECT_STREQ(face->style_name, "Book");
  // FreeType counts the records in the written bytes, which confirms the total independently of
  // this reader.
  EXPECT_EQ(FT_Get_Sfnt_Name_Count(face), FT_UInt(original->ChildCount()));
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // The checks above have already run at this point, so skipping here leaves out only the
  // sanitizer's verdict.
  if (!HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed";
  const std::string path = (dir_ / "ours.ttf").string();
  ASSERT_TRUE(WriteFileBytes(path, std::string(file.begin(), file.end())));
  const std::string clean = (dir_ / "clean.ttf").string();
  // The quotes keep a path with spaces in one piece, and the redirection puts error messages into
  // the same stream as normal output, for the failure message below.
  ToolRun run = RunTool("ots-sanitize '" + path + "' '" + clean + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
