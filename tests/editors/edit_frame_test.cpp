#include <gtest/gtest.h>

#include "editors/edit_frame.h"

TEST(editframePlaceholder, Builds) {
  SUCCEED();
}
