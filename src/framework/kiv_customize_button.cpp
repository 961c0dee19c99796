// Placeholder: filled by its slice.
#include "framework/kiv_customize_button.h"
