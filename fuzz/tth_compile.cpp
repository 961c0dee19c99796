// Reads arbitrary bytes as compiler settings and a stored visual hinting
// program, compiles the font's pre-program and the glyph's program, and checks
// the generated instructions with a small abstract machine of its own: every
// opcode is one the compiler is meant to write, every instruction finds its
// arguments on the stack, every point it names is a point of the glyph, every
// control value entry it names exists, every function it calls is one of
// F0..F9 with the arguments that function takes, both arms of a condition
// leave the stack alike, and a glyph program leaves the stack empty. The
// streams must also re-encode through the instruction model to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "hinting/tth_commands.h"
#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "hinting/ttp_instructions.h"
#include "hinting_fixture.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// Names the broken property before stopping, so a find says what it broke.
void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "tth_compile: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

using hintfuzz::Fixture;
using hintfuzz::TheFixture;

// Reads the settings from the front of the input.
struct Settings {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Next() { return at < size ? data[at++] : 0; }
};

// A stack value: known when pushed by the stream, unknown when computed.
using Value = std::optional<int32_t>;

// What the checker knows of the font's streams.
struct Limits {
  int32_t points = 0;  // glyph programs only
  int32_t cvt = 0;
  const TTH_FONTPROGRAM* functions = nullptr;
};

class Machine {
 public:
  Machine(const std::vector<uint8_t>& code, size_t from, size_t to, const Limits& limits)
      : code_(code), at_(from), end_(to), limits_(limits) {}

  // Runs to the end of the range, or to ELSE/EIF when inside a condition.
  // Returns the opcode it stopped at (0xFFFF at the end).
  int Run() {
    while (at_ < end_) {
      const uint8_t op = code_[at_++];
      if (op == 0x1B || op == 0x59) return op;  // ELSE, EIF
      Step(op);
    }
    return 0xFFFF;
  }

  std::vector<Value> stack;
  int iups = 0;

 private:
  Value Pop() {
    Require(!stack.empty());
    const Value v = stack.back();
    stack.pop_back();
    return v;
  }
  void Point(const Value& v) {
    if (v) Require(*v >= 0 && *v < limits_.points);
  }
  void Entry(const Value& v) {
    if (v) Require(*v >= 0 && *v < limits_.cvt);
  }
  int32_t Known(const Value& v) {
    Require(v.has_value());
    return *v;
  }
  uint8_t Read() {
    Require(at_ < end_);
    return code_[at_++];
  }

  void Call(int32_t number) {
    int k = -1;
    for (int i = 0; i < TTH_FONTPROGRAM::kFunctions; ++i)
      if (limits_.functions->FunctionNumber(i) == number) k = i;
    Require(k >= 0);
    switch (k) {
      case 0:
        break;
      case 2: {  // start, count: F1 on count entries from start
        const int32_t count = Known(Pop());
        const int32_t start = Known(Pop());
        Require(count >= 1 && start >= 0 && start + count <= limits_.cvt);
        break;
      }
      case 7: {  // start, count: F6 on count zone pairs; leaves the index
        const int32_t count = Known(Pop());
        const int32_t start = Known(Pop());
        Require(count >= 1 && start >= 0 && start + 2 * count <= limits_.cvt);
        stack.push_back(std::nullopt);
        break;
      }
      case 8: {  // entry, ppm6..ppm2
        for (int i = 0; i < 5; ++i)
          Pop();
        Entry(Pop());
        break;
      }
      case 3: {  // p, q
        Point(Pop());
        Point(Pop());
        break;
      }
      case 4: {  // p, cvt, q
        Point(Pop());
        Entry(Pop());
        Point(Pop());
        break;
      }
      default:
        Require(false);  // nothing the compiler writes calls F1, F5, F6, F9
    }
  }

