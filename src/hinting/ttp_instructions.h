// The TrueType instruction set as a model: decoding, encoding and the
// assembly text of instructions.
#pragma once
