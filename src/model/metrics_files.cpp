// Metrics files and the font: which files are written beside a generated font
// and found beside an opened one, how a metrics record's values go into the
// font, and how well a record fits a font.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/fontinfo.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/points.h"
#include "model/strings.h"
#include "model/weightvector.h"

namespace {

// value x scale, rounded, kept to what a 16-bit field holds.
int16_t ScaleToShort(int32_t value, double scale) {
  return ClampToInt16(RoundHalfDown(double(value) * scale));
}

// Index of the first glyph record of each name; records without a name are
// not found, as FONTMETRICS::FindChar does.
std::unordered_map<std::string_view, int32_t> FirstRecordByName(const FONTMETRICS& metrics) {
  std::unordered_map<std::string_view, int32_t> first;
  for (int32_t i = 0; i < metrics.glyphs.Count(); ++i) {
    const METRICSGLYPH* r = metrics.glyphs.data()[i];
    if (r && !r->name.IsNull()) first.emplace(r->name.Get(), i);
  }
  return first;
}

int32_t RecordOf(const std::unordered_map<std::string_view, int32_t>& byName, const GLYPH* g) {
  if (!g || !g->Name()) return -1;
  const auto found = byName.find(g->Name());
  return found == byName.end() ? -1 : found->second;
}

bool IsValidMaster(const FONT& font, int32_t master) {
  return master >= 0 && master < FontMasters(font);
}

void CopyInfoTexts(FONTINFO& to, const FONTINFO& from) {
  OWNED_STRING FONTINFO::*const texts[] = {
      &FONTINFO::version,        &FONTINFO::notice,      &FONTINFO::font_name,
      &FONTINFO::full_name,      &FONTINFO::menu_name,   &FONTINFO::family_name,
      &FONTINFO::style_name,     &FONTINFO::weight,      &FONTINFO::width,
      &FONTINFO::copyright,      &FONTINFO::source,      &FONTINFO::pref_style_name,
      &FONTINFO::mac_compatible, &FONTINFO::sample_text, &FONTINFO::license,
      &FONTINFO::license_url,    &FONTINFO::trademark,   &FONTINFO::designer,
      &FONTINFO::designer_url,   &FONTINFO::vendor_url,  &FONTINFO::tt_version,
      &FONTINFO::tt_u_id,
  };
  for (OWNED_STRING FONTINFO::*text : texts)
    SetString(&(to.*text), (from.*text).Get());
  // The metrics formats know one family name; it is the preferred one too.
  SetString(&to.pref_family_name, from.family_name.Get());
}

// ---- where metrics files lie ----

// A path split into its folder and its name without the extension; every
// metrics file of a font lies in the folder under that name.
struct FontPath {
  std::filesystem::path folder;
  std::string stem;

  explicit FontPath(const char* path) {
    const std::filesystem::path p(path);
    folder = p.parent_path();
    stem = p.stem().string();
  }
  std::string With(const char* extension) const { return (folder / (stem + extension)).string(); }
};

// The entry of the folder whose name is `name` without regard to case, as a
// search on a case-blind file system finds it: the exact spelling first, else
// the byte-wise first of those that match, so the choice never depends on the
// order of the directory. Empty when there is none.
std::filesystem::path FindInFolder(const std::filesystem::path& folder, const std::string& name,
                                   bool wantFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return {};
  std::string best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string entry = it->path().filename().string();
    if (strcasecmp(entry.c_str(), name.c_str()) != 0) continue;
    std::error_code kindError;
    const bool isFolder = it->is_directory(kindError);
    const bool isFile = it->is_regular_file(kindError);
    if (wantFolder ? !isFolder : !isFile) continue;
    if (entry == name) {
      best = entry;
      break;
    }
    if (best.empty() || entry < best) best = entry;
  }
  if (best.empty()) return {};
  return folder / best;
}

std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& name) {
  return FindInFolder(folder, name, false);
}

// The "pfm" folder inside the font's folder, where metrics files are kept too.
std::filesystem::path FindPfmFolder(const std::filesystem::path& folder) {
  return FindInFolder(folder, "pfm", true);
}

}  // namespace

