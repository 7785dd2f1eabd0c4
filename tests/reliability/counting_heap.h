// The bytes allocated with new and not yet deleted in this test program, counted by its own
// replacements of the global operator new and delete, for the free-heap figure of a long run.
#pragma once

#include <cstddef>

std::size_t LiveHeapBytes();
