// The Type 1 font program writer: PFA (hexadecimal eexec part) or PFB
// (segmented binary), one master, one instance of a Multiple Master font, or a
// Multiple Master font with all its masters. Every line ends with a carriage
// return alone. The clear text and the start of the private part are first
// collected in memory and shown to an optional export terminal, then written.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/progress.h"
#include "model/fontinfo.h"
#include "model/hints.h"
#include "model/weightvector.h"

class ENCODING;
class FONT;
class GLYPH;
class MMSPACE;
class T1ECHARSTRING;

// The texts handed to the export terminal: the collected public and private
// text, and the edited texts the terminal may fill.
struct T1EXPORTTEXTS {
  const char* publicText = nullptr;
  const char* privateText = nullptr;
  std::string editedPublic;
  std::string editedPrivate;
};
// -1 cancels; 0 writes the edited texts; anything else the collected ones.
using T1TERMINAL = std::function<int(T1EXPORTTEXTS&)>;

// Blocks of fixed PostScript text, written line by line.
enum T1FixedBlock : int {
  kT1Closing,             // "end" ... "mark currentfile closefile", ends the private part
  kT1Zeros,               // one line of 64 "0"
  kT1Cleartomark,         // "cleartomark"
  kT1MMFindfont,          // the findfont redefinition of Multiple Master fonts
  kT1OtherSubrs,          // "/OtherSubrs" ... "] noaccess def" (OtherSubrs 0 to 3)
  kT1EmptyOtherSubrs,     // OtherSubrs 4 to 13, empty procedures
  kT1MMProcedures,        // makeblendedfont and the instance procedures
  kT1MMComments,          // the comment lines before the Multiple Master procedures
  kT1OtherSubrsComments,  // the comment lines before the OtherSubrs
  kT1FixedBlockCount
};
int T1FixedLineCount(int block);
// Line i of the block, or null outside it.
const char* T1FixedLine(int block, int i);
// The Multiple Master blocks (kT1MMFindfont, kT1MMProcedures, kT1MMComments)
// live with the Multiple Master writer; T1FixedLine asks these for them.
int T1MMProcedureLineCount(int block);
const char* T1MMProcedureLine(int block, int i);

class T1ESTREAM {
 public:
  // error codes (16 bits; nothing more is written while one is set)
  static constexpr uint16_t kUnknownKeyword = 9;
  static constexpr uint16_t kTooManyGlyphs = 10;   // 5000 glyphs or more
  static constexpr uint16_t kNoUnitsPerEm = 11;    // units per em 0: no FontMatrix
  static constexpr uint16_t kStreamFailed = 12;    // the file could not be written
  static constexpr uint16_t kCancelled = 100;

  // Generation flags.
  static constexpr uint16_t kEncodingChoice = 0x0003;
  static constexpr uint16_t kAutohint = 0x0004;
  static constexpr uint16_t kUseTrademark = 0x0008;
  static constexpr uint16_t kStandardEncoding = 0x0010;
  static constexpr uint16_t kPreview = 0x1000;

  static constexpr int32_t kGlyphLimit = 5000;

  // destination
  static constexpr int kToFile = 0;
  static constexpr int kToPublic = 1;
  static constexpr int kToPrivate = 2;

  // Writes to path in binary (PFA when pfa is nonzero, else PFB). The file is
  // opened by the first bytes written to it, the first PFB segment header with
  // them, so a refused font leaves the path untouched; a file that cannot be
  // opened then fails the write with kStreamFailed.
  T1ESTREAM(const char* path, int pfa);
  // Writes into memory; Bytes() gives what was written.
  explicit T1ESTREAM(int pfa);
  ~T1ESTREAM();
  T1ESTREAM(const T1ESTREAM&) = delete;
  T1ESTREAM& operator=(const T1ESTREAM&) = delete;

  // The output has not failed (a file not opened yet has not).
  bool good() const;
  // Flushes and closes the file; 1 when everything was written (also when
  // nothing was, and the file was never opened).
  int Close();
  // What the memory form holds.
  std::string Bytes() const;

  // ---- output stream, cipher and tokens (t1_stream.cpp) ----
  // The Type 1 cipher in place, with the caller's running key.
  static void Encrypt(uint8_t* bytes, size_t count, uint16_t& key);
  void EncryptCharstring(uint8_t* bytes, size_t count);
  void WriteBytes(const void* bytes, size_t count);
  void WriteWord(uint16_t value);
  void WriteString(const char* text);
  void WriteToken(const char* text, int newline);
  void WriteKeyword(int keyword, int newline);
  void WriteInt(int32_t value, int newline);
  void WriteClampedInt(int32_t value, int32_t minimum, int32_t maximum, int newline);
  // An integral value as an integer, else with `decimals` digits after the point.
  void WriteReal(double value, int decimals, int newline);
  void WriteBool(int flag, int newline);
  // "(text) readonly def": "\" and unbalanced parentheses escaped.
  void WriteStringDef(const char* text);
  // A slash and the name cut by PSName; nothing (and 0) when it has none.
  int WriteName(const char* name, int newline);
  // Lines first..last (last -1: to the end) of a fixed block, each as a token.
  void WriteLines(int block, int first, int last, int newline);
  int FlushParts();
  void WriteParts(const char* publicText, size_t publicLength, const char* privateText,
                  size_t privateLength);
  void WriteTrailer();

  // The one rule for names written into a program (FontName, Encoding
  // entries, CharStrings keys, axis types): the first run of characters that
  // are no PostScript delimiters, leading delimiters skipped; "" for none.
  static std::string PSName(const char* name);
  // ---- end output stream, cipher and tokens ----

