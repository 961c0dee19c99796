#include "platform/dialog.h"

#include <gtest/gtest.h>

TEST(DialogUnits, Placeholder) {}
