/*
 * Keeps ingredients, groups, synonyms and doses as fixed-size records in one binary file, ordered
 * as groups, plain ingredients, synonyms, then doses. Records refer to one another by 1-based
 * number, so moving one also rewrites the references affected by the move. Reads take records from
 * the copy held by a LotIngredients batch, or else from the file; writes reach the file first and
 * that copy afterwards. InitialiseBaseIngredients has to set the counts and zones before any
 * lookup, because the binary searches depend on the zone bounds as well as on the file order.
 */
#include "ingredients/BaseIngredients.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/ListeAuto.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <numeric>

// Number of records the scans cover. The file may hold more, and ReclasseIngredient carries those
// extra ones through untouched. Zero on entry to InitialiseBaseIngredients asks it to count the
// records itself.
int NbIngredients = 0;
// InitialiseBaseIngredients recounts these four; writing or placing a record leaves them as they
// were.
int NbIngredientsSimples = 0;
int NbSynonymes = 0;
int NbGroupes = 0;
int NbDoses = 0;
// Bounds as of the last CalculeZonesIngredients. They go stale when a record changes kind or
// place, and the lookups below would then search the wrong range.
TableZonesIngredients ZonesIngredients;

namespace {
// Non-null while at least one LotIngredients is alive; g_profondeurLot counts the nested ones.
std::unique_ptr<InstantaneIngredients> g_instantane;
int g_profondeurLot = 0;
// Raised by every recorded write and also when an outermost batch loads its copy, whereas
// g_ecritures counts recorded writes alone.
quint64 g_generation = 1;
quint64 g_ecritures = 0;

QString cheminBase() { return CheminsFichiers.CheminIngredIndex; }

// All records of the file as stored (a short last record is padded with zero bytes). Read a few dozen
// records at a time into a buffer on the stack and decoded as they come: no copy of the whole file is
// made first, whose fresh pages cost more than the reading itself.
bool litFichierEntier(std::vector<EnregIngredient> &enregs)
{
    donnees::FichierBrut f;
    if (!f.ouvreLecture(cheminBase()))
        return false;
    enregs.clear();
    const qint64 taille = f.taille();
    // Rounded up so that a truncated last record gets its slot too: ten and a half records reserve
    // 11.
    if (taille > 0)
        enregs.reserve(size_t((taille + TailleEnregIngredient - 1) / TailleEnregIngredient));
    // A whole number of records, so no record straddles two blocks and each can be decoded
    // straight from the buffer.
    constexpr qint64 kBloc = qint64(48) * TailleEnregIngredient;
    char bloc[kBloc];
    for (qint64 position = 0;;) {
        const qint64 lus = f.litA(position, bloc, kBloc);
        for (qint64 debut = 0; debut < lus; debut += TailleEnregIngredient)
            enregs.push_back(DecodeEnregIngredient(bloc + debut, qMin<qint64>(TailleEnregIngredient, lus - debut)));
        // A short read is the end of the file.
        if (lus < kBloc)
            break;
        position += lus;
    }
    return true;
}

// Reads records by number for the length of one routine: from the copy in memory when a batch holds
// one, else from the file opened once.
class AccesEnregs {
public:
    // The choice between copy and file is made once, here. An object that took the copy holds a
    // bare pointer to it and must not outlive the outermost batch.
    AccesEnregs() : inst_(g_instantane.get())
    {
        if (!inst_) {
            fichier_.setFileName(cheminBase());
            ouvert_ = fichier_.open(QIODevice::ReadOnly);
        }
    }
    EnregIngredient lit(int n)
    {
        if (n <= 0)
            return {};
        // A number past the end of the copy gives a default record, so scans need no bounds check
        // of their own.
        if (inst_)
            return n <= inst_->nombre() ? inst_->enregs[size_t(n - 1)] : EnregIngredient{};
        if (!ouvert_ || !fichier_.seek(qint64(n - 1) * TailleEnregIngredient))
            return {};
        const QByteArray b = fichier_.read(TailleEnregIngredient);
        return DecodeEnregIngredient(b);
    }

private:
    const InstantaneIngredients *inst_;
    QFile fichier_;
    bool ouvert_ = false;
};

bool passeFiltre(const EnregIngredient &e, bool inclureInactifs) { return inclureInactifs || e.ACTIF; }

// Middle of lo..hi: the whole of lo + (hi - lo) / 2 rounded to the nearest whole number, an exact half
// to the even one (3..6 gives 4, 2..5 gives 4).
int milieu(int lo, int hi)
{
    // Summed in 64 bits, as lo + hi could overflow an int. C++ division truncates towards zero,
    // hence the separate negative branch that rounds down: for -3, (-3 - 1) / 2 gives -2 where -3
    // / 2 would give -1.
    const qint64 somme = qint64(lo) + hi; // twice the middle
    const qint64 k = somme >= 0 ? somme / 2 : (somme - 1) / 2;
    if (somme % 2 == 0 || k % 2 == 0)
        return int(k);
    return int(k + 1);
}

// Binary search of a zone on a numeric key; -1 when not found or when the zone is empty.
// dernierLu receives the last record read.
template <class Cle>
int rechercheDichotomique(AccesEnregs &acces, int premier, int dernier, double cherche, Cle cle,
                          EnregIngredient &dernierLu)
{
    // CalculeZonesIngredients leaves the first bound at 0 for a kind with no record, so this test
    // is what recognises an empty zone. The zone must be sorted ascending on the key that cle
    // extracts.
    if (premier < 1)
        return -1;
    int lo = premier, hi = dernier;
    while (lo <= hi) {
        const int m = milieu(lo, hi);
        dernierLu = acces.lit(m);
        const double v = cle(dernierLu);
        // With duplicate keys this is whichever match the halving meets first, not the lowest;
        // listeRattaches widens from it in both directions. The exact comparison works because
        // callers widen both sides from the same type.
        if (v == cherche)
            return m;
        if (v < cherche)
            lo = m + 1;
        else
            hi = m - 1;
    }
    return -1;
}

// Number in the general number-to-text form of the journal; single-precision fields keep their
// seven significant digits.
QString nombreSimple(float v) { return NombreEnTexte(QString::number(double(v), 'g', 7).toDouble()); }

// ---- Order of the file ----

struct CleTri {
    QString sing, affiche; // upper-cased NOMSING and NOMAFFICHE
};

// The keys hold names alone, so they stay valid when RATTACHE or GROUPE is renumbered during a
// placing.
CleTri cleDe(const EnregIngredient &e) { return {Majuscules(e.NOMSING), Majuscules(e.NOMAFFICHE)}; }

// True when record R, being placed, must go before record C.
bool doitPreceder(const EnregIngredient &r, const CleTri &kr, const EnregIngredient &c, const CleTri &kc)
{
    // The kind is tested dose first, then synonym, then group, so a record carrying several flags
    // is ranked by the first that matches. The comparisons are strict: with equal keys neither
    // record precedes the other, which placeUneFois uses to leave ties alone.
    if (r.ESTDOSE)
        return c.ESTDOSE && (r.RATTACHE < c.RATTACHE || (r.RATTACHE == c.RATTACHE && kc.sing > kr.sing));
    if (r.ESTSYNO)
        return c.ESTDOSE ||
               (c.ESTSYNO && (r.RATTACHE < c.RATTACHE || (r.RATTACHE == c.RATTACHE && kc.sing > kr.sing)));
    if (r.ESTGROUPE)
        return !c.ESTGROUPE || r.GROUPE < c.GROUPE;
    if (c.ESTSYNO || c.ESTDOSE)
        return true;
    if (!EstIngredientSimple(c))
        return false; // a group never stops a plain ingredient
    // Grouped ingredients come before ungrouped ones, by group number and then by displayed name.
    // With GROUPE 2 and name SEL, the record goes before any of group 3 but after AIL of group 2.
    if (r.GROUPE > 0)
        return c.GROUPE == 0 || r.GROUPE < c.GROUPE || (c.GROUPE == r.GROUPE && kc.affiche > kr.affiche);
    return c.GROUPE == 0 && kc.affiche > kr.affiche;
}

// Three parallel vectors indexed by place: a move has to shift enregs and cles together. modifie
// marks places rather than records, since it decides which slots of the file are rewritten.
struct BaseEnTravail {
    std::vector<EnregIngredient> enregs; // records 1..N at [0..N-1]
    std::vector<CleTri> cles;
    std::vector<bool> modifie;
    int n() const { return int(enregs.size()); }
    EnregIngredient &e(int k) { return enregs[size_t(k - 1)]; }
    const CleTri &cle(int k) const { return cles[size_t(k - 1)]; }
};

// One placing of record n (steps 1 to 5); returns its new place.
int placeUneFois(BaseEnTravail &b, int n, bool renumeroteGroupes, float groupeSupprime)
{
    const int total = b.n();
    // Copied, not referenced: the shifting below overwrites slot n before the record is put back
    // at p.
    const EnregIngredient r = b.e(n);
    const CleTri kr = b.cle(n);
    // When no record has to come after this one, it goes last.
    int p = total;
    for (int k = 1; k <= total; ++k) {
        if (k == n)
            continue;
        if (doitPreceder(r, kr, b.e(k), b.cle(k))) {
            // Taking the record out first pulls everything behind it up by one. Moving 2 in front
            // of 5 therefore gives place 4, while moving 5 in front of 2 gives place 2.
            p = n < k ? k - 1 : k;
            break;
        }
    }
    if (p == n)
        return n;
    if (n < p) {
        // Records n+1..p would move up past R: when each of them has R's key (neither goes before
        // the other), R already stands at a right place.
        bool egaux = true;
        for (int j = n + 1; j <= p && egaux; ++j)
            egaux = !doitPreceder(b.e(j), b.cle(j), r, kr);
        if (egaux)
            return n;
    }
    if (n > p) {
        // Runs from the top down so that each slot is read before it is overwritten; the opposite
        // move below runs upward for the same reason.
        for (int j = n - 1; j >= p; --j) {
            b.enregs[size_t(j)] = std::move(b.enregs[size_t(j - 1)]);
            b.cles[size_t(j)] = std::move(b.cles[size_t(j - 1)]);
        }
    } else {
        for (int j = n + 1; j <= p; ++j) {
            b.enregs[size_t(j - 2)] = std::move(b.enregs[size_t(j - 1)]);
            b.cles[size_t(j - 2)] = std::move(b.cles[size_t(j - 1)]);
        }
    }
    b.e(p) = r;
    b.cles[size_t(p - 1)] = kr;
    const int lo = qMin(n, p), hi = qMax(n, p);
    // Every place between the old and the new one now holds a different record, so all of them
    // must be written.
    for (int k = lo; k <= hi; ++k)
        b.modifie[size_t(k - 1)] = true;

    // Gives the new number of a record displaced by the move. For 5 to 2, the numbers 2, 3, 4
    // become 3, 4, 5; for 2 to 4, the numbers 3, 4 become 2, 3. The moved record's own number is
    // handled by the callers, which turn n into p.
    auto decale = [&](int v) -> int {
        if (n > p && v >= p && v < n)
            return v + 1;
        if (n < p && v > n && v <= p)
            return v - 1;
        return v;
    };
    // Covers the whole base, as a reference to a shifted number can sit in any record, including
    // ones that did not move.
    for (int k = 1; k <= total; ++k) {
        EnregIngredient &c = b.e(k);
        bool change = false;
        if (c.SOUSGROUPE > -1.0f) {
            const float v = c.SOUSGROUPE;
            float nv = v;
            if (n > p && v >= float(p) && v < float(n))
                nv = v + 1;
            else if (n < p && v > float(n) && v <= float(p))
                nv = v - 1;
            if (nv != v) {
                c.SOUSGROUPE = nv;
                change = true;
            }
        }
        if (c.ESTSYNO || c.ESTDOSE) {
            const int v = c.RATTACHE == n ? p : decale(c.RATTACHE);
            if (v != c.RATTACHE) {
                c.RATTACHE = v;
                change = true;
            }
        } else if (c.ESTGROUPE) {
            const int v = c.NUMDEFAUT == n ? p : decale(c.NUMDEFAUT);
            if (v != c.NUMDEFAUT) {
                c.NUMDEFAUT = v;
                change = true;
            }
        }
        // Closes the gap in the group numbers: with groupeSupprime at 4, group 5 becomes 4 and
        // group 7 becomes 6, while 3 stays. A GROUPE of -1 is left alone.
        if (renumeroteGroupes && c.GROUPE != -1.0f && c.GROUPE > groupeSupprime) {
            c.GROUPE -= 1;
            change = true;
        }
        if (change)
            b.modifie[size_t(k - 1)] = true;
    }
    return p;
}

// Called once the file and the copy both hold the new content; stamping the copy with the new
// generation marks it as current.
void marqueEcriture()
{
    ++g_ecritures;
    ++g_generation;
    if (g_instantane)
        g_instantane->generation = g_generation;
}
}

