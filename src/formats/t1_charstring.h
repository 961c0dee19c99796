// One Type 1 charstring or subroutine body being built: numbers in the
// charstring number coding, commands, stems (with the stem-triplet forms),
// hint replacement calls, and the Multiple Master forms in which every value
// that differs between masters passes through a blend subroutine.
#pragma once

#include <cstdint>
#include <vector>

#include "model/hints.h"
#include "model/points.h"

class GLYPH;
class T1ESTREAM;

namespace t1cs {
// Command bytes; the two-byte commands are 12 followed by the second byte.
constexpr uint8_t kHStem = 1, kVStem = 3, kVMoveTo = 4, kRLineTo = 5, kHLineTo = 6,
                  kVLineTo = 7, kRRCurveTo = 8, kClosePath = 9, kCallSubr = 10, kReturn = 11,
                  kEscape = 12, kHsbw = 13, kEndChar = 14, kRMoveTo = 21, kHMoveTo = 22,
                  kVHCurveTo = 30, kHVCurveTo = 31;
constexpr uint8_t kVStem3 = 1, kHStem3 = 2, kSeac = 6, kCallOtherSubr = 16, kPop = 17,
                  kSetCurrentPoint = 33;
// The subroutine that blends one value; 6, 7, 8 and 9 blend 2, 3, 4 and 6.
constexpr int32_t kBlendSubr1 = 5;
// The hint replacement subroutine.
constexpr int32_t kHintReplacementSubr = 4;
// How many blend subroutines (from kBlendSubr1 on, each with its OtherSubr
// from 14 on) a font of n masters has: the arguments of one blend must stay
// within the interpreter's operand stack. 0 for one master.
int BlendSubrCount(int32_t n);
}  // namespace t1cs

class T1ECHARSTRING {
 public:
  // Room reserved at construction; a longer charstring grows the buffer.
  static constexpr size_t kReserved = 30000;

  explicit T1ECHARSTRING(int32_t masterCount);

  // Moves the cursor back to the start; the triplet buffers and counters stay.
  void Reset();
  void AddByte(uint8_t byte);
  // 12 followed by the second byte of a two-byte command.
  void AddEscape(uint8_t second);
  // The first n bytes of "123456789".
  void AddLenIV(int32_t n);
  void AddNumber(int32_t value);
  // The bytes written so far (the encoder is left empty).
  std::vector<uint8_t> Detach();
  size_t Size() const { return buffer_.size(); }
  const uint8_t* Bytes() const { return buffer_.data(); }

  // Per-master values: masterCount entries each. A null previous stands for
  // zeros.
  void AddBlend1(const int32_t* values);
  void AddDelta1(const int32_t* previous, const int32_t* current);
  void AddBlend2(const int32_t* previousA, const int32_t* currentA, const int32_t* previousB,
                 const int32_t* currentB);
  // 1 when no master's y changes, 2 when some y changes but no x, else 0.
  int Classify(const SPOINT* previous, const SPOINT* current) const;
  void AddLineOrMove(const SPOINT* previous, const SPOINT* current, int line);
  // A curve from the previous points through control1 and control2 to end,
  // each masterCount points.
  void AddCurve(const SPOINT* previous, const SPOINT* end, const SPOINT* control1,
                const SPOINT* control2);

  // Stems from the stream's hHints and vHints. glyphHints is the number of
  // hints of that direction in the glyph (a triplet needs exactly three);
  // sideBearings holds one x per master (one with the instance flag).
  void AddHStem(int32_t hint, int32_t glyphHints, int instance, const T1ESTREAM& stream);
  void AddVStem(int32_t hint, int32_t glyphHints, const int32_t* sideBearings, int instance,
                const T1ESTREAM& stream);
  int IsHStem3();
  int IsVStem3();
  void AddHStem3(int instance);
  void AddVStem3(const int32_t* sideBearings, int instance);
  // Empties both triplet buffers.
  void ClearTriplets();

  // Before node `key`, or with a negative key before the closing path of the
  // contour whose last node is -key (the replace points of the glyph's
  // table): calls the next subroutine of the stream's hint list `list` when
  // the table has a replace point there. A glyph that reaches more replace
  // points than its list holds stops calling.
  void ReplaceHints(const GLYPH& glyph, int32_t key, int32_t list, const T1ESTREAM& stream);

  int32_t masterCount = 1;
  int32_t replacementCount = 0;
  HINTROW hTriplet[3];
  HINTROW vTriplet[3];
  int32_t hTripletCount = 0;
  int32_t vTripletCount = 0;

 private:
  // k values (per master) through the blend subroutine for k: the master-0
  // values, then each value's differences of masters 1 to n - 1.
  void AddBlended(const int32_t* const* values, int k);
  // Six values as rrcurveto and the stem triplets take them.
  void AddSixValues(const int32_t* const* six, bool same);
  // The six values of a triplet, positions relative to the side bearings
  // (none for horizontal stems).
  void AddStem3(const HINTROW* triplet, const int32_t* sideBearings, int instance);

  std::vector<uint8_t> buffer_;
};
