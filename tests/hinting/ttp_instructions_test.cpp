// The instruction model: the opcode and name indexes, decoding and encoding,
// the assembly text, every error code, and real font programs read back
// byte for byte (with ttx's disassembly as an independent witness).
#include "hinting/ttp_instructions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

// Used by RealFontPrograms alone, which skips itself where this path does not exist.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  // Room for two digits, the blank and the closing zero. The bytes B0 07 come out as "B0 07 ", for
  // use in failure messages.
  char buf[4];
  for (uint8_t b : bytes) {
    snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  return s;
}

// The text of one instruction decoded from bytes (comments as asked).
std::string TextOf(const std::vector<uint8_t>& bytes, bool comments = false) {
  std::vector<TTP_Instr> program;
  const TTP_StreamResult r = TTPDecodeProgram(bytes, program);
  // A failed decode is recorded but does not stop here; the text is then made from whatever
  // instructions the program holds.
  EXPECT_EQ(r.code, 0) << Hex(bytes);
  return TTPProgramText(program, comments);
}

// Text read and encoded; the bytes, or empty with the code in *code.
std::vector<uint8_t> BytesOf(std::string_view text, TTP_StreamResult* result = nullptr) {
  // An empty return has two meanings, a failed read or a text without instructions, so a caller
  // that must tell them apart passes result and checks its code.
  std::vector<TTP_Instr> program;
  const TTP_StreamResult r = TTPReadProgramText(text, program);
  if (result) *result = r;
  if (r.code != 0) return {};
  return TTPEncodeProgram(program);
}

TEST(TTPTables, OpcodeIndexCoversTheDefinedOpcodesOnly) {
  EXPECT_EQ(TTPDefinitions().size(), 122u);
  // These 4 opcodes and the 33 from 0x8F to 0xAF make 37 without a definition, which leaves 219
  // that must have one.
  std::set<int> empty = {0x28, 0x7B, 0x83, 0x84};
  for (int op = 0x8F; op <= 0xAF; ++op)
    empty.insert(op);
  for (int op = 0; op < 256; ++op) {
    const TTP_InstrDef* def = TTPDefinitionOfOpcode(uint8_t(op));
    if (empty.count(op)) {
      EXPECT_EQ(def, nullptr) << std::hex << op;
    } else {
      ASSERT_NE(def, nullptr) << std::hex << op;
      // One definition serves a run of opcodes starting at base, so the opcode found must lie
      // inside that run.
      EXPECT_GE(op, def->base);
      EXPECT_LT(op, def->base + def->OpcodeCount());
    }
  }
  EXPECT_STREQ(TTPDefinitionOfOpcode(0x7F)->mnemonic, "AA");
  // No two definitions claim one opcode.
  int covered = 0;
  // The loop above found a definition for each of the 219 opcodes. If two runs overlapped, the sum
  // of their lengths would exceed 219, so equality rules that out.
  for (const TTP_InstrDef* def : TTPDefinitions())
    covered += def->OpcodeCount();
  EXPECT_EQ(covered, 256 - int(empty.size()));
}

TEST(TTPTables, NameIndexIsSortedWithoutRegardToCase) {
  const auto& index = TTPNameIndex();
  ASSERT_EQ(index.size(), 122u);
  auto lower = [](std::string s) {
    for (char& c : s)
      c = char(std::tolower((unsigned char)c));
    return s;
  };
  // The comparison is strict, so it also shows that no two mnemonics are the same when case is
  // ignored.
  for (size_t i = 1; i < index.size(); ++i)
    EXPECT_LT(lower(index[i - 1]->mnemonic), lower(index[i]->mnemonic));
  for (const TTP_InstrDef* def : TTPDefinitions()) {
    EXPECT_EQ(TTPDefinitionOfName(def->mnemonic), def);
    EXPECT_EQ(TTPDefinitionOfName(lower(def->mnemonic)), def);
  }
  // PUSH is the beginning of PUSHB and PUSHW, so finding nothing shows that a lookup needs the
  // whole name.
  EXPECT_EQ(TTPDefinitionOfName("PUSH"), nullptr);
  EXPECT_EQ(TTPDefinitionOfName(""), nullptr);
}

