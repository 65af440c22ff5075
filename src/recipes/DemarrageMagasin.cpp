// The store at start-up: the count of the entries, the check of the index caches kept from the last run,
// and the repairs that bring texts and entries back in step.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/CadreTexte.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/LectureSuivie.h"
#include "recipes/MagasinRecettesInterne.h"
#include "recipes/Rapport.h"
#include "shared/GrandesPages.h"
#include "shared/Tranches.h"
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <unistd.h>
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

namespace donnees::magasin {
TextesEndommages g_textesEndommages;
IdentiteFichier g_textesEntiers;
}

namespace {
// The entry file's line ends in the bytes [a, b) of a tranche, as ParcourtLignes cuts lines (CR LF, lone
// CR or lone LF), read a block at a time through the tranche's buffer of kBlocLignes + 1 bytes. The line
// ends are found 64 bytes at a time from one CR mask and one LF mask per block (an LF right after a CR
// dropped), so that the entry file's short lines cost a few instructions each. With surFin, it is called
// with the position that follows each line end (the next line's start: past the LF of a CR LF, which may
// lie just past the tranche) in order; without it the ends are only counted. False on a read error.
constexpr qint64 kBlocLignes = qint64(128) << 10; // a multiple of 64: the masks' blocks follow one another

template <class SurFin>
bool finsDeLignes(const FichierBrut &f, qint64 a, qint64 b, qint64 taille, char *tampon, qint64 &fins,
                  SurFin &&surFin)
{
    fins = 0;
    quint64 crAvant = 0; // 1 when the byte before the block is a CR
    if (a > 0) {
        char avant;
        if (f.litA(a - 1, &avant, 1) != 1)
            return false;
        crAvant = avant == '\r';
    }
    for (qint64 base = a; base < b; base += kBlocLignes) {
        const qint64 n = std::min(kBlocLignes, b - base);
        // One byte more than the block when the file goes on: a CR at its end may be followed by an LF.
        const qint64 lus = std::min(n + 1, taille - base);
        if (f.litA(base, tampon, lus) != lus)
            return false;
        for (qint64 o = 0; o < n; o += 64) {
            quint64 cr, lf;
            MasquesOctets64(tampon + o, std::min<qint64>(64, n - o), '\r', '\n', cr, lf);
            quint64 m = cr | (lf & ~((cr << 1) | crAvant));
            crAvant = cr >> 63;
            if constexpr (std::is_same_v<std::decay_t<SurFin>, std::nullptr_t>) {
                fins += std::popcount(m);
            } else {
                while (m) {
                    const qint64 j = o + std::countr_zero(m);
                    m &= m - 1;
                    ++fins;
                    surFin(base + (tampon[j] == '\r' && j + 1 < lus && tampon[j + 1] == '\n' ? j + 2 : j + 1));
                }
            }
        }
    }
    return true;
}

// Counts the lines of the entry file (a last line without its end still counts) and notes where every
// sixth one begins, that is each entry's start. The file is cut into tranches shared among a few threads
// for a large file: a first pass counts each tranche's line ends, which tells each tranche the number of
// the first line it holds; a second pass notes the entry starts, each tranche into its own part of the
// table. Each tranche reads through a buffer of its own, kept for both passes, that stays in the
// processor's cache.
bool compteLignesEntrees(const FichierBrut &f, std::vector<qint64> &debuts, qint64 &lignes)
{
    debuts.clear();
    lignes = 0;
    const qint64 taille = f.taille();
    if (taille < 0)
        return false;
    if (taille == 0)
        return true;
    char dernier;
    if (f.litA(taille - 1, &dernier, 1) != 1)
        return false;
    // Tranches of whole blocks, 4 MB at least, 64 at most.
    const qint64 parTranche = std::max<qint64>(qint64(4) << 20, (taille / 64 + kBlocLignes - 1) / kBlocLignes * kBlocLignes);
    const int tranches = int((taille + parTranche - 1) / parTranche);
    const int fils = tranches == 1 ? 1 : FilsDisponibles(8);
    std::vector<std::unique_ptr<char[]>> tampons;
    tampons.resize(size_t(tranches));
    std::vector<qint64> fins(size_t(tranches), 0);
    std::atomic<bool> erreur{false};
    const auto bornes = [&](int k) { return std::pair(qint64(k) * parTranche, std::min(taille, qint64(k + 1) * parTranche)); };
    RepartitTranches(tranches, fils, [&](int k) {
        tampons[size_t(k)].reset(new char[size_t(kBlocLignes) + 1]);
        const auto [a, b] = bornes(k);
        if (!finsDeLignes(f, a, b, taille, tampons[size_t(k)].get(), fins[size_t(k)], nullptr))
            erreur = true;
    });
    if (erreur)
        return false;
    // Lines ended before each tranche.
    std::vector<qint64> avant(size_t(tranches), 0);
    qint64 total = 0;
    for (int k = 0; k < tranches; ++k) {
        avant[size_t(k)] = total;
        total += fins[size_t(k)];
    }
    const bool finDeLigne = dernier == '\r' || dernier == '\n';
    lignes = total + (finDeLigne ? 0 : 1);
    // Each entry begins after a sixth line end, but none begins at the file's end.
    const qint64 entrees = 1 + total / 6 - (finDeLigne && total % 6 == 0 ? 1 : 0);
    ReserveGrandesPages(debuts, size_t(entrees));
    debuts.resize(size_t(entrees));
    debuts[0] = 0;
    RepartitTranches(tranches, fils, [&](int k) {
        const auto [a, b] = bornes(k);
        qint64 ligne = avant[size_t(k)];
        int dansEntree = int(ligne % 6);
        qint64 vues;
        const bool lu = finsDeLignes(f, a, b, taille, tampons[size_t(k)].get(), vues, [&](qint64 suivant) {
            ++ligne;
            if (++dansEntree == 6) {
                dansEntree = 0;
                if (suivant < taille && ligne / 6 < entrees)
                    debuts[size_t(ligne / 6)] = suivant;
            }
        });
        // A file that changed between the passes does not give its count.
        if (!lu || vues != fins[size_t(k)])
            erreur = true;
    });
    return !erreur;
}

// The texts whose frames do not read as their content-index records say (each text a frame whose length
// and body fill exactly its record's size), as 0-based numbers in endommages. enregs: the n records and the
// end record, the texts end to end from byte 1 to the end of the file (as checked before). The file is
// read once, in tranches of records shared among a few threads for a large file, each read a megabyte at
// a time from its first text to its last one's end and no further, into its thread's buffer (LectureSuivie).
// A block begins at a text's frame, so only a frame cut by a block's end (at most 7 bytes) is read again.
// False on a read error.
bool cadresEndommages(const FichierBrut &textes, const std::vector<EnregIndexTexte> &enregs, qint64 n,
                      std::vector<qint64> &endommages)
{
    endommages.clear();
    if (n <= 0)
        return true;
    const qint64 longueur = qint64(enregs[size_t(n)].Position) - 1;
    constexpr qint64 kBloc = qint64(1) << 20;
    const int tranches = int(std::clamp<qint64>(longueur / (qint64(4) << 20), 1, 64));
    std::vector<std::vector<qint64>> trouves(static_cast<size_t>(tranches));
    std::atomic<bool> erreur{false};
    RepartitTranches(tranches, tranches == 1 ? 1 : FilsDisponibles(8), [&](int k) {
        const qint64 premier = n * k / tranches, dernier = n * (k + 1) / tranches;
        // Read no further than the tranche's last text, through the thread's own buffer.
        LectureSuivie lecture(textes, qint64(enregs[size_t(dernier)].Position) - 1, kBloc);
        for (qint64 i = premier; i < dernier && !erreur.load(std::memory_order_relaxed); ++i) {
            const qint64 p = qint64(enregs[size_t(i)].Position) - 1;
            const qint64 t = qint64(enregs[size_t(i)].Taille);
            const qint64 voulus = std::min<qint64>(8, t);
            const char *d = lecture.octets(p, voulus);
            if (!d) {
                erreur = true;
                return;
            }
            int h;
            qint64 b;
            if (!EnTeteTexteRecette(d, voulus, h, b) || h + b != t)
                trouves[size_t(k)].push_back(i);
        }
    });
    for (const std::vector<qint64> &t : trouves)
        endommages.insert(endommages.end(), t.begin(), t.end());
    return !erreur;
}

// The identity as Tmp\TextesEntiers.tmp keeps it: one line, device, inode, size and date in nanoseconds.
QByteArray texteIdentite(const IdentiteFichier &id)
{
    return QByteArray::number(quint64(id.dev)) + ' ' + QByteArray::number(quint64(id.ino)) + ' '
           + QByteArray::number(id.taille) + ' ' + QByteArray::number(id.modifNs) + "\r\n";
}

// The identity kept on disk; none (existe false) when the record is missing or does not read whole.
IdentiteFichier identiteRetenue()
{
    IdentiteFichier id;
    QByteArray c;
    if (!LitFichierEntier(CheminsFichiers.CheminTextesEntiers, c) || c.size() > 128 || !c.endsWith("\r\n"))
        return id;
    const QList<QByteArray> champs = c.chopped(2).split(' ');
    if (champs.size() != 4)
        return id;
    bool ok[4];
    id.dev = dev_t(champs[0].toULongLong(&ok[0]));
    id.ino = ino_t(champs[1].toULongLong(&ok[1]));
    id.taille = champs[2].toLongLong(&ok[2]);
    id.modifNs = champs[3].toLongLong(&ok[3]);
    id.existe = ok[0] && ok[1] && ok[2] && ok[3];
    return id;
}

// Writers of the record: the interface thread and the safety copy's worker.
std::mutex &verrouTextesEntiers()
{
    static std::mutex m;
    return m;
}

// The store could not be kept aside: nothing is repaired, the program ends with the files as they are.
[[noreturn]] void arretSansReparer(const QString &message, const QString &conserves)
{
    MsgBox(message + QStringLiteral("\r\n\r\n") + conserves + QStringLiteral("\r\n\r\nMijotin va s'arrêter."),
           IconeMessage::Critique, BoutonsMessage::Ok);
    TermineProgramme(1);
}
} // namespace

