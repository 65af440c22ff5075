#include "ingredients/FichiersRegles.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include <QDir>
#include <QHash>
#include <algorithm>
#include <functional>
#include <limits>

namespace {
const QString kTab = QStringLiteral("\t");

bool estCommentaire(const QString &ligne) { return ligne.startsWith(QLatin1Char(';')); }

// The lines of a rule file, each with what is wrong with it (empty: a sound line). A reader skips a
// faulty line; a pair with a faulty line is skipped whole, so that the pairs after it stay in step.
struct LignesRegles {
    QStringList lignes;
    QStringList fautes;
    bool fautive(qsizetype i) const { return !fautes[i].isEmpty(); }
};

// How the fields of a line are separated: TAB-field files need at least one TAB on every rule line.
enum class Champs { Libres, Tabulation };

QString nomFichier(const QString &chemin) { return QDir::toNativeSeparators(chemin); }

// Reads a rule file and checks it. A file too large, unreadable or holding a NUL byte (not a text
// file) is ignored whole; a line too long, holding a control character or, in a TAB-field file,
// lacking its TAB is marked faulty. `message` receives the French report, empty when all is sound.
LignesRegles litFichierRegles(const QString &chemin, const donnees::IdentiteFichier &id, Champs champs,
                              QString &message)
{
    LignesRegles r;
    message.clear();
    const QString debut = QStringLiteral("Le fichier de règles ") + nomFichier(chemin);
    if (id.taille > TailleMaxiFichierRegles) {
        message = debut + QStringLiteral(" est trop volumineux (") + QString::number(id.taille) +
                  QStringLiteral(" octets, ") + QString::number(TailleMaxiFichierRegles) +
                  QStringLiteral(" au plus) : il est ignoré.");
        return r;
    }
    QStringList lignes;
    if (!LitLignesFichier(chemin, lignes)) {
        message = debut + QStringLiteral(" ne peut pas être lu : il est ignoré.");
        return r;
    }
    int premiere = 0, nbFautives = 0;
    QString raison;
    QStringList fautes(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString &l = lignes[i];
        QString faute;
        if (l.contains(QChar(0))) {
            message = debut + QStringLiteral(" n'est pas un fichier texte (octet nul à la ligne ") +
                      QString::number(i + 1) + QStringLiteral(") : il est ignoré.");
            return r;
        }
        if (l.size() > LongueurMaxiLigneRegles) {
            faute = QStringLiteral("ligne trop longue (") + QString::number(l.size()) +
                    QStringLiteral(" caractères, ") + QString::number(LongueurMaxiLigneRegles) +
                    QStringLiteral(" au plus)");
        } else if (std::any_of(l.cbegin(), l.cend(),
                               [](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); })) {
            faute = QStringLiteral("caractère de contrôle");
        } else if (champs == Champs::Tabulation && !l.isEmpty() && !estCommentaire(l) &&
                   !l.contains(QLatin1Char('\t'))) {
            faute = QStringLiteral("tabulation manquante entre les champs");
        }
        if (faute.isEmpty())
            continue;
        fautes[i] = faute;
        if (nbFautives++ == 0) {
            premiere = int(i + 1);
            raison = faute;
        }
    }
    if (nbFautives > 0) {
        message = debut + QStringLiteral(", ligne ") + QString::number(premiere) + QStringLiteral(" : ") + raison +
                  QStringLiteral(".");
        if (nbFautives > 1)
            message += QStringLiteral(" ") + QString::number(nbFautives - 1) +
                       (nbFautives > 2 ? QStringLiteral(" autres lignes sont incorrectes.")
                                       : QStringLiteral(" autre ligne est incorrecte."));
        message += nbFautives > 1 ? QStringLiteral(" Ces lignes sont ignorées.")
                                  : QStringLiteral(" Cette ligne est ignorée.");
    }
    r.lignes = std::move(lignes);
    r.fautes = std::move(fautes);
    return r;
}

// One parsed file kept with the identity of the file it was read from.
template <class T>
class CacheFichier {
public:
    using Lecture = std::function<T(const LignesRegles &)>;
    CacheFichier(Lecture lecture, Champs champs = Champs::Libres) : lecture_(std::move(lecture)), champs_(champs) {}

