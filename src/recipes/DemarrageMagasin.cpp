// The store at start-up: the count of the entries, the check of the index caches kept from the last run,
// and the repairs that bring texts and entries back in step.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/CadreTexte.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettesInterne.h"
#include "recipes/Rapport.h"
#include "shared/GrandesPages.h"
#include "shared/Tranches.h"
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace donnees;
using namespace donnees::magasin;

namespace donnees::magasin {
TextesEndommages g_textesEndommages;
IdentiteFichier g_textesEntiers;
}

namespace {
// Counts the lines of the entry file as ParcourtLignes cuts them (CR LF, lone CR or lone LF; a last line
// without its end still counts) and notes where every sixth one begins, that is each entry's start. The
// file is read 256 KB at a time (a buffer that stays in the processor's cache and costs a new process
// few page faults), and the line ends are found 64 bytes at a time from one CR mask and one LF
// mask per block (an LF right after a CR dropped), so that the entry file's short lines cost a few
// instructions each.
bool compteLignesEntrees(const FichierBrut &f, std::vector<qint64> &debuts, qint64 &lignes)
{
    debuts.clear();
    lignes = 0;
    const qint64 taille = f.taille();
    if (taille < 0)
        return false;
    if (taille == 0)
        return true;
    constexpr qint64 kBloc = qint64(256) << 10; // a multiple of 64: the masks' blocks follow one another
    std::unique_ptr<char[]> tampon(new char[size_t(kBloc) + 1]);
    ReserveGrandesPages(debuts, size_t(taille / 128) + 16);
    debuts.push_back(0);
    quint64 crAvant = 0; // 1 when the byte before the block is a CR
    int ligneDansEntree = 0;
    char dernier = 0;
    for (qint64 base = 0; base < taille; base += kBloc) {
        const qint64 n = std::min(kBloc, taille - base);
        // One byte more than the block when the file goes on: a CR at its end may be followed by an LF.
        const qint64 lus = std::min(kBloc + 1, taille - base);
        if (f.litA(base, tampon.get(), lus) != lus)
            return false;
        const char *d = tampon.get();
        for (qint64 b = 0; b < n; b += 64) {
            quint64 cr, lf;
            MasquesOctets64(d + b, std::min<qint64>(64, n - b), '\r', '\n', cr, lf);
            quint64 m = cr | (lf & ~((cr << 1) | crAvant));
            crAvant = cr >> 63;
            while (m) {
                const qint64 j = b + std::countr_zero(m);
                m &= m - 1;
                ++lignes;
                if (++ligneDansEntree == 6) {
                    ligneDansEntree = 0;
                    const qint64 suivant = d[j] == '\r' && j + 1 < lus && d[j + 1] == '\n' ? j + 2 : j + 1;
                    if (base + suivant < taille)
                        debuts.push_back(base + suivant);
                }
            }
        }
        dernier = d[n - 1];
    }
    if (dernier != '\r' && dernier != '\n')
        ++lignes;
    return true;
}

// The texts whose frames do not read as their content-index records say (each text a frame whose length
// and body fill exactly its record's size), as 0-based numbers in endommages. enregs: the n records and the
// end record, the texts end to end from byte 1 to the end of the file (as checked before). The file is
// read once, a megabyte at a time, in tranches of records shared among a few threads for a large file,
// so that the check of every frame costs the start-up about as much as the walk of the file it avoids.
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
        std::unique_ptr<char[]> tampon(new char[size_t(kBloc)]);
        qint64 base = 0, fin = 0; // the bytes [base, fin) of the file are in the buffer
        for (qint64 i = premier; i < dernier && !erreur.load(std::memory_order_relaxed); ++i) {
            const qint64 p = qint64(enregs[size_t(i)].Position) - 1;
            const qint64 t = qint64(enregs[size_t(i)].Taille);
            const qint64 voulus = std::min<qint64>(8, t);
            if (p < base || p + voulus > fin) {
                const qint64 lus = std::min(kBloc, longueur - p);
                if (textes.litA(p, tampon.get(), lus) != lus) {
                    erreur = true;
                    return;
                }
                base = p;
                fin = p + lus;
            }
            int h;
            qint64 b;
            if (!EnTeteTexteRecette(tampon.get() + (p - base), voulus, h, b) || h + b != t)
                trouves[size_t(k)].push_back(i);
        }
    });
    for (const std::vector<qint64> &t : trouves)
        endommages.insert(endommages.end(), t.begin(), t.end());
    return !erreur;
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
    if (!ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, conserves))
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
    // One pass over the file, read a block at a time, the copy kept for the run made on the way.
    constexpr qint64 kRecordsParBloc = 1 << 16;
    FichierBrut fichierIndex;
    if (!fichierIndex.ouvreLecture(CheminsFichiers.CheminIndexTitreRecette) || fichierIndex.taille() != n * kEnregTitre)
        return false;
    std::vector<qint64> positions;
    ReserveGrandesPages(positions, size_t(n));
    positions.resize(size_t(n));
    {
        std::unique_ptr<char[]> bloc(new char[size_t(kRecordsParBloc * kEnregTitre)]);
        for (qint64 premier = 0; premier < n; premier += kRecordsParBloc) {
            const qint64 k = std::min(kRecordsParBloc, n - premier);
            if (fichierIndex.litA(premier * kEnregTitre, bloc.get(), k * kEnregTitre) != k * kEnregTitre)
                return false;
            for (qint64 j = 0; j < k; ++j) {
                const qint64 position = g_debuts.debuts[size_t(premier + j)] + 1;
                char attendu[24];
                attendu[0] = ' ';
                const size_t chiffres = size_t(std::to_chars(attendu + 1, attendu + sizeof attendu, position).ptr - attendu);
                const char *r = bloc.get() + j * kEnregTitre;
                if (qFromLittleEndian<quint16>(r) != chiffres || std::memcmp(r + 2, attendu, chiffres) != 0)
                    return false;
                positions[size_t(premier + j)] = position;
            }
        }
    }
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
    // after it unreadable to any walk, and the safety copy that follows the start-up check would carry it
    // over the good backup.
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
    g_textesEntiers = idTextes;
    return true;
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
        if (!ConserveMagasinDeCote(QStringLiteral("avant réparation"), false, conserves))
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
