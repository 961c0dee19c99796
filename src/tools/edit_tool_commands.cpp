// The node and selection commands of the edit tool's element menus, with
// Cancel and Properties for every kind of element. Each command acts on the
// element the menu was opened for: the kind the menu loop left behind and
// the node index the menu was opened on. The entries' states are asked
// while the menu is still open, so they read the menu's own element kind.
#include <cstdint>
#include <memory>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "geometry/glyph_overlap.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/window.h"
#include "tools/edit_tool.h"

namespace edit_tool_commands_detail {

constexpr uint32_t kCancel = 40500;
constexpr uint32_t kDelete = 40150;
constexpr uint32_t kProperties = 40151;
constexpr uint32_t kMakeNodeFirst = 40158;
constexpr uint32_t kMakeContourFirst = 40160;
constexpr uint32_t kDeleteContour = 40161;
constexpr uint32_t kReverseContour = 40162;
constexpr uint32_t kSubtractContour = 40163;
constexpr uint32_t kBreakContour = 40156;
constexpr uint32_t kConvert = 40153;
constexpr uint32_t kDuplicateNode = 40190;
constexpr uint32_t kMakeCorner = 40191;
constexpr uint32_t kSharp = 40140;
constexpr uint32_t kSmooth = 40141;
constexpr uint32_t kFixed = 40142;
constexpr uint32_t kSelectContour = 40148;
constexpr uint32_t kSelectNode = 40149;
constexpr uint32_t kToComponent = 40167;
constexpr uint32_t kToCurves = 40168;
constexpr uint32_t kToLines = 40171;
constexpr uint32_t kToOffCurve = 40173;

// The connection flags as the menus show them: the smooth bit, and the bit
// that makes a smooth node fixed.
constexpr uint16_t kSmoothBit = 0x1000;
constexpr uint16_t kFixedBit = 0x2000;

// The kinds whose Delete is the node's (or, for a selection or a segment,
// only the undo point and the notices); the others' Delete is the element
// commands'.
bool IsOutlineKind(int32_t k) {
  return k == element_kind::kNode || k == element_kind::kPoint || k == element_kind::kSegment ||
         k == element_kind::kSelection;
}

// The node after node i along its contour: the contour's first after its
// last.
int32_t NextInContour(const CONTOUR& outline, int32_t i) {
  return i == outline.ContourEnd(i) ? outline.ContourStart(i) : i + 1;
}

bool CtrlHeld() {
  return ui::GetKeyState(ui::vk::kControl) < 0;
}

}  // namespace edit_tool_commands_detail

