// The parts of a Type 1 program that only a Multiple Master font written with
// all its masters carries: the blend entries of the font dictionary, the
// per-master Private values, the blend OtherSubrs, and the PostScript
// procedures that make instances of the font in an interpreter.
#include <algorithm>
#include <iterator>
#include <string>

#include <strings.h>

#include "formats/ps_keywords.h"
#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "model/points.h"

namespace {

// Procedure text written into every Multiple Master program. It is ours: a
// makeblendedfont for interpreters that lack the operator, and a findfont
// that makes an instance from a name of the form Base_v1_v2.

const char* const kMMComments[] = {
    "% Instances of this Multiple Master font: makeblendedfont (font weights)",
    "% and findfont of Base_v1_v2... (design coordinates between underscores)",
};

// font weights makeblendedfont font: a copy of the font (without its FID)
// whose WeightVector is the given array, whose $Blend blends with those
// weights (the blend OtherSubrs call it), whose FontBBox and Private values are
// the blends of the per-master values of its Blend dictionary: numbers are
// the sums of value times weight, arrays are blended entry by entry, and a
// list of booleans (ForceBold) is true when the weights of the masters that
// say true reach the Private ForceBoldThreshold (0.5 without one). BlueShift
// and BlueFuzz are rounded, since interpreters read them as integers.
// Defined in userdict only when no makeblendedfont is known.
const char* const kMMProcedures[] = {
    "/makeblendedfont where { pop } {",
    "userdict /makeblendedfont {",
    "12 dict begin",
    "/wv exch def /fd exch def",
    "/sum { 0 exch 0 exch { wv 2 index get mul 3 -1 roll add exch 1 add } forall pop } bind def",
    "/bold { 0 exch 0 exch { { wv 1 index get 3 -1 roll add exch } if 1 add } forall pop",
    "thr ge } bind def",
    "/blend { dup length 0 gt {",
    "dup 0 get type dup /arraytype eq exch /packedarraytype eq or",
    "{ [ exch { blend } forall ] }",
    "{ dup 0 get type /booleantype eq { bold } { sum } ifelse } ifelse",
    "} if } def",
    "/thr 0.5 def",
    "/nf fd length 2 add dict def",
    "fd { 1 index /FID ne { nf 3 1 roll put } { pop pop } ifelse } forall",
    "nf /WeightVector wv put",
    "/n wv length def",
    "n 1 gt { nf /$Blend [ wv 1 get /mul cvx n 2 eq { /add cvx } { /exch cvx",
    "2 1 n 2 sub { wv exch get /mul cvx /add cvx /exch cvx } for",
    "wv n 1 sub get /mul cvx /add cvx /add cvx } ifelse ] cvx bind put } if",
    "fd /Blend known {",
    "/bd fd /Blend get def",
    "bd /FontBBox known { nf /FontBBox [ bd /FontBBox get { blend } forall ] put } if",
    "bd /Private known fd /Private known and {",
    "/pd fd /Private get def",
    "/np pd length bd /Private get length add 1 add dict def",
    "pd { np 3 1 roll put } forall",
    "pd /ForceBoldThreshold known { /thr pd /ForceBoldThreshold get def } if",
    "bd /Private get { blend np 3 1 roll put } forall",
    "[ /BlueShift /BlueFuzz ] { np 1 index known",
    "{ np exch 2 copy get round cvi put } { pop } ifelse } forall",
    "nf /Private np put",
    "} if",
    "} if",
    "nf",
    "end",
    "} bind put",
    "} ifelse",
};

// findfont, installed once in userdict: a name the interpreter does not know
// yet, of the form Base_v1_v2... where Base is an available Multiple Master
// font and the parts between underscores include one number per axis (parts
// that are no numbers, such as the axis short names of our instance names,
// are skipped), becomes the instance at that design position: the font's
// NormalizeDesignVector and ConvertDesignVector give the weights,
// makeblendedfont the font, and definefont registers it under the name.
// Every other name goes to the findfont that was there before.
const char* const kMMFindfont[] = {
    "userdict /MMInstances known not {",
    "userdict /MMInstances 12 dict dup begin",
    "/origfindfont /findfont load def",
    "/numchar { dup 48 ge 1 index 57 le and exch dup 43 eq exch dup 45 eq exch 46 eq",
    "or or or } bind def",
    "/tonumber { dup length 0 gt 1 index { numchar and } forall {",
    "token { exch length 0 eq 1 index type dup /integertype eq exch /realtype eq or and",
    "{ true } { pop false } ifelse } { false } ifelse",
    "} { pop false } ifelse } bind def",
    "/numbers { [ exch {",
    "(_) search { exch pop tonumber { exch } if } { tonumber { } if exit } ifelse",
    "} loop ] } bind def",
    "/available { FontDirectory 1 index known { pop true } {",
    "/resourcestatus where { pop /Font resourcestatus { pop pop true } { false } ifelse }",
    "{ pop false } ifelse } ifelse } bind def",
    "/instance {",
    "userdict /MMInstances get begin 10 dict begin",
    "/key exch def /result false def",
    "key type dup /nametype eq exch /stringtype eq or",
    "FontDirectory key known not and {",
    "/s key dup length string cvs def",
    "0 1 s length 1 sub { /i exch def",
    "s i get 95 eq {",
    "/base s 0 i getinterval cvn def",
    "base available { /fd base origfindfont def",
    "fd /NormalizeDesignVector known fd /ConvertDesignVector known and",
    "fd /FontInfo known and { fd /FontInfo get /BlendDesignMap known } { false } ifelse {",
    "/v s i 1 add s length i sub 1 sub getinterval numbers def",
    "v length fd /FontInfo get /BlendDesignMap get length eq {",
    "/w [ v aload pop fd /NormalizeDesignVector get exec",
    "fd /ConvertDesignVector get exec ] def",
    "fd w makeblendedfont dup wcheck { dup /FontName s cvn put } if",
    "s cvn exch definefont /result true def exit",
    "} if } if } if } if } for",
    "} if",
    "result { true } { false } ifelse end end",
    "} bind def",
    "end put",
    "userdict /findfont { dup userdict /MMInstances get /instance get exec",
    "{ exch pop } { userdict /MMInstances get /origfindfont get exec } ifelse } bind put",
    "} if",
};

template <size_t N>
constexpr int LineCount(const char* const (&)[N]) {
  return int(N);
}

// Master m's weight, master 0's when the vector is shorter.
double MasterWeight(const WEIGHTVECTOR& w, int m) {
  return m < w.count && m < WEIGHTVECTOR::kMaxMasters ? w.x[m] : w.x[0];
}

// Multiple Master axis types the format knows by name.
const char* KnownAxisType(const char* name) {
  static const char* const kTypes[][2] = {
      {"weight", "/Weight"}, {"width", "/Width"}, {"opticalsize", "/OpticalSize"}};
  for (const auto& t : kTypes) {
    if (strcasecmp(name, t[0]) == 0) return t[1];
  }
  return nullptr;
}

// "[ ", what items writes, "] ".
template <typename ITEMS>
void WriteList(T1ESTREAM& s, const ITEMS& items) {
  s.WriteToken("[", 0);
  items();
  s.WriteToken("]", 0);
}

// The keyword, a list and "def", ending the line.
template <typename ITEMS>
void WriteListDef(T1ESTREAM& s, int keyword, const ITEMS& items) {
  s.WriteKeyword(keyword, 0);
  WriteList(s, items);
  s.WriteKeyword(ps::kDef, 1);
}

}  // namespace

