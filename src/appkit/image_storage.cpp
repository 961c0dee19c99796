/*
 * Turns the converters' NUL-separated filter list into the bar-separated string the file dialogs
 * take, with the all-images entry ahead of each converter's own.
 */
#include "appkit/image_storage.h"

#include <vector>

IMAGE_STORAGE* g_StorageManager = nullptr;

IMAGE_STORAGE::~IMAGE_STORAGE() = default;

std::string StorageFilterToDialogFilter(const std::string& filter) {
  // The pieces between NULs; an empty piece (the list's own closing NUL)
  // ends the list.
  std::vector<std::string> pieces;
  size_t from = 0;
  while (from < filter.size()) {
    size_t end = filter.find('\0', from);
    if (end == std::string::npos) end = filter.size();
    if (end == from) break;
    pieces.push_back(filter.substr(from, end - from));
    from = end + 1;
  }
  std::string out;
  // Pieces go in pairs, so a last label without patterns is dropped: "BMP", "*.bmp; *.dib" gives
  // "BMP|*.bmp;*.dib||".
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    std::string patterns;
    // Several blanks after a semicolon all go, since a dropped one leaves the semicolon last.
    for (const char c : pieces[i + 1])
      if (c != ' ' || patterns.empty() || patterns.back() != ';') patterns += c;
    out += pieces[i] + '|' + patterns + '|';
  }
  if (!out.empty()) out += '|';
  return out;
}

std::string StorageDialogFilter(const std::string& allLabel, uint32_t bits) {
  if (g_StorageManager == nullptr) return std::string();
  std::string filter;
  g_StorageManager->AppendAllImagesFilter(filter, allLabel, bits);
  g_StorageManager->AppendImageFilters(filter, bits);
  return StorageFilterToDialogFilter(filter);
}
