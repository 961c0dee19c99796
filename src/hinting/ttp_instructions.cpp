/*
 * Converts TrueType instruction programs between bytecode, a list of TTP_Instr records and
 * assembler text. A record points at a shared definition from tables built on first use and may
 * own a detail with pushed values or an error. Reading looks the definition up by opcode or
 * mnemonic and lets it finish the record; writing goes through the record's own definition. Flags
 * live in the low part of the opcode, as an offset from the definition's base. Methods returning
 * int give 0 for success, and a failed read turns the record into an error record.
 */
#include "hinting/ttp_instructions.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Flag value sets, in value order.

constexpr const char* kCountNames[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
// A name's index is the number stored in the opcode, so reordering a list changes what is encoded:
// X is 1, which makes SVTCA[X] 0x00 + 1 = 0x01.
constexpr const char* kAxisNames[] = {"Y", "X"};
constexpr const char* kLineNames[] = {"Parallel", "Perpendicular"};
constexpr const char* kOutlineNames[] = {"Current", "Original"};
constexpr const char* kRefPointNames[] = {"RP2", "RP1"};
constexpr const char* kSetNames[] = {"NSet", "Set"};
constexpr const char* kRoundNames[] = {"NRound", "Round"};
constexpr const char* kKeepDistNames[] = {"NKeepDist", "KeepDist"};
// Three names in a two-bit field leave the pattern 3 without a name. CheckFlags and WriteFlags
// compare with the count for that reason before a name is taken.
constexpr const char* kDistanceNames[] = {"Gray", "Black", "White"};

// The fewest bits, at least one, that can number count values: 2 names need 1 bit, 3 names need 2
// and 8 names need 3.
constexpr int WidthFor(int count) {
  int width = 1;
  while ((1 << width) < count)
    ++width;
  return width;
}

template <size_t N>
constexpr TTP_FlagValueSet ValueSet(const char* const (&names)[N]) {
  // The count and width come from the array's own length, so adding a name to a list updates both.
  // The set only points at the names, which therefore have to be static.
  return TTP_FlagValueSet{names, int(N), WidthFor(int(N))};
}

// The index is one less than the count it names: PUSHB[3] has index 2 and opcode 0xB2, and
// IDefMPUSHY adds the one back.
constexpr TTP_FlagValueSet kCountSet = ValueSet(kCountNames);
constexpr TTP_FlagValueSet kAxisSet = ValueSet(kAxisNames);
constexpr TTP_FlagValueSet kLineSet = ValueSet(kLineNames);
constexpr TTP_FlagValueSet kOutlineSet = ValueSet(kOutlineNames);
constexpr TTP_FlagValueSet kRefPointSet = ValueSet(kRefPointNames);
constexpr TTP_FlagValueSet kSetSet = ValueSet(kSetNames);
constexpr TTP_FlagValueSet kRoundSet = ValueSet(kRoundNames);
constexpr TTP_FlagValueSet kKeepDistSet = ValueSet(kKeepDistNames);
constexpr TTP_FlagValueSet kDistanceSet = ValueSet(kDistanceNames);

// Shifts go from the last field (shift 0) upward.
TTP_FlagFormat FormatOf(std::initializer_list<const TTP_FlagValueSet*> sets) {
  // The sets are given in the order the flags are written in the text. There is no bound check
  // here, so the fields array must have room for the longest list, which is the four sets of
  // move_relative.
  TTP_FlagFormat format;
  for (const TTP_FlagValueSet* set : sets)
    format.fields[format.field_count++] = {set, 0};
  int shift = 0;
  for (int i = format.field_count - 1; i >= 0; --i) {
    // A field's shift is the total width of the fields after it. For move_relative, with widths 1,
    // 1, 1 and 2, the shifts come out as 4, 3, 2 and 0.
    format.fields[i].shift = shift;
    shift += format.fields[i].set->width;
  }
  return format;
}

// Takes an int because the readers pass -1 for the end of the text. Like the digit and name tests
// below, it is false for -1, so scanning loops stop there.
bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsNameChar(int c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
int Lower(int c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// <0, 0, >0 comparing ASCII names without regard to case.
int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The casts keep bytes above 127 positive, so the order does not depend on whether char is
    // signed.
    const int d = Lower((unsigned char)a[i]) - Lower((unsigned char)b[i]);
    if (d != 0) return d;
  }
  // With an equal beginning the shorter name sorts first, so MD comes before MDAP.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int KindOf(int code) {
  // A bad flag is the one code classed as a value error; every other code counts as a format
  // error.
  return code == kTTPBadFlag ? kTTPKindValue : kTTPKindFormat;
}

// Turns the instruction into an error instruction, tells the reader, and
// returns the code.
template <class Reader>
int Fail(TTP_Instr& instr, Reader& reader, int code) {
  reader.Report(KindOf(code), code);
  return instr.MakeError(KindOf(code), code);
}

// ---------------------------------------------------------------------------
// The tables.

struct Tables {
  // The definitions are given the addresses of these formats, so the formats must stay where they
  // are as long as the definitions live. That is why Tables cannot be copied and why Add must be
  // passed a member, not a temporary.
  TTP_FlagFormat none, count, axis, line, outline, ref_point, set, round, distance, move_relative;
  // Stands apart from the lists below, so neither an opcode nor a mnemonic lookup can find it;
  // TTPErrorDefinition hands it out.
  IDefERROR error;
  // Each definition has its own allocation, so the raw pointers in the three lists below stay
  // valid when this vector grows.
  std::vector<std::unique_ptr<TTP_InstrDef>> owned;
  std::vector<const TTP_InstrDef*> definitions;
  // Null for an opcode that no definition covers; TTPDecodeInstruction turns that into
  // kTTPUndefined.
  std::array<const TTP_InstrDef*, 256> by_opcode{};
  std::vector<const TTP_InstrDef*> by_name;

  Tables();
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;

  template <class Def>
  void Add(const char* mnemonic, uint8_t base, const TTP_FlagFormat& flags,
           const char* description) {
    owned.push_back(std::make_unique<Def>(mnemonic, base, &flags, description));
    definitions.push_back(owned.back().get());
  }
  void Ordinal(const char* mnemonic, uint8_t base, const char* description) {
    Add<IDefOrdinal>(mnemonic, base, none, description);
  }
  void Ordinal(const char* mnemonic, uint8_t base, const TTP_FlagFormat& flags,
               const char* description) {
    Add<IDefOrdinal>(mnemonic, base, flags, description);
  }
};

// The formats are built before the body registers anything. The body must not create a TTP_Instr
// or ask for the error definition: both go through TheTables, which would re-enter the static
// while it is still being initialized.
Tables::Tables()
    : none(FormatOf({})),
      count(FormatOf({&kCountSet})),
      axis(FormatOf({&kAxisSet})),
      line(FormatOf({&kLineSet})),
      outline(FormatOf({&kOutlineSet})),
      ref_point(FormatOf({&kRefPointSet})),
      set(FormatOf({&kSetSet})),
      round(FormatOf({&kRoundSet})),
      distance(FormatOf({&kDistanceSet})),
      move_relative(FormatOf({&kSetSet, &kKeepDistSet, &kRoundSet, &kDistanceSet})) {
  Add<IDefNPUSHB>("NPUSHB", 0x40, none, "PUSH N Bytes");
  Add<IDefNPUSHW>("NPUSHW", 0x41, none, "PUSH N Words");
  Add<IDefMPUSHB>("PUSHB", 0xB0, count, "PUSH Bytes");
  Add<IDefMPUSHW>("PUSHW", 0xB8, count, "PUSH Words");
  Ordinal("RS", 0x43, "Read Store");
  Ordinal("WS", 0x42, "Write Store");
  Ordinal("WCVTP", 0x44, "Write Control Value Table in Pixel units");
  Ordinal("WCVTF", 0x70, "Write Control Value Table in Funits");
  Ordinal("RCVT", 0x45, "Read Control Value Table entry");
  Ordinal("SVTCA", 0x00, axis, "Set freedom and projection Vectors To Coordinate Axis");
  Ordinal("SPVTCA", 0x02, axis, "Set Projection Vector To Coordinate Axis");
  Ordinal("SFVTCA", 0x04, axis, "Set Freedom Vector To Coordinate Axis");
  Ordinal("SPVTL", 0x06, line, "Set Projection Vector To Line");
  Ordinal("SFVTL", 0x08, line, "Set Freedom Vector To Line");
  Ordinal("SFVTPV", 0x0E, "Set Freedom Vector To Projection Vector");
  Ordinal("SDPVTL", 0x86, line, "Set Dual Projection Vector To Line");
  Ordinal("SPVFS", 0x0A, "Set Projection Vector From Stack");
  Ordinal("SFVFS", 0x0B, "Set Freedom Vector From Stack");
  Ordinal("GPV", 0x0C, "Get Projection Vector");
  Ordinal("GFV", 0x0D, "Get Freedom Vector");
  Ordinal("SRP0", 0x10, "Set Reference Point 0");
  Ordinal("SRP1", 0x11, "Set Reference Point 1");
  Ordinal("SRP2", 0x12, "Set Reference Point 2");
  Ordinal("SZP0", 0x13, "Set Zone Pointer 0");
  Ordinal("SZP1", 0x14, "Set Zone Pointer 1");
  Ordinal("SZP2", 0x15, "Set Zone Pointer 2");
  Ordinal("SZPS", 0x16, "Set Zone PointerS");
  Ordinal("RTHG", 0x19, "Round To Half Grid");
  Ordinal("RTG", 0x18, "Round To Grid");
  Ordinal("RTDG", 0x3D, "Round To Double Grid");
  Ordinal("RDTG", 0x7D, "Round Down To Grid");
  Ordinal("RUTG", 0x7C, "Round Up To Grid");
  Ordinal("ROFF", 0x7A, "Round OFF");
  Ordinal("SROUND", 0x76, "Super ROUND");
  Ordinal("S45ROUND", 0x77, "Super ROUND 45 degrees");
  Ordinal("SLOOP", 0x17, "Set LOOP variable");
  Ordinal("SMD", 0x1A, "Set Minimum Distance");
  Ordinal("INSTCTRL", 0x8E, "INSTruction execution ConTRoL");
  Ordinal("SCANCTRL", 0x85, "SCAN conversion ConTRoL");
  Ordinal("SCANTYPE", 0x8D, "SCANTYPE");
  Ordinal("SCVTCI", 0x1D, "Set Control Value Table Cut In");
  Ordinal("SSWCI", 0x1E, "Set Single Width Cut In");
  Ordinal("SSW", 0x1F, "Set Single Width");
  Ordinal("FLIPON", 0x4D, "set the auto FLIP Boolean to ON");
  Ordinal("FLIPOFF", 0x4E, "set the auto FLIP Boolean to OFF");
  Ordinal("SANGW", 0x7E, "Set ANGle Weight (no longer supported)");
  Ordinal("SDB", 0x5E, "Set Delta Base in the graphics state");
  Ordinal("SDS", 0x5F, "Set Delta Shift in the graphics state");
  Ordinal("GC", 0x46, outline, "Get Coordinate projected onto the projection vector");
  Ordinal("SCFS", 0x48, "Set Coordinate From the Stack using projection and freedom vectors");
  Ordinal("MD", 0x49, outline, "Measure Distance");
  Ordinal("MPPEM", 0x4B, "Measure Pixels Per EM");
  Ordinal("MPS", 0x4C, "Measure Point Size");
  Ordinal("FLIPPT", 0x80, "FLIP PoinT");
  Ordinal("FLIPRGON", 0x81, "FLIP RanGe ON");
  Ordinal("FLIPRGOFF", 0x82, "FLIP RanGe OFF");
  Ordinal("SHP", 0x32, ref_point, "SHift Point using reference point");
  Ordinal("SHC", 0x34, ref_point, "SHift Contour using reference point");
  Ordinal("SHZ", 0x36, ref_point, "SHift Zone using reference point");
  Ordinal("SHPIX", 0x38, "SHift point by a PIXel amount");
  Ordinal("MSIRP", 0x3A, set, "Move Stack Indirect Relative Point");
  Ordinal("MDAP", 0x2E, round, "Move Direct Absolute Point");
  Ordinal("MIAP", 0x3E, round, "Move Indirect Absolute Point");
  // Five flag bits give 32 opcodes, so MDRP spans 0xC0 to 0xDF and MIRP takes the rest up to 0xFF.
  Ordinal("MDRP", 0xC0, move_relative, "Move Direct Relative Point");
  Ordinal("MIRP", 0xE0, move_relative, "Move Indirect Relative Point");
  Ordinal("ALIGNRP", 0x3C, "ALIGN to Reference Point");
  Ordinal("AA", 0x7F, "Adjust Angle (no longer supported)");
  Ordinal("ISECT", 0x0F, "moves point to the InterSECTion of two lines");
  Ordinal("ALIGNPTS", 0x27, "ALIGN PoinTS");
  Ordinal("IP", 0x39, "Interpolate Point");
  Ordinal("UTP", 0x29, "UnTouch Point");
  Ordinal("IUP", 0x30, axis, "Interpolate Untouched Points through the outline");
  Ordinal("DELTAP1", 0x5D, "DELTA exception P1");
  Ordinal("DELTAP2", 0x71, "DELTA exception P2");
  Ordinal("DELTAP3", 0x72, "DELTA exception P3");
  Ordinal("DELTAC1", 0x73, "DELTA exception C1");
  Ordinal("DELTAC2", 0x74, "DELTA exception C2");
  Ordinal("DELTAC3", 0x75, "DELTA exception C3");
  Ordinal("DUP", 0x20, "DUPlicate top stack element");
  Ordinal("POP", 0x21, "POP top stack element");
  Ordinal("CLEAR", 0x22, "CLEAR the entire stack");
  Ordinal("SWAP", 0x23, "SWAP the top two elements on the stack");
  Ordinal("DEPTH", 0x24, "DEPTH of the stack");
  Ordinal("CINDEX", 0x25, "Copy the INDEXed element to the top of the stack");
  Ordinal("MINDEX", 0x26, "Move the INDEXed element to the top of the stack");
  Ordinal("ROLL", 0x8A, "ROLL the top three stack elements");
  Ordinal("IF", 0x58, "IF test");
  Ordinal("ELSE", 0x1B, "ELSE");
  Ordinal("EIF", 0x59, "End IF");
  Ordinal("JMPR", 0x1C, "JuMP Relative");
  Ordinal("JROT", 0x78, "Jump Relative On True");
  Ordinal("JROF", 0x79, "Jump Relative On False");
  Ordinal("LT", 0x50, "Less Than");
  Ordinal("LTEQ", 0x51, "Less Than or EQual");
  Ordinal("GT", 0x52, "Greater Than");
  Ordinal("GTEQ", 0x53, "Greater Than or EQual");
  Ordinal("EQ", 0x54, "EQual");
  Ordinal("NEQ", 0x55, "Not EQual");
  Ordinal("ODD", 0x56, "ODD");
  Ordinal("EVEN", 0x57, "EVEN");
  Ordinal("AND", 0x5A, "logical AND");
  Ordinal("OR", 0x5B, "logical OR");
  Ordinal("NOT", 0x5C, "logical NOT");
  Ordinal("ADD", 0x60, "ADD");
  Ordinal("SUB", 0x61, "SUBtract");
  Ordinal("DIV", 0x62, "DIVide");
  Ordinal("MUL", 0x63, "MULtiply");
  Ordinal("ABS", 0x64, "ABSolute value");
  Ordinal("NEG", 0x65, "NEGate");
  Ordinal("FLOOR", 0x66, "FLOOR");
  Ordinal("CEILING", 0x67, "CEILING");
  Ordinal("MAX", 0x8B, "MAXimum of top two stack elements");
  Ordinal("MIN", 0x8C, "MINimum of top two stack elements");
  // The two-bit distance field takes up four opcodes although it has three names, which puts
  // NROUND at 0x68 + 4 = 0x6C.
  Ordinal("ROUND", 0x68, distance, "ROUND value");
  Ordinal("NROUND", 0x6C, distance, "No ROUNDing of value");
  Ordinal("FDEF", 0x2C, "Function DEFinition");
  Ordinal("ENDF", 0x2D, "END Function definition");
  Ordinal("CALL", 0x2B, "CALL function");
  Ordinal("LOOPCALL", 0x2A, "LOOP and CALL function");
  Ordinal("IDEF", 0x89, "Instruction DEFinition");
  Ordinal("DEBUG", 0x4F, "DEBUG call");
  Ordinal("GETINFO", 0x88, "GET INFOrmation");

  for (const TTP_InstrDef* def : definitions) {
    // All flag variants of an instruction share one definition. Where two ranges overlapped, the
    // later one registered would win, so the bases have to be chosen with the flag widths in mind.
    for (int i = 0; i < def->OpcodeCount(); ++i)
      by_opcode[size_t(def->base + i)] = def;
  }
  by_name = definitions;
  // Must use the same comparison as the search in TTPDefinitionOfName, or the binary search would
  // miss names. The copy leaves the definitions list in the order of registration.
  std::sort(by_name.begin(), by_name.end(), [](const TTP_InstrDef* a, const TTP_InstrDef* b) {
    return CompareNoCase(a->mnemonic, b->mnemonic) < 0;
  });
}

// Built on first use; a function-local static is built once even when
// threads race to it, and nothing has to be freed by hand.
const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sinks, readers and writers.

bool TTP_StringSink::PutChar(char c) {
  if (text.size() >= limit_) return false;
  text.push_back(c);
  return true;
}

bool TTP_StringSink::PutString(std::string_view s) {
  // Takes the whole string or nothing. The free space is found by subtraction because adding the
  // two sizes could wrap; this relies on the text never being longer than the limit.
  if (s.size() > limit_ - text.size()) return false;
  text.append(s);
  return true;
}

bool TTP_VectorSink::PutByte(uint8_t b) {
  if (bytes.size() >= limit_) return false;
  bytes.push_back(b);
  return true;
}

bool TTP_ByteReader::ReadByte(uint8_t& b) {
  if (pos_ >= size_) return false;
  b = data_[pos_++];
  return true;
}

bool TTP_ByteReader::ReadWord(int32_t& w) {
  // With a single byte left it fails without consuming it. The subtraction cannot wrap, as pos_
  // never moves past size_.
  if (size_ - pos_ < 2) return false;
  // The high byte comes first, and the cast through int16_t restores the sign: 0xFF 0x38 is 65336
  // unsigned and is returned as -200.
  w = int16_t(uint16_t((data_[pos_] << 8) | data_[pos_ + 1]));
  pos_ += 2;
  return true;
}

int TTP_ByteWriter::WriteWord(int32_t w) {
  // High byte first, the reverse of ReadWord: -200 is written as 0xFF 0x38. Bits above the low 16
  // are dropped.
  if (int r = WriteByte(uint8_t((w >> 8) & 0xFF))) return r;
  return WriteByte(uint8_t(w & 0xFF));
}

int TTP_TextReader::Get() {
  int c;
  // -2 marks an empty pushback slot, since -1 already means the end of the text. There is one
  // slot, so at most one character can be put back between two reads.
  if (pushback_ != -2) {
    c = pushback_;
    pushback_ = -2;
  } else {
    c = source_.GetChar();
  }
  // The position counts consumed characters. The end is not counted, which is why Unget leaves the
  // position alone for -1.
  if (c != -1) ++position_;
  return c;
}

void TTP_TextReader::Unget(int c) {
  if (c == -1) return;  // the end stays the end
  pushback_ = c;
  --position_;
}

// Skips white space and comments running from a semicolon to the end of the line, and returns the
// next character without consuming it, or -1 at the end. After a comment that the end cuts off,
// the source is asked again and has to answer -1 once more.
int TTP_TextReader::SkipSpace() {
  for (;;) {
    const int c = Get();
    if (c == ';') {
      int d;
      do
        d = Get();
      while (d != '\n' && d != -1);
      continue;
    }
    if (IsSpace(c)) continue;
    Unget(c);
    return c;
  }
}

// True does not mean that a name was found: if the next character cannot be in a name, the token
// is empty, and callers test for that. False means the token is too long; its first kTTPMaxToken
// characters are kept and the rest stays unread.
bool TTP_TextReader::ReadName() {
  SkipSpace();
  token.clear();
  for (;;) {
    const int c = Get();
    if (!IsNameChar(c)) {
      Unget(c);
      return true;
    }
    if (token.size() >= kTTPMaxToken) {
      Unget(c);
      return false;
    }
    token.push_back(char(c));
  }
}

// Consumes c if it comes next. Otherwise the character is put back, but the white space and
// comments before it stay skipped.
bool TTP_TextReader::Expect(char c) {
  SkipSpace();
  const int d = Get();
  if (d == (unsigned char)c) return true;
  Unget(d);
  return false;
}

bool TTP_TextReader::ReadNumber(int64_t& value) {
  // Far past every value an instruction holds, far below overflow.
  constexpr int64_t kSaturated = int64_t(1) << 40;
  SkipSpace();
  int c = Get();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = Get();
  }
  if (!IsDigit(c)) {
    // Only the character after a sign can be put back; the sign itself stays consumed. The value
    // is not touched on failure.
    Unget(c);
    return false;
  }
  int64_t v = 0;
  while (IsDigit(c)) {
    v = std::min(v * 10 + (c - '0'), kSaturated);
    c = Get();
  }
  Unget(c);
  value = negative ? -v : v;
  return true;
}

