#include "recipes/Photos.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "platform/NomsSansCasse.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include <QFileInfo>
#include <QImageReader>

namespace {
// Real path of a file of the Photos folder, names matched regardless of case; empty when none.
QString fichierPhotos(const QString &nom)
{
    const QString chemin = TrouveNomSansCasse(DossierLogiciel, QStringLiteral("Photos/") + nom);
    return !chemin.isEmpty() && QFileInfo(chemin).isFile() ? chemin : QString();
}

// Length in bytes of the "#" header the deciphered content begins with.
constexpr int OctetsEnTetePhoto = LongueurMaxiAuteurPhoto + 1;
}

QString TitrePhoto(const QString &titre)
{
    const qsizetype accolade = titre.indexOf(QLatin1Char('{'));
    return accolade >= 0 ? titre.left(accolade) : titre;
}

FichierPhoto ChercheFichierPhoto(const QString &titre)
{
    return ChercheFichierPhoto(titre, fichierPhotos);
}

FichierPhoto ChercheFichierPhoto(const QString &titre, const std::function<QString(const QString &nom)> &fichierPhotos)
{
    FichierPhoto r;
    const QString t = TitrePhoto(titre);

    QString nom = t + QStringLiteral(".jpg");
    NomFichierValide(nom, QString());
    r.chemin = fichierPhotos(nom);
    if (r.chemin.isEmpty()) {
        nom.replace(QLatin1Char(' '), QLatin1Char('_'));
        nom = SansAccents(nom, true);
        r.chemin = fichierPhotos(nom);
        if (r.chemin.isEmpty()) {
            nom = NomFichierSansExtension(nom) + QStringLiteral(".CRY");
            r.chemin = fichierPhotos(nom);
            r.crypte = !r.chemin.isEmpty();
        }
    }
    if (r.chemin.isEmpty()) {
        r.nomFichier = SansAccents(t, true) + QStringLiteral(".jpg");
        r.nomFichier.replace(QLatin1Char(' '), QLatin1Char('_'));
        return r;
    }
    r.trouve = true;
    r.nomFichier = nom;
    return r;
}

bool LitPhotoCryptee(QString &auteur, const QString &motDePasse, const QString &source, const QString &sortie,
                     const ProgressionCryptage &progression)
{
    VideFichier(sortie);
    // A source that cannot be read leaves the output empty: reported below as a reading problem.
    CrypteFichier(false, motDePasse, source, sortie, PasCryptagePhotos, progression);
    auteur = LitChaineA(sortie, 1, OctetsEnTetePhoto);
    const qsizetype diese = auteur.indexOf(QLatin1Char('#'));
    if (diese >= 0) {
        auteur = auteur.left(diese);
        if (SupprimeBlocFichier(sortie, sortie + QLatin1Char('2'), 1, diese + 1))
            return true;
    }
    MsgBox(QStringLiteral("Problème de lecture du fichier photo (") + source + QLatin1Char(')'),
           IconeMessage::Exclamation);
    return false;
}

QString NomFichierCry(const QString &cheminPhoto)
{
    QString nom = NomFichierSansExtension(cheminPhoto);
    nom.replace(QLatin1Char(' '), QLatin1Char('_'));
    return SansAccents(nom, true) + QStringLiteral(".CRY");
}

bool CryptePhoto(const QString &cheminPhoto, const QString &auteur, const QString &cheminCry)
{
    if (auteur.contains(QLatin1Char('#')) || auteur.size() > LongueurMaxiAuteurPhoto || !Codec1252::canEncode(auteur))
        return false;
    const qint64 taille = TailleFichier(cheminPhoto);
    if (taille <= 0)
        return false;
    const QString travail = cheminPhoto + QLatin1Char('2');
    const QString entete = auteur + QLatin1Char('#');
    bool ok = VideFichier(travail) && EcritChaineA(travail, entete, 1)
              && CopieBlocFichier(cheminPhoto, travail, 1, taille, entete.size() + 1)
              && CrypteFichier(true, MotDePassePhotos, travail, cheminCry, PasCryptagePhotos);
    SupprimeFichier(travail);
    return ok;
}

bool ChargeImagePhoto(const QString &chemin, QImage &image)
{
    image = QImage();
    if (TailleFichier(chemin) <= 0)
        return false;
    QImageReader lecteur(chemin);
    QImage lue = lecteur.read();
    if (lue.isNull() || lue.width() <= 0 || lue.height() <= 0)
        return false;
    image = std::move(lue);
    return true;
}

bool ChargePhotoRecette(const FichierPhoto &photo, QImage &image, QString &auteur,
                        const ProgressionCryptage &progression)
{
    image = QImage();
    auteur.clear();
    if (!photo.trouve || photo.chemin.isEmpty())
        return false;
    if (!photo.crypte)
        return ChargeImagePhoto(photo.chemin, image);
    const QString temporaire = CheminsFichiers.CheminPhotoRecette;
    bool ok = LitPhotoCryptee(auteur, MotDePassePhotos, photo.chemin, temporaire, progression)
              && ChargeImagePhoto(temporaire, image);
    SupprimeFichier(temporaire);
    if (!ok) {
        image = QImage();
        auteur.clear();
    }
    return ok;
}
