// What Knotwork's sources share: the Type 2 charstring operators that the
// charstring builder and the subroutinizer write, the 16-bit glyph limit of
// the store and the Type 1 reader, the Type 1 reader's key id of StdVW
// (the row of the key table in kw_t1_parser.cpp), and pi for the Euro.
#pragma once

#include <cstdint>

#include "granary/knotwork.h"

// Type 2 operators.
inline constexpr int kOpHstem = 1;
inline constexpr int kOpVstem = 3;
inline constexpr int kOpVmoveto = 4;
inline constexpr int kOpRlineto = 5;
inline constexpr int kOpHlineto = 6;
inline constexpr int kOpVlineto = 7;
inline constexpr int kOpRrcurveto = 8;
inline constexpr int kOpSeparator = 9;
inline constexpr int kOpCallsubr = 10;
inline constexpr int kOpReturn = 11;
inline constexpr int kOpEndchar = 14;
inline constexpr int kOpHstemhm = 18;
inline constexpr int kOpHintmask = 19;
inline constexpr int kOpCntrmask = 20;
inline constexpr int kOpRmoveto = 21;
inline constexpr int kOpHmoveto = 22;
inline constexpr int kOpVstemhm = 23;
inline constexpr int kOpRcurveline = 24;
inline constexpr int kOpRlinecurve = 25;
inline constexpr int kOpVvcurveto = 26;
inline constexpr int kOpHhcurveto = 27;
inline constexpr int kOpCallgsubr = 29;
inline constexpr int kOpVhcurveto = 30;
inline constexpr int kOpHvcurveto = 31;
inline constexpr int kOpDotsection = KwEscape(0);
inline constexpr int kOpHflex = KwEscape(34);
inline constexpr int kOpFlex = KwEscape(35);
inline constexpr int kOpHflex1 = KwEscape(36);
inline constexpr int kOpFlex1 = KwEscape(37);

// Glyph indexes and INDEX counts are 16-bit.
inline constexpr int32_t kMaxGlyphs = 65535;

inline constexpr int kKeyStdVW = 34;

inline constexpr double kPi = 3.14159265358979323846;
