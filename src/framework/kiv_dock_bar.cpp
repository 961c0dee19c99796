// The framework's dock bar: rows packed edge to edge, the menu bar alone on
// its row, nothing past the side's end.
#include "framework/kiv_dock_bar.h"

#include <algorithm>
#include <set>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"

namespace {

// A bar's place worked out along and across the rows (along: x of a
// horizontal dock bar; across: y counted from the frame's edge inwards).
struct DockBarPlacement {
  ui::ControlBar* bar;
  int along;
  int length;
  int across;
  int thickness;
};

}  // namespace

CKIVToolDockBar::CKIVToolDockBar() = default;
CKIVToolDockBar::~CKIVToolDockBar() = default;

const ui::RuntimeClass* CKIVToolDockBar::Class() {
  // The platform's dock bar has no class in the registry, so the framework's
  // hangs from the root, as the other framework bars do. Frames make their
  // dock bars themselves: no factory.
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVToolDockBar", ui::RuntimeObject::RootClass(), 1, {});
  return cls;
}

bool CKIVToolDockBar::IsFrameworkBar(const ui::ControlBar* bar) {
  // A menu bar is a toolbar, so it is packed the same way.
  return dynamic_cast<const CKIVToolBar*>(bar) != nullptr ||
         dynamic_cast<const CKIVSizingControlBar*>(bar) != nullptr;
}

ui::Size CKIVToolDockBar::CalcFixedLayout(bool stretch, bool /*horizontal*/) {
  // The frame's layout measures the strip here and then places the bars
  // through LayoutBars; the rows are broken here already, so both agree.
  return Layout(stretch, true, nullptr);
}

void CKIVToolDockBar::LayoutBars(ui::Size size) {
  Layout(false, false, &size);
}

void CKIVToolDockBar::DoPaint(gfx::DrawContext* dc) {
  if (dc == nullptr) return;
  CKIVVisualManager::GetInstance()->OnFillBarBackground(*dc, GetClientRect(), {}, false);
}

