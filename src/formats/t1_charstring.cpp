#include "formats/t1_charstring.h"

T1ECHARSTRING::T1ECHARSTRING(int32_t n) : masterCount(n) {}
void T1ECHARSTRING::Reset() {}
void T1ECHARSTRING::AddByte(uint8_t) {}
void T1ECHARSTRING::AddEscape(uint8_t) {}
void T1ECHARSTRING::AddLenIV(int32_t) {}
void T1ECHARSTRING::AddNumber(int32_t) {}
std::vector<uint8_t> T1ECHARSTRING::Detach() { return {}; }
void T1ECHARSTRING::AddBlend1(const int32_t*) {}
void T1ECHARSTRING::AddDelta1(const int32_t*, const int32_t*) {}
void T1ECHARSTRING::AddBlend2(const int32_t*, const int32_t*, const int32_t*, const int32_t*) {}
int T1ECHARSTRING::Classify(const SPOINT*, const SPOINT*) const { return 0; }
void T1ECHARSTRING::AddLineOrMove(const SPOINT*, const SPOINT*, int) {}
void T1ECHARSTRING::AddCurve(const SPOINT*, const SPOINT*, const SPOINT*, const SPOINT*) {}
void T1ECHARSTRING::AddHStem(int32_t, int32_t, int, const T1ESTREAM&) {}
void T1ECHARSTRING::AddVStem(int32_t, int32_t, const int32_t*, int, const T1ESTREAM&) {}
int T1ECHARSTRING::IsHStem3() { return 0; }
int T1ECHARSTRING::IsVStem3() { return 0; }
void T1ECHARSTRING::AddHStem3(int) {}
void T1ECHARSTRING::AddVStem3(const int32_t*, int) {}
void T1ECHARSTRING::ClearTriplets() {}
void T1ECHARSTRING::ReplaceHints(const GLYPH&, int32_t, int32_t, const T1ESTREAM&) {}
