#include "recipes/Rapport.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Parametres.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace donnees;

std::function<void(const QString &)> LegendeDemarrage;

void AfficheLegendeDemarrage(const QString &texte)
{
    if (LegendeDemarrage)
        LegendeDemarrage(texte);
}

void EcritRapport(const QString &texte, bool recommence)
{
    // The program's French date form, whatever the machine's locale.
    const QString ligne = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + texte;
    const QByteArray octets = Codec1252::encode(ligne) + "\r\n";
    if (recommence)
        RemplaceContenuFichier(CheminsFichiers.CheminRapport, octets);
    else
        AjouteAuFichier(CheminsFichiers.CheminRapport, octets);
}

namespace {
// Copies a backup into the work file of its live file; the backup itself stays, so that a crash right
// after the restore still finds it.
bool remetEnPlace(TransactionMagasin &t, const QString &sauvegarde, const QString &fichier)
{
    FichierBrut source;
    if (!source.ouvreLecture(sauvegarde))
        return false;
    const qint64 n = source.taille();
    return n >= 0 && t.remplace(fichier).copie(source, 0, n);
}
}

void RecupereSauvegarde(bool annonce)
{
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("O"));
    SauveParametres();
    const TableCheminsFichiers &c = CheminsFichiers;
    if (FichierExiste(c.CheminRecettesSauvegarde) && FichierExiste(c.CheminRecettes2Sauvegarde)) {
        if (annonce)
            MsgBox(QStringLiteral("La copie de sauvegarde va être utilisée."), IconeMessage::Information,
                   BoutonsMessage::Ok);
        OublieCachesMagasin();
        SupprimeFichier(c.CheminIndexTxtRecette);
        SupprimeFichier(c.CheminIndexTitreRecette);
        // The files come back together, or not at all.
        TransactionMagasin t(QStringLiteral("restauration"));
        bool ok = remetEnPlace(t, c.CheminRecettes2Sauvegarde, c.CheminRecettes2)
                  && remetEnPlace(t, c.CheminRecettesSauvegarde, c.CheminRecettes);
        if (ok && FichierExiste(c.CheminCommentaireSauvegarde))
            ok = remetEnPlace(t, c.CheminCommentaireSauvegarde, c.CheminCommentaire);
        ok = ok && t.valide();
        if (ok)
            MsgBox(QStringLiteral("Sauvegarde récupérée. Relancez le logiciel"), IconeMessage::Information,
                   BoutonsMessage::Ok);
        else
            MsgBox(QStringLiteral("La sauvegarde n'a pas pu être remise en place entièrement. Relancez le "
                                  "logiciel"),
                   IconeMessage::Critique, BoutonsMessage::Ok);
    } else {
        MsgBox(QStringLiteral("Fichiers sauvegardes des recettes non trouvé"), IconeMessage::Exclamation,
               BoutonsMessage::Ok);
    }
    OublieCachesMagasin();
    TermineProgramme(0);
}

namespace {
// The copy is refreshed when it is missing or its date differs from the live file's.
bool copieAFaire(const QString &fichier, const QString &copie)
{
    const IdentiteFichier a = IdentiteDe(fichier);
    const IdentiteFichier b = IdentiteDe(copie);
    // Dates compared to the millisecond, the precision every copying tool keeps.
    return !b.existe || a.modifNs / 1000000 != b.modifNs / 1000000;
}

// Copies the live file over its backup (through a work file) and gives the copy the live file's date,
// as a plain file copy does.
void copieSauvegarde(const QString &fichier, const QString &copie)
{
    FichierBrut source;
    if (!source.ouvreLecture(fichier))
        return;
    struct stat st;
    if (::fstat(source.descripteur(), &st) != 0)
        return;
    EcritureSure e(copie);
    e.copie(source, 0, st.st_size);
    if (!e.valide()) {
        SignaleEchecEcriture(copie);
        return;
    }
    const struct timespec temps[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(copie).constData(), temps, 0);
}
}

void SauvegardeSecurite()
{
    const TableCheminsFichiers &c = CheminsFichiers;
    if (!DernierArretNormal) {
        const ReponseMessage r = MsgBox(QStringLiteral("Le logiciel n'a pas quitté correctement la dernière fois.")
                                            + QStringLiteral("\r\n\r\n")
                                            + QStringLiteral("Voulez-vous récupérer la sauvegarde ?"),
                                        IconeMessage::Question, BoutonsMessage::OuiNon);
        if (r == ReponseMessage::Oui)
            RecupereSauvegarde(false);
        return;
    }
    const bool textes = copieAFaire(c.CheminRecettes2, c.CheminRecettes2Sauvegarde);
    const bool entrees = copieAFaire(c.CheminRecettes, c.CheminRecettesSauvegarde);
    const bool commentaires = FichierExiste(c.CheminCommentaire)
                              && copieAFaire(c.CheminCommentaire, c.CheminCommentaireSauvegarde);
    AfficheLegendeDemarrage(QStringLiteral("Sauvegarde automatique"));
    if (textes)
        copieSauvegarde(c.CheminRecettes2, c.CheminRecettes2Sauvegarde);
    if (entrees)
        copieSauvegarde(c.CheminRecettes, c.CheminRecettesSauvegarde);
    if (commentaires)
        copieSauvegarde(c.CheminCommentaire, c.CheminCommentaireSauvegarde);
}

