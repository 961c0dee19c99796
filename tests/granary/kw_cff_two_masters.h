// A two-master CFF made in code, for the reader's tests and its fuzz seeds.
// One Weight axis from 100 to 900, a master at each end. The NDV procedure
// maps the user's weight to n = (weight - 100) / 800, the CDV procedure n to
// the masters' weights 1 - n and n, both through the transient array. Blends
// in the Top DICT (ItalicAngle 0 to -10), the Private DICT (defaultWidthX 500
// to 700, nominalWidthX 100 to 200) and glyph A (width operand 300 to 400,
// left edge 50 to 100); the DICT's own design vector is the light master's.
#pragma once

#include <string>

#include "granary/kw_cff_build.h"

namespace cfftest {

inline Bytes TwoMasterCff() {
  auto text = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
  FontSpec spec;
  spec.name = "TwoMasters";
  const Bytes ndv = T2("2 0 1 load 0 get 100 sub 800 div 0 put 1 0 0 1 store endchar");
  const Bytes cdv = T2("1 0 1 load 1 0 get sub 1 put 0 get 2 put 0 0 1 2 store endchar");
  spec.strings = {text(ndv), text(cdv), "Weight"};
  // MultipleMaster: masters, the design vector, lenBuildCharArray, NDV, CDV.
  spec.top.Int(2).Int(100).Int(3).Int(391).Int(392).Op(Esc(24));
  spec.top.Int(393).Op(Esc(26));
  spec.top.Raw({31}).Raw(T2("0 -10 1 blend endchar")).Op(Esc(2));
  spec.private_dict.Raw({31}).Raw(T2("500 200 1 blend endchar")).Op(20);
  spec.private_dict.Raw({31}).Raw(T2("100 100 1 blend endchar")).Op(21);
  spec.charstrings = {T2("endchar"), T2("300 50 100 50 2 blend 0 rmoveto 400 0 rlineto 0 600 "
                                        "rlineto -400 0 rlineto endchar")};
  spec.charset = {0, 0, 34};  // A
  return BuildCff(spec);
}

}  // namespace cfftest
