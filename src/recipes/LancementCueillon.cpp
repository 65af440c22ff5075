/*
 * Turns a request for the manual, a new version or photos into a key=value parameter file and a
 * started downloader process. LanceCueillon is the common path: it checks the server address, has
 * LignesParametresCueillon build the lines, writes them and starts the program on the file.
 * DocumentationComplete comes before it and reaches it only when no manual is on disk and the user
 * agrees. The server address is read from the option table afresh on each call, and the two sides
 * share nothing but the file, its path and one environment variable.
 */
#include "recipes/LancementCueillon.h"

#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"
#include "shared/TableOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace {
const QChar kGuillemet(u'"');

// The value of a setting, without the unknown-variable message when an older definition file lacks it.
QString valeurDeclaree(const QString &nom)
{
    // Entries are numbered from 1 to Nb, and the first one with the name wins. A setting that is
    // not declared gives the same empty string as one left empty, so callers need only one test.
    for (int k = 1; k <= TableOptions.Nb; ++k)
        if (TableOptions.Entrees[size_t(k)].Nom == nom)
            return TableOptions.Entrees[size_t(k)].Valeur;
    return QString();
}

// Builds the sentence for TITRE_TELECHARGEMENT, for example: Cliquez sur "Lancer la recherche"
// pour rechercher une nouvelle version de "Mijotin ".
QString titre(DemandeCueillon demande)
{
    const QString debut = QStringLiteral("Cliquez sur ") + kGuillemet + QStringLiteral("Lancer la recherche") + kGuillemet;
    const QString mijotin = kGuillemet + QStringLiteral("Mijotin ") + kGuillemet + QStringLiteral(".");
    switch (demande) {
    case DemandeCueillon::Documentation:
        return debut + QStringLiteral(" pour rechercher la documentation de  ") + mijotin;
    case DemandeCueillon::NouvelleVersion:
        return debut + QStringLiteral(" pour rechercher une nouvelle version de ") + mijotin;
    case DemandeCueillon::Photos:
        // Photos leaves the switch for the return below it, so the function has a result on every
        // path.
        break;
    }
    return debut + QStringLiteral(" pour rechercher les photos de recettes de cuisine disponibles sur le site Internet de ") +
           mijotin;
}
}  // namespace

QString AdresseServeurTelechargement()
{
    QString adresse = valeurDeclaree(QString::fromLatin1(OPTION_ADRESSE_SERVEUR)).trimmed();
    while (adresse.endsWith(QLatin1Char('/')))
        adresse.chop(1);
    return adresse;
}

// The setting's name comes from the constant AdresseServeurTelechargement looks up, so the message
// cannot name another setting than the one read.
QString MessageServeurAbsent()
{
    // Mijotin rewrites Init.dat when it ends: the file is to be changed while it is closed.
    return QStringLiteral("Aucun serveur de téléchargement n'est défini : rien ne peut être téléchargé.") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("Pour en définir un, fermez Mijotin, inscrivez l'adresse du serveur (par exemple "
                          "http://serveur.example:8080) après ") +
           QString::fromLatin1(OPTION_ADRESSE_SERVEUR) + QStringLiteral("= dans le fichier ") +
           QDir::toNativeSeparators(CheminsFichiers.CheminInit) + QStringLiteral(", puis relancez Mijotin.");
}

