// The colour bar's layout rules over plain records, and the table of the
// last colour picked per command.
#include <algorithm>
#include <cmath>
#include <map>

#include "framework/kiv_color_bar.h"
#include "platform/window.h"

namespace {

// Rounds up, so a partly filled last row still counts: 20 colours by 8 columns give (20 + 7) / 8 =
// 3 rows. A zero or negative argument gives 0, which also keeps the division from a zero divisor.
int ColorLayoutCeilDiv(int count, int by) {
  if (by <= 0 || count <= 0) return 0;
  return (count + by - 1) / by;
}

// The table is built on the first call and shared by the three functions below that read, write
// and clear it.
std::map<uint32_t, gfx::Color>& ColorLayoutLastColors() {
  static std::map<uint32_t, gfx::Color> table;
  return table;
}

}  // namespace

KIVColorBarGrid KIVColorBarColumnsRows(const KIVColorBarShape& shape, bool vertical) {
  const int count = std::max(0, shape.colorCount);
  KIVColorBarGrid grid;
  // The docked counts apply only to a standalone bar that is not floating; otherwise the choice
  // falls through to the general column count.
  if (shape.standalone && !shape.floating) {
    if (!vertical && shape.rowsDockedHorizontally > 0) {
      grid.rows = shape.rowsDockedHorizontally;
      grid.columns = ColorLayoutCeilDiv(count, grid.rows);
      return grid;
    }
    // A horizontal bar with no docked row count also lands here and takes the vertical column
    // count.
    if (shape.columnsDockedVertically > 0) {
      grid.columns = shape.columnsDockedVertically;
      grid.rows = ColorLayoutCeilDiv(count, grid.columns);
      return grid;
    }
  }
  // The automatic count is the whole root plus one, so it is at least 1 even without colours: 20
  // colours give 4 + 1 = 5 columns and 4 rows.
  grid.columns = shape.columns > 0 ? shape.columns : int(std::sqrt(double(count))) + 1;
  grid.rows = ColorLayoutCeilDiv(count, grid.columns);
  return grid;
}

int KIVColorBarExtraHeight(const KIVColorBarShape& shape, int columns) {
  int extra = shape.automaticLabel ? shape.textRowHeight : (shape.otherLabel ? 4 : 0);
  if (shape.otherLabel) extra += shape.textRowHeight;
  // The popup or floating condition must match documentsShown in KIVColorBarPlace, or the bar
  // would reserve room for cells that get empty rectangles.
  if (shape.documentLabel && shape.documentCount > 0 && (shape.popup || shape.floating))
    extra += shape.textRowHeight +
             ColorLayoutCeilDiv(shape.documentCount, std::max(1, columns)) * shape.boxHeight + 8;
  return extra;
}

gfx::Size KIVColorBarCalcSize(const KIVColorBarShape& shape, bool vertical) {
  const KIVColorBarGrid grid = KIVColorBarColumnsRows(shape, vertical);
  // The 8 is the 4 pixel border that KIVColorBarPlace leaves on both sides. With 5 columns, 4
  // rows, 16 x 16 cells and no labels the bar is 88 x 72.
  return {grid.columns * shape.boxWidth + 8,
          KIVColorBarExtraHeight(shape, grid.columns) + grid.rows * shape.boxHeight + 8};
}

bool KIVColorBarPlace(const KIVColorBarShape& shape, const gfx::Rect& client, int marginX,
                      int marginY, gfx::Color selected, std::vector<KIVColorCellPlace>* cells) {
  const gfx::Rect area{client.left + 4 + marginX, client.top + 4 + marginY,
                       client.right - 4 - marginX, client.bottom - 4 - marginY};
  const int width = area.right - area.left;
  int x = area.left;
  int y = area.top;
  // This is only the starting value: a matching colour cell clears it during the walk. The
  // other-colours row reads it as it stands then, so the colour cells have to come before that row
  // in the list.
  bool showCustomBox = !shape.automaticLabel || selected != gfx::Color(-1);
  bool previousSeparator = false;
  const bool documentsShown = shape.popup || shape.floating;
  for (KIVColorCellPlace& cell : *cells) {
    const bool separator = cell.kind == KIVColorCellKind::kSeparator;
    switch (cell.kind) {
      case KIVColorCellKind::kSeparator:
        if (previousSeparator) {
          cell.rect = {};
          break;
        }
        // Cells wrap only when the next one is placed, so even after a full row y is still at that
        // row's top and has to be moved past it here.
        if (x > area.left) y += shape.boxHeight + 4;
        x = area.left;
        cell.rect = {x, y, x + width, y + 2};
        y += 4;
        break;
      case KIVColorCellKind::kAutomatic:
      case KIVColorCellKind::kLabel:
      case KIVColorCellKind::kOther: {
        if (x > area.left) {
          y += shape.boxHeight;
          x = area.left;
        }
        const int height = shape.textRowHeight - 2;
        // The button gives up one cell width at the right. The custom box then ends exactly at
        // area.right and does not wrap.
        if (cell.kind == KIVColorCellKind::kOther && showCustomBox) {
          cell.rect = {x, y, area.right - shape.boxWidth, y + height};
          x = cell.rect.right;
          // The custom box follows on the same line, centred on it.
          y += (height - shape.boxHeight) / 2;
        } else {
          cell.rect = {x, y, x + width, y + height};
          y += height;
          x = area.left;
        }
        // The inset comes after x was taken from the full rectangle, so the custom box keeps its
        // place.
        if (cell.kind == KIVColorCellKind::kOther)
          cell.rect = {cell.rect.left + 2, cell.rect.top + 2, cell.rect.right - 2,
                       cell.rect.bottom - 2};
        break;
      }
      case KIVColorCellKind::kCell:
      case KIVColorCellKind::kDocument:
      case KIVColorCellKind::kCustomBox:
        if (cell.kind == KIVColorCellKind::kDocument && !documentsShown) {
          cell.rect = {};
          break;
        }
        if (x + shape.boxWidth > area.right) {
          y += shape.boxHeight;
          x = area.left;
        }
        if (cell.kind == KIVColorCellKind::kCustomBox && !showCustomBox) {
          cell.rect = {};
          break;
        }
        cell.rect = {x, y, x + shape.boxWidth, y + shape.boxHeight};
        x += shape.boxWidth;
        // Hidden document cells have left the switch by now, so only a colour that is really shown
        // makes the custom box unnecessary.
        if (cell.kind != KIVColorCellKind::kCustomBox && cell.color == selected)
          showCustomBox = false;
        break;
    }
    previousSeparator = separator;
  }
  return showCustomBox;
}