int TTP_TextWriter::CloseBracket() {
  if (!bracket_open_) return 0;
  bracket_open_ = false;
  return Put("]");
}

int TTP_TextWriter::BeginInstruction(std::string_view mnemonic) {
  // The line end of the previous instruction is held back until here, because its writer does not
  // know whether values or a comment will follow. Finish ends the last line.
  if (line_pending_) {
    if (int r = CloseBracket()) return r;
    if (int r = Put(" \r\n")) return r;
  }
  line_pending_ = true;
  bracket_open_ = false;
  value_written_ = false;
  return Put(mnemonic);
}

int TTP_TextWriter::WriteFlag(std::string_view name) {
  // The first flag opens the bracket and later ones are separated by commas. The closing bracket
  // is left to whatever comes next: a value, a comment, the next instruction or Finish.
  const bool first = !bracket_open_;
  bracket_open_ = true;
  if (int r = Put(first ? "[" : ",")) return r;
  return Put(name);
}

int TTP_TextWriter::WriteValue(int64_t value) {
  if (int r = CloseBracket()) return r;
  // Two values after PUSHB[2] give "PUSHB[2] 10 ,20", a form ReadValueSeparator accepts because
  // Expect skips the space before the comma.
  if (int r = Put(value_written_ ? " ," : " ")) return r;
  value_written_ = true;
  return Put(std::to_string(value));
}

