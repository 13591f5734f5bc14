// The global operator new/delete are replaced here, so that every standard
// container and string of the program is counted as well: a run that
// releases what it allocated leaves the count where it found it.
#include "io/counted_alloc.h"
#include "io/process_end.h"

#include <cstdlib>
#include <new>

#include "platform/aligned_memory.h"

namespace {
long live_blocks = 0;

void* allocate(std::size_t size) {
    // A zero size becomes one byte, so each new gets a distinct block of its own that is counted
    // and freed like the others.
    if (size == 0) size = 1;
    void* p = std::malloc(size);
    // fail_lack_of_memory ends the process, so even the nothrow forms never return null.
    if (!p) fail_lack_of_memory();
    ++live_blocks;
    return p;
}

void* allocate_aligned(std::size_t size, std::size_t align) {
    if (size == 0) size = 1;
    // The alignment is raised to at least pointer size before aligned_allocate is asked.
    if (align < sizeof(void*)) align = sizeof(void*);
    void* p = aligned_allocate(size, align);
    if (!p) fail_lack_of_memory();
    ++live_blocks;
    return p;
}

void deallocate(void* p) {
    // Null is neither freed nor counted, so deleting null leaves the count unchanged.
    if (!p) return;
    --live_blocks;
    std::free(p);
}

void deallocate_aligned(void* p) {
    if (!p) return;
    --live_blocks;
    // Blocks from the align_val_t forms go back through aligned_release, never free.
    aligned_release(p);
}
}  // namespace

long alloc_count() { return live_blocks; }
void* counted_alloc(std::size_t size) { return allocate(size); }
void release(void* block) { deallocate(block); }

// Every form of new and delete goes through the same counter, so a run's strings and containers
// are counted too.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_aligned(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_aligned(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { deallocate(p); }
void operator delete[](void* p) noexcept { deallocate(p); }
void operator delete(void* p, std::size_t) noexcept { deallocate(p); }
void operator delete[](void* p, std::size_t) noexcept { deallocate(p); }
void operator delete(void* p, std::align_val_t) noexcept { deallocate_aligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { deallocate_aligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { deallocate_aligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { deallocate_aligned(p); }