// ---- applying a metrics record ----

int FONT::ApplyMetrics(const FONTMETRICS* metrics, int flags, double threshold, int32_t master) {
  if (!metrics || (flags & 0xFFFF) == 0) return 0;
  // Units per em of 0 on either side (a damaged font or file) give no scale.
  if (info.upm == 0 || metrics->info.upm == 0) return 0;
  if (!IsValidMaster(*this, master)) return 0;
  const double r = double(info.upm) / double(metrics->info.upm);
  const FONTINFO& from = metrics->info;

  if (flags & kApplyNames) {
    // Only a record made from a font of as many masters carries a blend of
    // this font; one read from a file has the single-master default.
    if (from.weight_vector.count == FontMasters(*this)) info.weight_vector = from.weight_vector;
    info.unique_id = from.unique_id;
    info.font_style = from.font_style;
    CopyInfoTexts(info, from);
    info.year = from.year;
    info.version_major = from.version_major;
    info.version_minor = from.version_minor;
    info.xuid_num = from.xuid_num;
    std::copy(std::begin(from.xuid), std::end(from.xuid), std::begin(info.xuid));
    std::copy(std::begin(from.vendor), std::end(from.vendor), std::begin(info.vendor));
    info.weight_code = from.weight_code;
    info.is_fixed_pitch = from.is_fixed_pitch;
    info.italic_angle = from.italic_angle;
  }

  if (flags & kApplyVerticalMetrics) {
    if (!metrics->default_glyph.IsNull()) SetString(&default_glyph, metrics->default_glyph.Get());
    info.pcl_id = from.pcl_id;
    info.vp_id = from.vp_id;
    info.ms_id = from.ms_id;
    SetString(&info.pcl_chars_set, from.pcl_chars_set.Get());
    info.ms_charset = from.ms_charset;
    info.underline_position = from.underline_position;
    info.underline_thickness = from.underline_thickness;
    MASTERINFO& to = masters.masters[master];
    to.force_bold = metrics->master.force_bold;
    to.ascender = RoundHalfDown(metrics->master.ascender * r);
    to.descender = RoundHalfDown(metrics->master.descender * r);
    to.x_height = RoundHalfDown(metrics->master.x_height * r);
    to.cap_height = RoundHalfDown(metrics->master.cap_height * r);
  }

  threshold = std::min(threshold, 1.0);
  const auto byName = FirstRecordByName(*metrics);
  const int32_t n = GlyphCount();
  // The glyph each record leads to; with several glyphs of one name, the last.
  std::vector<int32_t> glyphOfRecord(size_t(metrics->glyphs.Count()), -1);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = RecordOf(byName, GetGlyph(i));
    if (e >= 0) glyphOfRecord[size_t(e)] = i;
  }

  const bool kerning = flags & (kApplyKerningReplace | kApplyKerningAdd | kApplyKerningMark);
  GEOMCONTEXT context;
  context.master = master;
  for (int32_t i = 0; i < n; ++i) {
    GLYPH* g = GetGlyph(i);
    if (!g) continue;
    if (flags & kApplyKerningReplace) g->ResetKerning(master);
    const int32_t e = RecordOf(byName, g);
    if (e < 0) continue;
    const METRICSGLYPH& entry = *metrics->glyphs.data()[e];

    const int32_t current = g->Width(master);
    const int32_t wanted = ScaleToShort(entry.width, r);
    bool set = false;
    if (flags & kApplyWidths)
      set = true;
    else if ((flags & kApplySmallerWidths) && wanted < current)
      set = true;
    else if ((flags & kApplyLargerWidths) && wanted > current)
      set = true;
    else if ((flags & kApplyWidthsWithin) && current != 0)
      // A glyph of no width has no relative change to measure.
      set = std::abs(double(wanted - current)) / std::abs(double(current)) <= threshold;
    if (set) {
      g->SetWidth(master, int16_t(wanted));
      const SRECT& b = entry.bbox;
      const bool sized = b.xMax > b.xMin || b.yMax > b.yMin;
      if (sized && g->HasContent(0x1 | 0x20)) {
        SRECT bounds;
        g->GetBounds(&context, &bounds, &glyphs, 0, 0);
        if (!bounds.IsEmpty()) {
          const bool empty = b.xMin > b.xMax || b.yMin > b.yMax;
          const int32_t left = empty ? 0 : RoundHalfDown(b.xMin * r);
          const SPOINT offset{ClampToInt16(int64_t(left) - bounds.xMin), 0};
          if (offset.x != 0) g->Shift(master, &offset, 0);
        }
      }
    }

    if (!kerning) continue;
    for (const METRICPAIR& pair : entry.pairs) {
      if (pair.key < 0 || pair.key >= int32_t(glyphOfRecord.size())) continue;
      const int32_t right = glyphOfRecord[size_t(pair.key)];
      if (right < 0) continue;
      if (flags & (kApplyKerningReplace | kApplyKerningAdd))
        g->SetKerningPair(right, ScaleToShort(pair.value, r), master, 0, 1);
      if (flags & kApplyKerningMark) g->SetKerningPair(right, 32767, master, 0, 1);
    }
  }
  return 1;
}

