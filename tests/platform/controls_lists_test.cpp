// List boxes, check list boxes and combo boxes.
#include "platform/controls_lists.h"

#include <gtest/gtest.h>
