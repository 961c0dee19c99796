// Placeholder: filled by its slice.
#pragma once
