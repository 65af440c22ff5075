#include "recipes/Commentaires.h"
#include "platform/CheminsFichiers.h"
#include "recipes/FichierBrut.h"
#include <QFileInfo>

using namespace donnees;

namespace {
struct Paire {
    QString cle;
    QString texte;
};

bool litPaires(std::vector<Paire> &paires)
{
    QByteArray contenu;
    if (!LitFichierEntier(CheminsFichiers.CheminCommentaire, contenu))
        return false;
    const QStringList lignes = DecoupeLignes(contenu);
    for (qsizetype i = 0; i < lignes.size(); i += 2)
        paires.push_back({lignes[i], i + 1 < lignes.size() ? lignes[i + 1] : QString()});
    return true;
}

bool ecritPaires(const std::vector<Paire> &paires)
{
    QStringList lignes;
    for (const Paire &p : paires)
        lignes << p.cle << p.texte;
    // The work file stays beside the comment file so that the rename replaces it in one step.
    if (!RemplaceContenuFichier(CheminsFichiers.CheminCommentaire, AssembleLignes(lignes))) {
        SignaleEchecEcriture(CheminsFichiers.CheminCommentaire);
        return false;
    }
    return true;
}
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
    std::vector<Paire> paires;
    if (!litPaires(paires))
        return {};
    for (const Paire &p : paires)
        if (p.cle == cle)
            return p.texte;
    return {};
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
    bool change = false;
    for (Paire &p : paires)
        if (p.cle == ancienne) {
            p.cle = nouvelle;
            change = true;
        }
    return !change || ecritPaires(paires);
}
