// The name table: one TTNameRecord child per name record. Each record holds
// its text twice, as UTF-16 and as 8-bit text in the code page of its
// platform (Mac OS Roman for platform 1, Windows 1252 for every other), and
// derives one form from the other when a text is set, so readers take
// whichever form they need. Platforms 0 and 3 store UTF-16 in the file, every
// other platform 8-bit text.
//
// The table is written sorted by platform, encoding, language and name ID.
// Each string is stored on its own unless the storage would then pass the
// 16-bit offsets; identical strings are shared in that case, and a storage
// that still does not fit fails the write with error 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/tt_model.h"

class TTNameRecord : public TTObject {
 public:
  // Identifiers 0x7FFF, no texts.
  TTNameRecord() = default;
  // SetText, then ToUnicode; state 3.
  TTNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t name,
               const char* text);
  // SetUnicode, then ToText; state 3.
  TTNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t name,
               const char16_t* unicode_text);
  TTNameRecord(const TTNameRecord& other);
  const char* GetTypeName() const override { return "type_TTNameRecord"; }
  TTObject* Clone() const override;
  // State, error, the six identifiers and both texts; the parent stays.
  void CopyFrom(const TTObject& other) override;

  // The text from the bytes of the file: UTF-16 big-endian for platforms 0
  // and 3 (an odd last byte is dropped), else 8-bit text; the other form is
  // derived. State 3.
  void SetRaw(const uint8_t* bytes, size_t size);
  // Replace one form by a copy of the text (null counts as empty); the other
  // form is left as it is. False, with the allocation flag set, when memory
  // runs out.
  bool SetText(const char* text);
  bool SetText(const char* bytes, size_t size);
  bool SetUnicode(const char16_t* unicode_text);
  bool SetUnicode(const char16_t* units, size_t count);
  // Derive one form from the other with the record's code page. Bytes without
  // a Unicode value become the code with the byte's value; UTF-16 characters
  // without a byte become '?', one per character.
  void ToUnicode();
  void ToText();
  // The 8-bit text, the empty text when there is none.
  const char* GetText() const { return text.c_str(); }
  // True for the platforms that store UTF-16 in the file (0 and 3).
  bool StoresUnicode() const { return platformID == 0 || platformID == 3; }

  uint16_t platformID = 0x7FFF;
  uint16_t encodingID = 0x7FFF;
  uint16_t languageID = 0x7FFF;
  uint16_t nameID = 0x7FFF;
  // As read from the file (offset from the string storage); not used when
  // writing.
  uint16_t length = 0;
  uint16_t offset = 0;
  // Non-zero when the last text copy could not be allocated.
  int32_t allocation_failed = 0;
  // Both forms keep their whole length, embedded zeros included.
  std::u16string unicode;  // host byte order
  std::string text;        // in the record's code page
};

// Orders by platformID (as a signed value), then encodingID, languageID and
// nameID (unsigned, ascending). Negative, zero or positive.
int CompareNameRecords(const TTNameRecord& a, const TTNameRecord& b);

class nameTABLE : public TTF_TABLE {
 public:
  nameTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  nameTABLE(const nameTABLE&) = default;
  const char* GetTypeName() const override { return "type_nameTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // Records with a platform ID above 16 (signed) are skipped. A record whose
  // string lies outside the storage, records the table has no room for and a
  // string offset past the table are dropped with error 4; the rest is kept.
  void Read() override;
  // Sorts the records in place, then writes them. Error 4, and nothing
  // written, when the records or the strings cannot be addressed with 16 bits.
  void Write() override;
  // State 1, error 0, format 0; the records stay.
  void Reset() override;

  // The record at the 0-based position, null outside the children.
  TTNameRecord* Record(int32_t position) const;
  // The first record with all four identifiers equal, else null.
  TTNameRecord* Find(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t name) const;
  // The 8-bit text of the first record, in the current order, with this
  // platform and name ID and, unless language is -1, this language ID (the
  // encoding is not compared). The empty text, never null, when none matches.
  const char* GetString(int32_t language, uint16_t name, uint16_t platform) const;
  // Appends a clone of record (table state 3) and returns it; null with
  // error 1 when memory runs out.
  TTNameRecord* AddRecord(const TTNameRecord& record);
  // State 3. The record with the same four identifiers gets copies of the
  // texts of record and is returned; without one, AddRecord.
  TTNameRecord* SetRecord(const TTNameRecord& record);

  uint16_t format = 0;
  uint16_t stringOffset = 0;  // as read; recomputed when written
  // Format 1: the language tags that language IDs from 0x8000 on name, in
  // order (UTF-16). Written only with format 1; a tag whose string lies
  // outside the storage is read as empty, with error 4.
  std::vector<std::u16string> language_tags;
};
