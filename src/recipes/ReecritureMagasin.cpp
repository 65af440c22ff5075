#include "recipes/ReecritureMagasin.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/Commentaires.h"
#include "recipes/Commissions.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/FichierProjete.h"
#include "recipes/JournalMagasin.h"
#include "recipes/LectureSuivie.h"
#include "recipes/MagasinRecettes.h"
#include "shared/ClsCRC32.h"
#include "shared/GrandesPages.h"
#include "shared/Tranches.h"
#include <algorithm>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

using namespace donnees;

namespace {
// The longest body a frame can announce: the header holds at most six digits.
constexpr qsizetype kCorpsMaxi = 999999;

void magasinIllisible()
{
    MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                          "sauvegarde."),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
}

// Opens both store files and finds where each recipe's entry and text lie: debuts[k] is recipe k + 1's
// first byte, the last value the end of the last recipe. False (after the message) when the files do not
// hold NbRecettes whole recipes.
bool bornesMagasin(FichierBrut &entrees, FichierBrut &textes, std::vector<qint64> &debutsEntrees,
                   std::vector<qint64> &debutsTextes)
{
    if (!entrees.ouvreLecture(CheminsFichiers.CheminRecettes) || !textes.ouvreLecture(CheminsFichiers.CheminRecettes2)) {
        magasinIllisible();
        return false;
    }
    const qint64 longueurTextes = textes.taille();
    debutsEntrees.clear();
    debutsTextes.clear();
    // Megabytes for a large store, filled at once: on large pages, one fault per 2 MB instead of 4 KB.
    ReserveGrandesPages(debutsEntrees, size_t(NbRecettes) + 1);
    ReserveGrandesPages(debutsTextes, size_t(NbRecettes) + 1);
    qint64 ligne = 0;
    const qint64 lignesVoulues = qint64(NbRecettes) * 6;
    if (NbRecettes == 0)
        debutsEntrees.push_back(0);
    // The entries' places as the last count or rewrite of this very file found them, else read again.
    const bool entreesLues = NbRecettes == 0 || DebutsEntreesConnus(debutsEntrees)
                             || ParcourtLignes(entrees, [&](qint64 d, qint64, qint64 suivant, const char *) {
        if (ligne % 6 == 0)
            debutsEntrees.push_back(d);
        if (++ligne == lignesVoulues) {
            debutsEntrees.push_back(suivant);
            return false;
        }
        return true;
    });
    // The texts' places from the content index, brought up to date first: no second read of the text
    // file. The records must tile the file exactly.
    const int nbTextes = CreeIndexRecettes();
    const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
    bool textesLus = nbTextes == NbRecettes && enregs.size() >= size_t(NbRecettes);
    qint64 finTextes = 0;
    for (int i = 0; textesLus && i < NbRecettes; ++i) {
        const qint64 p = qint64(enregs[size_t(i)].Position) - 1, t = qint64(enregs[size_t(i)].Taille);
        textesLus = p == finTextes && t >= 3;
        debutsTextes.push_back(p);
        finTextes = p + t;
    }
    debutsTextes.push_back(finTextes);
    if (!entreesLues || !textesLus || debutsEntrees.size() != size_t(NbRecettes) + 1
        || debutsTextes.size() != size_t(NbRecettes) + 1 || finTextes != longueurTextes || entrees.taille() < 0) {
        magasinIllisible();
        return false;
    }
    return true;
}
}