namespace donnees::magasin {
// Cuts Recettes2.dat after its first `fin` bytes, which belong to no recipe: the store is kept aside
// first, then the message is shown with where the copies are, then the file is rewritten through a work
// file. The content index is to be rebuilt by the caller. A file that cannot be rewritten ends the
// program (its message shown, the file as it was): the store cannot be used out of step.
void retireFinTextes(qint64 fin, const QString &message)
{
    QString conserves;
    if (!ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, conserves, nullptr, true))
        arretSansReparer(message, conserves);
    MsgBox(message + (conserves.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + conserves),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
    oublieIndexAvance();
    oublieEtatIndex();
    g_copieTexte = {};
    FichierBrut textes;
    EcritureSure e(CheminsFichiers.CheminRecettes2);
    if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2) || !e.copie(textes, 0, fin) || !e.valide()) {
        SignaleEchecEcriture(CheminsFichiers.CheminRecettes2);
        TermineProgramme(1);
    }
}
} // namespace donnees::magasin

bool ComptabiliseRecettes()
{
    AfficheLegendeDemarrage(QStringLiteral("Comptabilise les recettes"));
    NbRecettes = 0;
    g_debuts = {};
    FichierBrut f;
    if (!f.ouvreLecture(CheminsFichiers.CheminRecettes))
        return false;
    const IdentiteFichier id = IdentiteDe(CheminsFichiers.CheminRecettes);
    std::vector<qint64> debuts;
    qint64 lignes = 0;
    if (!compteLignesEntrees(f, debuts, lignes))
        return false;
    NbRecettes = int(std::min<qint64>(lignes / 6, INT_MAX));
    g_debuts.fichier = id;
    g_debuts.debuts = std::move(debuts);
    g_debuts.lignes = lignes;
    g_debuts.valide = true;
    return lignes % 6 == 0;
}

