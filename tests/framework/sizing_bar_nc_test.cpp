// Placeholder: filled by the docking work.
#include "framework/kiv_sizing_bar.h"