ui::Size CKIVToolDockBar::Layout(bool stretch, bool query, const ui::Size* given) {
  Purge();
  const bool horz = horizontalRows();
  const bool floating = isFloatingDockBar();

  // The room the side offers: what the frame's layout gave this dock bar,
  // or, before its first pass, the frame's whole client area.
  ui::Size avail;
  if (given != nullptr) {
    avail = *given;
  } else {
    gfx::Rect room = layoutRect();
    if (room.IsEmpty()) {
      ui::Window* parent = GetParent();
      room = parent != nullptr ? parent->GetClientRect() : gfx::Rect{};
    }
    avail = {room.Width(), room.Height()};
  }
  const int availLength = horz ? avail.cx : avail.cy;

  // Bars of other kinds keep the overlap the platform gives them: their
  // borders tuck under their neighbours' and under the dock bar's edges.
  const int borderAlong = 2 * ui::GetSystemMetric(horz ? ui::sm::kCxBorder : ui::sm::kCyBorder);
  const int borderAcross = 2 * ui::GetSystemMetric(horz ? ui::sm::kCyBorder : ui::sm::kCxBorder);

  const ui::Size fixed = ui::ControlBar::CalcFixedLayout(stretch, horz);
  int resultLength = horz ? fixed.cx : fixed.cy;
  int resultThickness = horz ? fixed.cy : fixed.cx;

  std::set<const ui::ControlBar*> wrapped;
  std::vector<std::vector<DockBarPlacement>> placedRows;
  std::vector<int> rowThicknesses;

  // A pass that breaks a row (or sees a bar's own layout move bars between
  // rows) starts again over the new rows; each break leaves one more bar
  // first in its row, so the passes end.
  const size_t slotCount = [&] {
    size_t n = 0;
    for (const auto& row : slotRows())
      n += row.size();
    return n;
  }();
  const size_t passLimit = 2 * slotCount + 4;
  for (size_t pass = 0; pass < passLimit; ++pass) {
    bool again = false;
    placedRows.clear();
    rowThicknesses.clear();
    resultLength = horz ? fixed.cx : fixed.cy;
    resultThickness = horz ? fixed.cy : fixed.cx;
    int posAlong = -borderAlong;
    int posAcross = -borderAcross;
    bool firstVisible = true;

    // A bar's own layout may move bars between rows (a sizing bar that
    // cannot fit its row takes a row of its own): the pass starts again.
    const std::vector<std::vector<ui::ControlBar*>> shape = Rows();
    const std::vector<std::vector<Slot>> rows = slotRows();
    for (size_t r = 0; r < rows.size() && !again; ++r) {
      const std::vector<Slot>& row = rows[r];
      std::vector<DockBarPlacement> placed;
      int rowThickness = 0;
      int offsetAcross = borderAcross;
      bool rowStarted = false;
      for (size_t i = 0; i < row.size(); ++i) {
        ui::ControlBar* bar = row[i].bar;
        if (!bar->IsVisibleForLayout()) continue;
        const bool framework = IsFrameworkBar(bar);
        const int offset = framework ? 0 : borderAlong;
        offsetAcross = framework ? 0 : borderAcross;
        if (firstVisible) {
          posAcross = -offsetAcross;
          firstVisible = false;
        }
        if (!rowStarted) {
          posAlong = -offset;
          rowStarted = true;
        }

        uint32_t mode;
        if ((bar->GetBarStyle() & ui::cbrs::kSizeDynamic) && bar->IsFloating())
          mode = ui::lm::kHorz | ui::lm::kMRUWidth;
        else if (bar->GetBarStyle() & ui::cbrs::kOrientHorz)
          mode = ui::lm::kHorz | ui::lm::kHorzDock;
        else
          mode = ui::lm::kVertDock;
        const ui::Size size = bar->CalcDynamicLayout(-1, mode);
        if (Rows() != shape) {
          again = true;
          break;
        }

        const bool menuBar = dynamic_cast<const CKIVMenuBar*>(bar) != nullptr;
        int length = horz ? size.cx : size.cy;
        const int thickness = horz ? size.cy : size.cx;
        // The menu bar always spans the side.
        if (menuBar && !floating) length = availLength;

        // A bar broken off its row starts the new one where the row starts.
        int start = posAlong;
        bool movedBack = false;
        if (wrapped.count(bar) == 0) {
          // The bar stays where it was docked unless the one before pushes
          // it on. Offsets count from the row's start, which a bar with
          // the border overlap meets with its border tucked away.
          if (!floating && row[i].offset - offset > start) start = row[i].offset - offset;
          if (!floating && start + length > availLength) {
            movedBack = true;
            start = std::max(posAlong, availLength - length);
            length = std::max(0, availLength - start);
          }
          // One that finds no room left on the row, or a menu bar that
          // cannot have the row to itself, starts a row of its own.
          if (i > 0 && ((!floating && start >= availLength - offset) || (menuBar && movedBack))) {
            SplitRowAt(bar);
            wrapped.insert(bar);
            again = true;
            break;
          }
        }

        placed.push_back({bar, start, length, posAcross, thickness});
        posAlong = start + length - offset;
        rowThickness = std::max(rowThickness, thickness);
      }
      if (again) break;
      if (rowThickness == 0) continue;
      for (DockBarPlacement& p : placed)
        p.across = posAcross;
      placedRows.push_back(std::move(placed));
      rowThicknesses.push_back(rowThickness);
      posAcross += rowThickness - offsetAcross;
      resultLength = std::max(resultLength, posAlong);
      resultThickness = std::max(resultThickness, posAcross);
    }
    if (!again) break;
  }

  // The dock bar's own borders, except along a side it stretches over.
  gfx::Rect inside{0, 0, 0, 0};
  CalcInsideRect(&inside, horz);
  if (!stretch && resultLength != 0) resultLength += horz ? -inside.Width() : -inside.Height();
  if (resultThickness != 0) resultThickness += horz ? -inside.Height() : -inside.Width();

  if (!query) {
    // The far sides count their rows from the frame's edge inwards, as the
    // platform's dock bar does: the first row lies along the edge.
    const int extent = horz ? avail.cy : avail.cx;
    const bool mirrored = (side() & (ui::cbrs::kAlignBottom | ui::cbrs::kAlignRight)) != 0;
    ui::DeferredPositions moves;
    for (size_t r = 0; r < placedRows.size(); ++r) {
      for (const DockBarPlacement& p : placedRows[r]) {
        const int across = mirrored ? extent - p.across - rowThicknesses[r] : p.across;
        gfx::Rect place =
            horz ? gfx::Rect{p.along, across, p.along + p.length, across + p.thickness}
                 : gfx::Rect{across, p.along, across + p.thickness, p.along + p.length};
        const gfx::Rect now = p.bar->GetRectInParent();
        if (now.left != place.left || now.top != place.top || now.right != place.right ||
            now.bottom != place.bottom)
          moves.Add(p.bar, nullptr, place.left, place.top, place.Width(), place.Height(),
                    ui::swp::kNoZOrder | ui::swp::kNoActivate);
      }
    }
    // A show or hide asked for with delay takes effect with this layout.
    for (const std::vector<Slot>& row : slotRows())
      for (const Slot& s : row)
        if (wrapped.count(s.bar) == 0) s.bar->ApplyDelayedShow();
    moves.Apply();
  }

  return horz ? ui::Size{resultLength, resultThickness} : ui::Size{resultThickness, resultLength};
}
