// The feature source split into the text before the first feature block and
// one description per block, the token search it rests on, and renaming a
// word throughout the source.
#include "model/ot_source.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"

namespace {

// A set of delimiter characters, looked up in constant time.
class DELIMITER_SET {
 public:
  explicit DELIMITER_SET(const char* delimiters) {
    for (const char* d = delimiters; *d; ++d)
      is_[static_cast<unsigned char>(*d)] = true;
  }
  bool Has(char c) const { return is_[static_cast<unsigned char>(c)]; }

 private:
  bool is_[256] = {};
};

// The next token of text that is not a comment and, when word is given,
// equals it; the token gets a zero byte after it. Comments run from a token
// that begins with "#" to the end of its line and are left as they are. Every
// character is visited once, so a search costs the length it walks.
char* NextToken(char* text, const char* word, const DELIMITER_SET& delimiters) {
  const size_t wordLength = word ? std::strlen(word) : 0;
  char* p = text;
  for (;;) {
    while (*p && delimiters.Has(*p))
      ++p;
    if (!*p) return nullptr;
    char* start = p;
    while (*p && !delimiters.Has(*p))
      ++p;
    if (*start == '#') {
      while (*p && *p != '\r' && *p != '\n')
        ++p;
      continue;
    }
    const bool match =
        !word || (size_t(p - start) == wordLength && std::memcmp(start, word, wordLength) == 0);
    if (*p) *p++ = 0;
    if (match) return start;
  }
}

// Where the next search starts after a token that NextToken returned: past
// the zero byte written after it, or at the text's end when the token ran up
// to it (no zero byte was written and nothing follows).
char* After(char* token, const char* textEnd) {
  char* end = token + std::strlen(token);
  return end < textEnd ? end + 1 : end;
}

// The failure function of word for a linear scan: for every prefix, the
// length of its longest proper prefix that is also its suffix.
std::vector<size_t> PrefixTable(const char* word, size_t length) {
  std::vector<size_t> table(length, 0);
  size_t k = 0;
  for (size_t i = 1; i < length; ++i) {
    while (k > 0 && word[i] != word[k])
      k = table[k - 1];
    if (word[i] == word[k]) ++k;
    table[i] = k;
  }
  return table;
}

}  // namespace

char* FindToken(char* text, const char* word, const char* delimiters) {
  if (!text || !word || !delimiters) return nullptr;
  return NextToken(text, word, DELIMITER_SET(delimiters));
}

OWNED_STRING ReplaceWord(const char* text, const char* word, const char* replacement) {
  if (!text || !word || !replacement || !*text || !*word) return OWNED_STRING();
  const DELIMITER_SET delimiters(kFeatureDelimiters);
  const size_t wordLength = std::strlen(word);
  // A word longer than the text cannot occur; so the table below never costs
  // more than the text, however many texts are renamed with one long word.
  if (wordLength > std::strlen(text)) return OWNED_STRING();
  const std::vector<size_t> table = PrefixTable(word, wordLength);
  // The result grows as it is written: a text from a font file may be large
  // and a product of lengths would be the only bound.
  std::string out;
  bool found = false;
  size_t copied = 0;  // text before this is in out
  size_t k = 0;       // characters of word matched so far
  for (size_t i = 0; text[i]; ++i) {
    while (k > 0 && text[i] != word[k])
      k = table[k - 1];
    if (text[i] == word[k]) ++k;
    if (k < wordLength) continue;
    // An occurrence ends at i; the search goes on after it, not inside it.
    found = true;
    k = 0;
    const size_t start = i + 1 - wordLength;
    const bool wholeBefore = start == 0 || delimiters.Has(text[start - 1]);
    const bool wholeAfter = !text[i + 1] || delimiters.Has(text[i + 1]);
    if (!wholeBefore || !wholeAfter) continue;
    out.append(text + copied, start - copied);
    out += replacement;
    copied = i + 1;
  }
  if (!found) return OWNED_STRING();
  out.append(text + copied);
  return OWNED_STRING::CopyKeepingEmpty(out.c_str());
}

void OT_DATA::SplitSource(BINSTREAM& stream, int32_t length) {
  if (length <= 0) return;
  // A length beyond the stream reads only what is there.
  const int64_t available = std::min<int64_t>(length, stream.BytesLeft());
  if (available <= 0) return;
  std::vector<char> read(size_t(available) + 1, '\0');
  stream.ReadBlock(read.data(), int32_t(available));

  // The stored pieces keep "\r\n" line ends, as the editors do; a text with
  // no line end stays as read.
  OWNED_STRING normalized = NormalizeLineEnds(read.data(), "\r\n");
  const char* clean = normalized.IsNull() ? read.data() : normalized.Get();
  const size_t textLength = std::strlen(clean);
  if (textLength == 0) return;
  std::vector<char> scratchBytes(clean, clean + textLength + 1);
  char* scratch = scratchBytes.data();
  const char* scratchEnd = scratch + textLength;

  const DELIMITER_SET delimiters(kFeatureDelimiters);
  char* keyword = NextToken(scratch, "feature", delimiters);
  const size_t sourceEnd = keyword ? size_t(keyword - scratch) : textLength;
  if (sourceEnd > 0) sourceText = OWNED_STRING(std::string(clean, sourceEnd).c_str());

  // Collected first and handed over together, so that the list grows once and
  // nothing is half-owned if memory runs out on the way.
  std::vector<std::unique_ptr<OT_FEATURE_INFO>> blocks;
  while (keyword) {
    const size_t start = size_t(keyword - scratch);
    // A text ending in "feature" has nothing after the keyword to search.
    char* tag = NextToken(After(keyword, scratchEnd), nullptr, delimiters);
    char* next = nullptr;
    if (tag && std::strlen(tag) <= 4) {
      // The closing "} tag;" comes first, so that "feature" statements inside
      // the block (aalt lists features that way) stay in it.
      char* closing = FindToken(After(tag, scratchEnd), tag, kFeatureDelimiters);
      if (closing) next = NextToken(After(closing, scratchEnd), "feature", delimiters);
    } else if (tag) {
      // The next keyword may be the token just taken as the tag; otherwise
      // the search goes on after it, since the zero byte written after the
      // tag would end a search started before it.
      next = std::strcmp(tag, "feature") == 0
                 ? tag
                 : NextToken(After(tag, scratchEnd), "feature", delimiters);
    }
    const size_t end = next ? size_t(next - scratch) : textLength;
    const std::string block(clean + start, end - start);
    blocks.push_back(std::make_unique<OT_FEATURE_INFO>(tag, block.c_str()));
    keyword = next;
  }
  featureInfos.GrowBy(int32_t(blocks.size()));
  for (std::unique_ptr<OT_FEATURE_INFO>& block : blocks)
    OtAppendOwned(featureInfos, std::move(block));
}

void OT_DATA::RenameInSource(const char* word, const char* replacement) {
  OWNED_STRING renamed = ReplaceWord(sourceText.Get(), word, replacement);
  if (!renamed.IsNull()) sourceText = std::move(renamed);
  for (OT_FEATURE_INFO* info : featureInfos) {
    if (!info) continue;
    OWNED_STRING text = ReplaceWord(info->text.Get(), word, replacement);
    if (!text.IsNull()) info->text = std::move(text);
  }
}
