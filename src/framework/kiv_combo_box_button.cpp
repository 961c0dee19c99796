// Placeholder: filled by its slice.
#include "framework/kiv_combo_box_button.h"
