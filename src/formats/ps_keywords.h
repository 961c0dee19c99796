// The PostScript keys and operators of Type 1 font programs, one table shared
// by the Type 1 reader (which looks every top-level token up) and the writer
// (which takes key texts from it by identifier). Identifiers are 1-based
// positions in the table; 0 stands for a text that is no keyword.
#pragma once

namespace ps {
// Identifiers of the keywords, in table order.
enum Keyword : int {
  kNone = 0,
  kPrivate, kFontInfo, kCharStrings, kFontMatrix, kEncoding, kBlueValues, kOtherBlues,
  kFamilyBlues, kFamilyOtherBlues, kBlueScale, kBlueShift, kBlueFuzz, kStdHW, kStdVW,
  kStemSnapH, kStemSnapV, kForceBold, kLanguageGroup, kRndStemUp, kLenIV, kMinFeature,
  kPassword, kExpansionFactor, kUniqueID, kOtherSubrs, kSubrs, kErode, kRD, kND, kNP,
  kDashBar, kBarDash, kBar, kFontBBox, kVersion, kItalicAngle, kNotice, kFullName,
  kFamilyName, kWeight, kIsFixedPitch, kUnderlinePosition, kUnderlineThickness, kPaintType,
  kFontName, kEnd, kEexec, kDef, kBlendDesignPositions, kBlendDesignMap, kBlendAxisTypes,
  kWeightVector, kBlend, kForceBoldThreshold, kCDevProc, kCIDCount, kCIDFontName,
  kCIDFontType, kCIDFontVersion, kCIDMapOffset, kCIDSystemInfo, kRegistry, kOrdering,
  kSupplement, kFDArray, kFDBytes, kGDBytes, kUIDBase, kXUID, kStartData, kBeginData,
  kBeginFontDict, kBinary, kEndFontDict, kBeginPrivateDict, kEndPrivateDict, kSubrMapOffset,
  kSDBytes, kSubrCount, kCopyright, kPut, kCurrentdict, kDict, kBegin, kFontType, kDup,
  kClosefile, kParaTypeSeac,
  kKeywordCount = kParaTypeSeac
};
}  // namespace ps

// Prepares the lookup indexes of the table. Runs once: later calls return at
// once, and FindPSKeyword and PSKeywordText call it themselves on first use.
void BuildPSKeywordIndex();
// The identifier of the keyword whose text equals text exactly (case
// matters); 0 for none, a null text or one longer than 24 characters.
int FindPSKeyword(const char* text);
// The text of keyword id, or null for an id outside 1..kKeywordCount.
const char* PSKeywordText(int id);
