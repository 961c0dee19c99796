// A host for the compiler's CFF reader in tests and fuzz targets: hands the
// CFF data over in blocks of a chosen size, collects messages, throws from
// the fatal callback and counts the memory the reader holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "granary/kw_cff_reader.h"
#include "support/counted_memory.h"

namespace cfftest {

// What the fatal callback throws.
inline constexpr int kFatalCode = 78;

struct ReaderHost : testsupport::CountedMemory {
  std::vector<uint8_t> data;
  int64_t block_size = int64_t(1) << 40;  // bytes handed over per block
  int64_t next_at = 0;                    // where the next block starts
  std::vector<std::string> messages;      // "level: text"
  std::vector<std::string> errors;        // texts of level 2 and above
  otc::CFF_READER* reader = nullptr;

  static ReaderHost& Of(void* user) { return *static_cast<ReaderHost*>(user); }
  static void Fatal(void*) { throw kFatalCode; }
  static void Message(void* user, int level, const char* text) {
    ReaderHost& h = Of(user);
    h.messages.push_back(std::to_string(level) + ": " + text);
    if (level >= 2) h.errors.push_back(text);
  }
  static void* Allocate(void* user, size_t size) { return Of(user).Take(nullptr, size); }
  static void Release(void* user, void* block) { Of(user).Give(block); }
  const uint8_t* Block(int64_t offset, int64_t* count) {
    if (offset < 0 || offset >= int64_t(data.size())) {
      *count = 0;
      return nullptr;
    }
    *count = std::min(block_size, int64_t(data.size()) - offset);
    next_at = offset + *count;
    return data.data() + offset;
  }
  static const uint8_t* DataAt(void* user, int64_t offset, int64_t* count) {
    return Of(user).Block(offset, count);
  }
  static const uint8_t* NextBlock(void* user, int64_t* count) {
    ReaderHost& h = Of(user);
    return h.Block(h.next_at, count);
  }

  otc::CFF_CALLBACKS Callbacks() {
    otc::CFF_CALLBACKS cb;
    cb.user = this;
    cb.fatal = Fatal;
    cb.message = Message;
    cb.allocate = Allocate;
    cb.release = Release;
    cb.data_at = DataAt;
    cb.next_block = NextBlock;
    return cb;
  }

  ReaderHost() = default;
  explicit ReaderHost(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}
  ReaderHost(const ReaderHost&) = delete;
  ReaderHost& operator=(const ReaderHost&) = delete;
  ~ReaderHost() { Close(); }

  // A fresh reader over the data from `offset` (the previous one freed).
  otc::CFF_READER* Open(int64_t offset = 0) {
    Close();
    const otc::CFF_CALLBACKS cb = Callbacks();
    reader = otc::CffReaderNew(&cb, offset);
    return reader;
  }
  void Close() {
    if (reader) otc::CffReaderFree(reader);
    reader = nullptr;
  }

  // Runs `f`; 0, or the code the fatal callback threw.
  template <class F>
  int Run(F&& f) {
    try {
      f();
      return 0;
    } catch (int code) {
      return code;
    }
  }
  std::string LastError() const { return errors.empty() ? std::string() : errors.back(); }
};

}  // namespace cfftest