TEST(TTPTables, DescriptionsInTheirOwnWords) {
  const struct {
    const char* mnemonic;
    const char* description;
  } cases[] = {
      {"NPUSHB", "PUSH N Bytes"},
      {"SVTCA", "Set freedom and projection Vectors To Coordinate Axis"},
      {"MIRP", "Move Indirect Relative Point"},
      {"IUP", "Interpolate Untouched Points through the outline"},
      {"AA", "Adjust Angle (no longer supported)"},
      {"DUP", "DUPlicate top stack element"},
      {"MAX", "MAXimum of top two stack elements"},
      {"ELSE", "ELSE"},
      {"ODD", "ODD"},
      {"EVEN", "EVEN"},
      {"ADD", "ADD"},
      {"FLOOR", "FLOOR"},
      {"CEILING", "CEILING"},
      {"SCANTYPE", "SCANTYPE"},
  };
  // The comparison is by characters with case, so the capitals that spell out a mnemonic are
  // checked along with the words.
  for (const auto& c : cases)
    EXPECT_STREQ(TTPDefinitionOfName(c.mnemonic)->description, c.description);
}

TEST(TTPText, WrittenForms) {
  // In 0xFD the five bits above the base 0xE0 are 1 1 1 01: Set, KeepDist, Round and distance type
  // 1, Black. 0xB2 is the third PUSHB opcode and so carries three values. Words are stored high
  // byte first and are signed, so FF FF is -1 and 80 00 is -32768.
  const struct {
    std::vector<uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{0xFD}, "MIRP[Set,KeepDist,Round,Black] \r\n"},              // MIRP
      {{0xC0}, "MDRP[NSet,NKeepDist,NRound,Gray] \r\n"},            // MDRP
      {{0x40, 0x03, 10, 20, 30}, "NPUSHB 3 : 10 ,20 ,30 \r\n"},     // NPUSHB
      {{0x40, 0x00}, "NPUSHB 0 : \r\n"},                            // NPUSHB, nothing pushed
      {{0xB2, 1, 2, 3}, "PUSHB[3] 1 ,2 ,3 \r\n"},                   // PUSHB
      {{0xB9, 0xFF, 0xFF, 0x7F, 0xFF}, "PUSHW[2] -1 ,32767 \r\n"},  // PUSHW
      {{0x41, 0x01, 0x80, 0x00}, "NPUSHW 1 : -32768 \r\n"},         // NPUSHW
      {{0x01, 0x6A, 0x33}, "SVTCA[X] \r\nROUND[White] \r\nSHP[RP1] \r\n"},  // SVTCA ROUND SHP
      {{0x20, 0x87}, "DUP \r\nSDPVTL[Perpendicular] \r\n"},                 // DUP SDPVTL
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextOf(c.bytes), c.text) << Hex(c.bytes);
}

TEST(TTPText, CommentsFollowEachInstruction) {
  // The comment sits between a tab and the line end, so CR LF closes it. The read back below has a
  // further instruction after the last comment, which would be lost if a comment ran on past its
  // line.
  EXPECT_EQ(TextOf({0xFD, 0xB0, 0x07}, true),
            "MIRP[Set,KeepDist,Round,Black] \t; Move Indirect Relative Point \r\n"
            "PUSHB[1] 7 \t; PUSH Bytes \r\n");
  // Comments are skipped on reading.
  EXPECT_EQ(BytesOf(TextOf({0xFD, 0xB0, 0x07, 0x00}, true)),
            (std::vector<uint8_t>{0xFD, 0xB0, 0x07, 0x00}));
}

