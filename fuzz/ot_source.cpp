// Splits arbitrary bytes as the feature text of a font, renames a word in it
// and writes the text back. Up to the first zero byte the input is the text;
// after it come the word and, after another zero byte, its replacement
// (without them the text's first token is renamed). The pieces must join back
// into the text, renaming must agree with a plain occurrence-by-occurrence
// walk, and the written text must be the pieces joined.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/ot_data.h"
#include "model/ot_source.h"
#include "model/strings.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsDelimiter(char c) {
  return c && std::strchr(kFeatureDelimiters, c);
}

// Every occurrence of word, the search going on after each, replaced where it
// stands as a whole word; none when word does not occur.
std::optional<std::string> ReplaceSlowly(const std::string& text, const std::string& word,
                                         const std::string& replacement) {
  std::string out;
  bool found = false;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, word.size(), word) == 0) {
      found = true;
      const bool whole = (i == 0 || IsDelimiter(text[i - 1])) &&
                         (i + word.size() == text.size() || IsDelimiter(text[i + word.size()]));
      out += whole ? replacement : word;
      i += word.size();
    } else {
      out += text[i++];
    }
  }
  if (!found) return std::nullopt;
  return out;
}

std::string Joined(const OT_DATA& data) {
  std::string joined = data.sourceText.IsNull() ? "" : data.sourceText.Get();
  for (const OT_FEATURE_INFO* info : data.featureInfos) {
    Require(info && !info->text.IsNull());
    joined += info->text.Get();
  }
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string text(bytes, strnlen(bytes, size));

  OT_DATA layout;
  BINSTREAM stream;
  stream.Attach(data, int32_t(size));
  layout.SplitSource(stream, int32_t(size));

  const OWNED_STRING normalized = NormalizeLineEnds(text.c_str(), "\r\n");
  const std::string expected = normalized.IsNull() ? text : normalized.Get();
  const std::string joined = Joined(layout);
  Require(joined == expected);
  for (const OT_FEATURE_INFO* info : layout.featureInfos)
    Require(std::strncmp(info->text.Get(), "feature", 7) == 0);

  std::string word;
  std::string replacement;
  if (text.size() < size) {
    const char* rest = bytes + text.size() + 1;
    const size_t restSize = size - text.size() - 1;
    word.assign(rest, strnlen(rest, restSize));
    if (word.size() < restSize) {
      const char* tail = rest + word.size() + 1;
      replacement.assign(tail, strnlen(tail, restSize - word.size() - 1));
    }
  } else {
    const size_t start = text.find_first_not_of(kFeatureDelimiters);
    if (start != std::string::npos) {
      word = text.substr(start, text.find_first_of(kFeatureDelimiters, start) - start);
      replacement = word + ".alt";
    }
  }

  // The slow walk costs the product of the lengths; it checks what fits.
  const bool check = !word.empty() && double(joined.size()) * double(word.size()) < 2e7;
  std::vector<std::string> pieces;
  if (check) {
    pieces.push_back(layout.sourceText.IsNull() ? "" : layout.sourceText.Get());
    for (const OT_FEATURE_INFO* info : layout.featureInfos)
      pieces.push_back(info->text.Get());
  }
  layout.RenameInSource(word.c_str(), replacement.c_str());
  if (check) {
    // Each piece is renamed on its own: a piece's end is a word's end.
    std::string renamed;
    for (const std::string& piece : pieces) {
      const std::optional<std::string> slow = ReplaceSlowly(piece, word, replacement);
      renamed += slow ? *slow : piece;
    }
    Require(Joined(layout) == renamed);
    const OWNED_STRING fast = ReplaceWord(joined.c_str(), word.c_str(), replacement.c_str());
    const std::optional<std::string> slow = ReplaceSlowly(joined, word, replacement);
    Require(fast.IsNull() ? !slow : slow && *slow == fast.Get());
  }

  std::string written;
  const int32_t count = layout.WriteFeatureText(written, "");
  Require(count == layout.featureInfos.Count());
  // The empty tag asks for every feature, and so leaves out a block that has
  // no tag (a text that ends in the keyword). A part whose last line has no
  // end is given one, so that nothing runs into the next part.
  std::string tagged;
  auto append = [&tagged](const char* part) {
    const size_t length = std::strlen(part);
    tagged.append(part, length);
    if (length > 0 && part[length - 1] != '\n' && part[length - 1] != '\r') tagged += '\n';
  };
  if (!layout.sourceText.IsNull()) append(layout.sourceText.Get());
  for (const OT_FEATURE_INFO* info : layout.featureInfos)
    if (info->tag[0]) append(info->text.Get());
  Require(written == tagged);

  // Lines at the start, inside and past the end of the text.
  int32_t lines = 1;
  for (char c : written)
    lines += c == '\n';
  for (int32_t line : {1, 2, lines / 2, lines, lines + 1}) {
    int32_t feature = -2;
    int32_t lineInFeature = -1;
    if (layout.FindSourceLine(line, &feature, &lineInFeature))
      Require(feature >= -1 && feature < layout.featureInfos.Count());
  }
  return 0;
}
