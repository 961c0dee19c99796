#include "geometry/actions_hinting.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "geometry/action_support.h"
#include "hinting/tth_autohint_options.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"

using namespace action_support;

namespace {

// The check boxes of the removal panel and the bit each stands for, in the
// panel's member order.
struct REMOVE_BOX {
  int32_t control;
  int16_t bit;
};
constexpr REMOVE_BOX kRemoveBoxes[] = {
    {1438, ACTION_REMOVE::kHorizontalGuides},
    {1436, ACTION_REMOVE::kHorizontalHints},
    {1439, ACTION_REMOVE::kVerticalGuides},
    {1437, ACTION_REMOVE::kVerticalHints},
    {1440, ACTION_REMOVE::kLinks},
};

// "N" neither, "H" the horizontal bit only, "V" the vertical bit only, "B" both.
char DirectionLetter(int16_t flags, int16_t horizontal, int16_t vertical) {
  const bool h = (flags & horizontal) != 0;
  const bool v = (flags & vertical) != 0;
  return h && v ? 'B' : h ? 'H' : v ? 'V' : 'N';
}

// Empties one direction's hints and, when asked, its links; the link array
// stays (empty) so that only a conversion to hints deletes it.
void EmptyDirection(HINTSET& set, int direction, bool links) {
  set.Hints(direction).RemoveAll();
  if (links)
    if (EXARRAY<HLINK>* array = set.Links(direction)) array->RemoveAll();
  // The replacement program names hints by index; those indexes are gone.
  set.ClearReplaceTable();
}

// Builds the node index for the length of a call when the glyph has none, and
// drops it again afterwards, so the glyph keeps the index state it came with.
class SCOPED_NODE_INDEX {
 public:
  explicit SCOPED_NODE_INDEX(GLYPH* glyph) : glyph_(glyph), built_(!glyph->IndexValid()) {
    if (built_) glyph_->BuildIndex();
  }
  ~SCOPED_NODE_INDEX() {
    if (built_) glyph_->DropIndex();
  }
  SCOPED_NODE_INDEX(const SCOPED_NODE_INDEX&) = delete;
  SCOPED_NODE_INDEX& operator=(const SCOPED_NODE_INDEX&) = delete;

 private:
  GLYPH* glyph_;
  bool built_;
};

}  // namespace

ACTION_REMOVE::ACTION_REMOVE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kRemove, action_group::kHints, 533, 1056, 1057);
}

int ACTION_REMOVE::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 0;
  if (HINTSET* set = glyph->hints.get()) {
    const bool links = (removeFlags & kLinks) != 0;
    if (removeFlags & kHorizontalHints) EmptyDirection(*set, 1, links);
    if (removeFlags & kVerticalHints) EmptyDirection(*set, 2, links);
    glyph->UpdateHintFlags();
  }
  if (GUIDESET* guides = glyph->guides.get()) {
    if (removeFlags & kHorizontalGuides) guides->hguides.RemoveAll();
    if (removeFlags & kVerticalGuides) guides->vguides.RemoveAll();
  }
  return 1;
}

ACTION_PANEL* ACTION_REMOVE::CreateOptionsDialog() {
  return NewPanel();
}

std::string ACTION_REMOVE::GetDescription() {
  SyncFromPanel();
  std::string text = shortName;
  text += " [";
  text += DirectionLetter(removeFlags, kHorizontalHints, kVerticalHints);
  if (removeFlags & kLinks) text += 'L';
  text += ' ';
  text += DirectionLetter(removeFlags, kHorizontalGuides, kVerticalGuides);
  text += ']';
  return text;
}

void ACTION_REMOVE::DialogToParams() {
  if (!panel) return;
  int16_t flags = 0;
  for (const REMOVE_BOX& box : kRemoveBoxes)
    if (panel->Int(box.control) != 0) flags = int16_t(flags | box.bit);
  removeFlags = flags;
}

void ACTION_REMOVE::ParamsToDialog() {
  if (!panel) return;
  for (const REMOVE_BOX& box : kRemoveBoxes)
    panel->SetInt(box.control, (removeFlags & box.bit) ? 1 : 0);
}

void ACTION_REMOVE::ParseParams(const char* text) {
  // The flags are a 16-bit word written as four hexadecimal digits: "FFCF"
  // reads back as the word it was written from, with its guide bits clear.
  PARAM_TEXT reader(text);
  int64_t flags = 0;
  if (reader.Hex(kInt16Min, 0xFFFF, &flags)) removeFlags = int16_t(uint16_t(flags));
}

