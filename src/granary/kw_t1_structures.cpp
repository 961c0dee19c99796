// The structural parts of a Type 1 program: the Encoding array, the Subrs
// array, the CharStrings dictionary and the binary data of a CID-keyed font.
// Charstring and subroutine bytes stay where they were read, still encrypted;
// the records only say where they lie in the parser's buffer.
//
// Every count, length and offset here comes from the file, so each is checked
// against the bytes actually there before it is used, and nothing is sized
// from a count whose bytes have not been read.
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "formats/cff_strings.h"
#include "granary/kw_euro.h"
#include "granary/kw_internal.h"
#include "granary/kw_t1_parser.h"

namespace {

// Key ids of the table in kw_t1_parser.cpp that the CID layout reads.
constexpr int kKeyCIDCount = 22;
constexpr int kKeyCIDMapOffset = 60;
constexpr int kKeyFDBytes = 61;
constexpr int kKeyGDBytes = 62;
constexpr int kKeySubrMapOffset = 65;
constexpr int kKeySDBytes = 66;
constexpr int kKeySubrCount = 67;

// No charstring or subroutine of ours is longer; a longer length is garbage
// (and would not fit the store's 16-bit lengths anyway).
constexpr int32_t kMaxCharstringLength = 65535;

// The largest CID a CFF font can hold is 65535.
constexpr int32_t kMaxCIDCount = 65536;

constexpr int kMaxFdArray = 255;

uint8_t* ParserBytes(T1_PARSER* p) {
  return otcArrayItems<uint8_t>(&p->buffer);
}

bool IsExecutable(KW_CONTEXT* kw, const PS_TOKEN& token, const char* text) {
  return TokenEquals(kw, token, kTokExecutable, text);
}

// The bytes that close an RD entry: one executable token ("NP", "ND", "|",
// "|-" or whatever the font named them), or the long forms "noaccess put" and
// "noaccess def" that some programs spell out.
bool ReadEntryClose(KW_CONTEXT* kw) {
  const PS_TOKEN close = NextToken(kw);
  if (close.type != kTokExecutable) return false;
  if (IsExecutable(kw, close, "noaccess")) {
    const PS_TOKEN next = NextToken(kw);
    return IsExecutable(kw, next, "put") || IsExecutable(kw, next, "def");
  }
  return true;
}

// Lengths of RD entries: a negative or implausibly long one is refused before
// a byte is read for it.
bool PlausibleLength(int32_t length) {
  return length >= 0 && length <= kMaxCharstringLength;
}

}  // namespace

uint32_t ReadBigEndian(const uint8_t* bytes, int n) {
  if (n < 1 || n > 4) return 0;
  uint32_t value = 0;
  for (int i = 0; i < n; ++i)
    value = (value << 8) | bytes[i];
  return value;
}

// --- Encoding ---

void ParseEncoding(KW_CONTEXT* kw) {
  T1_PARSER* p = kw->parser;
  for (KW_TEXT_RANGE& entry : p->encoding)
    entry = {-1, 0};
  p->encoding_names.count = 0;
  p->standard_encoding = false;

  PS_TOKEN token = NextToken(kw);
  if (IsExecutable(kw, token, "StandardEncoding")) {
    p->standard_encoding = true;
    return;
  }
  // The prelude that builds the array ("256 array 0 1 255 {...} for") is
  // skipped up to the first "dup"; a "readonly" or "def" before any "dup"
  // closes an encoding without entries.
  for (;;) {
    if (token.type == kTokEnd) kwError(kw, "premature EOF");
    if (IsExecutable(kw, token, "dup")) break;
    if (IsExecutable(kw, token, "readonly") || IsExecutable(kw, token, "def")) return;
    token = NextToken(kw);
  }
  // "dup code /name put" groups until a token other than "dup", which ends the
  // array (normally "readonly" or "def"; it is consumed).
  while (IsExecutable(kw, token, "dup")) {
    const PS_TOKEN code_token = NextToken(kw);
    if (code_token.type != kTokInteger) kwError(kw, "bad encoding");
    const int32_t code = TokenInteger(kw, code_token);
    if (code < 0 || code > 255) kwError(kw, "bad encoding");
    const PS_TOKEN name = NextToken(kw);
    if (name.type != kTokLiteral) kwError(kw, "bad encoding");
    if (!IsExecutable(kw, NextToken(kw), "put")) kwError(kw, "bad encoding");
    size_t length = 0;
    const char* text = TokenNameBody(kw, name, &length);
    // A later entry for the same code replaces the earlier one, as "put" does.
    p->encoding[code] = {p->encoding_names.count, int32_t(length)};
    otcArrayAppendBytes(&p->encoding_names, text, length);
    token = NextToken(kw);
  }
}

