// The content index Tmp\IndexTxtRecette.tmp: the walk of the text file from frame to frame (in pieces side
// by side for a large file, begun ahead at start-up), the records added after appends, the full rebuild
// and what it does with a corrupt item, and the indexes installed after a whole-store rewrite.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/CadreTexte.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettesInterne.h"
#include "recipes/Rapport.h"
#include "shared/FonctionsFichier.h"
#include "shared/Tranches.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

namespace {

// Walks the items of Recettes2.dat from offset depart while they begin before arret (longueur: the file's
// length); calls rappel(position0, taille) per item. *suite receives where the walk stopped: the first item
// at or after arret (longueur at the end of the file), or the offset of a corrupt item. False at a corrupt
// item or a read error (*suite then -1). The file is read a megabyte at a time with plain reads (a
// streaming copy is faster than jumping through a mapping from header to header, and memory stays small
// on any size of store); only the headers matter, so a block starts at the next item's header.
template <class Rappel>
bool parcourtTextes(const FichierBrut &f, qint64 depart, qint64 arret, qint64 longueur, qint64 *suite, Rappel &&rappel)
{
    constexpr qint64 kBloc = qint64(1) << 20;
    thread_local QByteArray tampon;
    if (tampon.size() < kBloc)
        tampon.resize(kBloc);
    qint64 p = depart;
    while (p < arret && p < longueur) {
        const qint64 n = std::min(kBloc, longueur - p);
        if (f.litA(p, tampon.data(), n) != n) {
            *suite = -1;
            return false;
        }
        const char *d = tampon.constData();
        const qint64 finBloc = p + n;
        qint64 q = p;
        while (q < arret && q < longueur) {
            // The header needs up to 8 bytes (fewer at the end of the file): read on when they are cut.
            const qint64 voulus = std::min<qint64>(8, longueur - q);
            if (finBloc - q < voulus)
                break;
            int h;
            qint64 b;
            if (!EnTeteTexteRecette(d + (q - p), voulus, h, b) || q + h + b > longueur) {
                *suite = q;
                return false;
            }
            rappel(q, h + b);
            q += h + b;
        }
        p = q;
    }
    *suite = p;
    return true;
}

template <class Rappel>
bool parcourtTextes(const FichierBrut &f, qint64 depart, qint64 longueur, Rappel &&rappel)
{
    qint64 suite;
    return parcourtTextes(f, depart, longueur, longueur, &suite, std::forward<Rappel>(rappel));
}

// A large text file is walked in pieces of at least this size, at most this many, on at most this many
// threads.
constexpr qint64 kMorceauTextesMin = qint64(4) << 20;
constexpr int kMorceauxTextesMax = 32;
constexpr int kFilsTextesMax = 8;
// A piece's walk begins where this many items in a row have valid headers.
constexpr int kSuiteValide = 4;

// Where the walk of a piece beginning at `debut` is started: the first offset from there at which
// kSuiteValide items in a row (or the items up to the end of the file) have valid headers. -1 when none
// is found in the first 256 KB: the piece is then walked only once its start is known.
qint64 departMorceau(const FichierBrut &f, qint64 debut, qint64 longueur)
{
    QByteArray t(qint64(256) << 10, Qt::Uninitialized);
    const qint64 n = f.litA(debut, t.data(), std::min<qint64>(t.size(), longueur - debut));
    if (n <= 0)
        return -1;
    const char *d = t.constData();
    for (qint64 s = 0; s < n; ++s) {
        if (d[s] != '(' && d[s] != '[')
            continue;
        qint64 q = s;
        int valides = 0;
        while (valides < kSuiteValide && q < n && debut + q < longueur) {
            const qint64 voulus = std::min<qint64>(8, longueur - (debut + q));
            int h;
            qint64 b;
            if (n - q < voulus || !EnTeteTexteRecette(d + q, voulus, h, b) || debut + q + h + b > longueur)
                break;
            q += h + b;
            ++valides;
        }
        if (valides == kSuiteValide || (valides > 0 && debut + q == longueur))
            return debut + s;
    }
    return -1;
}

// Every record of the content index for the texts of the file up to longueur, the end record not
// included. False at a corrupt item or a read error.
//
// A large file is cut into pieces walked side by side. A piece's walk starts at a guess (departMorceau);
// the pieces are then joined in order: when the walk of the pieces before reaches an item start that the
// guess of the next piece also passed through, the rest of that piece's walk is the walk itself, since a
// walk depends only on where it starts; otherwise the piece is walked again from there. The records are
// those of one walk from the start, whatever the texts hold.
bool enregistrementsTextes(const FichierBrut &textes, qint64 longueur, QByteArray &enregs, int &nb, qint64 &derniere)
{
    enregs.clear();
    enregs.reserve(std::min<qint64>(longueur / 64 + 1, qint64(64) << 20) * kEnregTexte);
    nb = 0;
    derniere = 0;
    const auto ajoute = [&](qint64 p, qint64 t) {
        char r[kEnregTexte];
        ecritEnregTexte(r, double(p + 1), double(t));
        enregs.append(r, kEnregTexte);
        ++nb;
        derniere = t;
    };
    const int nbMorceaux = int(std::clamp<qint64>(longueur / kMorceauTextesMin, 1, kMorceauxTextesMax));
    if (nbMorceaux == 1)
        return parcourtTextes(textes, 0, longueur, ajoute);

    struct alignas(64) Morceau {
        qint64 debut = 0, fin = 0;   // bytes of the file it covers
        std::vector<qint64> debuts;  // item starts its walk met, in order
        std::vector<qint64> tailles;
        qint64 suite = -1;           // where its walk stopped
        bool ok = false;
    };
    std::vector<Morceau> morceaux(static_cast<size_t>(nbMorceaux));
    for (int k = 0; k < nbMorceaux; ++k) {
        morceaux[size_t(k)].debut = longueur * k / nbMorceaux;
        morceaux[size_t(k)].fin = longueur * (k + 1) / nbMorceaux;
    }
    const auto marche = [&](Morceau &m) {
        const qint64 depart = m.debut == 0 ? 0 : departMorceau(textes, m.debut, longueur);
        if (depart < 0)
            return;
        m.debuts.reserve(size_t((m.fin - m.debut) / 512));
        m.tailles.reserve(size_t((m.fin - m.debut) / 512));
        m.ok = parcourtTextes(textes, depart, m.fin, longueur, &m.suite, [&](qint64 p, qint64 t) {
            m.debuts.push_back(p);
            m.tailles.push_back(t);
        });
    };
    RepartitTranches(nbMorceaux, FilsDisponibles(kFilsTextesMax),
                     [&](int k) { marche(morceaux[size_t(k)]); });

    qint64 p = 0; // the start of the next item of the one walk
    for (const Morceau &m : morceaux) {
        const auto it = std::lower_bound(m.debuts.begin(), m.debuts.end(), p);
        if (it != m.debuts.end() && *it == p) {
            for (size_t i = size_t(it - m.debuts.begin()); i < m.debuts.size(); ++i)
                ajoute(m.debuts[i], m.tailles[i]);
            // Its walk stopped at a corrupt item or a read error: so does the one walk.
            if (!m.ok)
                return false;
            p = m.suite;
        } else if (!parcourtTextes(textes, p, m.fin, longueur, &p, ajoute)) {
            return false;
        }
    }
    return p == longueur;
}

// The next offset from `depuis` on where a text begins whose frame reads, with the kSuiteValide - 1 after
// it (or all of them up to the end of the file); -1 when there is none. Looked for in windows that
// overlap, so that a run of texts cut by the end of one window is found whole in the next.
qint64 prochainTexteLisible(const FichierBrut &f, qint64 depuis, qint64 longueur)
{
    constexpr qint64 kPas = qint64(128) << 10; // half the window departMorceau looks through
    for (qint64 d = depuis; d < longueur; d += kPas) {
        const qint64 s = departMorceau(f, d, longueur);
        if (s >= 0)
            return s;
    }
    return -1;
}

// Where, inside [debut, arret), a text begins whose frame reads and ends exactly at fin: the text that
// begins at debut then took the start of it with a length that is too long. -1 when there is none (or the
// stretch is too long to be looked through).
qint64 cadreFinissantA(const FichierBrut &f, qint64 debut, qint64 arret, qint64 fin)
{
    constexpr qint64 kFenetreMax = qint64(4) << 20;
    if (arret - debut > kFenetreMax || fin - debut > kFenetreMax)
        return -1;
    const QByteArray t = f.litExactement(debut, fin - debut);
    if (t.size() != fin - debut)
        return -1;
    for (qint64 q = arret - 1; q > debut; --q) {
        int h;
        qint64 b;
        const qint64 i = q - debut;
        if ((t[i] == '(' || t[i] == '[') && EnTeteTexteRecette(t.constData() + i, t.size() - i, h, b) && q + h + b == fin)
            return q;
    }
    return -1;
}

// Where each text begins when the walk of the file stopped at a frame that does not read (enregs, nb: the
// records of the texts read before it): those texts, then each damaged stretch taken as one text, up to
// the next place where texts read again. debuts receives every start, then the end of the file;
// endommages the 0-based numbers of the texts to be framed again. Where the walk stopped, the frame of the
// text read last decided: when a frame inside that text reads and ends right where texts read again, the
// text read last took the start of the next with a length too long, and ends there instead (it is the
// one to frame again); otherwise the stretch may be the end of the text read last, cut by a length too
// short: joignables receives its number, for the caller to join it to the text before it when the texts
// outnumber the entries.
void decoupeTextesEndommages(const FichierBrut &f, qint64 longueur, const QByteArray &enregs, int nb,
                             std::vector<qint64> &debuts, std::vector<qint64> &endommages,
                             std::vector<qint64> &joignables)
{
    debuts.clear();
    endommages.clear();
    joignables.clear();
    for (int i = 0; i < nb; ++i)
        debuts.push_back(qint64(litEnregTexte(enregs.constData() + qint64(i) * kEnregTexte).Position) - 1);
    qint64 p = nb > 0 ? qint64(litEnregTexte(enregs.constData() + qint64(nb - 1) * kEnregTexte).Position) - 1
                            + qint64(litEnregTexte(enregs.constData() + qint64(nb - 1) * kEnregTexte).Taille)
                      : 0;
    while (p >= 0 && p < longueur) {
        const qint64 s = prochainTexteLisible(f, p + 1, longueur);
        const qint64 q = debuts.empty() ? -1 : cadreFinissantA(f, debuts.back(), p, s < 0 ? longueur : s);
        if (q >= 0) {
            const qint64 precedent = qint64(debuts.size()) - 1;
            if (endommages.empty() || endommages.back() != precedent)
                endommages.push_back(precedent);
            debuts.push_back(q);
        } else {
            if (!debuts.empty())
                joignables.push_back(qint64(debuts.size()));
            endommages.push_back(qint64(debuts.size()));
            debuts.push_back(p);
        }
        if (s < 0)
            break;
        qint64 suite = longueur;
        parcourtTextes(f, s, longueur, longueur, &suite, [&debuts](qint64 q, qint64) { debuts.push_back(q); });
        p = suite;
    }
    debuts.push_back(longueur);
}

// Joins text j (a stretch taken as a text of its own) to the text before it, which is to be framed again
// around both; the numbers of the texts after it follow.
void joinsAuPrecedent(std::vector<qint64> &debuts, std::vector<qint64> &endommages, qint64 j)
{
    debuts.erase(debuts.begin() + j);
    std::vector<qint64> suite;
    for (const qint64 e : endommages) {
        const qint64 n = e >= j ? e - 1 : e;
        if (suite.empty() || suite.back() != n)
            suite.push_back(n);
    }
    endommages = std::move(suite);
}

// The frame length h with which "(" & (longueur - h) & ")" is exactly h bytes long, so that a damaged
// text of `longueur` bytes gets a frame again by rewriting only its first h bytes (two bytes changed at
// the start of a frame leave the body whole); 0 when none fits in a frame (8 bytes at most).
int cadreRefait(qint64 longueur)
{
    for (int h = 3; h <= 8; ++h)
        if (longueur >= h && h == 2 + QByteArray::number(longueur - h).size())
            return h;
    return 0;
}

// Writes the text file again with a frame around each damaged text (debuts, endommages as
// decoupeTextesEndommages gives them): its first bytes rewritten as a frame of its length when one fits,
// else its bytes framed as they are, in pieces as long as a frame allows. False (the file as it was) on
// any failure.
bool recadreTextes(const std::vector<qint64> &debuts, const std::vector<qint64> &endommages)
{
    constexpr qint64 kCorpsMax = 999999; // the longest body a frame of 8 bytes can say
    FichierBrut source;
    if (!source.ouvreLecture(CheminsFichiers.CheminRecettes2))
        return false;
    EcritureSure e(CheminsFichiers.CheminRecettes2);
    qint64 copie = 0; // bytes of the file written so far
    for (const qint64 i : endommages) {
        const qint64 a = debuts[size_t(i)], b = debuts[size_t(i) + 1];
        if (!e.copie(source, copie, a - copie))
            return false;
        const int h = cadreRefait(b - a);
        if (h > 0) {
            if (!e.ecrit(QByteArray("(") + QByteArray::number(b - a - h) + ")"))
                return false;
            copie = a + h;
            continue;
        }
        for (qint64 q = a; q < b; q += kCorpsMax) {
            const qint64 n = std::min(kCorpsMax, b - q);
            if (!e.ecrit(QByteArray("(") + QByteArray::number(n) + ")") || !e.copie(source, q, n))
                return false;
        }
        copie = b;
    }
    return e.copie(source, copie, source.taille() - copie) && e.valide();
}

// Damaged texts in the text file (debuts: where each text begins, then the end of the file; endommages:
// the 0-based numbers of the damaged ones). A text file that cannot be read is not a damaged one: the
// program says so and stops, restoring nothing over it. With backups whose texts all read, the damaged
// pair is kept aside and the backups restored, and the program ends. With no such backup, the texts are
// kept: the store is kept aside, a message names the damaged texts, each gets a frame again around its
// bytes, and the content index is rebuilt (its count returned), so that no later start finds the same
// damage again.
int reprendTextesEndommages(const std::vector<qint64> &debuts, const std::vector<qint64> &endommages)
{
    g_textesEndommages = {};
    const QString &chemin = CheminsFichiers.CheminRecettes2;
    const LectureFichier etat = EtatLectureFichier(chemin);
    if (etat != LectureFichier::Lisible)
        ArretFichierIllisible(chemin, etat);
    if (SauvegardeRecettesLisible()) {
        MsgBox(QStringLiteral("Erreur lors de la création de l'index : le fichier recette est corrompu !"),
               IconeMessage::Critique, BoutonsMessage::Ok);
        RecupereSauvegarde(true);
    }
    constexpr qsizetype kNommes = 20;
    QStringList numeros;
    for (qsizetype k = 0; k < qsizetype(endommages.size()) && k < kNommes; ++k)
        numeros << QString::number(endommages[size_t(k)] + 1);
    if (qsizetype(endommages.size()) > kNommes)
        numeros << QStringLiteral("et ") + QString::number(qsizetype(endommages.size()) - kNommes)
                       + QStringLiteral(" autres");
    const bool un = endommages.size() == 1;
    const QString message =
        QStringLiteral("Le fichier des textes de recettes ") + QDir::toNativeSeparators(chemin)
        + QStringLiteral(" est endommagé, et aucune copie de sauvegarde intacte ne peut le remplacer.\r\n")
        + (un ? QStringLiteral("Le texte de la recette n° ") : QStringLiteral("Les textes des recettes n° "))
        + numeros.join(QStringLiteral(", "))
        + (un ? QStringLiteral(" a été remis en état tel qu'il a pu être lu : vérifiez-le.")
              : QStringLiteral(" ont été remis en état tels qu'ils ont pu être lus : vérifiez-les."));
    // The texts framed again read whole; should the rebuild below still find damage, the program stops
    // rather than going round.
    static bool enCours = false;
    QString conserves;
    if (enCours || !ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, conserves, nullptr, true)) {
        MsgBox(message + QStringLiteral("\r\n\r\n") + conserves + QStringLiteral("\r\n\r\nMijotin va s'arrêter."),
               IconeMessage::Critique, BoutonsMessage::Ok);
        TermineProgramme(1);
    }
    MsgBox(message + (conserves.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + conserves),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
    oublieIndexAvance();
    oublieEtatIndex();
    g_copieTexte = {};
    if (!recadreTextes(debuts, endommages)) {
        SignaleEchecEcriture(chemin);
        TermineProgramme(1);
    }
    enCours = true;
    const struct Fin {
        ~Fin() { enCours = false; }
    } fin;
    return CreeIndexRecettes();
}

// The walk of the text file begun ahead on a worker thread (PrepareIndexRecettes). Kept for the whole run,
// never destroyed: a walk still running when the process ends reads only its own file and buffer.
struct IndexTexteAvance {
    std::thread fil;
    IdentiteFichier textes; // the file it walks, as it was when the walk began
    QByteArray enregs;
    int nb = 0;
    qint64 derniere = 0;
    bool ok = false;
    bool echoue = false; // the walk ended on an exception: it is made again when the index is asked for
};

IndexTexteAvance &indexAvance()
{
    static IndexTexteAvance *a = new IndexTexteAvance;
    return *a;
}

// Waits for the walk begun ahead and forgets it; true, with its result, when it walked the text file as
// it is now (id).
bool prendIndexAvance(const IdentiteFichier &id, QByteArray &enregs, int &nb, qint64 &derniere, bool &ok)
{
    IndexTexteAvance &a = indexAvance();
    if (!a.fil.joinable())
        return false;
    a.fil.join();
    const bool meme = a.textes.existe && a.textes == id && !a.echoue;
    if (meme) {
        enregs = std::move(a.enregs);
        nb = a.nb;
        derniere = a.derniere;
        ok = a.ok;
    }
    a.enregs = QByteArray();
    return meme;
}

// Replaces the content index with these records (the end record included) of nb texts, the last of size
// derniere, for the text file idTextes; the copy in memory and what the index covers follow. prete: the
// records' work file, already written and flushed, renamed into place (nullptr: written now), its folder
// flushed by the caller when dossierSynchronise is false. False when the file could not be written (after
// the message).
bool installeIndexTexte(const QByteArray &enregs, int nb, qint64 derniere, const IdentiteFichier &idTextes,
                        EcritureSure *prete = nullptr, bool dossierSynchronise = true)
{
    const QString &cheminIndex = CheminsFichiers.CheminIndexTxtRecette;
    oublieEtatIndex();
    if (!(prete ? prete->valide(dossierSynchronise) : RemplaceContenuFichier(cheminIndex, enregs))) {
        g_copieTexte = {};
        SignaleEchecEcriture(cheminIndex);
        return false;
    }
    chargeCopieTexte(enregs, idTextes);
    g_etatIndex.valide = true;
    g_etatIndex.index = IdentiteDe(cheminIndex);
    g_etatIndex.textes = idTextes;
    g_etatIndex.couvert = idTextes.taille;
    g_etatIndex.nb = nb;
    g_etatIndex.tailleDerniere = derniere;
    return true;
}

// The content index's records for texts starting at debuts (0-based, then the end of the last), the end
// record included; derniere receives the size of the last text.
QByteArray enregsIndexTexte(const std::vector<qint64> &debuts, qint64 &derniere)
{
    const size_t nb = debuts.size() - 1;
    QByteArray enregs((qint64(nb) + 1) * kEnregTexte, Qt::Uninitialized);
    derniere = 0;
    for (size_t i = 0; i < nb; ++i) {
        derniere = debuts[i + 1] - debuts[i];
        ecritEnregTexte(enregs.data() + qint64(i) * kEnregTexte, double(debuts[i] + 1), double(derniere));
    }
    ecritEnregTexte(enregs.data() + qint64(nb) * kEnregTexte, double(debuts.back() + 1), double(derniere));
    return enregs;
}

// True when the last count walked the entry file as it is now, and found NbRecettes whole entries.
bool compteConnu()
{
    return g_debuts.valide && g_debuts.fichier == IdentiteDe(CheminsFichiers.CheminRecettes)
           && g_debuts.lignes == qint64(NbRecettes) * 6;
}

// Where text n ends (0-based offset just past it) from the records of a walk; 0 for n = 0.
qint64 finTexte(const QByteArray &enregs, int n)
{
    if (n <= 0)
        return 0;
    const EnregIndexTexte r = litEnregTexte(enregs.constData() + qint64(n - 1) * kEnregTexte);
    return qint64(r.Position) - 1 + qint64(r.Taille);
}

int creeIndexComplet(FichierBrut &textes, const IdentiteFichier &idTextes)
{
    const qint64 longueur = idTextes.taille;
    // Damage the start-up check found in this very file: where its texts begin is known from the index
    // it checked, which a walk through a damaged frame could not find again.
    if (g_textesEndommages.valide && g_textesEndommages.textes == idTextes) {
        const TextesEndommages d = std::move(g_textesEndommages);
        textes.ferme();
        oublieIndexAvance();
        return reprendTextesEndommages(d.debuts, d.endommages);
    }
    QByteArray enregs;
    int nb = 0;
    qint64 derniere = 0;
    bool ok = false;
    // The walk begun ahead, when it walked this very file; otherwise the file is walked now.
    if (!prendIndexAvance(idTextes, enregs, nb, derniere, ok))
        ok = enregistrementsTextes(textes, longueur, enregs, nb, derniere);
    if (!ok) {
        // The walk stopped where the item after its last record should begin.
        const EnregIndexTexte dernier = nb > 0 ? litEnregTexte(enregs.constData() + qint64(nb - 1) * kEnregTexte)
                                               : EnregIndexTexte{1, 0};
        const qint64 arret = qint64(dernier.Position) - 1 + qint64(dernier.Taille);
        // Bytes that are no text, after the texts of every recipe the entry file counts: they belong to
        // no recipe and are cut off (the store kept aside first), instead of the store being replaced.
        bool illisible = false;
        if (nb >= NbRecettes && compteConnu() && arret < longueur) {
            char tete[8];
            const qint64 voulus = std::min<qint64>(8, longueur - arret);
            int h;
            qint64 b;
            illisible = textes.litA(arret, tete, voulus) == voulus
                        && !(EnTeteTexteRecette(tete, voulus, h, b) && arret + h + b <= longueur);
        }
        std::vector<qint64> debuts, endommages, joignables;
        if (!illisible) {
            decoupeTextesEndommages(textes, longueur, enregs, nb, debuts, endommages, joignables);
            // More texts than the entries counted: the stretches that may end the text before them are joined
            // to it, last first, one per text too many.
            qint64 surplus = compteConnu() ? qint64(debuts.size()) - 1 - NbRecettes : 0;
            for (auto j = joignables.rbegin(); surplus > 0 && j != joignables.rend(); ++j, --surplus)
                joinsAuPrecedent(debuts, endommages, *j);
        }
        textes.ferme();
        if (illisible) {
            const qint64 fin = finTexte(enregs, NbRecettes);
            retireFinTextes(fin, QStringLiteral("Le fichier des textes de recettes ")
                                     + QDir::toNativeSeparators(CheminsFichiers.CheminRecettes2)
                                     + QStringLiteral(" se termine par ") + QString::number(longueur - fin)
                                     + QStringLiteral(" octets qui n'appartiennent à aucune recette : ils vont en être "
                                                      "retirés."));
            return CreeIndexRecettes();
        }
        return reprendTextesEndommages(debuts, endommages);
    }
    char fin[kEnregTexte];
    ecritEnregTexte(fin, double(longueur + 1), double(derniere));
    enregs.append(fin, kEnregTexte);
    installeIndexTexte(enregs, nb, derniere, idTextes);
    NoteTextesEntiers(idTextes);
    return nb;
}
} // namespace