int TTP_TextWriter::WriteCountColon() {
  // The count itself went through WriteValue. Clearing the mark keeps a comma from appearing
  // before the first pushed value, as in "NPUSHB 2 : 10 ,20".
  value_written_ = false;
  return Put(" :");
}

int TTP_TextWriter::WriteComment(std::string_view description) {
  if (!comments_) return 0;
  // The bracket has to be closed first, or it would land behind the semicolon and be skipped as
  // part of the comment when the text is read back.
  if (int r = CloseBracket()) return r;
  if (int r = Put(" \t; ")) return r;
  return Put(description);
}

int TTP_TextWriter::Finish() {
  if (!line_pending_) return 0;
  // Cleared before writing, so a second call adds no further line end.
  line_pending_ = false;
  if (int r = CloseBracket()) return r;
  return Put(" \r\n");
}

int TTP_FlagFormat::TotalWidth() const {
  int width = 0;
  for (int i = 0; i < field_count; ++i)
    width += fields[i].set->width;
  return width;
}

// ---------------------------------------------------------------------------
// The instruction record.

TTP_Instr::TTP_Instr() : def(TTPErrorDefinition()) {}

// The definition is shared because the tables own it, while the detail is cloned, so changing the
// values of one copy leaves the other as it was.
TTP_Instr::TTP_Instr(const TTP_Instr& other)
    : def(other.def),
      detail(other.detail ? other.detail->Clone() : nullptr),
      opcode(other.opcode) {}

