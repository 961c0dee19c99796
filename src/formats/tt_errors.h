// Result codes of the sfnt model. Every node of the model keeps the code of
// its last failed operation; the font collects the last table failure, so a
// caller reads one value after a read or a write.
#pragma once

#include <cstdint>

enum TT_ERROR : int32_t {
  kTtErrorNone = 0,
  kTtErrorNoMemory = 1,   // an allocation failed
  kTtErrorNoStream = 2,   // no usable stream to read from or write to
  kTtErrorBadGlyph = 3,   // glyph data that cannot be used
  kTtErrorFormat = 4,     // a read or write came back short, or the data is malformed
  kTtErrorCancelled = 5,  // the progress callback asked to stop
};

// A short English description of the code, for logs and messages.
inline const char* TTErrorMessage(int32_t code) {
  switch (code) {
    case kTtErrorNone:
      return "no error";
    case kTtErrorNoMemory:
      return "out of memory";
    case kTtErrorNoStream:
      return "no usable stream";
    case kTtErrorBadGlyph:
      return "bad glyph data";
    case kTtErrorFormat:
      return "read or format error";
    case kTtErrorCancelled:
      return "cancelled";
    default:
      return "unknown error";
  }
}