bool EntreesLisibles(const QString &chemin, qint64 *nb)
{
    FichierBrut f;
    std::vector<qint64> debuts;
    qint64 lignes = 0;
    if (!f.ouvreLecture(chemin) || !compteLignesEntrees(f, debuts, lignes))
        return false;
    if (nb)
        *nb = lignes / 6;
    return lignes % 6 == 0;
}

bool DebutsEntreesConnus(std::vector<qint64> &debuts)
{
    const size_t n = size_t(std::max(NbRecettes, 0));
    const IdentiteFichier id = IdentiteDe(CheminsFichiers.CheminRecettes);
    if (!g_debuts.valide || !(g_debuts.fichier == id) || g_debuts.lignes < qint64(n) * 6
        || g_debuts.debuts.size() < n)
        return false;
    debuts.assign(g_debuts.debuts.begin(), g_debuts.debuts.begin() + qsizetype(n));
    // The line after the last entry's ends it; without one, the file's end does.
    debuts.push_back(g_debuts.lignes > qint64(n) * 6 ? g_debuts.debuts[n] : id.taille);
    return true;
}

bool IndexRecettesConformes()
{
    const qint64 n = NbRecettes;
    if (n < 0)
        return false;
    const IdentiteFichier idEntrees = IdentiteDe(CheminsFichiers.CheminRecettes);
    const IdentiteFichier idTextes = IdentiteDe(CheminsFichiers.CheminRecettes2);

    // Title index: the entry starts of the count, one record each (without them the entry file changed).
    if (!g_debuts.valide || !(g_debuts.fichier == idEntrees) || g_debuts.debuts.size() < size_t(n))
        return false;
    // Each record against the one the start would write: its count and its characters, not the padding.
    // The records are cut into tranches shared among a few threads for a large store, each read a block
    // at a time, the copy kept for the run made on the way.
    constexpr qint64 kRecordsParBloc = 1 << 12;
    FichierBrut fichierIndex;
    if (!fichierIndex.ouvreLecture(CheminsFichiers.CheminIndexTitreRecette) || fichierIndex.taille() != n * kEnregTitre)
        return false;
    std::vector<qint64> positions;
    ReserveGrandesPages(positions, size_t(n));
    positions.resize(size_t(n));
    const int tranches = int(std::clamp<qint64>(n / (qint64(1) << 15), 1, 64));
    std::atomic<bool> differe{false};
    RepartitTranches(tranches, tranches == 1 ? 1 : FilsDisponibles(8), [&](int t) {
        const qint64 debut = n * t / tranches, fin = n * (t + 1) / tranches;
        std::unique_ptr<char[]> bloc(new char[size_t(std::min(kRecordsParBloc, fin - debut) * kEnregTitre)]);
        for (qint64 premier = debut; premier < fin && !differe.load(std::memory_order_relaxed); premier += kRecordsParBloc) {
            const qint64 k = std::min(kRecordsParBloc, fin - premier);
            if (fichierIndex.litA(premier * kEnregTitre, bloc.get(), k * kEnregTitre) != k * kEnregTitre) {
                differe = true;
                return;
            }
            for (qint64 j = 0; j < k; ++j) {
                const qint64 position = g_debuts.debuts[size_t(premier + j)] + 1;
                char attendu[24];
                attendu[0] = ' ';
                const size_t chiffres = size_t(std::to_chars(attendu + 1, attendu + sizeof attendu, position).ptr - attendu);
                const char *r = bloc.get() + j * kEnregTitre;
                if (qFromLittleEndian<quint16>(r) != chiffres || std::memcmp(r + 2, attendu, chiffres) != 0) {
                    differe = true;
                    return;
                }
                positions[size_t(premier + j)] = position;
            }
        }
    });
    if (differe)
        return false;
    g_copieTitre.valide = true;
    g_copieTitre.donnees = idEntrees;
    g_copieTitre.positions = std::move(positions);

    // Content index: the texts end to end, then the end record just past the file's last byte. Read
    // straight into the copy kept for the run, checked in the same pass.
    std::vector<EnregIndexTexte> enregs;
    if (!fichierIndex.ouvreLecture(CheminsFichiers.CheminIndexTxtRecette)
        || fichierIndex.taille() != (n + 1) * kEnregTexte)
        return false;
    ReserveGrandesPages(enregs, size_t(n + 1));
    enregs.resize(size_t(n + 1));
    if constexpr (std::endian::native == std::endian::little && sizeof(EnregIndexTexte) == kEnregTexte) {
        if (fichierIndex.litA(0, reinterpret_cast<char *>(enregs.data()), (n + 1) * kEnregTexte) != (n + 1) * kEnregTexte)
            return false;
    } else {
        const QByteArray index = fichierIndex.litExactement(0, (n + 1) * kEnregTexte);
        if (index.size() != (n + 1) * kEnregTexte)
            return false;
        for (qint64 i = 0; i <= n; ++i)
            enregs[size_t(i)] = litEnregTexte(index.constData() + i * kEnregTexte);
    }
    const std::vector<EnregIndexTexte> &r = enregs;
    double attendue = 1;
    const double tailleTextes = double(idTextes.taille);
    for (qint64 i = 0; i < n; ++i) {
        const EnregIndexTexte &e = r[size_t(i)];
        // Comparisons are false for a NaN, so a record that is not a number fails too.
        if (!(e.Position == attendue) || !(e.Taille >= 3) || e.Taille != std::floor(e.Taille)
            || !(e.Taille <= tailleTextes))
            return false;
        attendue += e.Taille;
    }
    if (!(attendue == double(idTextes.taille) + 1) || !(r[size_t(n)].Position == attendue)
        || !(r[size_t(n)].Taille == (n > 0 ? r[size_t(n - 1)].Taille : 0.0)))
        return false;
    g_copieTexte.valide = true;
    g_copieTexte.donnees = idTextes;
    g_copieTexte.enregs = std::move(enregs);
    const std::vector<EnregIndexTexte> &copie = g_copieTexte.enregs;

    // Every text framed as its record says: one damaged frame in the middle of the file makes the texts
    // after it unreadable to any walk. The file is read for it only when it is not the one last seen whole
    // (by this check, a full walk or the safety copy, whose own read checks the frames again before a
    // backup is written).
    if (textesVusEntiers(idTextes))
        return true;
    std::vector<qint64> endommages;
    FichierBrut textes;
    if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2) || !cadresEndommages(textes, copie, n, endommages)
        || !(IdentiteDe(CheminsFichiers.CheminRecettes2) == idTextes)) {
        g_copieTexte = {};
        return false;
    }
    if (!endommages.empty()) {
        // Where each text begins is known from the records: the rebuild that follows takes it from here.
        g_textesEndommages.valide = true;
        g_textesEndommages.textes = idTextes;
        g_textesEndommages.debuts.resize(size_t(n) + 1);
        for (qint64 i = 0; i <= n; ++i)
            g_textesEndommages.debuts[size_t(i)] = qint64(copie[size_t(i)].Position) - 1;
        g_textesEndommages.endommages = std::move(endommages);
        g_copieTexte = {};
        return false;
    }
    NoteTextesEntiers(idTextes);
    return true;
}

