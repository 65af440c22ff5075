#include "ingredients/FichiersRegles.h"
#include "platform/CheminsFichiers.h"
#include "recipes/FichierBrut.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include <QHash>
#include <functional>

namespace {
const QString kTab = QStringLiteral("\t");

bool estCommentaire(const QString &ligne) { return ligne.startsWith(QLatin1Char(';')); }

// One parsed file kept with the identity of the file it was read from.
template <class T>
class CacheFichier {
public:
    using Lecture = std::function<T(const QStringList &)>;
    explicit CacheFichier(Lecture lecture) : lecture_(std::move(lecture)) {}

    const T &valeur(const QString &chemin)
    {
        const donnees::IdentiteFichier id = donnees::IdentiteDe(chemin);
        Entree &e = entrees_[chemin];
        if (!e.charge || e.recent || !(e.id == id)) {
            QStringList lignes;
            if (id.existe)
                LitLignesFichier(chemin, lignes);
            e.valeur = lecture_(lignes);
            e.id = id;
            e.charge = true;
            // A file changed within the last two seconds may change again without its modification
            // time moving (the clock's grain): it is read again at each use until it is older.
            e.recent = donnees::IdentiteRecente(id);
        }
        return e.valeur;
    }

private:
    struct Entree {
        donnees::IdentiteFichier id;
        T valeur{};
        bool charge = false;
        bool recent = false;
    };
    Lecture lecture_;
    QHash<QString, Entree> entrees_;
};

// Pairs of lines: comment and empty lines are skipped where a sought text is expected; the next line is
// the replacement whatever it holds (empty at the end of the file).
std::vector<PaireRegle> lisPaires(const QStringList &lignes)
{
    std::vector<PaireRegle> r;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString &l = lignes[i];
        if (l.isEmpty() || estCommentaire(l))
            continue;
        PaireRegle p;
        p.cherche = l;
        p.remplacement = i + 1 < lignes.size() ? lignes[i + 1] : QString();
        ++i;
        p.chercheMaj = Majuscules(p.cherche);
        p.contientCherche = Majuscules(p.remplacement).contains(p.chercheMaj);
        r.push_back(std::move(p));
    }
    return r;
}

// A phrase holding "[", "]" or "!" would mix with the "[!" "!]" markers and shift every position after
// it: such a line is left out.
std::vector<TermeValeur> lisPhrases(const QStringList &lignes)
{
    std::vector<TermeValeur> r;
    for (const QString &l : lignes) {
        if (l.isEmpty() || estCommentaire(l) || l.contains(QLatin1Char('[')) || l.contains(QLatin1Char(']')) ||
            l.contains(QLatin1Char('!')))
            continue;
        r.push_back(TermeValeur{l, Majuscules(l), QString()});
    }
    return r;
}

std::vector<MotConvives> lisConvives(const QStringList &lignes)
{
    std::vector<MotConvives> r;
    for (const QString &l : lignes) {
        if (estCommentaire(l))
            continue;
        MotConvives m{ExtraitChamp(l, 1, kTab), ExtraitChamp(l, 2, kTab)};
        if (!m.mot.isEmpty()) // an empty word would be found in any text
            r.push_back(std::move(m));
    }
    return r;
}

std::vector<TermeUnite> lisUnites(const QStringList &lignes)
{
    std::vector<TermeUnite> r;
    for (const QString &l : lignes) {
        if (estCommentaire(l))
            continue;
        TermeUnite t{l, ExtraitChamp(l, 1, kTab), QString()};
        if (t.terme.isEmpty())
            continue;
        t.termeMaj = Majuscules(t.terme);
        r.push_back(std::move(t));
    }
    return r;
}

std::vector<TermeValeur> lisTermesValeurs(const QStringList &lignes)
{
    std::vector<TermeValeur> r;
    for (const QString &l : lignes) {
        if (estCommentaire(l))
            continue;
        TermeValeur t{ExtraitChamp(l, 1, kTab), QString(), ExtraitChamp(l, 2, kTab)};
        if (t.terme.isEmpty())
            continue;
        t.termeMaj = Majuscules(t.terme);
        r.push_back(std::move(t));
    }
    return r;
}

std::vector<TermeValeur> lisDivers(const QStringList &lignes)
{
    std::vector<TermeValeur> r;
    for (const QString &l : lignes) {
        if (estCommentaire(l) || l.isEmpty())
            continue;
        const QString maj = Majuscules(l);
        r.push_back(TermeValeur{maj, maj, maj});
    }
    return r;
}

std::vector<StructureCalcul> lisStructures(const QStringList &lignes)
{
    std::vector<StructureCalcul> r;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString &l = lignes[i];
        if (l.isEmpty() || estCommentaire(l))
            continue;
        StructureCalcul s{l, Majuscules(l), i + 1 < lignes.size() ? lignes[i + 1] : QString()};
        ++i;
        r.push_back(std::move(s));
    }
    return r;
}

// The text upper-cased once, kept until the text changes, to skip at once the rules it cannot match.
class TexteMaj {
public:
    explicit TexteMaj(const QString &texte) : texte_(texte) {}
    bool contient(const QString &chercheMaj)
    {
        if (!valide_) {
            maj_ = Majuscules(texte_);
            valide_ = true;
        }
        return maj_.contains(chercheMaj);
    }
    void change() { valide_ = false; }

private:
    const QString &texte_;
    QString maj_;
    bool valide_ = false;
};