TEST(TTPText, ReadForms) {
  // Blanks around commas, brackets and the colon are optional, and a plus sign is allowed. The
  // bracketed number of a push is not an operand byte: it selects the opcode, so PUSHB[3] becomes
  // 0xB2.
  const struct {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      // Spaces after commas, names in any case.
      {"MIRP[set, keepdist, round, gray]", {0xFC}},
      {"mirp [ Set ,KeepDist , Round,Black ]", {0xFD}},
      {"NPUSHB 3 : 10 ,20 ,30", {0x40, 0x03, 10, 20, 30}},
      {"NPUSHB 3:10,20,+30", {0x40, 0x03, 10, 20, 30}},
      {"PUSHB[3] 1 ,2 ,3", {0xB2, 1, 2, 3}},
      {"pushw[2] -1, 32767", {0xB9, 0xFF, 0xFF, 0x7F, 0xFF}},
      {"SVTCA[x]\nsvtca[Y] ; a comment\r\n; another\n  IUP[X]", {0x01, 0x00, 0x31}},
      {"", {}},
      {"  ; nothing but a comment", {}},
  };
  // The last two rows expect no bytes, which is also what BytesOf returns on failure, so the code
  // has to be checked separately.
  for (const auto& c : cases) {
    TTP_StreamResult r;
    EXPECT_EQ(BytesOf(c.text, &r), c.bytes) << c.text;
    EXPECT_EQ(r.code, 0) << c.text;
  }
}

// Every error of the model, with where the stream read stops.
TEST(TTPErrors, EveryCode) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;  // decoded when text is null
    const char* text;
    int code;
    // The place where the failing instruction starts, not where the missing or bad part is. In
    // "DUP\r\nFOO" that is 5, after three letters and two line-end characters, and an NPUSHB short
    // of values reports its own opcode at 0.
    size_t offset;
  } cases[] = {
      {"MIRP with distance type 3", {0xE3}, nullptr, kTTPBadFlag, 0},
      {"ROUND with distance type 3", {0x20, 0x6B}, nullptr, kTTPBadFlag, 1},
      {"flag name not of its field", {}, "MIRP[Set,KeepDist,Round,Purple]", kTTPBadFlag, 0},
      {"axis Z", {}, "SVTCA[Z]", kTTPBadFlag, 0},
      {"count 9", {}, "PUSHB[9] 1", kTTPBadFlag, 0},
      {"undefined opcode 0x28", {0x28}, nullptr, kTTPUndefined, 0},
      {"undefined opcode 0x8F", {0xB0, 0x01, 0x8F}, nullptr, kTTPUndefined, 2},
      {"unknown mnemonic", {}, "DUP\r\nFOO", kTTPUndefined, 5},
      {"no mnemonic", {}, "#", kTTPUndefined, 0},
      {"NPUSHB without count", {0x40}, nullptr, kTTPMissingByte, 0},
      {"NPUSHB short of values", {0x40, 0x02, 0x01}, nullptr, kTTPMissingByte, 0},
      {"PUSHB short of values", {0xB1, 0x01}, nullptr, kTTPMissingByte, 0},
      {"NPUSHW without count", {0x41}, nullptr, kTTPMissingByte, 0},
      {"NPUSHW half a word", {0x41, 0x01, 0x00}, nullptr, kTTPMissingWord, 0},
      {"PUSHW no word", {0xB8}, nullptr, kTTPMissingWord, 0},
      {"no bracket", {}, "MIRP Set", kTTPMissingFlag, 0},
      {"no comma", {}, "MIRP[Set KeepDist", kTTPMissingFlag, 0},
      {"bracket and then nothing", {}, "MIRP[", kTTPMissingFlag, 0},
      {"bracket not closed", {}, "SVTCA[X", kTTPMissingFlag, 0},
      {"too many flags", {}, "SVTCA[X,Y]", kTTPMissingFlag, 0},
      {"NPUSHB 300", {}, "NPUSHB 300", kTTPBadByteText, 0},
      {"NPUSHB without count", {}, "NPUSHB", kTTPBadByteText, 0},
      {"NPUSHW count beyond a byte", {}, "NPUSHW 256 : 1", kTTPBadByteText, 0},
      {"byte 256", {}, "PUSHB[1] 256", kTTPBadByteText, 0},
      {"byte -1", {}, "PUSHB[1] -1", kTTPBadByteText, 0},
      {"values without comma", {}, "PUSHB[2] 1 2", kTTPBadByteText, 0},
      {"too few values", {}, "PUSHB[2] 1", kTTPBadByteText, 0},
      {"sign without digits", {}, "PUSHB[1] -", kTTPBadByteText, 0},
      {"endless digits", {}, "PUSHB[1] 99999999999999999999999999999999", kTTPBadByteText, 0},
      {"nothing after the count", {}, "NPUSHB 2 ; 1, 2", kTTPMissingColon, 0},
      {"comma after the count", {}, "NPUSHB 2 , 1", kTTPNotColon, 0},
      {"word 32768", {}, "NPUSHW 1 : 32768", kTTPBadWordText, 0},
      {"word -32769", {}, "PUSHW[1] -32769", kTTPBadWordText, 0},
      {"no word", {}, "PUSHW[1]", kTTPBadWordText, 0},
  };
  // The same lack has different codes by source: a PUSHB[2] with one value is kTTPMissingByte in
  // bytes but kTTPBadByteText in text. In "NPUSHB 2 ; 1, 2" the comment hides the values, so the
  // colon counts as missing, while a comma in its place is kTTPNotColon.
  for (const auto& c : cases) {
    std::vector<TTP_Instr> program;
    const TTP_StreamResult r =
        c.text ? TTPReadProgramText(c.text, program) : TTPDecodeProgram(c.bytes, program);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.offset, c.offset) << c.name;
  }
}

