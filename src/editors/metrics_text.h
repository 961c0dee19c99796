// The forms the metrics window's texts take on their way between its
// controls (UTF-8), its view (16-bit characters), the sample-text file and
// the preferences (8-bit text, where a character above 255 is written as a
// backslash and four lower-case hexadecimal digits, an escape the view's
// text accepts), and the printout (UTF-8).
#pragma once

#include <cstddef>
#include <string>

namespace metrics_text {

// The characters of a UTF-8 text. A byte that starts no well-formed
// sequence reads as the character of its own value, so that text in another
// encoding still gives one character a byte.
std::u32string Utf8Characters(const std::string& text);
// How many bytes the first `characters` characters of a UTF-8 text take, as
// Utf8Characters counts them: a prefix that cuts no character in two.
size_t Utf8PrefixBytes(const std::string& text, size_t characters);
// Each byte as the character of the same value.
std::string LatinToUtf8(const std::string& bytes);
// The characters of a UTF-8 text as 16-bit units (characters past 0xFFFF as
// two), at most `limit` units, never a character cut in two. A byte that
// starts no well-formed sequence reads as the character of its own value,
// so that text in another encoding still gives one character a byte.
std::u16string Utf8ToUtf16(const std::string& text, size_t limit = std::string::npos);
// 16-bit units as UTF-8, at most `limit` of them, up to a zero; a lone
// surrogate half has no character and is left out.
std::string Utf16ToUtf8(const char16_t* text, size_t limit);
std::string Utf16ToUtf8(const std::u16string& text);
// The 8-bit form: every character above 255 as "\hhhh".
std::string EscapeWide(const std::u16string& text);
// A UTF-8 text as 8-bit characters, at most `limit`: a character past 255
// has no byte and reads as a question mark.
std::string Utf8ToLatin(const std::string& text, size_t limit = std::string::npos);

}  // namespace metrics_text