TTP_Instr& TTP_Instr::operator=(const TTP_Instr& other) {
  if (this != &other) {
    def = other.def;
    detail = other.detail ? other.detail->Clone() : nullptr;
    opcode = other.opcode;
  }
  return *this;
}

int TTP_Instr::MakeError(int kind, int code) {
  // Replaces any earlier detail but keeps the opcode, so an undefined instruction still holds the
  // byte that was read. The code is returned so that a caller can fail in one statement.
  def = TTPErrorDefinition();
  SetDetail(std::make_unique<IDtlERROR>(kind, code));
  return code;
}

// ---------------------------------------------------------------------------
// The definition base.

size_t TTP_InstrDef::GetLength(const TTP_Instr&) const {
  return 0;
}

int TTP_InstrDef::ReadText(TTP_Instr& instr, TTP_TextReader& reader) const {
  return ReadFlags(instr, reader);
}

int TTP_InstrDef::Decode(TTP_Instr& instr, TTP_ByteReader& reader) const {
  return CheckFlags(instr, reader);
}

int TTP_InstrDef::WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const {
  if (int r = writer.BeginInstruction(mnemonic)) return r;
  return WriteFlags(instr, writer);
}

int TTP_InstrDef::Encode(const TTP_Instr& instr, TTP_ByteWriter& writer) const {
  // The flags need no step of their own, as they are already part of the opcode.
  if (int r = writer.WriteByte(instr.opcode)) {
    writer.Report(kTTPKindFormat, r);
    return r;
  }
  return 0;
}