// ---- Reading and writing ----

EnregIngredient LitIngredient(int n)
{
    if (n <= 0)
        return {};
    AccesEnregs acces;
    return acces.lit(n);
}

// Writes one record in place, extending the file if needed. It changes neither NbIngredients nor
// the zones, and does not move the record, so a caller that alters a sort key, a kind or the
// number of records must see to those afterwards.
bool EcritIngredient(int n, const EnregIngredient &e)
{
    if (n < 1 || n > NbMaxEnregIngredients)
        return false;
    QFile f(cheminBase());
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 offset = qint64(n - 1) * TailleEnregIngredient;
    if (f.size() < offset) {
        // Records never written before this one read as all zero.
        if (!f.resize(offset))
            return false;
    }
    // The flush is part of the success test so that a failure to hand the bytes over is known
    // before the copy in memory changes.
    if (!f.seek(offset) || f.write(EncodeEnregIngredient(e)) != TailleEnregIngredient || !f.flush())
        return false;
    f.close();
    // The copy follows the file only after a successful write. If it is shorter than n, the gap is
    // filled with default records, matching the zero bytes in the file.
    if (g_instantane) {
        auto &v = g_instantane->enregs;
        if (int(v.size()) < n)
            v.resize(size_t(n));
        v[size_t(n - 1)] = e;
    }
    marqueEcriture();
    return true;
}