namespace donnees::magasin {
// Waits for the walk begun ahead, if any, and forgets it.
void oublieIndexAvance()
{
    IndexTexteAvance &a = indexAvance();
    if (a.fil.joinable())
        a.fil.join();
    a.enregs = QByteArray();
}
} // namespace donnees::magasin

bool TextesLisibles(const QString &chemin, int *nb)
{
    FichierBrut f;
    const qint64 longueur = f.ouvreLecture(chemin) ? f.taille() : -1;
    if (longueur < 0)
        return false;
    QByteArray enregs;
    int n = 0;
    qint64 derniere = 0;
    const bool ok = enregistrementsTextes(f, longueur, enregs, n, derniere);
    if (nb)
        *nb = n;
    return ok;
}

bool TextesMagasinEntiers()
{
    const IdentiteFichier id = IdentiteDe(CheminsFichiers.CheminRecettes2);
    if (textesVusEntiers(id))
        return true;
    if (!TextesLisibles(CheminsFichiers.CheminRecettes2))
        return false;
    if (IdentiteDe(CheminsFichiers.CheminRecettes2) == id)
        NoteTextesEntiers(id);
    return true;
}

void PrepareIndexRecettes()
{
    oublieIndexAvance();
    IndexTexteAvance &a = indexAvance();
    a.echoue = false;
    FichierBrut textes;
    if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2))
        return;
    a.textes = IdentiteDe(CheminsFichiers.CheminRecettes2);
    if (!a.textes.existe)
        return;
    try {
        a.fil = std::thread([&a, f = std::move(textes), longueur = a.textes.taille]() mutable {
            // Memory or threads refused to the walk ahead leave it to the calling thread, whose own
            // failure then reaches the program's handler instead of ending the process from here.
            try {
                a.ok = enregistrementsTextes(f, longueur, a.enregs, a.nb, a.derniere);
            } catch (...) {
                a.enregs = QByteArray();
                a.echoue = true;
            }
        });
    } catch (const std::system_error &) {
        // No thread to be had: the walk is made when the index is asked for, on the calling thread.
    }
}