  void Step(uint8_t op) {
    if (op >= 0xB0 && op <= 0xB7) {  // PUSHB[n]
      for (int i = 0; i <= op - 0xB0; ++i)
        stack.push_back(int32_t(Read()));
      return;
    }
    if (op >= 0xB8 && op <= 0xBF) {  // PUSHW[n]
      for (int i = 0; i <= op - 0xB8; ++i) {
        const uint8_t hi = Read();
        stack.push_back(int32_t(int16_t(uint16_t(hi << 8 | Read()))));
      }
      return;
    }
    switch (op) {
      case 0x41: {  // NPUSHW
        const int n = Read();
        for (int i = 0; i < n; ++i) {
          const uint8_t hi = Read();
          stack.push_back(int32_t(int16_t(uint16_t(hi << 8 | Read()))));
        }
        return;
      }
      case 0x00:
      case 0x01:  // SVTCA
      case 0x18:
      case 0x19:
      case 0x3D:
      case 0x7C:
      case 0x7D:
      case 0x7A:  // round states
        return;
      case 0x30:
      case 0x31:  // IUP
        ++iups;
        return;
      case 0x10:
      case 0x11:
      case 0x12:  // SRP0..2
      case 0x2F:  // MDAP[1]
      case 0xD0:
      case 0xDC:  // MDRP
      case 0x39:  // IP, loop 1
        Point(Pop());
        return;
      case 0x3E:
      case 0x3F:
      case 0xFC: {  // MIAP, MIRP: point, cvt
        Entry(Pop());
        Point(Pop());
        return;
      }
      case 0x2B:  // CALL
        Call(Known(Pop()));
        return;
      case 0x5D:
      case 0x71:
      case 0x72:  // DELTAP1..3
      case 0x73:
      case 0x74:
      case 0x75: {  // DELTAC1..3
        const int32_t n = Known(Pop());
        Require(n >= 1);
        const bool points = op <= 0x72;
        for (int32_t i = 0; i < n; ++i) {
          const Value target = Pop();
          if (points)
            Point(target);
          else
            Entry(target);
          const int32_t arg = Known(Pop());
          Require(arg >= 0 && arg <= 255);
        }
        return;
      }
      case 0x45: {  // RCVT
        Entry(Pop());
        stack.push_back(std::nullopt);
        return;
      }
      case 0x44: {  // WCVTP: index, value
        Pop();
        Entry(Pop());
        return;
      }
      case 0x20:  // DUP
      {
        const Value v = Pop();
        stack.push_back(v);
        stack.push_back(v);
        return;
      }
      case 0x85:  // SCANCTRL
      case 0x1D:  // SCVTCI
      case 0x5E:  // SDB
      case 0x5F:  // SDS
        Known(Pop());
        return;
      case 0x4B:  // MPPEM
        stack.push_back(std::nullopt);
        return;
      case 0x52:  // GT
        Pop();
        Pop();
        stack.push_back(std::nullopt);
        return;
      case 0x69:  // ROUND[01]
        Pop();
        stack.push_back(std::nullopt);
        return;
      case 0x8E:  // INSTCTRL: selector, value
        Require(Known(Pop()) == 1);
        Pop();
        return;
      case 0x58: {  // IF: both arms from the same stack, alike at the end
        Pop();
        const std::vector<Value> before = stack;
        const int stop = Run();
        Require(stop == 0x1B || stop == 0x59);
        if (stop == 0x1B) {
          const size_t depth = stack.size();
          stack = before;
          Require(Run() == 0x59);
          Require(stack.size() == depth);
        } else {
          Require(stack.size() == before.size());
        }
        return;
      }
      default:
        Require(false);  // an opcode the compiler does not write
    }
  }

  const std::vector<uint8_t>& code_;
  size_t at_;
  size_t end_;
  const Limits& limits_;
};

