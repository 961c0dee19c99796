// Placeholder; the cases come with the work.
#include <gtest/gtest.h>
