// The Type 1 font program reader: PFA, PFB or plain PostScript, Multiple
// Master fonts included. The input stream makes the file one plain sequence of
// bytes (PFB segment headers stepped over, the eexec part decrypted, binary or
// hexadecimal); the tokenizer and value readers walk it; the charstring
// interpreter turns each glyph program into the outline model, every master
// of a Multiple Master font kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/progress.h"
#include "model/exarray.h"
#include "model/hint_values.h"
#include "model/points.h"

class FONT;
class GLYPH;
class HINTSET;

// What a glyph's charstring said about it as an accented composite (seac),
// kept per glyph ordinal until the font is complete.
struct COMPOSITERECORD {
  int32_t hasSeac = 0;
  uint16_t bchar = 0;
  uint16_t achar = 0;
  SPOINT offsets[16] = {};  // adx, ady per master
  int16_t asb[16] = {};
  int16_t sbx[16] = {};     // the glyph's own side bearing x per master
};

// The charstring interpreter's operand stack, with the per-master values of
// the operands that blends produced.
struct CSSTACK {
  static constexpr int kDepth = 24;
  static constexpr int kMasters = 16;
  // Interpreter errors (each drops the glyph).
  static constexpr uint16_t kOverflow = 5;
  static constexpr uint16_t kUnderflow = 6;
  static constexpr uint16_t kNoSubr = 7;
  static constexpr uint16_t kDivideByZero = 8;
  static constexpr uint16_t kBadOperator = 9;
  static constexpr uint16_t kBadBlend = 16;
  static constexpr uint16_t kTooDeep = 11;          // callsubr nested beyond kSubrDepth
  static constexpr uint16_t kTruncatedNumber = 12;  // a number or escape cut by the end
  static constexpr uint16_t kRunaway = 13;          // the glyph's work budget is spent

  int32_t count = 0;
  int32_t blendCount = 0;
  uint16_t error = 0;
  uint16_t masters = 1;
  int32_t stack[kDepth] = {};
  int32_t blendPos[kDepth] = {};
  int32_t masterValues[kMasters][kDepth] = {};

  void Push(int32_t value);
  int32_t Pop();
  // true (and error 6) when fewer than n operands are on the stack.
  bool CheckDepth(int32_t n);
  void Drop(int32_t n);
  int32_t Peek(int32_t depth) const;
  int32_t GetMasterOperand(int32_t master, int32_t depth) const;
  void PopOperands(int32_t n);
  void Blend(int32_t n);
};

class T1ISTREAM {
 public:
  // error codes (16 bits; every reader stops while one is set)
  static constexpr uint16_t kNotBoolean = 3;
  static constexpr uint16_t kCharStringsRead = 10;  // counts as success
  static constexpr uint16_t kEncodingCode = 12;
  static constexpr uint16_t kDesignMapNotPairs = 14;
  static constexpr uint16_t kDesignMapWithoutAxis = 15;
  static constexpr uint16_t kBlendCount = 16;
  static constexpr uint16_t kBracketExpected = 17;
  static constexpr uint16_t kBadHexDigit = 22;
  static constexpr uint16_t kMultipleMasterRefused = 23;
  static constexpr uint16_t kFractionalPosition = 24;  // the read is abandoned
  static constexpr uint16_t kCancelled = 100;

  // Flag of ReadFont: refuse Multiple Master fonts.
  static constexpr int kRefuseMultipleMaster = 1;

  static constexpr int kTokenSize = 1024;       // buffers of NextToken and ReadString
  static constexpr int kArrayValues = 384;      // values an array reader stores
  static constexpr int kArrayDimensions = 16;   // dimension counters of an array reader
  static constexpr int kSubrDepth = 10;         // nesting of callsubr
  static constexpr int32_t kGlyphLimit = 5000;  // glyphs a font holds
  // Files longer than this are not Type 1 fonts; they fail from the start.
  static constexpr uint64_t kMaxFileSize = uint64_t(64) << 20;

  // Opens the file (read whole into memory); test good() afterwards.
  explicit T1ISTREAM(const char* path);
  // Reads a copy of bytes held in memory.
  T1ISTREAM(const uint8_t* data, size_t size);
  ~T1ISTREAM();
  T1ISTREAM(const T1ISTREAM&) = delete;
  T1ISTREAM& operator=(const T1ISTREAM&) = delete;

  // ---- input stream (t1_istream.cpp) ----
  // The stream has not failed (the end of the data fails it).
  bool good() const { return !failed_; }
  void Fail() { failed_ = true; }
  uint64_t Position() const { return position_; }
  uint64_t Length() const { return data_.size(); }
  // Positions the file (no segment or decryption handling); clears nothing.
  void Seek(uint64_t position);
  // One byte straight from the file (no segment headers, no decryption);
  // -1 at the end, which fails the stream.
  int ReadRawByte();
  uint8_t ReadByte();
  int ReadBlock(uint8_t* buffer, uint32_t n);
  void Decrypt(uint8_t* bytes, size_t n, uint16_t& key) const;
  void DecryptCharstring(uint8_t* bytes, size_t n) const;
  // ---- end input stream ----

