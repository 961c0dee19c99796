/*
 * Turns the integer code of a failed outline operation into a fixed sentence; the strings are
 * literals, so callers must not free them.
 */
#include "geometry/overlap_codes.h"

const char* OverlapCodeMessage(int code) {
  switch (code) {
    case kNoMemory: return "Not enough memory for the outline operation.";
    case kItemTooLarge: return "An outline record is too large.";
    case kEventQueueEmpty: return "The outline operation lost track of the outline (internal error).";
    case kTooManyEntries: return "The outline has too many pieces.";
    case kCoordinateOutOfRange: return "A point of the outline lies too far from the origin.";
    case kOutlineTooComplex: return "The outline crosses itself too often to be resolved.";
    case kUnbalancedVertex: return "The outline could not be resolved without losing a part of it.";
    // Success (0) also ends here, as does the curve fitter's 10004, so test for null before
    // printing.
    default: return nullptr;
  }
}
