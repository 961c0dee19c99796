/*
 * Writes a FONT as a Type 1 font program, either as a single design, which may be an instance of a
 * multiple master font at given weights, or as a whole multiple master font. Both drivers hand
 * their ordered steps to WriteProgram, which first prepares the stream's own copy of the master
 * values, then collects the font and private dictionaries, flushes them, and writes subroutines
 * and CharStrings straight to the file. BeginEexec switches the destination from public to
 * private, so the font dictionary must come first. Failures and cancels gather in the stream's
 * error member, which is checked between steps.
 */
#include "formats/t1_writer.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "formats/ps_keywords.h"
#include "formats/text_helpers.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/points.h"

namespace {

const char* TextOr(const OWNED_STRING& s, const char* fallback) {
  return HasText(s) ? s.Get() : fallback;
}

// A line end inside a comment line would end the comment and let the rest of
// the text run as program; a font text shown there keeps to its line.
std::string OneLine(const char* text) {
  std::string out = text ? text : "";
  // PostScript ends a comment at a form feed as well as at a line end, so all three characters
  // become spaces. The length of the text does not change.
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\f') c = ' ';
  return out;
}

// The C library's asctime form, without its line feed, in Coordinated
// Universal Time; written by hand so that the locale cannot change it.
std::string CreationDate(std::time_t t) {
  static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  // gmtime_r fails when the year does not fit into tm; the text of time 0 is used then.
  if (!gmtime_r(&t, &tm)) return "Thu Jan  1 00:00:00 1970";
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[tm.tm_wday % 7],
                kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                tm.tm_year + 1900);
  return text;
}

// Sets the cancel code when the progress function asks to stop.
bool Cancelled(T1ESTREAM& s, const PROGRESSFUNCTION& progress, int what, intptr_t data) {
  // An error that is already set answers at once, without a call to the progress function, so the
  // first error is kept and the caller is not asked again.
  if (s.error) return true;
  if (progress && progress(what, data)) s.error = T1ESTREAM::kCancelled;
  return s.error != 0;
}

bool Breathe(T1ESTREAM& s, const PROGRESSFUNCTION& progress) {
  return Cancelled(s, progress, progress::kBreathe, 0);
}

// Nothing may be written for a font the writer cannot express.
bool Refused(T1ESTREAM& s, const FONT& font, uint16_t flags) {
  // The limit itself is refused too. A preview passes, because WriteCharStrings stops at
  // kGlyphLimit by itself.
  if (!(flags & T1ESTREAM::kPreview) && font.GlyphCount() >= T1ESTREAM::kGlyphLimit) {
    s.error = T1ESTREAM::kTooManyGlyphs;
    return true;
  }
  // WriteFontMatrix divides by upm, so a zero has to be stopped here.
  if (font.info.upm == 0) {
    s.error = T1ESTREAM::kNoUnitsPerEm;
    return true;
  }
  return false;
}

void Range(T1ESTREAM& s, const FONT& font, const PROGRESSFUNCTION& progress) {
  // The array lives just for this call, so the progress function must read it before it returns.
  // The result can be ignored: a cancel stays in s.error and the next Breathe finds it.
  int32_t range[2] = {0, font.GlyphCount()};
  Cancelled(s, progress, progress::kRange, reinterpret_cast<intptr_t>(range));
}

// The result of a run: a stream that failed underneath counts as an error.
int Finish(T1ESTREAM& s) {
  // The stream's own state is looked at when no other error is set, so that a cancel is not
  // reported as a stream failure.
  if (!s.error && !s.good()) s.error = T1ESTREAM::kStreamFailed;
  return s.error == 0 ? 1 : 0;
}