int CreeIndexRecettes()
{
    const QString &cheminIndex = CheminsFichiers.CheminIndexTxtRecette;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;
    FichierBrut textes;
    if (!textes.ouvreLecture(cheminTextes)) {
        const LectureFichier etat = EtatLectureFichier(cheminTextes);
        if (etat != LectureFichier::Absent)
            ArretFichierIllisible(cheminTextes, etat);
        // No text file: no texts.
        QByteArray r(kEnregTexte, '\0');
        ecritEnregTexte(r.data(), 1, 0);
        RemplaceContenuFichier(cheminIndex, r);
        oublieEtatIndex();
        g_copieTexte = {};
        return 0;
    }
    const IdentiteFichier idTextes = IdentiteDe(cheminTextes);
    const qint64 longueur = idTextes.taille;

    // Only texts were appended since the index was written: add their records.
    if (g_etatIndex.valide && g_etatIndex.textes == idTextes && IdentiteDe(cheminIndex) == g_etatIndex.index
        && longueur >= g_etatIndex.couvert) {
        QByteArray nouveaux;
        int nb = g_etatIndex.nb;
        qint64 derniere = g_etatIndex.tailleDerniere;
        const bool ok = parcourtTextes(textes, g_etatIndex.couvert, longueur, [&](qint64 p, qint64 t) {
            char r[kEnregTexte];
            ecritEnregTexte(r, double(p + 1), double(t));
            nouveaux.append(r, kEnregTexte);
            ++nb;
            derniere = t;
        });
        // A bad item among the new bytes: the full walk below finds where, and what is to be done.
        if (!ok)
            return creeIndexComplet(textes, idTextes);
        char fin[kEnregTexte];
        ecritEnregTexte(fin, double(longueur + 1), double(derniere));
        nouveaux.append(fin, kEnregTexte);
        FichierBrut index;
        if (index.ouvreEcriture(cheminIndex) && index.ecritA(qint64(g_etatIndex.nb) * kEnregTexte, nouveaux)) {
            if (g_copieTexte.valide && g_copieTexte.enregs.size() == size_t(g_etatIndex.nb) + 1) {
                g_copieTexte.enregs.resize(size_t(g_etatIndex.nb));
                for (qint64 i = 0; i < nouveaux.size() / kEnregTexte; ++i)
                    g_copieTexte.enregs.push_back(litEnregTexte(nouveaux.constData() + i * kEnregTexte));
                g_copieTexte.donnees = idTextes;
            } else {
                g_copieTexte = {};
            }
            g_etatIndex.index = IdentiteDe(cheminIndex);
            g_etatIndex.couvert = longueur;
            g_etatIndex.nb = nb;
            g_etatIndex.tailleDerniere = derniere;
            return nb;
        }
        // The in-place update failed: rebuild the whole index below.
        oublieEtatIndex();
    }

    return creeIndexComplet(textes, idTextes);
}

