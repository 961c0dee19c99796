// Placeholder: filled by its slice.
#include <gtest/gtest.h>