bool ReecritMagasin(const std::map<int, ModificationRecette> &modifications, const QString &operation)
{
    if (modifications.empty())
        return true;
    // Everything checked before anything is written.
    for (const auto &[n, m] : modifications) {
        if (n < 1 || n > NbRecettes) {
            MsgBox(QStringLiteral("La recette n° ") + QString::number(n) + QStringLiteral(" n'existe pas."),
                   IconeMessage::Exclamation, BoutonsMessage::Ok);
            return false;
        }
        if (m.supprimee)
            continue;
        if ((m.octetsEntree.isEmpty() && !EntreeEnregistrable(m.entree)) || !VerifieTexteEnregistrable(m.texteStocke))
            return false;
        if (OctetsTexteRecette(m.texteStocke, m.personnelle).size() > kCorpsMaxi + 8) {
            MsgBox(QStringLiteral("Le texte de la recette n° ") + QString::number(n)
                       + QStringLiteral(" est trop long pour être enregistré."),
                   IconeMessage::Exclamation, BoutonsMessage::Ok);
            return false;
        }
    }

    FichierBrut entrees, textes;
    std::vector<qint64> debutsEntrees, debutsTextes;
    if (!bornesMagasin(entrees, textes, debutsEntrees, debutsTextes))
        return false;
    const qint64 longueurEntrees = entrees.taille();
    const qint64 longueurTextes = debutsTextes.back();
    const QString &cheminEntrees = CheminsFichiers.CheminRecettes;
    const QString &cheminTextes = CheminsFichiers.CheminRecettes2;

    TransactionMagasin transaction(operation);
    EcritureSure &e1 = transaction.remplace(cheminEntrees);
    EcritureSure &e2 = transaction.remplace(cheminTextes);
    qint64 copie1 = 0, copie2 = 0; // start of the unchanged bytes not copied yet
    QHash<QString, QString> cles;
    std::vector<int> supprimees;
    // Where each kept recipe's entry and text start in the new files, for the indexes: unchanged recipes
    // move by what the rewritten and removed ones before them gained or lost.
    std::vector<qint64> nouveauxEntrees, nouveauxTextes;
    ReserveGrandesPages(nouveauxEntrees, size_t(NbRecettes) + 1);
    ReserveGrandesPages(nouveauxTextes, size_t(NbRecettes) + 1);
    qint64 ecart1 = 0, ecart2 = 0;
    size_t suivant = 0; // first recipe whose new starts are not known yet
    const auto decaleJusqua = [&](size_t fin) {
        for (; suivant < fin; ++suivant) {
            nouveauxEntrees.push_back(debutsEntrees[suivant] + ecart1);
            nouveauxTextes.push_back(debutsTextes[suivant] + ecart2);
        }
    };
    for (const auto &[n, m] : modifications) {
        const size_t i = size_t(n - 1);
        decaleJusqua(i);
        suivant = i + 1;
        // The old text, for its comment's key.
        bool stocke, perso;
        const QString ancien = LitTexteRecette(debutsTextes[i] + 1, double(debutsTextes[i + 1] - debutsTextes[i]),
                                               stocke, perso);
        const QString ancienneCle = clsCRC32::CRCdeChaine(ancien);
        e1.copie(entrees, copie1, debutsEntrees[i] - copie1);
        e2.copie(textes, copie2, debutsTextes[i] - copie2);
        const qint64 ancienne1 = debutsEntrees[i + 1] - debutsEntrees[i];
        const qint64 ancienne2 = debutsTextes[i + 1] - debutsTextes[i];
        if (m.supprimee) {
            supprimees.push_back(n);
            cles.insert(ancienneCle, QString());
            ecart1 -= ancienne1;
            ecart2 -= ancienne2;
        } else {
            const QByteArray entree = m.octetsEntree.isEmpty() ? OctetsEntreeRecette(m.entree) : m.octetsEntree;
            const QByteArray texte = OctetsTexteRecette(m.texteStocke, m.personnelle);
            nouveauxEntrees.push_back(debutsEntrees[i] + ecart1);
            nouveauxTextes.push_back(debutsTextes[i] + ecart2);
            ecart1 += entree.size() - ancienne1;
            ecart2 += texte.size() - ancienne2;
            e1.ecrit(entree);
            e2.ecrit(texte);
            const QString nouvelleCle = clsCRC32::CRCdeChaine(m.texteStocke);
            if (nouvelleCle != ancienneCle)
                cles.insert(ancienneCle, nouvelleCle);
        }
        copie1 = debutsEntrees[i + 1];
        copie2 = debutsTextes[i + 1];
    }
    e1.copie(entrees, copie1, longueurEntrees - copie1);
    e2.copie(textes, copie2, longueurTextes - copie2);
    decaleJusqua(size_t(NbRecettes) + 1); // the end of the last recipe too

    RecleCommentaires(transaction, cles);
    if (!supprimees.empty())
        RenumeroteListesRecettes(transaction, [&supprimees](int m) {
            const auto it = std::lower_bound(supprimees.begin(), supprimees.end(), m);
            if (it != supprimees.end() && *it == m)
                return 0;
            return m - int(it - supprimees.begin());
        });
    if (!transaction.valide()) {
        SignaleEchecEcriture(transaction.cheminEchec());
        return false;
    }
    // The replaced files are let go of without waiting for their pages to be freed.
    std::vector<FichierBrut> sources;
    sources.push_back(std::move(entrees));
    sources.push_back(std::move(textes));
    RelacheEnArrierePlan({}, std::move(sources));
    NbRecettes -= int(supprimees.size());
    RecetteSauveeAvant = true;
    // The indexes are caches the start-up rebuilds after an interrupted change: written after the files.
    InstalleIndexRecettes(&nouveauxEntrees, &nouveauxTextes);
    return true;
}

