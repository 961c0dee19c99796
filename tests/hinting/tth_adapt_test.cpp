#include <gtest/gtest.h>

#include "hinting/tth_interpreter.h"