// Moves record n to its sorted place and returns the place found by the first run. A result equal
// to n means that it stayed there, or that the base could not be read or saved.
int ReclasseIngredient(int n, bool renumeroteGroupes, float groupeSupprime)
{
    if (n < 1 || n > NbIngredients)
        return n;
    BaseEnTravail b;
    if (g_instantane) {
        b.enregs = g_instantane->enregs;
    } else if (!litFichierEntier(b.enregs)) {
        return n;
    }
    // Placing works on exactly NbIngredients records. Any beyond that are set aside so that they
    // neither influence the order nor get displaced.
    const int avecFin = int(b.enregs.size());
    std::vector<EnregIngredient> fin; // records past NbIngredients are left as they are
    if (avecFin > NbIngredients) {
        fin.assign(b.enregs.begin() + NbIngredients, b.enregs.end());
        b.enregs.resize(size_t(NbIngredients));
    } else {
        b.enregs.resize(size_t(NbIngredients)); // missing records read as all zero
    }
    b.cles.reserve(b.enregs.size());
    for (const auto &e : b.enregs)
        b.cles.push_back(cleDe(e));
    b.modifie.assign(b.enregs.size(), false);

    int premier = -1;
    bool renumerote = renumeroteGroupes;
    // A move by exactly one place runs the placing again for the record now at n; each run either
    // stops or moves a record, and the number of runs is bounded so that it always ends.
    for (int tour = 0; tour <= NbIngredients; ++tour) {
        const int p = placeUneFois(b, n, renumerote, groupeSupprime);
        // Later runs deal with whichever record has taken place n, so the first result is the one
        // that answers for the caller's record.
        if (premier < 0)
            premier = p;
        if (p != n)
            renumerote = false; // group numbers are lowered once, not once per run
        if (std::abs(n - p) != 1)
            break;
    }

    bool aEcrire = false;
    for (bool m : b.modifie)
        aEcrire = aEcrire || m;
    if (aEcrire) {
        // The raw bytes are read again and the changed records laid over them, so untouched
        // records and anything past NbIngredients keep their stored bytes without being decoded
        // and encoded.
        QFile lecture(cheminBase());
        QByteArray octets;
        if (lecture.open(QIODevice::ReadOnly))
            octets = lecture.readAll();
        // Closed before the commit below, because Windows may refuse to replace a file that is
        // still open.
        lecture.close();
        const qsizetype necessaire = qsizetype(NbIngredients) * TailleEnregIngredient;
        if (octets.size() < necessaire)
            octets.append(QByteArray(necessaire - octets.size(), '\0'));
        for (int k = 1; k <= NbIngredients; ++k) {
            if (!b.modifie[size_t(k - 1)])
                continue;
            const QByteArray enr = EncodeEnregIngredient(b.e(k));
            std::memcpy(octets.data() + qsizetype(k - 1) * TailleEnregIngredient, enr.constData(),
                        TailleEnregIngredient);
        }
        // QSaveFile writes to a temporary file and swaps it in on commit, so a failed write leaves
        // the old base whole. A partly written renumbering would leave references pointing at the
        // wrong records.
        QSaveFile f(cheminBase());
        if (f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit()) {
            if (g_instantane) {
                // Puts the records set aside earlier back at the end, so that the copy again has
                // as many as the file.
                b.enregs.insert(b.enregs.end(), fin.begin(), fin.end());
                g_instantane->enregs = std::move(b.enregs);
            }
            marqueEcriture();
        } else {
            // Nothing was saved: the caller is told that the record did not move, and the copy and
            // generation stay as they were.
            premier = n;
        }
    }
    // Done even when no record moved, since the record may have changed kind before the call and
    // the bounds would otherwise miss it.
    CalculeZonesIngredients();
    return premier;
}

