/*
 * Builds a throwaway Type 1 font from the current glyph and the preview text, installs it for
 * display and later takes it away again. A write first removes the previous font, makes a new
 * folder and menu name, lends that name to the font model while the program and metrics are
 * written, then hands both files to the type manager or the panel. The path taken is remembered,
 * so that removal undoes the same kind of install. Every failure after the folder step deletes the
 * files and leaves nothing marked as installed.
 */
#include "tools/hint_preview.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "appkit/type_manager.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "formats/progress.h"
#include "formats/t1_writer.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/font_metrics.h"
#include "model/mmspace.h"
#include "settings/user_folders.h"

T1_PREVIEW_PANEL::~T1_PREVIEW_PANEL() = default;

namespace {

// The type manager's operation code and install style for a preview font.
constexpr uint32_t kTypeManagerFirst = 4;
constexpr uint32_t kTypeManagerStyle = 256;

// The font fields a preview write changes for its own names, kept to be put
// back whatever happens.
struct KEPT_NAMES {
  explicit KEPT_NAMES(FONT& font)
      : font(font),
        fontName(font.info.font_name),
        fullName(font.info.full_name),
        menuName(font.info.menu_name),
        familyName(font.info.family_name),
        weight(font.info.weight),
        width(font.info.width),
        italicAngle(font.info.italic_angle),
        style(font.info.font_style) {}
  // Runs at the end of the scope that holds the object, so an early exit or an exception in the
  // write also restores the fields. The font must outlive this object, which keeps only a
  // reference to it.
  ~KEPT_NAMES() {
    font.info.font_name = fontName;
    font.info.full_name = fullName;
    font.info.menu_name = menuName;
    font.info.family_name = familyName;
    font.info.weight = weight;
    font.info.width = width;
    font.info.italic_angle = italicAngle;
    font.info.font_style = style;
  }
  KEPT_NAMES(const KEPT_NAMES&) = delete;
  KEPT_NAMES& operator=(const KEPT_NAMES&) = delete;

  FONT& font;
  OWNED_STRING fontName, fullName, menuName, familyName, weight, width;
  double italicAngle;
  uint16_t style;
};

// The instance the preview shows: the view's blend, its design position held
// to every axis' range, and the weights of that position.
WEIGHTVECTOR InstanceWeights(FONT& font, const std::function<bool(WEIGHTVECTOR&)>& blend) {
  const MMSPACE* mm = font.mm_space.get();
  const int32_t masters = mm ? std::clamp(mm->master_count, 1, WEIGHTVECTOR::kMaxMasters) : 1;
  WEIGHTVECTOR view;
  view.CopyFrom(&font.info.weight_vector);
  if (blend) {
    WEIGHTVECTOR asked;
    if (blend(asked)) view.CopyFrom(&asked);
  }
  WEIGHTVECTOR weights(masters);
  for (int32_t i = 0; i < masters; ++i) {
    weights.x[i] = i < view.count ? view.x[i] : 0.0;
    weights.y[i] = i < view.count ? view.y[i] : 0.0;
  }
  if (!mm || mm->axis_count <= 0 || masters <= 1) return weights;
  double position[MMSPACE::kMaxAxes] = {};
  // The count is capped because position has room for kMaxAxes values only.
  const int axes = std::min(mm->GetDesignPosition(weights, position), MMSPACE::kMaxAxes);
  for (int a = 0; a < axes; ++a) {
    const int points = mm->design_map_count[a];
    if (points < 1) continue;
    const double low = mm->design_map[a][0].design;
    const double high = mm->design_map[a][points - 1].design;
    // The first and last map points may run in either direction, hence the min and max. With end
    // points 200 and 900, a position of 950 becomes 900. An axis without map points keeps its
    // position.
    position[a] = std::clamp(position[a], std::min(low, high), std::max(low, high));
  }
  mm->GetWeightVector(position, weights);
  return weights;
}

}  // namespace

