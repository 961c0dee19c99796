// The TrueType instruction set as a model: decoding, encoding and the
// assembly text of instructions.
//
// One definition object per instruction or instruction family knows how to
// decode an instruction from bytes, encode it back, read it from assembly text
// and write it as such text. What varies per instruction (the values of a
// push) lives in a detail object the instruction record owns. Two indexes find
// the definitions: by opcode (256 entries, empty for undefined opcodes) and by
// mnemonic (sorted without regard to case). Definitions and indexes are built
// once, on first use, and stay constant afterwards, so they may be shared
// between threads.
//
// Every operation returns 0 or one of the result codes below. A read or decode
// that fails turns the instruction into an error instruction (the IDefERROR
// definition with an IDtlERROR detail holding kind and code) and reports kind
// and code to the reader.
//
// Text form, one instruction per line, each line ended by " \r\n":
//   MIRP[Set,KeepDist,Round,Black]
//   NPUSHB 3 : 10 ,20 ,30
//   PUSHB[3] 1 ,2 ,3        ; with comments on, a tab, "; " and the description
// Reading skips white space before every token and a ";" comment to the end
// of its line; mnemonics and flag names match without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Result codes, with the kind each is reported with.
// Kind 2: a flag name that is not a value of its field; an opcode whose flag
// bits are out of range.
inline constexpr int kTTPBadFlag = 1;
// Kind 3 (format) for all the others.
inline constexpr int kTTPUndefined = 2;      // undefined instruction (opcode or mnemonic)
inline constexpr int kTTPMissingByte = 3;    // a count or value byte missing in the bytes
inline constexpr int kTTPMissingWord = 4;    // a value word missing in the bytes
inline constexpr int kTTPMissingFlag = 9;    // flag name, or "[", "," or "]" around it, missing
inline constexpr int kTTPBadByteText = 10;   // byte number missing in the text or not 0..255
inline constexpr int kTTPMissingColon = 11;  // nothing after an NPUSH count
inline constexpr int kTTPNotColon = 12;      // the character after an NPUSH count is not ":"
inline constexpr int kTTPBadWordText = 13;   // word number missing or not -32768..32767
// Writers: the text sink or the byte sink refused.
inline constexpr int kTTPWriteRefused = 6;
inline constexpr int kTTPEncodeRefused = 14;

// Error kinds reported with the codes: a flag value error, and a format error.
inline constexpr int kTTPKindValue = 2;
inline constexpr int kTTPKindFormat = 3;

// The longest name token (mnemonic or flag name) the text reader keeps. Every
// real name is far shorter; a longer token cannot match and stops the read
// (code 2 for a mnemonic, 1 for a flag name) without growing memory further.
inline constexpr size_t kTTPMaxToken = 4096;

class TTP_InstrDef;
struct TTP_Instr;

// ---------------------------------------------------------------------------
// Sources and sinks.

// A source of characters for the text reader; -1 at the end.
class TTP_CharSource {
 public:
  virtual ~TTP_CharSource() = default;
  virtual int GetChar() = 0;
};

// Characters of a string.
class TTP_StringSource : public TTP_CharSource {
 public:
  explicit TTP_StringSource(std::string_view text) : text_(text) {}
  int GetChar() override { return pos_ < text_.size() ? (unsigned char)text_[pos_++] : -1; }
  size_t Position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// A sink for text; false when it refuses.
class TTP_TextSink {
 public:
  virtual ~TTP_TextSink() = default;
  virtual bool PutChar(char c) = 0;
  virtual bool PutString(std::string_view s) = 0;
};

// Appends to a string; refuses whatever would take it past limit characters.
class TTP_StringSink : public TTP_TextSink {
 public:
  explicit TTP_StringSink(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool PutChar(char c) override;
  bool PutString(std::string_view s) override;
  std::string text;

 private:
  size_t limit_;
};

// A sink for bytes; false when it refuses.
class TTP_ByteSink {
 public:
  virtual ~TTP_ByteSink() = default;
  virtual bool PutByte(uint8_t b) = 0;
};

// Appends to a vector; refuses bytes past limit.
class TTP_VectorSink : public TTP_ByteSink {
 public:
  explicit TTP_VectorSink(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool PutByte(uint8_t b) override;
  std::vector<uint8_t> bytes;

 private:
  size_t limit_;
};

// ---------------------------------------------------------------------------
// Readers and writers.

// Reads bytes from a block; every read can fail at the end.
class TTP_ByteReader {
 public:
  TTP_ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ReadByte(uint8_t& b);
  bool ReadWord(int32_t& w);  // high byte first, signed
  size_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  void Report(int kind, int code) { error_kind = kind, error_code = code; }

