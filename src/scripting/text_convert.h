// Texts between the model and scripts. The model keeps its texts as 8-bit
// Latin-1 bytes; a script sees them as `str`. Every scripting class converts
// through this one pair, so that a character means the same everywhere and
// a length limit always counts the bytes the model keeps.
//
// Also the type error every conversion from a script's value raises when the
// value is not of the exact type the model field takes.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

struct _object;

namespace scripting {

// No limit on the kept length.
inline constexpr std::size_t kNoTextLimit = std::numeric_limits<std::size_t>::max();

// A new `str` holding the Latin-1 bytes `text` (a new reference); null with
// the interpreter's error set when it cannot be made.
_object* MakePythonText(std::string_view text);

// The model's bytes for a script's value, which must be exactly a `str` (a
// subclass, bytes or any other object raises the conversion type error).
// Kept: the characters up to the first zero character, at most `maxBytes` of
// them. A kept character outside Latin-1 raises UnicodeEncodeError; what lies
// beyond the limit is never looked at. False, with the error set and `out`
// untouched, on failure.
bool ReadPythonText(_object* value, std::size_t maxBytes, std::string& out);

// Raises the one TypeError a value of the wrong type gets ("CXX: type
// error."), before any conversion is tried.
void SetConversionTypeError();

}  // namespace scripting