    const T &valeur(const QString &chemin)
    {
        const donnees::IdentiteFichier id = donnees::IdentiteDe(chemin);
        Entree &e = entrees_[chemin];
        if (!e.charge || e.recent || !(e.id == id)) {
            LignesRegles lignes;
            QString message;
            if (id.existe)
                lignes = litFichierRegles(chemin, id, champs_, message);
            // A fault is told once for each version of the file, not at every use of a file that is
            // read again while it is recent.
            const bool signale = !message.isEmpty() && (message != e.message || !(e.id == id));
            e.valeur = lecture_(lignes);
            e.message = message;
            e.id = id;
            e.charge = true;
            // A file changed within the last two seconds may change again without its modification
            // time moving (the clock's grain): it is read again at each use until it is older.
            e.recent = donnees::IdentiteRecente(id);
            // Told once the entry is complete: the box's own event loop may bring a call back here.
            if (signale) {
                MsgBox(message, IconeMessage::Exclamation);
                return entrees_[chemin].valeur;
            }
        }
        return e.valeur;
    }

private:
    struct Entree {
        donnees::IdentiteFichier id;
        T valeur{};
        QString message;
        bool charge = false;
        bool recent = false;
    };
    Lecture lecture_;
    Champs champs_;
    QHash<QString, Entree> entrees_;
};

// Pairs of lines: comment and empty lines are skipped where a sought text is expected; the next line is
// the replacement whatever it holds (empty at the end of the file).
std::vector<PaireRegle> lisPaires(const LignesRegles &f)
{
    const QStringList &lignes = f.lignes;
    std::vector<PaireRegle> r;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString &l = lignes[i];
        if (l.isEmpty() || estCommentaire(l))
            continue;
        const bool fautive = f.fautive(i) || (i + 1 < lignes.size() && f.fautive(i + 1));
        PaireRegle p;
        p.cherche = l;
        p.remplacement = i + 1 < lignes.size() ? lignes[i + 1] : QString();
        ++i;
        if (fautive)
            continue;
        p.chercheMaj = Majuscules(p.cherche);
        p.contientCherche = Majuscules(p.remplacement).contains(p.chercheMaj);
        r.push_back(std::move(p));
    }
    return r;
}

// A phrase holding "[", "]" or "!" would mix with the "[!" "!]" markers and shift every position after
// it: such a line is left out.
std::vector<TermeValeur> lisPhrases(const LignesRegles &f)
{
    std::vector<TermeValeur> r;
    for (qsizetype i = 0; i < f.lignes.size(); ++i) {
        const QString &l = f.lignes[i];
        if (f.fautive(i) || l.isEmpty() || estCommentaire(l) || l.contains(QLatin1Char('[')) ||
            l.contains(QLatin1Char(']')) || l.contains(QLatin1Char('!')))
            continue;
        r.push_back(TermeValeur{l, Majuscules(l), QString()});
    }
    return r;
}

std::vector<MotConvives> lisConvives(const LignesRegles &f)
{
    std::vector<MotConvives> r;
    for (qsizetype i = 0; i < f.lignes.size(); ++i) {
        const QString &l = f.lignes[i];
        if (f.fautive(i) || estCommentaire(l))
            continue;
        MotConvives m{ExtraitChamp(l, 1, kTab), ExtraitChamp(l, 2, kTab)};
        if (!m.mot.isEmpty()) // an empty word would be found in any text
            r.push_back(std::move(m));
    }
    return r;
}

std::vector<TermeUnite> lisUnites(const LignesRegles &f)
{
    std::vector<TermeUnite> r;
    for (qsizetype i = 0; i < f.lignes.size(); ++i) {
        const QString &l = f.lignes[i];
        if (f.fautive(i) || estCommentaire(l))
            continue;
        TermeUnite t{l, ExtraitChamp(l, 1, kTab), QString()};
        if (t.terme.isEmpty())
            continue;
        t.termeMaj = Majuscules(t.terme);
        r.push_back(std::move(t));
    }
    return r;
}

std::vector<TermeValeur> lisTermesValeurs(const LignesRegles &f)
{
    std::vector<TermeValeur> r;
    for (qsizetype i = 0; i < f.lignes.size(); ++i) {
        const QString &l = f.lignes[i];
        if (f.fautive(i) || estCommentaire(l))
            continue;
        TermeValeur t{ExtraitChamp(l, 1, kTab), QString(), ExtraitChamp(l, 2, kTab)};
        if (t.terme.isEmpty())
            continue;
        t.termeMaj = Majuscules(t.terme);
        r.push_back(std::move(t));
    }
    return r;
}

std::vector<TermeValeur> lisDivers(const LignesRegles &f)
{
    std::vector<TermeValeur> r;
    for (qsizetype i = 0; i < f.lignes.size(); ++i) {
        const QString &l = f.lignes[i];
        if (f.fautive(i) || estCommentaire(l) || l.isEmpty())
            continue;
        const QString maj = Majuscules(l);
        r.push_back(TermeValeur{maj, maj, maj});
    }
    return r;
}

