/*
 * Maps PostScript keyword texts to identifiers and back over one constant table. An index built on
 * first use orders the table by length, so a lookup measures its text, jumps to the first keyword
 * of that length and compares only within that run. The index does not change once built, and both
 * lookups build it themselves, so they may be called in any order.
 */
#include "formats/ps_keywords.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The texts in identifier order (identifier = position + 1).
// clang-format off
constexpr const char* kKeywordTexts[ps::kKeywordCount] = {
    "/Private", "/FontInfo", "/CharStrings", "/FontMatrix", "/Encoding", "/BlueValues",
    "/OtherBlues", "/FamilyBlues", "/FamilyOtherBlues", "/BlueScale", "/BlueShift",
    "/BlueFuzz", "/StdHW", "/StdVW", "/StemSnapH", "/StemSnapV", "/ForceBold",
    "/LanguageGroup", "/RndStemUp", "/lenIV", "/MinFeature", "/password", "/ExpansionFactor",
    "/UniqueID", "/OtherSubrs", "/Subrs", "/Erode", "/RD", "/ND", "/NP", "/-|", "/|-", "/|",
    "/FontBBox", "/version", "/ItalicAngle", "/Notice", "/FullName", "/FamilyName", "/Weight",
    "/isFixedPitch", "/UnderlinePosition", "/UnderlineThickness", "/PaintType", "/FontName",
    "end", "eexec", "def", "/BlendDesignPositions", "/BlendDesignMap", "/BlendAxisTypes",
    "/WeightVector", "/Blend", "/ForceBoldThreshold", "/CDevProc", "/CIDCount",
    "/CIDFontName", "/CIDFontType", "/CIDFontVersion", "/CIDMapOffset", "/CIDSystemInfo",
    "/Registry", "/Ordering", "/Supplement", "/FDArray", "/FDBytes", "/GDBytes", "/UIDBase",
    "/XUID", "StartData", "%%BeginData", "%ADOBeginFontDict", "Binary", "%ADOEndFontDict",
    "%ADOBeginPrivateDict", "%ADOEndPrivateDict", "/SubrMapOffset", "/SDBytes", "/SubrCount",
    "/Copyright", "put", "currentdict", "dict", "begin", "/FontType", "dup", "closefile",
    "/ParaTypeSeac"};
// clang-format on

// Longer texts are no keyword and are not looked up at all.
constexpr size_t kLongestLookup = 24;
constexpr int kLengthSlots = 256;

// The first two arrays are inverses: idAtPosition[positionOfId[id]] gives id again. As the only
// two-character text and the shortest, "/|" (identifier 33) stands at position 0, so
// firstOfLength[2] is 0.
struct KeywordIndex {
  std::array<int, ps::kKeywordCount> idAtPosition{};      // sorted position -> identifier
  std::array<int, ps::kKeywordCount + 1> positionOfId{};  // identifier -> sorted position
  std::array<int, kLengthSlots> firstOfLength{};          // -1 when no keyword has the length
  std::array<size_t, ps::kKeywordCount> lengthAt{};

  KeywordIndex() {
    for (int i = 0; i < ps::kKeywordCount; ++i)
      idAtPosition[i] = i + 1;
    // Stable, so texts equal without regard to case keep their table order.
    std::stable_sort(idAtPosition.begin(), idAtPosition.end(), [](int a, int b) {
      const char* ta = kKeywordTexts[a - 1];
      const char* tb = kKeywordTexts[b - 1];
      const size_t la = std::strlen(ta);
      const size_t lb = std::strlen(tb);
      if (la != lb) return la < lb;
      return strcasecmp(ta, tb) < 0;
    });
    positionOfId[0] = -1;
    firstOfLength.fill(-1);
    // Going downwards makes the last write for a length its lowest position, where a lookup has to
    // start. The nine three-character texts hold positions 1 to 9, so firstOfLength[3] ends as 1.
    for (int pos = ps::kKeywordCount - 1; pos >= 0; --pos) {
      const int id = idAtPosition[pos];
      positionOfId[id] = pos;
      lengthAt[pos] = std::strlen(kKeywordTexts[id - 1]);
      firstOfLength[lengthAt[pos]] = pos;
    }
  }
};

const KeywordIndex& Index() {
  static const KeywordIndex index;
  return index;
}

}  // namespace

void BuildPSKeywordIndex() {
  (void)Index();
}

int FindPSKeyword(const char* text) {
  if (!text) return 0;
  const size_t length = std::strlen(text);
  // This also keeps length inside the 256 slots of firstOfLength. Empty text passes, finds -1 in
  // slot 0 and gives 0.
  if (length > kLongestLookup) return 0;
  const KeywordIndex& index = Index();
  int pos = index.firstOfLength[length];
  if (pos < 0) return 0;
  // Positions of one length are contiguous in the sorted order.
  for (; pos < ps::kKeywordCount && index.lengthAt[pos] == length; ++pos) {
    // The whole run of one length is scanned with an exact comparison, so the case-blind order
    // within it cannot hide a match; "/private" finds nothing.
    const int id = index.idAtPosition[pos];
    if (std::strcmp(kKeywordTexts[id - 1], text) == 0) return id;
  }
  return 0;
}

const char* PSKeywordText(int id) {
  if (id < 1 || id > ps::kKeywordCount) return nullptr;
  const KeywordIndex& index = Index();
  return kKeywordTexts[index.idAtPosition[index.positionOfId[id]] - 1];
}
