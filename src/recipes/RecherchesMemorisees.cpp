/*
 * Keeps past searches on disk and reads them back. A list file holds one line per search, and that
 * line names a result file holding the recipe numbers found. Saving trims the list, picks a free
 * result file, writes it and then adds the line. Reading back goes from the line to the result
 * file and on to the recipe store, so titles come from the store as it is now. The list is read
 * again on each call and nothing is cached here.
 */
#include "recipes/RecherchesMemorisees.h"
#include "recipes/TitresResultats.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

using namespace donnees;

namespace {
// EstFichierRechercheConservee accepts this same pattern; a change here must be made there too, or
// old result files are no longer deleted.
QString cheminResultat(int i)
{
    return CheminsFichiers.CheminRechercheConservee + QString::number(i) + QStringLiteral(".tmp");
}

QString champ(const QString &ligne, int n)
{
    return ExtraitChamp(ligne, n, QStringLiteral("#"));
}
}

bool EstFichierRechercheConservee(const QString &chemin)
{
    // Both paths are cleaned so that they compare in one spelling; the comparison is
    // case-sensitive.
    const QString prefixe = QDir::cleanPath(CheminsFichiers.CheminRechercheConservee);
    const QString c = QDir::cleanPath(QDir::fromNativeSeparators(chemin));
    if (!c.startsWith(prefixe) || !c.endsWith(QLatin1String(".tmp")))
        return false;
    // The 4 is the length of ".tmp": "RechercheConservee12.tmp" leaves "12", and
    // "RechercheConservee.tmp" leaves nothing and is refused.
    const QString numero = c.mid(prefixe.size(), c.size() - prefixe.size() - 4);
    if (numero.isEmpty())
        return false;
    for (QChar ch : numero)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

bool MemoriseRecherche(const QString &libelle, int nombre, int genre, const std::vector<int> &numerosRecettes)
{
    if (ValeurOption(QStringLiteral("MEMORISE_RECHERCHES")) == QLatin1String("N"))
        return false;
    const QString &liste = CheminsFichiers.CheminListeRecherches;
    const QString abandonnee = SupprimeDerniereLigne(liste, liste + QStringLiteral("2"), 20);
    if (!abandonnee.isEmpty()) {
        const QString fichier = champ(abandonnee, 3);
        if (EstFichierRechercheConservee(fichier))
            SupprimeFichier(fichier);
    }
    // The lowest free number is taken, so with files 1, 2 and 4 present the new one is 3. Age
    // therefore shows only in the list order, not in the file number.
    int i = 1;
    while (FichierExiste(cheminResultat(i)))
        ++i;
    const QString fichier = cheminResultat(i);
    // The label ends the line and its "#" would cut it: it is stored without.
    QString etiquette = libelle;
    etiquette.replace(QLatin1Char('#'), QLatin1Char(' '));
    etiquette.replace(QLatin1Char('\r'), QLatin1Char(' '));
    etiquette.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Checked before the result file is created, so a refused label leaves no file without a line.
    if (!VerifieTexteEnregistrable(etiquette))
        return false;
    QByteArray resultats;
    for (int n : numerosRecettes)
        resultats += QByteArray::number(n) + "\r\n";
    // Written before the list line, so a failure here adds no line naming a missing file.
    if (!RemplaceContenuFichier(fichier, resultats)) {
        SignaleEchecEcriture(fichier);
        return false;
    }
    const QString ligne = NombreSigne(genre) + QLatin1Char('#') + NombreSigne(nombre) + QLatin1Char('#')
                          + QDir::toNativeSeparators(fichier) + QLatin1Char('#') + etiquette;
    if (!EcritLigne(liste, ligne, false, true)) {
        SignaleEchecEcriture(liste);
        return false;
    }
    return true;
}

std::vector<RechercheMemorisee> LitListeRecherches()
{
    std::vector<RechercheMemorisee> v;
    QStringList lignes;
    if (!FichierExiste(CheminsFichiers.CheminListeRecherches)
        || !LitLignesFichier(CheminsFichiers.CheminListeRecherches, lignes))
        return v;
    // Every line gives one element, even a malformed one: element n - 1 must stay line n, the rank
    // RelitRechercheMemorisee takes.
    for (const QString &l : lignes) {
        RechercheMemorisee r;
        r.genre = ValeurEntiere(champ(l, 1));
        r.nombre = ValeurEntiere(champ(l, 2));
        r.fichier = champ(l, 3);
        r.libelle = champ(l, 4);
        r.texte = r.libelle + QStringLiteral(" (") + NombreEnTexte(r.nombre) + QStringLiteral(" résultat")
                  + (r.nombre > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(")");
        r.cleImage = QStringLiteral("R-") + QString::number(r.genre);
        v.push_back(r);
    }
    return v;
}

QString TexteAucuneRecherche()
{
    return QStringLiteral("Aucune recherche mémorisée");
}

bool RelitRechercheMemorisee(int n, RechercheRelue &recherche)
{
    recherche = RechercheRelue{};
    QStringList lignes;
    // The order of the tests matters: the size is compared only once the lines have been read.
    if (n < 1 || !FichierExiste(CheminsFichiers.CheminListeRecherches)
        || !LitLignesFichier(CheminsFichiers.CheminListeRecherches, lignes) || lignes.size() < n) {
        MsgBox(QStringLiteral("Recherche inexistante !"), IconeMessage::Critique, BoutonsMessage::Ok);
        return false;
    }
    const QString &ligne = lignes[n - 1];
    recherche.nombre = ValeurEntiere(champ(ligne, 2));
    const QString fichier = QDir::fromNativeSeparators(champ(ligne, 3));
    recherche.libelle = champ(ligne, 4);
    QStringList numeros;
    if (!QFileInfo(fichier).isFile() || !LitLignesFichier(fichier, numeros)) {
        MsgBox(QStringLiteral("Fichier de recherche inexistant !"), IconeMessage::Critique, BoutonsMessage::Ok);
        return false;
    }
    // The limit stays a double, so a huge option value needs no conversion to int; zero or less
    // gives no hits.
    const double limite = std::nearbyint(ValeurNombre(ValeurOption(QStringLiteral("NB_RESULTATS_RECH_MOT"))));
    SuiteTitres titres;
    // Both stay open for the whole loop, which is left only by break, so that the closing calls
    // below are reached.
    OuvreIndexTitre();
    OuvreFichierTitre();
    for (const QString &l : numeros) {
        if (double(recherche.resultats.size()) >= limite)
            break;
        const int m = ValeurEntiere(l);
        if (m < 1 || m > NbRecettes)
            continue;
        ResultatMemorise r;
        r.numero = m;
        r.entree = LitFicheRecette(m, true, true);
        // The repetition count carries over from the previous title, so this is called once per
        // kept hit, in order.
        r.texte = titres.texte(r.entree.Titre, &r.repetition);
        recherche.resultats.push_back(r);
    }
    FermeFichierTitre();
    FermeIndexTitre();
    return true;
}

QString TexteRechercheAffichee(int resultats, qint64 secondes)
{
    return QString::number(resultats) + QStringLiteral(" recette") + (resultats >= 2 ? QStringLiteral("s") : QString())
           + QStringLiteral(" en ") + QString::number(secondes) + QStringLiteral(" sec.");
}

void SupprimeRecherchesMemorisees()
{
    SupprimeFichier(CheminsFichiers.CheminListeRecherches);
    // The index advances even when a deletion fails, so the loop cannot stay on one file.
    for (int i = 1; FichierExiste(cheminResultat(i)); ++i)
        SupprimeFichier(cheminResultat(i));
}
