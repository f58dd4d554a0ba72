// Counting every heap allocation of the process: global operator new and the C
// allocation functions are replaced in this test binary only.
#pragma once

#include <cstddef>

namespace Allocations {

// Counting is on only while counting() says so; the predicate must not allocate.
void countWhile(bool (*counting)());
void stopCounting();
long count();
// The size asked for by the first counted allocation, to tell where it came from.
size_t firstSize();

} // namespace Allocations