namespace donnees::magasin {
bool textesVusEntiers(const IdentiteFichier &id)
{
    if (!id.existe)
        return false;
    if (id == g_textesEntiers)
        return true;
    if (!(id == identiteRetenue()))
        return false;
    g_textesEntiers = id;
    return true;
}
} // namespace donnees::magasin

bool EcritTextesEntiers(const IdentiteFichier &id)
{
    const std::lock_guard<std::mutex> verrou(verrouTextesEntiers());
    if (!id.existe || IdentiteRecente(id) || !(IdentiteDe(CheminsFichiers.CheminRecettes2) == id))
        return false;
    if (identiteRetenue() == id)
        return true;
    // A cache: a work file renamed into place, not flushed (a record lost in a crash only makes the next
    // start read the file again, and one that does not read whole is no record).
    const QString travail = CheminsFichiers.CheminTextesEntiers + QStringLiteral(".tmp");
    FichierBrut f;
    const QByteArray octets = texteIdentite(id);
    const bool ok = f.cree(travail) && f.ecritA(0, octets) && (f.ferme(), true)
                    && ::rename(QFile::encodeName(travail).constData(),
                                QFile::encodeName(CheminsFichiers.CheminTextesEntiers).constData())
                           == 0;
    if (!ok)
        ::unlink(QFile::encodeName(travail).constData());
    return ok;
}