bool EDITTOOL::RunNodeCommand(uint32_t id) {
  namespace d = edit_tool_commands_detail;
  const int32_t k = currentElementKind;
  const int32_t i = draggedNode();
  GLYPH* glyph = view != nullptr ? view->glyph : nullptr;
  if (glyph == nullptr) return false;
  GEOMCONTEXT& context = view->context;
  const bool nodeValid = i >= 0 && i < glyph->NodeCount();

  auto endA = [&] {
    view->InvalidateTrackedBox();
    Changed();
    Props0();
  };
  auto endB = [&] {
    view->Invalidate();
    Changed();
    Props0();
  };
  // A contour operation: the selection goes, the outline changes, the
  // findings of the last audit are stale.
  auto contourCommand = [&](auto&& change) {
    Before(edit_change::kStructure);
    glyph->ResetSelection();
    if (nodeValid) change();
    DropAuditFindings();
    endB();
  };

  switch (id) {
    case d::kCancel:
      if ((k == element_kind::kNode || k == element_kind::kPoint) && nodeValid)
        view->SetCurrentElement(element_kind::kPoint, i, point_kind::kOwn);
      return true;
    case d::kProperties:
      Props(k, i);
      return true;
    case d::kDelete:
      if (!d::IsOutlineKind(k)) return false;
      Before(edit_change::kStructure);
      // A node's point names its node as well as the node itself does.
      if ((k == element_kind::kNode || k == element_kind::kPoint) && nodeValid) {
        context.ResetBounds();
        glyph->DeleteNode(&context, i, 0);
        glyph->ResetSelection();
        endA();
      } else {
        Changed();
        Props0();
      }
      return true;
    case d::kMakeNodeFirst:
      contourCommand([&] { glyph->SetStartPoint(i); });
      return true;
    case d::kMakeContourFirst:
      contourCommand([&] { glyph->MoveContour(i, 0); });
      return true;
    case d::kDeleteContour:
      contourCommand([&] { glyph->DeleteContour(i); });
      return true;
    case d::kReverseContour:
      contourCommand([&] { glyph->ReverseContour(i); });
      return true;
    case d::kSubtractContour:
      contourCommand([&] { SubtractContour(*glyph, i, context.master); });
      return true;
    case d::kBreakContour: {
      Before(edit_change::kStructure);
      int32_t at = i;
      if (nodeValid) glyph->SplitContourAt(&at, 0);
      DropAuditFindings();
      view->Invalidate();
      Props0();
      Changed();
      return true;
    }
    case d::kConvert: {
      Before(edit_change::kStructure);
      glyph->ResetSelection();
      context.ResetBounds();
      if (nodeValid) {
        const int kind = glyph->GetNode(i)->Kind();
        if (kind == nLINE || kind == nMOVE) {
          glyph->LineToCurve(&context, i);
        } else if (kind == nCURVE) {
          // A quadratic run would give each master its own node structure
          // only when there is one master; several masters keep in step
          // with a line.
          if (glyph->Masters() > 1 || d::CtrlHeld())
            glyph->NodeToLine(&context, i);
          else
            glyph->CurveToQuadratic(&context, i);
        } else if (kind == nOFF) {
          glyph->OffRunToCurve(&context, i);
        }
      }
      DropAuditFindings();
      endA();
      return true;
    }
    case d::kSelectContour:
      context.ResetBounds();
      if (nodeValid) {
        if (glyph->IsContourSelected(i))
          glyph->UnselectContour(context, i);
        else
          glyph->ToggleContourSelection(context, i);
      }
      endA();
      return true;
    case d::kSelectNode:
      if (nodeValid) glyph->GetNode(i)->header ^= nSELECTED;
      view->Invalidate();
      Changed();
      Props0();
      return true;
    case d::kSharp:
    case d::kSmooth:
    case d::kFixed:
    case d::kDuplicateNode:
    case d::kMakeCorner: {
      Before(edit_change::kStructure);
      context.ResetBounds();
      const int masters = glyph->Masters();
      // The selection's menu opened with Alt away from the outline has no
      // node of its own: its entries are the selection's all the same.
      const bool onSelection = nodeValid ? glyph->GetNode(i)->IsSelected()
                                         : k == element_kind::kSelection && glyph->IsAnySelected();
      if (onSelection) {
        // On a selected node the command is the selection's: Smooth smooths
        // every selected node, the others make every selected node sharp.
        for (int32_t n = 0; n < glyph->NodeCount(); ++n) {
          NODE* node = glyph->GetNode(n);
          if (!node->IsSelected()) continue;
          if (id == d::kSmooth) {
            node->header |= d::kSmoothBit;
            glyph->SmoothNode(&context, n);
          } else {
            node->header = uint16_t(node->header & ~d::kSmoothBit);
          }
          context.IncludeNode(glyph->GetNode(n), masters, 0);
        }
        DropAuditFindings();
        view->InvalidateTrackedBox();
        Changed();
        Props0();
        return true;
      }
      if (nodeValid) {
        NODE* node = glyph->GetNode(i);
        switch (id) {
          case d::kSmooth:
            node->header ^= d::kSmoothBit;
            context.IncludeNode(node, masters, 0);
            glyph->SmoothNode(&context, i);
            context.IncludeNode(glyph->GetNode(i), masters, 0);
            break;
          case d::kFixed:
            node->header ^= d::kFixedBit;
            context.IncludeNode(node, masters, 0);
            break;
          case d::kDuplicateNode:
            glyph->DuplicateNode(&context, i);
            break;
          case d::kMakeCorner:
            glyph->MakeCorner(&context, i, 1);
            break;
          default:
            break;
        }
      }
      DropAuditFindings();
      view->InvalidateTrackedBox();
      Changed();
      if (nodeValid) view->SetCurrentElement(element_kind::kPoint, i, point_kind::kOwn);
      return true;
    }
    case d::kToCurves:
    case d::kToLines:
    case d::kToOffCurve: {
      Before(edit_change::kStructure);
      context.ResetBounds();
      const int masters = glyph->Masters();
      // The count is read afresh: the closing segment of a contour becomes
      // a curve node after the contour's last node.
      for (int32_t n = 0; n < glyph->NodeCount(); ++n) {
        if (!glyph->GetNode(n)->IsSelected()) continue;
        const int32_t m = d::NextInContour(*glyph, n);
        if (m < 0 || m >= glyph->NodeCount() || !glyph->GetNode(m)->IsSelected()) continue;
        if (id == d::kToCurves) {
          glyph->LineToCurve(&context, m);
        } else if (id == d::kToLines) {
          glyph->NodeToLine(&context, m);
        } else if (glyph->GetNode(m)->Kind() == nLINE) {
          // A line node and an off-curve node both hold one point, so the
          // node keeps its size.
          NODE* node = glyph->GetNode(m);
          node->header = uint16_t((node->header & ~0xFF) | nOFF);
          context.IncludeNode(node, masters, 0);
          glyph->FreeTrueTypeData();
        }
        glyph->GetNode(m)->header |= nSELECTED;
      }
      DropAuditFindings();
      endA();
      return true;
    }
    case d::kToComponent: {
      FONT* font = view->font;
      SEACDATA record;
      std::unique_ptr<CONTOUR> selected = glyph->CopySelectedNodes();
      if (!selected || font == nullptr) return true;
      Before(edit_change::kStructure);
      int32_t g = font->FindGlyphWithOutline(selected.get(), view->glyphIndex, &record);
      if (g < 0) {
        auto made = std::make_unique<GLYPH>(selected->Masters());
        made->AssignOutline(selected.get());
        for (int m = 0; m < selected->Masters(); ++m) {
          made->SetWidth(m, glyph->Width(m));
          made->SetHeight(m, glyph->Height(m));
        }
        char name[FONT::kGlyphNameSize] = {};
        font->MakeUniqueGlyphName(font->GlyphCount(), name, 0);
        made->SetName(name);
        // Added as the font adds glyphs, so that its font window's code map
        // shows the new glyph too.
        g = font->AddGlyph(made.release(), 0);
        if (g < 0) return true;
        ui::SendToMainWindow(WMX_UPDATEFONT, ui::WPARAM(-1), 2);
      }
      record.index = g;
      // The removal renumbers the nodes without knowing what names them:
      // the links ride it out as hints at their places and come back on the
      // nodes that remain there.
      glyph->BeginStructureChange();
      glyph->RemoveSelectedNodes();
      glyph->EndStructureChange();
      glyph->OutlineChanged();
      if (!glyph->components) glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
      glyph->components->Append(&record, 1);
      endB();
      return true;
    }
    default:
      return false;
  }
}

