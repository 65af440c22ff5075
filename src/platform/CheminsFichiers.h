// Table of the data files: each path is the program folder followed by a fixed relative path.
#pragma once
#include <QString>
#include <span>

// The paths, filled once at start-up by RemplitCheminsFichiers and never changed afterwards.
struct TableCheminsFichiers {
    QString CheminListeOptions;
    QString CheminInit;
    QString CheminLogAnalyse;
    QString CheminRecettes2;
    QString CheminRecettes;
    QString CheminCommentaire;
    QString CheminFavorites;
    QString CheminCalculCalorique;
    QString CheminListeIconesParams;
    QString CheminListeIconesPlats;
    QString CheminManuel;
    QString CheminQuestionsFrequentes;
    QString CheminIngredIndex;
    QString CheminListeCategories;
    QString CheminContenusCategories;
    QString CheminRctMotsAEviter;
    QString CheminRctMotsARemplacer;
    QString CheminQteMotsARemplacer;
    QString CheminRctNbConvives;
    QString CheminQteTermeQte;
    QString CheminQteTermeFractions;
    QString CheminQteTermeUnite;
    QString CheminQteTermeDivers;
    QString CheminQteStructurePhrase;
    QString CheminQteFusionQte;
    QString CheminRecettes2Sauvegarde;
    QString CheminRecettesSauvegarde;
    QString CheminCommentaireSauvegarde;
    QString CheminModifIngredients;
    QString CheminRecettesSimilaires;
    QString CheminRecettesIdent;
    QString CheminListeRecherches;
    QString CheminRechercheConservee;
    QString CheminImportRecettes;
    QString CheminPhotoRecette;
    QString CheminRechVersion;
    QString CheminIndexTxtRecette;
    QString CheminIndexTitreRecette;
    QString CheminEditionRecette;
    QString CheminRapport;
    QString CheminRecettes2Tmp;
    QString CheminRecettes2aTmp;
    QString CheminRecettes1Tmp;
    QString CheminRecettes1aTmp;
    QString CheminRecettes1bTmp;
    QString CheminCommentaireTmp;
    QString CheminCommissions;
    QString CheminCommissions2;
    QString CheminEditionCommissions;
    // The journal of a change that replaces several data files together (present only while one runs).
    QString CheminJournalMagasin;
    // The identity of Recettes2.dat when all its frames were last seen to read (a start-up need not read
    // the file again while it keeps that identity).
    QString CheminTextesEntiers;
    // Present from a restore of the backups until a start has read the store whole: the copies of the store
    // kept aside before that restore, one path a line.
    QString CheminRecuperation;
};

// One row of the table: the member and its relative path as the program names it ("Tmp\\Rapport.tmp").
struct CheminRelatif {
    const char *nom;
    const char *relatif;
    QString TableCheminsFichiers::*membre;
};

extern TableCheminsFichiers CheminsFichiers;
// The program folder, native form, ending with "/".
extern QString DossierLogiciel;

// The rows of the table in the order in which they are set.
std::span<const CheminRelatif> CheminsRelatifs();
// The native path of a relative path written with "\\" inside a folder ("Tmp\\Rapport.tmp" -> "<dossier>/Tmp/Rapport.tmp").
QString CheminNatif(const QString &dossier, const QString &relatif);
// Sets DossierLogiciel (adding the trailing "/") and every member of CheminsFichiers.
void RemplitCheminsFichiers(const QString &dossier);
// The user's program folder when no command line names one: the environment variable MIJOTIN_DOSSIER
// when it is not empty, else $XDG_DATA_HOME/mijotin (a relative XDG_DATA_HOME is ignored, as the
// desktop conventions say), else ~/.local/share/mijotin. Mijotin and the downloader it starts both
// find their folder here. Absolute, without trailing "/".
QString DossierLogicielDeLEnvironnement();
// A folder path made absolute and clean, without trailing "/".
QString CheminDossierAbsolu(const QString &chemin);
// True when chemin is the folder dossier or lies below it, once both are made absolute and, where they
// exist, resolved through symbolic links (a link inside the folder that leads out of it is out). A path
// holding a ".." part is never inside. "\\" separates as "/" does.
bool CheminDansDossier(const QString &chemin, const QString &dossier);