// ---- comparing a metrics record with a font ----

void FONTMETRICS::CompareWithFont(FONT* font, int32_t master, METRICSCOMPARISON* out) const {
  if (!out) return;
  out->Clear();
  out->entries = glyphs.Count();
  // Without a scale between the two, or a master to measure, nothing compares.
  if (!font || font->info.upm == 0 || info.upm == 0 || !IsValidMaster(*font, master)) return;
  const double r = double(info.upm) / double(font->info.upm);

  const auto byName = FirstRecordByName(*this);
  int64_t sumDifferences = 0;
  double sumAbsDifferences = 0.0;
  double sumAbsWidths = 0.0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    const int32_t e = RecordOf(byName, g);
    if (e < 0) continue;
    const METRICSGLYPH& entry = *glyphs.data()[e];
    ++out->matched;
    const double scaled = g->Width(master) * r;
    const int32_t difference = RoundHalfDown(entry.width - scaled);
    sumDifferences += difference;
    sumAbsDifferences += std::abs(double(difference));
    sumAbsWidths += std::abs(scaled);
    if (difference > 0) ++out->wider;
    if (difference < 0) ++out->narrower;

    for (const METRICPAIR& pair : entry.pairs) {
      const METRICSGLYPH* right = GlyphAt(pair.key);
      if (!right || right->name.IsNull()) continue;
      int32_t index = -1;
      if (!font->FindGlyphByName(right->name.Get(), &index, 1)) continue;
      ++out->pairs_found;
      if (g->FindKerningPair(index) < 0) ++out->pairs_new;
    }
  }
  out->equal = out->matched - out->narrower - out->wider;
  if (out->matched > 0) {
    // No width to measure against leaves the likeness undefined: 0.
    double similarity = sumAbsWidths > 0.0 ? 1.0 - sumAbsDifferences / sumAbsWidths : 0.0;
    if (!(similarity >= 0.0)) similarity = 0.0;
    out->similarity = std::min(similarity, 1.0);
    out->average_difference = int32_t(sumDifferences / out->matched);
  }
}

// ---- saving and opening the metrics files beside a font ----

