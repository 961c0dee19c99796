/*
 * Hands out fixed PostScript lines of a Type 1 font by block number and line index. A caller asks
 * for a block's line count, then for its lines from 0 up. Both functions first send Multiple
 * Master blocks to their own writer and look the others up in the constant tables here. No state
 * is kept between calls, so blocks may be requested in any order.
 */
#include "formats/t1_writer.h"

namespace {

// The mark pushed by the last line stays on the operand stack until the cleartomark block removes
// it, so that block must follow this one in the font, after the zeros.
constexpr const char* kClosing[] = {"end",
                                    "end",
                                    "readonly put",
                                    "put",
                                    "dup /FontName get exch definefont pop",
                                    "mark currentfile closefile"};

constexpr const char* kZeros[] = {
    "0000000000000000000000000000000000000000000000000000000000000000"};

constexpr const char* kCleartomark[] = {"cleartomark"};

// OtherSubrs 0 to 2 (flex) are left empty; 3 is the hint-replacement
// procedure as published with the format, which asks the interpreter's
// internal dictionary for its lock procedure.
constexpr const char* kOtherSubrs[] = {"/OtherSubrs",
                                       "[ { } { } { }",
                                       "{",
                                       "systemdict /internaldict known not",
                                       "{pop 3}",
                                       "{1183615869 systemdict /internaldict get exec",
                                       "dup /startlock known",
                                       "{/startlock get exec}",
                                       "{dup /strtlck known",
                                       "{/strtlck get exec}",
                                       "{pop 3}",
                                       "ifelse}",
                                       "ifelse}",
                                       "ifelse",
                                       "} executeonly",
                                       "] noaccess def"};

constexpr const char* kEmptyOtherSubrs[] = {"{ } { } { } { } { } { } { } { } { } { }"};

constexpr const char* kOtherSubrsComments[] = {
    "% Copyright (c) 1987-1990 Adobe Systems Incorporated.", "% All Rights Reserved.",
    "% This code to be used for hint replacement only"};

// A view that owns nothing: the tables have static storage, so the pointers outlive each copy.
struct LineBlock {
  const char* const* lines;
  int count;
};

// N comes from the array type, so adding a line to a table updates its count: kClosing gives 6.
template <size_t N>
constexpr LineBlock Block(const char* const (&lines)[N]) {
  return {lines, static_cast<int>(N)};
}

// The blocks kept here; the Multiple Master ones come from their writer.
LineBlock OwnBlock(int block) {
  switch (block) {
    case kT1Closing:
      return Block(kClosing);
    case kT1Zeros:
      return Block(kZeros);
    case kT1Cleartomark:
      return Block(kCleartomark);
    case kT1OtherSubrs:
      return Block(kOtherSubrs);
    case kT1EmptyOtherSubrs:
      return Block(kEmptyOtherSubrs);
    case kT1OtherSubrsComments:
      return Block(kOtherSubrsComments);
    default:
      // With count 0, T1FixedLine rejects every index before it could touch the null pointer.
      return {nullptr, 0};
  }
}

bool IsMMBlock(int block) {
  return block == kT1MMFindfont || block == kT1MMProcedures || block == kT1MMComments;
}

}  // namespace

int T1FixedLineCount(int block) {
  if (IsMMBlock(block)) return T1MMProcedureLineCount(block);
  return OwnBlock(block).count;
}

const char* T1FixedLine(int block, int i) {
  if (IsMMBlock(block)) return T1MMProcedureLine(block, i);
  const LineBlock b = OwnBlock(block);
  // For kClosing, 0 to 5 pass and 6 gives null.
  if (i < 0 || i >= b.count) return nullptr;
  return b.lines[i];
}