// --- Subrs ---

void ParseSubrs(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* p = kw->parser;
  const PS_TOKEN count_token = NextToken(kw);
  if (count_token.type != kTokInteger) kwError(kw, "bad /Subr count");
  const int32_t count = TokenInteger(kw, count_token);
  if (count < 0) kwError(kw, "bad /Subr count");
  if (!IsExecutable(kw, NextToken(kw), "array")) kwError(kw, "bad /Subr count");

  // A synthetic font takes its subroutines from its base font, and a CID-keyed
  // font keeps them per font dict in its binary data: either reads the array
  // through and keeps nothing.
  const bool keep = !p->synthetic && !p->cid && (font->flags & kKwFontSynthetic) == 0;
  if (keep) {
    p->subr_count = count;
    p->subrs.count = 0;
  }

  for (PS_TOKEN token = NextToken(kw); IsExecutable(kw, token, "dup"); token = NextToken(kw)) {
    const PS_TOKEN index_token = NextToken(kw);
    const PS_TOKEN length_token = NextToken(kw);
    if (index_token.type != kTokInteger || length_token.type != kTokInteger) {
      kwError(kw, "bad Subr");
    }
    const int32_t index = TokenInteger(kw, index_token);
    const int32_t length = TokenInteger(kw, length_token);
    if (index < 0 || index >= count) kwError(kw, "subr index out of range");
    // The records grow to the highest index, so an index is only taken when
    // the program read so far is at least that long: a handful of bytes
    // cannot ask for a huge sparse table.
    if (int64_t(index) >= int64_t(p->buffer.count)) kwError(kw, "subr index out of range");
    if (!PlausibleLength(length)) kwError(kw, "bad Subr");
    if (NextToken(kw).type != kTokExecutable) kwError(kw, "bad Subr");
    const int64_t offset = ReadRaw(kw, length);
    if (!ReadEntryClose(kw)) kwError(kw, "bad Subr");
    if (!keep) continue;

    if (index >= p->subrs.capacity) otcArrayGrow(&p->subrs, sizeof(KW_SUBR), index);
    KW_SUBR* subrs = otcArrayItems<KW_SUBR>(&p->subrs);
    for (int32_t i = p->subrs.count; i < index; ++i)
      subrs[i] = {0, 0};
    subrs[index] = {offset, length};
    if (index >= p->subrs.count) p->subrs.count = index + 1;
  }
}

// --- CharStrings ---

