// The search by words, data side: the searched terms, their comparison with a title, a text or a
// category, and the scan of the store (all recipes, or a given list of recipe numbers) with its filters,
// zones, "Et"/"Ou" condition, hit limit and search-and-replace.
//
// Texts are compared as the store keeps them, one Windows-1252 byte per character, each byte folded to
// its capital through one 256-entry table: the comparison ignores letter case ("é" finds "É") but not
// accents ("gateau" does not find "gâteau").
//
// Two modes:
// - string mode: the typed text, whole, occurs in the compared text (across blanks, inside words);
// - whole-word mode: every typed word occurs in the compared text as a whole word, in any order. A
//   blank, the ten characters , . ; ( ) : [ ] ! ' and "#" (a stored line break) separate words, both in
//   the compared text and in the typed text; the start and end of the text count as separators.
#pragma once
#include "recipes/EntreeRecette.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// The capital of each Windows-1252 byte (a byte whose capital the code page lacks stays itself).
const std::array<unsigned char, 256> &TablePliage1252();

// The searched terms as RechMotChercheEquivalence takes them: slot 0 empty, the terms in slots 1..n,
// one empty slot after the last. String mode: the whole typed text upper-cased in slot 1. Whole-word
// mode: the separators of the typed text turned into blanks, then its blank-separated words,
// upper-cased (no empty word).
QStringList DecoupeTermesRecherche(const QString &texte, bool modeChaine);
// Whole-word mode: true when the typed text holds no word, only blanks and separators (so the search
// would find nothing); string mode: true when it holds only blanks. The empty text is not "only
// separators": it lists every recipe that passes the filters.
bool TermesSansMot(const QString &texte, bool modeChaine);

// Terms ready for the byte comparison.
class TermesCompiles {
public:
    TermesCompiles() = default;
    // mots: as DecoupeTermesRecherche gives them (slot 0 and the last slot are ignored).
    TermesCompiles(const QStringList &mots, bool modeChaine);
    bool modeChaine() const { return m_modeChaine; }
    // 0 when the terms are not in the bytes, a positive value when they are: in string mode the 1-based
    // position of the string, in whole-word mode one more than the position of the last word.
    int cherche(const char *d, qint64 n) const;
    int cherche(const QByteArray &b) const { return cherche(b.constData(), b.size()); }

    struct Motif {
        QByteArray replie;        // folded bytes
        bool possible = true;     // false: a character the store cannot hold; never found
        std::array<unsigned char, 2> premier{}, dernier{}; // the bytes folding to the first / last byte
        bool vectoriel = false;
    };

private:
    bool m_modeChaine = false;
    std::vector<Motif> m_motifs;
};

// RechMotChercheEquivalence: 0 when the terms are not in the text, a positive value when they are.
int ChercheEquivalence(const QString &ChaineSource, const QStringList &MotsCherches, bool modeChaine);

// What to search and where.
struct CriteresRechercheMots {
    QString texteCherche;       // TextCherche (empty: no zone is searched, the filters alone select)
    bool modeChaine = true;     // TypeMotCherche(1)
    bool titre = true;          // Check1(0)
    bool texte = false;         // Check1(2)
    bool categories = false;    // Check1(3)
    bool filtreIngredients = false; // Check1(1)
    int borneBasse = 0, borneHaute = 100;
    bool condition_Et = false;  // Combo2 "Et" (else "Ou")
    bool avecPhoto = false;     // CheckPhoto
    bool personnelles = false;  // Check5
    bool commentees = false;    // SeulmtRecettesAvecCom
    bool remplacer = false;     // RemplacerPar
    QString remplacement;       // TxtRemplace
    std::vector<int> listees;   // listed mode: the recipe numbers of the hit tree; empty: all recipes
    bool modeListe = false;
    int limite = 0;             // NB_RESULTATS_RECH_MOT
};

// Bounds of the ingredient-count class of cmboNbIngredients (index -1: no class chosen, 0..0).
void BornesClasseIngredients(int classe, int &basse, int &haute);

// One hit, as the hit tree shows it (title and categories after replacement).
struct TrouvailleMots {
    int numero = 0;
    EntreeRecette entree;
};
// A hit whose title, text or categories the replacement changed.
struct ChangementMots {
    int numero = 0;
    EntreeRecette avant;   // the entry as read
    EntreeRecette entree;  // the entry to store
    QString texteStocke;   // the text to store (stored form, without "[Perso]")
    bool personnelle = false;
    bool texteChange = false;
};
struct ResultatRechercheMots {
    std::vector<TrouvailleMots> trouvailles;
    std::vector<ChangementMots> changements;
    int nbRemplacements = 0;      // title, text, category 1 and category 2 each count one
    int nbTextesTropLongs = 0;    // texts the replacement would have pushed past TailleMaxiRecette
    bool limiteAtteinte = false;  // the hit limit ended the scan before the last recipe
    bool arrete = false;          // a stop request ended the scan
};

// Called before recipe n is read (every recipe in listed mode, every 256 recipes otherwise): k is the
// ordinal of the recipe in this scan (n, or position + 1 in listed mode), pourcentage the progress, hits
// the hits so far. Returning false ends the scan (a stop request).
using ProgressionRechercheMots = std::function<bool(int k, int pourcentage, int hits)>;

// Scans the store. The photo filter lists the photo folder once. A recipe whose dish type is no row of
// TableTypesPlats is never a hit. With remplacer, only hits are changed: the zones that matched have
// every occurrence of texteCherche (compared case-sensitively) replaced by remplacement; nothing is
// written here. False when the store cannot be read.
bool ParcourtRechercheMots(const CriteresRechercheMots &criteres, const ProgressionRechercheMots &progression,
                           ResultatRechercheMots &resultat);

// What the rewrite of a replacement run did.
struct BilanRemplacement {
    bool ecrit = false;              // the store was rewritten
    bool categoriesChangees = false; // a category changed: the category index was regenerated
    QStringList photosLaissees;      // photos of changed titles that could not take the new title
    std::vector<int> numeros;        // the recipes changed
};
// Writes the changes of a scan in one rewrite of the store (entries, texts, comments re-keyed, indexes),
// then renames the photos of changed titles and regenerates the category index when a category
// changed. When the rewrite fails (the user was told), nothing changed: the hits get their entries as
// read back and the replacement count goes back to 0.
BilanRemplacement AppliqueRemplacements(ResultatRechercheMots &resultat);
// The end-of-run message of a replacement: the count of replacements made, the texts left as they were
// because they would have grown too long, the hit limit that ended the run, the photos left behind. ""
// when there is nothing to say.
QString TexteBilanRemplacement(const CriteresRechercheMots &criteres, const ResultatRechercheMots &resultat,
                               const BilanRemplacement &bilan);
