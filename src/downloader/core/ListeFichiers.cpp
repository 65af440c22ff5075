/*
 * Fetches a list file, a text of tab-separated columns, and narrows it down to the entries to
 * show. The search checks its options, downloads the list to a local file and hands it to the
 * processing, where each active option rewrites that same file: the disk copy is what one step
 * passes to the next. The options are shared state as well, and a parameter block inside the list
 * can change them before the later steps consult them. Reading and writing go through one pair of
 * functions that carries the encoding along, so a rewritten list keeps the one it came with.
 */
#include "downloader/core/ListeFichiers.h"

#include "downloader/core/LiensHtml.h"
#include "downloader/core/ParametresCueillon.h"
#include "downloader/core/TransfertFichier.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "platform/TransfertHttp.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/ListeAuto.h"
#include "shared/TableOptions.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <limits>

// On failure liste is left empty, never with former content. An empty file is a success with no
// lines.
bool LitListe(const QString &chemin, LignesListe &liste)
{
    liste = LignesListe();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray octets = f.readAll();
    QString texte = Codec1252::decodeForeign(octets);
    // Only a text read as UTF-8 differs from its Windows-1252 reading (pure ASCII reads the same both ways).
    liste.utf8 = texte != Codec1252::decode(octets);
    liste.bom = liste.utf8 && octets.startsWith("\xEF\xBB\xBF");
    // Splitting an empty text would give one empty line instead of none.
    if (texte.isEmpty())
        return true;
    // The pairs go first; otherwise each would count as two line ends.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The last line end closes a line and does not start another: "a\nb\n" gives two lines, while
    // "a\n\n" gives "a" and an empty one.
    if (texte.endsWith(QLatin1Char('\n')))
        texte.chop(1);
    liste.lignes = texte.split(QLatin1Char('\n'));
    return true;
}

