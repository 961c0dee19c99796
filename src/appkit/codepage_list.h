// The code pages the TrueType page and the export options dialog list, and
// the word "TTEExportUnicode" that their choices are packed into.
#pragma once
