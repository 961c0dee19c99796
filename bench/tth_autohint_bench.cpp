#include <benchmark/benchmark.h>

#include "hinting/tth_interpreter.h"