// Restores the order of the synonyms and doses attached to r once its number has changed, as they
// are sorted on RATTACHE. If record 10 moves to 14, its synonym now names 14 while those of 12
// name 11, so the synonym belongs behind them.
void ReclasseRattachesIngredient(int r)
{
    if (r < 1)
        return;
    LotIngredients lot; // the scans read the copy in memory; each placing writes the file
    // Placing one attached record may move another one already placed by one record: the scan starts
    // again after every move, until a whole scan moves nothing (bounded all the same).
    for (int tour = 0; tour <= NbIngredients; ++tour) {
        bool deplace = false;
        for (int k = 1; k <= NbIngredients && !deplace; ++k) {
            // Read afresh on each step because a placing can renumber RATTACHE in any attached
            // record.
            const EnregIngredient e = LitIngredient(k);
            if ((e.ESTSYNO || e.ESTDOSE) && e.RATTACHE == r)
                deplace = ReclasseIngredient(k) != k;
        }
        if (!deplace)
            return;
    }
}

// Produces two journal lines: the action after a '>' sign, then the fields separated by '/', with
// each flag written out whether set or not.
void JournaliseModifIngredient(const EnregIngredient &e, const QString &action)
{
    QString l;
    l += e.ESTSYNO ? QStringLiteral("SYN/") : QStringLiteral("PASSYN/");
    l += e.ESTDOSE ? QStringLiteral("DOSE/") : QStringLiteral("PASDOSE/");
    l += e.ESTGROUPE ? QStringLiteral("GROUPE/") : QStringLiteral("PASGROUPE/");
    l += e.DEFAUT ? QStringLiteral("DEFAUT/") : QStringLiteral("PASDEFAUT/");
    auto item = [&l](const char *cle, const QString &valeur) {
        l += QLatin1String(cle);
        l += QLatin1Char('=');
        l += valeur;
        l += QLatin1Char('/');
    };
    // The float fields go through nombreSimple so that widening adds no stray digits: 0.1 held as
    // a float widens to about 0.1000000015 and is brought back to 0.1 before formatting.
    item("CAT", nombreSimple(e.CAT));
    item("GROUPE", nombreSimple(e.GROUPE));
    item("NUMDEFAUT", NombreEnTexte(e.NUMDEFAUT));
    item("SOUSGROUPE", nombreSimple(e.SOUSGROUPE));
    item("RATTACHE", NombreEnTexte(e.RATTACHE));
    item("AFFICHE", e.NOMAFFICHE);
    item("SING", e.NOMSING);
    item("PLUR", e.NOMPLUR);
    item("CAL", NombreEnTexte(e.CALCRU));
    item("GLU", NombreEnTexte(e.GLUCRU));
    item("LIP", NombreEnTexte(e.LIPCRU));
    item("PRO", NombreEnTexte(e.PROCRU));
    item("POIDSM", NombreEnTexte(e.POIDSM));
    item("POIDSC", NombreEnTexte(e.POIDSC));
    EcritLigne(CheminsFichiers.CheminModifIngredients, QLatin1Char('>') + action);
    EcritLigne(CheminsFichiers.CheminModifIngredients, l);
}

