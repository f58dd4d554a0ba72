// Counting allocations: operator new and malloc and their kin, forwarded to
// glibc's own allocator.
#include "count_allocations.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
// Each replaced allocation function gives the requested size to note(), which counts it only while
// the predicate set by countWhile() agrees, then calls glibc under its __libc_ name. Going there
// directly, not through the malloc defined here, keeps one new from counting twice. Releases pass
// through uncounted. The totals outlast stopCounting() until the next countWhile() clears them.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

// Null means counting is off. This and the totals are constant-initialised, so allocations made
// before main find them ready.
bool (*countingNow)() = nullptr;
std::atomic<long> counted{0};
std::atomic<size_t> first{0};

void note(size_t size) {
    // The predicate runs inside the allocation: if it allocated, it would come back here without
    // end.
    if (!countingNow || !countingNow()) return;
    // Only the request that takes the count from 0 stores its size: after 100 and then 10 bytes,
    // first stays 100.
    if (counted++ == 0) first = size;
}

void* newOf(size_t size) {
    note(size);
    // A new of 0 bytes must still give a non-null pointer, which malloc(0) need not, so 1 byte is
    // requested.
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* alignedNewOf(size_t size, std::align_val_t alignment) {
    note(size);
    if (void* p = __libc_memalign(static_cast<size_t>(alignment), size ? size : 1)) return p;
    throw std::bad_alloc();
}

} // namespace

namespace Allocations {

void countWhile(bool (*counting)()) {
    counted = 0;
    first = 0;
    countingNow = counting;
}
void stopCounting() {
    countingNow = nullptr;
}
long count() {
    return counted;
}
size_t firstSize() {
    return first;
}

} // namespace Allocations

extern "C" {

void* malloc(size_t size) {
    note(size);
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    // The product is only for the record; glibc gets both factors and checks their overflow
    // itself.
    note(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    note(size);
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    note(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    note(size);
    void* p = __libc_memalign(alignment, size);
    // Failure is told by the return value, with out left unwritten.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}

} // extern "C"

void* operator new(size_t size) {
    return newOf(size);
}
void* operator new[](size_t size) {
    return newOf(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return alignedNewOf(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return alignedNewOf(size, alignment);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    note(size);
    return __libc_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    note(size);
    return __libc_malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, size_t) noexcept {
    __libc_free(p);
}
// Memory from memalign is freed like any other, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
