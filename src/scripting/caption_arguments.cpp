/*
 * Supplies a caption macro's arguments: a checked glyph index, and None for both objects.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/caption_arguments.h"

#include "model/font.h"

namespace scripting {

int32_t CaptionGlyphIndex(const FONT* font, int32_t glyphIndex) {
  // A null font gives -1 too.
  return font != nullptr && font->GetGlyph(glyphIndex) != nullptr ? glyphIndex : -1;
}

PyObject* MakeCaptionFontObject(FONT* /*font*/) {
  Py_RETURN_NONE;
}

// The reference to `fontObject` stays with the caller.
PyObject* MakeCaptionGlyphObject(FONT* /*font*/, int32_t /*glyphIndex*/, PyObject* /*fontObject*/) {
  Py_RETURN_NONE;
}

}  // namespace scripting
