#include "formats/t1_reader.h"
#include "model/font.h"

int T1ISTREAM::ReadFont(FONT**, const PROGRESSFUNCTION&, int) { return 0; }
int T1ISTREAM::ReadFontName(char*, size_t) { return 0; }
