// Real glyphs for tests and benchmarks: outlines of an installed font read by
// FreeType in font units and turned into our nodes. Free of GoogleTest so that
// benchmarks can use it too.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"

namespace fixtures {

// A FreeType library with one face of a font file open; both go together.
class FontFace {
 public:
  explicit FontFace(const char* path) {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    if (FT_New_Face(library_, path, 0, &face_) != 0) face_ = nullptr;
  }
  ~FontFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Null when the file could not be opened as a font.
  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The outline just loaded into the face's glyph slot as a one-master glyph
// with its advance: cubic controls become curve nodes, conic ones off-curve
// nodes. A glyph without contours (a space) is an empty glyph. Null when the
// slot holds no outline, or when a contour of conic controls alone has no
// implied on-curve point in whole units to start from (our nodes could not
// hold it exactly). FreeType's own points, tags and contour ends go to the
// vectors that are given.
inline std::unique_ptr<GLYPH> GlyphFromSlot(FT_GlyphSlot slot, std::vector<FT_Vector>* points,
                                            std::vector<char>* tags, std::vector<short>* ends) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  const FT_Outline& outline = slot->outline;
  if (points) points->assign(outline.points, outline.points + outline.n_points);
  if (tags) tags->assign(outline.tags, outline.tags + outline.n_points);
  if (ends) ends->assign(outline.contours, outline.contours + outline.n_contours);

  auto glyph = std::make_unique<GLYPH>(1);
  glyph->SetWidth(0, int16_t(slot->metrics.horiAdvance));
  auto add = [&](uint16_t header, std::initializer_list<FT_Vector> at) {
    NODE_BUFFER b;
    b.node.header = header;
    int k = 0;
    for (const FT_Vector& v : at)
      SetNodePoint(&b.node, 1, k++, SPOINT::Wrap(int32_t(v.x), int32_t(v.y)));
    glyph->AppendNode(&b.node);
  };
  int first = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    const int last = outline.contours[c];
    const int n = last - first + 1;
    if (n <= 0) return nullptr;
    auto tagAt = [&](int i) { return FT_CURVE_TAG(outline.tags[first + i % n]); };
    // Start on an on-curve point; the walk wraps round to it again, and our
    // outline closes a trailing run of conic controls onto it.
    int start = 0;
    while (start < n && tagAt(start) != FT_CURVE_TAG_ON)
      ++start;
    if (start == n) {
      // Conic controls alone: the contour starts at a point implied halfway
      // between two of them, and only one in whole units keeps it exact.
      auto at = [&](int i) { return outline.points[first + i % n]; };
      int from = 0;
      while (from < n && (((at(from).x + at(from + 1).x) | (at(from).y + at(from + 1).y)) & 1))
        ++from;
      if (from == n) return nullptr;
      add(nMOVE, {FT_Vector{(at(from).x + at(from + 1).x) / 2, (at(from).y + at(from + 1).y) / 2}});
      for (int i = 1; i <= n; ++i) {
        if (tagAt(from + i) != FT_CURVE_TAG_CONIC) return nullptr;
        add(nOFF, {at(from + i)});
      }
      first = last + 1;
      continue;
    }
    auto point = [&](int i) { return outline.points[first + (start + i) % n]; };
    auto tag = [&](int i) { return tagAt(start + i); };
    add(nMOVE, {point(0)});
    for (int i = 1; i <= n; ++i) {
      if (tag(i) == FT_CURVE_TAG_CUBIC) {
        add(nCURVE, {point(i + 2), point(i), point(i + 1)});
        i += 2;
      } else if (tag(i) == FT_CURVE_TAG_CONIC) {
        add(nOFF, {point(i)});
      } else if (i < n) {  // the closing line is implied
        add(nLINE, {point(i)});
      }
    }
    first = last + 1;
  }
  return glyph;
}

// The glyph of a character (see GlyphFromSlot); null when it does not load.
inline std::unique_ptr<GLYPH> LoadFontGlyph(FT_Face face, char code,
                                            std::vector<FT_Vector>* points = nullptr,
                                            std::vector<char>* tags = nullptr,
                                            std::vector<short>* ends = nullptr) {
  if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_SCALE) != 0) return nullptr;
  return GlyphFromSlot(face->glyph, points, tags, ends);
}

// The glyph at an index of the face, 0 to num_glyphs - 1 (see GlyphFromSlot);
// null when it does not load.
inline std::unique_ptr<GLYPH> LoadFontGlyphByIndex(FT_Face face, FT_UInt index,
                                                   std::vector<FT_Vector>* points = nullptr,
                                                   std::vector<char>* tags = nullptr,
                                                   std::vector<short>* ends = nullptr) {
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return nullptr;
  return GlyphFromSlot(face->glyph, points, tags, ends);
}

}  // namespace fixtures
