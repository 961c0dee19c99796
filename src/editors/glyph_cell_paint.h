// Placeholder: what the glyph strip and the font chart share when they paint
// a glyph cell (filled by the font chart's painting work).
#pragma once
