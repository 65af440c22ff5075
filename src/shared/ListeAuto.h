// The growable list of texts used everywhere: word lists, record numbers held as text, key/value
// pairs kept as two lists in step. Indexes are 0-based; members tolerate an index outside the list
// (they return "" or do nothing).
#pragma once
#include <QString>
#include <QStringList>

class ListeAuto {
public:
    ListeAuto();

    // Empties the list (capacity back to 51).
    void EffaceTableau();
    // The element at that index; "" outside 0..count-1.
    QString RenvoieElement(int index) const;
    // Replaces an existing element, then sorts the whole list (upper-case folding) when asked.
    // An index outside the list changes nothing and sorts nothing.
    void ModifieElement(int index, const QString &valeur, bool triAutomatique = false, bool triCroissant = true);
    // Swaps two elements (indexes inside the list; others are ignored).
    void PermuteElements(int index1, int index2);
    // Appends, then sorts the whole list (upper-case folding) when asked.
    void AjoutElement(const QString &element, bool triAutomatique = false, bool triCroissant = true);
    // Removes the element, closing the gap; an index outside the list changes nothing.
    void SupprimeElement(int index);
    // Lowest index of an element exactly equal to the text (case-sensitive); -1 when none.
    int ChercheElement(const QString &valeur) const;
    // Sorts (upper-case folding without a second list, lower-case folding with one), then removes
    // the exact duplicates the sort made neighbours, and the entries beside them in the second list.
    void TriEtSupprimeDoublons(bool triCroissant, ListeAuto *listeSuivie = nullptr);
    int NbElementsListe() const { return nombre_; }
    // Quicksort of the whole list comparing lower-cased texts by character code.
    void TriRapide(bool triCroissant);
    // The same, making every swap at the same two indexes in the second list (which holds at least
    // as many elements; it may be null).
    void TriRapideSuivi(ListeAuto *listeSuivie, bool triCroissant);
    void TriRapideSuivi(ListeAuto &listeSuivie, bool triCroissant) { TriRapideSuivi(&listeSuivie, triCroissant); }

    // Number of slots held: 51 at first, then 20 more each time the list is full.
    int Capacite() const { return int(elements_.size()); }

private:
    void TriRapidePlage(int bas, int haut, bool triCroissant, ListeAuto *listeSuivie);

    QStringList elements_; // the slots; those at or beyond nombre_ are unused
    int nombre_ = 0;
};