int T1MMProcedureLineCount(int block) {
  switch (block) {
    case kT1MMFindfont:
      return LineCount(kMMFindfont);
    case kT1MMProcedures:
      return LineCount(kMMProcedures);
    case kT1MMComments:
      return LineCount(kMMComments);
    default:
      return 0;
  }
}

const char* T1MMProcedureLine(int block, int i) {
  if (i < 0 || i >= T1MMProcedureLineCount(block)) return nullptr;
  switch (block) {
    case kT1MMFindfont:
      return kMMFindfont[i];
    case kT1MMProcedures:
      return kMMProcedures[i];
    case kT1MMComments:
      return kMMComments[i];
    default:
      return nullptr;
  }
}

void T1ESTREAM::WriteMMFontDict(FONT& font) {
  if (!font.mm_space || FontMasters(font) < 2) {
    WriteFontDict(font);
    return;
  }
  const MMSPACE& mm = *font.mm_space;
  const int n = FontMasters(font);
  const int axes = std::clamp(mm.axis_count, 0, MMSPACE::kMaxAxes);
  const WEIGHTVECTOR& current = font.info.weight_vector;

  WriteHeader(font, 0);

  WriteKeyword(ps::kWeight, 0);
  const char* weightName = font.info.weight.Get();
  if (mm.FindAxis("weight") >= 0)
    WriteStringDef("All");
  else
    WriteStringDef(weightName && *weightName ? weightName : "Roman");

  WriteListDef(*this, ps::kBlendDesignPositions, [&] {
    for (int m = 0; m < n; ++m)
      WriteList(*this, [&] {
        for (int a = 0; a < axes; ++a)
          WriteReal(mm.masters[m].position[a], 3, 0);
      });
  });

  WriteListDef(*this, ps::kBlendDesignMap, [&] {
    for (int a = 0; a < axes; ++a)
      WriteList(*this, [&] {
        const int points = std::min(mm.design_map_count[a], MMSPACE::kMaxDesignPoints);
        for (int i = 0; i < points; ++i)
          WriteList(*this, [&] {
            WriteReal(mm.design_map[a][i].design, 1, 0);
            WriteReal(mm.design_map[a][i].normalized, 1, 0);
          });
      });
  });

  WriteListDef(*this, ps::kBlendAxisTypes, [&] {
    for (int a = 0; a < axes; ++a) {
      const char* name = mm.axes[a] ? mm.axes[a]->name : "";
      if (const char* known = KnownAxisType(name)) {
        WriteToken(known, 0);
      } else if (!WriteName(name, 0)) {
        // A name of delimiters alone would leave the list an entry short.
        WriteToken(("/Axis" + std::to_string(a + 1)).c_str(), 0);
      }
    }
  });
  WriteToken("end readonly def", 1);

  WriteListDef(*this, ps::kWeightVector, [&] {
    for (int m = 0; m < n; ++m)
      WriteReal(MasterWeight(current, m), 4, 0);
  });

  WriteFontName(font, 0);

  // $Blend: a master-0 value and the differences of masters 1..n-1 below it
  // become the value plus each difference times its master's weight.
  WriteToken("/$Blend {", 0);
  WriteReal(MasterWeight(current, 1), 4, 0);
  if (n == 2) {
    WriteToken("mul add", 0);
  } else {
    WriteToken("mul exch", 0);
    for (int m = 2; m <= n - 2; ++m) {
      WriteReal(MasterWeight(current, m), 4, 0);
      WriteToken("mul add exch", 0);
    }
    WriteReal(MasterWeight(current, n - 1), 4, 0);
    WriteToken("mul add add", 0);
  }
  WriteToken("} bind def", 1);

  WriteFontMatrix(font);

  WriteToken("/Blend 3 dict dup begin", 1);
  WriteKeyword(ps::kFontBBox, 0);
  WriteToken("{", 0);
  for (int corner = 0; corner < 4; ++corner) {
    WriteToken("{", 0);
    for (int m = 0; m < n; ++m) {
      const SRECT& box = masters.masters[m].font_bbox;
      const int16_t corners[4] = {box.xMin, box.yMin, box.xMax, box.yMax};
      WriteClampedInt(corners[corner], -4000, 4000, 0);
    }
    WriteToken("}", 0);
  }
  WriteToken("}", 0);
  WriteKeyword(ps::kDef, 1);
  WriteToken("/Private 14 dict def", 1);
  WriteToken("end def", 1);

  WriteLines(kT1MMComments, 0, -1, 1);
  WriteLines(kT1MMProcedures, 0, -1, 1);

  WriteNormalizeDesignVector(mm);
  WriteConvertDesignVector(mm);

  WriteLines(kT1MMFindfont, 0, -1, 1);
  BeginEexec();
}