// Names far longer than any real one stop the read without growing the token
// without bound.
TEST(TTPErrors, OverlongNames) {
  const std::string name(100000, 'A');
  std::vector<TTP_Instr> program;
  EXPECT_EQ(TTPReadProgramText(name, program).code, kTTPUndefined);
  EXPECT_EQ(TTPReadProgramText("DUP SVTCA[" + name + "]", program).code, kTTPBadFlag);
  // The DUP before the bad flag is kept and the failed instruction is not added. The vector is
  // reused from the read above, so that failed read must not have left anything in it either.
  EXPECT_EQ(program.size(), 1u);
}

TEST(TTPErrors, FailedInstructionBecomesAnErrorInstruction) {
  const uint8_t bytes[] = {0xE3};
  TTP_ByteReader reader(bytes, sizeof bytes);
  TTP_Instr instr;
  EXPECT_EQ(TTPDecodeInstruction(instr, reader), kTTPBadFlag);
  // The failure is recorded twice, in the reader and in the instruction, which takes the error
  // definition and an IDtlERROR detail. That lets a later write or encode report the same code
  // without the reader.
  EXPECT_EQ(instr.def, TTPErrorDefinition());
  EXPECT_EQ(reader.error_kind, kTTPKindValue);
  EXPECT_EQ(reader.error_code, kTTPBadFlag);
  const auto* error = dynamic_cast<const IDtlERROR*>(instr.detail.get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, kTTPKindValue);
  EXPECT_EQ(error->code, kTTPBadFlag);

  // Writing and encoding it hand its error on.
  TTP_StringSink text;
  TTP_TextWriter writer(text, true);
  EXPECT_EQ(instr.def->WriteText(instr, writer), kTTPBadFlag);
  EXPECT_EQ(writer.error_kind, kTTPKindValue);
  TTP_VectorSink sink;
  TTP_ByteWriter bytes_out(sink);
  EXPECT_EQ(instr.def->Encode(instr, bytes_out), kTTPBadFlag);
  // The error instruction must not put any byte into the output, not even the opcode it was
  // decoded from.
  EXPECT_TRUE(sink.bytes.empty());

  // 40000 would fit an unsigned word but not a signed one, which ends at 32767. The kind is
  // kTTPKindFormat here, where decoding bytes gave kTTPKindValue.
  std::string_view source_text = "NPUSHW 1 : 40000";
  TTP_StringSource source(source_text);
  TTP_TextReader text_reader(source);
  TTP_Instr from_text;
  EXPECT_EQ(TTPReadInstruction(from_text, text_reader), kTTPBadWordText);
  EXPECT_EQ(text_reader.error_kind, kTTPKindFormat);
  EXPECT_EQ(from_text.def, TTPErrorDefinition());
}

