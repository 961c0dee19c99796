#include "hinting/ttp_instructions.h"
