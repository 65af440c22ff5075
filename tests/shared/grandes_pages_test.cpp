// The allocator of growing tables on large pages: blocks of 2 MB and more start on a large page, smaller
// ones are ordinary memory, and a vector keeps its elements across every move between the two.
#include "shared/GrandesPages.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <numeric>

TEST(GrandesPages, UnVecteurQuiGranditGardeSesElementsEtSesGrandsBlocsCommencentSurUneGrandePage)
{
    VecteurGrandesPages<std::uint64_t> v;
    for (std::uint64_t i = 0; i < 1'000'000; ++i) {
        v.push_back(i * 7);
        if (v.capacity() * sizeof(std::uint64_t) >= kGrandePage)
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % kGrandePage, 0u) << i;
    }
    for (std::uint64_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i], i * 7) << i;
    // Back to a small block, then a copy of a large one.
    VecteurGrandesPages<std::uint64_t> copie = v;
    v.resize(100);
    v.shrink_to_fit();
    EXPECT_EQ(std::accumulate(v.begin(), v.end(), std::uint64_t(0)), 7u * 99 * 100 / 2);
    EXPECT_EQ(copie.size(), 1'000'000u);
    EXPECT_EQ(copie.back(), 999'999u * 7);
    // A block of exactly one large page, and one just under.
    VecteurGrandesPages<char> juste(kGrandePage, 'x'), sous(kGrandePage - 1, 'y');
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(juste.data()) % kGrandePage, 0u);
    EXPECT_EQ(juste.back(), 'x');
    EXPECT_EQ(sous.back(), 'y');
}