namespace {
// Bytes copied from one source file, neighbouring ranges gathered into one copy.
class CopieGroupee {
public:
    // carte: the source file mapped in memory (nullptr: read through the handle); the work file takes
    // the bytes straight from it, so it stays mapped until the change is made.
    // e: nullptr when the file is not rewritten (nothing is copied).
    // lecture: the source read from start to end in blocks instead (a file rewritten in its own order):
    // a block read is cheaper than the first touch of each page of a mapping.
    CopieGroupee(EcritureSure *e, const FichierBrut &source, const uchar *carte = nullptr,
                 LectureSuivie *lecture = nullptr)
        : m_e(e), m_source(source), m_carte(carte), m_lecture(lecture) {}
    // From here to termine(), the copied ranges and the added bytes are only noted in their order, then
    // written by several threads kLot bytes at a time, each tranche of the new file at its known place:
    // the disk starts on the first ones while the next are noted. Only from a mapped source: the ranges
    // are then plain memory. prevus: about how many pieces are to come. Their list (megabytes for a large
    // store, each new 4 KB page a fault) is on large pages.
    void differe(size_t prevus)
    {
        m_differe = m_e && m_carte;
        if (m_differe)
            ReserveGrandesPages(m_morceaux, std::min<size_t>(prevus, kMorceauxLot));
    }
    void copie(qint64 debut, qint64 fin)
    {
        if (debut == m_fin) {
            m_fin = fin;
            return;
        }
        vide();
        m_debut = debut;
        m_fin = fin;
    }
    // Bytes that follow the ranges copied so far.
    bool ajoute(QByteArray octets)
    {
        if (!vide() || !m_e)
            return false;
        if (!m_differe)
            return m_e->ecrit(octets);
        if (!octets.isEmpty()) {
            m_gardes.push_back(std::move(octets));
            note(m_gardes.back().constData(), m_gardes.back().size());
        }
        return m_ok;
    }
    bool vide()
    {
        if (m_e && m_fin > m_debut) {
            if (m_differe)
                note(reinterpret_cast<const char *>(m_carte) + m_debut, m_fin - m_debut);
            else if (m_lecture)
                copieLue();
            else if (!(m_carte ? m_e->ecritSansCopie(reinterpret_cast<const char *>(m_carte) + m_debut, m_fin - m_debut)
                               : m_e->copie(m_source, m_debut, m_fin - m_debut)))
                m_ok = false;
        }
        m_debut = m_fin = -1;
        return m_ok;
    }
    // Everything copied so far is written; what follows is written as it comes. The large ranges are
    // read from the source file rather than through its mapping, whose pages then need not be mapped.
    bool termine()
    {
        if (vide() && m_differe)
            ecritNotes();
        m_differe = false;
        m_morceaux = {};
        return m_ok;
    }

private:
    static constexpr qint64 kLot = qint64(32) << 20;
    static constexpr size_t kMorceauxLot = size_t(1) << 18;
    static constexpr qint64 kBlocLu = qint64(256) << 10; // the sequential reader's block, kept in cache
    void note(const char *octets, qint64 n)
    {
        m_morceaux.emplace_back(octets, n);
        m_notes += n;
        if (m_notes >= kLot || m_morceaux.size() >= kMorceauxLot)
            ecritNotes();
    }
    void copieLue()
    {
        for (qint64 d = m_debut; m_ok && d < m_fin;) {
            const qint64 k = std::min(m_fin - d, kBlocLu);
            const char *octets = m_lecture->octets(d, k);
            m_ok = octets && m_e->ecrit(octets, k);
            d += k;
        }
    }
    void ecritNotes()
    {
        if (m_ok && !m_e->ecritEnParallele(m_morceaux, FilsDisponibles(8), &m_source,
                                           reinterpret_cast<const char *>(m_carte), m_source.taille()))
            m_ok = false;
        m_morceaux.clear();
        m_gardes.clear();
        m_notes = 0;
    }
    EcritureSure *m_e;
    const FichierBrut &m_source;
    const uchar *m_carte;
    LectureSuivie *m_lecture;
    qint64 m_debut = -1, m_fin = -1;
    bool m_ok = true;
    bool m_differe = false;
    std::vector<std::pair<const char *, qint64>> m_morceaux;
    std::deque<QByteArray> m_gardes; // the added bytes the noted pieces point into
    qint64 m_notes = 0;               // bytes noted, not written yet
};
}