void InstalleIndexRecettes(const std::vector<qint64> *debutsEntrees, const std::vector<qint64> *debutsTextes)
{
    IndexRecettesAVenir index(debutsEntrees, debutsTextes);
    index.installe();
}

IndexRecettesAVenir::IndexRecettesAVenir(const std::vector<qint64> *debutsEntrees,
                                         const std::vector<qint64> *debutsTextes)
    : m_entrees(debutsEntrees), m_textes(debutsTextes)
{
}

IndexRecettesAVenir::~IndexRecettesAVenir() = default;

void IndexRecettesAVenir::prepare()
{
    // Both work files written before either is flushed: the second flush then finds its bytes already on
    // their way to the disk with the first.
    if (m_entrees && !m_entrees->empty()) {
        m_titre = std::make_unique<EcritureSure>(CheminsFichiers.CheminIndexTitreRecette);
        remplitIndexTitre(*m_titre, *m_entrees, m_entrees->size() - 1);
    }
    bool contenuEcrit = false;
    if (m_textes && !m_textes->empty()) {
        m_enregsTextes = enregsIndexTexte(*m_textes, m_derniere);
        m_contenu = std::make_unique<EcritureSure>(CheminsFichiers.CheminIndexTxtRecette);
        contenuEcrit = m_contenu->ecrit(m_enregsTextes);
    }
    m_titrePret = m_titre && m_titre->prepare();
    m_contenuPret = contenuEcrit && m_contenu->prepare();
}

