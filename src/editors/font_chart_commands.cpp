// The font window's commands on the font and its selected cells.
#include "editors/font_chart_frame.h"

void FCHART::RegisterChartCommands() {}