void ParseCharStrings(KW_CONTEXT* kw, KW_FONT* font) {
  (void)font;
  T1_PARSER* p = kw->parser;
  const bool seac = (kw->options & kKwExpandSeac) != 0;
  if (seac) {
    for (int32_t& glyph : p->seac_glyph)
      glyph = -1;
  }
  // Glyph 0 is held for ".notdef" whichever place it has in the dictionary.
  if (p->glyphs.count == 0) {
    KW_GLYPH& notdef = otcArrayAppend<KW_GLYPH>(&p->glyphs);
    notdef = {0, 0, 0, -1, -1, 0, false};
  }

  // A CID-keyed font keeps its glyphs in its binary data; a CharStrings
  // dictionary as well would leave two glyph sets for one font.
  if (p->cid) kwError(kw, "bad CharString format");
  // "n dict dup begin" comes before the entries.
  SkipToToken(kw, kTokExecutable, "begin");
  for (;;) {
    const PS_TOKEN name = NextToken(kw);
    if (IsExecutable(kw, name, "end")) return;
    if (name.type != kTokLiteral) kwError(kw, "bad CharString format");
    const PS_TOKEN length_token = NextToken(kw);
    if (length_token.type != kTokInteger) kwError(kw, "bad CharString format");
    if (NextToken(kw).type != kTokExecutable) kwError(kw, "bad CharString format");
    const int32_t length = TokenInteger(kw, length_token);
    size_t name_length = 0;
    const char* name_text = TokenNameBody(kw, name, &name_length);
    if (!PlausibleLength(length)) {
      kwError(kw, "bad CharString <%.*s>", int(name_length), name_text);
    }
    const int64_t offset = ReadRaw(kw, length);
    const bool closed = ReadEntryClose(kw);
    // The buffer may have moved while the bytes were read.
    name_text = TokenNameBody(kw, name, &name_length);
    if (!closed) kwError(kw, "bad CharString <%.*s>", int(name_length), name_text);

    if (name_length == 0) {
      kwWarning(kw, "null charstring name (discarded)");
      continue;
    }
    const uint16_t sid = GlyphNameAdd(kw, name_text, name_length);
    if (sid == 0xFFFF) {
      kwWarning(kw, "duplicate charstring <%.*s> (discarded)", int(name_length), name_text);
      continue;
    }
    const KW_GLYPH record = {offset, length, sid, -1, -1, 0, p->len_iv >= 0};
    int32_t glyph_index = 0;
    if (sid == 0) {
      otcArrayAt<KW_GLYPH>(&p->glyphs, 0) = record;
      p->notdef_seen = true;
    } else {
      glyph_index = p->glyphs.count;
      otcArrayAppend<KW_GLYPH>(&p->glyphs) = record;
    }
    if (seac) {
      const int code = StandardCodeOfSID(sid);
      if (code >= 0) p->seac_glyph[code] = glyph_index;
    }
  }
}

void FinishNameKeyedFont(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* p = kw->parser;
  if (!p->notdef_seen) kwError(kw, "missing .notdef charstring");

  StoreBeginFont(kw, font);
  StoreAddSubrSet(kw, 0, p->len_iv, p->len_iv >= 0);
  // The records say where the bytes lie; the buffer is complete by now, so
  // the pointers stay valid while the glyphs are recoded.
  for (int32_t i = 0; i < p->subrs.count; ++i) {
    const KW_SUBR subr = otcArrayAt<KW_SUBR>(&p->subrs, i);
    StoreAddSubr(kw, subr.length, subr.length > 0 ? ParserBytes(p) + subr.offset : nullptr, 0);
  }
  for (int32_t g = 0; g < p->glyphs.count; ++g) {
    KW_GLYPH& glyph = otcArrayAt<KW_GLYPH>(&p->glyphs, g);
    // Cleared before the store decrypts in place: an accented composite
    // recoded meanwhile takes this glyph as a component without decrypting
    // it a second time.
    const bool encrypted = glyph.encrypted;
    glyph.encrypted = false;
    StoreAddCharstring(kw, glyph.length, ParserBytes(p) + glyph.offset, glyph.id, 0, encrypted);
  }
  if (kw->options & kKwAddEuro) MaybeAddEuro(kw, font);
  FontGlyphOrderFinish(kw, font);
}

bool SeacComponent(KW_CONTEXT* kw, int code, const uint8_t** bytes, int32_t* length) {
  T1_PARSER* p = kw->parser;
  if (code < 0 || code > 255) return false;
  const int32_t index = p->seac_glyph[code];
  if (index < 0 || index >= p->glyphs.count) return false;
  KW_GLYPH& glyph = otcArrayAt<KW_GLYPH>(&p->glyphs, index);
  if (index == 0 && !p->notdef_seen) return false;
  uint8_t* at = ParserBytes(p) + glyph.offset;
  if (glyph.encrypted) {
    DecryptCharstring(at, size_t(glyph.length));
    glyph.encrypted = false;
  }
  const int32_t skip = p->len_iv > 0 ? p->len_iv : 0;
  if (glyph.length < skip) return false;
  *bytes = at + skip;
  *length = glyph.length - skip;
  return true;
}

[[noreturn]] void ParseChameleon(KW_CONTEXT* kw) {
  kwError(kw, "Chameleon fonts not supported");
}

// --- CID-keyed fonts ---