  int error_kind = 0;
  int error_code = 0;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Writes bytes to a sink.
class TTP_ByteWriter {
 public:
  explicit TTP_ByteWriter(TTP_ByteSink& sink) : sink_(sink) {}
  // 0 or kTTPEncodeRefused.
  int WriteByte(uint8_t b) { return sink_.PutByte(b) ? 0 : kTTPEncodeRefused; }
  int WriteWord(int32_t w);  // high byte first
  void Report(int kind, int code) { error_kind = kind, error_code = code; }

  int error_kind = 0;
  int error_code = 0;

 private:
  TTP_ByteSink& sink_;
};

// Reads assembly text from a character source with one character of pushback.
class TTP_TextReader {
 public:
  explicit TTP_TextReader(TTP_CharSource& source) : source_(source) {}

  int Get();
  void Unget(int c);
  // Skips white space and ";" comments; returns the next character without
  // taking it (-1 at the end).
  int SkipSpace();
  // After white space: a run of letters, digits and "_" into token. False when
  // it would exceed kTTPMaxToken (the token then holds the characters kept).
  bool ReadName();
  // After white space: the character c, taken; false (nothing taken) otherwise.
  bool Expect(char c);
  // After white space: an optional sign and decimal digits. False when there
  // are no digits. Magnitudes past any instruction value saturate, so any
  // length of digits is bounded and reported out of range by the caller.
  bool ReadNumber(int64_t& value);
  void Report(int kind, int code) { error_kind = kind, error_code = code; }
  // Characters taken so far (a pushed-back one not counted).
  size_t Position() const { return position_; }

  bool bracket_open = false;
  bool value_read = false;
  std::string token;
  int error_kind = 0;
  int error_code = 0;

 private:
  TTP_CharSource& source_;
  int pushback_ = -2;  // -2: none
  size_t position_ = 0;
};

// Writes assembly text to a sink.
class TTP_TextWriter {
 public:
  TTP_TextWriter(TTP_TextSink& sink, bool comments) : sink_(sink), comments_(comments) {}

  // Each returns 0 or kTTPWriteRefused.
  int BeginInstruction(std::string_view mnemonic);
  int WriteFlag(std::string_view name);
  int WriteValue(int64_t value);
  int WriteCountColon();  // " :" after an NPUSH count; the next value takes no comma
  int WriteComment(std::string_view description);  // nothing with comments off
  // Closes the last line ("]" if a bracket is open, then " \r\n").
  int Finish();
  void Report(int kind, int code) { error_kind = kind, error_code = code; }

  int error_kind = 0;
  int error_code = 0;

 private:
  int CloseBracket();
  int Put(std::string_view s) { return sink_.PutString(s) ? 0 : kTTPWriteRefused; }

