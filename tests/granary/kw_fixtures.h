// Small Type 1 font programs for the Knotwork tests, written as t1disasm text
// and assembled by t1asm. A test changes the piece it is about and keeps the
// rest of a valid font.
#pragma once

#include <string>

#include "support/knotwork_host.h"

namespace kwtest {

struct FixtureText {
  std::string header = "%!PS-AdobeFont-1.0: Fixture-Regular 001.000\n";
  std::string font_info =
      "/version (001.000) readonly def\n"
      "/Notice (Fixture notice) readonly def\n"
      "/FullName (Fixture Regular) readonly def\n"
      "/FamilyName (Fixture) readonly def\n"
      "/Weight (Regular) readonly def\n"
      "/ItalicAngle 0 def\n"
      "/isFixedPitch false def\n"
      "/UnderlinePosition -100 def\n"
      "/UnderlineThickness 50 def\n";
  // Keys of the font dictionary after FontInfo.
  std::string top =
      "/FontName /Fixture-Regular def\n"
      "/PaintType 0 def\n"
      "/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n";
  std::string encoding =
      "/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\n"
      "dup 32 /space put\n"
      "dup 65 /A put\n"
      "readonly def\n";
  std::string bbox = "/FontBBox {0 -10 500 700} readonly def\n";
  // Keys of the Private dictionary after the RD/ND/NP procedures.
  std::string private_keys =
      "/BlueValues [-15 0 500 515] def\n"
      "/BlueScale 0.039625 def\n"
      "/StdHW [50] def\n"
      "/StdVW [80] def\n"
      "/MinFeature{16 16}def\n"
      "/password 5839 def\n";
  std::string subrs =
      "/Subrs 2 array\n"
      "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
      "dup 1 {\n\treturn\n\t} NP\n"
      "ND\n";
  std::string charstrings =
      "/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND\n"
      "/space {\n\t0 250 hsbw\n\tendchar\n\t} ND\n"
      "/A {\n\t0 500 hsbw\n\t0 0 rmoveto\n\t250 700 rlineto\n\t250 -700 rlineto\n"
      "\tclosepath\n\tendchar\n\t} ND\n";
  int charstring_count = 3;

  std::string Text() const {
    return header + "10 dict begin\n/FontInfo 9 dict dup begin\n" + font_info +
           "end readonly def\n" + top + encoding + bbox +
           "currentdict end\ncurrentfile eexec\n"
           "dup /Private 8 dict dup begin\n"
           "/RD{string currentfile exch readstring pop}executeonly def\n"
           "/ND{noaccess def}executeonly def\n"
           "/NP{noaccess put}executeonly def\n" +
           private_keys + subrs + "2 index /CharStrings " + std::to_string(charstring_count) +
           " dict dup begin\n" + charstrings +
           "end\nend\nreadonly put\nnoaccess put\n"
           "dup /FontName get exch definefont pop\n"
           "mark currentfile closefile\ncleartomark\n";
  }
  // The assembled program (binary eexec, raw, as the .t1 files).
  std::string Program(Eexec form = Eexec::kBinary) const { return Assemble(Text(), form); }
};

}  // namespace kwtest
