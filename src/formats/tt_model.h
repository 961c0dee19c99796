// The in-memory model of an sfnt font file (TrueType and OpenType): a tree of
// nodes whose root, TTF, owns one table object per table of the file. The font
// reads the offset table and the directory, creates the table objects, loads
// them on demand or all at once, and writes a complete file back: offset
// table, tag-sorted directory, table data in a fixed order padded to four
// bytes, per-table checksums and the whole-file checksum adjustment.
//
// Every table class derives from TTF_TABLE and fulfils its slot contract:
//  1. a constructor (font, length, checksum, offset) passing its registry tag
//     to TTF_TABLE's, and a copy constructor used by its Clone;
//  2. Read: return when BeginRead fails; read with ReadValues from the table's
//     start, seeking relative to source_offset where the format has offsets;
//     set error 4 for a format error, 1 for memory. The font sets the loaded
//     flag after a Read that leaves error 0;
//  3. Write: return when BeginWrite fails; write from the current stream
//     position with WriteValues, without trailing padding (the font pads);
//  4. Reset: state 1, error 0 and the class's default values;
//  5. GetTypeName: "type_" and the class name;
//  6. Clone and CopyFrom where the class holds data of its own.
// ReadFrom and WriteTo, in both forms, are never overridden.
//
// Multi-byte values in files are big-endian; ReadValues and WriteValues
// convert them. Every write is checked: a stream that accepts fewer bytes than
// asked sets error 4 on the writing object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/tt_errors.h"
#include "formats/tt_registry.h"
#include "formats/tt_streams.h"

class TTF;

// ---- nodes ----

class TTObject {
 public:
  // Object states.
  static constexpr int32_t kNotLoaded = 0;  // known from the directory only
  static constexpr int32_t kDefaults = 1;   // holds default values
  static constexpr int32_t kRead = 2;       // read from a stream
  static constexpr int32_t kBuilt = 3;      // built or changed in memory

  TTObject() = default;
  // Copies state, error and parent and appends a clone of every child.
  TTObject(const TTObject& other);
  TTObject& operator=(const TTObject&) = delete;
  virtual ~TTObject();

  // Deletes every child and empties the array.
  virtual void Clear();
  virtual const char* GetTypeName() const { return "type_TTObject"; }
  // A new object of the same class holding a deep copy of this one; its
  // parent is this object's parent. Null when memory runs out.
  virtual TTObject* Clone() const;
  // Clear, then copies state, error and the class's own values from other,
  // keeping this object's parent, then appends a clone of each of its children.
  virtual void CopyFrom(const TTObject& other);

  // Appends child (null allowed) and makes this node its parent. Returns the
  // new count, the child's 1-based position; when the array cannot grow, sets
  // error 1, does not add the child and returns the old count.
  int32_t AddChild(TTObject* child);
  // Inserts child at the 0-based position (clamped to 0..count), moving later
  // children up. Returns the new count (the old one, with error 1, on failure).
  int32_t InsertChild(TTObject* child, int32_t position);

  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  // The child at the 0-based position; null outside the array or for a null
  // child.
  TTObject* Child(int32_t position) const;

  int32_t state = kNotLoaded;
  int32_t error = kTtErrorNone;
  TTObject* parent = nullptr;  // not owned

 protected:
  // Deletes the child at the 0-based position and closes the gap.
  void DeleteChildAt(int32_t position);
  // Appends a clone of every child of other (null stays null).
  void AppendClonesOf(const TTObject& other);

 private:
  std::vector<TTObject*> children_;  // owned
};