// Sorted stem lists keep a position only when it is a new, nonzero value in
// every master, so that each master's list stays strictly increasing.
int32_t CompactStems(MASTERTABLE& table, int32_t (MASTERINFO::*list)[12], int32_t count,
                     int32_t masters) {
  for (int32_t m = 0; m < masters; ++m) {
    int32_t* v = (table.masters[m].*list);
    std::sort(v, v + count);
  }
  // A position is kept or dropped in all masters together, so an index still means the same stem
  // in each list. With the lists 20 20 50 and 30 35 60, position 1 goes because the first master
  // repeats 20, which leaves 20 50 and 30 60.
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    bool keep = true;
    for (int32_t m = 0; m < masters && keep; ++m) {
      const int32_t* v = table.masters[m].*list;
      if (v[i] == 0 || (kept > 0 && v[i] == v[kept - 1])) keep = false;
    }
    if (!keep) continue;
    // kept is at most i, so the move within the same array does not overwrite a value that is
    // still to be read.
    for (int32_t m = 0; m < masters; ++m) {
      int32_t* v = table.masters[m].*list;
      v[kept] = v[i];
    }
    ++kept;
  }
  return kept;
}

// The model keeps the font box in thousandths of an em; the program's box is
// in the glyphs' own units.
void BoxToFontUnits(SRECT& box, int32_t upm) {
  // At 2048 units per em an edge of 500 becomes 1024. Results outside the 16-bit range are held at
  // its ends, and an empty box is left as it is.
  if (box.IsEmpty() || upm == 1000) return;
  const double f = upm / 1000.0;
  auto scale = [f](int16_t v) { return ClampToInt16(RoundHalfDown(v * f)); };
  box = {scale(box.xMin), scale(box.yMin), scale(box.xMax), scale(box.yMax)};
}

// The fewest decimals, at least `least`, whose fixed-point form reads back as
// exactly the value (1/1000 keeps "0.00100", 1/2048 takes 11 decimals).
int ExactDecimals(double value, int least) {
  constexpr int kMost = 40;  // the writer's own limit
  // Each try writes the value with one more decimal and reads it back. Neither to_chars nor
  // from_chars looks at the locale, so the decimal separator is a point in both directions.
  for (int decimals = least; decimals < kMost; ++decimals) {
    char text[400];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // A value that does not fit the buffer ends the search with the least number of decimals.
    if (written.ec != std::errc()) return least;
    double back = 0.0;
    const auto read = std::from_chars(text, written.ptr, back, std::chars_format::fixed);
    if (read.ec == std::errc() && back == value) return decimals;
  }
  return kMost;
}

int DecimalDigits(uint32_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The instance name of a Multiple Master font at the stream's weights.
std::string InstanceName(const FONT& font, const char* base, const WEIGHTVECTOR& weights,
                         const char* separator) {
  // mm_space is used without a test here, so callers have to check it first.
  char name[512];
  font.mm_space->MakeInstanceName(name, sizeof name, base, weights, separator);
  return name;
}

// The run both drivers share: the refusals, the preparation, the steps that
// collect the clear text and the start of the private part, their output,
// then the steps written straight to the file and the trailer. The progress
// function is polled after every step; a cancel anywhere ends the run.
int WriteProgram(T1ESTREAM& s, FONT& font, uint16_t flags, const WEIGHTVECTOR& weights,
                 const PROGRESSFUNCTION& progress,
                 std::initializer_list<std::function<void()>> collected,
                 std::initializer_list<std::function<void()>> written) {
  if (Refused(s, font, flags)) return 0;
  s.flags = flags;
  s.Prepare(font);
  Range(s, font, progress);
  // The steps read the weights and the master count from the stream, so both must be set before
  // the first step runs.
  s.weights.CopyFrom(&weights);
  s.masterCount = FontMasters(font);
  if (Breathe(s, progress)) return 0;
  for (const auto& step : collected) {
    step();
    if (Breathe(s, progress)) return 0;
  }
  // The parts collected so far leave memory here. The later steps write straight to the file, so
  // they must wait until this is done.
  if (s.FlushParts()) {
    // The caller removes what a cancel in the terminal left behind, as after
    // a cancel at a progress poll.
    if (!s.error) s.error = T1ESTREAM::kCancelled;
    return 0;
  }
  if (Breathe(s, progress)) return 0;
  for (const auto& step : written) {
    step();
    if (Breathe(s, progress)) return 0;
  }
  s.WriteTrailer();
  return Finish(s);
}

// One CharStrings entry, made before the dictionary is opened so that its
// size is the number of entries that follow.
struct CHARSTRINGENTRY {
  // The key as PSName returned it, already fit to stand in the dictionary.
  std::string name;
  std::vector<uint8_t> bytes;
};

}  // namespace

