/*
 * Provides the ownership tree of font objects, the big-endian stream access its nodes share, and
 * the font object that reads and writes whole files. ReadDirectory makes table objects from the
 * directory entries, the Load methods fill them from the stream later, and Write emits them, then
 * completes the directory and the checksum of the file. A node without a usable stream borrows its
 * parent's. Child positions are stored 1-based in tableIndex, where 0 means no table, and 0-based
 * in privateTables, so code that moves children must adjust both.
 */
#include "formats/tt_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "formats/tt_bitmaps.h"
#include "formats/tt_bytes.h"
#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_hinting_tables.h"
#include "formats/tt_kern.h"
#include "formats/tt_name.h"
#include "formats/tt_os2.h"
#include "formats/tt_table_helpers.h"

namespace {

// The most bytes one stream call moves for ReadValues and WriteValues; reads
// take whole 1-, 2- and 4-byte elements so that each block converts alone.
constexpr int32_t kReadChunk = 32752;
constexpr int32_t kWriteChunk = 32767;

// Where the 4-byte checkSumAdjustment field lies within head.
constexpr uint32_t kHeadAdjustmentOffset = 8;
constexpr int32_t kMaxDirectoryEntries = 1024;
constexpr uint32_t kSxvfTag = MakeSfntTag("SXVF");
constexpr int32_t kExtractChunk = 4096;

// A stream with a negative failure value is treated like no stream at all, which makes the lookups
// below turn to the parent.
bool StreamUsable(const TTF_FILE* stream) {
  return stream != nullptr && stream->failure >= 0;
}

// The tag's four characters in file order.
std::array<uint8_t, 4> TagBytes(uint32_t tag) {
  std::array<uint8_t, 4> bytes;
  std::memcpy(bytes.data(), &tag, 4);
  return bytes;
}

constexpr uint32_t kPrivateTags[] = {
    MakeSfntTag("TSIV"),
    MakeSfntTag("TSIS"),
    MakeSfntTag("TSIP"),
    MakeSfntTag("TSID"),
    MakeSfntTag("TSI0"),
    MakeSfntTag("TSI1"),
    MakeSfntTag("TSI2"),
    MakeSfntTag("TSI3"),
    MakeSfntTag("TSI4"),
    MakeSfntTag("TSI5"),
    MakeSfntTag("TSIB"),
    MakeSfntTag("TSIJ"),
    kSxvfTag,
};

// The order of table data in a written file.
constexpr uint32_t kWriteOrder[] = {
    MakeSfntTag("head"), MakeSfntTag("hhea"), MakeSfntTag("vhea"), MakeSfntTag("maxp"),
    MakeSfntTag("OS/2"), MakeSfntTag("gasp"), MakeSfntTag("name"), MakeSfntTag("cmap"),
    MakeSfntTag("LTSH"), MakeSfntTag("VDMX"), MakeSfntTag("prep"), MakeSfntTag("fpgm"),
    MakeSfntTag("cvt "), MakeSfntTag("hmtx"), MakeSfntTag("hdmx"), MakeSfntTag("vmtx"),
    MakeSfntTag("glyf"), MakeSfntTag("loca"), MakeSfntTag("post"), MakeSfntTag("kern"),
    MakeSfntTag("PCLT"), MakeSfntTag("EBDT"), MakeSfntTag("EBLC"), MakeSfntTag("EBSC"),
    MakeSfntTag("GDEF"), MakeSfntTag("GPOS"), MakeSfntTag("GSUB"), MakeSfntTag("mort"),
    MakeSfntTag("JSTF"), MakeSfntTag("BASE"), MakeSfntTag("DSIG"),
};

// A tag outside the list gets the rank after the last entry. Such tables therefore follow the
// listed ones, and the stable sort in TTF::Write keeps them in child order among themselves.
int WriteRank(uint32_t tag) {
  const auto* end = std::end(kWriteOrder);
  return static_cast<int>(std::find(std::begin(kWriteOrder), end, tag) - std::begin(kWriteOrder));
}

// The default tables, in the order a new font creates them.
constexpr int kDefaultTables[] = {kTableHead, kTableMaxp, kTableOS2,  kTableName, kTableGlyf,
                                  kTablePost, kTableLoca, kTableCmap, kTableHhea, kTableHmtx};

}  // namespace

// LoadAll follows this order, in which loca comes before glyf, the table it holds offsets into.
// ReadDirectory files bdat and bloc under the EBDT and EBLC slots, so those tables load through
// the slots they share.
const int kTableLoadOrder[26] = {
    kTableHead, kTableMaxp, kTableLoca, kTableGlyf, kTableCmap, kTableHhea, kTableHmtx,
    kTableName, kTablePost, kTableOS2,  kTableCvt,  kTableEBLC, kTableEBDT, kTableEBSC,
    kTableFpgm, kTableGasp, kTableHdmx, kTableKern, kTableLTSH, kTablePrep, kTablePCLT,
    kTableVDMX, kTableVhea, kTableVmtx, kTableBdat, kTableBloc,
};

// ---- TTObject ----

TTObject::TTObject(const TTObject& other)
    : state(other.state), error(other.error), parent(other.parent) {
  // The copy owns clones of the children. It takes over the parent pointer but is not in that
  // parent's list; whoever asked for the copy has to place it.
  AppendClonesOf(other);
}

TTObject::~TTObject() {
  Clear();
}

void TTObject::Clear() {
  // Detach first: a child's destructor must not see a half-emptied parent.
  std::vector<TTObject*> doomed;
  doomed.swap(children_);
  for (TTObject* child : doomed)
    delete child;
}