  TTP_TextSink& sink_;
  bool comments_;
  bool line_pending_ = false;
  bool bracket_open_ = false;
  bool value_written_ = false;
};

// ---------------------------------------------------------------------------
// Flag fields.

// The names of a field's values, in value order, and the field's width in
// bits (the smallest width >= 1 holding all of them).
struct TTP_FlagValueSet {
  const char* const* names;
  int count;
  int width;
};

struct TTP_FlagField {
  const TTP_FlagValueSet* set;
  int shift;
};

// Up to four fields; the last has shift 0 and each before it sits above the
// next, so a definition covers 2^(sum of widths) opcodes from its base.
struct TTP_FlagFormat {
  int field_count = 0;
  TTP_FlagField fields[4] = {};
  int TotalWidth() const;
};

// ---------------------------------------------------------------------------
// Details.

class TTP_InstrDtl {
 public:
  virtual ~TTP_InstrDtl() = default;
  virtual std::unique_ptr<TTP_InstrDtl> Clone() const = 0;
};

// Why an instruction could not be read or decoded.
class IDtlERROR : public TTP_InstrDtl {
 public:
  IDtlERROR(int kind, int code) : kind(kind), code(code) {}
  std::unique_ptr<TTP_InstrDtl> Clone() const override {
    return std::make_unique<IDtlERROR>(*this);
  }
  int kind;
  int code;
};

// The values of a push; their count is values.size().
class IDtlPUSH : public TTP_InstrDtl {
 public:
  explicit IDtlPUSH(size_t count) : values(count, 0) {}
  std::unique_ptr<TTP_InstrDtl> Clone() const override { return std::make_unique<IDtlPUSH>(*this); }
  std::vector<int32_t> values;
};

// ---------------------------------------------------------------------------
// The instruction record.

struct TTP_Instr {
  TTP_Instr();
  TTP_Instr(const TTP_Instr& other);
  TTP_Instr& operator=(const TTP_Instr& other);
  TTP_Instr(TTP_Instr&&) noexcept = default;
  TTP_Instr& operator=(TTP_Instr&&) noexcept = default;
  ~TTP_Instr() = default;

  // Replaces (and so deletes) the detail.
  void SetDetail(std::unique_ptr<TTP_InstrDtl> d) { detail = std::move(d); }
  // Makes this an error instruction (kind, code); returns code.
  int MakeError(int kind, int code);

  const TTP_InstrDef* def;  // the IDefERROR instance until read or decoded
  std::unique_ptr<TTP_InstrDtl> detail;
  uint8_t opcode = 0;
};

// ---------------------------------------------------------------------------
// Definitions.

class TTP_InstrDef {
 public:
  TTP_InstrDef(const char* mnemonic, uint8_t base, const TTP_FlagFormat* flags,
               const char* description)
      : mnemonic(mnemonic), base(base), flags(flags), description(description) {}
  virtual ~TTP_InstrDef() = default;
  TTP_InstrDef(const TTP_InstrDef&) = delete;
  TTP_InstrDef& operator=(const TTP_InstrDef&) = delete;

  // Encoded length in bytes.
  virtual size_t GetLength(const TTP_Instr& instr) const;
  // Reads the flags from text (after the mnemonic) and adds their bits to the
  // opcode, which holds the base.
  virtual int ReadText(TTP_Instr& instr, TTP_TextReader& reader) const;
  // Checks the opcode's flag bits and reads what follows the opcode.
  virtual int Decode(TTP_Instr& instr, TTP_ByteReader& reader) const;
  // Writes the mnemonic and the flag names.
  virtual int WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const;
  // Writes the opcode byte.
  virtual int Encode(const TTP_Instr& instr, TTP_ByteWriter& writer) const;

  // Number of opcodes the definition covers.
  int OpcodeCount() const { return 1 << (flags ? flags->TotalWidth() : 0); }

  const char* mnemonic;
  uint8_t base;
  const TTP_FlagFormat* flags;  // never null for the built definitions
  const char* description;

 protected:
  int ReadFlags(TTP_Instr& instr, TTP_TextReader& reader) const;
  int CheckFlags(TTP_Instr& instr, TTP_ByteReader& reader) const;
  int WriteFlags(const TTP_Instr& instr, TTP_TextWriter& writer) const;
};

// An instruction without data in the stream.
class IDefOrdinal : public TTP_InstrDef {
 public:
  using TTP_InstrDef::TTP_InstrDef;
  size_t GetLength(const TTP_Instr& instr) const override;
  int WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const override;
};

// The definition of every undefined instruction; one instance.
class IDefERROR : public TTP_InstrDef {
 public:
  IDefERROR() : TTP_InstrDef("", 0, nullptr, "") {}
  int ReadText(TTP_Instr& instr, TTP_TextReader& reader) const override;
  int Decode(TTP_Instr& instr, TTP_ByteReader& reader) const override;
  int WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const override;
  int Encode(const TTP_Instr& instr, TTP_ByteWriter& writer) const override;
};

// The push family. The count and value operations come from two mixins: one
// for where the count is (in the opcode or in a byte), one for the value size.
// A push record whose number of values disagrees with the count its opcode
// holds (or exceeds the 255 an NPUSH count byte holds) would give bytes or
// text that read back as something else: writing and encoding refuse it with
// kTTPBadFlag. The readers never make such a record.
class IDefPUSH : public TTP_InstrDef {
 public:
  using TTP_InstrDef::TTP_InstrDef;
  size_t GetLength(const TTP_Instr& instr) const override;
  int ReadText(TTP_Instr& instr, TTP_TextReader& reader) const override;
  int Decode(TTP_Instr& instr, TTP_ByteReader& reader) const override;
  int WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const override;
  int Encode(const TTP_Instr& instr, TTP_ByteWriter& writer) const override;

