// The Qt side of fonts, shared by the text and outline code and the font
// dialog of the platform library only (it includes Qt, so nothing outside
// src/platform sees it).
#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

#include "platform/graphics.h"

namespace gfx {

// The family that stands in for a face that is not installed, and the one
// the font dialog starts at.
inline constexpr const char kDefaultFamily[] = "DejaVu Sans";

// A family installed from more than one foundry is listed once per foundry as
// "Family [foundry]"; the plain family name asks for any of them.
QString PlainFamilyName(const QString& family);

// A requested font resolved to an installed one at a whole pixel size.
struct TextFace {
  QFont font;
  int ascent = 0;
  int descent = 0;
  int cellHeight() const { return ascent + descent; }
};

// Resolved faces by request (the escapement plays no part); held for the life
// of the process. Null asks for the context's default font.
const TextFace& FaceFor(const Font* font);

}  // namespace gfx
