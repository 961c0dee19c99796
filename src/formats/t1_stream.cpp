#include <ostream>

#include "formats/t1_writer.h"
#include "model/encoding.h"

T1ESTREAM::T1ESTREAM(const char* p, int pfaForm) : path(p ? p : ""), pfa(pfaForm) {}
T1ESTREAM::T1ESTREAM(int pfaForm) : pfa(pfaForm) {}
T1ESTREAM::~T1ESTREAM() = default;
bool T1ESTREAM::good() const { return false; }
int T1ESTREAM::Close() { return 0; }
std::string T1ESTREAM::Bytes() const { return {}; }
void T1ESTREAM::Encrypt(uint8_t*, size_t, uint16_t&) {}
void T1ESTREAM::EncryptCharstring(uint8_t*, size_t) {}
void T1ESTREAM::WriteBytes(const void*, size_t) {}
void T1ESTREAM::WriteWord(uint16_t) {}
void T1ESTREAM::WriteString(const char*) {}
void T1ESTREAM::WriteToken(const char*, int) {}
void T1ESTREAM::WriteKeyword(int, int) {}
void T1ESTREAM::WriteInt(int32_t, int) {}
void T1ESTREAM::WriteClampedInt(int32_t, int32_t, int32_t, int) {}
void T1ESTREAM::WriteReal(double, int, int) {}
void T1ESTREAM::WriteBool(int, int) {}
void T1ESTREAM::WriteStringDef(const char*) {}
int T1ESTREAM::WriteName(const char*, int) { return 0; }
void T1ESTREAM::WriteLines(int, int, int, int) {}
int T1ESTREAM::FlushParts() { return 0; }
void T1ESTREAM::WriteParts(const char*, size_t, const char*, size_t) {}
void T1ESTREAM::WriteTrailer() {}
std::string T1ESTREAM::PSName(const char*) { return {}; }
T1ESTREAM::GLYPHHINTS T1ESTREAM::HintsOf(const GLYPH*) const { return {}; }