namespace {

// One dimension of the fit: the box size along it grows or shrinks until
// the bar's size along it meets the room.
void ColorLayoutFitOne(KIVColorBarShape* shape, int room, bool heightwise) {
  int* box = heightwise ? &shape->boxHeight : &shape->boxWidth;
  const auto measure = [&] {
    // The text rows scale with the cell height, so each change of the box must be followed by
    // measure(), also when a step is taken back.
    if (heightwise) shape->textRowHeight = shape->boxHeight * 3 / 2;
    const gfx::Size size = KIVColorBarCalcSize(*shape, true);
    return heightwise ? size.cy : size.cx;
  };
  *box = std::max(1, *box);
  int size = measure();
  if (size >= room) {
    while (size > room && *box > 1) {
      --*box;
      const int next = measure();
      if (next == size) break;
      size = next;
    }
    return;
  }
  // Growth stops at the largest box that fits: with 5 columns and a room of 100, 18 gives 98, 19
  // gives 103 and is taken back.
  while (size < room) {
    ++*box;
    const int next = measure();
    if (next == size) {
      // The size does not follow the box: nothing to fit.
      --*box;
      measure();
      return;
    }
    size = next;
    if (size > room) {
      --*box;
      measure();
      return;
    }
  }
}

}  // namespace

KIVColorBarFit KIVColorBarContextToSize(KIVColorBarShape shape, gfx::Size client, bool square,
                                        bool center) {
  // The column count never depends on the cell size, so fitting the width afterwards leaves the
  // fitted height alone.
  ColorLayoutFitOne(&shape, client.cy, true);
  ColorLayoutFitOne(&shape, client.cx, false);
  // Each cell ends a pixel below the fit, but not under 1: the 18 above becomes 17, the bar 93
  // wide, and centring in 100 gives a margin of 3.
  shape.boxWidth = std::max(1, shape.boxWidth - 1);
  shape.boxHeight = std::max(1, shape.boxHeight - 1);
  if (square) shape.boxWidth = shape.boxHeight = std::min(shape.boxWidth, shape.boxHeight);
  shape.textRowHeight = shape.boxHeight * 3 / 2;
  KIVColorBarFit fit;
  fit.boxWidth = shape.boxWidth;
  fit.boxHeight = shape.boxHeight;
  fit.textRowHeight = shape.textRowHeight;
  if (center) {
    const gfx::Size size = KIVColorBarCalcSize(shape, true);
    // Cells of 1 x 1 can still exceed a tiny client area; the margin then stays 0 instead of going
    // negative.
    fit.marginX = std::max(0, (client.cx - size.cx) / 2);
    fit.marginY = std::max(0, (client.cy - size.cy) / 2);
  }
  return fit;
}

bool KIVLastColorOfCommand(uint32_t command, gfx::Color* color) {
  const auto& table = ColorLayoutLastColors();
  const auto found = table.find(command);
  // A miss leaves the caller's colour untouched. A null pointer is allowed and just asks whether
  // an entry exists.
  if (found == table.end()) return false;
  if (color != nullptr) *color = found->second;
  return true;
}

void KIVSetLastColorOfCommand(uint32_t command, gfx::Color color) {
  ColorLayoutLastColors()[command] = color;
}

void KIVForgetLastColors() {
  ColorLayoutLastColors().clear();
}

uint32_t KIVGetDocumentColorsMessage() {
  // The static keeps the id, so registration runs once, on the first call.
  static const uint32_t id = ui::RegisterWindowMessage("KIVTOOLBAR__GETDOCUMENTCOLORS");
  return id;
}