QStringList LignesParametresCueillon(DemandeCueillon demande, const QString &dossierLogiciel, const QString &serveur,
                                     const QString &version)
{
    // "/opt/m" and "/opt/m/" both give "/opt/m/Tmp" below, because the subfolder names are
    // appended without a slash of their own.
    QString dossier = dossierLogiciel;
    if (!dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    // Exactly one of the three is true for a declared request, so the conditionals below treat
    // "neither m nor v" as photos.
    const bool m = demande == DemandeCueillon::Documentation;
    const bool v = demande == DemandeCueillon::NouvelleVersion;
    const bool p = demande == DemandeCueillon::Photos;
    QStringList l;
    auto ligne = [&l](const char *cle, const QString &valeur) { l.append(QString::fromLatin1(cle) + QLatin1Char('=') + valeur); };
    const QString o = QStringLiteral("O");
    const QString n = QStringLiteral("N");

    ligne("FICHIER_CONFIG_SUPPR", o);
    // The list chosen here decides the column numbers written further down: a change in a list's
    // layout must be followed there.
    ligne("FICHIER_LISTE_NOM", serveur + (m ? QStringLiteral("/Zip/VersionsLogiciels.txt")
                                            : v ? QStringLiteral("/Zip/VersionsLogicielsv2.txt")
                                                : QStringLiteral("/Zip/MijotinPhotos/FichiersPhotos.txt")));
    ligne("FICHIER_LISTE_LOCAL_SUPPR", o);
    if (p)
        ligne("RECUPERE_PARAMETRES_LISTE", o);
    ligne("CHEMIN_DESTINATION_FICHIER_SOURCE",
          dossier + (m ? QStringLiteral("Documents") : v ? QStringLiteral("Tmp") : QStringLiteral("Photos")));
    ligne("REP_TMP", dossier + QStringLiteral("Tmp"));
    if (!p)
        ligne("COMPARER_LISTE_A_VERSION", m ? n : o);
    if (v) {
        ligne("COL_COMPARAISON_VERSION", QStringLiteral("1"));
        ligne("VERSION_A_COMPARER", version);
    }
    if (!p) {
        // The manual and the program are told apart by the identifier looked for in column 5.
        ligne("COMPARER_LISTE_A_IDENTIFIANT", o);
        ligne("COL_COMPARAISON_IDENT", QStringLiteral("5"));
        ligne("IDENTIFIANT_A_COMPARER", m ? QStringLiteral("MIJOTIN (Doc)") : QStringLiteral("MIJOTIN (Logiciel)"));
    } else {
        ligne("COMPARER_LISTE_A_REPERTOIRE", o);
        ligne("COL_COMPARAISON_REP", QStringLiteral("1"));
        ligne("CHEMIN_A_COMPARER", dossier + QStringLiteral("Photos"));
        ligne("EXTENSION_A_COMPARER", QStringLiteral("*.CRY"));
    }
    ligne("AFFICHE_RESULTAT", o);
    // For photos column 1 is compared, shown and downloaded, and column 2 holds the size. The
    // other two lists show column 4, download column 2 and have the size in column 3.
    ligne("NUM_COLONNE_AFFICHEE", p ? QStringLiteral("1") : QStringLiteral("4"));
    ligne("NUM_COLONNE_TELECHARGEE", p ? QStringLiteral("1") : QStringLiteral("2"));
    // The photos are named relative to their folder on the server; a list cannot choose where from.
    if (p)
        ligne("ADRESSE_BASE_FICHIERS_SOURCES", serveur + QStringLiteral("/Zip/MijotinPhotos/"));
    if (!p)
        ligne("LANCER_APRES_TELECHARGEMENT", o);
    if (v)
        ligne("NUM_COLONNE_NOUVEAUFICHIER", QStringLiteral("6"));
    ligne("CALCULER_TAILLE_SELECTION", o);
    ligne("COLONNE_TAILLE", p ? QStringLiteral("2") : QStringLiteral("3"));
    ligne("PAUSE_SELON_TAILLE", p ? o : n);
    // These two values go with PAUSE_SELON_TAILLE=O, which only the photo request sets.
    if (p) {
        ligne("DUREE_PAUSE_SELON_TAILLE", QStringLiteral("30"));
        ligne("TAILLE_DECLENCHE_PAUSE", QStringLiteral("4000"));
    }
    ligne("TITRE_TELECHARGEMENT", titre(demande));
    return l;
}

QString CheminProgrammeCueillon()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/cueillon");
}

bool LanceCueillon(DemandeCueillon demande, const QString &version, const QString &programme)
{
    const QString serveur = AdresseServeurTelechargement();
    if (serveur.isEmpty()) {
        MsgBox(MessageServeurAbsent(), IconeMessage::Exclamation);
        return false;
    }
    const QString parametres = CheminsFichiers.CheminRechVersion;
    {
        // QSaveFile writes beside the target and puts the new content in place at commit, so a
        // parameter file from an earlier request is replaced whole. The join only separates lines,
        // hence the CR LF added after the last one.
        QSaveFile f(parametres);
        if (f.open(QIODevice::WriteOnly)) {
            const QStringList lignes = LignesParametresCueillon(demande, DossierLogiciel, serveur, version);
            f.write(Codec1252::encode(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
            f.commit();
        }
    }
    // The downloader chooses its folder as Mijotin does: it must be told the one in use.
    qputenv("MIJOTIN_DOSSIER", QDir::toNativeSeparators(DossierLogiciel).toUtf8());
    // The variable had to be set before this call, since a child process receives its environment
    // when it starts. The path is quoted so that a folder name with blanks stays a single
    // argument.
    if (LanceFichier(programme, true, QStringLiteral("open"), kGuillemet + parametres + kGuillemet, QString(),
                     QStringLiteral("2"), false))
        return true;
    // Only a failed start deletes the file here: after a successful one the downloader may not
    // have read it yet.
    SupprimeFichier(parametres);
    return false;
}

void DocumentationComplete(const QString &version, const QString &programme)
{
    if (FichierExiste(CheminsFichiers.CheminManuel)) {
        LanceFichier(kGuillemet + CheminsFichiers.CheminManuel + kGuillemet, false, QStringLiteral("open"), QString(),
                     QString(), QStringLiteral("2"), false);
        return;
    }
    // Tested before the question, so that the user is not offered a download that LanceCueillon
    // would then refuse.
    if (AdresseServeurTelechargement().isEmpty()) {
        MsgBox(MessageServeurAbsent(), IconeMessage::Exclamation);
        return;
    }
    if (MsgBox(QStringLiteral("Pour réduire la taille du logiciel, la documentation complète n'a pas été installée. "
                              "Souhaitez-vous la télécharger ?"),
               IconeMessage::Question, BoutonsMessage::OuiNon) != ReponseMessage::Oui)
        return;
    LanceCueillon(DemandeCueillon::Documentation, version, programme);
}