std::string ACTION_REMOVE::FormatParams() {
  return FormatText("%.4X", unsigned(uint16_t(removeFlags)));
}

ACTION_AUTOHINT::ACTION_AUTOHINT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAutohint, action_group::kHints, -1, 1054, 1055);
}

int ACTION_AUTOHINT::Apply(GLYPH* glyph, FONT* font, int master) {
  if (!font || !glyph || glyph->NodeCount() < 2 || !KnowsMaster(*glyph, master)) return 0;
  const int32_t m = master < 0 ? 0 : master;

  // The autohinter reads up to 30 (position, height) pairs; those the font
  // has no zone for stay neutral.
  constexpr int32_t kZonePairs = 30;
  int16_t zones[2 * kZonePairs];
  for (int32_t z = 0; z < kZonePairs; ++z) {
    zones[2 * z] = 0;
    zones[2 * z + 1] = 21;
  }
  FONT::BLUEZONE found[FONT::kMaxBlueZones];
  int32_t count = 0;
  font->GetBlueZones(found, &count, m);
  count = std::clamp(count, 0, int32_t(FONT::kMaxBlueZones));
  for (int32_t z = 0; z < count; ++z) {
    zones[2 * z] = found[z].position;
    zones[2 * z + 1] = found[z].height;
  }

  {
    SCOPED_NODE_INDEX index(glyph);
    glyph->Autohint(m, zones, count, int32_t(font->info.upm));
    glyph->UpdateHintFlags();
  }
  return 1;
}

ACTION_TT_AUTOHINT::ACTION_TT_AUTOHINT(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kTTAutohint, action_group::kHints, -1, 1070, 1071);
}

int ACTION_TT_AUTOHINT::Apply(GLYPH* glyph, FONT* font, int) {
  if (!glyph || glyph->HasContent(0x20)) return 0;
  // Without a font the interpreter has no zones or stems to build from and
  // would store its empty program over the glyph's own.
  if (!font) return 0;
  // With no Type 1 hints or links there is nothing to convert: a program made
  // by hand stays rather than give way to an empty one.
  if (!glyph->HasContent(0x306) && glyph->HasContent(0x1000)) return 0;
  TTH_INTERPRETER interpreter;
  interpreter.Init(glyph, font);
  interpreter.SetPPM(48);
  const uint32_t options = g_Options ? uint32_t(g_Options->TTHHintingOptions) : kTthDefaultOptions;
  interpreter.BuildFromLinks(glyph, options);
  interpreter.SaveProgram(glyph);
  interpreter.ResetProgram();
  return 1;
}

ACTION_AUTOREPLACE::ACTION_AUTOREPLACE(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kAutoreplace, action_group::kHints, -1, 1080, 1081);
}

int ACTION_AUTOREPLACE::Apply(GLYPH* glyph, FONT* font, int) {
  if (!font || !glyph || !glyph->HasContent(0x306)) return 0;
  SCOPED_NODE_INDEX index(glyph);
  glyph->AutoReplace();
  glyph->UpdateHintFlags();
  return 1;
}

ACTION_TOLINKS::ACTION_TOLINKS(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kToLinks, action_group::kHints, -1, 1030, 1031);
}

int ACTION_TOLINKS::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 1;
  if (glyph->hints) {
    glyph->hints->HintsToLinks(glyph, 0, 0);
    glyph->UpdateHintFlags();
  }
  return 1;
}

ACTION_TOHINTS::ACTION_TOHINTS(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kToHints, action_group::kHints, -1, 1028, 1029);
}

int ACTION_TOHINTS::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph) return 1;
  if (glyph->hints) {
    glyph->hints->LinksToHints(glyph);
    glyph->UpdateHintFlags();
  }
  return 1;
}

ACTION_DROP_TTH::ACTION_DROP_TTH(ACTION_HOST* host) : ACTION_BASE(host) {
  Init(action_id::kDropTTH, action_group::kHints, -1, 1086, 1087);
}

int ACTION_DROP_TTH::Apply(GLYPH* glyph, FONT*, int) {
  if (!glyph || !glyph->HasContent(0x3000)) return 0;
  glyph->FreeTrueTypeData();
  return 1;
}
