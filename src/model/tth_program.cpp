#include "model/tth_program.h"

#include <algorithm>
#include <limits>

#include "model/binstream.h"
#include "model/glyph.h"

namespace {

// Codes without a command class keep the rank of NOTHING; they never appear
// in a program.
constexpr TTH_CODE_INFO kCodes[tth::kCodeCount] = {
    // name, created, horizontal, parameters, point parameters, stem position, rank
    {"NOTHING", 0, -1, 0, 0, -1, 9},           // 0
    {"ALIGNTOP", 1, 0, 2, 1, -1, 16},          // 1
    {"ALIGNBOTTOM", 1, 0, 2, 1, -1, 17},       // 2
    {"SINGLELINKH", 1, 1, 4, 2, 2, 13},        // 3
    {"SINGLELINKV", 1, 0, 4, 2, 2, 20},        // 4
    {"DOUBLELINKH", 1, 1, 3, 2, 2, 11},        // 5
    {"DOUBLELINKV", 1, 0, 3, 2, 2, 18},        // 6
    {"ALIGNH", 1, 1, 2, 1, -1, 10},            // 7
    {"ALIGNV", 1, 0, 2, 1, -1, 15},            // 8
    {"POINTTORINGH", 0, -1, 0, 0, -1, 9},      // 9
    {"POINTTORINGV", 0, -1, 0, 0, -1, 9},      // 10
    {"RINGTOGRIDH", 0, -1, 0, 0, -1, 9},       // 11
    {"RINGTOGRIDV", 0, -1, 0, 0, -1, 9},       // 12
    {"INTERPOLATEH", 1, 1, 4, 3, -1, 14},      // 13
    {"INTERPOLATEV", 1, 0, 4, 3, -1, 21},      // 14
    {"POINTTORINGXY", 0, -1, 0, 0, -1, 9},     // 15
    {"RINGLINKH", 0, -1, 0, 0, -1, 9},         // 16
    {"RINGLINKV", 0, -1, 0, 0, -1, 9},         // 17
    {"RINGINTERPOLATEH", 0, -1, 0, 0, -1, 9},  // 18
    {"RINGINTERPOLATEV", 0, -1, 0, 0, -1, 9},  // 19
    {"MIDDLEDELTAH", 1, 1, 4, 1, -1, 12},      // 20
    {"MIDDLEDELTAV", 1, 0, 4, 1, -1, 19},      // 21
    {"FINALDELTAH", 1, 1, 4, 1, -1, 22},       // 22
    {"FINALDELTAV", 1, 0, 4, 1, -1, 23},       // 23
};

// Every coded number starts with a byte of 32 or more; command codes are
// single bytes below it.
constexpr uint8_t kFirstNumberByte = 32;

// Reads a stored program without ever leaving its block: every read says
// whether it could be done.
class ProgramCursor {
 public:
  ProgramCursor(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}

  bool AtEnd() const { return position_ >= length_; }

  bool Peek(uint8_t* b) const {
    if (AtEnd()) return false;
    *b = bytes_[position_];
    return true;
  }

  bool ReadByte(uint8_t* b) {
    if (!Peek(b)) return false;
    ++position_;
    return true;
  }