// Writes one design and returns 1 on success, or 0 with error set. Without instanceWeights the
// font's own weight vector is used. The steps get instance = 1, which makes them reduce the values
// of several masters to one.
int T1ESTREAM::WriteFont(FONT& font, uint16_t generationFlags, const WEIGHTVECTOR* instanceWeights,
                         const PROGRESSFUNCTION& progress) {
  return WriteProgram(*this, font, generationFlags,
                      instanceWeights ? *instanceWeights : font.info.weight_vector, progress,
                      {[&] { WriteFontDict(font); }, [&] { WritePrivate(font, 1); },
                       [&] {
                         WriteLines(kT1OtherSubrsComments, 0, -1, 1);
                         WriteLines(kT1OtherSubrs, 0, -1, 1);
                       }},
                      {[&] { BuildFixedSubrs(); }, [&] { BuildHintSubrs(font, 1); },
                       [&] { WriteSubrs(); }, [&] { WriteCharStrings(font, 1, progress); }});
}

// A font with a single master is handed to WriteFont. BuildBlendSubrs stands right after the fixed
// subroutines, so the numbers of the blend subroutines do not depend on how many hint subroutines
// follow.
int T1ESTREAM::WriteMMFont(FONT& font, uint16_t generationFlags, const PROGRESSFUNCTION& progress) {
  if (FontMasters(font) <= 1) return WriteFont(font, generationFlags, nullptr, progress);
  return WriteProgram(
      *this, font, generationFlags, font.info.weight_vector, progress,
      {[&] { WriteMMFontDict(font); }, [&] { WritePrivate(font, 0); },
       [&] { WriteMMPrivate(font); }, [&] { WriteMMOtherSubrs(); }},
      {[&] { BuildFixedSubrs(); }, [&] { BuildBlendSubrs(); }, [&] { BuildHintSubrs(font, 0); },
       [&] { WriteSubrs(); }, [&] { WriteCharStrings(font, 0, progress); }});
}

void T1ESTREAM::Prepare(FONT& font) {
  font.ComputeFontBBox(-1, 1);
  // The copy is taken after ComputeFontBBox, so that it holds the new boxes. Scaling the boxes and
  // sorting the stems then change just the copy; WritePrivate still needs the font's own stem
  // order.
  masters = font.masters;
  const int32_t n = FontMasters(font);
  for (int32_t m = 0; m < MASTERTABLE::kMasters; ++m)
    BoxToFontUnits(masters.masters[m].font_bbox, font.info.upm);
  const int32_t capacity = int32_t(std::size(MASTERINFO{}.stem_snap_h));
  // The counts come from the font and serve as array bounds in CompactStems, so they are first
  // held to the size of the arrays.
  stemSnapHCount = std::clamp(font.info.stem_snap_h_num, int32_t(0), capacity);
  stemSnapVCount = std::clamp(font.info.stem_snap_v_num, int32_t(0), capacity);
  stemSnapHCount = CompactStems(masters, &MASTERINFO::stem_snap_h, stemSnapHCount, n);
  stemSnapVCount = CompactStems(masters, &MASTERINFO::stem_snap_v, stemSnapVCount, n);
}

