// The commands of the element menus other than the node and selection ones:
// guides of the glyph and of the font, hints, links, anchors and the rest of
// Delete. A command acts on the element its menu was opened for: the kind
// saved when the menu loop ended (currentElementKind) and the index kept in
// draggedNode(); the state queries run while the menu is open and read the
// menu element kind itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "model/ttinfo.h"
#include "platform/application.h"
#include "tools/edit_tool.h"

namespace edit_tool_element_commands_detail {

constexpr uint32_t kDelete = 40150;
constexpr uint32_t kGuideAlign = 40169;
constexpr uint32_t kGuideToGlobal = 40172;
constexpr uint32_t kGuideOrthogonal = 40155;
constexpr uint32_t kHintToLink = 40159;
constexpr uint32_t kHintReverse = 40165;
constexpr uint32_t kLinkToHint = 40164;
constexpr uint32_t kLinkReverse = 40166;
constexpr uint32_t kDefineStem = 40186;
constexpr uint32_t kAnchorRename = 40174;
constexpr uint32_t kGuidelineAscender = 40180;
constexpr uint32_t kGuidelineDescender = 40181;
constexpr uint32_t kGuidelineCapsHeight = 40182;
constexpr uint32_t kGuidelineXHeight = 40183;
constexpr uint32_t kGuidelineVisualAscender = 40184;
constexpr uint32_t kGuidelineVisualDescender = 40185;
constexpr uint32_t kMarkFirst = 40601;
constexpr uint32_t kMarkLast = 40605;

// The anchors' mark colours by command, from 40601 on.
constexpr int16_t kMarkColours[] = {1, 80, 170, 210, 130};

// What the main frame does when an anchor goes: the glyph window's anchor
// list is rebuilt.
constexpr ui::WPARAM kRequestAnchorsChanged = 2015;

// TrueType stems keep this many values per direction at most.
constexpr int32_t kMaxStemValues = 12;

// Guide positions and slants are 16-bit; wider intermediate results are held
// to that range rather than wrapped.
int16_t ClampToShort(int64_t v) {
  return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The program's rounding: ceil(v - 0.5).
int64_t RoundHalfUp(double v) {
  return int64_t(std::ceil(v - 0.5));
}

// 1 for the horizontal kinds (a y value), 2 for the vertical ones.
int DirectionOf(int kind) {
  switch (kind) {
    case element_kind::kGlyphHGuide:
    case element_kind::kHHint:
    case element_kind::kHLink:
    case element_kind::kFontHGuide:
      return 1;
    default:
      return 2;
  }
}

bool IsGlyphGuide(int kind) {
  return kind == element_kind::kGlyphHGuide || kind == element_kind::kGlyphVGuide;
}
bool IsFontGuide(int kind) {
  return kind == element_kind::kFontHGuide || kind == element_kind::kFontVGuide;
}
bool IsHint(int kind) {
  return kind == element_kind::kHHint || kind == element_kind::kVHint;
}
bool IsLink(int kind) {
  return kind == element_kind::kHLink || kind == element_kind::kVLink;
}

// The guide list of a direction.
EXARRAY<SHINT>& GuideList(GUIDESET& set, int direction) {
  return direction == 1 ? set.hguides : set.vguides;
}

// Value slot `index` of a list of per-master values; null for an index the
// list does not have.
SHINT* Slot(EXARRAY<SHINT>& list, int32_t index) {
  if (index < 0 || index >= list.Count() || list.width < 1) return nullptr;
  return list.data() + int64_t(index) * list.width;
}

// The value of a slot for master m; null for a master the slot lacks (the
// blend of a view on every master names none).
SHINT* MasterValue(EXARRAY<SHINT>& list, int32_t index, int32_t m) {
  SHINT* slot = Slot(list, index);
  if (slot == nullptr || m < 0 || m >= list.width) return nullptr;
  return slot + m;
}

// Removes slot `index`; a list left empty gives its storage back.
void RemoveSlot(EXARRAY<SHINT>& list, int32_t index) {
  list.RemoveAt(index, 1, true);
  if (list.Count() == 0) list.RemoveAll();
}

// The stems of a direction: horizontal hints measure the horizontal stems.
int32_t* StemValues(MASTERINFO& master, int direction) {
  return direction == 1 ? master.stem_snap_h : master.stem_snap_v;
}
int32_t& StemCount(FONT& font, int direction) {
  return direction == 1 ? font.info.stem_snap_h_num : font.info.stem_snap_v_num;
}
int32_t StemCountOf(FONT& font, int direction) {
  return std::clamp(StemCount(font, direction), 0, kMaxStemValues);
}
bool HasTrueTypeStem(const FONT& font, int direction, int32_t w) {
  return (direction == 1 ? font.ttinfo.FindHStem(w) : font.ttinfo.FindVStem(w)) >= 0;
}

// The state of the hint the Define a Stem command reads: its width on the
// view's master and whether that width is already a stem value and a
// TrueType stem record. False when there is no such hint or master (a view
// of the blend names no master whose stems it could take).
bool StemStateOfHint(CEditWnd* view, int kind, int32_t index, int32_t* width, bool* isValue,
                     bool* isRecord) {
  if (!IsHint(kind) || view->glyph->hints == nullptr) return false;
  FONT& font = *view->font;
  const int direction = DirectionOf(kind);
  const int32_t m = view->context.master;
  if (m < 0 || m >= FontMasters(font)) return false;
  const SHINT* value = MasterValue(view->glyph->hints->Hints(direction), index, m);
  if (value == nullptr) return false;
  const int32_t w = std::abs(int32_t(value->width));
  const int32_t* values = StemValues(font.masters.masters[m], direction);
  const int32_t count = StemCountOf(font, direction);
  *width = w;
  *isValue = std::find(values, values + count, w) != values + count;
  *isRecord = HasTrueTypeStem(font, direction, w);
  return true;
}

}  // namespace edit_tool_element_commands_detail

namespace element_cmds = edit_tool_element_commands_detail;

bool EDITTOOL::RunElementCommand(uint32_t id) {
  GLYPH* glyph = view->glyph;
  FONT* font = view->font;
  GEOMCONTEXT& context = view->context;
  const int kind = currentElementKind;
  const int32_t i = draggedNode();
  const int direction = element_cmds::DirectionOf(kind);
  const int32_t m = context.master;

  // The common endings: the changed box, or the whole view, redrawn; the
  // change told; the property panel refreshed.
  auto endTracked = [&] {
    view->InvalidateTrackedBox();
    Changed();
    Props0();
  };

  if (id == element_cmds::kDelete) {
    Before(edit_change::kStructure);
    if (element_cmds::IsGlyphGuide(kind) || element_cmds::IsFontGuide(kind)) {
      GUIDESET* set = element_cmds::IsGlyphGuide(kind) ? glyph->guides.get() : font->guides.get();
      if (set != nullptr && element_cmds::Slot(element_cmds::GuideList(*set, direction), i) != nullptr) {
        context.ResetBounds();
        context.IncludeGuide(set, direction, i);
        element_cmds::RemoveSlot(element_cmds::GuideList(*set, direction), i);
        // The font's guides are not in the glyph's history: the font is
        // marked so that closing saves the change or asks about it.
        if (element_cmds::IsFontGuide(kind)) font->modified = 1;
        glyph->selectedKind = element_kind::kNone;
      }
      endTracked();
    } else if (element_cmds::IsHint(kind) || element_cmds::IsLink(kind)) {
      HINTSET* hints = glyph->hints.get();
      if (hints != nullptr) {
        context.ResetBounds();
        if (element_cmds::IsHint(kind)) {
          EXARRAY<SHINT>& list = hints->Hints(direction);
          if (i >= 0 && i < list.Count()) {
            context.IncludeHint(hints, direction, i);
            hints->ClearReplaceTable();
            list.RemoveAt(i, 1, true);
          }
        } else {
          EXARRAY<HLINK>* links = hints->Links(direction);
          if (links != nullptr && i >= 0 && i < links->Count()) {
            context.IncludeLink(glyph, direction, i);
            hints->ClearReplaceTable();
            links->RemoveAt(i, 1, true);
          }
        }
        glyph->selectedKind = element_kind::kNone;
        glyph->UpdateHintFlags();
      }
      endTracked();
    } else if (kind == element_kind::kAnchor) {
      OTGLYPHINFO* ot = glyph->otData.get();
      if (ot != nullptr && i >= 0 && i < ot->anchors.Count()) {
        context.ResetBounds();
        context.IncludeAnchor(glyph, i);
        ot->anchors.RemoveAt(i, 1);
        glyph->selectedKind = element_kind::kNone;
        view->InvalidateTrackedBox();
        ui::SendToMainWindow(WMX_REQUEST, element_cmds::kRequestAnchorsChanged,
                             reinterpret_cast<ui::LPARAM>(view->GetParent()));
      }
      Changed();
      Props0();
    } else {
      // The undo point stands all the same.
      Changed();
      Props0();
    }
    return true;
  }

  if (id == element_cmds::kGuideAlign) {
    if (!element_cmds::IsGlyphGuide(kind) && !element_cmds::IsFontGuide(kind)) return true;
    GUIDESET* set = element_cmds::IsGlyphGuide(kind) ? glyph->guides.get() : font->guides.get();
    if (set == nullptr) return true;
    Before(edit_change::kStructure);
    context.ResetBounds();
    if (SHINT* value = element_cmds::MasterValue(element_cmds::GuideList(*set, direction), i, m)) {
      context.IncludeGuide(set, direction, i);
      value->width = 0;
      context.IncludeGuide(set, direction, i);
      if (element_cmds::IsFontGuide(kind)) font->modified = 1;
    }
    glyph->selectedKind = element_kind::kNone;
    endTracked();
    return true;
  }

  if (id == element_cmds::kGuideToGlobal) {
    if (!element_cmds::IsGlyphGuide(kind) || glyph->guides == nullptr) return true;
    EXARRAY<SHINT>& from = element_cmds::GuideList(*glyph->guides, direction);
    const SHINT* slot = element_cmds::Slot(from, i);
    if (slot == nullptr) return true;
    Before(edit_change::kStructure);
    context.ResetBounds();
    if (font->guides == nullptr) font->guides = std::make_unique<GUIDESET>(FontMasters(*font));
    context.IncludeGuide(glyph->guides.get(), direction, i);
    EXARRAY<SHINT>& to = element_cmds::GuideList(*font->guides, direction);
    // The font's guides may have another master count than the glyph's:
    // a master the glyph lacks takes its last one.
    SHINT values[16];
    const int32_t width = std::clamp(to.width, 1, 16);
    for (int32_t k = 0; k < width; ++k)
      values[k] = slot[std::min(k, from.width - 1)];
    to.Append(values, 1);
    element_cmds::RemoveSlot(from, i);
    // Only the glyph's side is in its history; the font's list changes
    // with no history of its own, so the font is marked.
    font->modified = 1;
    glyph->selectedKind = element_kind::kNone;
    endTracked();
    return true;
  }

  if (id == element_cmds::kGuideOrthogonal) {
    if (!element_cmds::IsGlyphGuide(kind) || glyph->guides == nullptr) return true;
    GUIDESET& set = *glyph->guides;
    EXARRAY<SHINT>& from = element_cmds::GuideList(set, direction);
    if (element_cmds::Slot(from, i) == nullptr) return true;
    Before(edit_change::kStructure);
    const int other = direction == 1 ? 2 : 1;
    EXARRAY<SHINT>& to = element_cmds::GuideList(set, other);
    // The copy is made aside: its values change before it is appended.
    SHINT values[16];
    const int32_t width = std::clamp(from.width, 1, 16);
    std::copy(element_cmds::Slot(from, i), element_cmds::Slot(from, i) + width, values);
    const SPOINT f = FontPointOf(menuPointX, menuPointY);
    const int32_t fx = std::clamp<int32_t>(f.x, -10000, 10000);
    const int32_t fy = std::clamp<int32_t>(f.y, -10000, 10000);
    // A new vertical guide passes through F at height F.y, a new horizontal
    // one at F.x: its position is where it crosses the axis.
    const int32_t b = other == 2 ? fx : fy;
    const int32_t a = other == 2 ? fy : fx;
    for (int32_t k = 0; k < width; ++k) {
      const int32_t slant = -int32_t(values[k].width);
      values[k].width = element_cmds::ClampToShort(slant);
      values[k].position =
          element_cmds::ClampToShort(b - element_cmds::RoundHalfUp(double(a) * values[k].width * 0.0001));
    }
    to.Append(values, 1);
    const int32_t shown = std::clamp<int32_t>(m, 0, width - 1);
    (other == 2 ? g_LastVGuideSlant : g_LastHGuideSlant) = values[shown].width;
    glyph->selectedKind = element_kind::kNone;
    view->Invalidate();
    Changed();
    Props0();
    return true;
  }

  if (id == element_cmds::kHintToLink || id == element_cmds::kHintReverse || id == element_cmds::kLinkToHint ||
      id == element_cmds::kLinkReverse) {
    const bool onHint = id == element_cmds::kHintToLink || id == element_cmds::kHintReverse;
    if (onHint ? !element_cmds::IsHint(kind) : !element_cmds::IsLink(kind)) return true;
    HINTSET* hints = glyph->hints.get();
    if (hints == nullptr) return true;
    Before(edit_change::kStructure);
    context.ResetBounds();
    // Each operation refuses an index it does not have.
    switch (id) {
      case element_cmds::kHintToLink:
        context.IncludeHint(hints, direction, i);
        hints->HintToLink(glyph, i, direction, 1);
        break;
      case element_cmds::kHintReverse:
        context.IncludeHint(hints, direction, i);
        hints->FlipHint(i, direction);
        break;
      case element_cmds::kLinkToHint:
        context.IncludeLink(glyph, direction, i);
        hints->LinkToHint(glyph, i, direction);
        break;
      default:
        context.IncludeLink(glyph, direction, i);
        hints->CheckLink(i, direction, 1);
        break;
    }
    glyph->UpdateHintFlags();
    glyph->selectedKind = element_kind::kNone;
    endTracked();
    return true;
  }

  if (id == element_cmds::kDefineStem) {
    int32_t w = 0;
    bool isValue = false, isRecord = false;
    if (!element_cmds::StemStateOfHint(view, kind, i, &w, &isValue, &isRecord)) return true;
    // Font values, outside the glyph's history: no undo point, but the
    // font is marked when something changed so that closing keeps it.
    if (!isRecord) {
      TTINFO_STEMRECORD stem(w, font->info.upm);
      std::snprintf(stem.name, sizeof stem.name, direction == 1 ? "Y: %d" : "X: %d", int(w));
      (direction == 1 ? font->ttinfo.hstem_data : font->ttinfo.vstem_data).Append(&stem, 1);
      font->modified = 1;
    }
    const int32_t count = element_cmds::StemCountOf(*font, direction);
    if (!isValue && count < element_cmds::kMaxStemValues) {
      EXARRAY<SHINT>& list = glyph->hints->Hints(direction);
      const SHINT* slot = element_cmds::Slot(list, i);
      const int32_t masters = FontMasters(*font);
      for (int32_t k = 0; k < masters; ++k)
        element_cmds::StemValues(font->masters.masters[k], direction)[count] =
            std::abs(int32_t(slot[std::min(k, list.width - 1)].width));
      element_cmds::StemCount(*font, direction) = count + 1;
      font->modified = 1;
    }
    return true;
  }

  if (id == element_cmds::kAnchorRename) {
    OTGLYPHINFO* ot = glyph->otData.get();
    if (kind != element_kind::kAnchor || ot == nullptr || i < 0 || i >= ot->anchors.Count())
      return true;
    Before(edit_change::kStructure);
    view->EditAnchorName(i);
    Changed();
    return true;
  }

  if (id >= element_cmds::kGuidelineAscender && id <= element_cmds::kGuidelineVisualDescender) {
    if (kind != element_kind::kFontHGuide || font->guides == nullptr) return true;
    SHINT* value = element_cmds::MasterValue(font->guides->hguides, i, m);
    if (value == nullptr || value->width != 0) return true;
    Props0();
    const int32_t v = value->position;
    if (id >= element_cmds::kGuidelineVisualAscender) {
      // The fit values are per mille of the em, which a font without units
      // per em does not have.
      if (font->info.upm == 0) return true;
      const int32_t q = int32_t(element_cmds::RoundHalfUp(1000.0 / font->info.upm * v));
      int32_t& fit = id == element_cmds::kGuidelineVisualAscender ? g_Options->FitAscender
                                                          : g_Options->FitDescender;
      if (fit != q) {
        fit = q;
        ui::SendToMainWindow(WMX_OPTIONSCHANGED, 0, 0);
      }
      return true;
    }
    if (m >= FontMasters(*font)) return true;
    MASTERINFO& master = font->masters.masters[m];
    int32_t* target = id == element_cmds::kGuidelineAscender    ? &master.ascender
                      : id == element_cmds::kGuidelineDescender ? &master.descender
                      : id == element_cmds::kGuidelineCapsHeight ? &master.cap_height
                                                         : &master.x_height;
    if (*target == v) return true;
    *target = v;
    // No undo point covers a font value: the mark keeps it from being lost.
    font->modified = 1;
    const ui::LRESULT index = ui::SendToMainWindow(WMX_GETCURRENTFONTINDEX, 0, 0);
    ui::SendToMainWindow(WMX_UPDATEFONT, ui::WPARAM(index), 0);
    return true;
  }

  if (id >= element_cmds::kMarkFirst && id <= element_cmds::kMarkLast) {
    OTGLYPHINFO* ot = glyph->otData.get();
    if (kind != element_kind::kAnchor || ot == nullptr || i < 0 || i >= ot->anchors.Count())
      return true;
    Before(edit_change::kStructure);
    context.ResetBounds();
    context.IncludeAnchor(glyph, i);
    ot->anchors[i].mark = element_cmds::kMarkColours[id - element_cmds::kMarkFirst];
    view->InvalidateTrackedBox();
    Changed();
    return true;
  }

  return false;
}

bool EDITTOOL::UpdateElementCommand(uint32_t id, int* enable, int* check) {
  GLYPH* glyph = view->glyph;
  FONT* font = view->font;
  const int kind = menuElementKind();
  const int32_t i = draggedNode();
  const int direction = element_cmds::DirectionOf(kind);
  const int32_t m = view->context.master;

  switch (id) {
    case element_cmds::kDelete:
    case element_cmds::kGuideToGlobal:
    case element_cmds::kGuideOrthogonal:
    case element_cmds::kHintReverse:
    case element_cmds::kLinkToHint:
    case element_cmds::kAnchorRename:
      return true;

    case element_cmds::kGuideAlign: {
      GUIDESET* set = element_cmds::IsGlyphGuide(kind)  ? glyph->guides.get()
                      : element_cmds::IsFontGuide(kind) ? font->guides.get()
                                                : nullptr;
      const SHINT* value =
          set != nullptr ? element_cmds::MasterValue(element_cmds::GuideList(*set, direction), i, m) : nullptr;
      *enable = value != nullptr && value->width != 0 ? 1 : 0;
      return true;
    }

    case element_cmds::kHintToLink:
      *enable = element_cmds::IsHint(kind) && glyph->hints != nullptr &&
                        glyph->hints->HintToLink(glyph, i, direction, 0) != 0
                    ? 1
                    : 0;
      return true;

    case element_cmds::kLinkReverse:
      *enable = element_cmds::IsLink(kind) && glyph->hints != nullptr &&
                        glyph->hints->CheckLink(i, direction, 0) != 0
                    ? 1
                    : 0;
      return true;

    case element_cmds::kDefineStem: {
      int32_t w = 0;
      bool isValue = false, isRecord = false;
      if (!element_cmds::StemStateOfHint(view, kind, i, &w, &isValue, &isRecord))
        *enable = 0;
      else
        *enable = isValue && isRecord ? 0 : 1;
      return true;
    }

    default:
      break;
  }

  if (id >= element_cmds::kGuidelineAscender && id <= element_cmds::kGuidelineVisualDescender) {
    const SHINT* value = kind == element_kind::kFontHGuide && font->guides != nullptr
                             ? element_cmds::MasterValue(font->guides->hguides, i, m)
                             : nullptr;
    bool on = value != nullptr && value->width == 0;
    if (id >= element_cmds::kGuidelineVisualAscender && font->info.upm == 0) on = false;
    *enable = on ? 1 : 0;
    return true;
  }

  if (id >= element_cmds::kMarkFirst && id <= element_cmds::kMarkLast) {
    const OTGLYPHINFO* ot = glyph->otData.get();
    if (kind == element_kind::kAnchor && ot != nullptr && i >= 0 && i < ot->anchors.Count())
      *check = ot->anchors.data()[i].mark == element_cmds::kMarkColours[id - element_cmds::kMarkFirst] ? 1 : 0;
    return true;
  }

  return false;
}
