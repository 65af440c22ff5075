// Room for a large table that is filled right after it is made (one entry start or one index record per
// recipe: megabytes for a large collection), asked of the kernel on large pages. Each 4 KB page of new
// memory costs a fault when first written, and on a virtual machine those faults cost more than the
// filling itself; transparent huge pages (in their usual "madvise" setting) back 2 MB with one fault.
// Where the kernel has none to give, the memory is ordinary memory and nothing else changes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include <sys/mman.h>

// Gives the empty vector room for n elements, the part of it that spans whole 2 MB pages marked for
// large pages, before anything is written into it. A vector that already has room or elements, or a
// table smaller than one large page, is only reserved.
template <class T, class A>
void ReserveGrandesPages(std::vector<T, A> &v, size_t n)
{
    constexpr size_t kGrandePage = size_t(2) << 20;
    if (!v.empty() || v.capacity() >= n || n * sizeof(T) < kGrandePage) {
        v.reserve(n);
        return;
    }
    // One large page more than asked, so that the 2 MB-aligned part of the block holds the n elements.
    v.reserve(n + kGrandePage / sizeof(T));
    const auto debut = reinterpret_cast<std::uintptr_t>(v.data());
    const std::uintptr_t alignee = (debut + kGrandePage - 1) & ~std::uintptr_t(kGrandePage - 1);
    const std::uintptr_t fin = (debut + v.capacity() * sizeof(T)) & ~std::uintptr_t(kGrandePage - 1);
    if (fin > alignee)
        ::madvise(reinterpret_cast<void *>(alignee), size_t(fin - alignee), MADV_HUGEPAGE);
}