// The three functions hold the plain view pointer and read it at each call, so a write sees the
// glyph and blend of that moment. A view that is not null must outlive the source.
HINT_PREVIEW::SOURCE HINT_PREVIEW::SourceOf(CEditWnd* view) {
  SOURCE source;
  source.font = [view] { return view ? view->font : nullptr; };
  source.glyph = [view] { return view ? view->glyphIndex : int32_t(-1); };
  source.blend = [view](WEIGHTVECTOR& out) {
    const auto* blend =
        reinterpret_cast<const WEIGHTVECTOR*>(SendToViewFrame(view, WMX_GETBLEND, 0, 0));
    if (!blend) return false;
    out.CopyFrom(blend);
    return true;
  };
  return source;
}

HINT_PREVIEW::HINT_PREVIEW(SOURCE source, T1_PREVIEW_PANEL* panel)
    : source_(std::move(source)), panel_(panel) {
  writer = [](T1ESTREAM& stream, FONT& font, uint16_t flags, const WEIGHTVECTOR* weights) {
    return stream.WriteFont(font, flags, weights, PROGRESSFUNCTION{});
  };
}

// Remove may still call the panel, so the panel has to be alive at this point.
HINT_PREVIEW::~HINT_PREVIEW() {
  Remove();
  DeleteFiles();
}

bool HINT_PREVIEW::MakeFolder() {
  std::string root = tempRoot.empty() ? TemporaryFolder() : tempRoot;
  if (root.empty()) return false;
  if (root.back() != '/') root += '/';
  // A folder of our own, new for every write: nobody else can plant a name
  // in it, and its random part makes the write's menu name unique.
  std::string name = root + "~sxXXXXXX";
  // mkdtemp replaces the six X characters inside name itself, so the base name taken from it below
  // already carries the random part. For a folder ending in ~sxAb12Cd the menu name becomes
  // SX3~T1~sxAb12Cd.
  if (::mkdtemp(name.data()) == nullptr) return false;
  if (::chmod(name.c_str(), 0700) != 0) {
    ::rmdir(name.c_str());
    return false;
  }
  // Stored before the files are created: if either creation fails, DeleteFiles can still find the
  // folder.
  folderPath = name;
  const std::string base = name.substr(root.size());
  pfbPath = folderPath + "/" + base + ".pfb";
  pfmPath = folderPath + "/" + base + ".pfm";
  menuName = std::string(kMenuPrefix) + base;
  return CreateFileExclusively(pfbPath, 0600) && CreateFileExclusively(pfmPath, 0600);
}

void HINT_PREVIEW::DeleteFiles() {
  if (folderPath.empty()) return;
  // Whatever a writer left beside the two files goes with the folder.
  std::error_code ignored;
  std::filesystem::remove_all(folderPath, ignored);
  folderPath.clear();
  pfbPath.clear();
  pfmPath.clear();
}

