/*
 * Keeps texts in a block of preallocated slots, of which only the first nombre_ count as elements.
 * Adding fills the next slot and removing shifts the later elements down, so the used slots stay
 * contiguous. Sorting goes through TriChaines or, when a second list must follow, through
 * trirapide with swaps applied to both lists.
 */
#include "shared/ListeAuto.h"
#include "shared/FonctionsChaine.h"
#include "shared/TriRapide.h"

namespace {
constexpr int kCapaciteInitiale = 51;
constexpr int kPasCroissance = 20;
}

ListeAuto::ListeAuto()
{
    EffaceTableau();
}

void ListeAuto::EffaceTableau()
{
    // A fresh list is needed because resize() alone would keep the old texts in the first 51
    // slots.
    elements_ = QStringList();
    elements_.resize(kCapaciteInitiale);
    nombre_ = 0;
}

QString ListeAuto::RenvoieElement(int index) const
{
    if (index < 0 || index >= nombre_)
        return QString();
    return elements_.at(index);
}

void ListeAuto::ModifieElement(int index, const QString &valeur, bool triAutomatique, bool triCroissant)
{
    if (index < 0 || index >= nombre_)
        return;
    // With sorting on, the new value may end up at another index than the one given.
    elements_[index] = valeur;
    if (triAutomatique)
        TriChaines(elements_, 0, nombre_ - 1, triCroissant);
}

void ListeAuto::PermuteElements(int index1, int index2)
{
    if (index1 < 0 || index2 < 0 || index1 >= elements_.size() || index2 >= elements_.size())
        return;
    elements_.swapItemsAt(index1, index2);
}

void ListeAuto::AjoutElement(const QString &element, bool triAutomatique, bool triCroissant)
{
    // Growth happens only when every slot is used: the 52nd element takes the list from 51 slots
    // to 71.
    if (nombre_ >= elements_.size())
        elements_.resize(elements_.size() + kPasCroissance);
    elements_[nombre_] = element;
    ++nombre_;
    if (triAutomatique)
        TriChaines(elements_, 0, nombre_ - 1, triCroissant);
}

void ListeAuto::SupprimeElement(int index)
{
    if (index < 0 || index >= nombre_)
        return;
    // The removed text goes to the last used slot and is cleared there, leaving the number of
    // slots unchanged: removing index 1 from a, b, c, d gives a, c, d, b, then a, c, d and an
    // empty slot.
    elements_.move(index, nombre_ - 1);
    --nombre_;
    elements_[nombre_].clear();
}

int ListeAuto::ChercheElement(const QString &valeur) const
{
    for (int i = 0; i < nombre_; ++i)
        if (elements_.at(i) == valeur)
            return i;
    return -1;
}

void ListeAuto::TriEtSupprimeDoublons(bool triCroissant, ListeAuto *listeSuivie)
{
    if (listeSuivie == nullptr)
        TriChaines(elements_, 0, nombre_ - 1, triCroissant);
    else
        TriRapideSuivi(listeSuivie, triCroissant);
    if (nombre_ == 0)
        return;
    QString precedent = elements_.at(0);
    int i = 1;
    while (i <= nombre_ - 1) {
        // After a removal i stays put, since the next element has moved into its place: a, a, b
        // becomes a, b and b is then compared at index 1. The comparison is exact although the
        // sort folds case, so "Ab" and "AB" both remain.
        if (elements_.at(i) == precedent) {
            SupprimeElement(i);
            if (listeSuivie != nullptr)
                listeSuivie->SupprimeElement(i);
        } else {
            precedent = elements_.at(i);
            ++i;
        }
    }
}

void ListeAuto::TriRapide(bool triCroissant)
{
    TriRapidePlage(0, nombre_ - 1, triCroissant, nullptr);
}

void ListeAuto::TriRapideSuivi(ListeAuto *listeSuivie, bool triCroissant)
{
    TriRapidePlage(0, nombre_ - 1, triCroissant, listeSuivie);
}

void ListeAuto::TriRapidePlage(int bas, int haut, bool triCroissant, ListeAuto *listeSuivie)
{
    // The sort sees only indexes: one function gives the lower-cased key, the other makes the
    // swap. Swapping both lists at the same indexes keeps each pair together.
    trirapide::trie(
        bas, haut, triCroissant, [this](int k) { return Minuscules(elements_.at(k)); },
        [this, listeSuivie](int a, int b) {
            PermuteElements(a, b);
            if (listeSuivie != nullptr)
                listeSuivie->PermuteElements(a, b);
        });
}
