// Adding a Euro sign to the font being recoded.
#include "granary/kw_euro.h"