void NoteTextesEntiers(const IdentiteFichier &id)
{
    g_textesEntiers = id;
    EcritTextesEntiers(id);
}

void OublieTextesEntiers()
{
    const std::lock_guard<std::mutex> verrou(verrouTextesEntiers());
    g_textesEntiers = {};
    ::unlink(QFile::encodeName(CheminsFichiers.CheminTextesEntiers).constData());
}

bool AccordeTextesEtEntrees(int nbTextes)
{
    if (nbTextes == NbRecettes)
        return true;
    AttendSauvegardeSecurite();
    // The store is brought in step as it is, never replaced by the backups: they would undo every change
    // made since they were taken. What is cut is kept aside first.
    if (nbTextes < NbRecettes) {
        const QString message =
            QStringLiteral("Le nombre de recette va être ramené de ") + QString::number(NbRecettes)
            + QStringLiteral(" à ") + QString::number(nbTextes) + QStringLiteral(".\r\n")
            + QStringLiteral("La raison est que les dernières recettes ont été mal enregistrées.");
        QString conserves;
        if (!ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, conserves, nullptr, true))
            arretSansReparer(message, conserves);
        MsgBox(message + (conserves.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + conserves),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
        for (int i = NbRecettes; i > nbTextes; --i)
            EcritFicheRecette(EntreeRecette{}, i, true, false);
        NbRecettes = nbTextes;
        ConstruitIndexTitre(false);
        return false;
    }
    // More texts than entries: the texts after the last entry's belong to no recipe (a new recipe would
    // otherwise take the first of them for its own); they are cut from the end.
    const EnregIndexTexte r = LitEnregIndexTexte(NbRecettes + 1);
    if (r.Position >= 1)
        retireFinTextes(qint64(r.Position) - 1,
                        QStringLiteral("Le nombre de textes de recette va être ramené de ") + QString::number(nbTextes)
                            + QStringLiteral(" à ") + QString::number(NbRecettes) + QStringLiteral(".\r\n")
                            + QStringLiteral("La raison est qu'une suppression de recette a été interrompue."));
    CreeIndexRecettes();
    ConstruitIndexTitre(false);
    return false;
}
