// The layout-only host of the feature compiler: one feature file compiled
// for one font into the bytes of a GSUB and a GPOS table. It builds no other
// table and writes no file. The TrueType export and the OpenType panel each
// make a host per compile and free it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;
struct OTC_CONTEXT;

// A message function of a compiler host: (host, level 0 note .. 3 fatal,
// text); the result is ignored.
using OTC_MESSAGE_FUNCTION = int (*)(void* user, int level, const char* text);
// A glyph-name resolver: (host, glyph name) gives a glyph index or 0xFFFF.
using OTC_GLYPH_RESOLVER = uint16_t (*)(void* user, const char* name);

// The tables of one compile; empty when the compile produced none.
struct OTC_COMPILE_RESULT {
  std::vector<uint8_t> gsub;
  std::vector<uint8_t> gpos;
};

struct OTCOMPILER;

// The prefix of a printed compiler message: "[NOTE] ", "[WARNING] ",
// "[ERROR] " or "[FATAL] " for the levels 0 to 3, nothing for others.
const char* OTCLevelPrefix(int level);

// The line and file of the last fatal compiler error, kept for the OpenType
// panel after a compile that threw.
extern int32_t g_OTCLastFatalLine;
extern std::string g_OTCLastFatalFile;

// A new host; null (after saying so on the standard error stream) when its
// memory cannot be had. `include_folder` must outlive the host.
OTCOMPILER* OTCompilerNew(const char* include_folder, OTC_MESSAGE_FUNCTION message,
                          OTC_GLYPH_RESOLVER resolver);
// Compiles the feature file at `path` for `font`: 1 after a compile that
// ended normally, 0 for a null result. A fatal compiler or host error leaves
// by the thrown integer 1; the host stays usable for OTCompilerFree.
int OTCompilerCompile(OTCOMPILER* host, void* unused, FONT* font, const char* path,
                      OTC_COMPILE_RESULT* result);
// Frees the compiler context and the host (null accepted).
void OTCompilerFree(OTCOMPILER* host);
// The host's compiler context, whose callbacks are the host's slots (for a
// caller's resolver that must reach the compiler, and for tests).
OTC_CONTEXT* OTCompilerContext(OTCOMPILER* host);
