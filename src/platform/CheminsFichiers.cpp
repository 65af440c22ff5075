/*
 * Builds the full path of each data file from one folder and a constant table of relative paths,
 * and tells whether a path lies in a folder. RemplitCheminsFichiers walks the table and writes
 * into the global CheminsFichiers through the member pointer of each row, so the members are empty
 * strings until it has run. The folder given to it can come from DossierLogicielDeLEnvironnement,
 * which reads the environment. CheminDansDossier uses none of these globals: it works on its two
 * arguments, and on the disk where links have to be resolved.
 */
#include "CheminsFichiers.h"
#include <QDir>
#include <QFileInfo>
#include <array>

TableCheminsFichiers CheminsFichiers;
QString DossierLogiciel;

namespace {
// The array size has to equal the number of rows. One row too many does not compile, but a missing
// row leaves a zeroed element whose null member pointer RemplitCheminsFichiers would write
// through. A member added to TableCheminsFichiers stays empty until it has a row here. The
// relative paths are read as UTF-8, which matters for the accent in "Questions Fréquentes.pdf".
const std::array<CheminRelatif, 52> kChemins = {{
    {"CheminListeOptions", "Parametres\\ListeOptions.dat", &TableCheminsFichiers::CheminListeOptions},
    {"CheminInit", "Parametres\\Init.dat", &TableCheminsFichiers::CheminInit},
    {"CheminLogAnalyse", "LogAnalyse.txt", &TableCheminsFichiers::CheminLogAnalyse},
    {"CheminRecettes2", "Recettes\\Recettes2.dat", &TableCheminsFichiers::CheminRecettes2},
    {"CheminRecettes", "Recettes\\Recettes.dat", &TableCheminsFichiers::CheminRecettes},
    {"CheminCommentaire", "Recettes\\Commentaire.dat", &TableCheminsFichiers::CheminCommentaire},
    {"CheminFavorites", "Tmp\\Favorites.dat", &TableCheminsFichiers::CheminFavorites},
    {"CheminCalculCalorique", "Dietetique\\CalculCalorique.html", &TableCheminsFichiers::CheminCalculCalorique},
    {"CheminListeIconesParams", "Icones\\ListeIconesParams.dat", &TableCheminsFichiers::CheminListeIconesParams},
    {"CheminListeIconesPlats", "Icones\\ListeIconesPlats.dat", &TableCheminsFichiers::CheminListeIconesPlats},
    {"CheminManuel", "Documents\\Manuel_de_la_Mijotin.pdf", &TableCheminsFichiers::CheminManuel},
    {"CheminQuestionsFrequentes", "Documents\\Questions Fréquentes.pdf", &TableCheminsFichiers::CheminQuestionsFrequentes},
    {"CheminIngredIndex", "Structure\\IngredIndex.dat", &TableCheminsFichiers::CheminIngredIndex},
    {"CheminListeCategories", "Structure\\ListeCategories.dat", &TableCheminsFichiers::CheminListeCategories},
    {"CheminContenusCategories", "Structure\\ContenusCategories.dat", &TableCheminsFichiers::CheminContenusCategories},
    {"CheminRctMotsAEviter", "Structure\\RCT-MotsAEviter.dat", &TableCheminsFichiers::CheminRctMotsAEviter},
    {"CheminRctMotsARemplacer", "Structure\\RCT-MotsARemplacer.dat", &TableCheminsFichiers::CheminRctMotsARemplacer},
    {"CheminQteMotsARemplacer", "Structure\\QTE-MotsARemplacer.dat", &TableCheminsFichiers::CheminQteMotsARemplacer},
    {"CheminRctNbConvives", "Structure\\RCT-NbConvives.dat", &TableCheminsFichiers::CheminRctNbConvives},
    {"CheminQteTermeQte", "Structure\\QTE-TermeQte.dat", &TableCheminsFichiers::CheminQteTermeQte},
    {"CheminQteTermeFractions", "Structure\\QTE-TermeFractions.dat", &TableCheminsFichiers::CheminQteTermeFractions},
    {"CheminQteTermeUnite", "Structure\\QTE-TermeUnite.dat", &TableCheminsFichiers::CheminQteTermeUnite},
    {"CheminQteTermeDivers", "Structure\\QTE-TermeDivers.dat", &TableCheminsFichiers::CheminQteTermeDivers},
    {"CheminQteStructurePhrase", "Structure\\QTE-StructurePhrase.dat", &TableCheminsFichiers::CheminQteStructurePhrase},
    {"CheminQteFusionQte", "Structure\\QTE-FusionQte.dat", &TableCheminsFichiers::CheminQteFusionQte},
    {"CheminRecettes2Sauvegarde", "Tmp\\Recettes2 (sauvegarde).dat", &TableCheminsFichiers::CheminRecettes2Sauvegarde},
    {"CheminRecettesSauvegarde", "Tmp\\Recettes (sauvegarde).dat", &TableCheminsFichiers::CheminRecettesSauvegarde},
    {"CheminCommentaireSauvegarde", "Tmp\\Commentaire (sauvegarde).dat", &TableCheminsFichiers::CheminCommentaireSauvegarde},
    {"CheminRecuperation", "Tmp\\Recuperation.dat", &TableCheminsFichiers::CheminRecuperation},
    {"CheminModifIngredients", "Tmp\\ModifIngredients.tmp", &TableCheminsFichiers::CheminModifIngredients},
    {"CheminRecettesSimilaires", "Tmp\\Recettes similaires.txt", &TableCheminsFichiers::CheminRecettesSimilaires},
    {"CheminRecettesIdent", "Tmp\\RecettesIdent.tmp", &TableCheminsFichiers::CheminRecettesIdent},
    {"CheminListeRecherches", "Tmp\\ListeRecherches.tmp", &TableCheminsFichiers::CheminListeRecherches},
    {"CheminRechercheConservee", "Tmp\\RechercheConservee", &TableCheminsFichiers::CheminRechercheConservee},
    {"CheminImportRecettes", "Tmp\\ImportRecettes.tmp", &TableCheminsFichiers::CheminImportRecettes},
    {"CheminPhotoRecette", "Tmp\\PhotoRecette.jpg", &TableCheminsFichiers::CheminPhotoRecette},
    {"CheminRechVersion", "Tmp\\RechVersion.tmp", &TableCheminsFichiers::CheminRechVersion},
    {"CheminIndexTxtRecette", "Tmp\\IndexTxtRecette.tmp", &TableCheminsFichiers::CheminIndexTxtRecette},
    {"CheminIndexTitreRecette", "Tmp\\IndexTitreRecette.tmp", &TableCheminsFichiers::CheminIndexTitreRecette},
    {"CheminEditionRecette", "Tmp\\EditionRecette.rtf", &TableCheminsFichiers::CheminEditionRecette},
    {"CheminRapport", "Tmp\\Rapport.tmp", &TableCheminsFichiers::CheminRapport},
    {"CheminRecettes2Tmp", "Tmp\\Recettes2.tmp", &TableCheminsFichiers::CheminRecettes2Tmp},
    {"CheminRecettes2aTmp", "Tmp\\Recettes2a.tmp", &TableCheminsFichiers::CheminRecettes2aTmp},
    {"CheminRecettes1Tmp", "Tmp\\Recettes1.tmp", &TableCheminsFichiers::CheminRecettes1Tmp},
    {"CheminRecettes1aTmp", "Tmp\\Recettes1a.tmp", &TableCheminsFichiers::CheminRecettes1aTmp},
    {"CheminRecettes1bTmp", "Tmp\\Recettes1b.tmp", &TableCheminsFichiers::CheminRecettes1bTmp},
    {"CheminCommentaireTmp", "Tmp\\Commentaire.tmp", &TableCheminsFichiers::CheminCommentaireTmp},
    {"CheminCommissions", "Tmp\\Commissions.dat", &TableCheminsFichiers::CheminCommissions},
    {"CheminCommissions2", "Tmp\\Commissions2.tmp", &TableCheminsFichiers::CheminCommissions2},
    {"CheminEditionCommissions", "Tmp\\EditionCommissions.rtf", &TableCheminsFichiers::CheminEditionCommissions},
    {"CheminJournalMagasin", "Tmp\\JournalMagasin.tmp", &TableCheminsFichiers::CheminJournalMagasin},
    {"CheminTextesEntiers", "Tmp\\TextesEntiers.tmp", &TableCheminsFichiers::CheminTextesEntiers},
}};
}