// The stream decodes through the instruction model and encodes back to
// itself.
void RequireModelRoundTrip(const std::vector<uint8_t>& bytes) {
  std::vector<TTP_Instr> decoded;
  Require(TTPDecodeProgram(bytes, decoded).code == 0);
  Require(TTPEncodeProgram(decoded) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Fixture& f = TheFixture();
  Settings s{data, size};

  // Settings: delta base, cut-in, zone switch, instruction limit, kept tables
  // (made of a few bytes of their own: they are stored, not checked).
  const uint8_t flags = s.Next();
  SetTTHDeltaBase(int32_t(s.Next() % 40));
  const uint16_t cutIn = uint16_t(s.Next() * 2);
  const uint16_t zoneSwitch = (flags & 1) ? uint16_t(1000 / (1 + s.Next() % 96)) : 0;
  const uint16_t limit = (flags & 2) ? uint16_t(s.Next()) : 0;
  const bool keep = flags & 4;
  const uint8_t keptBytes[] = {0xB0, 0x01, 0x21, 0x00, 0x05, 0x00, 0x07};
  const uint16_t functionBase = keep ? uint16_t(s.Next() % 32) : 0;
  f.font.ttinfo.ppm_records.RemoveAll();
  const int corrections = s.Next() % 4;
  for (int i = 0; i < corrections; ++i) {
    const int16_t zone = int16_t(int8_t(s.Next()) % 6);
    const int16_t ppm = int16_t(s.Next());
    const int16_t shift = int16_t(int8_t(s.Next()));
    f.font.ttinfo.SetPPMRecord(zone, ppm, shift);
  }
  GLYPH* glyph = (flags & 8) ? f.composite : f.simple;

  TTH_INTERPRETER fontInterpreter(nullptr, &f.font);
  TTH_COMPILER compiler;
  compiler.Setup(keep ? keptBytes : nullptr, keep ? 2 : 0, keep ? keptBytes + 2 : nullptr,
                 keep ? 1 : 0, keep ? keptBytes + 3 : nullptr, keep ? 4 : 0, keep ? 1 : 0,
                 functionBase, cutIn, zoneSwitch, limit);
  compiler.SetInterpreter(&fontInterpreter);
  compiler.BuildPreProgram();
  Require(compiler.font_program && compiler.pre_program && compiler.cvt);
  Require(compiler.max_function_defs == functionBase + TTH_FONTPROGRAM::kFunctions);

  Limits limits;
  limits.cvt = int32_t(compiler.cvt->values.size());
  limits.functions = compiler.font_program.get();
  const std::vector<uint8_t>& prep = compiler.pre_program->Bytes();
  const size_t generated = prep.size() - (keep ? 1 : 0);
  RequireModelRoundTrip(compiler.font_program->Bytes());
  RequireModelRoundTrip(std::vector<uint8_t>(prep.begin(), prep.begin() + long(generated)));
  Machine prepMachine(prep, 0, generated, limits);
  Require(prepMachine.Run() == 0xFFFF);
  Require(prepMachine.iups == 0);

  TTH_INTERPRETER interpreter(glyph, &f.font);
  interpreter.ReadProgram(data + s.at, size - s.at, 0);
  interpreter.SetPPM(48);
  compiler.SetInterpreter(&interpreter);
  const int result = compiler.CompileGlyph();
  if (interpreter.commands.empty()) {
    Require(result == 0 && !compiler.glyph_code);
    return 0;
  }
  if (result == TTH_COMPILER::kGlyphTooLong) {
    Require(!compiler.glyph_code);
    return 0;
  }
  Require(result == 0 && compiler.glyph_code);
  const std::vector<uint8_t>& code = compiler.glyph_code->Bytes();
  Require(code.size() <= TTH_COMPILER::kMaxGlyphProgram);
  RequireModelRoundTrip(code);
  limits.points = int32_t(interpreter.outline.size());
  Machine glyphMachine(code, 0, code.size(), limits);
  Require(glyphMachine.Run() == 0xFFFF);
  Require(glyphMachine.stack.empty());
  Require(glyphMachine.iups == 2);
  return 0;
}
