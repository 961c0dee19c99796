// The shapes of the T_ROSE plug-in: the star (n rays between an outer and an
// inner radius, rotatable, its inner points turnable against the rays) and
// the regular polygon, both placed by their centre and delivered as one
// closed contour of line nodes.
#pragma once

#include <cstdint>

#include "plugins/t_rose_geometry.h"
#include "views/prim_base.h"

namespace t_rose {

// String ids of the names.
namespace rose_text {
constexpr int32_t kStar = 1;
constexpr int32_t kPolygon = 2;
}  // namespace rose_text

// Handles: 0 the centre, 1 the first ray tip, 2 the first inner point.
class PRIM_STAR : public PRIM_BASE {
 public:
  explicit PRIM_STAR(res::ModuleId module);

  void GetName(char* buffer, int32_t size) override;
  void Place(IPOINT p) override;
  void DrawShape(gfx::DrawContext* dc) override;
  void BuildContour() override;
  void MoveHandle(int32_t i, IPOINT p, uint32_t keys) override;
  void GetBounds(gfx::Rect* r) override;
  int32_t EditProperties(ui::Window* parent) override;
  int32_t HasProperties() override;

  // rays, innerRadius, outerRadius, twist, rayAngle.
  StarParams star;

 protected:
  // The screen rectangle of the square of half side r about handle 0.
  void SquareBounds(int32_t r, gfx::Rect* out);
  // The preview: a closed polyline through the points, mapped.
  void DrawOutline(gfx::DrawContext* dc, const std::vector<IPOINT>& points);
  // The contour: a move to the first point, a line to every further one.
  void BuildFrom(const std::vector<IPOINT>& points);
  // The name string of the id, cut to the buffer.
  void CopyName(int32_t textId, char* buffer, int32_t size) const;
};

// Handles: 0 the centre, 1 the first vertex. Carries the star's parameters
// with their defaults and does not use them.
class PRIM_POLYGON : public PRIM_STAR {
 public:
  explicit PRIM_POLYGON(res::ModuleId module);

  void GetName(char* buffer, int32_t size) override;
  void Place(IPOINT p) override;
  void DrawShape(gfx::DrawContext* dc) override;
  void BuildContour() override;
  void MoveHandle(int32_t i, IPOINT p, uint32_t keys) override;
  void GetBounds(gfx::Rect* r) override;
  int32_t EditProperties(ui::Window* parent) override;

  // sides, radius, angle.
  PolygonParams polygon;
};

}  // namespace t_rose
