// The font reader: walks a Type 1 program token by token, reads the values of
// the keys it knows into the font, hands the glyph dictionaries to their
// readers, and at the end completes what a Type 1 font leaves implicit
// (master names, stem snap lists holding the standard stems, sorted zones,
// the TrueType stem tables and the composite glyphs).
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/ps_keywords.h"
#include "formats/t1_reader.h"
#include "formats/text_helpers.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/mmspace.h"
#include "model/panose.h"
#include "model/ttinfo.h"

namespace {

// Reading a font has two phases over one shared stream: a token loop that sends the keys found
// outside braces to handlers which consume their values, then a finishing pass over the filled
// font. The stream's error field is the common signal: handlers set it and return, and the loop
// stops on it. Two flags decide where Private values go: mostly to master 0 at first, then one
// value per master once the Private Blend dictionary is entered. The master count comes from the
// design positions, so these have to be read before per-master arrays and the weight vector. A
// separate, lighter scan fetches just the font name and builds no font.
constexpr uint16_t kInitialKey = 55665;

// A per-master list of the Private dictionary: its values in a master
// record, their capacity and the count kept in the font information.
struct LISTFIELD {
  int keyword;
  // A function rather than a member pointer, because member arrays of different lengths have
  // different pointer types and could not share one table.
  int32_t* (*values)(MASTERINFO& master);
  // Counted in entries, not bytes; both readers and the stem completion use it as the limit for
  // writing.
  int32_t capacity;
  // One count serves all masters, so a list has the same length in each of them.
  int32_t FONTINFO::*count;
};

// Holds only for int32_t arrays: 56 bytes give 14 entries.
constexpr int32_t Capacity(size_t bytes) { return int32_t(bytes / sizeof(int32_t)); }

// The sizes come from the fields themselves, so a changed array length in MASTERINFO carries over.
// Finish uses the entries of the four zone keys and the two stem snap keys without testing for
// null, so none of them may be dropped from this table.
constexpr LISTFIELD kListFields[] = {
    {ps::kBlueValues, [](MASTERINFO& m) { return m.blue_values; },
     Capacity(sizeof MASTERINFO::blue_values), &FONTINFO::blue_values_num},
    {ps::kOtherBlues, [](MASTERINFO& m) { return m.other_blues; },
     Capacity(sizeof MASTERINFO::other_blues), &FONTINFO::other_blues_num},
    {ps::kFamilyBlues, [](MASTERINFO& m) { return m.family_blues; },
     Capacity(sizeof MASTERINFO::family_blues), &FONTINFO::family_blues_num},
    {ps::kFamilyOtherBlues, [](MASTERINFO& m) { return m.family_other_blues; },
     Capacity(sizeof MASTERINFO::family_other_blues), &FONTINFO::family_other_blues_num},
    {ps::kStemSnapH, [](MASTERINFO& m) { return m.stem_snap_h; },
     Capacity(sizeof MASTERINFO::stem_snap_h), &FONTINFO::stem_snap_h_num},
    {ps::kStemSnapV, [](MASTERINFO& m) { return m.stem_snap_v; },
     Capacity(sizeof MASTERINFO::stem_snap_v), &FONTINFO::stem_snap_v_num},
};

// Null tells ReadPrivateKey that the key is no list and belongs to its switch.
const LISTFIELD* FindListField(int keyword) {
  for (const LISTFIELD& field : kListFields)
    if (field.keyword == keyword) return &field;
  return nullptr;
}

// One direction of stems: the standard stem, its snap list and the TrueType
// stem table built from it.
struct STEMFIELD {
  // Holds one value per master; CompleteStems makes sure the snap list contains it unless that
  // list is full.
  int32_t MASTERINFO::*standard;
  const LISTFIELD* list;
  EXARRAY<TTINFO_STEMRECORD> TTINFO::*table;
  // A printf format that must take exactly one int, the stem width.
  const char* nameFormat;
};

// The state of one ReadFont call.
class FONTREADER {
 public:
  // Stream and font are held by reference and must outlive the reader.
  FONTREADER(T1ISTREAM& s, FONT& font, int flags) : s_(s), font_(font), flags_(flags) {}

  // The main loop; false when the token stream ended before the program did.
  bool ReadProgram();
  void Finish();

 private:
  void HandleKey(int key);
  void ReadPrivateKey(int key);
  void ReadMultipleMasterKey(int key);
  void Eexec();