int FONT::SaveMetrics(const char* path, int flags, int32_t master) {
  if (flags < kSavePfm) return -1;
  if (!path) path = file_name.Get();
  if (!path || !*path) return -1;
  const FontPath where(path);
  const int writerFlags = flags & (3 | FONTMETRICS::kPfmPreview);
  const int32_t masterCount = FontMasters(*this);
  if (!(flags & kSaveNoMmm) && masterCount >= 2)
    return WriteMMM(where.With(".mmm").c_str(), writerFlags);
  if (!(flags & (kSavePfm | kSaveAfm))) return -1;
  // A master the font does not have has no metrics to write.
  if (master >= masterCount) return -1;

  const auto firstSet = [](std::initializer_list<const OWNED_STRING*> texts) {
    for (const OWNED_STRING* text : texts)
      if (!text->IsNull()) return std::string(text->Get());
    return std::string("Untitled");
  };
  std::string menuText =
      firstSet({&info.menu_name, &info.family_name, &info.pref_family_name, &info.font_name});
  std::string nameText = firstSet({&info.font_name, &info.family_name, &info.pref_family_name});

  WEIGHTVECTOR weights;
  if (master < 0) {
    weights = info.weight_vector;
    if (masterCount > 1 && mm_space) {
      char name[1024];
      mm_space->MakeInstanceName(name, sizeof name, menuText.c_str(), weights, "_");
      menuText = name;
      mm_space->MakeInstanceName(name, sizeof name, nameText.c_str(), weights, "_");
      nameText = name;
    }
  } else {
    weights.count = masterCount;
    weights.SetMaster(master);
  }

  const std::unique_ptr<FONTMETRICS> metrics = FONTMETRICS::FromFont(this, &weights, 0);
  SetString(&metrics->info.menu_name, menuText.c_str());
  SetString(&metrics->info.font_name, nameText.c_str());
  int result = -1;
  if (flags & kSaveAfm) {
    result = metrics->WriteAFM(where.With(".afm").c_str(), writerFlags);
    if (result == 0) result = metrics->WriteINF(where.With(".inf").c_str(), writerFlags);
  }
  if (flags & kSavePfm) result = metrics->WritePFM(where.With(".pfm").c_str(), writerFlags);
  return result;
}

int FONT::OpenMetrics(const char* path, int32_t master) {
  // A record that was read but that the font cannot take (units per em of 0
  // on either side, a master the font lacks).
  constexpr int kNotApplied = -4;
  constexpr double kOpenThreshold = 0.1;
  constexpr int kOpenFlags = kApplyKerningReplace | kApplyVerticalMetrics;

  if (!path) path = file_name.Get();
  if (!path || !*path) return -1;
  const FontPath where(path);
  const std::filesystem::path pfmFolder = FindPfmFolder(where.folder);

  if (FontMasters(*this) < 2) {
    if (master < 0) master = 0;
  } else if (master < 0) {
    std::filesystem::path mmm = FindFile(where.folder, where.stem + ".mmm");
    if (mmm.empty() && !pfmFolder.empty()) mmm = FindFile(pfmFolder, where.stem + ".mmm");
    if (!mmm.empty()) return ReadMMM(mmm.string().c_str(), kMmmKerning | kMmmNames);
    master = 0;
  }

  // Beside the font first, then in its "pfm" folder; AFM before PFM in each.
  const struct {
    const std::filesystem::path* folder;
    const char* extension;
    bool afm;
  } places[] = {{&where.folder, ".afm", true},
                {&where.folder, ".pfm", false},
                {&pfmFolder, ".afm", true},
                {&pfmFolder, ".pfm", false}};
  std::filesystem::path found;
  bool isAfm = false;
  for (const auto& place : places) {
    if (place.folder == &pfmFolder && pfmFolder.empty()) continue;
    found = FindFile(*place.folder, where.stem + place.extension);
    if (!found.empty()) {
      isAfm = place.afm;
      break;
    }
  }
  if (found.empty()) return -1;

  FONTMETRICS metrics;
  if (!isAfm) {
    // The PFM names its characters by code, through the font's encoding.
    if (encoding) metrics.encoding.Assign(encoding.get());
    const int read = metrics.ReadPFM(found.string().c_str());
    if (read != 0) return read;
  } else {
    int read = metrics.ReadAFM(found.string().c_str());
    if (read != 0) return read;
    const std::filesystem::path inf = FindFile(found.parent_path(), where.stem + ".inf");
    if (!inf.empty()) {
      read = metrics.ReadINF(inf.string().c_str());
      if (read != 0) return read;
    }
  }
  return ApplyMetrics(&metrics, kOpenFlags, kOpenThreshold, master) ? 0 : kNotApplied;
}