// Counts the records by kind and computes the zones. With NbIngredients at 0 it counts up to the
// first record without a singular name and adopts that total; with a positive value it examines
// that many records, within NbMaxEnregIngredients.
bool InitialiseBaseIngredients()
{
    if (!QFile::exists(cheminBase())) {
        MsgBox(QStringLiteral("Fichier ingredient non présent !"), IconeMessage::Critique);
        return false;
    }
    // NbIngredients is deliberately not reset with these, as its value selects how the loop ends.
    NbDoses = NbSynonymes = NbGroupes = NbIngredientsSimples = 0;
    int compte = 0;
    {
        AccesEnregs acces;
        for (int n = 1;; ++n) {
            if (NbIngredients >= 1 && compte >= NbIngredients)
                break;
            if (n > NbMaxEnregIngredients)
                break;
            const EnregIngredient e = acces.lit(n);
            if (NbIngredients == 0 && e.NOMSING.isEmpty())
                break;
            ++compte;
            if (e.ESTDOSE)
                ++NbDoses;
            else if (e.ESTSYNO)
                ++NbSynonymes;
            else if (e.ESTGROUPE)
                ++NbGroupes;
            else
                ++NbIngredientsSimples;
        }
    }
    if (NbIngredients == 0)
        NbIngredients = compte;
    CalculeZonesIngredients();
    return true;
}

// Returns a message for the user, or an empty string when the size is a whole number of records. A
// missing file also gives an empty string, as InitialiseBaseIngredients reports that case.
QString DefautTailleBaseIngredients()
{
    const QFileInfo info(cheminBase());
    if (!info.isFile())
        return QString();
    const qint64 taille = info.size();
    const QString fichier = QStringLiteral("Le fichier des ingrédients ") + QDir::toNativeSeparators(cheminBase());
    // Tested before the remainder, which would be 0 for an empty file and let it pass.
    if (taille == 0)
        return fichier + QStringLiteral(" est vide : il ne contient aucun ingrédient.");
    if (taille % TailleEnregIngredient != 0)
        return fichier + QStringLiteral(" est incomplet : sa taille (%1 octets) n'est pas un multiple de %2 octets, "
                                        "la taille d'un ingrédient ; le dernier ingrédient est tronqué.")
                             .arg(taille)
                             .arg(TailleEnregIngredient);
    return QString();
}

// Records the first and last place of each kind in one scan. A range can enclose a record of
// another kind when the file is out of order, which is why the linear lookups test the flags
// again.
void CalculeZonesIngredients()
{
    TableZonesIngredients z;
    AccesEnregs acces;
    // Numbers arrive in ascending order, so the first one seen is the lower bound and the latest
    // one the upper.
    auto etend = [](int &premier, int &dernier, int n) {
        if (premier == 0)
            premier = n;
        dernier = n;
    };
    for (int n = 1; n <= NbIngredients; ++n) {
        const EnregIngredient e = acces.lit(n);
        if (e.ESTDOSE)
            etend(z.PremierDose, z.DernierDose, n);
        else if (e.ESTSYNO)
            etend(z.PremierSynonyme, z.DernierSynonyme, n);
        else if (!e.ESTGROUPE)
            etend(z.PremierIngredient, z.DernierIngredient, n);
        else
            etend(z.PremierGroupe, z.DernierGroupe, n);
    }
    // For a kind with no record, the first bound stays 0 and the last becomes NbIngredients.
    // Emptiness must therefore be judged on the first bound.
    if (z.DernierDose == 0)
        z.DernierDose = NbIngredients;
    if (z.DernierIngredient == 0)
        z.DernierIngredient = NbIngredients;
    if (z.DernierGroupe == 0)
        z.DernierGroupe = NbIngredients;
    // Built in a local table and assigned in one go, so a count that has fallen leaves no old
    // bound behind.
    ZonesIngredients = z;
}

// ---- Lookups ----

EnregIngredient ChercheGroupeParNumero(float groupe, int &numero)
{
    AccesEnregs acces;
    EnregIngredient lu;
    // When nothing matches, numero is -1 but the returned record is the last one the search read,
    // so callers must test numero before using it.
    numero = rechercheDichotomique(acces, ZonesIngredients.PremierGroupe, ZonesIngredients.DernierGroupe,
                                   double(groupe), [](const EnregIngredient &e) { return double(e.GROUPE); }, lu);
    return lu;
}

EnregIngredient ChercheGroupeParNom(const QString &nom, int &numero)
{
    numero = -1;
    if (nom.isEmpty() || ZonesIngredients.PremierGroupe < 1)
        return {};
    const QString cherche = Majuscules(nom);
    AccesEnregs acces;
    // A linear scan, because groups are sorted by number and not by name. Inactive groups are
    // found as well.
    for (int k = ZonesIngredients.PremierGroupe; k <= ZonesIngredients.DernierGroupe; ++k) {
        EnregIngredient e = acces.lit(k);
        if (e.ESTGROUPE && !e.ESTSYNO && Majuscules(e.NOMAFFICHE) == cherche) {
            numero = k;
            return e;
        }
    }
    return {};
}