  bool ReadText(char* text) { return s_.ReadString(text) != 0; }
  void ReadFontMatrix();
  void ReadList(const LISTFIELD& field);
  // Reads a Blend dictionary array that gives one value per master (entry m
  // for master m) into values; false, with error 16, when it lacks one.
  template <typename T>
  bool ReadPerMasterArray(std::vector<T>& values, bool checkShape);
  void ReadDesignPositions();
  void ReadDesignMap();
  void ReadAxisTypes();
  void NameAxis(int a, const char* name);
  void SetAxisCount(int count);
  // At least 1, so a font without design positions still works on master 0, and at most the size
  // of the master table, so the result can bound loops over Master(m).
  int Masters() const { return std::clamp<int>(s_.masterCount, 1, MASTERTABLE::kMasters); }
  MASTERINFO& Master(int m) { return font_.masters.masters[m]; }
  MMSPACE& Space();
  void CompleteStems(const STEMFIELD& stems);

  T1ISTREAM& s_;
  FONT& font_;
  int flags_;
  // Set by /Private in the encrypted part; it tells the Private Blend dictionary from the
  // font-level one. Both flags stay set until the next /FontInfo.
  bool inPrivate_ = false;
  bool inBlend_ = false;
};

// Creates the design space on first use. Finish calls this too, so a font without any Multiple
// Master key also ends up with one.
MMSPACE& FONTREADER::Space() {
  if (!font_.mm_space) font_.mm_space = std::make_unique<MMSPACE>();
  return *font_.mm_space;
}

// True means that reading stopped at a defined point, not that it succeeded: an error code also
// ends the loop with true, and ReadFont looks at the code afterwards.
bool FONTREADER::ReadProgram() {
  char token[T1ISTREAM::kTokenSize];
  for (;;) {
    if (!s_.NextToken(token)) return false;
    if (token[0] == '{') {
      // Braces hide procedure bodies from the key handler, so a /FontName inside a findfont
      // procedure does not rename the font. The depth stops at its maximum, since wrapping to 0
      // would make the body look like top-level text.
      if (s_.braceDepth < UINT16_MAX) ++s_.braceDepth;
    } else if (token[0] == '%') {
      continue;
    } else if (s_.braceDepth == 0) {
      HandleKey(FindPSKeyword(token));
    }
    // Lowered after the dispatch above, so the closing brace still counts as part of the body. The
    // test against 0 keeps an unmatched brace from wrapping the unsigned depth.
    if (token[0] == '}' && s_.braceDepth > 0) --s_.braceDepth;
    if (s_.braceDepth == 0 && strcasecmp(token, "cleartomark") == 0) return true;
    // The CharStrings read (10) ends the program; any other code stops it.
    // A stream that failed without one did not reach the end of the
    // program: the next token is missing, which abandons the read.
    if (s_.error) return true;
  }
}

// Cases that break share the skip to "def" at the end; cases that return have already placed the
// stream themselves or need no skip. A case that has consumed its own "def" must return, or the
// skip would run on to the next one and swallow the entry in between.
void FONTREADER::HandleKey(int key) {
  FONTINFO& info = font_.info;
  char text[T1ISTREAM::kTokenSize];
  switch (key) {
    case ps::kFontInfo:
      // A font dictionary starts outside Private and Blend. Skipping just to "begin" leaves the
      // entries inside for the main loop to handle as ordinary keys.
      inPrivate_ = inBlend_ = false;
      s_.SkipTo("begin");
      return;
    case ps::kFontName:
      // The slash is dropped from the stored name; a value that is no literal name leaves the
      // field as it was.
      if (s_.NextToken(text) && text[0] == '/') SetString(&info.font_name, text + 1);
      break;
    case ps::kFullName:
      if (ReadText(text)) SetString(&info.full_name, text);
      break;
    case ps::kFamilyName:
      if (ReadText(text)) {
        SetString(&info.family_name, text);
        SetString(&info.menu_name, text);
      }
      break;
    case ps::kWeight:
      if (ReadText(text)) {
        SetString(&info.weight, text);
        info.weight_code = FindWeightCode(info.weight.Get());
      }
      break;
    case ps::kVersion:
      if (ReadText(text)) {
        SetString(&info.version, text);
        // Text before the first digit is passed over: "Version 001.005" gives major 1 and minor 5.
        // Without a digit both numbers keep their values, and without a point only the major one
        // is set.
        const char* digit = std::strpbrk(text, "0123456789");
        if (digit) std::sscanf(digit, "%hu.%hu", &info.version_major, &info.version_minor);
      }
      break;
    case ps::kNotice:
      if (ReadText(text)) {
        SetString(&info.copyright, text);
        ParseCopyrightNotice(&info);
      }
      break;
    case ps::kCopyright:
      if (ReadText(text)) SetString(&info.notice, text);
      break;
    case ps::kItalicAngle:
      info.italic_angle = s_.ReadReal();
      break;
    case ps::kIsFixedPitch: {
      const int fixed = s_.ReadBool();
      // On an error the flag and the panose digit stay untouched; the main loop then sees the
      // error.
      if (s_.error) return;
      info.is_fixed_pitch = fixed;
      if (fixed) info.panose[3] = 9;  // proportion: monospaced
      break;
    }
    case ps::kUnderlinePosition:
      info.underline_position = int16_t(s_.ReadInt());
      break;
    case ps::kUnderlineThickness:
      info.underline_thickness = int16_t(s_.ReadInt());
      break;
    case ps::kUniqueID:
      info.unique_id = s_.ReadInt();
      break;
    case ps::kXUID: {
      std::vector<int32_t> list;
      uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
      if (!s_.ReadIntArray(list, dims)) break;
      constexpr size_t kCapacity = sizeof info.xuid / sizeof info.xuid[0];
      // Values and count are cut to the same capacity, so surplus entries are dropped.
      std::copy_n(list.begin(), std::min(list.size(), kCapacity), info.xuid);
      info.xuid_num = uint16_t(std::min<size_t>(dims[0], kCapacity));
      break;
    }
    case ps::kFontMatrix:
      ReadFontMatrix();
      break;
    case ps::kEncoding: {
      char second[T1ISTREAM::kTokenSize];
      // Two tokens tell the forms apart: in "StandardEncoding def" the second is "def" and the
      // first names the encoding; otherwise an array follows, as in "256 array", and ReadEncoding
      // goes on from there. The named form has consumed its "def", hence the return.
      if (!s_.NextToken(text) || !s_.NextToken(second)) return;
      if (strcasecmp(second, "def") == 0)
        font_.SetEncodingByName(text);
      else
        s_.ReadEncoding(font_);
      return;
    }
    case ps::kParaTypeSeac: {
      const int seac = s_.ReadBool();
      if (s_.error) return;
      s_.paraTypeSeac = seac;
      break;
    }
    case ps::kFontBBox:
    case ps::kPaintType:
      break;  // the box comes from the glyphs
    case ps::kPrivate:
      // Only the encrypted part holds the real Private dictionary.
      if (s_.decrypting) {
        inPrivate_ = true;
        s_.SkipTo("begin");
      }
      return;
    case ps::kCharStrings:
      s_.ReadCharStrings(font_);
      return;
    case ps::kSubrs:
      s_.ReadSubrs();
      return;
    case ps::kOtherSubrs:
      s_.SkipBracketed();
      return;
    case ps::kRD:
    case ps::kDashBar:
    case ps::kNP:
    case ps::kBar:
      break;
    case ps::kND:
      // Fonts use either ND or |- for the procedure that ends a definition; the name this program
      // defines is remembered in the stream.
      std::strcpy(s_.ndName, "ND");
      break;
    case ps::kBarDash:
      std::strcpy(s_.ndName, "|-");
      break;
    case ps::kEexec:
      Eexec();
      return;
    case ps::kClosefile:
      // In the text form the trailer after the encrypted part is clear text, so decryption and hex
      // decoding both end here. In the other form the flags are left alone.
      if (s_.textForm && s_.decrypting) s_.decrypting = s_.hexInput = 0;
      return;
    case ps::kBlueValues:
    case ps::kOtherBlues:
    case ps::kFamilyBlues:
    case ps::kFamilyOtherBlues:
    case ps::kStemSnapH:
    case ps::kStemSnapV:
    case ps::kBlueScale:
    case ps::kBlueShift:
    case ps::kBlueFuzz:
    case ps::kStdHW:
    case ps::kStdVW:
    case ps::kForceBold:
    case ps::kForceBoldThreshold:
    case ps::kLenIV:
    case ps::kLanguageGroup:
    case ps::kRndStemUp:
    case ps::kMinFeature:
    case ps::kPassword:
    case ps::kExpansionFactor:
    case ps::kErode:
      // One skip serves all these keys, including those ReadPrivateKey does not read. After an
      // error the stream stays where it failed.
      ReadPrivateKey(key);
      if (!s_.error) s_.SkipToDef();
      return;
    case ps::kBlendDesignPositions:
    case ps::kBlendDesignMap:
    case ps::kBlendAxisTypes:
    case ps::kWeightVector:
    case ps::kBlend:
      ReadMultipleMasterKey(key);
      return;
    default:
      return;
  }
  // After an error nothing more is consumed, and the main loop stops on the code.
  if (!s_.error) s_.SkipTo("def");
}

// Derives the units per em and the slant from the matrix as well as storing it. With [0.001 0 0
// 0.001 0 0] the vertical scale d is 0.001, and 1 / d gives 1000 units per em.
void FONTREADER::ReadFontMatrix() {
  std::vector<double> list;
  uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
  if (!s_.ReadRealArray(list, dims)) return;
  double* matrix = Master(0).font_matrix;
  // A list shorter than six leaves the remaining matrix entries as they were; only master 0 gets
  // the matrix.
  std::copy_n(list.begin(), std::min<size_t>(list.size(), 6), matrix);
  FONTINFO& info = font_.info;
  const double c = list.size() > 2 ? list[2] : 0.0;
  const double d = list.size() > 3 ? list[3] : 0.0;
  // A mirrored matrix still measures its em; a scale that gives no units per
  // em the font can hold (0, beyond 16 bits, not a number) leaves the usual
  // 1000 and says so.
  const double units = d != 0.0 ? std::fabs(1.0 / d) : 0.0;
  // The range is tested before rounding so that the result fits an int32_t. A value such as
  // 65535.6 passes this test but rounds to 65536, which is why the next line checks the upper end
  // again.
  const int32_t rounded = std::isfinite(units) && units < 65536.0 ? RoundHalfDown(units) : 0;
  const bool usable = rounded >= 1 && rounded <= 65535;
  if (usable) {
    info.upm = uint16_t(rounded);
  } else {
    info.upm = 1000;
    // Written without the C library's locale, like every number the reader reads.
    char value[32];
    // to_chars writes no terminator; the last byte is held back for it.
    const auto written =
        std::to_chars(value, value + sizeof value - 1, d, std::chars_format::general, 6);
    *written.ptr = 0;
    s_.warnings.push_back(std::string("FontMatrix scale ") + value +
                          " gives no units per em from 1 to 65535; 1000 used");
  }
  // The slant is the shear against the vertical scale.
  const double shear = usable ? c / d : c * 1000.0;
  info.slant_angle = c != 0.0 && std::isfinite(shear) ? std::atan(shear) * 57.29577951308232 : 0.0;
}

// Reads a zone or snap list in either of its forms: a flat list for master 0, or inside Blend a
// list of groups for all masters.
void FONTREADER::ReadList(const LISTFIELD& field) {
  std::vector<int32_t> list;
  uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
  if (!s_.ReadIntArray(list, dims)) return;
  const int32_t n = std::min<int32_t>(dims[0], field.capacity);
  if (!inBlend_) {
    std::copy_n(list.begin(), std::min<size_t>(list.size(), size_t(field.capacity)),
                field.values(Master(0)));
    font_.info.*field.count = n;
    return;
  }
  // n groups of one value per master: value i of master m is entry i k + m.
  const int32_t k = dims[1];
  // For two masters, [[-12 -15][0 3]] gives n = 2 and k = 2 with the flat list -12 -15 0 3; value
  // 1 of master 1 is entry 1 * 2 + 1, the 3.
  const int masters = Masters();
  if (k != 0 && k != masters) {
    s_.error = T1ISTREAM::kBlendCount;
    return;
  }
  // Every entry is checked before any is stored.
  if (n > 0 && int64_t(n - 1) * k + masters > int64_t(list.size())) {
    s_.error = T1ISTREAM::kBlendCount;
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    for (int m = 0; m < masters; ++m)
      field.values(Master(m))[i] = list[size_t(int64_t(i) * k + m)];
  font_.info.*field.count = n;
}

template <typename T>
bool FONTREADER::ReadPerMasterArray(std::vector<T>& values, bool checkShape) {
  uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
  int read = 0;
  // Resolved at compile time, because the two stream readers take different vector types and a
  // plain if would not compile for either T.
  if constexpr (std::is_same_v<T, double>)
    read = s_.ReadRealArray(values, dims);
  else
    read = s_.ReadIntArray(values, dims);
  if (!read) return false;
  const int masters = Masters();
  // Accepts a flat array or a single level of groups with one value per master. Without checkShape
  // any nesting passes, but the size test still holds, so callers can index values from 0 to
  // masters - 1. Surplus values are ignored.
  const bool shapeOk = !checkShape || ((dims[1] == 0 || dims[1] == masters) && dims[2] == 0);
  if (!shapeOk || values.size() < size_t(masters)) {
    s_.error = T1ISTREAM::kBlendCount;
    return false;
  }
  return true;
}

void FONTREADER::ReadPrivateKey(int key) {
  if (const LISTFIELD* field = FindListField(key)) {
    ReadList(*field);
    return;
  }
  const int masters = Masters();
  switch (key) {
    case ps::kBlueScale:
      if (!inBlend_) {
        // Unlike the other plain values, this one goes to every record of the master table, not
        // just to master 0; a later Blend entry then overwrites the masters in use.
        const double scale = s_.ReadReal();
        for (MASTERINFO& m : font_.masters.masters)
          m.blue_scale = scale;
      } else if (std::vector<double> list; ReadPerMasterArray(list, true)) {
        for (int m = 0; m < masters; ++m)
          Master(m).blue_scale = list[size_t(m)];
      }
      return;
    case ps::kBlueShift:
    case ps::kBlueFuzz: {
      int32_t MASTERINFO::*value = key == ps::kBlueShift ? &MASTERINFO::blue_shift
                                                         : &MASTERINFO::blue_fuzz;
      if (!inBlend_) {
        Master(0).*value = s_.ReadInt();
      } else if (std::vector<int32_t> list; ReadPerMasterArray(list, true)) {
        for (int m = 0; m < masters; ++m)
          Master(m).*value = list[size_t(m)];
      }
      return;
    }
    case ps::kStdHW:
    case ps::kStdVW: {
      int32_t MASTERINFO::*value = key == ps::kStdHW ? &MASTERINFO::std_hw
                                                     : &MASTERINFO::stem_width;
      // A standard stem is written as an array even in a plain font, as in [30], and its first
      // number is taken. An empty array leaves the field unchanged.
      std::vector<int32_t> list;
      if (!inBlend_) {
        uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
        if (s_.ReadIntArray(list, dims) && !list.empty()) Master(0).*value = list[0];
      } else if (ReadPerMasterArray(list, false)) {
        for (int m = 0; m < masters; ++m)
          Master(m).*value = list[size_t(m)];
      }
      return;
    }
    case ps::kForceBold:
      if (!inBlend_) {
        const int bold = s_.ReadBool();
        if (!s_.error) Master(0).force_bold = bold;
        return;
      }
      // Booleans do not go through the numeric array readers, so the bracket is found first and
      // one value is read per master. The loop ends at the first error; the masters not reached
      // keep their values.
      if (!s_.SkipTo("[")) return;
      for (int m = 0; m < masters && !s_.error; ++m) {
        const int bold = s_.ReadBool();
        if (!s_.error) Master(m).force_bold = bold;
      }
      return;
    case ps::kForceBoldThreshold:
      // One threshold for the whole font, whether or not Blend has been entered.
      font_.masters.force_bold_threshold = s_.ReadReal();
      return;
    case ps::kLenIV:
      s_.lenIV = s_.ReadInt();
      return;
    default:
      return;  // read by nobody: only skipped
  }
}

void FONTREADER::ReadMultipleMasterKey(int key) {
  // A weight vector alone does not count as Multiple Master here; any other key of this group
  // stops the read when the caller asked for refusal.
  if (key != ps::kWeightVector && (flags_ & T1ISTREAM::kRefuseMultipleMaster)) {
    s_.error = T1ISTREAM::kMultipleMasterRefused;
    return;
  }
  switch (key) {
    case ps::kBlendDesignPositions:
      ReadDesignPositions();
      return;
    case ps::kBlendDesignMap:
      ReadDesignMap();
      return;
    case ps::kBlendAxisTypes:
      ReadAxisTypes();
      return;
    case ps::kWeightVector: {
      std::vector<double> list;
      uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
      if (!s_.ReadRealArray(list, dims)) return;
      WEIGHTVECTOR& weights = font_.info.weight_vector;
      // Limited by the masters known so far. The vector's count is not set here but by the design
      // positions. The "def" left in the stream falls to the default case of HandleKey.
      const size_t n = std::min(list.size(), size_t(Masters()));
      for (size_t m = 0; m < n; ++m)
        weights.x[m] = weights.y[m] = list[m];
      return;
    }
    case ps::kBlend:
      // In Private the per-master values are reached by "/Blend get /Private get begin": skipping
      // to "begin" also passes over that /Private, and the keys after it are then read as
      // per-master lists. At font level the skip covers the dictionary up to its closing "end
      // def".
      if (inPrivate_) {
        inBlend_ = true;
        s_.SkipTo("begin");
      } else {
        // The font-level Blend dictionary is not read.
        if (s_.SkipTo("begin") && s_.SkipTo("end")) s_.SkipTo("def");
      }
      return;
    default:
      return;
  }
}

// Brings the axis objects in line with the count. The space holds them by raw pointer, so surplus
// ones are deleted here and their pointers cleared; existing axes within the count keep their
// names.
void FONTREADER::SetAxisCount(int count) {
  MMSPACE& space = Space();
  for (int a = 0; a < MMSPACE::kMaxAxes; ++a) {
    if (a < count) {
      // Unnamed until /BlendAxisTypes names it.
      if (!space.axes[a]) space.axes[a] = new MMAXIS(nullptr);
    } else if (space.axes[a]) {
      space.axes[a]->Clear();
      delete space.axes[a];
      space.axes[a] = nullptr;
      // A removed axis must not leave a map behind for an axis created later in the same place.
      space.design_map_count[a] = 0;
    }
  }
  space.axis_count = count;
}

// Checks the whole array before storing anything, so a refused design leaves the space and the
// counts unchanged. Coordinates have to be whole numbers.
void FONTREADER::ReadDesignPositions() {
  std::vector<double> list;
  uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
  if (!s_.ReadRealArray(list, dims)) return;
  // The outer dimension is the masters, the inner one the axes. [[0 0][1 0][0 1][1 1]] gives four
  // masters and two axes, and master 2 has its second coordinate at entry 2 * 2 + 1, which is 1.
  const int n = dims[0];
  const int k = dims[1];
  // A design the font model cannot hold (no master, more than 16 masters,
  // more than 4 axes, a master short of coordinates) is as unsupported as
  // a master between the corners: the read stops there.
  if (n < 1 || n > MMSPACE::kMaxMasters || k > MMSPACE::kMaxAxes ||
      size_t(n) * size_t(k) > list.size()) {
    s_.error = T1ISTREAM::kFractionalPosition;
    return;
  }
  for (size_t i = 0; i < size_t(n) * size_t(k); ++i) {
    if (!std::isfinite(list[i]) || list[i] != std::floor(list[i])) {
      s_.error = T1ISTREAM::kFractionalPosition;
      return;
    }
  }
  MMSPACE& space = Space();
  // The stream, the design space and the weight vector each keep a master count, and they are set
  // together; Masters() follows the stream's.
  s_.masterCount = uint16_t(n);
  space.master_count = n;
  font_.info.weight_vector.count = n;
  SetAxisCount(k);
  for (int m = 0; m < n; ++m)
    for (int a = 0; a < MMSPACE::kMaxAxes; ++a)
      space.masters[m].position[a] = a < k ? list[size_t(m * k + a)] : 0.0;
  s_.SkipTo("def");
}

void FONTREADER::ReadDesignMap() {
  char token[T1ISTREAM::kTokenSize];
  // The outer bracket is consumed here so that the loop below can read one axis' list of pairs at
  // a time.
  if (!s_.NextToken(token)) return;
  if (token[0] != '[') {
    s_.error = T1ISTREAM::kBracketExpected;
    return;
  }
  MMSPACE& space = Space();
  const int axes = std::clamp(space.axis_count, 0, MMSPACE::kMaxAxes);
  // The number of lists to read comes from the axis count, so the design positions or the axis
  // types have to precede the map.
  if (axes == 0) {
    s_.error = T1ISTREAM::kDesignMapWithoutAxis;
    return;
  }
  for (int a = 0; a < axes; ++a) {
    std::vector<double> list;
    uint16_t dims[T1ISTREAM::kArrayDimensions] = {};
    if (!s_.ReadRealArray(list, dims)) {
      if (s_.good()) s_.error = T1ISTREAM::kDesignMapNotPairs;
      return;
    }
    // Points beyond the capacity are dropped.
    const int points = std::min<int>(dims[0], MMSPACE::kMaxDesignPoints);
    // Each point is a pair of design and normalized coordinate: [[1 0][999 1]] maps 1 to 0 and 999
    // to 1.
    if (dims[1] != 2 || size_t(points) * 2 > list.size()) {
      s_.error = T1ISTREAM::kDesignMapNotPairs;
      return;
    }
    for (int i = 0; i < points; ++i)
      space.design_map[a][i] = {list[size_t(2 * i)], list[size_t(2 * i + 1)]};
    // The validity test receives only the axis index, so points and count must be in the space
    // before it runs. Resetting the count on failure keeps the rejected points out of use.
    space.design_map_count[a] = points;
    // Every blend goes through the map: one that cannot be evaluated is
    // refused, as the native reader refuses it.
    if (!space.IsValidDesignMap(a)) {
      space.design_map_count[a] = 0;
      s_.error = T1ISTREAM::kDesignMapNotPairs;
      return;
    }
  }
  s_.SkipTo("def");
}

void FONTREADER::NameAxis(int a, const char* name) {
  MMSPACE& space = Space();
  // A temporary axis built from the name supplies the short name and type that go with it; copying
  // these three fields names an axis in place, whether it was just created or made earlier by
  // SetAxisCount.
  MMAXIS named(name);
  // The axis types may come before the design positions. Then the axis is created here and the
  // count grows with each name; SetAxisCount later keeps the axes within its count. The index must
  // be below kMaxAxes, which ReadAxisTypes ensures.
  if (a >= space.axis_count || !space.axes[a]) {
    if (!space.axes[a]) space.axes[a] = new MMAXIS(name);
    if (a >= space.axis_count) space.axis_count = a + 1;
  }
  MMAXIS& axis = *space.axes[a];
  std::memcpy(axis.name, named.name, sizeof axis.name);
  std::memcpy(axis.short_name, named.short_name, sizeof axis.short_name);
  std::memcpy(axis.type, named.type, sizeof axis.type);
}

void FONTREADER::ReadAxisTypes() {
  char token[T1ISTREAM::kTokenSize];
  if (!s_.NextToken(token)) return;
  if (token[0] != '[') {
    s_.error = T1ISTREAM::kBracketExpected;
    return;
  }
  int a = 0;
  while (s_.NextToken(token) && token[0] != ']') {
    if (token[0] != '/') continue;
    // Names beyond the axes a design space holds are dropped.
    if (a >= MMSPACE::kMaxAxes) continue;
    const char* name = token + 1;
    NameAxis(a++, name);
    // An axis named width or weight replaces the font's fixed string with a general one. A /Weight
    // read afterwards would overwrite it again.
    if (strcasecmp(name, "width") == 0) SetString(&font_.info.width, GetWidthName(0));
    if (strcasecmp(name, "weight") == 0)
      SetString(&font_.info.weight, GetWeightName(kAllWeightsCode));
  }
  s_.SkipTo("def");
}

void FONTREADER::Eexec() {
  if (!s_.textForm) {
    // The binary segment's header switches decryption on; the four lead
    // bytes are then dropped.
    while (s_.good() && !s_.decrypting)
      if (s_.ReadByte() > 0x20) break;
    uint8_t lead[4];
    s_.ReadBlock(lead, 4);
    return;
  }
  // In the text form the encrypted data starts after the line end that follows the keyword, so
  // line breaks are passed over before the first byte is judged.
  uint8_t b = s_.ReadByte();
  while (s_.good() && (b == '\r' || b == '\n'))
    b = s_.ReadByte();
  uint8_t head[4] = {b};
  if (!s_.good() || !s_.ReadBlock(head + 1, 3)) return;
  // Four hex digits at the start mean hex data; Type 1 requires binary data to have at least one
  // other character among its first four bytes.
  s_.hexInput = std::all_of(std::begin(head), std::end(head), IsHexDigit) ? 1 : 0;
  // The four bytes were only looked at. They are read again with decryption on, because the
  // running key depends on every encrypted byte from the first.
  s_.Seek(s_.Position() - 4);
  s_.decrypting = 1;
  s_.r = kInitialKey;
  uint8_t lead[4];
  if (!s_.ReadBlock(lead, 4)) return;
  // These are the lead bytes after decryption. The loop below ends at the first control character,
  // and a negative result ends it as well.
  if (strncasecmp(reinterpret_cast<const char*>(lead), "adbe", 4) == 0) {
    // What follows the marker line is clear text.
    for (int c = s_.ReadRawByte(); c >= 0x20; c = s_.ReadRawByte()) {
    }
    s_.decrypting = 0;
  }
}

// Makes each snap list contain the standard stem, sorts it and builds the stem table. As all
// masters share one count, a stem missing in one master is inserted in all: lists {30 45} and {34
// 50} with standard stems 30 and 36 become {30 30 45} and {34 36 50}.
void FONTREADER::CompleteStems(const STEMFIELD& stems) {
  FONTINFO& info = font_.info;
  const LISTFIELD& list = *stems.list;
  int32_t& count = info.*list.count;
  // The count bounds the array accesses below, so it is forced into range first.
  count = std::clamp(count, 0, list.capacity);
  const int masters = Masters();
  if (count == 0) {
    for (int m = 0; m < masters; ++m)
      list.values(Master(m))[0] = Master(m).*stems.standard;
    count = 1;
  } else {
    bool missing = false;
    for (int m = 0; m < masters && !missing; ++m) {
      const int32_t* values = list.values(Master(m));
      missing = std::find(values, values + count, Master(m).*stems.standard) == values + count;
    }
    // A full list keeps its own values; the standard stem stays in its field.
    if (missing && count < list.capacity) {
      for (int m = 0; m < masters; ++m) {
        int32_t* values = list.values(Master(m));
        // The ranges overlap and move up by one entry, so the copy has to run from the end.
        std::copy_backward(values, values + count, values + count + 1);
        values[0] = Master(m).*stems.standard;
      }
      ++count;
    }
  }
  for (int m = 0; m < masters; ++m) {
    int32_t* values = list.values(Master(m));
    std::sort(values, values + count);
  }
  EXARRAY<TTINFO_STEMRECORD>& table = font_.ttinfo.*stems.table;
  // The table takes its widths from master 0 alone. A record that has no name gets one from the
  // format, such as "Y: 30".
  const int32_t* first = list.values(Master(0));
  for (int32_t i = 0; i < count; ++i) {
    TTINFO_STEMRECORD record(first[i], 1000);
    if (!record.name[0])
      std::snprintf(record.name, sizeof record.name, stems.nameFormat, int(record.width));
    table[i] = record;
  }
}

// Has to run after the program is read, since it works from the final master count, lists and
// glyphs.
void FONTREADER::Finish() {
  FONTINFO& info = font_.info;
  MMSPACE& space = Space();
  if (space.master_count == 1) {
    std::strcpy(space.masters[0].name, "Untitled");
  } else {
    const int masters = std::clamp(space.master_count, 0, MMSPACE::kMaxMasters);
    for (int m = 0; m < masters; ++m) {
      space.UpdateMasterName(m);
      // Master numbers start at 1, while the indices used here start at 0.
      space.masters[m].number = m + 1;
    }
  }
  font_.ttinfo.head_units_per_em = info.upm;
  info.UpdateFontStyle();

  const STEMFIELD horizontal = {&MASTERINFO::std_hw, FindListField(ps::kStemSnapH),
                                &TTINFO::hstem_data, "Y: %d"};
  const STEMFIELD vertical = {&MASTERINFO::stem_width, FindListField(ps::kStemSnapV),
                              &TTINFO::vstem_data, "X: %d"};
  CompleteStems(horizontal);
  // Zones are sorted as plain numbers; their pairs are not regrouped.
  for (int keyword : {ps::kFamilyBlues, ps::kFamilyOtherBlues, ps::kBlueValues, ps::kOtherBlues}) {
    const LISTFIELD& field = *FindListField(keyword);
    int32_t& count = info.*field.count;
    // Keeps the sort below inside the arrays.
    count = std::clamp(count, 0, field.capacity);
    for (int m = 0; m < Masters(); ++m) {
      int32_t* values = field.values(Master(m));
      std::sort(values, values + count);
    }
  }
  CompleteStems(vertical);

  font_.preview_weights.CopyFrom(&info.weight_vector);
  // Left until all glyphs are read, because a component can come later in the program than the
  // composite that uses it.
  s_.ResolveComposites(font_);
  SetString(&font_.file_name, s_.path.c_str());
}

}  // namespace

// With *font null a new font is made and handed to the caller; otherwise the given one is filled.
// Returns 1 when the program was read through without an error code other than the one that marks
// the CharStrings as read.
int T1ISTREAM::ReadFont(FONT** font, const PROGRESSFUNCTION& progressFunction, int flags) {
  if (!font) return 0;
  const bool created = *font == nullptr;
  if (created) *font = new FONT();
  if (progressFunction) {
    progress = progressFunction;
    // The length is cut to what an int32_t holds. The array lives only for this call, so the
    // callback must copy the values it wants to keep.
    int32_t range[2] = {0, int32_t(std::min<uint64_t>(Length(), INT32_MAX))};
    progress(::progress::kRange, reinterpret_cast<intptr_t>(range));
  }
  (*font)->info.panose[0] = 2;  // family: Latin text

  FONTREADER reader(*this, **font, flags);
  // A stream that failed before the read has no program to read either.
  const bool complete = good() && reader.ReadProgram();
  // Only these failures skip Finish and delete a font created here; a font the caller passed in
  // stays, possibly partly filled. After other error codes the font is still finished and remains
  // with the caller, although the result is 0.
  if (!complete || error == kFractionalPosition) {
    if (created) {
      delete *font;
      *font = nullptr;
    }
    return 0;
  }
  reader.Finish();
  return error == 0 || error == kCharStringsRead ? 1 : 0;
}

// Scans just far enough to find the name and advances the stream as it goes. The first token must
// begin with "%!PS-Adobe", compared without regard to case; otherwise the result is 0.
int T1ISTREAM::ReadFontName(char* buffer, size_t capacity) {
  char text[kTokenSize];
  if (!NextToken(text) || !good() || strncasecmp(text, "%!PS-Adobe", 10) != 0) return 0;
  char name[kTokenSize] = {};
  bool stop = false;
  while (!stop && good() && !error && NextToken(text)) {
    if (text[0] == '{') {
      // The same brace rule as in the main loop: names inside procedures are not taken for keys.
      if (braceDepth < UINT16_MAX) ++braceDepth;
      continue;
    }
    if (text[0] == '}') {
      if (braceDepth > 0) --braceDepth;
      continue;
    }
    if (text[0] == '%' || braceDepth != 0) continue;
    switch (FindPSKeyword(text)) {
      case ps::kFontInfo:
        SkipTo("begin");
        break;
      case ps::kFontName:
      case ps::kCIDFontName:
        // The first character, the slash of a literal name, is dropped, so the result always fits
        // a buffer of token size.
        if (NextToken(text) && text[0]) std::strcpy(name, text + 1);
        SkipTo("def");
        stop = true;
        break;
      // The private parts and the glyphs are not searched for a name; reaching one of these keys
      // ends the scan.
      case ps::kPrivate:
      case ps::kCharStrings:
      case ps::kOtherSubrs:
      case ps::kFDArray:
        stop = true;
        break;
      default:
        break;
    }
  }
  if (!name[0] || !buffer || capacity == 0) return 0;
  // Cut to leave room for the terminator.
  const size_t n = std::min(std::strlen(name), capacity - 1);
  // With a capacity of 8, "Helvetica" is returned as "Helveti"; the result is still 1.
  std::memcpy(buffer, name, n);
  buffer[n] = 0;
  return 1;
}
