#include "recipes/Commentaires.h"
#include "platform/CheminsFichiers.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/Rapport.h"
#include <QFileInfo>
#include <QHash>

using namespace donnees;

namespace {
struct Paire {
    QString cle;
    QString texte;
};

std::vector<Paire> pairesDe(const QByteArray &contenu)
{
    std::vector<Paire> paires;
    const QStringList lignes = DecoupeLignes(contenu);
    for (qsizetype i = 0; i < lignes.size(); i += 2)
        paires.push_back({lignes[i], i + 1 < lignes.size() ? lignes[i + 1] : QString()});
    return paires;
}

// The comment file as last read or written by this process: the comment of each key's first pair, valid
// while the file on disk keeps the identity it had then. A file changed less than two seconds before
// may change again without its identity moving, so while it is that recent its bytes are kept and
// compared with the file at each use (one plain read, no decoding).
struct IndexCommentaires {
    bool valide = false;
    QString chemin;
    IdentiteFichier id;
    QHash<QString, QString> textes;
    bool recent = false;
    QByteArray contenu; // only while recent
};
IndexCommentaires g_index;

// recent: whether the file was recent when its bytes began to be read.
void indexe(const QString &chemin, const IdentiteFichier &id, const QByteArray &contenu, bool recent)
{
    g_index = {};
    for (Paire &p : pairesDe(contenu))
        if (!g_index.textes.contains(p.cle))
            g_index.textes.insert(p.cle, p.texte);
    g_index.chemin = chemin;
    g_index.id = id;
    g_index.recent = recent;
    if (recent)
        g_index.contenu = contenu;
    g_index.valide = true;
}

// The index of the comment file as it is now on disk; null when the file does not exist or cannot be
// read (no comments, as a failed read always gave).
const IndexCommentaires *indexAJour()
{
    const QString &chemin = CheminsFichiers.CheminCommentaire;
    // The identity is taken before the bytes are read: a change made during the read gives the file
    // another identity, and the next use reads it again.
    const IdentiteFichier id = IdentiteDe(chemin);
    if (!id.existe) {
        g_index = {};
        return nullptr;
    }
    const bool meme = g_index.valide && g_index.chemin == chemin && g_index.id == id;
    if (meme && !g_index.recent)
        return &g_index;
    const bool recent = IdentiteRecente(id);
    QByteArray contenu;
    if (!LitFichierEntier(chemin, contenu)) {
        g_index = {};
        return nullptr;
    }
    if (meme && contenu == g_index.contenu) {
        g_index.recent = recent;
        if (!recent)
            g_index.contenu.clear();
        return &g_index;
    }
    indexe(chemin, id, contenu, recent);
    return &g_index;
}

bool litPaires(std::vector<Paire> &paires)
{
    QByteArray contenu;
    if (!LitFichierEntier(CheminsFichiers.CheminCommentaire, contenu))
        return false;
    paires = pairesDe(contenu);
    return true;
}

QByteArray contenuPaires(const std::vector<Paire> &paires)
{
    QStringList lignes;
    for (const Paire &p : paires)
        lignes << p.cle << p.texte;
    return AssembleLignes(lignes);
}

// Gives each pair keyed by a key of `cles` that key's value, dropping it for an empty value. True when a
// pair changed.
bool recle(std::vector<Paire> &paires, const QHash<QString, QString> &cles)
{
    bool change = false;
    std::vector<Paire> resultat;
    resultat.reserve(paires.size());
    for (Paire &p : paires) {
        const auto it = cles.constFind(p.cle);
        if (it == cles.constEnd() || *it == p.cle) {
            resultat.push_back(std::move(p));
            continue;
        }
        change = true;
        if (!it->isEmpty())
            resultat.push_back({*it, std::move(p.texte)});
    }
    paires = std::move(resultat);
    return change;
}

bool ecritPaires(const std::vector<Paire> &paires)
{
    AttendSauvegardeSecurite();
    const QByteArray contenu = contenuPaires(paires);
    // The index follows the file: dropped before the rename, rebuilt from the bytes written after it.
    g_index = {};
    // The work file stays beside the comment file so that the rename replaces it in one step.
    if (!RemplaceContenuFichier(CheminsFichiers.CheminCommentaire, contenu)) {
        SignaleEchecEcriture(CheminsFichiers.CheminCommentaire);
        return false;
    }
    const IdentiteFichier id = IdentiteDe(CheminsFichiers.CheminCommentaire);
    if (id.existe)
        indexe(CheminsFichiers.CheminCommentaire, id, contenu, IdentiteRecente(id));
    return true;
}
}

bool CommentairesLisibles(const QString &chemin)
{
    QByteArray contenu;
    if (!LitFichierEntier(chemin, contenu))
        return false;
    const QStringList lignes = DecoupeLignes(contenu);
    if (lignes.size() % 2 != 0)
        return false;
    // The lines as pairesDe takes them: a key, then its comment.
    for (qsizetype i = 0; i < lignes.size(); i += 2) {
        if (lignes[i].size() != 8)
            return false;
        for (const QChar c : lignes[i])
            if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
                return false;
    }
    return true;
}

QString CommentaireVersStockage(const QString &texteSaisi)
{
    QString t = texteSaisi;
    t.replace(QLatin1String("\r\n"), QLatin1String("*"));
    t.replace(QLatin1Char('\r'), QLatin1Char('*'));
    t.replace(QLatin1Char('\n'), QLatin1Char('*'));
    return t;
}

QString CommentaireVersAffichage(const QString &texteStocke)
{
    QString t = texteStocke;
    t.replace(QLatin1Char('*'), QLatin1String("\r\n"));
    return t;
}

QString LitCommentaire(const QString &cle)
{
    const IndexCommentaires *index = indexAJour();
    return index ? index->textes.value(cle) : QString();
}

bool EnregistreCommentaire(const QString &cle, const QString &texte, bool supprime)
{
    const QString ligne = CommentaireVersStockage(texte);
    if (!VerifieTexteEnregistrable(ligne))
        return false;
    std::vector<Paire> paires;
    if (!QFileInfo::exists(CheminsFichiers.CheminCommentaire))
        return ecritPaires({{cle, ligne}});
    if (!litPaires(paires))
        return false;
    std::vector<Paire> resultat;
    bool trouve = false;
    for (const Paire &p : paires) {
        if (p.cle == cle) {
            trouve = true;
            if (!supprime)
                resultat.push_back({cle, ligne});
        } else {
            resultat.push_back(p);
        }
    }
    if (!ligne.isEmpty() && !trouve && !supprime)
        resultat.push_back({cle, ligne});
    return ecritPaires(resultat);
}

bool RecopieFichier(const QString &ancienne, const QString &nouvelle)
{
    if (ancienne == nouvelle || !QFileInfo::exists(CheminsFichiers.CheminCommentaire))
        return true;
    std::vector<Paire> paires;
    if (!litPaires(paires))
        return false;
    return !recle(paires, {{ancienne, nouvelle}}) || ecritPaires(paires);
}

bool RecleCommentaires(TransactionMagasin &transaction, const QHash<QString, QString> &cles)
{
    if (cles.isEmpty() || !QFileInfo::exists(CheminsFichiers.CheminCommentaire))
        return true;
    std::vector<Paire> paires;
    if (!litPaires(paires))
        return false;
    if (recle(paires, cles))
        transaction.remplace(CheminsFichiers.CheminCommentaire, contenuPaires(paires));
    return true;
}
