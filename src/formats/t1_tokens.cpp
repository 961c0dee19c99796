#include "formats/t1_reader.h"

int T1ISTREAM::NextToken(char*) { return 0; }
int32_t T1ISTREAM::ReadInt() { return 0; }
double T1ISTREAM::ReadReal() { return 0.0; }
int T1ISTREAM::ReadBool() { return 0; }
int T1ISTREAM::ReadString(char*) { return 0; }
int T1ISTREAM::ReadIntArray(std::vector<int32_t>&, uint16_t*) { return 0; }
int T1ISTREAM::ReadRealArray(std::vector<double>&, uint16_t*) { return 0; }
int T1ISTREAM::SkipTo(const char*) { return 0; }
int T1ISTREAM::SkipToDef() { return 0; }
int T1ISTREAM::SkipBracketed() { return 0; }