  // ---- tokens and value readers (t1_tokens.cpp) ----
  int NextToken(char* buffer);
  int32_t ReadInt();
  double ReadReal();
  int ReadBool();
  int ReadString(char* buffer);
  // The next array flattened into list (at most kArrayValues values kept;
  // the rest read and dropped), dims receiving kArrayDimensions counters.
  int ReadIntArray(std::vector<int32_t>& list, uint16_t* dims);
  int ReadRealArray(std::vector<double>& list, uint16_t* dims);
  int SkipTo(const char* text);
  int SkipToDef();
  int SkipBracketed();
  // ---- end tokens and value readers ----

  // ---- charstring interpreter (t1_interpreter.cpp) ----
  int DecodeGlyph(const uint8_t* bytes, uint32_t length, int32_t ordinal, int32_t masters,
                  std::unique_ptr<GLYPH>* out);
  void RunCharstring(const uint8_t* bytes, uint32_t length, int32_t ordinal, int depth);
  // Position of the Subrs entry with that number, 65535 when none.
  uint32_t FindSubr(int32_t number) const;

 private:
  // Work one glyph may take (charstring elements, stems compared, replacement
  // records walked): subroutines that fan out stay bounded.
  static constexpr int64_t kStepBudget = int64_t(1) << 20;
  // A work glyph (with a hint set) for that many masters; false outside 1..16.
  bool PrepareWorkGlyph(int32_t masters);
  // n operands (at most 6) per master into values[j][m], the last at j = n - 1,
  // and removed; false (error 6) when the stack holds fewer.
  bool TakeOperands(int32_t n, int32_t (*values)[16]);
  // A node from nodePoints; a first node is always a move to its end point.
  void AppendOutlineNode(uint16_t kind);
  void AddStem(int direction, const int32_t* position, const int32_t* width);
  void RunEscape(uint8_t op, int32_t ordinal);
  void RunOtherSubr();
  void ClosePath();
  // The record of a glyph the font can keep; null otherwise.
  COMPOSITERECORD* CompositeRecordOf(int32_t ordinal);
  int64_t stepsLeft_ = kStepBudget;

 public:
  // ---- end charstring interpreter ----

  // ---- Subrs, CharStrings, Encoding and composites (t1_dicts.cpp) ----
  int ReadSubrs();
  int ReadCharStrings(FONT& font);
  int ReadEncoding(FONT& font);
  void FreeSubrs();
  // The finishing step that turns glyphs ending in seac into two components.
  void ResolveComposites(FONT& font);
  // ---- end Subrs, CharStrings, Encoding and composites ----

  // ---- font reader (t1_reader.cpp) ----
  // 1 when the read ended with error 0 or 10. *font null: a new font is
  // made (and deleted again, the pointer cleared, when the read is abandoned).
  int ReadFont(FONT** font, const PROGRESSFUNCTION& progress, int flags);
  // 1 and the name cut to capacity - 1 characters and terminated.
  int ReadFontName(char* buffer, size_t capacity);
  // ---- end font reader ----

  struct SUBR {
    int32_t number = 0;
    std::vector<uint8_t> bytes;  // decrypted
  };

  uint16_t error = 0;
  // Oddities the reader repaired, for the caller to show.
  std::vector<std::string> warnings;
  int textForm = 1;
  std::string path;
  uint16_t masterCount = 1;
  int glyphLimitHit = 0;
  int32_t glyphsLeftOut = 0;  // glyphs read but not kept for kGlyphLimit
  PROGRESSFUNCTION progress;
  char ndName[16] = "ND";
  int paraTypeSeac = 0;
  int decrypting = 0;
  int hexInput = 0;
  int binarySegment = 0;
  uint64_t segmentEnd = 0;
  std::vector<SUBR> subrs;
  std::vector<COMPOSITERECORD> compositeRecords;
  int32_t lenIV = 4;
  uint16_t r = 55665;
  static constexpr uint16_t c1 = 52845;
  static constexpr uint16_t c2 = 22719;
  static constexpr uint16_t charstringKey = 4330;
  int pushback = 0;
  char pushbackText[2] = {};
  char token[kTokenSize] = {};
  uint16_t braceDepth = 0;

  // Interpreter state.
  CSSTACK operandStack;
  SPOINT currentPoint[16] = {};
  SPOINT sideBearing[16] = {};
  SPOINT flexPoints[8][16] = {};
  int inFlex = 0;
  int flexCount = 0;
  SHINT hintRecord[16];
  std::unique_ptr<GLYPH> workGlyph;
  HINTSET* workHints = nullptr;  // the work glyph's
  SPOINT nodePoints[48] = {};
  EXARRAY<REPLACERECORD> hintProgram;
  int32_t replacementCount = 0;
  int32_t lastHHint = 0;
  int32_t lastVHint = 0;

 private:
  // ---- input stream and tokenizer helpers (t1_istream.cpp, t1_tokens.cpp) ----
  void ReadSegmentHeader();
  int ReadHexDigit();
  int ReadArray(std::vector<int32_t>* ints, std::vector<double>* reals, uint16_t* dims);
  // ---- end input stream and tokenizer helpers ----

  // ---- Subrs, CharStrings, Encoding and composites: helpers ----
  bool BlockFits(uint32_t n);
  bool ReadCharstringBlock(std::vector<uint8_t>& bytes, uint32_t n);
  void MakeWorkGlyph();
  // ---- end Subrs, CharStrings, Encoding and composites: helpers ----

  std::vector<uint8_t> data_;
  uint64_t position_ = 0;
  bool failed_ = false;
};
