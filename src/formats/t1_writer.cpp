#include "formats/t1_writer.h"

int T1ESTREAM::WriteFont(FONT&, uint16_t, const WEIGHTVECTOR*, const PROGRESSFUNCTION&) { return 0; }
int T1ESTREAM::WriteMMFont(FONT&, uint16_t, const PROGRESSFUNCTION&) { return 0; }
void T1ESTREAM::Prepare(FONT&) {}
void T1ESTREAM::WriteHeader(FONT&, int) {}
void T1ESTREAM::WriteFontDict(FONT&) {}
void T1ESTREAM::WriteFontName(FONT&, int) {}
void T1ESTREAM::WriteFontMatrix(FONT&) {}
void T1ESTREAM::BeginEexec() {}
void T1ESTREAM::WritePrivate(FONT&, int) {}
void T1ESTREAM::WriteIntArray(const int32_t*, int32_t, size_t, int32_t, int32_t) {}
void T1ESTREAM::WriteEncoding(FONT&, const ENCODING*, int32_t) {}
void T1ESTREAM::WriteCharStrings(FONT&, int, const PROGRESSFUNCTION&) {}
