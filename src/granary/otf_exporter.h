// The OpenType export: a font written as a Type 1 program (PFB) and its
// feature file built into a whole OpenType font with CFF outlines. Knotwork
// converts the program to CFF, the compiler reads the font information back,
// the font's own names, metrics and OS/2 values replace what the program
// carried, and the compiler writes the .otf file.
#pragma once

#include "granary/ot_compiler_host.h"

class FONT;
struct OTC_CALLBACKS;

// The glyph names of the Windows-1252 characters by code (".notdef" for the
// control codes and the codes the code page leaves undefined, 160 and 173
// included), handed to the compiler as the font's 8-bit encoding.
extern const char* const g_Win1252GlyphNames[256];

struct OTFEXPORTER;

// A new host; `include_folder` (the second place include files are looked
// for) must outlive it. The thrown integer 1 when its memory cannot be had.
OTFEXPORTER* OTFExporterNew(const char* include_folder);
// Builds and writes the .otf file of `font` from the PFB at `type1_path`
// (`output_path` null: beside it with the extension ".otf"), compiling the
// feature file at `feature_path` when given. Options: the conversion bits
// (0x20 subroutinize, 0x40 add a Euro, 0x80 expand accented composites).
// Compiler and host messages go to `message` (host, level, text). The file is
// written beside the output path and renamed over it when complete (see
// WriteFileReplacing). Returns when the file is in place; leaves by the
// thrown integer 1 on any fatal error, with the output path as it was.
void OTFExporterGenerate(OTFEXPORTER* host, int options, OTC_MESSAGE_FUNCTION message, FONT* font,
                         const char* type1_path, const char* output_path, const char* feature_path);
// Frees the host and everything it holds; safe after a generation that threw
// (null accepted).
void OTFExporterFree(OTFEXPORTER* host);
// The host's callback block, as the compiler context copied it: lets a test
// drive the slots on their own.
const OTC_CALLBACKS* OTFExporterCallbacks(const OTFEXPORTER* host);