TEST(TTPErrors, RefusingSinks) {
  std::vector<TTP_Instr> program;
  ASSERT_EQ(TTPDecodeProgram({0x40, 0x02, 0x01, 0x02, 0xFD}, program).code, 0);
  // The program is five bytes long, four for the NPUSHB and one for the MIRP, so limits 0 to 4 cut
  // it off at each possible place: before the opcode, at the count, at either value and at the
  // second instruction.
  for (size_t limit = 0; limit < 5; ++limit) {
    TTP_VectorSink sink(limit);
    EXPECT_EQ(TTPEncodeProgram(program, sink), kTTPEncodeRefused) << limit;
  }
  TTP_VectorSink enough(5);
  EXPECT_EQ(TTPEncodeProgram(program, enough), 0);
  const std::string text = TTPProgramText(program, true);
  // The same is done for text, with one refusal expected for each length short of the whole,
  // comments included.
  for (size_t limit = 0; limit < text.size(); ++limit) {
    TTP_StringSink sink(limit);
    EXPECT_EQ(TTPWriteProgramText(program, sink, true), kTTPWriteRefused) << limit;
  }
}

TEST(TTPErrors, PushWhoseValuesDisagreeWithItsOpcodeIsRefused) {
  std::vector<TTP_Instr> program;
  ASSERT_EQ(TTPDecodeProgram({0xB1, 0x01, 0x02}, program).code, 0);  // PUSHB[2]
  // The opcode still says two values while the detail now holds three. The cast relies on the
  // ASSERT above, since a failed decode would not leave a push detail there.
  static_cast<IDtlPUSH*>(program[0].detail.get())->values.push_back(3);
  TTP_VectorSink sink;
  EXPECT_EQ(TTPEncodeProgram(program, sink), kTTPBadFlag);
  TTP_StringSink text;
  EXPECT_EQ(TTPWriteProgramText(program, text, false), kTTPBadFlag);
}

// Every defined opcode decodes, encodes back to itself, and its text reads
// back to the same bytes, with comments and without.
TEST(TTPRoundTrip, EveryOpcode) {
  for (int op = 0; op < 256; ++op) {
    const TTP_InstrDef* def = TTPDefinitionOfOpcode(uint8_t(op));
    if (!def) continue;
    std::vector<uint8_t> bytes = {uint8_t(op)};
    // These operands reach both ends of their ranges: bytes up to 255, which must stay unsigned,
    // and the words -32768 and 32767.
    if (op == 0x40) bytes.insert(bytes.end(), {3, 0, 128, 255});
    if (op == 0x41) bytes.insert(bytes.end(), {2, 0x80, 0x00, 0x7F, 0xFF});
    // The run holds one to eight values, one more than the distance from 0xB0. From the seventh
    // value on, 250 + i passes 255 and wraps, so 0xB7 pushes 250 to 255, then 0 and 1.
    if (op >= 0xB0 && op <= 0xB7)
      for (int i = 0; i <= op - 0xB0; ++i)
        bytes.push_back(uint8_t(250 + i));
    // Two different bytes per word expose a swap of high and low: the first word is FF 00, or
    // -256, and the second FE 01, or -511.
    if (op >= 0xB8 && op <= 0xBF)
      for (int i = 0; i <= op - 0xB8; ++i)
        bytes.insert(bytes.end(), {uint8_t(0xFF - i), uint8_t(i)});

    std::vector<TTP_Instr> program;
    const TTP_StreamResult r = TTPDecodeProgram(bytes, program);
    // These opcodes have a definition, but their two low bits give distance type 3, which decoding
    // rejects. That concerns 0x6B, 0x6F and every fourth opcode from 0xC3 on, 18 in all, and they
    // skip the round trip.
    const bool refused =
        (op >= 0x68 && op <= 0x6F && (op & 3) == 3) || (op >= 0xC0 && (op & 3) == 3);
    if (refused) {
      EXPECT_EQ(r.code, kTTPBadFlag) << std::hex << op;
      continue;
    }
    ASSERT_EQ(r.code, 0) << std::hex << op;
    ASSERT_EQ(program.size(), 1u);
    EXPECT_EQ(program[0].def, def);
    // The length counts the operands too: the NPUSHB built above takes 5 bytes, for opcode, count
    // and three values.
    EXPECT_EQ(program[0].def->GetLength(program[0]), bytes.size()) << std::hex << op;
    EXPECT_EQ(TTPEncodeProgram(program), bytes) << std::hex << op;
    for (bool comments : {false, true}) {
      const std::string text = TTPProgramText(program, comments);
      TTP_StreamResult back;
      EXPECT_EQ(BytesOf(text, &back), bytes) << text;
      EXPECT_EQ(back.code, 0) << text;
    }
    // A copy owns a copy of the detail.
    const TTP_Instr copy = program[0];
    // Clearing destroys the original's detail, so a copy that merely pointed at it could not give
    // the operands back.
    program.clear();
    EXPECT_EQ(TTPEncodeProgram({copy}), bytes);
  }
}

