// The TrueType export's hinting: the font programs compiled from the visual
// hinting, the glyph programs, and the device metrics measured by running the
// hinting at each size (hdmx, LTSH, VDMX).
#include "formats/tt_glyf.h"
#include "formats/tt_writer.h"
#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"

void TT_WRITER::WriteFontPrograms(EXPORT&) {}
void TT_WRITER::SetupDeviceMetrics(EXPORT&) {}
void TT_WRITER::GlyphDeviceMetrics(EXPORT&, int32_t, GLYPH*, TTGLYPH*, bool) {}
void TT_WRITER::FinishDeviceMetrics(EXPORT&) {}
void TT_WRITER::WriteVDMX(EXPORT&) {}