namespace {
// Checks a delivered pair before anything is merged: whole six-line entries, well-framed texts, as many
// texts as entries. The lines of the entry file come back in *lignes (raw bytes, ends dropped).
bool paireValide(const QString &idx, const QString &rec, QList<QByteArray> &lignes, QByteArray &textes)
{
    QByteArray entrees;
    if (!LitFichierEntier(idx, entrees) || !LitFichierEntier(rec, textes))
        return false;
    lignes.clear();
    const char *d = entrees.constData();
    qint64 i = 0;
    while (i < entrees.size()) {
        qint64 fin;
        const qint64 suivant = FinDeLigne(d, entrees.size(), i, &fin);
        lignes.append(QByteArray(d + i, fin - i));
        i = suivant;
    }
    if (lignes.size() % 6 != 0)
        return false;
    qint64 nbTextes = 0;
    qint64 p = 0;
    const char *t = textes.constData();
    while (p < textes.size()) {
        const char ouvrante = t[p];
        const char fermante = ouvrante == '(' ? ')' : (ouvrante == '[' ? ']' : 0);
        if (!fermante)
            return false;
        qint64 h = 0;
        for (qint64 k = 1; k < 8 && p + k < textes.size(); ++k)
            if (t[p + k] == fermante) {
                h = k + 1;
                break;
            }
        if (h < 3)
            return false;
        qint64 b = 0;
        for (qint64 k = 1; k < h - 1; ++k) {
            if (t[p + k] < '0' || t[p + k] > '9')
                return false;
            b = b * 10 + (t[p + k] - '0');
        }
        if (p + h + b > textes.size())
            return false;
        p += h + b;
        ++nbTextes;
    }
    return nbTextes == lignes.size() / 6;
}
}

void RechercheFichiersRecettes(bool &NouveauFichier)
{
    for (int i = 1; i <= 20; ++i) {
        const QString idx = DossierLogiciel + QStringLiteral("index-") + QString::number(i) + QStringLiteral(".dat");
        const QString rec = DossierLogiciel + QStringLiteral("recettes-") + QString::number(i)
                            + QStringLiteral(".dat");
        if (!FichierExiste(idx) || !FichierExiste(rec))
            continue;
        EcritRapport(QStringLiteral(" - Nouveau fichier de recettes trouvé"), false);
        AfficheLegendeDemarrage(QStringLiteral("Ajout du fichier recettes '") + NomFichierSansChemin(idx)
                                + QStringLiteral("'"));
        if (NouveauFichier)
            continue;
        QList<QByteArray> lignes;
        QByteArray textes;
        if (!paireValide(idx, rec, lignes, textes)) {
            // A damaged pair is neither merged nor deleted: the store stays as it was.
            MsgBox(QStringLiteral("Le nouveau fichier de recettes '") + NomFichierSansChemin(idx)
                       + QStringLiteral("' est incomplet ou endommagé : il n'a pas été ajouté."),
                   IconeMessage::Exclamation, BoutonsMessage::Ok);
            continue;
        }
        NouveauFichier = true;
        const ReponseMessage r = MsgBox(
            QStringLiteral("Un nouveau fichier de recettes a été trouvé.") + QStringLiteral("\r\n\r\n")
                + QStringLiteral("Souhaitez-vous l'ajouter à la base actuelle (il sera supprimé dans le cas "
                                 "contraire) ?"),
            IconeMessage::Question, BoutonsMessage::OuiNon);
        if (r == ReponseMessage::Oui) {
            QByteArray entrees;
            for (const QByteArray &l : lignes) {
                entrees += l;
                entrees += "\r\n";
            }
            AfficheLegendeDemarrage(QStringLiteral("Ajout du fichier recettes '") + NomFichierSansChemin(rec)
                                    + QStringLiteral("'"));
            // Both files appended together, or neither (even should the program die in between).
            TransactionMagasin t(QStringLiteral("ajout d'un fichier de recettes"));
            t.ajoute(CheminsFichiers.CheminRecettes, entrees);
            t.ajoute(CheminsFichiers.CheminRecettes2, textes);
            if (!t.valide()) {
                SignaleEchecEcriture(t.cheminEchec());
                continue;
            }
        }
        SupprimeFichier(idx, true);
        SupprimeFichier(rec, true);
    }
}