void IndexRecettesAVenir::installe()
{
    // The work files already flushed are renamed into place one after the other, and their folders
    // flushed once for both renames.
    QStringList aSynchroniser;
    const auto renomme = [&aSynchroniser](EcritureSure &e) {
        if (!e.valide(false))
            return false;
        const QString dossier = QFileInfo(e.cible()).absolutePath();
        if (!aSynchroniser.contains(dossier))
            aSynchroniser << dossier;
        return true;
    };
    const auto synchronise = [&aSynchroniser] {
        for (const QString &d : aSynchroniser)
            SynchroniseDossier(d);
    };
    if (m_textes) {
        const IdentiteFichier idTextes = IdentiteDe(CheminsFichiers.CheminRecettes2);
        // Anything but the texts named (bytes after the last one): the file itself decides.
        if (m_textes->empty() || idTextes.taille != m_textes->back()) {
            m_contenu.reset();
            CreeIndexRecettes();
        } else {
            if (!m_contenuPret) {
                m_contenu.reset();
                m_enregsTextes = enregsIndexTexte(*m_textes, m_derniere);
            }
            if (installeIndexTexte(m_enregsTextes, int(m_textes->size() - 1), m_derniere, idTextes, m_contenu.get(),
                                   false)
                && m_contenu)
                aSynchroniser << QFileInfo(m_contenu->cible()).absolutePath();
        }
        m_contenu.reset();
        m_enregsTextes = QByteArray();
    }
    if (m_entrees) {
        const IdentiteFichier idEntrees = IdentiteDe(CheminsFichiers.CheminRecettes);
        // Bytes after the last whole entry (a cut line) make records of their own: the full walk finds them.
        if (m_entrees->empty() || idEntrees.taille != m_entrees->back()) {
            m_titre.reset();
            ConstruitIndexTitre(false);
        } else if (m_titrePret) {
            if (!renomme(*m_titre)) {
                synchronise();
                SignaleEchecEcriture(CheminsFichiers.CheminIndexTitreRecette);
                return;
            }
            copieIndexTitre(*m_entrees, m_entrees->size() - 1, idEntrees);
            retientDebutsEntrees(*m_entrees, idEntrees);
        } else {
            m_titre.reset();
            ecritIndexTitre(*m_entrees, m_entrees->size() - 1, idEntrees);
            retientDebutsEntrees(*m_entrees, idEntrees);
        }
        m_titre.reset();
    }
    synchronise();
}

bool ParcourtTextesRecettes(const QString &chemin, const std::function<void(qint64 position, qint64 taille)> &rappel)
{
    FichierBrut f;
    if (!f.ouvreLecture(chemin))
        return false;
    const qint64 longueur = f.taille();
    return longueur >= 0 && parcourtTextes(f, 0, longueur, rappel);
}
