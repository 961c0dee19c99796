// The Multiple Master AFM file: the design space and the font-wide values at the
// current blend, with one ordinary AFM file per master beside it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "model/font.h"
#include "model/font_metrics.h"
#include "model/fontinfo.h"
#include "model/mmspace.h"
#include "model/model_helpers.h"
#include "model/textfiles.h"
#include "model/weightvector.h"

namespace {

// Writes a Multiple Master font as one master metrics text plus an ordinary AFM file for each
// master. MetricsText gathers the whole text in memory, and its calls return the object so that
// one line can be chained from several pieces. WriteAMFM fills it in file order: font-wide values,
// axis tables, instances, then a block per master. Only then does it touch the disk, first for the
// main file and then for the master files, whose names it derives from the output path.
class MetricsText {
 public:
  // Appends printf-formatted numbers; a number too long for the buffer (a
  // damaged design value) is cut rather than overrun.
  template <class... Args>
  MetricsText& Format(const char* format, Args... args) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf returns the length the full text needed, not what it stored: a result of 600 means
    // 511 characters and a terminator are in the buffer, so 511 are appended. A negative result is
    // a formatting error and adds nothing.
    if (n > 0) text_.append(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
    return *this;
  }
  MetricsText& Add(const char* s) {
    // A null pointer adds nothing, which lets Line() without an argument write just the line end.
    if (s) text_ += s;
    return *this;
  }
  MetricsText& Line(const char* s = nullptr) {
    Add(s);
    text_ += "\r\n";
    return *this;
  }
  // key, a space and the value, when the value is set.
  MetricsText& KeyLine(const char* key, const char* value) {
    // An empty but non-null value still writes the key and its space.
    if (value) Add(key).Add(" ").Line(value);
    return *this;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The header and every master block share this, so the family name is the same in both. The
// preferred family name stands in when the family name is null.
void FamilyLine(MetricsText& out, const FONTINFO& info) {
  out.KeyLine("FamilyName",
              info.family_name.IsNull() ? info.pref_family_name.Get() : info.family_name.Get());
}

// File names are UTF-8: a character is a lead byte with the continuation
// bytes after it.
bool IsContinuationByte(char c) {
  // The top two bits of a continuation byte are 10: 0xA9 masks to 0x80 and matches, while the lead
  // byte 0xC3 masks to 0xC0 and does not.
  return (uint8_t(c) & 0xC0) == 0x80;
}

size_t CharacterCount(const std::string& name) {
  size_t n = 0;
  for (char c : name)
    if (!IsContinuationByte(c)) ++n;
  return n;
}

std::string DropLastCharacters(std::string name, int n) {
  for (int k = 0; k < n && !name.empty(); ++k) {
    size_t cut = name.size() - 1;
    // A UTF-8 character has at most three continuation bytes, so the step back stops there even in
    // malformed text. For the bytes 41 C3 A9, cut moves from 2 to 1 and the erase leaves 41.
    for (int extra = 0; extra < 3 && cut > 0 && IsContinuationByte(name[cut]); ++extra)
      --cut;
    name.erase(cut);
  }
  return name;
}

// The weights of master m alone, found through its design position.
void MasterWeights(const MMSPACE& space, int32_t m, WEIGHTVECTOR& w) {
  // Axes the font does not have stay at zero, as the loop fills only the used ones.
  double position[MMSPACE::kMaxAxes] = {};
  for (int a = 0; a < space.axis_count && a < MMSPACE::kMaxAxes; ++a)
    position[a] = space.NormalizedToDesign(a, space.masters[m].position[a]);
  space.GetWeightVector(position, w);
}

}  // namespace

int FONT::WriteAMFM(const char* path, int flags) {
  if (!path || !*path || !mm_space) return kWriteFailed;
  MMSPACE& space = *mm_space;
  const int32_t masterCount = FontMasters(*this);
  // The per-axis arrays hold kMaxAxes entries, so every axis loop below runs to this clamped
  // count.
  const int axisCount = std::clamp(space.axis_count, 0, MMSPACE::kMaxAxes);
  // No weight vector is passed here, unlike for the master files at the end. The bounding box and
  // the vertical metrics come from this object, the underline values straight from info.
  const std::unique_ptr<FONTMETRICS> blend = FONTMETRICS::FromFont(this, nullptr, 0);

  MetricsText out;
  out.Line("StartMasterFontMetrics 4.1");
  if (!info.notice.IsNull()) out.Add("Comment Copyright ").Line(info.notice.Get());
  if (info.unique_id > 0) out.Format("Comment UniqueID %d", int(info.unique_id)).Line();
  out.Add("Comment Panose");
  for (uint8_t digit : info.panose)
    out.Format(" %d", int(digit));
  out.Line();
  out.KeyLine("FullName", info.full_name.Get());
  out.KeyLine("FontName", info.font_name.Get());
  FamilyLine(out, info);
  // A font with a weight axis covers a range of weights, so no single name would fit.
  if (space.FindAxis("weight") >= 0)
    out.Line("Weight All");
  else
    out.KeyLine("Weight", info.weight.IsNull() ? "Roman" : info.weight.Get());
  out.KeyLine("Notice", info.copyright.Get());
  out.KeyLine("Version", info.version.Get());
  out.Add("IsFixedPitch ").Line(info.is_fixed_pitch ? "true" : "false");
  out.Format("ItalicAngle %.2f", info.italic_angle).Line();
  const SRECT& box = blend->master.font_bbox;
  out.Format("FontBBox %d %d %d %d", box.xMin, box.yMin, box.xMax, box.yMax).Line();
  out.Format("Ascender %d", int(blend->master.ascender)).Line();
  out.Format("Descender %d", int(blend->master.descender)).Line();
  out.Format("XHeight %d", int(blend->master.x_height)).Line();
  out.Format("CapHeight %d", int(blend->master.cap_height)).Line();
  out.Format("UnderlinePosition %d", int(info.underline_position)).Line();
  out.Format("UnderlineThickness %d", int(info.underline_thickness)).Line();

  // The encoding decides only when the low two bits of flags are 2. A value of 1 forces the
  // standard scheme, 0 and 3 force the font's own, and the character set test comes last so that
  // it overrides them all. Flags 5 has low bits 1 and so asks for standard.
  bool standard = encoding_id == 1 || encoding_id == 2;
  if ((flags & 3) == 1) standard = true;
  if ((flags & 3) == 0 || (flags & 3) == 3) standard = false;
  if (info.ms_charset == 2 || info.ms_charset == 200) standard = false;
  out.Add("EncodingScheme ").Line(standard ? "AdobeStandardEncoding" : "FontSpecific");

  out.Format("Masters %d", int(masterCount)).Line();
  out.Format("Axes %d", axisCount).Line();
  const WEIGHTVECTOR& current = info.weight_vector;
  out.Add("WeightVector [");
  for (int32_t m = 0; m < masterCount; ++m)
    out.Format("%.4f ", m < current.count ? current.x[m] : current.x[0]);
  out.Line("]");
  out.Add("BlendDesignPositions [");
  // Positions are written as stored, in normalized units; MasterWeights converts the same values
  // to design units.
  for (int32_t m = 0; m < masterCount; ++m) {
    out.Add("[");
    for (int a = 0; a < axisCount; ++a)
      out.Format("%.4f ", space.masters[m].position[a]);
    out.Add("]");
  }
  out.Line("]");
  out.Add("BlendDesignMap [");
  for (int a = 0; a < axisCount; ++a) {
    out.Add("[");
    // Clamped so that a damaged count cannot read past the map. Each pair holds the design value
    // first, then the normalized one.
    const int points = std::clamp(space.design_map_count[a], 0, MMSPACE::kMaxDesignPoints);
    for (int p = 0; p < points; ++p)
      out.Format("[%.2f %.2f ]", space.design_map[a][p].design, space.design_map[a][p].normalized);
    out.Add("]");
  }
  out.Line("]");
  out.Add("BlendAxisTypes [");
  // A null axis still writes its slash, keeping the number of entries equal to Axes.
  for (int a = 0; a < axisCount; ++a)
    out.Add("/").Add(space.axes[a] ? space.axes[a]->name : "").Add(" ");
  out.Line("]");
  for (int a = 0; a < axisCount; ++a) {
    out.Line("StartAxis");
    out.Add("AxisLabel ").Line(space.axes[a] ? space.axes[a]->name : "");
    out.Add("AxisType ").Line(space.axes[a] ? space.axes[a]->type : "");
    out.Line("EndAxis");
  }
  out.Format("StartPrimaryFonts %d", int(instances.Count())).Line();
  for (const MM_INSTANCE& instance : instances) {
    out.Add("PC ");
    for (int a = 0; a < axisCount; ++a)
      out.Format("%.1f ", instance.position[a]);
    out.Add("; ");
  }
  out.Line("EndPrimaryFonts");

  for (int32_t m = 0; m < masterCount; ++m) {
    WEIGHTVECTOR w;
    // These weights are computed from the master's design position, and the same vector then
    // builds both names below.
    MasterWeights(space, m, w);
    out.Line("StartMaster");
    out.Add("WeightVector [");
    for (int32_t k = 0; k < masterCount; ++k)
      out.Format("%.4f ", k < w.count ? w.x[k] : 0.0);
    out.Line("]");
    char name[1024];
    if (!info.font_name.IsNull()) {
      // The separator differs because a PostScript font name cannot contain spaces, while the full
      // name can.
      space.MakeInstanceName(name, sizeof name, info.font_name.Get(), w, "_");
      out.Add("FontName ").Line(name);
    }
    if (!info.full_name.IsNull()) {
      space.MakeInstanceName(name, sizeof name, info.full_name.Get(), w, " ");
      out.Add("FullName ").Line(name);
    }
    FamilyLine(out, info);
    out.Line("EndMaster");
  }
  out.Line("EndMasterFontMetrics");

  // A failure here does not stop the master files from being attempted.
  int result = WriteFileReplacing(path, out.Text()) ? 0 : kWriteFailed;

  // The master files are named after the output less its last two characters
  // (the "MM" of a Multiple Master name), followed by the master index. A name
  // too short to lose two characters is kept whole.
  const std::filesystem::path output(path);
  std::string stem = output.stem().string();
  // For "SansMM.amfm" the stem "SansMM" becomes "Sans", giving Sans00.afm, Sans01.afm and so on in
  // the same directory.
  if (CharacterCount(stem) >= 2) stem = DropLastCharacters(stem, 2);
  for (int32_t m = 0; m < masterCount; ++m) {
    char index[16];
    std::snprintf(index, sizeof index, "%02d", int(m));
    const std::filesystem::path file = output.parent_path() / (stem + index + ".afm");
    WEIGHTVECTOR w;
    w.count = masterCount;
    // Selects master m directly, without the design position lookup used for the blocks above.
    w.SetMaster(m);
    const std::unique_ptr<FONTMETRICS> metrics = FONTMETRICS::FromFont(this, &w, 1);
    const int written = metrics->WriteAFM(file.string().c_str(), flags);
    // Keeps the first failure, so a later success cannot hide it.
    if (result == 0) result = written;
  }
  return result;
}
