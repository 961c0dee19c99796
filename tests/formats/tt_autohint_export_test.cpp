#include <gtest/gtest.h>

#include "formats/tt_writer.h"