// The mnemonics of a ttx dump of the tables, in order.
std::vector<std::string> TtxMnemonics(const std::string& dump) {
  std::vector<std::string> names;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    size_t end = start;
    // Takes the leading run of capitals and digits and keeps it only if a bracket follows at once,
    // so "MIRP[11101]" gives MIRP. Lines of pushed numbers have no bracket after the digits, and
    // XML tags start with a character outside the run, so both drop out.
    while (end < line.size() &&
           (std::isupper((unsigned char)line[end]) || std::isdigit((unsigned char)line[end])))
      ++end;
    if (end > start && end < line.size() && line[end] == '[')
      names.push_back(line.substr(start, end - start));
  }
  return names;
}

TEST(TTPRoundTrip, RealFontPrograms) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const std::vector<uint8_t> file = sfnttest::ReadFile(kDejaVuSans);
  std::vector<std::string> ours;
  // Names from both tables collect in one list, so this order must be the order in which the dump
  // shows the tables.
  for (const char* tag : {"fpgm", "prep"}) {
    const std::vector<uint8_t> bytes = sfnttest::TableBytes(file, tag);
    ASSERT_FALSE(bytes.empty()) << tag;
    std::vector<TTP_Instr> program;
    const TTP_StreamResult r = TTPDecodeProgram(bytes, program);
    ASSERT_EQ(r.code, 0) << tag << " at " << r.offset;
    EXPECT_EQ(TTPEncodeProgram(program), bytes) << tag;
    for (bool comments : {false, true})
      EXPECT_EQ(BytesOf(TTPProgramText(program, comments)), bytes) << tag;
    // Adding up the lengths must give the table size exactly, which checks GetLength against real
    // data apart from the encoder.
    size_t length = 0;
    for (const TTP_Instr& instr : program) {
      length += instr.def->GetLength(instr);
      ours.push_back(instr.def->mnemonic);
    }
    EXPECT_EQ(length, bytes.size()) << tag;
  }
  // A plain return keeps the checks already made as a pass; GTEST_SKIP would mark the whole test
  // as skipped.
  if (!t1test::HaveTool("ttx")) return;
  const t1test::ToolRun dump =
      t1test::RunTool(std::string("ttx -q -t fpgm -t prep -o - ") + kDejaVuSans);
  ASSERT_EQ(dump.status, 0);
  // Only the mnemonics are compared, not flags or values. An instruction decoded with a wrong
  // length would shift what follows, and the two lists would part there.
  EXPECT_EQ(TtxMnemonics(dump.output), ours);
}

}  // namespace