IssueReecriture ReecritMagasin(const ReecritureComplete &travail, const QString &operation)
{
    FichierBrut entrees, textes;
    std::vector<qint64> debutsEntrees, debutsTextes;
    if (!bornesMagasin(entrees, textes, debutsEntrees, debutsTextes))
        return IssueReecriture::Echec;
    // An order still being worked out is a new order all the same.
    const bool nouvelOrdre = !travail.ordre.empty() || travail.ordreAVenir;
    // A file that keeps its place and is only copied stays as it is: it is not rewritten at all.
    const bool ecritEntrees = !(travail.copieEntrees && !nouvelOrdre);
    const bool ecritTextes = !(travail.copieTextes && !nouvelOrdre);
    // Both sources mapped (before the work files, which write from the mappings, so they outlive them):
    // the many small ranges of a new order go to the disk without any copy in between.
    const auto lecture = !nouvelOrdre ? FichierProjete::Lecture::Suivie : FichierProjete::Lecture::Dispersee;
    // The entries of a store rewritten in its own order are read in blocks, from start to end.
    const bool entreesSuivies = ecritEntrees && !nouvelOrdre;
    FichierProjete p1 = ecritEntrees && !entreesSuivies ? FichierProjete(entrees, entrees.taille(), lecture) : FichierProjete();
    std::optional<LectureSuivie> lecture1;
    if (entreesSuivies)
        lecture1.emplace(entrees, entrees.taille(), qint64(256) << 10);
    FichierProjete p2 = ecritTextes ? FichierProjete(textes, textes.taille(), lecture) : FichierProjete();
    const uchar *carte1 = reinterpret_cast<const uchar *>(p1.donnees());
    const uchar *carte2 = reinterpret_cast<const uchar *>(p2.donnees());
    // A new order with nothing rewritten (the sort) takes its pieces from all over both files. All the
    // entries are copied first and their pages let go of before the texts are copied, so that the job
    // holds one file's pages at a time, never the whole store.
    const bool entreesDabord = nouvelOrdre && !travail.change && !travail.recadre && ecritEntrees && ecritTextes;
    // A file read all over has all its pages mapped at once when its copy starts (the entries' let go of
    // before the texts'): page by page, the faults cost more than the copy.
    if (entreesDabord)
        p1.peuple();

    std::vector<int> ordreRecu;
    if (travail.ordreAVenir) {
        const IssueReecriture issue = travail.ordreAVenir(ordreRecu);
        if (issue != IssueReecriture::Faite)
            return issue;
    }
    const std::vector<int> &ordre = travail.ordreAVenir ? ordreRecu : travail.ordre;
    const int total = ordre.empty() ? NbRecettes : int(ordre.size());
    // The order must name each recipe once: a recipe can neither be lost nor doubled.
    std::vector<int> nouveauNumero;
    ReserveGrandesPages(nouveauNumero, size_t(NbRecettes) + 1);
    nouveauNumero.resize(size_t(NbRecettes) + 1, 0);
    if (nouvelOrdre) {
        if (ordre.size() != size_t(NbRecettes)) {
            magasinIllisible();
            return IssueReecriture::Echec;
        }
        for (size_t k = 0; k < ordre.size(); ++k) {
            const int n = ordre[k];
            if (n < 1 || n > NbRecettes || nouveauNumero[size_t(n)] != 0) {
                magasinIllisible();
                return IssueReecriture::Echec;
            }
            nouveauNumero[size_t(n)] = int(k) + 1;
        }
    }
    TransactionMagasin transaction(operation);
    EcritureSure *e1 = ecritEntrees ? &transaction.remplace(CheminsFichiers.CheminRecettes) : nullptr;
    EcritureSure *e2 = ecritTextes ? &transaction.remplace(CheminsFichiers.CheminRecettes2) : nullptr;
    CopieGroupee c1(e1, entrees, carte1, lecture1 ? &*lecture1 : nullptr), c2(e2, textes, carte2);
    QHash<QString, QString> cles;
    qint64 ecritesEntrees = 0, ecritsTextes = 0;
    // Where each recipe's entry and text start in the new files (then the end of the last), for the indexes.
    std::vector<qint64> nouveauxEntrees, nouveauxTextes;
    ReserveGrandesPages(nouveauxEntrees, size_t(total) + 1);
    ReserveGrandesPages(nouveauxTextes, size_t(total) + 1);
    qint64 position1 = 0, position2 = 0;
    bool ok = (!e1 || e1->ouverte()) && (!e2 || e2->ouverte());
    // The last entry of a file whose last line has no line end gets one when another entry follows it
    // in the new order: glued to the next title, its last line would swallow that entry's first.
    char dernierOctet = '\n';
    if (NbRecettes > 0 && debutsEntrees.back() > 0 && entrees.litA(debutsEntrees.back() - 1, &dernierOctet, 1) != 1)
        ok = false;
    const bool finSansSaut = dernierOctet != '\n' && dernierOctet != '\r';
    const auto copieEntree = [&](size_t i, int k) {
        c1.copie(debutsEntrees[i], debutsEntrees[i + 1]);
        position1 += debutsEntrees[i + 1] - debutsEntrees[i];
        if (e1 && finSansSaut && i + 1 == size_t(NbRecettes) && k < total) {
            ok = ok && c1.ajoute(QByteArrayLiteral("\r\n"));
            position1 += 2;
        }
    };
    // Where nothing is written anew, the places of all the pieces in the new files are known before any
    // is written: they are noted, then written by several threads.
    if (entreesDabord)
        c1.differe(size_t(total) + 2);
    if (!travail.change)
        c2.differe(size_t(total) + 1);
    for (int k = 1; entreesDabord && ok && k <= total; ++k) {
        if (travail.arret && travail.arret())
            return IssueReecriture::Arretee;
        nouveauxEntrees.push_back(position1);
        copieEntree(size_t(ordre[size_t(k - 1)] - 1), k);
    }
    if (entreesDabord) {
        ok = ok && c1.termine() && e1->lanceSynchronisation();
        p1.relache();
    }
    if (lecture == FichierProjete::Lecture::Dispersee)
        p2.peuple();
    for (int k = 1; ok && k <= total; ++k) {
        if (travail.arret && travail.arret())
            return IssueReecriture::Arretee;
        const int n = ordre.empty() ? k : ordre[size_t(k - 1)];
        const size_t i = size_t(n - 1);
        if (!entreesDabord)
            nouveauxEntrees.push_back(position1);
        nouveauxTextes.push_back(position2);
        ModificationRecette m;
        QByteArray entete;
        qint64 suite = 0;
        const qint64 taille2 = debutsTextes[i + 1] - debutsTextes[i];
        if (travail.recadre) {
            copieEntree(i, k);
            if (carte2 && e2 && travail.recadre(n, reinterpret_cast<const char *>(carte2) + debutsTextes[i], taille2, entete, suite)
                && suite >= 0 && suite <= taille2) {
                position2 += entete.size() + taille2 - suite;
                ok = ok && c2.ajoute(std::move(entete));
                c2.copie(debutsTextes[i] + suite, debutsTextes[i + 1]);
            } else {
                ok = ok && (carte2 || !textes.taille());
                c2.copie(debutsTextes[i], debutsTextes[i + 1]);
                position2 += taille2;
            }
        } else if (travail.change && travail.change(n, m)) {
            if ((!travail.copieEntrees && m.octetsEntree.isEmpty() && !EntreeEnregistrable(m.entree))
                || (!travail.copieTextes && !VerifieTexteEnregistrable(m.texteStocke)))
                return IssueReecriture::Echec;
            const QByteArray item = travail.copieTextes ? QByteArray() : OctetsTexteRecette(m.texteStocke, m.personnelle);
            if (item.size() > kCorpsMaxi + 8) {
                MsgBox(QStringLiteral("Le texte de la recette n° ") + QString::number(n)
                           + QStringLiteral(" est trop long pour être enregistré."),
                       IconeMessage::Exclamation, BoutonsMessage::Ok);
                return IssueReecriture::Echec;
            }
            if (!travail.textesInchanges && !travail.copieTextes) {
                bool stocke, perso;
                const QString ancien = LitTexteRecette(debutsTextes[i] + 1,
                                                       double(debutsTextes[i + 1] - debutsTextes[i]), stocke, perso);
                const QString ancienneCle = clsCRC32::CRCdeChaine(ancien);
                const QString nouvelleCle = clsCRC32::CRCdeChaine(m.texteStocke);
                if (nouvelleCle != ancienneCle)
                    cles.insert(ancienneCle, nouvelleCle);
            }
            if (travail.copieEntrees) {
                copieEntree(i, k);
            } else {
                const QByteArray entree = m.octetsEntree.isEmpty() ? OctetsEntreeRecette(m.entree) : m.octetsEntree;
                ok = c1.vide() && e1->ecrit(entree);
                position1 += entree.size();
            }
            if (travail.copieTextes) {
                c2.copie(debutsTextes[i], debutsTextes[i + 1]);
                position2 += debutsTextes[i + 1] - debutsTextes[i];
            } else {
                ok = ok && c2.vide() && e2->ecrit(item);
                position2 += item.size();
            }
        } else {
            if (!entreesDabord)
                copieEntree(i, k);
            c2.copie(debutsTextes[i], debutsTextes[i + 1]);
            position2 += debutsTextes[i + 1] - debutsTextes[i];
        }
        ++ecritesEntrees;
        ++ecritsTextes;
        if (travail.progression)
            travail.progression(k, total);
    }
    nouveauxEntrees.push_back(position1);
    nouveauxTextes.push_back(position2);
    // The indexes of the new files are known from here: they are written and flushed on a thread of their
    // own while the store's files are finished and flushed. A simulated write failure (tests) sees the
    // steps one after the other, so the indexes are then made first.
    IndexRecettesAVenir index(ecritEntrees ? &nouveauxEntrees : nullptr, ecritTextes ? &nouveauxTextes : nullptr);
    FilAttendu preparation;
    if (ok && (ecritEntrees || ecritTextes)) {
        if (SimulationPanneEcriture)
            index.prepare();
        else
            preparation.fil = LanceFil([&index] { index.prepare(); });
    }
    // Whatever follows the last whole entry (a cut line) stays where it was.
    c1.copie(debutsEntrees.back(), entrees.taille());
    ok = ok && c1.termine() && c2.termine();
    // The work files hold exactly one entry and one text per recipe, all written.
    if (!ok || ecritesEntrees != total || ecritsTextes != total) {
        SignaleEchecEcriture(e1 && !e1->ouverte() ? CheminsFichiers.CheminRecettes : CheminsFichiers.CheminRecettes2);
        return IssueReecriture::Echec;
    }
    if (travail.complements && !travail.complements(transaction))
        return IssueReecriture::Arretee;
    if (!travail.textesInchanges)
        RecleCommentaires(transaction, cles);
    if (nouvelOrdre || travail.videCommissions)
        RenumeroteListesRecettes(transaction, [&nouveauNumero, &ordre](int m) {
            if (ordre.empty())
                return m;
            return m >= 1 && size_t(m) < nouveauNumero.size() ? nouveauNumero[size_t(m)] : 0;
        }, travail.videCommissions);
    const bool fait = transaction.estVide() || transaction.valide();
    preparation.attend();
    if (!fait) {
        SignaleEchecEcriture(transaction.cheminEchec());
        return IssueReecriture::Echec;
    }
    RecetteSauveeAvant = true;
    // The replaced files' mappings are let go of without waiting for their pages to be freed; their
    // descriptors only once the indexes are in place: the last close of a replaced file frees its blocks,
    // which the folder flushes of the indexes would otherwise wait for.
    std::vector<FichierProjete> projections;
    projections.push_back(std::move(p1));
    projections.push_back(std::move(p2));
    RelacheEnArrierePlan(std::move(projections), {});
    // The indexes are caches the start-up rebuilds after an interrupted change: written after the files.
    index.installe();
    std::vector<FichierBrut> sources;
    sources.push_back(std::move(entrees));
    sources.push_back(std::move(textes));
    RelacheEnArrierePlan({}, std::move(sources));
    return IssueReecriture::Faite;
}