EnregIngredient ChercheIngredientParNom(const QString &nom, int &numero)
{
    numero = -1;
    const QString cherche = Majuscules(nom);
    AccesEnregs acces;
    for (int k = 1; k <= NbIngredients; ++k) {
        EnregIngredient e = acces.lit(k);
        // Groups are not excluded, so a group with this displayed name matches too; in a sorted
        // base it comes before any ingredient and is the one returned.
        if (e.ACTIF && !e.ESTDOSE && !e.ESTSYNO && Majuscules(e.NOMAFFICHE) == cherche) {
            numero = k;
            return e;
        }
    }
    return {};
}

// Tells whether an active ingredient or synonym already uses either name, in its singular or its
// plural. The record numbered propre is skipped so that it does not clash with itself; apresPropre
// limits the search to the records after it.
bool ExisteNomIngredient(const QString &singulier, const QString &pluriel, int propre, bool apresPropre)
{
    const QString s = Majuscules(singulier);
    const QString p = Majuscules(pluriel);
    AccesEnregs acces;
    for (int k = apresPropre ? propre + 1 : 1; k <= NbIngredients; ++k) {
        if (k == propre)
            continue;
        const EnregIngredient e = acces.lit(k);
        if (!e.ACTIF || e.ESTDOSE || (e.ESTGROUPE && !e.ESTSYNO))
            continue;
        const QString es = Majuscules(e.NOMSING);
        const QString ep = Majuscules(e.NOMPLUR);
        // An empty plural is left out of the comparison, otherwise it would match every record
        // that has no plural.
        if ((!p.isEmpty() && (p == ep || p == es)) || s == es || s == ep)
            return true;
    }
    return false;
}

namespace {
// Records attached to r inside a zone: the one the binary search finds, then downward, then upward.
void listeRattaches(int r, ListeAuto &liste, bool inclureInactifs, int premier, int dernier)
{
    AccesEnregs acces;
    EnregIngredient lu;
    const int m = rechercheDichotomique(acces, premier, dernier, double(r),
                                        [](const EnregIngredient &e) { return double(e.RATTACHE); }, lu);
    if (m < 0)
        return;
    // The search leaves record m in lu, so it need not be read again.
    if (passeFiltre(lu, inclureInactifs))
        liste.AjoutElement(NombreSigne(m));
    // Records attached to r are contiguous in a sorted zone, so the first different RATTACHE ends
    // the walk; an inactive one is merely skipped. In zone 38..50 with matches at 39..42, the
    // search probes 44 then 40, and the list receives 40, 39, 41, 42.
    for (int k = m - 1; k >= premier; --k) {
        const EnregIngredient e = acces.lit(k);
        if (e.RATTACHE != r)
            break;
        if (passeFiltre(e, inclureInactifs))
            liste.AjoutElement(NombreSigne(k));
    }
    for (int k = m + 1; k <= dernier; ++k) {
        const EnregIngredient e = acces.lit(k);
        if (e.RATTACHE != r)
            break;
        if (passeFiltre(e, inclureInactifs))
            liste.AjoutElement(NombreSigne(k));
    }
}
}

void ListeDosesIngredient(int r, ListeAuto &liste, bool inclureInactifs)
{
    // If the base has no dose, PremierDose is 0, the search returns -1 and the list is left as it
    // was.
    listeRattaches(r, liste, inclureInactifs, ZonesIngredients.PremierDose, ZonesIngredients.DernierDose);
}

void ListeSynonymesIngredient(int r, ListeAuto &liste, bool inclureInactifs)
{
    listeRattaches(r, liste, inclureInactifs, ZonesIngredients.PremierSynonyme, ZonesIngredients.DernierSynonyme);
}

void ListeSousGroupes(int g, ListeAuto &liste, bool inclureInactifs)
{
    if (ZonesIngredients.PremierGroupe < 1)
        return;
    AccesEnregs acces;
    // Lists the direct sub-groups and does not descend further. The zone is sorted on GROUPE, not
    // on SOUSGROUPE, so it has to be read in full.
    for (int k = ZonesIngredients.PremierGroupe; k <= ZonesIngredients.DernierGroupe; ++k) {
        const EnregIngredient e = acces.lit(k);
        if (passeFiltre(e, inclureInactifs) && e.ESTGROUPE && !e.ESTSYNO && e.SOUSGROUPE == float(g))
            liste.AjoutElement(NombreSigne(k));
    }
}

// Climbs from a group to its root, SOUSGROUPE giving the number of the parent. The return value is
// the root's group number, whereas the list receives record numbers, starting with the group
// itself. On failure it shows a message, returns -1 and leaves in the list whatever was climbed.
int GroupeLePlusEleve(float groupe, ListeAuto *liste)
{
    AccesEnregs acces;
    const int premier = ZonesIngredients.PremierGroupe, dernier = ZonesIngredients.DernierGroupe;
    float cherche = groupe;
    // A chain longer than the group zone loops back on itself: it is reported like a broken one.
    const int maxPas = premier >= 1 ? dernier - premier + 2 : 1;
    for (int pas = 0; pas < maxPas; ++pas) {
        EnregIngredient lu;
        const int m = rechercheDichotomique(acces, premier, dernier, double(cherche),
                                            [](const EnregIngredient &e) { return double(e.GROUPE); }, lu);
        if (m < 0)
            break;
        if (liste)
            liste->AjoutElement(QString::number(m));
        if (EstGroupeRacine(lu))
            return int(std::nearbyint(lu.GROUPE));
        cherche = lu.SOUSGROUPE;
    }
    MsgBox(QStringLiteral("Groupe le plus élevé non trouvé !"), IconeMessage::Exclamation);
    return -1;
}