  // ---- subroutines and hint replacement (t1_subrs.cpp) ----
  // Detaches the encoder's bytes, encrypts them and appends them to subrs;
  // returns the subroutine's number.
  int32_t AddSubr(T1ECHARSTRING& encoder);
  void BuildFixedSubrs();
  void BuildBlendSubrs();
  void BuildHintSubrs(FONT& font, int instance);
  void WriteSubrs();
  // One hint set of a glyph: its stems in record order, then the triplet
  // forms where the glyph allows them; a subroutine gets the lead bytes and
  // return.
  void EncodeHintSet(T1ECHARSTRING& encoder, const REPLACERECORD* records, int32_t count,
                     const int32_t* sideBearings, int instance, uint32_t glyphFlags,
                     int subroutine);
  struct GLYPHHINTS;
  // The hint block and hint subroutines of one glyph.
  GLYPHHINTS PrepareGlyphHints(FONT& font, const GLYPH& glyph, int instance);
  // ---- end subroutines and hint replacement ----

  // ---- glyph charstrings (t1_glyphs.cpp) ----
  // 1 when the glyph is written as an accented composite (seac): no nodes,
  // two components of which the base is unshifted and unscaled and the accent
  // unscaled (on every master with allMasters, else on master 0), both in the
  // font with names that StandardEncoding codes (into the codes given), and,
  // with compareWidths, the width of the base.
  int IsAccentedComposite(const FONT& font, const GLYPH& glyph, int allMasters,
                          int compareWidths, int32_t* baseCode, int32_t* accentCode) const;
  // The encrypted charstring of the glyph; empty when it cannot be made.
  std::vector<uint8_t> EncodeGlyph(FONT& font, const GLYPH& glyph);
  std::vector<uint8_t> EncodeGlyphMM(FONT& font, const GLYPH& glyph);
  // ---- end glyph charstrings ----

  // ---- font program writer (t1_writer.cpp) ----
  // 1 on success; 0 on failure, refusal (error says which) or cancel.
  int WriteFont(FONT& font, uint16_t flags, const WEIGHTVECTOR* weights,
                const PROGRESSFUNCTION& progress);
  int WriteMMFont(FONT& font, uint16_t flags, const PROGRESSFUNCTION& progress);
  void Prepare(FONT& font);
  void WriteHeader(FONT& font, int instance);
  void WriteFontDict(FONT& font);
  void WriteFontName(FONT& font, int instance);
  void WriteFontMatrix(FONT& font);
  void BeginEexec();
  void WritePrivate(FONT& font, int instance);
  // "[ v v ... ]": count values, the first at `first` and each next one
  // strideBytes further, clamped.
  void WriteIntArray(const int32_t* first, int32_t count, size_t strideBytes, int32_t minimum,
                     int32_t maximum);
  void WriteEncoding(FONT& font, const ENCODING* encoding, int32_t encodingId);
  void WriteCharStrings(FONT& font, int instance, const PROGRESSFUNCTION& progress);
  // ---- end font program writer ----

  // ---- Multiple Master dictionaries and procedures (t1_mm.cpp) ----
  void WriteMMFontDict(FONT& font);
  void WriteMMPrivate(FONT& font);
  void WriteMMOtherSubrs();
  void WriteNormalizeDesignVector(const MMSPACE& mm);
  void WriteConvertDesignVector(const MMSPACE& mm);
  // ---- end Multiple Master dictionaries and procedures ----

  // What BuildHintSubrs left for a glyph: its hint block in hintBlocks and its
  // list in hintSubrLists, -1 for none.
  struct GLYPHHINTS {
    int32_t block = -1;
    int32_t list = -1;
  };
  GLYPHHINTS HintsOf(const GLYPH* glyph) const;

  struct SUBR {
    int32_t number = 0;
    std::vector<uint8_t> bytes;  // encrypted
  };

  std::unique_ptr<ENCODING> standardEncoding;  // encoding 2 (the list's default when missing)
  uint16_t error = 0;
  uint16_t flags = 0;
  // Count, then the glyph indexes to write in that order; null for all glyphs.
  const int32_t* glyphList = nullptr;
  std::string path;
  std::string publicBuffer;
  std::string privateBuffer;
  int destination = kToFile;
  T1TERMINAL terminal;
  int eexecOn = 0;
  int charstringEncryptionOn = 1;
  uint16_t r = 55665;
  static constexpr uint16_t c1 = 52845;
  static constexpr uint16_t c2 = 22719;
  static constexpr uint16_t kCharstringKey = 4330;
  int32_t hexColumn = 0;
  MASTERTABLE masters;  // sorted and compacted stem snap lists (Prepare)
  int32_t stemSnapHCount = 0;
  int32_t stemSnapVCount = 0;
  int pfa = 1;
  uint64_t segmentLengthPos = 0;
  std::vector<SUBR> subrs;
  std::vector<std::vector<int32_t>> hintSubrLists;
  std::vector<std::vector<uint8_t>> hintBlocks;
  std::unordered_map<const GLYPH*, GLYPHHINTS> glyphHints;
  WEIGHTVECTOR weights;
  int32_t lenIV = 4;
  int32_t masterCount = 1;
  // Hints of the glyph being prepared, one row per hint (grown as needed).
  std::vector<HINTROW> hHints;
  std::vector<HINTROW> vHints;
  int32_t hHintCount = 0;
  int32_t vHintCount = 0;
  // The time written as the CreationDate; tests fix it.
  std::function<std::time_t()> clock;

 private:
  // Opens the output on first use and writes a PFB's first segment header;
  // false (error set) when it cannot be opened.
  bool Start();

  std::unique_ptr<std::ostream> out_;  // a file, or a string stream for the memory form
  bool inMemory_ = false;
  bool started_ = false;
};
