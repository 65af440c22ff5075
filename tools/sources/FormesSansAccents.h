// Spellings without accents ("creme", "cepes", "pincee", "celeri"), generated from the ingredient
// base and the quantity term files when the default program folder is built, so that recipes typed
// without accents are analysed like the accented ones. A generated form that is itself another
// French word ("mais" for "maïs", "sale" for "salé") or that stands as well for another word ("pate":
// "pâte" or "pâté") is left out; the French words come from a word list (/usr/share/dict/french).
#pragma once
#include "sources/TableIngredientsSource.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class MotsFrancais {
public:
    // The list read from a file of one word a line (UTF-8); empty when the file cannot be read.
    static MotsFrancais lis(const QString &chemin);
    bool estVide() const { return mots_.isEmpty(); }
    // The words of the names of the base: a word of another name never passes for a participle
    // ("pâté" of "pâté de campagne" takes "pate" from "pâte").
    void ajouteNomsDeLaBase(const TableIngredientsSource &table);
    // True when the accented word `mot`, written without its accents, can be taken for no other
    // word: the plain form is no word of the list, and every word of the list with the same plain
    // form is `mot` itself or a past participle ("crémé" for "crème": its verb "crémer" is listed).
    bool formeSure(const QString &mot) const;
    // True when the word is by itself a searched name of the base ("saumon", "porc").
    bool estNomDeLaBase(const QString &mot) const { return nomsSimples_.contains(mot.toLower()); }

private:
    QSet<QString> mots_;                    // lower-case words
    QHash<QString, QStringList> parForme_;  // plain lower-case form -> the words that have it
    QSet<QString> motsDeLaBase_;
    QSet<QString> nomsSimples_;
};

// The name written without accents when it is safe, else an empty text. A name of several words is
// safe when at least one of its changed words is ("creme fraiche", "cuillere a soupe") or when one of
// its unchanged words is a name of the base ("saumon fume", "cote de porc"); "mais doux" is not.
QString FormeSansAccents(const QString &nom, const MotsFrancais &mots);

inline const QString CheminMotsFrancais = QStringLiteral("/usr/share/dict/french");

// Adds to the table, after its last line, a synonym for every searched name of an ingredient or a
// synonym that has a safe form without accents, unless the base already searches that form.
void AjouteSynonymesSansAccents(TableIngredientsSource &table, const MotsFrancais &mots);

// Rules for Structure/QTE-MotsARemplacer.dat (pairs of lines, "\n" ends, with a comment first) that
// give back their accents to the words of the quantity terms (the four term files, whose texts are
// given) and of the doses of the table: " pincee " becomes " pincée ".
QString ReglesQuantiteSansAccents(const QStringList &textesTermes, const TableIngredientsSource &table,
                                  const MotsFrancais &mots);

// Lines for Structure/RCT-MotsAEviter.dat ("\n" ends, with a comment first): the protected phrases of
// the given text written without accents when that is safe ("a cafe" for "à café").
QString PhrasesProtegeesSansAccents(const QString &texteMotsAEviter, const MotsFrancais &mots);