std::span<const CheminRelatif> CheminsRelatifs()
{
    // The span only points at kChemins, which lives as long as the program, so callers may keep
    // it.
    return kChemins;
}

// An empty folder gets no "/" in front of the relative path, so the result stays relative instead
// of starting at the root.
QString CheminNatif(const QString &dossier, const QString &relatif)
{
    QString base = QDir::fromNativeSeparators(dossier);
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString rel = relatif;
    // Replaced by hand because fromNativeSeparators converts "\\" only on Windows; elsewhere the
    // table's paths would become single file names holding backslashes.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return base + rel;
}

void RemplitCheminsFichiers(const QString &dossier)
{
    // An empty relative path leaves just the folder with its closing "/". The calls in the loop
    // below then find that "/" in place and do not add a second one.
    DossierLogiciel = CheminNatif(dossier, QString());
    for (const CheminRelatif &c : kChemins)
        CheminsFichiers.*c.membre = CheminNatif(DossierLogiciel, QString::fromUtf8(c.relatif));
}

QString DossierLogicielDeLEnvironnement()
{
    // An unset variable and an empty one both give an empty string, so both lead to the fallback.
    // Unlike XDG_DATA_HOME, a relative MIJOTIN_DOSSIER is accepted: the last line makes it
    // absolute from the current directory.
    QString dossier = qEnvironmentVariable("MIJOTIN_DOSSIER");
    if (dossier.isEmpty()) {
        QString donnees = qEnvironmentVariable("XDG_DATA_HOME");
        if (donnees.isEmpty() || QDir::isRelativePath(donnees))
            donnees = QDir::homePath() + QStringLiteral("/.local/share");
        dossier = donnees + QStringLiteral("/mijotin");
    }
    return CheminDossierAbsolu(dossier);
}

