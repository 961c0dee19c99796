// Lists of character codes such as "32-126, 160": the text fields where the
// user picks byte codes (font preview, sample text, Multiple Master and
// hinting dialogs) read and show them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The byte codes a list names, ascending, each once; null (and *count 0)
// when it names none. Numbers and ranges "a-b" are separated by commas,
// semicolons or blanks (spaces, tabs, line ends); blanks around a hyphen belong to
// the range. Every other character is dropped. Items that are malformed,
// above 255 or reversed are skipped. Only the first 2048 characters are
// read, up to a NUL; an item that goes on past them is skipped whole.
std::unique_ptr<uint8_t[]> ParseCharRanges(int* count, std::string_view text);
// The list form of ascending codes: "32-34, 40". A code 0 is written on its
// own before the run that follows it ("0, 1-5").
std::string FormatCharRanges(const uint8_t* codes, int count);