  virtual size_t CountFieldSize() const = 0;
  virtual size_t ElementSize() const = 0;
  virtual int ReadCountText(const TTP_Instr& instr, TTP_TextReader& reader, int& count) const = 0;
  virtual int DecodeCount(const TTP_Instr& instr, TTP_ByteReader& reader, int& count) const = 0;
  virtual int WriteCountText(const TTP_Instr& instr, TTP_TextWriter& writer, int count) const = 0;
  virtual int EncodeCount(const TTP_Instr& instr, TTP_ByteWriter& writer, int count) const = 0;
  virtual int ReadValueText(TTP_TextReader& reader, int32_t& value) const = 0;
  virtual int DecodeValue(TTP_ByteReader& reader, int32_t& value) const = 0;
  virtual int WriteValueText(TTP_TextWriter& writer, int32_t value) const = 0;
  virtual int EncodeValue(TTP_ByteWriter& writer, int32_t value) const = 0;

 protected:
  // The push's values, or null when the detail is not a push.
  static const IDtlPUSH* Values(const TTP_Instr& instr);
};

// The count is in the opcode: its one flag field holds count - 1.
class IDefMPUSHY : public virtual IDefPUSH {
 public:
  IDefMPUSHY() : IDefPUSH(nullptr, 0, nullptr, nullptr) {}
  size_t CountFieldSize() const override { return 0; }
  int ReadCountText(const TTP_Instr& instr, TTP_TextReader& reader, int& count) const override;
  int DecodeCount(const TTP_Instr& instr, TTP_ByteReader& reader, int& count) const override;
  int WriteCountText(const TTP_Instr& instr, TTP_TextWriter& writer, int count) const override;
  int EncodeCount(const TTP_Instr& instr, TTP_ByteWriter& writer, int count) const override;
};

// The count is a byte after the opcode; in text, the number and ":".
class IDefNPUSHY : public virtual IDefPUSH {
 public:
  IDefNPUSHY() : IDefPUSH(nullptr, 0, nullptr, nullptr) {}
  size_t CountFieldSize() const override { return 1; }
  int ReadCountText(const TTP_Instr& instr, TTP_TextReader& reader, int& count) const override;
  int DecodeCount(const TTP_Instr& instr, TTP_ByteReader& reader, int& count) const override;
  int WriteCountText(const TTP_Instr& instr, TTP_TextWriter& writer, int count) const override;
  int EncodeCount(const TTP_Instr& instr, TTP_ByteWriter& writer, int count) const override;
};

// Byte values, 0..255.
class IDefXPUSHB : public virtual IDefPUSH {
 public:
  IDefXPUSHB() : IDefPUSH(nullptr, 0, nullptr, nullptr) {}
  size_t ElementSize() const override { return 1; }
  int ReadValueText(TTP_TextReader& reader, int32_t& value) const override;
  int DecodeValue(TTP_ByteReader& reader, int32_t& value) const override;
  int WriteValueText(TTP_TextWriter& writer, int32_t value) const override;
  int EncodeValue(TTP_ByteWriter& writer, int32_t value) const override;
};

// Word values, -32768..32767, high byte first.
class IDefXPUSHW : public virtual IDefPUSH {
 public:
  IDefXPUSHW() : IDefPUSH(nullptr, 0, nullptr, nullptr) {}
  size_t ElementSize() const override { return 2; }
  int ReadValueText(TTP_TextReader& reader, int32_t& value) const override;
  int DecodeValue(TTP_ByteReader& reader, int32_t& value) const override;
  int WriteValueText(TTP_TextWriter& writer, int32_t value) const override;
  int EncodeValue(TTP_ByteWriter& writer, int32_t value) const override;
};

class IDefMPUSHB : public IDefMPUSHY, public IDefXPUSHB {
 public:
  IDefMPUSHB(const char* mnemonic, uint8_t base, const TTP_FlagFormat* flags,
             const char* description)
      : IDefPUSH(mnemonic, base, flags, description) {}
};

class IDefMPUSHW : public IDefMPUSHY, public IDefXPUSHW {
 public:
  IDefMPUSHW(const char* mnemonic, uint8_t base, const TTP_FlagFormat* flags,
             const char* description)
      : IDefPUSH(mnemonic, base, flags, description) {}
};

class IDefNPUSHB : public IDefNPUSHY, public IDefXPUSHB {
 public:
  IDefNPUSHB(const char* mnemonic, uint8_t base, const TTP_FlagFormat* flags,
             const char* description)
      : IDefPUSH(mnemonic, base, flags, description) {}
};

class IDefNPUSHW : public IDefNPUSHY, public IDefXPUSHW {
 public:
  IDefNPUSHW(const char* mnemonic, uint8_t base, const TTP_FlagFormat* flags,
             const char* description)
      : IDefPUSH(mnemonic, base, flags, description) {}
};

// ---------------------------------------------------------------------------
// The tables.

// The 122 definitions, in the order they are built.
const std::vector<const TTP_InstrDef*>& TTPDefinitions();
// The definition covering opcode, or null when none does.
const TTP_InstrDef* TTPDefinitionOfOpcode(uint8_t opcode);
// The definition with the mnemonic (any case), or null.
const TTP_InstrDef* TTPDefinitionOfName(std::string_view mnemonic);
// The name index: the definitions sorted by mnemonic without regard to case.
const std::vector<const TTP_InstrDef*>& TTPNameIndex();
// The one IDefERROR instance.
const TTP_InstrDef* TTPErrorDefinition();

// ---------------------------------------------------------------------------
// Single instructions.

// Reads one instruction's mnemonic and text. 0, -1 at the end of the text
// (nothing read), or an error code.
int TTPReadInstruction(TTP_Instr& instr, TTP_TextReader& reader);
// Decodes one instruction from the reader (not at its end).
int TTPDecodeInstruction(TTP_Instr& instr, TTP_ByteReader& reader);

// ---------------------------------------------------------------------------
// Whole streams.

// Where a stream read stopped: code 0 when it read everything, else the error
// code and the offset (byte, or character in the text) where the failing
// instruction starts.
struct TTP_StreamResult {
  int code = 0;
  size_t offset = 0;
};

// Decodes bytes into instructions, stopping at the first error; out holds
// the instructions before it.
TTP_StreamResult TTPDecodeProgram(const uint8_t* data, size_t size, std::vector<TTP_Instr>& out);
inline TTP_StreamResult TTPDecodeProgram(const std::vector<uint8_t>& bytes,
                                         std::vector<TTP_Instr>& out) {
  return TTPDecodeProgram(bytes.data(), bytes.size(), out);
}
// Encodes instructions; 0, kTTPEncodeRefused, or the code of an error
// instruction met (nothing after it is encoded).
int TTPEncodeProgram(const std::vector<TTP_Instr>& program, TTP_ByteSink& sink);
std::vector<uint8_t> TTPEncodeProgram(const std::vector<TTP_Instr>& program);
// Writes instructions as text, one a line, each line ended by " \r\n".
// 0, kTTPWriteRefused, or the code of an error instruction met.
int TTPWriteProgramText(const std::vector<TTP_Instr>& program, TTP_TextSink& sink, bool comments);
std::string TTPProgramText(const std::vector<TTP_Instr>& program, bool comments);
// Reads text into instructions, stopping at the first error; out holds the
// instructions before it.
TTP_StreamResult TTPReadProgramText(std::string_view text, std::vector<TTP_Instr>& out);