QString CheminDossierAbsolu(const QString &chemin)
{
    // A relative path is taken from the current directory, and an empty one gives that directory
    // itself, so the result depends on when the function is called. Links are not resolved here:
    // "." and ".." parts are removed from the text alone.
    QString c = QDir::cleanPath(QDir(chemin).absolutePath());
    // The length test keeps the root "/" whole; it is the one path that retains its slash, a case
    // CheminDansDossier allows for.
    while (c.size() > 1 && c.endsWith(QLatin1Char('/')))
        c.chop(1);
    return c;
}

namespace {
// The path made absolute and clean, resolved through the links of its longest existing part.
QString cheminResolu(const QString &chemin)
{
    const QString absolu = CheminDossierAbsolu(QString(chemin).replace(QLatin1Char('\\'), QLatin1Char('/')));
    QString c = absolu;
    QString reste;
    // canonicalFilePath is empty for what does not exist, so the last part is moved from c to
    // reste until something exists. With "/data/Tmp" a link to "/mnt/t" and no "new" in it,
    // "/data/Tmp/new/x.dat" gives reste "x.dat", then "new/x.dat", then the result
    // "/mnt/t/new/x.dat".
    while (!c.isEmpty()) {
        const QString canonique = QFileInfo(c).canonicalFilePath();
        if (!canonique.isEmpty())
            return reste.isEmpty() ? canonique : QDir::cleanPath(canonique + QLatin1Char('/') + reste);
        const qsizetype separateur = c.lastIndexOf(QLatin1Char('/'));
        // Not even the first folder exists, or there is no "/" left: no link can be resolved and
        // the absolute path is returned as it is.
        if (separateur <= 0)
            break;
        reste = reste.isEmpty() ? c.mid(separateur + 1) : c.mid(separateur + 1) + QLatin1Char('/') + reste;
        c.truncate(separateur);
    }
    return absolu;
}
}  // namespace

bool CheminDansDossier(const QString &chemin, const QString &dossier)
{
    // Without this test an empty path would be made absolute as the current directory and compared
    // as if it had been named.
    if (chemin.trimmed().isEmpty() || dossier.trimmed().isEmpty())
        return false;
    // ".." would be cleaned away before the links are resolved, where the system resolves it after:
    // a path that climbs is refused rather than guessed at.
    if (QString(chemin).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return false;
    // Both sides go through the same resolution; comparing a resolved path with an unresolved one
    // would fail as soon as the folder is reached through a link.
    const QString c = cheminResolu(chemin);
    QString d = cheminResolu(dossier);
    if (c == d)
        return true;
    // The closing "/" makes the prefix end at a whole folder name: "/data/mijotin2/a" begins with
    // "/data/mijotin" but not with "/data/mijotin/". The equality test comes first because the
    // folder itself lacks that slash. The comparison respects case.
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return c.startsWith(d);
}