// Writes the start of the font dictionary and leaves FontInfo open on return. The caller may add
// further entries and must close it, as WriteFontDict does after /Weight.
void T1ESTREAM::WriteHeader(FONT& font, int instance) {
  destination = kToPublic;
  const FONTINFO& info = font.info;
  const bool preview = (flags & kPreview) != 0;
  const bool mmInstance = instance && masterCount > 1 && font.mm_space;
  const char* version = TextOr(info.version, "001.001");

  WriteToken("%!PS-AdobeFont-1.0:", 0);
  WriteToken(OneLine(TextOr(info.font_name, "Untitled")).c_str(), 0);
  WriteToken(OneLine(version).c_str(), 1);
  WriteToken("%%CreationDate:", 0);
  WriteToken(CreationDate(clock ? clock() : std::time(nullptr)).c_str(), 1);
  WriteToken("%%VMusage: 120000 150000", 1);
  // Level 1 interpreters do not let a dictionary grow, so a key added to the font dictionary needs
  // a larger size here; the same holds for FontInfo below.
  WriteToken(instance || FontMasters(font) == 1 ? "11 dict begin" : "17 dict begin", 1);
  WriteKeyword(ps::kFontInfo, 0);
  WriteToken("14 dict dup begin", 1);

  WriteKeyword(ps::kVersion, 0);
  WriteStringDef(version);
  // Readers of Type 1 fonts take /Notice for the font's copyright and
  // /Copyright for its notice; the trademark, when asked for, stands in for
  // the copyright.
  if (!preview) {
    if (HasText(info.notice)) {
      WriteKeyword(ps::kCopyright, 0);
      WriteStringDef(info.notice.Get());
    }
    const bool trademark = (flags & kUseTrademark) && HasText(info.trademark);
    if (trademark || HasText(info.copyright)) {
      WriteKeyword(ps::kNotice, 0);
      WriteStringDef(trademark ? info.trademark.Get() : info.copyright.Get());
    }
    // The full name falls back to the font name, then to "Untitled". An instance gets its weights
    // added to whichever was found, parted by a space here and by an underscore in /FontName.
    std::string fullName = TextOr(info.full_name, TextOr(info.font_name, "Untitled"));
    if (mmInstance) fullName = InstanceName(font, fullName.c_str(), weights, " ");
    WriteKeyword(ps::kFullName, 0);
    WriteStringDef(fullName.c_str());
  }
  WriteKeyword(ps::kFamilyName, 0);
  WriteStringDef(TextOr(info.family_name, "Untitled"));
  WriteKeyword(ps::kItalicAngle, 0);
  WriteReal(info.italic_angle, 2, 0);
  WriteKeyword(ps::kDef, 1);
  WriteKeyword(ps::kIsFixedPitch, 0);
  WriteBool(info.is_fixed_pitch, 0);
  WriteKeyword(ps::kDef, 1);
  WriteKeyword(ps::kUnderlinePosition, 0);
  WriteClampedInt(info.underline_position, -2000, 2000, 0);
  WriteKeyword(ps::kDef, 1);
  WriteKeyword(ps::kUnderlineThickness, 0);
  WriteClampedInt(info.underline_thickness, -2000, 2000, 0);
  WriteKeyword(ps::kDef, 1);
}

void T1ESTREAM::WriteFontDict(FONT& font) {
  WriteHeader(font, 1);
  WriteKeyword(ps::kWeight, 0);
  const char* weightName = font.info.weight.Get();
  // A missing weight name, or "all" in any mix of cases, says nothing about this design, so the
  // name is then taken from ForceBold blended at the stream's weights.
  if (weightName && weightName[0] && strcasecmp(weightName, "all") != 0)
    WriteStringDef(weightName);
  else
    WriteStringDef(masters.BlendForceBold(weights) ? "Bold" : "Roman");
  WriteKeyword(ps::kEnd, 0);
  WriteToken("readonly", 0);
  WriteKeyword(ps::kDef, 1);
  WriteFontName(font, 1);
  WriteFontMatrix(font);
  BeginEexec();
}