TTObject* TTObject::Clone() const {
  try {
    return new TTObject(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Replaces the children with clones but leaves parent as it is, unlike the copy constructor: the
// object assigned to keeps its place in its own tree.
void TTObject::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  Clear();
  state = other.state;
  error = other.error;
  AppendClonesOf(other);
}

void TTObject::AppendClonesOf(const TTObject& other) {
  for (const TTObject* child : other.children_) {
    // A null child is copied as null, and a child that cannot be cloned leaves a null too. Later
    // children thus keep their positions, on which the tableIndex and privateTables of a copied
    // font depend.
    TTObject* copy = child ? child->Clone() : nullptr;
    if (child && !copy) error = kTtErrorNoMemory;
    int32_t before = ChildCount();
    if (AddChild(copy) == before) delete copy;
  }
}

int32_t TTObject::AddChild(TTObject* child) {
  return InsertChild(child, ChildCount());
}

int32_t TTObject::InsertChild(TTObject* child, int32_t position) {
  // A negative position inserts at the front and one past the end appends.
  position = std::clamp(position, int32_t{0}, ChildCount());
  try {
    // Ownership passes to this object only when the insertion succeeds. On failure the count comes
    // back unchanged and the caller still has to delete the child, which is why callers compare
    // the result with the count from before.
    children_.insert(children_.begin() + position, child);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return ChildCount();
  }
  if (child) child->parent = this;
  return ChildCount();
}

TTObject* TTObject::Child(int32_t position) const {
  // Callers cannot tell a position out of range from a null child stored in range; both give null.
  if (position < 0 || position >= ChildCount()) return nullptr;
  return children_[position];
}

void TTObject::DeleteChildAt(int32_t position) {
  if (position < 0 || position >= ChildCount()) return;
  TTObject* child = children_[position];
  // The child leaves the list before it is deleted, so its destructor does not find itself among
  // the parent's children.
  children_.erase(children_.begin() + position);
  delete child;
}

// ---- TTStreamed ----

TTObject* TTStreamed::Clone() const {
  try {
    return new TTStreamed(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTStreamed::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  if (const auto* streamed = dynamic_cast<const TTStreamed*>(&other)) {
    // Only the pointers are copied: both objects then use the same streams, and neither closes
    // them here.
    read_stream = streamed->read_stream;
    write_stream = streamed->write_stream;
  }
}

void TTStreamed::ReadFrom(TTF_FILE* stream) {
  read_stream = stream;
  Read();
}

void TTStreamed::ReadFrom(TTF_FILE* stream, int32_t /*ignored*/) {
  ReadFrom(stream);
}

void TTStreamed::WriteTo(TTF_FILE* stream) {
  write_stream = stream;
  Write();
}

void TTStreamed::WriteTo(TTF_FILE* stream, int32_t /*ignored*/) {
  WriteTo(stream);
}

void TTStreamed::Reset() {
  state = kDefaults;
  error = kTtErrorNone;
}

TTF_FILE* TTStreamed::FindReadStream() {
  if (!StreamUsable(read_stream)) {
    // The search climbs through the parents until one has a usable stream, and each node on the
    // way stores what it was given. A node therefore goes on using its stored stream after the
    // parent gets another, for as long as the stored one has not failed.
    auto* streamed_parent = dynamic_cast<TTStreamed*>(parent);
    TTF_FILE* inherited = streamed_parent ? streamed_parent->FindReadStream() : nullptr;
    if (inherited) read_stream = inherited;
  }
  return StreamUsable(read_stream) ? read_stream : nullptr;
}

TTF_FILE* TTStreamed::FindWriteStream() {
  if (!StreamUsable(write_stream)) {
    auto* streamed_parent = dynamic_cast<TTStreamed*>(parent);
    TTF_FILE* inherited = streamed_parent ? streamed_parent->FindWriteStream() : nullptr;
    if (inherited) write_stream = inherited;
  }
  return StreamUsable(write_stream) ? write_stream : nullptr;
}

// Converts values stored most significant byte first to host order. Returns count when everything
// was read and 0 otherwise, in which case the destination may be partly filled. A count or size of
// zero or less also returns 0, but sets no error as long as there is a stream.
int32_t TTStreamed::ReadValues(void* destination, int32_t size, int32_t count) {
  TTF_FILE* stream = FindReadStream();
  if (!stream) {
    error = kTtErrorNoStream;
    return 0;
  }
  if (count <= 0 || size <= 0) return 0;
  // The product is taken in 64 bits, so a large count is caught by the limit below instead of
  // overflowing.
  int64_t total = int64_t{size} * count;
  if (total > INT32_MAX) {
    error = kTtErrorFormat;
    return 0;
  }
  auto* out = static_cast<uint8_t*>(destination);
  if (size == 1 || size == 2 || size == 4) {
    int64_t done = 0;
    while (done < total) {
      // Whole elements per chunk, so each chunk converts on its own.
      int32_t chunk =
          static_cast<int32_t>(std::min<int64_t>(total - done, kReadChunk / size * size));
      int32_t got = stream->Read(out + done, chunk);
      if (got != chunk) {
        error = kTtErrorFormat;
        return 0;
      }
      if constexpr (std::endian::native == std::endian::little) {
        // For single bytes the reversal covers one element and changes nothing, so raw data and
        // tags keep their file order.
        for (int32_t i = 0; i < chunk; i += size)
          std::reverse(out + done + i, out + done + i + size);
      }
      done += chunk;
    }
    return count;
  }
  // Elements of another size, such as 8 bytes, are read one byte at a time and placed directly in
  // host order.
  for (int32_t element = 0; element < count; ++element) {
    uint8_t* bytes = out + int64_t{element} * size;
    for (int32_t i = 0; i < size; ++i) {
      uint8_t byte = 0;
      if (stream->Read(&byte, 1) != 1) {
        error = kTtErrorFormat;
        return 0;
      }
      // File order is most significant first.
      if constexpr (std::endian::native == std::endian::little) {
        bytes[size - 1 - i] = byte;
      } else {
        bytes[i] = byte;
      }
    }
  }
  return count;
}

// Returns the number of bytes written, not of elements as ReadValues does, so two 16-bit values
// are complete at 4. After a failure the result tells how many bytes went out before it.
int32_t TTStreamed::WriteValues(const void* source, int32_t size, int32_t count) {
  TTF_FILE* stream = FindWriteStream();
  if (!stream) {
    error = kTtErrorNoStream;
    return 0;
  }
  if (count <= 0 || size <= 0) return 0;
  int64_t total = int64_t{size} * count;
  if (total > INT32_MAX) {
    error = kTtErrorFormat;
    return 0;
  }
  const auto* in = static_cast<const uint8_t*>(source);
  // Single bytes, and values on a big-endian host, are already in file order and go out straight
  // from the source.
  if (size == 1 || std::endian::native == std::endian::big) {
    int64_t done = 0;
    while (done < total) {
      int32_t chunk = static_cast<int32_t>(std::min<int64_t>(total - done, kWriteChunk));
      int32_t put = stream->Write(in + done, chunk);
      // A failed write may report a negative number; taking it as 0 keeps the running count from
      // shrinking.
      done += std::max(put, int32_t{0});
      if (put != chunk) {
        error = kTtErrorFormat;
        return static_cast<int32_t>(done);
      }
    }
    return static_cast<int32_t>(done);
  }
  // Little-endian host: reverse each element's bytes into a staging block.
  uint8_t staging[kWriteChunk / 16 * 16];
  // The block is 32767 / 16 * 16 = 32752 bytes, which holds 16376 elements of 2 bytes or 8188 of 4
  // with nothing left over.
  const int32_t per_block = static_cast<int32_t>(sizeof staging) / size;
  if (per_block == 0) {
    // Elements larger than the staging block go one byte at a time.
    int32_t done = 0;
    for (int32_t element = 0; element < count; ++element) {
      const uint8_t* bytes = in + int64_t{element} * size;
      for (int32_t i = size - 1; i >= 0; --i) {
        if (stream->Write(bytes + i, 1) != 1) {
          error = kTtErrorFormat;
          return done;
        }
        ++done;
      }
    }
    return done;
  }
  int32_t done = 0;
  for (int32_t first = 0; first < count; first += per_block) {
    int32_t n = std::min(per_block, count - first);
    for (int32_t e = 0; e < n; ++e) {
      const uint8_t* bytes = in + int64_t{first + e} * size;
      // The source is const and belongs to the caller, so the swap is done in the copy and never
      // in place.
      std::reverse_copy(bytes, bytes + size, staging + e * size);
    }
    int32_t put = stream->Write(staging, n * size);
    done += std::max(put, int32_t{0});
    if (put != n * size) {
      error = kTtErrorFormat;
      return done;
    }
  }
  return done;
}

// ---- TTF_TABLE ----

TTF_TABLE::TTF_TABLE(uint32_t tag_value, TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : offset(offset_value),
      length(length_value),
      checksum(checksum_value),
      source_offset(offset_value),
      source_length(length_value),
      source_checksum(checksum_value),
      tag(tag_value),
      loaded(length_value == 0 ? 1 : 0) {
  // The parent is known before the table joins the font's children, so a stream lookup can already
  // reach the font. A table of length 0 starts out as loaded, since it has nothing to read.
  parent = font;
}

TTObject* TTF_TABLE::Clone() const {
  try {
    return new TTF_TABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTF_TABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTStreamed::CopyFrom(other);
  const auto* table = dynamic_cast<const TTF_TABLE*>(&other);
  if (!table) return;
  try {
    // If the bytes cannot be copied, the remaining fields still are, so the table keeps its tag
    // and its place in the source file.
    raw = table->raw;
  } catch (const std::bad_alloc&) {
    raw.clear();
    error = kTtErrorNoMemory;
  }
  offset = table->offset;
  length = table->length;
  checksum = table->checksum;
  // TTF::Write overwrites offset, length and checksum with those of the new file. The source
  // fields go on describing the file that was read, which later reads depend on.
  source_offset = table->source_offset;
  source_length = table->source_length;
  source_checksum = table->source_checksum;
  tag = table->tag;
  loaded = table->loaded;
}

bool TTF_TABLE::BeginRead() {
  TTF_FILE* stream = FindReadStream();
  if (!stream) {
    error = kTtErrorNoStream;
    return false;
  }
  error = kTtErrorNone;
  // The state changes before any data arrive, so a table whose read fails afterwards still counts
  // as read for LoadIfUnread.
  state = kRead;
  // The position comes from source_offset because offset may by now belong to a written file. Seek
  // takes a signed value, so an offset above INT32_MAX is clamped rather than turned negative.
  stream->Seek(static_cast<int32_t>(std::min<uint32_t>(source_offset, INT32_MAX)), kTtfSeekSet);
  return true;
}

bool TTF_TABLE::BeginWrite() {
  // A table that was never loaded has no contents to write. It is skipped with its error left as
  // it was, and TTF::Write then records a length of 0 for it.
  if (state == kNotLoaded) return false;
  if (!FindWriteStream()) {
    error = kTtErrorNoStream;
    return false;
  }
  error = kTtErrorNone;
  return true;
}

void TTF_TABLE::Read() {
  if (!BeginRead()) return;
  if (loaded) return;
  // The directory reader has checked the length against the stream, so the
  // buffer is never larger than the file.
  try {
    raw.assign(length, 0);
  } catch (const std::bad_alloc&) {
    raw.clear();
    error = kTtErrorNoMemory;
    return;
  }
  if (length > INT32_MAX || ReadValues(raw.data(), 1, static_cast<int32_t>(length)) == 0) {
    // Half-read bytes must not be written back as if they were the table.
    raw.clear();
    error = kTtErrorFormat;
  }
}

void TTF_TABLE::Write() {
  if (!BeginWrite()) return;
  if (raw.empty()) return;
  WriteValues(raw.data(), 1, static_cast<int32_t>(raw.size()));
}

bool TTF_TABLE::SetRawBytes(const uint8_t* bytes, uint32_t size) {
  try {
    raw.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    raw.clear();
    error = kTtErrorNoMemory;
    return false;
  }
  return true;
}

// Sums the table as big-endian 32-bit words, modulo 2^32, from offset and length, and stores the
// result in checksum. TTF::Write calls this between two directory entries, so the stream position
// must be restored before returning.
uint32_t TTF_TABLE::ComputeChecksum(TTF_FILE* stream) {
  TTF_FILE* previous = read_stream;
  read_stream = stream;
  uint32_t sum = 0;
  if (StreamUsable(stream)) {
    int32_t position = stream->Tell();
    stream->Seek(static_cast<int32_t>(std::min<uint32_t>(offset, INT32_MAX)), kTtfSeekSet);
    uint8_t block[4096];
    uint32_t left = length;
    while (left > 0) {
      int32_t want = static_cast<int32_t>(std::min<uint32_t>(left, sizeof block));
      int32_t got = stream->Read(block, want);
      if (got < 0) got = 0;
      // Missing bytes and the padding after the table count as zeros.
      std::memset(block + got, 0, sizeof block - got);
      if (got != want) error = kTtErrorFormat;
      // Rounds up to whole words: a last block of 10 bytes gives 3 words, the third completed by
      // two of the zeros set above.
      int32_t words = (want + 3) / 4;
      for (int32_t w = 0; w < words; ++w)
        sum += LoadBE32(block + 4 * w);
      left -= want;
      if (got != want) {
        // Nothing more can be read; the rest counts as zeros.
        break;
      }
    }
    stream->Seek(position, kTtfSeekSet);
  }
  checksum = sum;
  read_stream = previous;
  return sum;
}

// ---- registry helpers ----

bool IsPrivateTableTag(uint32_t tag) {
  return std::find(std::begin(kPrivateTags), std::end(kPrivateTags), tag) != std::end(kPrivateTags);
}

// Compares byte by byte in file order. Comparing the tags as integers would give another order on
// a little-endian host, and the directory must be sorted by the characters.
int CompareTableTags(uint32_t a, uint32_t b) {
  auto x = TagBytes(a);
  auto y = TagBytes(b);
  for (int i = 0; i < 4; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// Two tags that are both outside the list compare equal.
int CompareWriteOrder(uint32_t a, uint32_t b) {
  int x = WriteRank(a);
  int y = WriteRank(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

SfntSearchValues ComputeSearchValues(uint16_t num_tables) {
  uint32_t range = 16, selector = 0;
  for (uint32_t counted = 1; counted <= num_tables; ++counted) {
    // The range doubles whenever counted reaches a power of two from 2 up. For 10 tables that
    // happens at 2, 4 and 8, which gives a range of 128, a selector of 3 and a shift of 160 - 128
    // = 32.
    if (range <= 8 * counted) {
      range *= 2;
      ++selector;
    }
  }
  return {static_cast<uint16_t>(range), static_cast<uint16_t>(selector),
          static_cast<uint16_t>(num_tables * 16u - range)};
}

// bdat shares a slot with EBDT, and bloc with EBLC. A font thus holds one table of each kind, and
// the later directory entry wins when both are present.
int TableSlotOfIndex(int index) {
  if (index == kTableBdat) return kTableEBDT;
  if (index == kTableBloc) return kTableEBLC;
  return index;
}

TTF_TABLE* CreateTableObject(int index, TTF* font, uint32_t length, uint32_t checksum,
                             uint32_t offset) {
  const SFNT_TAG_INFO* info = GetTagInfo(TableSlotOfIndex(index));
  if (!info) return nullptr;
  switch (index) {
    case kTableGDEF:
    case kTableGPOS:
    case kTableGSUB:
    case kTableMort:
      return nullptr;  // read by the layout import from the file itself
    case kTableEBDT:
    case kTableBdat:
      return new (std::nothrow) ebdtTABLE(font, length, checksum, offset);
    case kTableEBLC:
    case kTableBloc:
      return new (std::nothrow) eblcTABLE(font, length, checksum, offset);
    case kTableEBSC:
      return new (std::nothrow) ebscTABLE(font, length, checksum, offset);
    case kTableLTSH:
      return new (std::nothrow) ltshTABLE(font, length, checksum, offset);
    case kTableOS2:
      return new (std::nothrow) OS2TABLE(font, length, checksum, offset);
    case kTablePCLT:
      return new (std::nothrow) pcltTABLE(font, length, checksum, offset);
    case kTableVDMX:
      return new (std::nothrow) vdmxTABLE(font, length, checksum, offset);
    case kTableCmap:
      return new (std::nothrow) cmapTABLE(font, length, checksum, offset);
    case kTableCvt:
      return new (std::nothrow) cvtTABLE(font, length, checksum, offset);
    case kTableFpgm:
      return new (std::nothrow) fpgmTABLE(font, length, checksum, offset);
    case kTableGasp:
      return new (std::nothrow) gaspTABLE(font, length, checksum, offset);
    case kTableGlyf:
      return new (std::nothrow) glyfTABLE(font, length, checksum, offset);
    case kTableHdmx:
      return new (std::nothrow) hdmxTABLE(font, length, checksum, offset);
    case kTableHead:
      return new (std::nothrow) headTABLE(font, length, checksum, offset);
    case kTableHhea:
      return new (std::nothrow) hheaTABLE(font, length, checksum, offset);
    case kTableHmtx:
      return new (std::nothrow) hmtxTABLE(font, length, checksum, offset);
    case kTableKern:
      return new (std::nothrow) kernTABLE(font, length, checksum, offset);
    case kTableLoca:
      return new (std::nothrow) locaTABLE(font, length, checksum, offset);
    case kTableMaxp:
      return new (std::nothrow) maxpTABLE(font, length, checksum, offset);
    case kTableName:
      return new (std::nothrow) nameTABLE(font, length, checksum, offset);
    case kTablePost:
      return new (std::nothrow) postTABLE(font, length, checksum, offset);
    case kTablePrep:
      return new (std::nothrow) prepTABLE(font, length, checksum, offset);
    case kTableVhea:
      return new (std::nothrow) vheaTABLE(font, length, checksum, offset);
    case kTableVmtx:
      return new (std::nothrow) vmtxTABLE(font, length, checksum, offset);
    default:
      // A table without a class of its own is kept as raw bytes and written back from them.
      return new (std::nothrow) TTF_TABLE(info->tag, font, length, checksum, offset);
  }
}

TTF_TABLE* CreateDefaultTable(int index, TTF* font) {
  // Only the tables a new font starts with; each has a class of its own, so
  // the directory factory makes it (empty, as for a table of length 0).
  if (std::find(std::begin(kDefaultTables), std::end(kDefaultTables), index) ==
      std::end(kDefaultTables)) {
    return nullptr;
  }
  return CreateTableObject(index, font, 0, 0, 0);
}

// ---- TTF ----

TTF::TTF(int32_t flags) : read_flags(flags) {
  SetDefaults();
}

TTObject* TTF::Clone() const {
  try {
    return new TTF(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTF::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTStreamed::CopyFrom(other);
  const auto* font = dynamic_cast<const TTF*>(&other);
  if (!font) return;
  win_metrics_margin = font->win_metrics_margin;
  head_box_margin = font->head_box_margin;
  progress = font->progress;
  read_flags = font->read_flags;
  alignment = font->alignment;
  sfnt_version = font->sfnt_version;
  search_range = font->search_range;
  entry_selector = font->entry_selector;
  range_shift = font->range_shift;
  // The watch on the stream's lifetime goes with the stream pointer copied by the base class, so
  // ReadStreamGone works for the copy as well.
  watched_stream_ = font->watched_stream_;
  watched_lifetime_ = font->watched_lifetime_;
  // The stored positions fit the copy because the clones were appended in the same order, with
  // nulls in the same places.
  std::copy(std::begin(font->tableIndex), std::end(font->tableIndex), std::begin(tableIndex));
  try {
    privateTables = font->privateTables;
  } catch (const std::bad_alloc&) {
    privateTables.clear();
    error = kTtErrorNoMemory;
  }
}

void TTF::SetDefaults() {
  state = kDefaults;
  error = kTtErrorNone;
  win_metrics_margin = 0;
  head_box_margin = 0;
  progress = nullptr;
  privateTables.clear();
  sfnt_version = 0x00010000;
  std::fill(std::begin(tableIndex), std::end(tableIndex), 0);
  // Children left behind would have no slot and would be written twice under
  // one tag beside the new defaults.
  Clear();
  for (int index : kDefaultTables) {
    TTF_TABLE* table = CreateDefaultTable(index, this);
    if (!table) continue;
    int32_t before = ChildCount();
    // The count after the insertion is also the new child's 1-based position, just what tableIndex
    // stores. The first table gets 1, which leaves 0 free to mean that there is none.
    int32_t position = AddChild(table);
    if (position == before) {
      delete table;
      continue;
    }
    tableIndex[index] = position;
    table->Reset();
  }
}

TTF_TABLE* TTF::TableAt(int32_t position) const {
  return dynamic_cast<TTF_TABLE*>(Child(position));
}

TTF_TABLE* TTF::GetTable(int32_t index) const {
  if (index < 0 || index >= kSfntTagCount || tableIndex[index] == 0) return nullptr;
  return TableAt(tableIndex[index] - 1);
}

void TTF::RemoveChildAt(int32_t position) {
  if (position < 0 || position >= ChildCount()) return;
  DeleteChildAt(position);
  // Removing position 2 clears the slot that holds 3 and lowers a slot of 4 to 3. In the 0-based
  // privateTables the entry 2 is erased and an entry of 3 becomes 2. Deleting a child without this
  // would leave later tables filed under the wrong tags.
  const int32_t one_based = position + 1;
  for (int32_t& slot : tableIndex) {
    if (slot == one_based) {
      slot = 0;
    } else if (slot > one_based) {
      --slot;
    }
  }
  std::erase(privateTables, position);
  for (int32_t& entry : privateTables) {
    if (entry > position) --entry;
  }
}

// Returns null for an index out of range, for a kind CreateTableObject does not make, and when
// memory runs out. A slot that points to a null child counts as empty and is pointed at the new
// table.
TTF_TABLE* TTF::TakeOrMakeTable(int32_t index) {
  if (TTF_TABLE* existing = GetTable(index)) return existing;
  if (index < 0 || index >= kSfntTagCount) return nullptr;
  TTF_TABLE* table = CreateTableObject(index, this, 0, 0, 0);
  if (!table) return nullptr;
  const int32_t before = ChildCount();
  const int32_t position = AddChild(table);
  if (position == before) {
    delete table;
    return nullptr;
  }
  tableIndex[index] = position;
  table->Reset();
  return table;
}

void TTF::RemoveTable(int32_t index) {
  if (index < 0 || index >= kSfntTagCount || tableIndex[index] == 0) return;
  RemoveChildAt(tableIndex[index] - 1);
}

// Accepts a stream whose directory lists a maxp table with data inside the stream, and stops at
// the first such entry. The error field is the only result. The stream is left somewhere in the
// directory, so a caller has to seek before reading on.
void TTF::Probe() {
  error = kTtErrorNone;
  TTF_FILE* stream = FindReadStream();
  if (!stream) {
    error = kTtErrorNoStream;
    return;
  }
  stream->Seek(0, kTtfSeekSet);
  const int64_t stream_length = stream->Length();
  uint32_t version = 0;
  uint16_t num_tables = 0;
  uint16_t ranges[3];
  if (ReadValues(&version, 4, 1) == 0 || ReadValues(&num_tables, 2, 1) == 0 || num_tables == 0 ||
      num_tables > kMaxDirectoryEntries || ReadValues(ranges, 2, 3) == 0) {
    error = kTtErrorFormat;
    return;
  }
  const uint32_t maxp = GetTagInfo(kTableMaxp)->tag;
  for (int32_t i = 0; i < num_tables; ++i) {
    uint32_t tag = 0;
    uint32_t values[3];  // checksum, offset, length
    // The tag is read as four single bytes so that it keeps its file order; reading it as one
    // 4-byte value would swap it on a little-endian host.
    if (ReadValues(&tag, 1, 4) == 0 || ReadValues(values, 4, 3) == 0) {
      error = kTtErrorFormat;
      return;
    }
    // A maxp entry whose data lie past the end cannot be read: keep looking.
    if (tag == maxp && int64_t{values[1]} + values[2] <= stream_length) return;
  }
  error = kTtErrorFormat;
}

void TTF::ReadDirectory(TTF_FILE* stream) {
  read_stream = stream;
  watched_stream_ = stream;
  watched_lifetime_ = stream ? stream->Lifetime() : std::weak_ptr<const void>();
  // A directory is read once. On a later call only the stream changes, and tables still to be
  // loaded come from the new one. To read another file's directory, the state must first leave
  // kRead.
  if (state == kRead) return;
  // Probing comes before anything is discarded, so a stream that is no usable font leaves the
  // present tables in place.
  Probe();
  if (error != kTtErrorNone) return;
  TTF_FILE* in = FindReadStream();
  state = kRead;
  Clear();
  std::fill(std::begin(tableIndex), std::end(tableIndex), 0);
  privateTables.clear();

  in->Seek(0, kTtfSeekSet);
  const int64_t stream_length = in->Length();
  uint16_t num_tables = 0;
  uint16_t ranges[3];
  if (ReadValues(&sfnt_version, 4, 1) == 0 || ReadValues(&num_tables, 2, 1) == 0 ||
      ReadValues(ranges, 2, 3) == 0) {
    return;
  }
  search_range = ranges[0];
  entry_selector = ranges[1];
  range_shift = ranges[2];

  for (int32_t i = 0; i < num_tables; ++i) {
    uint32_t tag = 0;
    uint32_t values[3];  // checksum, offset, length
    if (ReadValues(&tag, 1, 4) == 0 || ReadValues(values, 4, 3) == 0) return;
    const uint32_t checksum = values[0], offset = values[1], length = values[2];
    const int index = FindTagIndex(tag, GetTagInfo);
    const bool is_private = index < 0 && IsPrivateTableTag(tag);
    if (index < 0 && !is_private) continue;  // a table we do not keep
    // CreateTableObject returns null for these four. Without this test each would take up a slot
    // with a null child.
    if (index == kTableGDEF || index == kTableGPOS || index == kTableGSUB || index == kTableMort) {
      continue;
    }
    if (int64_t{offset} + length > stream_length) {
      // Data past the end of the file: drop the entry, keep the others.
      error = kTtErrorFormat;
      continue;
    }
    // One object per tag: a later entry replaces the earlier one.
    if (is_private) {
      for (int32_t position : privateTables) {
        TTF_TABLE* earlier = TableAt(position);
        if (earlier && earlier->tag == tag) {
          RemoveChildAt(position);
          // The loop has to end here: RemoveChildAt has just erased an element of the vector being
          // walked.
          break;
        }
      }
    } else {
      const int slot = TableSlotOfIndex(index);
      // The slot is emptied before the new table is added, because the removal shifts the
      // positions of the children behind it.
      if (tableIndex[slot] != 0) RemoveChildAt(tableIndex[slot] - 1);
    }
    TTF_TABLE* table = nullptr;
    if (is_private) {
      try {
        table = new TTF_TABLE(tag, this, length, checksum, offset);
      } catch (const std::bad_alloc&) {
        table = nullptr;
      }
    } else {
      table = CreateTableObject(index, this, length, checksum, offset);
    }
    // A table that could not be made still takes its place as a null child.
    const int32_t before = ChildCount();
    const int32_t position = AddChild(table);
    if (position == before) {
      delete table;
      continue;
    }
    if (is_private) {
      try {
        privateTables.push_back(position - 1);
      } catch (const std::bad_alloc&) {
        error = kTtErrorNoMemory;
      }
    } else {
      tableIndex[TableSlotOfIndex(index)] = position;
    }
  }
}

bool TTF::ReadStreamGone() const {
  // Only the stream given to ReadDirectory is watched, so one set in another way is not reported
  // as gone. The pointer is compared and never followed, since the stream it named may no longer
  // exist.
  return read_stream != nullptr && read_stream == watched_stream_ && watched_lifetime_.expired();
}

void TTF::LoadTableAt(int32_t position) {
  TTF_TABLE* table = TableAt(position);
  if (!table || table->loaded) return;
  // This has to come before ReadFrom, whose stream lookup would follow the pointer.
  if (ReadStreamGone()) {
    error = kTtErrorNoStream;
    return;
  }
  table->ReadFrom(read_stream);
  // Only a successful read sets loaded, so a later LoadTable tries a failed table again. The font
  // takes over the table's error, and a later failure replaces an earlier one.
  if (table->error != kTtErrorNone) {
    error = table->error;
  } else {
    table->loaded = 1;
  }
}

void TTF::LoadTable(int32_t index) {
  if (index < 0 || index >= kSfntTagCount || tableIndex[index] == 0) return;
  LoadTableAt(tableIndex[index] - 1);
}

void TTF::LoadAll() {
  ReadDirectory(read_stream);
  if (state != kRead) return;
  // The fixed order comes first; the pass by position then picks up tables outside it, such as the
  // private ones, and passes over those already loaded.
  for (int index : kTableLoadOrder)
    LoadTable(index);
  for (int32_t position = 0; position < ChildCount(); ++position)
    LoadTableAt(position);
}

void TTF::LoadIfUnread(int32_t index) {
  TTF_TABLE* table = GetTable(index);
  if (table && table->state != kRead) LoadTable(index);
}

void TTF::OpenQuick(TTF_FILE* stream) {
  ReadDirectory(stream);
  if (state != kRead) return;
  for (int index : {kTableHead, kTableMaxp, kTableName, kTableOS2})
    LoadIfUnread(index);
}

void TTF::OpenBitmaps(TTF_FILE* stream) {
  ReadDirectory(stream);
  if (state != kRead) return;
  // The bitmap tables load after head, maxp and cmap, with the locations in EBLC ahead of the data
  // in EBDT.
  for (int index : {kTableHead, kTableMaxp, kTableCmap, kTableEBLC, kTableEBDT, kTableEBSC}) {
    LoadIfUnread(index);
  }
}

bool TTF::WriteChecksumAdjustment(const TTF_TABLE& head, TTF_FILE* stream) {
  if (head.length < kHeadAdjustmentOffset + 4) {
    // No room for the field: writing it would overwrite the next table.
    error = kTtErrorFormat;
    return false;
  }
  stream->Seek(0, kTtfSeekSet);
  // Whole words cover the file because Write pads the data of each table to a multiple of 4 bytes.
  const int32_t words = stream->Length() / 4;
  uint32_t sum = 0;
  uint8_t block[4096];
  for (int32_t done = 0; done < words;) {
    int32_t n = std::min<int32_t>(words - done, sizeof block / 4);
    if (stream->Read(block, n * 4) != n * 4) {
      error = kTtErrorFormat;
      return false;
    }
    for (int32_t w = 0; w < n; ++w)
      sum += LoadBE32(block + 4 * w);
    done += n;
  }
  // The field must hold 0 while the sum is taken. With this value in it, the words of the whole
  // file add up to kChecksumMagic modulo 2^32.
  uint32_t adjustment = kChecksumMagic - sum;
  stream->Seek(static_cast<int32_t>(head.offset + kHeadAdjustmentOffset), kTtfSeekSet);
  return WriteValues(&adjustment, 4, 1) == 4;
}

void TTF::Write() {
  TTF_FILE* out = FindWriteStream();
  if (!out) {
    error = kTtErrorNoStream;
    return;
  }
  TTF_TABLE* head = GetTable(kTableHead);
  TTF_TABLE* maxp = GetTable(kTableMaxp);
  if (!head || !maxp) {
    // Not a font a reader could use; the checksum pass needs head.
    error = kTtErrorFormat;
    return;
  }
  auto* glyf = dynamic_cast<glyfTABLE*>(GetTable(kTableGlyf));
  if (glyf && glyf->NeedsReadStream() && ReadStreamGone()) {
    // Outlines read for their headers only are loaded from the file read as
    // they are written; with that file gone there is no font to write.
    error = kTtErrorNoStream;
    return;
  }
  std::vector<TTF_TABLE*> by_tag;
  for (int32_t position = 0; position < ChildCount(); ++position) {
    if (TTF_TABLE* table = TableAt(position)) by_tag.push_back(table);
  }
  if (by_tag.size() > 0xFFFF) {
    error = kTtErrorFormat;
    return;
  }
  error = kTtErrorNone;
  const uint16_t num_tables = static_cast<uint16_t>(by_tag.size());
  const SfntSearchValues search = ComputeSearchValues(num_tables);
  search_range = search.search_range;
  entry_selector = search.entry_selector;
  range_shift = search.range_shift;

  // A raw head carries the adjustment of the file it came from; its checksum
  // and the file sum must see 0 there.
  if (head->raw.size() >= kHeadAdjustmentOffset + 4) {
    std::fill_n(head->raw.begin() + kHeadAdjustmentOffset, 4, uint8_t{0});
  }

  // hhea, vhea and OS/2 are written before glyf and derive values from the
  // glyph boxes that glyf's writer recomputes; give them those boxes now.
  if (glyf) glyf->UpdateBoxes();

  uint16_t header[4] = {num_tables, search_range, entry_selector, range_shift};
  if (WriteValues(&sfnt_version, 4, 1) != 4 || WriteValues(header, 2, 4) != 8) return;
  // The version and the four 16-bit fields take 12 bytes. The directory starts here, and the final
  // entries are written from this position again.
  const int32_t directory_position = out->Tell();

  // Two orders are needed: directory entries go by tag, table data by kWriteOrder.
  std::vector<TTF_TABLE*> by_order = by_tag;
  std::stable_sort(by_tag.begin(), by_tag.end(), [](const TTF_TABLE* a, const TTF_TABLE* b) {
    return CompareTableTags(a->tag, b->tag) < 0;
  });
  std::stable_sort(by_order.begin(), by_order.end(), [](const TTF_TABLE* a, const TTF_TABLE* b) {
    return CompareWriteOrder(a->tag, b->tag) < 0;
  });

  auto write_entry = [&](const TTF_TABLE& table) {
    uint32_t values[3] = {table.checksum, table.offset, table.length};
    return WriteValues(&table.tag, 1, 4) == 4 && WriteValues(values, 4, 3) == 12;
  };
  // This first pass reserves 16 bytes for each entry so that the table data land in their final
  // place. The values are still old ones and are replaced at the end.
  for (const TTF_TABLE* table : by_tag) {
    if (!write_entry(*table)) return;
  }

  static constexpr uint8_t kZeros[3] = {0, 0, 0};
  for (TTF_TABLE* table : by_order) {
    const int32_t start = out->Tell();
    table->offset = static_cast<uint32_t>(start);
    table->WriteTo(out);
    // The length is measured from the stream and before padding, because the directory records the
    // unpadded size.
    table->length = static_cast<uint32_t>(out->Tell() - start);
    if (table->error != kTtErrorNone) {
      error = table->error;
      return;
    }
    // At position 1030 the remainder is 2, so 2 zeros follow. At a multiple of 4 the outer
    // remainder turns 4 into 0.
    const int32_t pad = (4 - out->Tell() % 4) % 4;
    if (pad > 0 && WriteValues(kZeros, 1, pad) != pad) return;
  }

  // head and maxp again: their values may come from tables written after them.
  for (TTF_TABLE* table : {head, maxp}) {
    out->Seek(static_cast<int32_t>(table->offset), kTtfSeekSet);
    table->WriteTo(out);
    if (table->error != kTtErrorNone) {
      error = table->error;
      return;
    }
  }

  out->Seek(directory_position, kTtfSeekSet);
  if (progress) {
    int32_t range_values[2] = {0, 30};
    progress(2, reinterpret_cast<intptr_t>(range_values));
  }
  int32_t entry_number = 0;
  for (TTF_TABLE* table : by_tag) {
    // Checksums wait until head and maxp have their final bytes. The call puts the stream back
    // where it was, so the entries follow one another.
    table->ComputeChecksum(out);
    if (table->error != kTtErrorNone) {
      error = table->error;
      return;
    }
    if (!write_entry(*table)) return;
    // A result other than 0 from the callback cancels the write, and the output is then left
    // without its remaining entries and the file checksum.
    if (progress && progress(1, entry_number) != 0) {
      error = kTtErrorCancelled;
      return;
    }
    ++entry_number;
  }
  // This is the last step because the sum covers the finished directory as well as the tables. A
  // head of another class gets the same field written by the font itself.
  if (auto* head_table = dynamic_cast<headTABLE*>(head)) {
    if (!head_table->WriteChecksumAdjustment(out)) error = head_table->error;
  } else {
    WriteChecksumAdjustment(*head, out);
  }
}

// Copies the contents of the first SXVF table that has data to output_path. Returns 1 for a
// complete copy and 0 otherwise, including when the font has no such table.
int32_t TTF::ExtractNativeFont(TTF_FILE* stream, const char* output_path) {
  ReadDirectory(stream);
  if (state != kRead) return 0;
  TTF_FILE* in = FindReadStream();
  if (!in || !output_path) return 0;
  for (int32_t position = 0; position < ChildCount(); ++position) {
    TTF_TABLE* table = TableAt(position);
    // An empty SXVF table holds no font.
    if (!table || table->tag != kSxvfTag || table->source_length == 0) continue;
    // The directory may have been read from another stream than this one.
    if (int64_t{table->source_offset} + table->source_length > in->Length()) return 0;
    TTF_FILE_PC out(output_path, kTtfOpenReadWriteCreate);
    if (out.failure < 0) continue;
    const uint32_t length = table->source_length;
    // A table of 1000 bytes gets a buffer of 1000, a larger one is copied in blocks of 4096.
    const int32_t chunk = length < kExtractChunk ? static_cast<int32_t>(length) : kExtractChunk;
    std::vector<uint8_t> buffer;
    bool whole = true;
    try {
      buffer.resize(chunk);
    } catch (const std::bad_alloc&) {
      whole = false;
    }
    in->Seek(static_cast<int32_t>(table->source_offset), kTtfSeekSet);
    for (uint32_t left = length; whole && left > 0;) {
      int32_t n = static_cast<int32_t>(std::min<uint32_t>(left, chunk));
      whole = in->Read(buffer.data(), n) == n && out.Write(buffer.data(), n) == n;
      // n is never more than left, so the unsigned count ends at exactly 0.
      left -= n;
    }
    // A failing Close also counts as an incomplete copy, so its result is taken in before the
    // decision to delete the output.
    if (out.Close() != 0) whole = false;
    if (!whole) {
      // A partial copy would be taken for the embedded font.
      std::remove(output_path);
      return 0;
    }
    return 1;
  }
  return 0;
}