bool EDITTOOL::UpdateNodeCommand(uint32_t id, int* enable, int* check) {
  namespace d = edit_tool_commands_detail;
  const int32_t k = menuElementKind();
  const int32_t i = draggedNode();
  GLYPH* glyph = view != nullptr ? view->glyph : nullptr;
  if (glyph == nullptr) return false;
  const bool nodeValid = i >= 0 && i < glyph->NodeCount();
  const NODE* node = nodeValid ? glyph->GetNode(i) : nullptr;
  // N or the node after it ends a curve: there is a connection to speak of.
  auto curveMeets = [&] {
    return node != nullptr && (node->Kind() == nCURVE ||
                               glyph->GetNode(d::NextInContour(*glyph, i))->Kind() == nCURVE);
  };

  switch (id) {
    case d::kCancel:
    case d::kProperties:
    case d::kToCurves:
    case d::kToLines:
    case d::kToOffCurve:
      return true;
    case d::kDelete:
      return d::IsOutlineKind(k);
    case d::kToComponent:
      *enable = glyph->IsAnySelected() ? 1 : 0;
      return true;
    default:
      break;
  }
  if ((id == d::kSmooth || id == d::kSharp) && node == nullptr && k == element_kind::kSelection)
    return true;
  // The rest are the node's: nothing to act on without it.
  switch (id) {
    case d::kMakeNodeFirst:
    case d::kMakeContourFirst:
    case d::kDeleteContour:
    case d::kReverseContour:
    case d::kSubtractContour:
    case d::kBreakContour:
    case d::kConvert:
    case d::kDuplicateNode:
    case d::kMakeCorner:
    case d::kSharp:
    case d::kSmooth:
    case d::kFixed:
    case d::kSelectContour:
    case d::kSelectNode:
      if (node == nullptr) {
        *enable = 0;
        return true;
      }
      break;
    default:
      return false;
  }
  switch (id) {
    case d::kMakeNodeFirst:
      *enable = node->Kind() != nMOVE ? 1 : 0;
      break;
    case d::kMakeContourFirst:
      *enable = glyph->GetContourIndex(i) != 0 ? 1 : 0;
      break;
    case d::kBreakContour: {
      int32_t at = i;
      *enable = glyph->SplitContourAt(&at, 1) ? 1 : 0;
      break;
    }
    case d::kMakeCorner:
      *enable = glyph->MakeCorner(&view->context, i, 0) ? 1 : 0;
      break;
    case d::kSmooth:
    case d::kSharp:
      if (node->IsSelected()) break;
      *enable = curveMeets() ? 1 : 0;
      if (*enable) {
        const bool smooth = (node->header & d::kSmoothBit) != 0;
        *check = (id == d::kSmooth) == smooth ? 1 : 0;
      }
      break;
    case d::kFixed:
      *enable = curveMeets() ? 1 : 0;
      *check = *enable && (node->header & d::kFixedBit) != 0 ? 1 : 0;
      break;
    case d::kSelectContour:
      *check = glyph->IsContourSelected(i) ? 1 : 0;
      break;
    case d::kSelectNode:
      *check = node->IsSelected() ? 1 : 0;
      break;
    default:
      break;
  }
  return true;
}
