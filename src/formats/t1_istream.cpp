#include "formats/t1_reader.h"
#include "model/glyph.h"

T1ISTREAM::T1ISTREAM(const char* p) : path(p ? p : "") { failed_ = true; }
T1ISTREAM::T1ISTREAM(const uint8_t* data, size_t size) : data_(data, data + size) {}
T1ISTREAM::~T1ISTREAM() = default;
void T1ISTREAM::Seek(uint64_t p) { position_ = p; }
int T1ISTREAM::ReadRawByte() { return -1; }
uint8_t T1ISTREAM::ReadByte() { return 0; }
int T1ISTREAM::ReadBlock(uint8_t*, uint32_t) { return 0; }
void T1ISTREAM::Decrypt(uint8_t*, size_t, uint16_t&) const {}
void T1ISTREAM::DecryptCharstring(uint8_t*, size_t) const {}