// Design coordinates on the stack (the first axis deepest) become normalized
// ones, each by the linear segments of its axis' design map, extrapolating
// along the end segments.
void T1ESTREAM::WriteNormalizeDesignVector(const MMSPACE& mm) {
  const int axes = std::clamp(mm.axis_count, 0, MMSPACE::kMaxAxes);
  WriteToken("/NormalizeDesignVector {", 1);
  for (int a = 0; a < axes; ++a) {
    // Bring this axis' coordinate to the top.
    if (axes == 2) {
      WriteToken("exch", 1);
    } else {
      WriteInt(axes, 0);
      WriteInt(axes - 1, 0);
      WriteToken("roll", 1);
    }
    const int points = std::min(mm.design_map_count[a], MMSPACE::kMaxDesignPoints);
    if (points < 2) continue;  // no map: the coordinate stays as it is
    const MMDESIGNPOINT* map = mm.design_map[a];
    // The segment from point j - 1 to point j; its last token ends the line
    // when newline is set.
    auto segment = [&](int j, int newline) {
      const int32_t d0 = RoundHalfDown(map[j - 1].design);
      const int32_t d1 = RoundHalfDown(map[j].design);
      const double v0 = map[j - 1].normalized;
      const double v1 = map[j].normalized;
      if (v1 == v0 || d1 == d0) {
        WriteToken("pop", 0);
        WriteReal(v1, 5, newline);
        return;
      }
      WriteInt(d0, 0);
      WriteToken("sub", 0);
      WriteReal((double(d1) - double(d0)) / (v1 - v0), 5, 0);
      if (v0 == 0.0) {
        WriteToken("div", newline);
        return;
      }
      WriteToken("div", 0);
      WriteReal(v0, 5, 0);
      WriteToken("add", newline);
    };
    const int k = points - 1;
    for (int j = 1; j <= k - 1; ++j) {
      WriteToken("dup", 0);
      WriteInt(RoundHalfDown(map[j].design), 0);
      WriteToken("le {", 0);
      segment(j, 0);
      WriteToken("} {", 1);
    }
    segment(k, k == 1);
    for (int j = 1; j < k; ++j)
      WriteToken("} ifelse", j == k - 1);
  }
  WriteToken("} bind def", 1);
}