// A pair applied again and again stops after this many rounds or once the text grows past this size:
// rules such as "ab" -> "bbaa" would otherwise grow the text without end.
constexpr int kToursMax = 100;
constexpr qsizetype kTailleMax = 1000000;
}

const std::vector<PaireRegle> &ReglesMotsARemplacer()
{
    static CacheFichier<std::vector<PaireRegle>> cache(lisPaires);
    return cache.valeur(CheminsFichiers.CheminRctMotsARemplacer);
}

const std::vector<TermeValeur> &ReglesMotsAEviter()
{
    static CacheFichier<std::vector<TermeValeur>> cache(lisPhrases);
    return cache.valeur(CheminsFichiers.CheminRctMotsAEviter);
}

const std::vector<PaireRegle> &ReglesMotsQuantite()
{
    static CacheFichier<std::vector<PaireRegle>> cache(lisPaires);
    return cache.valeur(CheminsFichiers.CheminQteMotsARemplacer);
}

const std::vector<MotConvives> &ReglesNbConvives()
{
    static CacheFichier<std::vector<MotConvives>> cache(lisConvives);
    return cache.valeur(CheminsFichiers.CheminRctNbConvives);
}

const std::vector<TermeUnite> &TermesUnite()
{
    static CacheFichier<std::vector<TermeUnite>> cache(lisUnites);
    return cache.valeur(CheminsFichiers.CheminQteTermeUnite);
}

const std::vector<TermeValeur> &TermesQuantite()
{
    static CacheFichier<std::vector<TermeValeur>> cache(lisTermesValeurs);
    return cache.valeur(CheminsFichiers.CheminQteTermeQte);
}

const std::vector<TermeValeur> &TermesFractions()
{
    static CacheFichier<std::vector<TermeValeur>> cache(lisTermesValeurs);
    return cache.valeur(CheminsFichiers.CheminQteTermeFractions);
}

const std::vector<TermeValeur> &TermesDivers()
{
    static CacheFichier<std::vector<TermeValeur>> cache(lisDivers);
    return cache.valeur(CheminsFichiers.CheminQteTermeDivers);
}

const std::vector<StructureCalcul> &StructuresPhrase()
{
    static CacheFichier<std::vector<StructureCalcul>> cache(lisStructures);
    return cache.valeur(CheminsFichiers.CheminQteStructurePhrase);
}

const std::vector<StructureCalcul> &FusionsQuantite()
{
    static CacheFichier<std::vector<StructureCalcul>> cache(lisStructures);
    return cache.valeur(CheminsFichiers.CheminQteFusionQte);
}

bool RemplaceMotsRecette(QString &texte)
{
    bool modifie = false;
    TexteMaj maj(texte);
    for (const PaireRegle &p : ReglesMotsARemplacer()) {
        if (!maj.contient(p.chercheMaj))
            continue;
        if (!RemplaceTexte(texte, p.cherche, p.remplacement, true, -1))
            continue;
        modifie = true;
        maj.change();
        // A replacement that holds its own sought text would be found again for ever: applied once.
        if (p.contientCherche)
            continue;
        for (int tour = 0; tour < kToursMax && texte.size() < kTailleMax; ++tour) {
            if (!maj.contient(p.chercheMaj) || !RemplaceTexte(texte, p.cherche, p.remplacement, true, -1))
                break;
            maj.change();
        }
    }
    return modifie;
}

void ProtegeMotsAEviter(QString &texte)
{
    TexteMaj maj(texte);
    for (const TermeValeur &phrase : ReglesMotsAEviter()) {
        if (!maj.contient(phrase.termeMaj))
            continue;
        if (RemplaceTexte(texte, phrase.terme, QStringLiteral("[!") + phrase.terme + QStringLiteral("!]"), true, -1))
            maj.change();
    }
}

void RemplaceMotsQuantite(QString &phrase)
{
    TexteMaj maj(phrase);
    for (const PaireRegle &p : ReglesMotsQuantite()) {
        if (!maj.contient(p.chercheMaj))
            continue;
        if (RemplaceTexte(phrase, p.cherche, p.remplacement, true, -1))
            maj.change();
    }
}

QString ChercheNbConvives(const QString &texte)
{
    const QString t = Minuscules(texte);
    for (int n = 1; n <= 20; ++n) {
        const QString nombre = NombreEnTexte(n);
        if (t.contains(QStringLiteral("pour ") + nombre + QStringLiteral(" personne")) ||
            t.contains(QStringLiteral("pour ") + nombre + QStringLiteral(" convive")))
            return nombre;
    }
    for (int n = 1; n <= 20; ++n) {
        const QString nombre = NombreEnTexte(n);
        if (t.contains(nombre + QStringLiteral(" personne")) || t.contains(nombre + QStringLiteral(" convive")))
            return nombre;
    }
    for (const MotConvives &m : ReglesNbConvives()) {
        if (t.contains(m.mot + QStringLiteral(" personne")) || t.contains(m.mot + QStringLiteral(" convive")))
            return m.nombre;
    }
    return QStringLiteral("?");
}