// A node read from and written to a byte stream.
class TTStreamed : public TTObject {
 public:
  TTStreamed() = default;
  TTStreamed(const TTStreamed&) = default;
  const char* GetTypeName() const override { return "type_TTStreamed"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  virtual void Read() {}
  // Makes stream the read stream, then Read.
  virtual void ReadFrom(TTF_FILE* stream);
  virtual void ReadFrom(TTF_FILE* stream, int32_t ignored);
  virtual void Write() {}
  // Makes stream the write stream, then Write.
  virtual void WriteTo(TTF_FILE* stream);
  virtual void WriteTo(TTF_FILE* stream, int32_t ignored);
  // State 1, error 0.
  virtual void Reset();

  // Reads count big-endian elements of size bytes into destination, stored in
  // the host's order. Returns count, or 0 with error 4 on a short read (what
  // was read stays) and 0 with error 2 without a usable read stream.
  int32_t ReadValues(void* destination, int32_t size, int32_t count);
  // Writes count elements of size bytes from source, big-endian. Returns the
  // bytes the stream accepted: fewer than size * count sets error 4, and no
  // usable write stream sets error 2 and writes nothing.
  int32_t WriteValues(const void* source, int32_t size, int32_t count);

  // The read stream, else the nearest ancestor's (then remembered here); null
  // when none is usable (null, or its failure state negative).
  TTF_FILE* FindReadStream();
  TTF_FILE* FindWriteStream();

  TTF_FILE* read_stream = nullptr;   // not owned
  TTF_FILE* write_stream = nullptr;  // not owned
};

// ---- tables ----

// One table of the font. As it stands it holds its content as raw bytes,
// written back byte for byte; table classes derive from it.
class TTF_TABLE : public TTStreamed {
 public:
  // tag in file order (MakeSfntTag form). Sets offset, length, checksum and
  // their source values from the arguments, state 0, and the loaded flag when
  // length is 0.
  TTF_TABLE(uint32_t tag, TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  TTF_TABLE(const TTF_TABLE&) = default;
  const char* GetTypeName() const override { return "type_TTF_TABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  // Raw tables: unless loaded, reads length bytes into raw.
  void Read() override;
  // Raw tables: writes raw when BeginWrite succeeds.
  void Write() override;

  // Finds the read stream; error 2 and false when unusable, else error 0,
  // state 2, a seek to source_offset and true.
  bool BeginRead();
  // False at once in state 0 (never loaded or built); error 2 and false
  // without a usable write stream; else error 0 and true.
  bool BeginWrite();
  // The sum modulo 2^32 of the big-endian 32-bit words of the table at offset
  // in stream, the last word padded with zero bytes. Stored in checksum and
  // returned; the stream position and the read stream are restored. Bytes that
  // cannot be read count as zero and set error 4.
  uint32_t ComputeChecksum(TTF_FILE* stream);

  // Replaces the raw bytes by a copy of size bytes; false with error 1 when
  // memory runs out.
  bool SetRawBytes(const uint8_t* bytes, uint32_t size);
  uint32_t RawSize() const { return static_cast<uint32_t>(raw.size()); }

  std::vector<uint8_t> raw;  // raw bytes
  // Values the next directory write uses.
  uint32_t offset = 0;
  uint32_t length = 0;
  uint32_t checksum = 0;
  // The directory values read from the file.
  uint32_t source_offset = 0;
  uint32_t source_length = 0;
  uint32_t source_checksum = 0;
  uint32_t tag = 0;
  int32_t loaded = 0;
};

// The private tables kept byte for byte: the visual-hinting sources and SXVF,
// which embeds a native font file.
bool IsPrivateTableTag(uint32_t tag);

// Directory order: the four tag bytes compared as unsigned values. Negative,
// zero or positive like memcmp.
int CompareTableTags(uint32_t a, uint32_t b);
// Data order: by position in the write-order list (head, hhea, vhea, maxp ...
// DSIG); a listed tag before an unlisted one; unlisted tags compare equal.
int CompareWriteOrder(uint32_t a, uint32_t b);

// The offset-table search values for numTables: 16 times the largest power
// of two not above it, that power's base-2 logarithm, and the remainder.
struct SfntSearchValues {
  uint16_t search_range;
  uint16_t entry_selector;
  uint16_t range_shift;
};
SfntSearchValues ComputeSearchValues(uint16_t num_tables);

// The table object for a directory entry of registry index (0..29), or null
// for an index whose entries are dropped (GDEF, GPOS, GSUB, mort) or when
// memory runs out. bdat and bloc make EBDT and EBLC objects. Table classes
// hook in here as they come.
TTF_TABLE* CreateTableObject(int index, TTF* font, uint32_t length, uint32_t checksum,
                             uint32_t offset);
// A new, empty table for TTF::SetDefaults, which resets it once it holds its
// slot (its defaults may come from tables made before it); null for an index
// that is not one of the tables a new font starts with.
TTF_TABLE* CreateDefaultTable(int index, TTF* font);
// The registry index whose slot holds a table of the index: bdat and bloc go
// to EBDT and EBLC, every other index to itself.
int TableSlotOfIndex(int index);

// ---- the font ----

// Progress callback of the directory rewrite: code 2 with a pointer to two
// int32_t values (0 and 30) at the start, then code 1 with the 0-based entry
// number after each entry. A non-zero result cancels the write.
using TTProgressCallback = int32_t (*)(int32_t code, intptr_t argument);

class TTF : public TTStreamed {
 public:
  // read_flags 4 makes the glyf reader read glyph headers only.
  explicit TTF(int32_t read_flags = 0);
  TTF(const TTF&) = default;
  const char* GetTypeName() const override { return "type_TTF"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  void Read() override { LoadAll(); }
  // Writes the whole file. A font whose header-only glyphs would load their
  // outlines from a read stream that is gone (ReadStreamGone) writes nothing
  // and fails with error 2.
  void Write() override;
  void Reset() override { SetDefaults(); }

  // Reads the offset table and builds one table object per kept directory
  // entry (nothing is loaded). Once the font holds a directory, a further call
  // only switches the read stream.
  virtual void ReadDirectory(TTF_FILE* stream);
  // ReadDirectory, then loads head, maxp, name and OS/2.
  virtual void OpenQuick(TTF_FILE* stream);
  // ReadDirectory, then loads head, maxp, cmap, EBLC, EBDT and EBSC.
  virtual void OpenBitmaps(TTF_FILE* stream);
  // Checks the read stream's offset table and directory without building
  // anything: error 0 for a usable sfnt, else 4 (2 without a usable stream).
  virtual void Probe();
  // Loads the child at the 0-based position unless it is null or loaded.
  virtual void LoadTableAt(int32_t position);
  // Loads the table of registry index (0..29) when present.
  virtual void LoadTable(int32_t index);

  // State 1, error 0, margins 0, no callback, no private tables, version
  // 0x00010000, every slot 0; deletes the children, then appends the default
  // tables that have a class of their own.
  void SetDefaults();
  // ReadDirectory on the read stream, then loads every table; it does not
  // stop at a failing table: error holds the last failure.
  void LoadAll();

  // True when the read stream is the one ReadDirectory last took and that
  // stream has since been destroyed. The model does not own its stream: a
  // header-only glyph (read flag 4) or a table still to load must then not
  // reach back into it. A stream set on the font by other means is not
  // watched.
  bool ReadStreamGone() const;

  // The table of registry index, null outside 0..29 or when absent.
  TTF_TABLE* GetTable(int32_t index) const;
  // Deletes the table of registry index and renumbers tableIndex and
  // privateTables; nothing for an absent table.
  void RemoveTable(int32_t index);
  // The table of registry index; when the font has none, a new one made for
  // the index is appended in its slot and reset. Null when it cannot be made.
  TTF_TABLE* TakeOrMakeTable(int32_t index);
  // Copies the first SXVF table to output_path (created or truncated). Returns
  // 1 when it was copied whole, else 0 (a partial file is removed).
  int32_t ExtractNativeFont(TTF_FILE* stream, const char* output_path);

  // Added to usWinAscent and usWinDescent by the OS/2 table.
  int32_t win_metrics_margin = 0;
  // Widens the bounding box the head table computes.
  int32_t head_box_margin = 0;
  TTProgressCallback progress = nullptr;
  int32_t read_flags = 0;
  int16_t alignment = 4;
  uint32_t sfnt_version = 0x00010000;
  uint16_t search_range = 0;
  uint16_t entry_selector = 0;
  uint16_t range_shift = 0;
  // 1-based child position of each registry index's table, 0 when absent.
  int32_t tableIndex[kSfntTagCount] = {};
  // 0-based child positions of the private tables, in directory order.
  std::vector<int32_t> privateTables;

 private:
  // Deletes the child at the 0-based position and renumbers both indexes.
  void RemoveChildAt(int32_t position);
  // A table child, null when absent or not a table.
  TTF_TABLE* TableAt(int32_t position) const;
  void LoadIfUnread(int32_t index);
  // Writes checkSumAdjustment: 0xB1B0AFBA minus the sum of the stream's words.
  bool WriteChecksumAdjustment(const TTF_TABLE& head, TTF_FILE* stream);

  // The stream ReadDirectory took, and its lifetime token.
  const TTF_FILE* watched_stream_ = nullptr;
  std::weak_ptr<const void> watched_lifetime_;
};

// Registry indices that TTF::LoadAll loads first, in dependency order.
extern const int kTableLoadOrder[26];