void BeginCID(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* p = kw->parser;
  font->flags |= kKwFontCID;
  p->cid = true;
  // Growth parameters only: the room comes as the bytes and glyphs arrive.
  if (p->buffer.initial < 3500000) p->buffer.initial = 3500000;
  if (p->buffer.increment < 1000000) p->buffer.increment = 1000000;
  if (p->glyphs.initial < 9000) p->glyphs.initial = 9000;
  if (p->glyphs.increment < 1000) p->glyphs.increment = 1000;
  p->current_fd = -1;
  p->fd_declared = 0;
  p->fd_closed = 0;
  p->data_start = 0;
  p->data_length = 0;
}

void ParseFDArray(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* p = kw->parser;
  // Font dicts make a font CID-keyed even where the program never named
  // the CIDInit resource.
  if (!p->cid) BeginCID(kw, font);
  // One FDArray per font: a second would reopen dicts already closed.
  if (p->fd_declared != 0 || font->fds.count != 0) kwError(kw, "bad FDCount");
  const PS_TOKEN count_token = NextToken(kw);
  const int32_t n = count_token.type == kTokInteger ? TokenInteger(kw, count_token) : 0;

  ConvertKeys(kw, &font->top_dict, nullptr);
  if (n < 1 || n > kMaxFdArray) kwError(kw, "FDArray out-of-range");
  const int32_t cid_map_offset = KeyNeeded(kw, kKeyCIDMapOffset, true);
  const int32_t fd_bytes = KeyNeeded(kw, kKeyFDBytes, true);
  const int32_t gd_bytes = KeyNeeded(kw, kKeyGDBytes, true);
  const int32_t cid_count = KeyNeeded(kw, kKeyCIDCount, true);
  if (fd_bytes != 0 && fd_bytes != 1) kwError(kw, "FDBytes out-of-range");
  if (gd_bytes < 1 || gd_bytes > 4) kwError(kw, "/%s bad value", T1KeyName(kKeyGDBytes));
  if (cid_map_offset < 0) kwError(kw, "/%s bad value", T1KeyName(kKeyCIDMapOffset));
  if (cid_count < 0 || cid_count > kMaxCIDCount) {
    kwError(kw, "/%s bad value", T1KeyName(kKeyCIDCount));
  }
  p->cid_map_offset = cid_map_offset;
  p->fd_bytes = fd_bytes;
  p->gd_bytes = gd_bytes;
  p->cid_count = cid_count;

  // n is at most 255, so the records are sized from it at once.
  otcArrayGrow(&font->fds, sizeof(KW_FD), n - 1);
  KW_FD* fds = otcArrayItems<KW_FD>(&font->fds);
  for (int32_t i = 0; i < n; ++i) {
    KW_FD& fd = fds[i];
    fd = KW_FD{};
    otcArrayInit(&fd.top_dict, 64, 64);
    otcArrayInit(&fd.private_dict, 128, 128);
    otcArrayInit(&fd.subrs, 50, 200);
    fd.len_iv = 4;
    fd.new_index = -1;
  }
  font->fds.count = n;
  font->fd_count = n;
  p->fd_declared = n;
  p->fd_closed = 0;

  ClearKeys(kw);
  p->current_fd = 0;
}

void CloseFontDict(KW_CONTEXT* kw, KW_FONT* font, bool open_next) {
  T1_PARSER* p = kw->parser;
  const int32_t index = p->current_fd;
  if (index < 0 || index >= font->fds.count) kwError(kw, "bad FDCount");
  KW_FD& fd = otcArrayAt<KW_FD>(&font->fds, index);
  if (!p->keys[kKeyStdVW].seen) kwWarning(kw, "no /StdVW in fd[%d]", index);
  const int32_t sd_bytes = KeyNeeded(kw, kKeySDBytes, false);
  const int32_t subr_map_offset = KeyNeeded(kw, kKeySubrMapOffset, false);
  const int32_t subr_count = KeyNeeded(kw, kKeySubrCount, false);
  if (subr_count < 0) kwError(kw, "/%s bad value", T1KeyName(kKeySubrCount));
  if (subr_map_offset < 0) kwError(kw, "/%s bad value", T1KeyName(kKeySubrMapOffset));
  // The map's offsets are read with SDBytes bytes each; without subroutines
  // the value does not matter.
  if (subr_count > 0 && (sd_bytes < 1 || sd_bytes > 4)) {
    kwError(kw, "/%s bad value", T1KeyName(kKeySDBytes));
  }
  fd.sd_bytes = sd_bytes;
  fd.subr_map_offset = subr_map_offset;
  fd.subr_count = subr_count;
  fd.len_iv = p->len_iv;
  ConvertKeys(kw, &fd.top_dict, &fd.private_dict);
  ++p->fd_closed;

  if (!open_next) {
    p->current_fd = -1;
    return;
  }
  // Refused before anything is written for a dict the FDArray did not declare.
  if (p->fd_closed >= p->fd_declared) kwError(kw, "bad FDCount");
  ClearKeys(kw);
  p->current_fd = p->fd_closed;
}