// Besides /FontName this writes the encoding, the paint type and the font type, so a caller must
// not write those again.
void T1ESTREAM::WriteFontName(FONT& font, int instance) {
  std::string name = TextOr(font.info.font_name, "Untitled");
  if (instance && masterCount > 1 && font.mm_space && !(flags & kPreview))
    name = InstanceName(font, name.c_str(), weights, "_");
  WriteKeyword(ps::kFontName, 0);
  // If WriteName reports failure for the name, "Untitled" takes its place, since the key just
  // written needs a value.
  if (!WriteName(name.c_str(), 0)) WriteName("Untitled", 0);
  WriteKeyword(ps::kDef, 1);
  WriteEncoding(font, font.encoding.get(), font.encoding_id);
  WriteKeyword(ps::kPaintType, 0);
  WriteInt(0, 0);
  WriteKeyword(ps::kDef, 1);
  WriteKeyword(ps::kFontType, 0);
  WriteInt(1, 0);
  WriteKeyword(ps::kDef, 1);
}

void T1ESTREAM::WriteFontMatrix(FONT& font) {
  const FONTINFO& info = font.info;
  const double s = 1.0 / info.upm;
  const double slant = info.slant_angle * 3.14159265358979323846 / 180.0;
  // The slant entry is the tangent of the angle times the scale. At 1000 units per em and 12
  // degrees it is 0.001 * 0.21256, about 0.0002126. The scale then takes 5 decimals and the slant
  // max(5 + 2, 4 + 3) = 7.
  const double k = info.slant_angle == 0.0 ? 0.0 : s * (std::sin(slant) / std::cos(slant));
  // Readers take the units per em from the scale, so it must read back as
  // exactly 1/upm: 1/2048 cut to 0.00049 would be 2041 units.
  const int scaleDecimals = ExactDecimals(s, 5);
  // The slant entry is read against the scale (c/d): two decimals beyond the
  // scale's, and never coarser than a ten-thousandth of it.
  const int slantDecimals = std::max(scaleDecimals + 2, DecimalDigits(info.upm) + 3);
  WriteKeyword(ps::kFontMatrix, 0);
  WriteToken("[", 0);
  WriteReal(s, scaleDecimals, 0);
  WriteInt(0, 0);
  WriteReal(k, slantDecimals, 0);
  WriteReal(s, scaleDecimals, 0);
  WriteToken("0 0 ] readonly", 0);
  WriteKeyword(ps::kDef, 1);

  if (!(flags & kPreview) && info.unique_id > 0) {
    WriteKeyword(ps::kUniqueID, 0);
    WriteInt(info.unique_id, 0);
    WriteKeyword(ps::kDef, 1);
  }
  // The count is held to the size of the array, whatever number the font states.
  const int32_t xuids = std::min<int32_t>(info.xuid_num, int32_t(std::size(info.xuid)));
  if (xuids > 0) {
    WriteKeyword(ps::kXUID, 0);
    WriteToken("[", 0);
    for (int32_t i = 0; i < xuids; ++i)
      WriteInt(info.xuid[i], 0);
    WriteToken("]", 0);
    WriteKeyword(ps::kDef, 1);
  }

  // These boxes are in font units already, because Prepare scaled them; the font's own masters
  // still hold thousandths of an em.
  SRECT box = masters.masters[0].font_bbox;
  if (masterCount > 1) {
    // The stride is a whole MASTERINFO, so each blend steps from one edge of the first master's
    // box to the same edge in the next master.
    const int32_t stride = int32_t(sizeof(MASTERINFO));
    const SRECT& first = masters.masters[0].font_bbox;
    box.xMin = ClampToInt16(weights.BlendShortX(&first.xMin, stride));
    box.yMin = ClampToInt16(weights.BlendShortY(&first.yMin, stride));
    box.xMax = ClampToInt16(weights.BlendShortX(&first.xMax, stride));
    box.yMax = ClampToInt16(weights.BlendShortY(&first.yMax, stride));
  }
  // A font without any outline has no box; all zeros says so to readers.
  if (box.IsEmpty()) box = SRECT{};
  char text[96];
  std::snprintf(text, sizeof text, "{%d %d %d %d} readonly", box.xMin, box.yMin, box.xMax,
                box.yMax);
  WriteKeyword(ps::kFontBBox, 0);
  WriteToken(text, 0);
  WriteKeyword(ps::kDef, 1);
}

