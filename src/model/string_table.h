// The program's texts addressed by number: messages, the names and
// descriptions of the audit findings, dialog titles. Every text is the
// system's own and is used as it stands. The table itself is the program's
// module of the resources (resources/resources.h); this is the model's way to
// it.
#pragma once

#include <cstdint>

// The text of an id in the program's table; an empty text for an id the
// table does not hold.
const char* StringFromTable(int32_t id);