void ParseStartData(KW_CONTEXT* kw, KW_FONT* font, const PS_TOKEN& last_string,
                    const PS_TOKEN& last_integer) {
  T1_PARSER* p = kw->parser;
  if (p->current_fd >= 0) CloseFontDict(kw, font, false);
  if (p->fd_declared == 0 || p->fd_closed != p->fd_declared) kwError(kw, "bad FDCount");
  if (last_string.type != kTokString || last_integer.type != kTokInteger) {
    kwError(kw, "bad StartData format");
  }
  const int32_t length = TokenInteger(kw, last_integer);
  if (length < 0) kwError(kw, "bad StartData format");
  size_t type_length = 0;
  const char* type = TokenStringBody(kw, last_string, &type_length);
  if (kwCompareCounted(type, type_length, "Hex") == 0) {
    kwError(kw, "unimplemented StartData type");
  }
  if (kwCompareCounted(type, type_length, "Binary") != 0) kwError(kw, "bad StartData type");
  p->data_start = ReadRaw(kw, length);
  p->data_length = length;
}

namespace {

// One offset of a map in the binary data block, or -1 when its bytes lie
// outside the block. All positions are 64-bit so no sum from the file wraps.
int64_t MapOffset(const T1_PARSER* p, int64_t position, int size) {
  if (position < 0 || size < 1 || position + size > p->data_length) return -1;
  const uint8_t* data = otcArrayItems<uint8_t>(&p->buffer) + p->data_start;
  return ReadBigEndian(data + position, size);
}

void ReadFontDictSubrs(KW_CONTEXT* kw, KW_FD& fd, int32_t fd_index) {
  const T1_PARSER* p = kw->parser;
  fd.subrs.count = 0;
  for (int32_t i = 0; i < fd.subr_count; ++i) {
    const int64_t at = fd.subr_map_offset + int64_t(i) * fd.sd_bytes;
    const int64_t start = MapOffset(p, at, fd.sd_bytes);
    const int64_t end = MapOffset(p, at + fd.sd_bytes, fd.sd_bytes);
    const int64_t length = end - start;
    if (start < 0 || end < 0 || end > p->data_length || length <= 0 ||
        length > kMaxCharstringLength) {
      kwError(kw, "bad subr length fd[%d].subr[%u]", fd_index, unsigned(i));
    }
    otcArrayAppend<KW_SUBR>(&fd.subrs) = {p->data_start + start, int32_t(length)};
  }
}

}  // namespace