// currentdict leaves the font dictionary on the operand stack before end closes it, and the
// private part picks it up from there. The destination changes after the eexec line, which must
// itself stay in the clear text.
void T1ESTREAM::BeginEexec() {
  WriteKeyword(ps::kCurrentdict, 0);
  WriteKeyword(ps::kEnd, 1);
  WriteToken("currentfile", 0);
  WriteKeyword(ps::kEexec, 1);
  destination = kToPrivate;
}

void T1ESTREAM::WritePrivate(FONT& font, int instance) {
  const FONTINFO& info = font.info;
  const bool blended = FontMasters(font) > 1;
  // Two sets of values are needed: values comes from the stream's copy, whose stem lists Prepare
  // sorted and thinned out, while own comes from the font, where the stems keep their order.
  MASTERINFO values = masters.masters[0];
  MASTERINFO own = font.masters.masters[0];
  if (blended) {
    masters.Blend(&values, weights);
    font.masters.Blend(&own, weights);
  }

  WriteToken(
      instance || !blended ? "dup /Private 18 dict dup begin" : "dup /Private 22 dict dup begin",
      1);
  // WriteSubrs and WriteCharStrings use these three names around their binary data, so a new name
  // here has to be changed there too. RD takes the byte count from the stack and reads exactly
  // that many bytes.
  WriteToken("/RD { string currentfile exch readstring pop } executeonly def", 1);
  WriteToken("/ND { noaccess def } executeonly def", 1);
  WriteToken("/NP { noaccess put } executeonly def", 1);

  const struct {
    int keyword;
    const int32_t* values;
    int32_t count;
    int32_t capacity;
  } zones[] = {
      {ps::kBlueValues, values.blue_values, info.blue_values_num, 14},
      {ps::kOtherBlues, values.other_blues, info.other_blues_num, 10},
      {ps::kFamilyBlues, values.family_blues, info.family_blues_num, 14},
      {ps::kFamilyOtherBlues, values.family_other_blues, info.family_other_blues_num, 10},
  };
  for (const auto& zone : zones) {
    // The font's count may exceed what the array holds, so the capacity limits it. A zone list
    // without values gets no entry at all.
    const int32_t count = std::min(zone.count, zone.capacity);
    if (count <= 0) continue;
    WriteKeyword(zone.keyword, 0);
    WriteIntArray(zone.values, count, sizeof(int32_t), -4000, 4000);
    WriteToken(" ND", 1);
  }

  WriteKeyword(ps::kBlueScale, 0);
  WriteReal(values.blue_scale, 5, 0);
  WriteKeyword(ps::kDef, 1);
  WriteKeyword(ps::kBlueShift, 0);
  WriteClampedInt(values.blue_shift, 0, 100, 0);
  WriteKeyword(ps::kDef, 1);
  WriteKeyword(ps::kBlueFuzz, 0);
  WriteClampedInt(values.blue_fuzz, 0, 100, 0);
  WriteKeyword(ps::kDef, 1);
  WriteToken("/MinFeature { 16 16 } ND", 1);

  // The standard width is the first stem in the font's own order, not the smallest. A font that
  // lists 80 60 gets 80 here and 60 80 in the sorted snap list below.
  const struct {
    int keyword;
    int32_t count;
    int32_t value;
  } standardStems[] = {{ps::kStdHW, stemSnapHCount, own.stem_snap_h[0]},
                       {ps::kStdVW, stemSnapVCount, own.stem_snap_v[0]}};
  for (const auto& stem : standardStems) {
    if (stem.count <= 0) continue;
    WriteKeyword(stem.keyword, 0);
    WriteToken("[", 0);
    WriteClampedInt(stem.value, 0, 1000, 0);
    WriteToken("] ND", 1);
  }

  WriteKeyword(ps::kForceBold, 0);
  WriteBool(values.force_bold, 0);
  WriteKeyword(ps::kDef, 1);
  WriteKeyword(ps::kPassword, 0);
  // The Type 1 format prescribes this value for /Password.
  WriteInt(5839, 0);
  WriteKeyword(ps::kDef, 1);
  if (info.unique_id > 0) {
    WriteKeyword(ps::kUniqueID, 0);
    WriteInt(info.unique_id, 0);
    WriteKeyword(ps::kDef, 1);
  }

  const struct {
    int keyword;
    const int32_t* values;
    int32_t count;
  } snaps[] = {{ps::kStemSnapH, values.stem_snap_h, stemSnapHCount},
               {ps::kStemSnapV, values.stem_snap_v, stemSnapVCount}};
  for (const auto& snap : snaps) {
    // A single stem is already told by the standard width, so a snap list is written from two
    // stems on.
    if (snap.count <= 1) continue;
    WriteKeyword(snap.keyword, 0);
    WriteIntArray(snap.values, snap.count, sizeof(int32_t), -4000, 4000);
    WriteToken(" ND", 1);
  }
}

