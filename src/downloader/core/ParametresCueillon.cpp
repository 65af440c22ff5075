/*
 * Turns the command line, the option definitions, the parameter file and the connection file into
 * the settings Cueillon runs with. PrepareDemarrageCueillon drives the start: it checks that the
 * files exist, then loads definitions, defaults and parameter values in that order, each step
 * relying on the one before. The other functions read the shared option table at the time of the
 * call, so they follow later changes to it. The tests on folders compare with the program folder
 * that ValeursParDefautCueillon stores, so it must have run before them.
 */
#include "downloader/core/ParametresCueillon.h"

#include "downloader/core/NomsLocaux.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <cmath>

namespace {
// Empty until ValeursParDefautCueillon sets it, the one place that writes it.
QString g_dossierProgramme;
}

// ValeursParDefautCueillon walks this list to give the yes/no keys their "N", so a yes/no key left
// out of it would get no default there.
QStringList ClesParametresCueillon()
{
    return {
        QStringLiteral("FICHIER_CONFIG_SUPPR"),
        QStringLiteral("FICHIER_LISTE_NOM"),
        QStringLiteral("FICHIER_LISTE_LOCAL_SUPPR"),
        QStringLiteral("REP_TMP"),
        QStringLiteral("RECUPERE_PARAMETRES_LISTE"),
        QStringLiteral("COMPARER_LISTE_A_REPERTOIRE"),
        QStringLiteral("COL_COMPARAISON_REP"),
        QStringLiteral("CHEMIN_A_COMPARER"),
        QStringLiteral("EXTENSION_A_COMPARER"),
        QStringLiteral("COMPARER_LISTE_A_IDENTIFIANT"),
        QStringLiteral("COL_COMPARAISON_IDENT"),
        QStringLiteral("IDENTIFIANT_A_COMPARER"),
        QStringLiteral("COMPARER_LISTE_A_VERSION"),
        QStringLiteral("COL_COMPARAISON_VERSION"),
        QStringLiteral("VERSION_A_COMPARER"),
        QStringLiteral("COMPARER_CONSERVER_LIENS_HTTP"),
        QStringLiteral("ADRESSE_BASE_LIENS_INTERNET"),
        QStringLiteral("SUPPR_LIENS_DIFF_TXT"),
        QStringLiteral("SUPPR_LIENS_DIFF_TXT2"),
        QStringLiteral("CONSERVER_UNE_SEULE_EXTENSION"),
        QStringLiteral("DECOMPRESSER_LIEN_ZIP"),
        QStringLiteral("AFFICHE_RESULTAT"),
        QStringLiteral("NUM_COLONNE_AFFICHEE"),
        QStringLiteral("NUM_COLONNE_TELECHARGEE"),
        QStringLiteral("ADRESSE_BASE_FICHIERS_SOURCES"),
        QStringLiteral("CHEMIN_DESTINATION_FICHIER_SOURCE"),
        QStringLiteral("CONSERVER_LIEN_TELECHARGE"),
        QStringLiteral("LANCER_APRES_TELECHARGEMENT"),
        QStringLiteral("NUM_COLONNE_NOUVEAUFICHIER"),
        QStringLiteral("CALCULER_TAILLE_SELECTION"),
        QStringLiteral("COLONNE_TAILLE"),
        QStringLiteral("PAUSE_SELON_TAILLE"),
        QStringLiteral("TAILLE_DECLENCHE_PAUSE"),
        QStringLiteral("DUREE_PAUSE_SELON_TAILLE"),
        QStringLiteral("PAUSE_ENTRE_CHAQUE_TELECHARGEMENT"),
        QStringLiteral("NB_FICHIERS_TELECHARGES_AVANT_PAUSE"),
        QStringLiteral("DUREE_PAUSE_ENTRE_TELECHARGEMENT"),
        QStringLiteral("TITRE_TELECHARGEMENT"),
        QStringLiteral("LANCER_TELECHARGEMENT_DEMARRAGE"),
    };
}