std::vector<StructureCalcul> lisStructures(const LignesRegles &f)
{
    const QStringList &lignes = f.lignes;
    std::vector<StructureCalcul> r;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString &l = lignes[i];
        if (l.isEmpty() || estCommentaire(l))
            continue;
        const bool fautive = f.fautive(i) || (i + 1 < lignes.size() && f.fautive(i + 1));
        StructureCalcul s{l, Majuscules(l), i + 1 < lignes.size() ? lignes[i + 1] : QString()};
        ++i;
        if (!fautive)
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

// A pair applied again and again stops after this many rounds: rules such as "ab" -> "ba" may go on
// changing the text for a long time. The whole pass makes at most kAppelsMax replacement calls, so
// that thousands of such pairs cannot hold the program for minutes; the shipped rules need a few dozen.
constexpr int kToursMax = 100;
constexpr int kAppelsMax = 2000;

// One replacement of a pair, ignoring case, that never grows the text past `limite`: successive pairs
// feed each other ("a" -> 20 "b", then "b" -> 20 "c"...), so a few lines would otherwise multiply a
// text beyond any memory. A replacement longer than its sought text is made, left to right, only at as
// many places as the room left allows. True when something was replaced.
bool remplaceBorne(QString &texte, const QString &cherche, const QString &remplacement, qsizetype limite)
{
    const qsizetype croissance = remplacement.size() - cherche.size();
    int maximum = -1;
    if (croissance > 0) {
        const qsizetype places = texte.size() < limite ? (limite - texte.size()) / croissance : 0;
        if (places < 1)
            return false;
        maximum = int(std::min<qsizetype>(places, std::numeric_limits<int>::max()));
    }
    return RemplaceTexte(texte, cherche, remplacement, true, maximum);
}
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
    static CacheFichier<std::vector<MotConvives>> cache(lisConvives, Champs::Tabulation);
    return cache.valeur(CheminsFichiers.CheminRctNbConvives);
}

const std::vector<TermeUnite> &TermesUnite()
{
    static CacheFichier<std::vector<TermeUnite>> cache(lisUnites, Champs::Tabulation);
    return cache.valeur(CheminsFichiers.CheminQteTermeUnite);
}

const std::vector<TermeValeur> &TermesQuantite()
{
    static CacheFichier<std::vector<TermeValeur>> cache(lisTermesValeurs, Champs::Tabulation);
    return cache.valeur(CheminsFichiers.CheminQteTermeQte);
}

const std::vector<TermeValeur> &TermesFractions()
{
    static CacheFichier<std::vector<TermeValeur>> cache(lisTermesValeurs, Champs::Tabulation);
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
    int appels = 0;
    const auto remplace = [&](const PaireRegle &p) {
        ++appels;
        if (!remplaceBorne(texte, p.cherche, p.remplacement, TailleMaxiTexteRegles))
            return false;
        maj.change();
        return true;
    };
    for (const PaireRegle &p : ReglesMotsARemplacer()) {
        if (appels >= kAppelsMax)
            break;
        if (!maj.contient(p.chercheMaj) || !remplace(p))
            continue;
        modifie = true;
        // A replacement that holds its own sought text would be found again for ever: applied once.
        if (p.contientCherche)
            continue;
        for (int tour = 0; tour < kToursMax && appels < kAppelsMax; ++tour) {
            if (!maj.contient(p.chercheMaj) || !remplace(p))
                break;
        }
    }
    return modifie;
}

void ProtegeMotsAEviter(QString &texte)
{
    // The markers may add as much as a whole recipe text, far more than the analysis has zones for.
    const qsizetype limite = texte.size() + TailleMaxiTexteRegles;
    TexteMaj maj(texte);
    for (const TermeValeur &phrase : ReglesMotsAEviter()) {
        if (!maj.contient(phrase.termeMaj))
            continue;
        if (remplaceBorne(texte, phrase.terme, QStringLiteral("[!") + phrase.terme + QStringLiteral("!]"), limite))
            maj.change();
    }
}

void RemplaceMotsQuantite(QString &phrase)
{
    TexteMaj maj(phrase);
    for (const PaireRegle &p : ReglesMotsQuantite()) {
        if (!maj.contient(p.chercheMaj))
            continue;
        if (remplaceBorne(phrase, p.cherche, p.remplacement, TailleMaxiPhraseQuantite))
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