// Normalized coordinates on the stack become the weights of the masters, each
// the product over the axes of x or 1 - x by the master's side of the axis.
void T1ESTREAM::WriteConvertDesignVector(const MMSPACE& mm) {
  const int axes = std::clamp(mm.axis_count, 0, MMSPACE::kMaxAxes);
  const int n = std::clamp(mm.master_count, 1, MMSPACE::kMaxMasters);
  WriteToken("/ConvertDesignVector {", 1);
  if (n == 2) {
    WriteToken(mm.masters[0].position[0] != 0.0 ? "dup 1 exch sub" : "dup 1 exch sub exch", 1);
  } else {
    for (int m = 0; m < n; ++m) {
      for (int a = 0; a < axes; ++a) {
        if (mm.masters[m].position[a] != 0.0) {
          WriteInt(axes - 1, 0);
          WriteToken("index", 0);
        } else {
          WriteToken("1", 0);
          WriteInt(axes, 0);
          WriteToken("index sub", 0);
        }
      }
      for (int a = 0; a < axes - 1; ++a)
        WriteToken("mul", 0);
      WriteInt(axes + 1, 0);
      WriteToken("1 roll", 1);
    }
    for (int a = 0; a < axes; ++a)
      WriteToken("pop", a == axes - 1);
  }
  WriteToken("} bind def", 1);
}

