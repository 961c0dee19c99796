#include "formats/t1_writer.h"

int T1FixedLineCount(int) { return 0; }
const char* T1FixedLine(int, int) { return nullptr; }