// Expects instr.opcode to hold the bare base, as TTPReadInstruction sets it, and adds each flag to
// it. An instruction without fields expects no bracket, so in "ADD[]" the bracket is left over and
// the next read fails on it as an undefined instruction.
int TTP_InstrDef::ReadFlags(TTP_Instr& instr, TTP_TextReader& reader) const {
  reader.bracket_open = false;
  reader.value_read = false;
  for (int i = 0; i < flags->field_count; ++i) {
    const TTP_FlagField& field = flags->fields[i];
    if (!reader.Expect(i == 0 ? '[' : ',')) return Fail(instr, reader, kTTPMissingFlag);
    reader.bracket_open = true;
    if (!reader.ReadName()) return Fail(instr, reader, kTTPBadFlag);
    if (reader.token.empty()) return Fail(instr, reader, kTTPMissingFlag);
    int value = -1;
    for (int v = 0; v < field.set->count; ++v) {
      if (CompareNoCase(reader.token, field.set->names[v]) == 0) {
        value = v;
        break;
      }
    }
    if (value < 0) return Fail(instr, reader, kTTPBadFlag);
    // MDRP[Set,NKeepDist,Round,Black] adds 16, 0, 4 and 1 to 0xC0, which gives 0xD5.
    instr.opcode = uint8_t(instr.opcode + (value << field.shift));
  }
  // The bracket closes after the last flag, before any value.
  if (reader.bracket_open) {
    if (!reader.Expect(']')) return Fail(instr, reader, kTTPMissingFlag);
    reader.bracket_open = false;
  }
  return 0;
}

int TTP_InstrDef::CheckFlags(TTP_Instr& instr, TTP_ByteReader& reader) const {
  // Subtracted, not masked, because a base need not be a multiple of its range: MD starts at 0x49,
  // so 0x4A gives 1 for Original, while its lowest bit alone would give 0.
  const int bits = instr.opcode - base;
  for (int i = 0; i < flags->field_count; ++i) {
    const TTP_FlagField& field = flags->fields[i];
    const int value = (bits >> field.shift) & ((1 << field.set->width) - 1);
    // For MDRP, opcode 0xC3 has 3 in the distance field, which has three names, so it is refused
    // as a bad flag.
    if (value >= field.set->count) return Fail(instr, reader, kTTPBadFlag);
  }
  return 0;
}

