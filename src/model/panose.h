// Reading the year and the originating company out of a font's copyright
// notice; the PANOSE guess itself is a FONT operation (font.h).
#pragma once

struct FONTINFO;

// Sets info's year (0 when the notice has no number) and source from its
// copyright notice; nothing when the font has no notice.
void ParseCopyrightNotice(FONTINFO* info);