int HINT_PREVIEW::Write(bool forced) {
  // Comes before the early returns, so an unforced write with a hidden panel still drops the old
  // font and reports 0.
  Remove();
  FONT* font = source_.font ? source_.font() : nullptr;
  const int32_t current = source_.glyph ? source_.glyph() : -1;
  if (!font || current < 0) return 0;
  if (!forced && (!panel_ || !panel_->Visible())) return 0;
  const bool typeManager = TypeManagerAvailable() != 0;
  // Without a type manager only the panel can show the font.
  if (!typeManager && !panel_) return 0;

  if (!MakeFolder()) {
    DeleteFiles();
    menuName.clear();
    return 1;
  }

  // The text's glyphs, each distinct one once in the order it first occurs.
  const std::string text = panel_ ? panel_->SampleText() : std::string();
  int32_t parsed[kMaxTextGlyphs] = {};
  int32_t count = TextToGlyphs(parsed, kMaxTextGlyphs, text.c_str(), font, nullptr, -1);
  count = std::clamp(count, int32_t(0), kMaxPositions);
  int32_t slots[kMaxPositions] = {};
  std::vector<int32_t> distinct;
  // Slots number the distinct text glyphs from 0. Parsed glyphs 5, 7, 5 give distinct 5, 7 and
  // slots 0, 1, 0; with current glyph 9 the subset list becomes 4, 0, 9, 5, 7, its first entry
  // counting the glyphs after it.
  for (int32_t k = 0; k < count; ++k) {
    const auto seen = std::find(distinct.begin(), distinct.end(), parsed[k]);
    slots[k] = int32_t(seen - distinct.begin());
    if (seen == distinct.end()) distinct.push_back(parsed[k]);
  }
  if (panel_) panel_->SetGlyphs(parsed, slots, count);
  subsetList.assign({int32_t(distinct.size() + 2), 0, current});
  subsetList.insert(subsetList.end(), distinct.begin(), distinct.end());

  bool done = false;
  {
    // The block closes only after the install, so the program, the metrics and the menu name
    // passed on agree while the temporary names are in place.
    KEPT_NAMES kept(*font);
    SetString(&font->info.font_name, menuName.c_str());
    SetString(&font->info.full_name, menuName.c_str());
    SetString(&font->info.menu_name, menuName.c_str());
    SetString(&font->info.family_name, menuName.c_str());
    SetString(&font->info.weight, "");
    SetString(&font->info.width, "");
    font->info.italic_angle = 0.0;
    font->info.font_style = FONTINFO::kRegular;
    // Kept in the member because the program and the metrics must be made with the same weights,
    // and weights() reports them afterwards.
    instance = InstanceWeights(*font, source_.blend);

    T1ESTREAM stream(pfbPath.c_str(), 0);
    stream.glyphList = subsetList.data();
    int written = 0;
    if (stream.good() && writer) written = writer(stream, *font, T1ESTREAM::kPreview, &instance);
    // Closed before the result is judged and before the path is passed on, since buffered output
    // can still fail at this point.
    const int closed = stream.Close();
    // Success is nonzero for the writer and Close, but 0 for WritePFM, TypeManagerAddFont and
    // AttachFont.
    if (written && closed && !stream.error) {
      std::unique_ptr<FONTMETRICS> metrics =
          FONTMETRICS::FromFontGlyphs(font, &instance, subsetList.data());
      if (metrics && metrics->WritePFM(pfmPath.c_str(), FONTMETRICS::kPfmPreview) == 0) {
        if (typeManager) {
          done = TypeManagerAddFont(kTypeManagerFirst, menuName.c_str(), kTypeManagerStyle,
                                    pfmPath.c_str(), pfbPath.c_str()) == 0;
        } else {
          done = panel_->AttachFont(menuName, pfbPath, pfmPath) == 0;
        }
        viaTypeManager = typeManager;
      }
    }
  }

  if (!done) {
    DeleteFiles();
    menuName.clear();
    fontInstalled = 0;
    return 1;
  }
  if (panel_) panel_->SetFontName(menuName);
  fontInstalled = 1;
  return 0;
}

// The font is released first, by the path that installed it, and only then are its files deleted.
// If the type manager no longer answers, its call is skipped but the files still go.
void HINT_PREVIEW::Remove() {
  if (!fontInstalled) return;
  if (viaTypeManager) {
    if (TypeManagerAvailable()) TypeManagerRemoveFont(kTypeManagerFirst, menuName.c_str(), 0);
  } else if (panel_) {
    panel_->DropFont();
  }
  DeleteFiles();
  // Clearing the name keeps the panel from drawing with a font that is gone; a panel without a
  // name needs no redraw.
  if (panel_ && !panel_->FontName().empty()) {
    panel_->SetFontName(std::string());
    panel_->Redraw();
  }
  fontInstalled = 0;
}

// The panel is made visible before the forced write. Hiding leaves the installed font in place
// until the next Write or Remove.
void HINT_PREVIEW::Show(bool show) {
  previewShown = show;
  if (panel_) panel_->SetVisible(show);
  if (show) Write(true);
}
