#include <cstdlib>

#include "granary/feat_reader.h"

uint32_t otcMakeTag(const char*) { return 0; }
void otcFeatNew(OTC_CONTEXT*) {}
void otcFeatReset(OTC_CONTEXT*) {}
void otcFeatFree(OTC_CONTEXT*) {}
int otcParseFeatures(OTC_CONTEXT*) { return 1; }
int otcLexInclude(OTC_CONTEXT*, const char*) { return 0; }
int otcLexIncludeEnd(OTC_CONTEXT*, int) { return 0; }
char* otcLexIncludePath(OTC_CONTEXT*, const char*) { return nullptr; }
int otcLexAnonAdd(OTC_CONTEXT*, int, int) { return 0; }
void otcLexStringAdd(OTC_CONTEXT*, int) {}
void otcLexUnexpectedEnd(OTC_CONTEXT*) { std::abort(); }
void otcMakeAttribute(OTC_CONTEXT*, OTC_ATTR*, int, const char*) {}
void otcLexSetIncludeReturn(OTC_CONTEXT*, int) {}
int otcLexGetIncludeReturn(OTC_CONTEXT*) { return 0; }
void otcLexSetTagReturn(OTC_CONTEXT*, int) {}
int otcLexGetTagReturn(OTC_CONTEXT*) { return 0; }
void reportAtPosition(OTC_CONTEXT*, int, const char*, ...) {}
void reportTokenError(OTC_CONTEXT*, const char*) { std::abort(); }
void otcSyntaxError(OTC_CONTEXT*, const uint8_t*) { std::abort(); }
int otcLastLine() { return 0; }
const char* otcLastFile() { return ""; }
const char* otcCurrentFile(OTC_CONTEXT*) { return ""; }
int otcCurrentLine(OTC_CONTEXT*) { return 0; }