// Copies the usable characters into nombre and converts that at the end, so text after the number
// is ignored: "1 2.5 Mo" gives 12.5, "- 3x" gives -3 and "abc" gives 0.
double ValeurTexte(const QString &texte)
{
    // The number spelled by the leading characters; blanks anywhere in it are passed over.
    QString nombre;
    const qsizetype n = texte.size();
    qsizetype i = 0;
    // Tabs and line ends are passed over only before the number and after its sign; among the
    // digits, the loops below skip spaces alone.
    auto passeBlancs = [&]() {
        while (i < n && (texte[i] == QLatin1Char(' ') || texte[i] == QLatin1Char('\t') || texte[i] == QLatin1Char('\n') ||
                         texte[i] == QLatin1Char('\r')))
            ++i;
    };
    auto chiffre = [&]() { return i < n && texte[i] >= QLatin1Char('0') && texte[i] <= QLatin1Char('9'); };
    passeBlancs();
    if (i < n && (texte[i] == QLatin1Char('-') || texte[i] == QLatin1Char('+'))) {
        nombre += texte[i++];
        passeBlancs();
    }
    // Records that a digit was seen on either side of the point, so that a lone "-" or "." counts
    // as 0.
    bool chiffres = false;
    while (chiffre() || (i < n && texte[i] == QLatin1Char(' '))) {
        if (texte[i] != QLatin1Char(' ')) {
            nombre += texte[i];
            chiffres = true;
        }
        ++i;
    }
    if (i < n && texte[i] == QLatin1Char('.')) {
        nombre += texte[i++];
        while (chiffre() || (i < n && texte[i] == QLatin1Char(' '))) {
            if (texte[i] != QLatin1Char(' ')) {
                nombre += texte[i];
                chiffres = true;
            }
            ++i;
        }
    }
    if (!chiffres)
        return 0;
    // "D" is accepted like "E" and rewritten as "e": "1D3" gives 1000. The exponent is built apart
    // and joined only when it has a digit, so "2em" still gives 2 instead of failing the
    // conversion.
    if (i < n && (texte[i] == QLatin1Char('E') || texte[i] == QLatin1Char('e') || texte[i] == QLatin1Char('D') ||
                  texte[i] == QLatin1Char('d'))) {
        QString exposant = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (texte[j] == QLatin1Char('-') || texte[j] == QLatin1Char('+')))
            exposant += texte[j++];
        bool chiffresExposant = false;
        while (j < n && texte[j] >= QLatin1Char('0') && texte[j] <= QLatin1Char('9')) {
            exposant += texte[j++];
            chiffresExposant = true;
        }
        if (chiffresExposant)
            nombre += exposant;
    }
    bool ok = false;
    const double valeur = nombre.toDouble(&ok);
    // A number too large for a double, such as "1e999", ends as 0 and never as infinity.
    return ok && std::isfinite(valeur) ? valeur : 0;
}

int ColonneOption(const QString &cle)
{
    // Truncation goes toward zero, so "2.9" gives column 2. The range is checked before the cast
    // because converting a double that does not fit an int is undefined. Columns are numbered from
    // 1, so the 0 returned for a value out of range matches no column.
    const double v = std::trunc(ValeurTexte(ValeurOption(cle)));
    if (v < 0 || v > 1000000)
        return 0;
    return int(v);
}

bool OptionActive(const QString &cle)
{
    // The comparison is exact: "o" or "O" followed by a space counts as off.
    return ValeurOption(cle) == QLatin1String("O");
}