void FinishCIDFont(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* p = kw->parser;
  if (p->fd_declared == 0 || p->fd_closed != p->fd_declared) kwError(kw, "bad FDCount");
  const int32_t fd_count = font->fds.count;
  KW_FD* fds = otcArrayItems<KW_FD>(&font->fds);
  for (int32_t i = 0; i < fd_count; ++i)
    ReadFontDictSubrs(kw, fds[i], i);

  // The CID map holds CIDCount + 1 entries; each glyph's length is the next
  // entry's offset minus its own.
  const int entry = p->fd_bytes + p->gd_bytes;
  p->glyphs.count = 0;
  p->fdselect.count = 0;
  for (int32_t cid = 0; cid < p->cid_count; ++cid) {
    const int64_t at = p->cid_map_offset + int64_t(cid) * entry;
    const int64_t fd_index = p->fd_bytes ? MapOffset(p, at, 1) : 0;
    const int64_t start = MapOffset(p, at + p->fd_bytes, p->gd_bytes);
    const int64_t end = MapOffset(p, at + entry + p->fd_bytes, p->gd_bytes);
    const int64_t length = end - start;
    // CIDs print unsigned: they run to 65535.
    if (fd_index < 0 || start < 0 || end < 0 || end > p->data_length || length < 0 ||
        length > kMaxCharstringLength) {
      kwError(kw, "bad char length cid#%hu", static_cast<unsigned short>(cid));
    }
    if (length == 0) continue;
    if (fd_index >= fd_count) {
      kwError(kw, "fdIndex[%d] out-of-range cid#%hu", int(fd_index),
              static_cast<unsigned short>(cid));
    }
    KW_FD& fd = fds[fd_index];
    fd.used = true;
    otcArrayAppend<KW_GLYPH>(&p->glyphs) = {
        p->data_start + start, int32_t(length), uint16_t(cid), -1, -1,
        int32_t(fd_index),     fd.len_iv >= 0};
    otcArrayAppend<uint8_t>(&p->fdselect) = uint8_t(fd_index);
  }

  // Only the font dicts some glyph uses are written, numbered in their order.
  int32_t next_index = 0;
  for (int32_t i = 0; i < fd_count; ++i)
    fds[i].new_index = fds[i].used ? next_index++ : -1;
  KW_GLYPH* glyphs = otcArrayItems<KW_GLYPH>(&p->glyphs);
  uint8_t* select = otcArrayItems<uint8_t>(&p->fdselect);
  for (int32_t g = 0; g < p->glyphs.count; ++g) {
    glyphs[g].fd = fds[glyphs[g].fd].new_index;
    select[g] = uint8_t(glyphs[g].fd);
  }
  // Glyph 0 of a CID-keyed CFF is CID 0 whatever the charset says: a font
  // without it would have its first glyph read as CID 0 and that CID lost.
  if (p->glyphs.count == 0 || otcArrayAt<KW_GLYPH>(&p->glyphs, 0).id != 0)
    kwError(kw, "missing .notdef charstring");
  if (p->glyphs.count > kMaxGlyphs) kwError(kw, "too many glyphs");
  font->fdselect_index = FdSelectAdd(kw, p->glyphs.count, select);

  // The used font dicts' subroutines by their new numbers, then the glyphs in
  // CID order, each with its font dict's set.
  StoreBeginFont(kw, font);
  // Font dicts may share subroutines, through one map or through maps that
  // name the same bytes: each subroutine's bytes are decrypted in place once,
  // here, and the store only skips their lenIV bytes.
  std::unordered_set<int64_t> decrypted;
  for (int32_t i = 0; i < fd_count; ++i) {
    KW_FD& fd = fds[i];
    if (!fd.used) continue;
    StoreAddSubrSet(kw, fd.new_index, fd.len_iv, false);
    for (int32_t s = 0; s < fd.subrs.count; ++s) {
      const KW_SUBR subr = otcArrayAt<KW_SUBR>(&fd.subrs, s);
      uint8_t* bytes = subr.length > 0 ? ParserBytes(p) + subr.offset : nullptr;
      if (bytes != nullptr && fd.len_iv >= 0 && decrypted.insert(subr.offset).second)
        DecryptCharstring(bytes, size_t(subr.length));
      StoreAddSubr(kw, subr.length, bytes, fd.new_index);
    }
  }
  std::vector<uint16_t> cids(size_t(p->glyphs.count));
  for (int32_t g = 0; g < p->glyphs.count; ++g) {
    KW_GLYPH& glyph = glyphs[g];
    const bool encrypted = glyph.encrypted;
    glyph.encrypted = false;
    glyph.index = g;
    cids[size_t(g)] = glyph.id;
    StoreAddCharstring(kw, glyph.length, ParserBytes(p) + glyph.offset, glyph.id, glyph.fd,
                       encrypted);
  }
  StoreSetOrder(kw, p->glyphs.count, cids.data());
  // Glyph 0 is CID 0; the charset names the rest.
  font->charset_index = CharsetAdd(kw, int32_t(cids.size()) - 1, cids.data() + 1);
  font->encoding_index = -1;
}