// Builds a text key from the chain of groups and the displayed name. An ingredient outside any
// group gives its name between two slashes.
QString CleIngredient(const EnregIngredient &e, const std::function<QString(int numero)> &nomAffiche)
{
    QString groupes;
    if (e.GROUPE > 0) {
        ListeAuto chaine;
        GroupeLePlusEleve(e.GROUPE, &chaine);
        AccesEnregs acces;
        for (int c = 0; c < chaine.NbElementsListe(); ++c) {
            const int g = chaine.RenvoieElement(c).toInt();
            // The chain runs from the nearest group up to the root, so each name is put in front.
            // For Citron in Agrumes under Fruits, the text grows from (Agrumes) to
            // (Fruits)(Agrumes), and the key is /(Fruits)(Agrumes)Citron/.
            groupes = QLatin1Char('(') + (nomAffiche ? nomAffiche(g) : acces.lit(g).NOMAFFICHE) + QLatin1Char(')')
                      + groupes;
        }
    }
    return QLatin1Char('/') + groupes + e.NOMAFFICHE + QLatin1Char('/');
}

namespace {
void listeGroupe(int g, ListeAuto &liste, bool inclureInactifs, bool selectionnes, bool defaut, bool membres)
{
    // Members include synonyms and doses, which lie outside the ingredient zone, so that mode
    // reads the whole base.
    int premier = 1, dernier = NbIngredients;
    if (!membres) {
        premier = ZonesIngredients.PremierIngredient;
        dernier = ZonesIngredients.DernierIngredient;
        if (premier < 1)
            return;
    }
    AccesEnregs acces;
    for (int k = premier; k <= dernier; ++k) {
        const EnregIngredient e = acces.lit(k);
        if (!passeFiltre(e, inclureInactifs) || e.GROUPE != float(g))
            continue;
        if (membres ? e.ESTGROUPE : !EstIngredientSimple(e))
            continue;
        if (selectionnes && !(e.EtatIngredient > 0))
            continue;
        if (defaut && !e.DEFAUT)
            continue;
        liste.AjoutElement(NombreSigne(k));
    }
}

void nomsGroupe(AccesEnregs &acces, int g, ListeAuto &liste, QList<int> &chemin)
{
    if (chemin.contains(g))
        return; // a sub-group chain that loops back on itself
    // Holds the groups open on the current branch, not all those visited: a repeat here means that
    // the recursion has come back to one of its own ancestors.
    chemin.append(g);
    for (int k = 1; k <= NbIngredients; ++k) {
        const EnregIngredient e = acces.lit(k);
        if (!e.ACTIF || e.ESTDOSE || e.ESTSYNO)
            continue;
        if (!e.ESTGROUPE) {
            if (e.GROUPE == float(g))
                liste.AjoutElement(e.NOMAFFICHE);
        } else if (e.SOUSGROUPE == float(g)) {
            liste.AjoutElement(e.NOMAFFICHE);
            // The sub-group's name is added before its contents, giving a depth-first list. The
            // recursion needs its group number, not the record number k.
            nomsGroupe(acces, int(std::nearbyint(e.GROUPE)), liste, chemin);
        }
    }
    // Taken off on the way out, so that a group met again on another branch is still expanded.
    chemin.removeLast();
}
}

void ListeIngredientsGroupe(int g, ListeAuto &liste, bool inclureInactifs, bool selectionnesSeulement,
                            bool defautSeulement)
{
    listeGroupe(g, liste, inclureInactifs, selectionnesSeulement, defautSeulement, false);
}

void ListeMembresGroupe(int g, ListeAuto &liste, bool inclureInactifs, bool selectionnesSeulement,
                        bool defautSeulement)
{
    listeGroupe(g, liste, inclureInactifs, selectionnesSeulement, defautSeulement, true);
}

void ListeNomsGroupe(int g, ListeAuto &liste)
{
    AccesEnregs acces;
    QList<int> chemin;
    nomsGroupe(acces, g, liste, chemin);
}

// ---- Holding the base in memory ----

LotIngredients::LotIngredients()
{
    // Only the outermost batch loads the file; nested ones share its copy and cost nothing more.
    if (g_profondeurLot++ == 0) {
        auto inst = std::make_unique<InstantaneIngredients>();
        litFichierEntier(inst->enregs);
        inst->generation = ++g_generation;
        g_instantane = std::move(inst);
    }
}

LotIngredients::~LotIngredients()
{
    // The copy is dropped with the last batch. Nothing has to be saved at this point, as the write
    // functions have already updated the file.
    if (--g_profondeurLot == 0)
        g_instantane.reset();
}

// Null outside a batch. The pointer belongs to the batch and becomes invalid when the outermost
// one ends.
const InstantaneIngredients *InstantaneActif() { return g_instantane.get(); }

quint64 GenerationBaseIngredients() { return g_generation; }
quint64 EcrituresBaseIngredients() { return g_ecritures; }

