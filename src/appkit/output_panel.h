// The Output panel: what macros print and what the feature compiler and
// other code report, as a read-only list of lines that follows new output.
#pragma once
