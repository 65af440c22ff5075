// Room for a large table that is filled right after it is made (one entry start or one index record per
// recipe: megabytes for a large collection), asked of the kernel on large pages. Each 4 KB page of new
// memory costs a fault when first written, and on a virtual machine those faults cost more than the
// filling itself; transparent huge pages (in their usual "madvise" setting) back 2 MB with one fault.
// Where the kernel has none to give, the memory is ordinary memory and nothing else changes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>
#include <sys/mman.h>

// The size of a large page.
inline constexpr size_t kGrandePage = size_t(2) << 20;

// Gives the empty vector room for n elements, the part of it that spans whole 2 MB pages marked for
// large pages, before anything is written into it. A vector that already has room or elements, or a
// table smaller than one large page, is only reserved.
template <class T, class A>
void ReserveGrandesPages(std::vector<T, A> &v, size_t n)
{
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

// For the tables that grow while they are filled (a hash table that doubles, a list whose length is known
// only at the end), where ReserveGrandesPages cannot tell the size beforehand: every block of 2 MB or more
// starts on a large page and is marked for large pages, the whole of it, wherever the vector moves to.
// Smaller blocks are ordinary memory.
template <class T>
struct AllocateurGrandesPages {
    using value_type = T;
    AllocateurGrandesPages() = default;
    template <class U>
    AllocateurGrandesPages(const AllocateurGrandesPages<U> &) noexcept
    {
    }
    T *allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) < kGrandePage)
            return std::allocator<T>().allocate(n);
        const size_t octets = (n * sizeof(T) + kGrandePage - 1) & ~(kGrandePage - 1);
        void *p = std::aligned_alloc(kGrandePage, octets);
        if (!p)
            throw std::bad_alloc();
        ::madvise(p, octets, MADV_HUGEPAGE);
        return static_cast<T *>(p);
    }
    void deallocate(T *p, size_t n) noexcept
    {
        if (n * sizeof(T) < kGrandePage)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <class U>
    bool operator==(const AllocateurGrandesPages<U> &) const noexcept
    {
        return true;
    }
};

template <class T>
using VecteurGrandesPages = std::vector<T, AllocateurGrandesPages<T>>;

// Tables of plain values whose every element the caller writes right after making them: resize() leaves
// the new elements as they are instead of zeroing them, so each page of new memory is first touched by the
// thread that fills it, on several threads where the filling is shared out, rather than all by the thread
// that makes the table. Base: the allocator that gives the memory.
template <class T, template <class> class Base = std::allocator>
struct SansMiseAZero : Base<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = SansMiseAZero<U, Base>;
    };
    SansMiseAZero() = default;
    template <class U>
    SansMiseAZero(const SansMiseAZero<U, Base> &) noexcept
    {
    }
    template <class U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using VecteurBrut = std::vector<T, SansMiseAZero<T>>;
// The same on large pages.
template <class T>
using VecteurGrandesPagesBrut = std::vector<T, SansMiseAZero<T, AllocateurGrandesPages>>;
