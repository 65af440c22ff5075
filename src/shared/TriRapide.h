// The one quicksort of the shared routines: string lists (ListeAuto, TriChaines) and fixed-width
// records in a file (TriRapideFichier) all sort with it, so they order equal inputs the same way.
#pragma once
#include <QString>

namespace trirapide {

// Sorts the positions lo..hi. cle(k) gives the comparison form of element k (already case-folded);
// permute(a, b) swaps two elements. The pivot is the element at (lo + hi) / 2; the upward scan stops
// on an element not below the pivot (not above it when descending) or on reaching hi, the downward scan
// likewise or on reaching lo; elements whose comparison forms are equal are never swapped. The
// smaller part is sorted first by recursion and the larger one by the loop, which gives the same
// order as sorting the left part first (the parts are disjoint) and keeps the depth logarithmic.
// `compare(a, b)` orders two comparison forms (negative, 0, positive).
template <class Index, class Cle, class Permute, class Compare>
void trieAvec(Index lo, Index hi, bool croissant, Cle &&cle, Permute &&permute, Compare &&compare)
{
    while (hi > lo) {
        const auto pivot = cle(lo + (hi - lo) / 2);
        Index i = lo, j = hi;
        while (i <= j) {
            while (i < hi) {
                const int c = compare(cle(i), pivot);
                if (croissant ? c >= 0 : c <= 0)
                    break;
                ++i;
            }
            while (j > lo) {
                const int c = compare(cle(j), pivot);
                if (croissant ? c <= 0 : c >= 0)
                    break;
                --j;
            }
            if (i <= j) {
                if (i < j && compare(cle(i), cle(j)) != 0)
                    permute(i, j);
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            if (lo < j)
                trieAvec(lo, j, croissant, cle, permute, compare);
            lo = i;
        } else {
            if (i < hi)
                trieAvec(i, hi, croissant, cle, permute, compare);
            hi = j;
        }
    }
}

// The same with the ordinal comparison of texts (character code by character code).
template <class Index, class Cle, class Permute>
void trie(Index lo, Index hi, bool croissant, Cle &&cle, Permute &&permute)
{
    trieAvec(lo, hi, croissant, cle, permute,
             [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive); });
}

}
