// Feeds arbitrary bytes to the instruction model, twice over.
//
// As bytes: the instructions decoded before the first error must encode to
// exactly the bytes they came from, and their text (with comments and
// without) must read back to those bytes again.
//
// As text: reading must stop cleanly wherever it fails; whatever it read must
// encode, and writing and reading that must give the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hinting/ttp_instructions.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

size_t Length(const std::vector<TTP_Instr>& program) {
  size_t length = 0;
  for (const TTP_Instr& instr : program)
    length += instr.def->GetLength(instr);
  return length;
}

// The text of program, with comments and without, reads back to bytes.
void RequireTextRoundTrip(const std::vector<TTP_Instr>& program,
                          const std::vector<uint8_t>& bytes) {
  for (bool comments : {false, true}) {
    TTP_StringSink text;
    Require(TTPWriteProgramText(program, text, comments) == 0);
    std::vector<TTP_Instr> back;
    Require(TTPReadProgramText(text.text, back).code == 0);
    Require(back.size() == program.size());
    TTP_VectorSink again;
    Require(TTPEncodeProgram(back, again) == 0);
    Require(again.bytes == bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::vector<TTP_Instr> program;
    const TTP_StreamResult r = TTPDecodeProgram(data, size, program);
    const size_t decoded = r.code == 0 ? size : r.offset;
    Require(decoded <= size);
    Require(r.code == 0 || r.offset < size);
    TTP_VectorSink sink;
    Require(TTPEncodeProgram(program, sink) == 0);
    Require(sink.bytes.size() == decoded && Length(program) == decoded);
    Require(std::equal(sink.bytes.begin(), sink.bytes.end(), data));
    RequireTextRoundTrip(program, sink.bytes);
  }
  {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<TTP_Instr> program;
    const TTP_StreamResult r = TTPReadProgramText(text, program);
    Require(r.code == 0 || r.offset <= size);
    TTP_VectorSink sink;
    Require(TTPEncodeProgram(program, sink) == 0);
    Require(Length(program) == sink.bytes.size());
    // The encoded bytes decode to the same instructions.
    std::vector<TTP_Instr> decoded;
    Require(TTPDecodeProgram(sink.bytes, decoded).code == 0);
    Require(decoded.size() == program.size());
    RequireTextRoundTrip(program, sink.bytes);
  }
  return 0;
}
