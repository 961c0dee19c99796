// What the tests of the glyph window frames share (filled by the frame
// tests' first commit).
#pragma once

#include "editors/edit_frame.h"
