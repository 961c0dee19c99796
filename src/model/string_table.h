// The program's texts addressed by number: messages, the names and
// descriptions of the audit findings, dialog titles. Every text is the
// system's own and is used as it stands.
#pragma once

#include <cstdint>

// The text of an id, or null for an id the table does not hold.
const char* StringFromTable(int32_t id);