// Every line, the last included, gets its line end, which LitListe takes off again, so reading and
// rewriting add no line.
bool EcritListe(const QString &chemin, const LignesListe &liste)
{
    QString texte;
    for (const QString &l : liste.lignes)
        texte += l + QStringLiteral("\r\n");
    // QSaveFile writes aside and replaces the target only in commit(), which fails if a write
    // failed. The individual writes therefore need no test, and the old list survives an error.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (liste.utf8)
        f.write((liste.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + texte.toUtf8());
    else
        f.write(Codec1252::encode(texte));
    return f.commit();
}

// Puts a "\r" before each "\n" that lacks one, leaving existing pairs and lone "\r" as they are.
// The work goes through destination, a temporary file that then takes the place of source.
bool ConvertitFinsDeLigne(const QString &source, const QString &destination)
{
    QFile entree(source);
    QFile sortie(destination);
    if (!entree.open(QIODevice::ReadOnly) || !sortie.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Kept from one block to the next: a pair may be split, with "\r" as the last byte of one
    // block and "\n" as the first of the following.
    char precedent = 0;
    bool ok = true;
    while (ok) {
        const QByteArray bloc = entree.read(65536);
        if (bloc.isEmpty())
            break;
        QByteArray converti;
        converti.reserve(bloc.size() + bloc.size() / 16);
        for (const char c : bloc) {
            if (c == '\n' && precedent != '\r')
                converti += '\r';
            converti += c;
            precedent = c;
        }
        ok = sortie.write(converti) == converti.size();
    }
    // An empty block means either the end or a read error; this tells them apart, so that a
    // truncated copy never replaces the source.
    ok = ok && entree.error() == QFileDevice::NoError;
    entree.close();
    // Buffered bytes may fail to be written only now. Both files are closed before the
    // replacement, as Windows does not readily replace an open file.
    ok = ok && sortie.flush();
    sortie.close();
    if (!ok) {
        SupprimeFichier(destination);
        return false;
    }
    return RemplaceParFichierTemporaire(destination, source);
}

// Expects the list marker on the first line, then possibly a parameter block, then the entries.
// The list is rewritten with the entries alone, and the block goes through a temporary file
// because ChargeValeursOptions reads from a path.
bool RecupereParametres(const QString &nomFichierListe, QStringList *clesIgnorees)
{
    LignesListe liste;
    if (!LitListe(nomFichierListe, liste) || liste.lignes.isEmpty() ||
        liste.lignes.first() != QLatin1String(MARQUE_LISTE_CUEILLON)) {
        MsgBox(QStringLiteral("La recherche n'a pas aboutie."), IconeMessage::Critique);
        return false;
    }
    QStringList parametres;
    QStringList entrees;
    // Starts after the marker line. Without a parameter block, everything from here on is an
    // entry.
    int i = 1;
    if (liste.lignes.size() > 1 && liste.lignes[1] == QLatin1String(DEBUT_PARAMETRES_LISTE)) {
        for (i = 2; i < liste.lignes.size(); ++i) {
            if (liste.lignes[i] == QLatin1String(FIN_PARAMETRES_LISTE)) {
                // Steps over the end marker so that it does not become an entry. If that marker is
                // absent, all the remaining lines are parameters and no entry is left.
                ++i;
                break;
            }
            // Only the parameter file names folders, files to fetch and what is opened after the run.
            const QString &ligne = liste.lignes[i];
            const qsizetype egal = ligne.indexOf(QLatin1Char('='));
            const QString cle = ligne.left(egal);
            // A line is held back only if it has an "=", its key is a known parameter and that key
            // is not allowed in a list. Each refused key is reported once, however often it
            // occurs.
            if (egal >= 0 && ClesParametresCueillon().contains(cle) && !CleAutoriseeDansListe(cle)) {
                if (clesIgnorees && !clesIgnorees->contains(cle))
                    clesIgnorees->append(cle);
                continue;
            }
            parametres.append(ligne);
        }
    }
    for (; i < liste.lignes.size(); ++i)
        entrees.append(liste.lignes[i]);
    // Only the lines are replaced: the encoding and byte order mark noted by LitListe stay for the
    // rewriting.
    liste.lignes = entrees;
    if (!EcritListe(nomFichierListe, liste))
        return false;

    const QString fichierParametres =
        AvecSeparateurFinal(ValeurOption(QStringLiteral("REP_TMP"))) + QLatin1String(FICHIER_PARAMETRES_LISTE);
    LignesListe bloc;
    bloc.lignes = parametres;
    // The list has already been rewritten here, so a temporary file that cannot be written leaves
    // the options as they were and the result is still true.
    if (EcritListe(fichierParametres, bloc))
        ChargeValeursOptions(fichierParametres, 1);
    SupprimeFichier(fichierParametres);
    return true;
}

static qint64 partieVersion(const QString &version, int n)
{
    // The number is read as a double, and converting one outside the range of qint64 is undefined
    // in C++, hence the two limits. The largest qint64 rounds up to 2^63 as a double, which no
    // longer fits, so the test must be >= and not >.
    const double v = std::nearbyint(ValeurTexte(ExtraitChamp(version, n, QStringLiteral("."))));
    if (v >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (v <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// Compares the first three parts as numbers, the first difference deciding: "1.10.0" is newer than
// "1.9.5" because 10 > 9, where a text comparison would say the opposite. Equal versions are not
// newer, and a fourth part is ignored.
bool VersionPlusRecente(const QString &version, const QString &reference)
{
    for (int n = 1; n <= 3; ++n) {
        const qint64 a = partieVersion(version, n);
        const qint64 b = partieVersion(reference, n);
        if (a != b)
            return a > b;
    }
    return false;
}

namespace {

QString colonne(const QString &ligne, int numero)
{
    return ExtraitChamp(ligne, numero, QStringLiteral("\t"));
}

// Keeps the lines the test accepts; the number of lines kept, or -1 when the list could not be rewritten.
int filtreListe(const QString &chemin, const std::function<bool(const QString &)> &garde)
{
    // A list that cannot be read counts as empty. Callers test for a result above 0, so an empty
    // outcome and a failed rewriting take the same branch.
    LignesListe liste;
    LitListe(chemin, liste);
    QStringList gardees;
    for (const QString &l : liste.lignes)
        if (garde(l))
            gardees.append(l);
    liste.lignes = gardees;
    if (!EcritListe(chemin, liste))
        return -1;
    return int(gardees.size());
}

}  // namespace

// listeTrouvee is only ever set to true here, never cleared, so the caller must give it its
// starting value.
ResultatTraitement TraitementFichier(const QString &nomFichierListe, bool &listeTrouvee)
{
    ResultatTraitement r;
    r.resultat = true;

    // The result is not needed for what follows, since LitListe accepts any kind of line end.
    ConvertitFinsDeLigne(nomFichierListe, nomFichierListe + QStringLiteral("2"));

    // Must come before the other steps, as the loaded parameters may be the very options they
    // test.
    if (OptionActive(QStringLiteral("RECUPERE_PARAMETRES_LISTE"))) {
        if (!RecupereParametres(nomFichierListe, &r.parametresIgnores)) {
            r.resultat = false;
            return r;
        }
    }

    if (OptionActive(QStringLiteral("COMPARER_LISTE_A_REPERTOIRE"))) {
        const int col = ColonneOption(QStringLiteral("COL_COMPARAISON_REP"));
        ListeAuto presents;
        EntreeRepertoire entree;
        RechercheFichiers recherche;
        const QString motif = AvecSeparateurFinal(ValeurOption(QStringLiteral("CHEMIN_A_COMPARER"))) +
                              ValeurOption(QStringLiteral("EXTENSION_A_COMPARER"));
        bool trouve = PremierFichier(motif, entree, recherche);
        while (trouve) {
            // Subfolders are left out: only a file of that name makes an entry count as already
            // present.
            if (!(entree.attributs & ATTRIBUT_REPERTOIRE))
                presents.AjoutElement(ChaineAvantNul(entree.nom));
            trouve = FichierSuivant(recherche, entree);
        }
        // Keeps the lines whose column names no file found in the folder, in other words the new
        // ones.
        const int gardees = filtreListe(nomFichierListe, [&](const QString &l) {
            return presents.ChercheElement(colonne(l, col)) < 0;
        });
        if (gardees > 0) {
            listeTrouvee = true;
        } else {
            MsgBox(QStringLiteral("Il n'y a pas eu de nouveaux fichiers."), IconeMessage::Information);
            r.resultat = false;
        }
    }

    if (OptionActive(QStringLiteral("COMPARER_LISTE_A_IDENTIFIANT"))) {
        const int col = ColonneOption(QStringLiteral("COL_COMPARAISON_IDENT"));
        const QString identifiant = ValeurOption(QStringLiteral("IDENTIFIANT_A_COMPARER"));
        // The whole column must equal the identifier, case included. This step also runs when the
        // folder comparison kept nothing, and a match then does not turn resultat back to true.
        const int gardees = filtreListe(nomFichierListe, [&](const QString &l) { return colonne(l, col) == identifiant; });
        if (gardees > 0) {
            listeTrouvee = true;
        } else {
            MsgBox(QStringLiteral("Le logiciel n'a pas été trouvé"), IconeMessage::Critique);
            r.resultat = false;
        }
    }

    // Skipped once a former step has failed, so that its message is not followed by a second one
    // about versions.
    if (OptionActive(QStringLiteral("COMPARER_LISTE_A_VERSION")) && r.resultat) {
        const int col = ColonneOption(QStringLiteral("COL_COMPARAISON_VERSION"));
        const QString reference = ValeurOption(QStringLiteral("VERSION_A_COMPARER"));
        const int gardees =
            filtreListe(nomFichierListe, [&](const QString &l) { return VersionPlusRecente(colonne(l, col), reference); });
        if (gardees > 0) {
            listeTrouvee = true;
            MsgBox(QStringLiteral("Une nouvelle version a été trouvée !"), IconeMessage::Information);
            r.resultat = true;
        } else {
            MsgBox(QStringLiteral("Il n'y a pas eu de nouvelle version."), IconeMessage::Information);
            r.resultat = false;
        }
    }

    if (OptionActive(QStringLiteral("COMPARER_CONSERVER_LIENS_HTTP")) && r.resultat) {
        ListeAuto adresses, genres, textes;
        // Here the list file is read as an HTML page; it is then overwritten with one line per
        // link, the address and its text separated by a tab.
        ExtraitLiensHTML(nomFichierListe, ValeurOption(QStringLiteral("ADRESSE_BASE_LIENS_INTERNET")), adresses, genres,
                         &textes);
        const QString garde = Majuscules(ValeurOption(QStringLiteral("SUPPR_LIENS_DIFF_TXT")));
        LignesListe liens;
        liens.utf8 = true;  // link texts may hold any character once their entities are decoded
        for (int i = 0; i < adresses.NbElementsListe(); ++i) {
            const QString adresse = adresses.RenvoieElement(i);
            // The option's text selects what is kept: addresses that do not contain it, whatever
            // the case, are dropped, and an empty text keeps them all.
            if (!garde.isEmpty() && !Majuscules(adresse).contains(garde))
                continue;
            QString texte = textes.RenvoieElement(i);
            DecodeEntitesHTML(texte);
            // A link without text shows its address, so the second column is never blank for want
            // of an anchor text.
            liens.lignes.append(adresse + QLatin1Char('\t') + (texte.isEmpty() ? adresse : texte));
        }
        EcritListe(nomFichierListe, liens);
        // Unlike the filters above, finding no link leaves resultat true; only listeTrouvee is not
        // set.
        if (liens.lignes.isEmpty())
            MsgBox(QStringLiteral("Aucun résultat trouvé pour cette recherche."), IconeMessage::Information);
        else
            listeTrouvee = true;
    }

    if (listeTrouvee && r.resultat) {
        r.affichage = true;
        if (OptionActive(QStringLiteral("AFFICHE_RESULTAT"))) {
            const int col = ColonneOption(QStringLiteral("NUM_COLONNE_AFFICHEE"));
            LignesListe liste;
            // Read again from the disk because the steps above have rewritten the file.
            LitListe(nomFichierListe, liste);
            for (const QString &l : liste.lignes)
                r.entrees.append(colonne(l, col));
            r.entreesAffichees = true;
            r.selectionneToutVisible = r.entrees.size() >= 2;
        }
    }
    return r;
}

// The fields lancee and recue record how far the search got: the first is set once the options are
// accepted, the second once a list that is not empty has arrived.
ResultatRecherche RechercheListe(TransfertHttp &inet, JaugeTransfert *jauge, const ConnexionCueillon &connexion,
                                 bool &listeTrouvee)
{
    ResultatRecherche r;
    QString url = ValeurOption(QStringLiteral("FICHIER_LISTE_NOM"));
    if (url.isEmpty()) {
        MsgBox(QStringLiteral("Aucun fichier liste spécifié !"), IconeMessage::Exclamation);
        return r;
    }
    const QString repTmp = ValeurOption(QStringLiteral("REP_TMP"));
    // Checked before the download, so nothing is written when the work folder lies outside the
    // program's own.
    if (!DansDossierProgramme(repTmp)) {
        MsgBox(MessageDossierTravailRefuse(repTmp), IconeMessage::Exclamation);
        r.traitement.resultat = false;
        return r;
    }
    r.lancee = true;
    if (connexion.parametresParticuliers)
        ParametreProxy(inet, true, connexion.adresseProxy, connexion.portHttp, connexion.portFtp, QString(), QString());
    const QString listeLocale = CheminListeLocale();
    double taille = -1;
    bool redirige = false;
    if (!TelechargeFichier(inet, url, listeLocale, false, -1, jauge, taille, redirige)) {
        MsgBox(QStringLiteral("Echec lors de la recherche !"), IconeMessage::Critique);
        r.traitement.resultat = false;
        return r;
    }
    // A transfer can succeed and still bring nothing; this is reported apart from a failed one.
    if (TailleFichier(listeLocale) == 0) {
        MsgBox(QStringLiteral("Pas de données disponibles sur le site."), IconeMessage::Critique);
        r.traitement.resultat = false;
        return r;
    }
    r.recue = true;
    r.traitement = TraitementFichier(listeLocale, listeTrouvee);
    // The local list is deleted only when its processing failed; after a success it stays on disk
    // with the retained lines.
    if (!r.traitement.resultat)
        SupprimeFichier(listeLocale);
    return r;
}