// The stride is in bytes, so the values can be neighbours in an array or the same member in a row
// of larger structures. A null first gives an empty array.
void T1ESTREAM::WriteIntArray(const int32_t* first, int32_t count, size_t strideBytes,
                              int32_t minimum, int32_t maximum) {
  WriteString("[ ");
  const auto* at = reinterpret_cast<const uint8_t*>(first);
  for (int32_t i = 0; i < count && first; ++i) {
    int32_t value = 0;
    // Copying the bytes works for any stride, even one that leaves a value unaligned.
    std::memcpy(&value, at + size_t(i) * strideBytes, sizeof value);
    WriteClampedInt(value, minimum, maximum, 0);
  }
  WriteString("]");
}

void T1ESTREAM::WriteEncoding(FONT& font, const ENCODING* encoding, int32_t encodingId) {
  WriteKeyword(ps::kEncoding, 0);
  const int choice = flags & kEncodingChoice;
  const bool chartCodes = choice == 3 || font.IsUnicodeChartMode();
  // The encoding's id decides just when nothing stronger does: chart codes or a codepage table
  // rule the standard encoding out, and after them a choice of 1 asks for it and 0 refuses it.
  bool standard = encodingId == 1 || encodingId == 2;
  if (chartCodes || font.codepage_table)
    standard = false;
  else if (choice == 1)
    standard = true;
  else if (choice == 0)
    standard = false;
  // This comes last, so a preview or the explicit flag wins over every rule above, chart codes
  // included.
  if (flags & (kPreview | kStandardEncoding)) standard = true;
  if (standard) {
    WriteToken("StandardEncoding", 0);
    WriteKeyword(ps::kDef, 1);
    return;
  }

  WriteToken("256 array", 1);
  // All 256 places start as .notdef, so the loop below can skip any code that has no glyph.
  WriteToken("0 1 255 {1 index exch /.notdef put } for", 1);
  for (int32_t code = 0; code < 256; ++code) {
    std::string name;
    if (chartCodes) {
      const GLYPH* glyph = font.GetGlyph(CodeToGlyphIndex(&font, code));
      const char* glyphName = glyph ? glyph->Name() : nullptr;
      if (!glyphName || std::strcmp(glyphName, ".notdef") == 0) continue;
      name = glyphName;
    } else {
      const char* listed = encoding ? encoding->GetName(code) : nullptr;
      char placeholder[16];
      // A code without a listed name is looked up under a name formed from the code itself. It
      // still gets an entry if the font has a glyph of that name.
      if (!listed) listed = FormatCodeName(placeholder, sizeof placeholder, code);
      if (!font.FindGlyphByName(listed, nullptr, 1)) continue;
      name = listed;
    }
    // The entry names the key the glyph gets in CharStrings, and none when
    // the glyph is left out there.
    const std::string key = PSName(name.substr(0, 255).c_str());
    if (key.empty()) continue;
    WriteToken("dup", 0);
    WriteInt(code, 0);
    WriteName(key.c_str(), 0);
    WriteToken("put", 1);
  }
  WriteToken("readonly", 0);
  WriteKeyword(ps::kDef, 1);
}

