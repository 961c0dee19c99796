#include "granary/kern_feature.h"

void WriteKernFeature(FONT* font, std::string& out, OTC_MESSAGE_FUNCTION message, void* user) {
  (void)font;
  (void)out;
  (void)message;
  (void)user;
}