  // A number in the stream's integer coding. A number cut short by the end
  // of the block fails and leaves the cursor at the end. A lone byte below
  // 32 reads as its own value, as the stream's reader takes it.
  bool ReadNumber(int32_t* v) {
    uint8_t b0 = 0;
    if (!ReadByte(&b0)) return false;
    size_t more = b0 == 255 ? 4 : b0 >= 247 ? 1 : 0;
    if (length_ - position_ < more) {
      position_ = length_;
      return false;
    }
    const uint8_t* p = bytes_ + position_;
    position_ += more;
    if (b0 < kFirstNumberByte) {
      *v = b0;
    } else if (b0 <= 246) {
      *v = int32_t(b0) - 139;
    } else if (b0 <= 250) {
      *v = (int32_t(b0) - 247) * 256 + p[0] + 108;
    } else if (b0 <= 254) {
      *v = -(int32_t(b0) - 251) * 256 - p[0] - 108;
    } else {
      *v = int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t length_;
  size_t position_ = 0;
};

bool IsInterpolation(uint16_t code) {
  return code == tth::INTERPOLATEH || code == tth::INTERPOLATEV;
}

}  // namespace

const TTH_CODE_INFO* TthCodeInfo(int32_t code) {
  return code >= 0 && code < tth::kCodeCount ? &kCodes[code] : nullptr;
}

// ---- TTH_COMMAND ----

void TTH_COMMAND::SetCode(int32_t newCode, int32_t count) {
  code = uint16_t(newCode);
  parameterCount = std::clamp(count, 0, kMaxParameters);
}

void TTH_COMMAND::CheckStem(TTH_INTERPRETER*) {}

int TTH_COMMAND::UsesAsReference(int32_t) const {
  return 0;
}

int TTH_COMMAND::MovesPoint(int32_t) const {
  return 0;
}

int TTH_COMMAND::IsVertical() const {
  return IsHorizontal() ? 0 : 1;
}

int32_t TTH_COMMAND::UsedParameters() const {
  return std::clamp(parameterCount, 0, kMaxParameters);
}

// ---- TTH_EMPTY_COMMAND ----

TTH_EMPTY_COMMAND::TTH_EMPTY_COMMAND(int32_t newCode) {
  const TTH_CODE_INFO* info = TthCodeInfo(newCode);
  SetCode(newCode, info ? info->parameters : 0);
  if (info) {
    pointParameters = info->pointParameters;
    stemPosition = info->stemPosition;
  }
}

void TTH_EMPTY_COMMAND::Execute(TTH_INTERPRETER*) {}

int32_t TTH_EMPTY_COMMAND::UsedPointParameters() const {
  return std::clamp(pointParameters, 0, UsedParameters());
}

void TTH_EMPTY_COMMAND::ShiftPoints(int32_t delta) {
  for (int32_t i = 0; i < UsedPointParameters(); ++i)
    parameters[i] = WrapAdd(parameters[i], delta);
}

void TTH_EMPTY_COMMAND::InsertPoints(int32_t at, int32_t count) {
  for (int32_t i = 0; i < UsedPointParameters(); ++i)
    if (parameters[i] >= at) parameters[i] = WrapAdd(parameters[i], count);
}

int TTH_EMPTY_COMMAND::RemovePoints(int32_t first, int32_t count) {
  if (count <= 0) return 0;
  const int64_t end = int64_t(first) + count;  // one past the removed range
  const int32_t n = UsedPointParameters();
  for (int32_t i = 0; i < n; ++i)
    if (parameters[i] >= first && parameters[i] < end) return 1;
  for (int32_t i = 0; i < n; ++i)
    if (parameters[i] >= end) parameters[i] = WrapSub(parameters[i], count);
  return 0;
}

void TTH_EMPTY_COMMAND::RemapStems(const int32_t* horizontalMap, int32_t horizontalCount,
                                   const int32_t* verticalMap, int32_t verticalCount) {
  if (stemPosition < 0 || stemPosition >= UsedParameters()) return;
  const int32_t* map = nullptr;
  int32_t mapCount = 0;
  if (code == tth::SINGLELINKV || code == tth::DOUBLELINKV) {
    map = horizontalMap;
    mapCount = horizontalCount;
  } else if (code == tth::SINGLELINKH || code == tth::DOUBLELINKH) {
    map = verticalMap;
    mapCount = verticalCount;
  }
  if (!map) return;
  int32_t& stem = parameters[stemPosition];
  if (stem < 0) return;
  // A stem the old table did not have is as missing as a deleted one.
  int32_t mapped = stem < mapCount ? map[stem] : -1;
  stem = mapped == -1 ? -2 : mapped;
}

// ---- TTH_BASIC_INTERPRETER ----

TTH_BASIC_INTERPRETER::~TTH_BASIC_INTERPRETER() {
  ResetProgram();
}

std::unique_ptr<TTH_COMMAND> TTH_BASIC_INTERPRETER::CreateCommand(int32_t code) {
  const TTH_CODE_INFO* info = TthCodeInfo(code);
  if (!info || !info->created) return nullptr;
  return std::make_unique<TTH_EMPTY_COMMAND>(code);
}

void TTH_BASIC_INTERPRETER::ReadProgram(const uint8_t* bytes, size_t length, int32_t pointOffset) {
  if (!bytes) return;
  ProgramCursor in(bytes, length);
  uint8_t first = 0;
  // A block that does not start with a number is not a program.
  if (!in.Peek(&first) || first < kFirstNumberByte) return;
  int32_t n = 0;
  if (!in.ReadNumber(&n)) return;

  // Every pass takes at least the code byte, so the block bounds the loop
  // whatever count it claims.
  for (int32_t i = 0; i < n && !in.AtEnd(); ++i) {
    uint8_t codeByte = 0;
    in.ReadByte(&codeByte);
    std::unique_ptr<TTH_COMMAND> command = CreateCommand(codeByte);
    if (!command) continue;
    bool cut = false;
    for (int32_t p = 0; p < command->UsedParameters(); ++p) {
      uint8_t next = 0;
      int32_t value = 0;
      if (!in.Peek(&next) || next < kFirstNumberByte || !in.ReadNumber(&value)) {
        cut = in.AtEnd();
        // The stored form may lack the rounding mode of an interpolation,
        // which then means no rounding. Other omitted parameters stay 0.
        if (IsInterpolation(command->code)) command->parameters[p] = -1;
        break;
      }
      command->parameters[p] = value;
    }
    command->ShiftPoints(pointOffset);
    commands.push_back(std::move(command));
    if (cut) return;
  }

  // The trailer: the end mark, then the zero point the program was written
  // with, which is not applied.
  int32_t ignored = 0;
  if (in.AtEnd() || !in.ReadNumber(&ignored) || in.AtEnd()) return;
  zero_point = SPOINT();
}

std::vector<uint8_t> TTH_BASIC_INTERPRETER::WriteProgram() const {
  if (commands.empty() || commands.size() > size_t(std::numeric_limits<int32_t>::max())) return {};
  const auto count = int32_t(commands.size());
  // Sized exactly, so that the stream never grows.
  int64_t size = BINSTREAM::IntSize(count) + BINSTREAM::IntSize(0) +
                 BINSTREAM::IntSize(zero_point.x) + BINSTREAM::IntSize(zero_point.y);
  for (const auto& command : commands) {
    size += 1;
    for (int32_t p = 0; p < command->UsedParameters(); ++p)
      size += BINSTREAM::IntSize(command->parameters[p]);
  }
  if (size > std::numeric_limits<int32_t>::max()) return {};

  BINSTREAM s{int32_t(size)};
  s.WriteInt(count);
  for (const auto& command : commands) {
    s.WriteByte(uint8_t(command->code & 0xFF));
    for (int32_t p = 0; p < command->UsedParameters(); ++p)
      s.WriteInt(command->parameters[p]);
  }
  s.WriteInt(0);
  s.WriteInt(zero_point.x);
  s.WriteInt(zero_point.y);
  // A buffer that could not be had leaves nothing worth returning.
  if (s.GetSize() != size || s.Capacity() != size) return {};
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + size);
}

void TTH_BASIC_INTERPRETER::ResetProgram() {
  commands.clear();
}

void TTH_BASIC_INTERPRETER::LoadProgram(const GLYPH* glyph) {
  if (!glyph) return;
  ResetProgram();
  ReadProgram(glyph->hintingProgram, 0);
}