// Walks the text word by word, counting until the wanted one. A number of 0 or less is never
// reached, since the first word counts as 1, and gives "".
QString ExtraitMot(const QString &texte, int numero)
{
    const qsizetype n = texte.size();
    qsizetype i = 0;
    int compte = 0;
    while (i < n) {
        while (i < n && texte[i] == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        const qsizetype debut = i;
        // A quote opens a quoted stretch only as the first character of a word. After the closing
        // quote the word still runs to the next space, so the first word of "a b"c d is "a b"c. An
        // unclosed quote takes the rest of the text.
        bool entreGuillemets = false;
        if (texte[i] == QLatin1Char('"')) {
            entreGuillemets = true;
            ++i;
        }
        while (i < n) {
            const QChar c = texte[i];
            if (entreGuillemets) {
                if (c == QLatin1Char('"'))
                    entreGuillemets = false;
            } else if (c == QLatin1Char(' ')) {
                break;
            }
            ++i;
        }
        if (++compte == numero)
            return texte.mid(debut, i - debut);
    }
    return QString();
}

// Each end is treated alone, so a quote present at one end only is removed too, and a text made of
// a single quote becomes empty.
static QString sansGuillemetsAuxBouts(QString chemin)
{
    if (chemin.startsWith(QLatin1Char('"')))
        chemin.remove(0, 1);
    if (chemin.endsWith(QLatin1Char('"')))
        chemin.chop(1);
    return chemin;
}

QString FichierParametresDeLigneCommande(const QString &ligneCommande)
{
    return sansGuillemetsAuxBouts(ExtraitMot(ligneCommande, 1));
}

// The argument is not cut at blanks as a command line is: the system has already separated the
// arguments, so a path with spaces arrives whole.
QString FichierParametresDesArguments(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return QString();
    return sansGuillemetsAuxBouts(arguments.first());
}

// An empty path comes out as "/".
QString AvecSeparateurFinal(const QString &chemin)
{
    QString c = chemin;
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}

bool NomLocalAccepte(const QString &nom)
{
    // A NUL would end the name where the system reads it: the file would be written under another name;
    // other control characters and blank names make a file no desktop can show.
    if (DefautCaracteresNom(nom) != DefautNom::Aucun)
        return false;
    QString n = nom;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A leading separator makes the path absolute, and a final one names a folder with no file in
    // it. Testing after the replacement covers both kinds of separator.
    if (n.startsWith(QLatin1Char('/')) || n.endsWith(QLatin1Char('/')))
        return false;
    if (n.size() >= 2 && n[1] == QLatin1Char(':'))
        return false;  // a drive root ("C:\...", "C:...")
    const QStringList parties = n.split(QLatin1Char('/'));
    // Segments are compared whole: "notes..txt" and "sub/file.txt" pass, while "a/../b" is refused
    // even though it would resolve inside the folder. An empty segment comes from a doubled
    // separator.
    for (const QString &p : parties) {
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    }
    return true;
}

// Does not test the path rules again: when the characters have no fault, it takes the path to be
// the reason. Call it only for a name that NomLocalAccepte has refused.
QString MessageNomLocalRefuse(const QString &nom)
{
    const QString defaut = TexteDefautNom(nom, QStringLiteral("il"));
    // A name that shows nothing even with its control and format characters marked is not shown.
    if (nom.isEmpty() || (DefautCaracteresNom(nom) == DefautNom::Blancs && !NomVisible(nom)))
        return QStringLiteral("Le nom de fichier est refusé : ") + defaut + QStringLiteral(".");
    return QStringLiteral("Le nom de fichier ") + ControlesVisibles(nom) + QStringLiteral(" est refusé : ") +
           (defaut.isEmpty() ? QStringLiteral("il sortirait du dossier de destination") : defaut) +
           QStringLiteral(".");
}

void ValeursParDefautCueillon(const QString &dossierLogiciel)
{
    g_dossierProgramme = dossierLogiciel;
    for (const QString &cle : ClesParametresCueillon()) {
        // Table entries are numbered from 1, so the last index is Nb itself. The type comes from
        // the loaded definitions; before they are loaded, no key would match and none would
        // receive "N".
        for (int k = 1; k <= TableOptions.Nb; ++k) {
            const EntreeOption &e = TableOptions.Entrees[size_t(k)];
            if (e.Nom == cle && e.Type == QLatin1String("O/N"))
                ModifieValeurOption(cle, QStringLiteral("N"));
        }
    }
    // These assignments must follow the loop, which would otherwise put "N" back over the "O" of a
    // yes/no key.
    ModifieValeurOption(QStringLiteral("AFFICHE_RESULTAT"), QStringLiteral("O"));
    // A downloaded file is kept as it is unless a parameter file asks for its links instead.
    ModifieValeurOption(QStringLiteral("CONSERVER_LIEN_TELECHARGE"), QStringLiteral("O"));
    ModifieValeurOption(QStringLiteral("NUM_COLONNE_AFFICHEE"), QStringLiteral("1"));
    ModifieValeurOption(QStringLiteral("NUM_COLONNE_TELECHARGEE"), QStringLiteral("1"));
    // With "/opt/app" as program folder this gives "/opt/app/Tmp/".
    ModifieValeurOption(QStringLiteral("REP_TMP"), AvecSeparateurFinal(dossierLogiciel) + QStringLiteral("Tmp/"));
}

QString DossierProgrammeCueillon()
{
    return g_dossierProgramme;
}

bool DansDossierProgramme(const QString &dossier)
{
    return CheminDansDossier(dossier, g_dossierProgramme);
}

QString MessageDestinationRefusee(const QString &dossier)
{
    return QStringLiteral("Le chemin de destination ") + dossier +
           QStringLiteral(" est refusé : il n'est pas dans le dossier du programme.");
}

QString MessageDossierTravailRefuse(const QString &dossier)
{
    return QStringLiteral("Le dossier de travail ") + dossier +
           QStringLiteral(" est refusé : il n'est pas dans le dossier du programme.");
}

bool CleAutoriseeDansListe(const QString &cle)
{
    // A list of what is allowed, so a key added to ClesParametresCueillon stays closed to lists
    // until it is also entered here. The match is exact, case included.
    static const QStringList autorisees = {
        // presentation
        QStringLiteral("AFFICHE_RESULTAT"),
        QStringLiteral("NUM_COLONNE_AFFICHEE"),
        QStringLiteral("TITRE_TELECHARGEMENT"),
        // filters (the folder compared, its file pattern and the version switch, which also opens a folder
        // after the run, are not the list's to choose)
        QStringLiteral("COMPARER_LISTE_A_REPERTOIRE"),
        QStringLiteral("COL_COMPARAISON_REP"),
        QStringLiteral("COMPARER_LISTE_A_IDENTIFIANT"),
        QStringLiteral("COL_COMPARAISON_IDENT"),
        QStringLiteral("IDENTIFIANT_A_COMPARER"),
        QStringLiteral("COL_COMPARAISON_VERSION"),
        QStringLiteral("VERSION_A_COMPARER"),
        QStringLiteral("SUPPR_LIENS_DIFF_TXT"),
        QStringLiteral("SUPPR_LIENS_DIFF_TXT2"),
        QStringLiteral("CONSERVER_UNE_SEULE_EXTENSION"),
        // size of the selection
        QStringLiteral("CALCULER_TAILLE_SELECTION"),
        QStringLiteral("COLONNE_TAILLE"),
        // pauses
        QStringLiteral("PAUSE_SELON_TAILLE"),
        QStringLiteral("TAILLE_DECLENCHE_PAUSE"),
        QStringLiteral("DUREE_PAUSE_SELON_TAILLE"),
        QStringLiteral("PAUSE_ENTRE_CHAQUE_TELECHARGEMENT"),
        QStringLiteral("NB_FICHIERS_TELECHARGES_AVANT_PAUSE"),
        QStringLiteral("DUREE_PAUSE_ENTRE_TELECHARGEMENT"),
    };
    return autorisees.contains(cle);
}

QString LigneParametreListeIgnore(const QString &cle)
{
    return QStringLiteral("[Attention] Paramètre de la liste ignoré : ") + cle;
}

QString AdresseSiteServeur()
{
    // Strict parsing makes a malformed address invalid instead of having Qt repair it, and the
    // label then stays empty.
    const QUrl url(ValeurOption(QStringLiteral("FICHIER_LISTE_NOM")).trimmed(), QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return QString();
    // The user name and password go too, so credentials written in the address do not appear in
    // the label. A port given in the address is kept.
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                        QUrl::StripTrailingSlash);
}

bool LitConnexionCueillon(const QString &chemin, ConnexionCueillon &connexion)
{
    QFile f(chemin);
    if (!FichierExiste(chemin) || !f.open(QIODevice::ReadOnly))
        return false;
    QString texte = Codec1252::decode(f.readAll());
    // CR LF must be replaced before the lone CR; the other way round, each line end would count
    // twice and the empty lines would shift the proxy and ports to the wrong fields.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    // Splitting an empty file still gives one empty line, so this flag becomes false while the
    // other fields keep their values. A line that is present but empty does overwrite its field,
    // ports included.
    if (lignes.size() >= 1)
        connexion.parametresParticuliers = ValeurTexte(lignes[0]) == 1;
    if (lignes.size() >= 2)
        connexion.adresseProxy = lignes[1];
    if (lignes.size() >= 3)
        connexion.portHttp = lignes[2];
    if (lignes.size() >= 4)
        connexion.portFtp = lignes[3];
    return true;
}

bool EcritConnexionCueillon(const QString &chemin, const ConnexionCueillon &connexion)
{
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The order must match the line indexes read by LitConnexionCueillon: flag, proxy address,
    // HTTP port, FTP port.
    const QString texte = (connexion.parametresParticuliers ? QStringLiteral("1") : QStringLiteral("0")) +
                          QStringLiteral("\r\n") + connexion.adresseProxy + QStringLiteral("\r\n") + connexion.portHttp +
                          QStringLiteral("\r\n") + connexion.portFtp + QStringLiteral("\r\n");
    f.write(Codec1252::encode(texte));
    // A failed write is remembered by QSaveFile and makes commit return false, leaving the former
    // file in place; that is why the write above is not checked by itself.
    return f.commit();
}

IssueDemarrageCueillon PrepareDemarrageCueillon(const QString &fichierParametres, const QString &cheminApplication,
                                                const QString &dossierLogiciel, ConnexionCueillon &connexion)
{
    // The three checks come before anything is loaded, so a refused start leaves the option table
    // and connexion as they were.
    if (fichierParametres.isEmpty()) {
        MsgBox(QStringLiteral("Fichier paramètre non précisé"), IconeMessage::Critique);
        return IssueDemarrageCueillon::SansParametre;
    }
    if (!FichierExiste(fichierParametres)) {
        MsgBox(QStringLiteral("Fichier paramètre inexistant : ") + fichierParametres, IconeMessage::Critique);
        return IssueDemarrageCueillon::ParametreInexistant;
    }
    const QString dossier = AvecSeparateurFinal(cheminApplication);
    const QString definitions = dossier + QLatin1String(FICHIER_DEFINITIONS_CUEILLON);
    if (!FichierExiste(definitions)) {
        MsgBox(QStringLiteral("Fichier ") + definitions + QStringLiteral(" inexistant !"), IconeMessage::Critique);
        return IssueDemarrageCueillon::DefinitionsAbsentes;
    }
    // The order matters: the defaults look up key types in the definitions, and the parameter file
    // comes last so that its values replace the defaults.
    ChargeListeOptions(definitions, 1, nullptr, true);
    ValeursParDefautCueillon(dossierLogiciel);
    ChargeValeursOptions(fichierParametres, 1);
    // The key is read from the table after loading, so the parameter file can ask for its own
    // removal; its values are no longer needed on disk.
    if (OptionActive(QStringLiteral("FICHIER_CONFIG_SUPPR")))
        SupprimeFichier(fichierParametres);
    // The parameter file may have replaced the default with a path lacking its separator:
    // "/opt/app/Tmp" becomes "/opt/app/Tmp/". A value ending in "\" also goes through here and has
    // its separators turned into "/".
    const QString repTmp = ValeurOption(QStringLiteral("REP_TMP"));
    if (!repTmp.endsWith(QLatin1Char('/')))
        ModifieValeurOption(QStringLiteral("REP_TMP"), AvecSeparateurFinal(repTmp));
    // The result is ignored on purpose: without this file, connexion keeps the values the caller
    // gave it and the start goes on.
    LitConnexionCueillon(dossier + QLatin1String(FICHIER_CONNEXION_CUEILLON), connexion);
    return IssueDemarrageCueillon::Pret;
}

QString TitreTelechargement()
{
    QString titre = ValeurOption(QStringLiteral("TITRE_TELECHARGEMENT"));
    // The replacement works on a local copy, so the table keeps the "#" marks: "Updates#Available"
    // is returned as two lines.
    RemplaceTexte(titre, QStringLiteral("#"), QStringLiteral("\r\n"));
    return titre;
}

QString CheminVerrouCueillon(const QString &cheminApplication)
{
    return AvecSeparateurFinal(cheminApplication) + QStringLiteral("Cueillon.lock");
}

QString CheminListeLocale()
{
    // Built from REP_TMP at each call, so it follows a change of that key. A final separator
    // already present is not doubled.
    return AvecSeparateurFinal(ValeurOption(QStringLiteral("REP_TMP"))) + QLatin1String(NOM_LISTE_LOCALE);
}

bool EnregistreParamsCueillon(const QString &cheminApplication, const ConnexionCueillon &connexion)
{
    // The settings are written first and their result kept, so a failed write does not prevent the
    // cleaning below. The caller learns only of the write: whether the list was deleted is not
    // reported.
    const bool ecrit =
        EcritConnexionCueillon(AvecSeparateurFinal(cheminApplication) + QLatin1String(FICHIER_CONNEXION_CUEILLON), connexion);
    // Only the program's own work folder is cleaned: a refused one was never used.
    if (OptionActive(QStringLiteral("FICHIER_LISTE_LOCAL_SUPPR")) &&
        DansDossierProgramme(ValeurOption(QStringLiteral("REP_TMP"))))
        SupprimeFichier(CheminListeLocale());
    return ecrit;
}