void T1ESTREAM::WriteMMPrivate(FONT& font) {
  const int n = FontMasters(font);
  if (n < 2) return;
  constexpr size_t kStride = sizeof(MASTERINFO);
  const MASTERINFO* first = masters.masters;

  WriteKeyword(ps::kForceBoldThreshold, 0);
  WriteReal(masters.force_bold_threshold, 5, 0);
  WriteKeyword(ps::kDef, 1);
  WriteToken("3 index /Blend get /Private get begin", 1);

  // Lists of entries, each entry written with its value in every master;
  // nothing for a list of no entries.
  struct PERMASTERLIST {
    int keyword;
    int32_t entries;
    const int32_t* values;  // entry 0 of master 0
    int32_t minimum;
    int32_t maximum;
  };
  auto writeLists = [&](const PERMASTERLIST* lists, size_t count) {
    for (size_t l = 0; l < count; ++l) {
      if (lists[l].entries <= 0) continue;
      WriteListDef(*this, lists[l].keyword, [&] {
        for (int32_t i = 0; i < lists[l].entries; ++i) {
          WriteIntArray(lists[l].values + i, n, kStride, lists[l].minimum, lists[l].maximum);
          WriteToken("", 0);
        }
      });
    }
  };
  const FONTINFO& info = font.info;
  const PERMASTERLIST zones[] = {
      {ps::kBlueValues, std::min(info.blue_values_num, 14), first->blue_values, -4000, 4000},
      {ps::kOtherBlues, std::min(info.other_blues_num, 10), first->other_blues, -4000, 4000},
      {ps::kFamilyBlues, std::min(info.family_blues_num, 14), first->family_blues, -4000, 4000},
      {ps::kFamilyOtherBlues, std::min(info.family_other_blues_num, 10), first->family_other_blues,
       -4000, 4000},
  };
  writeLists(zones, std::size(zones));

  WriteListDef(*this, ps::kBlueScale, [&] {
    for (int m = 0; m < n; ++m)
      WriteReal(masters.masters[m].blue_scale, 5, 0);
  });
  WriteKeyword(ps::kBlueShift, 0);
  WriteIntArray(&first->blue_shift, n, kStride, -4000, 4000);
  WriteToken(" def", 1);
  WriteKeyword(ps::kBlueFuzz, 0);
  WriteIntArray(&first->blue_fuzz, n, kStride, -4000, 4000);
  WriteToken(" def", 1);
  WriteListDef(*this, ps::kForceBold, [&] {
    for (int m = 0; m < n; ++m)
      WriteBool(masters.masters[m].force_bold != 0, 0);
  });

  // The standard stems come from the font's own (unsorted) lists, as in the
  // plain Private entries; the snap lists are the sorted, compacted ones.
  const MASTERINFO* own = font.masters.masters;
  const PERMASTERLIST stems[] = {
      {ps::kStdHW, stemSnapHCount > 0 ? 1 : 0, own->stem_snap_h, 0, 1000},
      {ps::kStdVW, stemSnapVCount > 0 ? 1 : 0, own->stem_snap_v, 0, 1000},
      {ps::kStemSnapH, stemSnapHCount > 1 ? std::min(stemSnapHCount, 12) : 0, first->stem_snap_h, 0,
       2000},
      {ps::kStemSnapV, stemSnapVCount > 1 ? std::min(stemSnapVCount, 12) : 0, first->stem_snap_v, 0,
       2000},
  };
  writeLists(stems, std::size(stems));
}

void T1ESTREAM::WriteMMOtherSubrs() {
  const int n = std::clamp(masterCount, 1, MASTERTABLE::kMasters);
  WriteToken("end", 1);
  WriteLines(kT1OtherSubrsComments, 0, -1, 1);
  WriteLines(kT1OtherSubrs, 0, 14, 1);
  WriteLines(kT1EmptyOtherSubrs, 0, -1, 1);

  // OtherSubrs 14 + j blend k values (k = 1, 2, 3, 4, 6) of n masters each;
  // defined exactly for the blend subroutines the font has, whose arguments
  // fit the interpreter's operand stack.
  const int blends = t1cs::BlendSubrCount(n);
  WriteString("{ ");
  WriteInt(n, 0);
  WriteString("1 roll $Blend");
  WriteToken(" } bind", 1);
  if (blends > 1) {
    WriteString("{ exch ");
    WriteInt(2 * n, 0);
    WriteInt(1 - n, 0);
    WriteToken("roll $Blend exch", 0);
    WriteInt(n + 1, 0);
    WriteToken("2 roll $Blend } bind", 1);
  }
  if (blends > 2) {
    WriteString("{ 3 -1 roll ");
    WriteInt(3 * n, 0);
    WriteInt(1 - n, 0);
    WriteToken("roll $Blend 3 -1 roll", 0);
    WriteInt(2 * n + 1, 0);
    WriteInt(1 - n, 0);
    WriteToken("roll $Blend 3 -1 roll", 0);
    WriteInt(n + 2, 0);
    WriteToken("3 roll $Blend } bind", 1);
  }
  // 17 and 18 rotate k values in turn: k - 1 times "roll $Blend k -1 roll"
  // and the size of the next rotation, then a last "roll $Blend".
  auto rotating = [this, n](int k) {
    WriteString(k == 4 ? "{ 4 -1 roll " : "{ 6 -1 roll ");
    WriteInt(k * n, 0);
    for (int i = 0; i < k; ++i) {
      WriteInt(1 - n, 0);
      if (i < k - 1) {
        WriteToken(k == 4 ? "roll $Blend 4 -1 roll" : "roll $Blend 6 -1 roll", 0);
        WriteInt(i + n * (k - 1 - i) + 1, 0);
      }
    }
    WriteToken("roll $Blend } bind", 1);
  };
  if (blends > 3) rotating(4);
  if (blends > 4) rotating(6);
  WriteLines(kT1OtherSubrs, 15, 15, 1);
}
