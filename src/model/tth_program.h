// Visual TrueType hinting programs: the command record, the light program
// holder that reads and writes the byte form a glyph stores its program in,
// and the generic command that knows which of its parameters are points and
// which is a stem. The hinting subsystem derives its executing interpreter and
// command classes from these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/points.h"

class GLYPH;
class TTH_INTERPRETER;

// Command codes; scripts see them under these names. Codes without a command
// class are named but never created.
namespace tth {
enum : uint16_t {
  NOTHING = 0,
  ALIGNTOP = 1,
  ALIGNBOTTOM = 2,
  SINGLELINKH = 3,
  SINGLELINKV = 4,
  DOUBLELINKH = 5,
  DOUBLELINKV = 6,
  ALIGNH = 7,
  ALIGNV = 8,
  POINTTORINGH = 9,
  POINTTORINGV = 10,
  RINGTOGRIDH = 11,
  RINGTOGRIDV = 12,
  INTERPOLATEH = 13,
  INTERPOLATEV = 14,
  POINTTORINGXY = 15,
  RINGLINKH = 16,
  RINGLINKV = 17,
  RINGINTERPOLATEH = 18,
  RINGINTERPOLATEV = 19,
  MIDDLEDELTAH = 20,
  MIDDLEDELTAV = 21,
  FINALDELTAH = 22,
  FINALDELTAV = 23,
};
constexpr int32_t kCodeCount = 24;
}  // namespace tth

// What the program model knows about one command code.
struct TTH_CODE_INFO {
  const char* name;
  int8_t created;          // 1 when the code has a command class (the factories make it)
  int8_t horizontal;       // 1 moves along x, 0 along y, -1 for codes without a class
  int8_t parameters;       // parameter count; the point parameters come first
  int8_t pointParameters;  // how many of them are outline points
  int8_t stemPosition;     // 0-based position of the stem parameter; -1 for none
  int8_t sortRank;         // position class when a program is sorted, lowest first
};

// The entry of a code in the command table; null for codes beyond it.
const TTH_CODE_INFO* TthCodeInfo(int32_t code);

class TTH_COMMAND {
 public:
  static constexpr int kMaxParameters = 6;

  uint16_t code = 0;
  int32_t parameterCount = 0;  // fixed by the code; at most kMaxParameters
  // The first parameterCount are the command's parameters. While a program is
  // sorted the sixth holds the command's position before the sort.
  int32_t parameters[kMaxParameters] = {};

  TTH_COMMAND() = default;
  TTH_COMMAND(const TTH_COMMAND&) = default;
  TTH_COMMAND& operator=(const TTH_COMMAND&) = default;

  virtual ~TTH_COMMAND() = default;
  // Sets the code (its low 16 bits) and the parameter count (kept within
  // 0..kMaxParameters).
  virtual void SetCode(int32_t newCode, int32_t count);
  // Applies the command to the interpreter's scaled outline.
  virtual void Execute(TTH_INTERPRETER* interpreter) = 0;
  // Prepares the stem parameter before execution; nothing here.
  virtual void CheckStem(TTH_INTERPRETER* interpreter);
  // Nonzero when the command reads the point as a reference; 0 here.
  virtual int UsesAsReference(int32_t point) const;
  // Nonzero when the command moves the point; 0 here.
  virtual int MovesPoint(int32_t point) const;
  // 1 when the command moves points along x.
  virtual int IsHorizontal() const = 0;
  // The negation of IsHorizontal unless a class says otherwise.
  virtual int IsVertical() const;
  // Adds delta to every point parameter (wrapping, never overflowing).
  virtual void ShiftPoints(int32_t delta) = 0;

  // parameterCount kept within 0..kMaxParameters, for loops over the parameters.
  int32_t UsedParameters() const;
};

// The generic command of a bare program holder: it knows which parameters are
// points and which is a stem, and executes as nothing.
class TTH_EMPTY_COMMAND : public TTH_COMMAND {
 public:
  int32_t pointParameters = 0;  // the first ones of the parameters
  int32_t stemPosition = -1;    // 0-based; -1 when the command has no stem

  TTH_EMPTY_COMMAND() = default;
  // Code, parameter count, point parameters and stem position from the
  // command table; every parameter 0.
  explicit TTH_EMPTY_COMMAND(int32_t code);

  void Execute(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 0; }
  int IsVertical() const override { return 0; }
  void ShiftPoints(int32_t delta) override;

  // Every point parameter at or above `at` grows by count.
  void InsertPoints(int32_t at, int32_t count);
  // 1 when a point parameter lies in first..first + count - 1 (the caller
  // then discards the whole program; nothing is changed); otherwise every
  // point parameter at or above first + count drops by count and the result
  // is 0. A count of 0 or less changes nothing.
  int RemovePoints(int32_t first, int32_t count);
  // Maps the stem parameter through the map of its direction (horizontal
  // stems for SINGLELINKV and DOUBLELINKV, vertical stems for SINGLELINKH and
  // DOUBLELINKH), indexed by old stem index. A new index of -1 (deleted stem)
  // and an old index the map does not cover are stored as -2, the stem is
  // missing. Negative stems, commands without a stem and directions whose map
  // is null are left alone.
  void RemapStems(const int32_t* horizontalMap, int32_t horizontalCount, const int32_t* verticalMap,
                  int32_t verticalCount);

  // The number of point parameters within the used parameters.
  int32_t UsedPointParameters() const;
};

// A program: commands in program order, with the byte form a glyph stores.
class TTH_BASIC_INTERPRETER {
 public:
  std::vector<std::unique_ptr<TTH_COMMAND>> commands;
  SPOINT zero_point;  // the origin the executing interpreter subtracts

  TTH_BASIC_INTERPRETER() = default;
  TTH_BASIC_INTERPRETER(const TTH_BASIC_INTERPRETER&) = delete;
  TTH_BASIC_INTERPRETER& operator=(const TTH_BASIC_INTERPRETER&) = delete;
  virtual ~TTH_BASIC_INTERPRETER();

  // A new command for the code with its code, parameter count and table data
  // set and its parameters 0; null for a code without a command class.
  virtual std::unique_ptr<TTH_COMMAND> CreateCommand(int32_t code);

  // Parses a stored program and appends its commands (the program is not
  // cleared), each with its point parameters shifted by pointOffset. Never
  // reads outside the block; damaged data yields whatever commands could be
  // read. Null bytes: nothing happens.
  void ReadProgram(const uint8_t* bytes, size_t length, int32_t pointOffset);
  void ReadProgram(const std::vector<uint8_t>& bytes, int32_t pointOffset) {
    ReadProgram(bytes.data(), bytes.size(), pointOffset);
  }
  // The stored form of the program; empty for an empty program.
  std::vector<uint8_t> WriteProgram() const;
  // Deletes every command.
  void ResetProgram();
  // ResetProgram, then ReadProgram of the glyph's stored program at point
  // offset 0. Nothing for a null glyph.
  void LoadProgram(const GLYPH* glyph);
};