// Encodes all glyphs before the first token is written, so a cancel in the loop leaves no
// half-written dictionary behind.
void T1ESTREAM::WriteCharStrings(FONT& font, int instance, const PROGRESSFUNCTION& progress) {
  if (error) return;
  const bool preview = (flags & kPreview) != 0;
  const int32_t count = glyphList ? std::max(glyphList[0], int32_t(0)) : font.GlyphCount();
  const int32_t last = std::min(count, kGlyphLimit);

  std::unique_ptr<ENCODING> loaded;
  const ENCODING* names = standardEncoding.get();
  // A preview takes its glyph names from an encoding. If the stream has none, one is loaded here,
  // and loaded keeps it alive until the method ends.
  if (preview && !names) {
    loaded = std::make_unique<ENCODING>();
    g_EncodingList.LoadEncoding(loaded.get(), 2, 1);
    names = loaded.get();
  }
  // The placeholder of the preview's position 0: empty, half an em wide.
  GLYPH empty(1);
  empty.SetName(".notdef");
  // Rounds half an em to a whole number, halves downward: both 1000 and 1001 units give 500.
  empty.SetWidth(0, int16_t(std::ceil(font.info.upm * 0.5 - 0.5)));

  std::vector<CHARSTRINGENTRY> entries;
  entries.reserve(size_t(last));
  for (int32_t b = 0; b < last; ++b) {
    // The progress function is asked at every tenth glyph and gets the position plus 20, so glyph
    // 30 reports 50.
    if (b % 10 == 0 && Cancelled(*this, progress, progress::kPosition, intptr_t(b) + 20)) return;
    GLYPH* glyph = font.GetGlyph(glyphList ? glyphList[b + 1] : b);
    const char* name = glyph ? glyph->Name() : nullptr;
    if (preview) {
      // In a preview, position 0 becomes the empty glyph, and each later glyph loses its own name
      // for the one listed at code b + 62; position 3 gets the name of code 65.
      if (b == 0) {
        glyph = &empty;
        name = ".notdef";
      } else {
        name = names ? names->GetName(b + 62) : nullptr;
      }
    }
    if (!glyph || !name) continue;
    // The name is cut to 255 characters and cleaned just as in WriteEncoding; otherwise an
    // encoding entry could name a key that does not exist here.
    const std::string key = PSName(std::string(name).substr(0, 255).c_str());
    if (key.empty()) continue;

    const bool swapped = glyph->maskSwapped != 0;
    // The glyph belongs to the font, so the mask is swapped for the encoding and swapped back
    // right after it, before any exit from this pass.
    if (swapped) glyph->SwapMask();
    std::vector<uint8_t> bytes = instance ? EncodeGlyph(font, *glyph) : EncodeGlyphMM(font, *glyph);
    if (swapped) glyph->SwapMask();
    // A glyph without bytes gets no entry, which keeps the dictionary's size equal to the number
    // of entries written.
    if (bytes.empty()) continue;
    entries.push_back({key, std::move(bytes)});
  }

  // The stack holds the font dictionary, the /Private key and its dictionary, as WritePrivate left
  // them, so index 2 fetches the font dictionary that receives CharStrings.
  WriteToken("2 index", 0);
  WriteKeyword(ps::kCharStrings, 0);
  WriteInt(int32_t(entries.size()), 0);
  WriteToken("dict dup begin", 1);
  for (const CHARSTRINGENTRY& entry : entries) {
    WriteName(entry.name.c_str(), 0);
    WriteInt(int32_t(entry.bytes.size()), 0);
    WriteToken("RD", 0);
    WriteBytes(entry.bytes.data(), entry.bytes.size());
    WriteToken(" ND", 1);
  }
}