namespace {
// One sorting pass: the records put in the order of their keys as they stand (equal keys keep their order),
// then RATTACHE and NUMDEFAUT renumbered to where the records they name went. ordre receives, for each
// new place, the index the record had before; the result is the number of records whose place changed.
int passeTriIngredients(std::vector<EnregIngredient> &enregs, std::vector<int> &ordre)
{
    const int n = int(enregs.size());
    // The zone numbers reproduce the order that doitPreceder defines: 0 groups, 1 grouped
    // ingredients, 2 ungrouped ones, 3 synonyms, 4 doses. The two must change together, or sorting
    // and placing would disagree.
    struct Cle {
        int zone;
        double numero;
        QString nom;
    };
    std::vector<Cle> cles;
    cles.reserve(size_t(n));
    for (const EnregIngredient &e : enregs) {
        if (e.ESTDOSE)
            cles.push_back({4, double(e.RATTACHE), Majuscules(e.NOMSING)});
        else if (e.ESTSYNO)
            cles.push_back({3, double(e.RATTACHE), Majuscules(e.NOMSING)});
        else if (e.ESTGROUPE)
            cles.push_back({0, double(e.GROUPE), QString()});
        else if (e.GROUPE > 0)
            cles.push_back({1, double(e.GROUPE), Majuscules(e.NOMAFFICHE)});
        else
            cles.push_back({2, 0, Majuscules(e.NOMAFFICHE)});
    }
    ordre.assign(static_cast<size_t>(n), 0);
    std::iota(ordre.begin(), ordre.end(), 0);
    std::stable_sort(ordre.begin(), ordre.end(), [&cles](int a, int b) {
        const Cle &x = cles[size_t(a)], &y = cles[size_t(b)];
        if (x.zone != y.zone)
            return x.zone < y.zone;
        if (x.numero != y.numero)
            return x.numero < y.numero;
        return x.nom < y.nom; // character codes, as the file's order compares them
    });
    // Record numbers are 1-based: nouveau[old] = new number.
    std::vector<int> nouveau(size_t(n) + 1, 0);
    int deplaces = 0;
    for (int k = 0; k < n; ++k) {
        // Inverts ordre and shifts it to 1-based numbers. With ordre 2, 0, 1 the third record
        // comes first, so nouveau[3] is 1, nouveau[1] is 2 and nouveau[2] is 3.
        nouveau[size_t(ordre[size_t(k)]) + 1] = k + 1;
        if (ordre[size_t(k)] != k)
            ++deplaces;
    }
    // Returns before anything is rewritten, which gives TrieEnregsIngredients its signal to stop.
    if (deplaces == 0)
        return 0;
    // A reference outside 1..n names no record in this set and is kept as it is.
    auto renumerote = [&](int v) { return v >= 1 && v <= n ? nouveau[size_t(v)] : v; };
    std::vector<EnregIngredient> tries;
    tries.reserve(size_t(n));
    for (int k : ordre) {
        EnregIngredient e = enregs[size_t(k)];
        if (e.ESTSYNO || e.ESTDOSE)
            e.RATTACHE = renumerote(e.RATTACHE);
        else if (e.ESTGROUPE && e.NUMDEFAUT > 0)
            e.NUMDEFAUT = renumerote(e.NUMDEFAUT);
        tries.push_back(std::move(e));
    }
    enregs = std::move(tries);
    return deplaces;
}
}

// Sorts the records in memory without touching the file. The result adds up the moves of all
// passes, so a record moved twice counts twice, and 0 means that the order was already right.
// origine receives, for each final index, the starting index, both counted from 0.
int TrieEnregsIngredients(std::vector<EnregIngredient> &enregs, std::vector<int> *origine)
{
    // Synonyms and doses are sorted on the number of the record they are attached to, which a pass changes
    // when it moves that record: passes repeat until one moves nothing. A sound base needs at most three;
    // the bound only stops a base whose synonyms are attached to synonyms from going round for ever.
    std::vector<int> depuisDebut(enregs.size());
    std::iota(depuisDebut.begin(), depuisDebut.end(), 0);
    int deplaces = 0;
    std::vector<int> ordre;
    for (int passes = 0; passes < 64; ++passes) {
        const int passe = passeTriIngredients(enregs, ordre);
        if (passe == 0)
            break;
        deplaces += passe;
        std::vector<int> compose(ordre.size());
        // Chains this pass onto the earlier ones. If they gave 2, 0, 1 and this pass gives 1, 0,
        // 2, the result is 0, 2, 1.
        for (size_t k = 0; k < ordre.size(); ++k)
            compose[k] = depuisDebut[size_t(ordre[k])];
        depuisDebut = std::move(compose);
    }
    if (origine)
        *origine = std::move(depuisDebut);
    return deplaces;
}

QByteArray OctetsBaseIngredients(const std::vector<EnregIngredient> &enregs)
{
    QByteArray octets;
    octets.reserve(qsizetype(enregs.size()) * TailleEnregIngredient);
    for (const EnregIngredient &e : enregs)
        octets += EncodeEnregIngredient(e);
    return octets;
}

// To be called after the file has been replaced with these records: it brings the batch copy into
// line and records the write. NbIngredients and the zones are not updated here.
void BaseIngredientsRemplacee(const std::vector<EnregIngredient> &enregs)
{
    if (g_instantane)
        g_instantane->enregs = enregs;
    marqueEcriture();
}

bool RemplaceBaseIngredients(const std::vector<EnregIngredient> &enregs)
{
    // The copy and the counters change only once the file has been replaced, so a failure leaves
    // them matching the old content.
    if (!donnees::RemplaceContenuFichier(cheminBase(), OctetsBaseIngredients(enregs)))
        return false;
    BaseIngredientsRemplacee(enregs);
    return true;
}