int TTP_InstrDef::WriteFlags(const TTP_Instr& instr, TTP_TextWriter& writer) const {
  const int bits = instr.opcode - base;
  for (int i = 0; i < flags->field_count; ++i) {
    const TTP_FlagField& field = flags->fields[i];
    // The reverse of the sum in ReadFlags: 0xD5 less 0xC0 is 21, which splits into Set, NKeepDist,
    // Round and Black.
    const int value = (bits >> field.shift) & ((1 << field.set->width) - 1);
    // An opcode with bits out of range never decodes or reads; should one be
    // made by hand, its text says so rather than reading past the names.
    if (value >= field.set->count) {
      writer.Report(kTTPKindValue, kTTPBadFlag);
      return kTTPBadFlag;
    }
    if (int r = writer.WriteFlag(field.set->names[value])) return r;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Instructions without data.

size_t IDefOrdinal::GetLength(const TTP_Instr&) const {
  return 1;
}

int IDefOrdinal::WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const {
  if (int r = TTP_InstrDef::WriteText(instr, writer)) return r;
  return writer.WriteComment(description);
}

// ---------------------------------------------------------------------------
// Undefined instructions.

namespace {

const IDtlERROR* ErrorOf(const TTP_Instr& instr) {
  // Null when there is no detail or it is of another type, as in a default-constructed record. The
  // two writers below then fall back to kTTPUndefined.
  return dynamic_cast<const IDtlERROR*>(instr.detail.get());
}

}  // namespace

int IDefERROR::ReadText(TTP_Instr& instr, TTP_TextReader& reader) const {
  return Fail(instr, reader, kTTPUndefined);
}

int IDefERROR::Decode(TTP_Instr& instr, TTP_ByteReader& reader) const {
  return Fail(instr, reader, kTTPUndefined);
}

int IDefERROR::WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const {
  const IDtlERROR* error = ErrorOf(instr);
  const int kind = error ? error->kind : kTTPKindFormat;
  const int code = error ? error->code : kTTPUndefined;
  // An error record has no text, so the code it was made with is reported again and returned,
  // which stops TTPWriteProgramText at this record. Encode does the same for bytes.
  writer.Report(kind, code);
  return code;
}

int IDefERROR::Encode(const TTP_Instr& instr, TTP_ByteWriter& writer) const {
  const IDtlERROR* error = ErrorOf(instr);
  const int kind = error ? error->kind : kTTPKindFormat;
  const int code = error ? error->code : kTTPUndefined;
  writer.Report(kind, code);
  return code;
}

// ---------------------------------------------------------------------------
// The push family.

const IDtlPUSH* IDefPUSH::Values(const TTP_Instr& instr) {
  return dynamic_cast<const IDtlPUSH*>(instr.detail.get());
}

size_t IDefPUSH::GetLength(const TTP_Instr& instr) const {
  const IDtlPUSH* push = Values(instr);
  // Has to agree with what Encode writes: the opcode, the count byte if there is one, and the
  // values. NPUSHW with three values encodes to 1 + 1 + 3 * 2 = 8 bytes.
  return 1 + CountFieldSize() + ElementSize() * (push ? push->values.size() : 0);
}

int IDefPUSH::ReadText(TTP_Instr& instr, TTP_TextReader& reader) const {
  // The flags come first because PUSHB and PUSHW derive their count from the finished opcode.
  if (int r = ReadFlags(instr, reader)) return r;
  int count = 0;
  if (int r = ReadCountText(instr, reader, count)) return Fail(instr, reader, r);
  // The count is at most 255 here, so the input cannot force a large allocation. The values are
  // attached to the record after the last one has been read; a failure in between leaves an error
  // detail instead.
  auto push = std::make_unique<IDtlPUSH>(size_t(count));
  for (int32_t& value : push->values) {
    if (int r = ReadValueText(reader, value)) return Fail(instr, reader, r);
  }
  instr.SetDetail(std::move(push));
  return 0;
}

int IDefPUSH::Decode(TTP_Instr& instr, TTP_ByteReader& reader) const {
  if (int r = CheckFlags(instr, reader)) return r;
  int count = 0;
  if (int r = DecodeCount(instr, reader, count)) return Fail(instr, reader, r);
  auto push = std::make_unique<IDtlPUSH>(size_t(count));
  for (int32_t& value : push->values) {
    if (int r = DecodeValue(reader, value)) return Fail(instr, reader, r);
  }
  instr.SetDetail(std::move(push));
  return 0;
}

int IDefPUSH::WriteText(const TTP_Instr& instr, TTP_TextWriter& writer) const {
  const IDtlPUSH* push = Values(instr);
  // A push without a value detail is treated as having no values. NPUSHB and NPUSHW can write
  // that, while the opcode of PUSHB and PUSHW asks for at least one and the count check refuses
  // it.
  const int count = push ? int(push->values.size()) : 0;
  if (int r = TTP_InstrDef::WriteText(instr, writer)) return r;
  if (int r = WriteCountText(instr, writer, count)) return r;
  if (push) {
    for (int32_t value : push->values) {
      if (int r = WriteValueText(writer, value)) return r;
    }
  }
  return writer.WriteComment(description);
}

int IDefPUSH::Encode(const TTP_Instr& instr, TTP_ByteWriter& writer) const {
  const IDtlPUSH* push = Values(instr);
  const int count = push ? int(push->values.size()) : 0;
  if (int r = TTP_InstrDef::Encode(instr, writer)) return r;
  if (int r = EncodeCount(instr, writer, count)) return r;
  if (push) {
    for (int32_t value : push->values) {
      if (int r = EncodeValue(writer, value)) {
        // Reported here because EncodeValue only returns its code. The opcode and count steps
        // above report their own failures, so reporting those here as well would do it twice.
        writer.Report(kTTPKindFormat, r);
        return r;
      }
    }
  }
  return 0;
}

namespace {

// A push whose values do not agree with the count its opcode or count byte
// can hold would write bytes that decode to something else; such a record
// (made by hand, never by the readers) is refused as a flag value error.
int CountMismatch(TTP_ByteWriter& writer) {
  writer.Report(kTTPKindValue, kTTPBadFlag);
  return kTTPBadFlag;
}
int CountMismatch(TTP_TextWriter& writer) {
  writer.Report(kTTPKindValue, kTTPBadFlag);
  return kTTPBadFlag;
}

// Before a value: the closing bracket if one is open, the comma after the
// first value.
bool ReadValueSeparator(TTP_TextReader& reader) {
  if (reader.bracket_open) {
    if (!reader.Expect(']')) return false;
    reader.bracket_open = false;
  }
  // value_read is set after each value and cleared before the first, so a comma is required
  // between values but not in front of the first one.
  if (reader.value_read && !reader.Expect(',')) return false;
  return true;
}

}  // namespace

int IDefMPUSHY::ReadCountText(const TTP_Instr& instr, TTP_TextReader&, int& count) const {
  // Opcode 0xB0 pushes one value and 0xB7 pushes eight, so the count is never zero.
  count = instr.opcode - base + 1;
  return 0;
}

int IDefMPUSHY::DecodeCount(const TTP_Instr& instr, TTP_ByteReader&, int& count) const {
  count = instr.opcode - base + 1;
  return 0;
}

int IDefMPUSHY::WriteCountText(const TTP_Instr& instr, TTP_TextWriter& writer, int count) const {
  return count == instr.opcode - base + 1 ? 0 : CountMismatch(writer);
}

int IDefMPUSHY::EncodeCount(const TTP_Instr& instr, TTP_ByteWriter& writer, int count) const {
  return count == instr.opcode - base + 1 ? 0 : CountMismatch(writer);
}

int IDefNPUSHY::ReadCountText(const TTP_Instr&, TTP_TextReader& reader, int& count) const {
  int64_t n = 0;
  // Zero is allowed, and "NPUSHB 0 :" reads as a push without values.
  if (!reader.ReadNumber(n) || n < 0 || n > 255) return kTTPBadByteText;
  // SkipSpace only looks ahead, which tells text that ends here from text with another character
  // in the colon's place. The Get on the next line then consumes the character.
  if (reader.SkipSpace() == -1) return kTTPMissingColon;
  if (reader.Get() != ':') return kTTPNotColon;
  reader.value_read = false;
  count = int(n);
  return 0;
}

int IDefNPUSHY::DecodeCount(const TTP_Instr&, TTP_ByteReader& reader, int& count) const {
  uint8_t n = 0;
  if (!reader.ReadByte(n)) return kTTPMissingByte;
  count = n;
  return 0;
}

int IDefNPUSHY::WriteCountText(const TTP_Instr&, TTP_TextWriter& writer, int count) const {
  if (count > 255) return CountMismatch(writer);
  if (int r = writer.WriteValue(count)) return r;
  return writer.WriteCountColon();
}

int IDefNPUSHY::EncodeCount(const TTP_Instr&, TTP_ByteWriter& writer, int count) const {
  // The count is stored in one byte, so 256 would be written as 0 and the values after it would
  // decode as instructions.
  if (count > 255) return CountMismatch(writer);
  if (int r = writer.WriteByte(uint8_t(count))) {
    writer.Report(kTTPKindFormat, r);
    return r;
  }
  return 0;
}

int IDefXPUSHB::ReadValueText(TTP_TextReader& reader, int32_t& value) const {
  int64_t n = 0;
  // A missing comma gives the same code as a bad number. The checks run in order, so the number is
  // not looked at if the separator fails.
  if (!ReadValueSeparator(reader) || !reader.ReadNumber(n) || n < 0 || n > 255)
    return kTTPBadByteText;
  reader.value_read = true;
  value = int32_t(n);
  return 0;
}

int IDefXPUSHB::DecodeValue(TTP_ByteReader& reader, int32_t& value) const {
  uint8_t b = 0;
  if (!reader.ReadByte(b)) return kTTPMissingByte;
  value = b;
  return 0;
}

int IDefXPUSHB::WriteValueText(TTP_TextWriter& writer, int32_t value) const {
  // Reduced to the low byte just as EncodeValue does, so the text shows what the bytes would hold:
  // 300 appears as 44.
  return writer.WriteValue(uint8_t(value));
}

int IDefXPUSHB::EncodeValue(TTP_ByteWriter& writer, int32_t value) const {
  return writer.WriteByte(uint8_t(value));
}

int IDefXPUSHW::ReadValueText(TTP_TextReader& reader, int32_t& value) const {
  int64_t n = 0;
  if (!ReadValueSeparator(reader) || !reader.ReadNumber(n) || n < -32768 || n > 32767)
    return kTTPBadWordText;
  reader.value_read = true;
  value = int32_t(n);
  return 0;
}

int IDefXPUSHW::DecodeValue(TTP_ByteReader& reader, int32_t& value) const {
  return reader.ReadWord(value) ? 0 : kTTPMissingWord;
}

int IDefXPUSHW::WriteValueText(TTP_TextWriter& writer, int32_t value) const {
  // Wrapped to 16 bits like the encoded word: 40000 is written as -25536, whose bytes are also
  // 0x9C 0x40.
  return writer.WriteValue(int16_t(uint16_t(value)));
}

int IDefXPUSHW::EncodeValue(TTP_ByteWriter& writer, int32_t value) const {
  return writer.WriteWord(value);
}

// ---------------------------------------------------------------------------
// The tables.

const std::vector<const TTP_InstrDef*>& TTPDefinitions() {
  return TheTables().definitions;
}

const TTP_InstrDef* TTPDefinitionOfOpcode(uint8_t opcode) {
  return TheTables().by_opcode[opcode];
}

const std::vector<const TTP_InstrDef*>& TTPNameIndex() {
  return TheTables().by_name;
}

const TTP_InstrDef* TTPDefinitionOfName(std::string_view mnemonic) {
  const auto& index = TheTables().by_name;
  const auto it = std::lower_bound(index.begin(), index.end(), mnemonic,
                                   [](const TTP_InstrDef* def, std::string_view m) {
                                     return CompareNoCase(def->mnemonic, m) < 0;
                                   });
  // The search returns the first name not less than the one asked for, which may be a different
  // one: MDX would land on MIAP. Only an equal name, ignoring case, counts as found.
  if (it == index.end() || CompareNoCase((*it)->mnemonic, mnemonic) != 0) return nullptr;
  return *it;
}

const TTP_InstrDef* TTPErrorDefinition() {
  return &TheTables().error;
}

// ---------------------------------------------------------------------------
// Single instructions and whole streams.

int TTPReadInstruction(TTP_Instr& instr, TTP_TextReader& reader) {
  // -1 means that no instruction is left, and the record is not touched. TTPReadProgramText takes
  // it as the normal end, so no error code may have that value.
  if (reader.SkipSpace() == -1) return -1;
  instr.detail.reset();
  reader.bracket_open = false;
  reader.value_read = false;
  // A character that cannot start a name, such as a stray bracket, leaves the token empty and is
  // reported as undefined.
  if (!reader.ReadName() || reader.token.empty()) return Fail(instr, reader, kTTPUndefined);
  const TTP_InstrDef* def = TTPDefinitionOfName(reader.token);
  if (!def) return Fail(instr, reader, kTTPUndefined);
  instr.def = def;
  // Set before ReadText, because ReadFlags adds the flags to this value.
  instr.opcode = def->base;
  return def->ReadText(instr, reader);
}

int TTPDecodeInstruction(TTP_Instr& instr, TTP_ByteReader& reader) {
  // Drops what an earlier use of the record left behind, since an instruction without data would
  // not replace it.
  instr.detail.reset();
  uint8_t opcode = 0;
  if (!reader.ReadByte(opcode)) return Fail(instr, reader, kTTPMissingByte);
  instr.opcode = opcode;
  const TTP_InstrDef* def = TTPDefinitionOfOpcode(opcode);
  if (!def) return Fail(instr, reader, kTTPUndefined);
  instr.def = def;
  return def->Decode(instr, reader);
}

TTP_StreamResult TTPDecodeProgram(const uint8_t* data, size_t size, std::vector<TTP_Instr>& out) {
  // A null pointer is read as an empty program, whatever size is passed.
  TTP_ByteReader reader(data, data ? size : 0);
  while (!reader.AtEnd()) {
    const size_t start = reader.Position();
    TTP_Instr instr;
    // The offset is where the failing instruction starts, not where reading stopped: B0 05 40 02
    // 01 fails at 2, as the push at 2 announces two bytes and has one. Instructions decoded before
    // it stay in out, which is not cleared at the start either.
    if (int r = TTPDecodeInstruction(instr, reader)) return {r, start};
    out.push_back(std::move(instr));
  }
  return {};
}

int TTPEncodeProgram(const std::vector<TTP_Instr>& program, TTP_ByteSink& sink) {
  TTP_ByteWriter writer(sink);
  for (const TTP_Instr& instr : program) {
    if (int r = instr.def->Encode(instr, writer)) return r;
  }
  return 0;
}

std::vector<uint8_t> TTPEncodeProgram(const std::vector<TTP_Instr>& program) {
  TTP_VectorSink sink;
  // The return code is not passed on. If an instruction fails, the result holds the bytes written
  // up to that point, so a caller that needs the code has to use the overload with a sink.
  TTPEncodeProgram(program, sink);
  return std::move(sink.bytes);
}

int TTPWriteProgramText(const std::vector<TTP_Instr>& program, TTP_TextSink& sink, bool comments) {
  TTP_TextWriter writer(sink, comments);
  for (const TTP_Instr& instr : program) {
    if (int r = instr.def->WriteText(instr, writer)) return r;
  }
  // Needed for the line end of the last instruction; it writes nothing for an empty program.
  return writer.Finish();
}

std::string TTPProgramText(const std::vector<TTP_Instr>& program, bool comments) {
  TTP_StringSink sink;
  TTPWriteProgramText(program, sink, comments);
  return std::move(sink.text);
}

TTP_StreamResult TTPReadProgramText(std::string_view text, std::vector<TTP_Instr>& out) {
  TTP_StringSource source(text);
  TTP_TextReader reader(source);
  for (;;) {
    // Skipping first makes start the position of the mnemonic, not of the white space or comment
    // before it, so a failure is reported where the instruction begins.
    reader.SkipSpace();
    const size_t start = reader.Position();
    TTP_Instr instr;
    const int r = TTPReadInstruction(instr, reader);
    if (r == -1) return {};
    if (r != 0) return {r, start};
    out.push_back(std::move(instr));
  }
}
