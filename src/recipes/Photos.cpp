/*
 * Links recipe titles to picture files and turns those files into images. A title yields three
 * candidate names, and one lookup loop tries them through a function that answers from the disk or
 * from a folder listing made beforehand. The result carries the path and the enciphered flag, from
 * which loading chooses between decoding directly and deciphering to a temporary file first.
 * Renaming uses the same three names, so it reaches the files a lookup can find.
 */
#include "recipes/Photos.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "platform/NomsSansCasse.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <QImageReader>

namespace {
// Real path of a file of the Photos folder, names matched regardless of case; empty when none.
QString fichierPhotos(const QString &nom)
{
    const QString chemin = TrouveNomSansCasse(DossierLogiciel, QStringLiteral("Photos/") + nom);
    // A folder bearing the name of a photo counts as no photo.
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

namespace {
// The three names a photo of that title may have, in the order they are tried: the title + ".jpg"
// without the characters a file name cannot hold; the same with blanks as "_" and without accents; that
// name with ".CRY" (enciphered).
std::array<QString, 3> nomsPhoto(const QString &titre)
{
    // "Crème brûlée{2}" gives "Crème brûlée.jpg", "Creme_brulee.jpg" and "Creme_brulee.CRY". The
    // order matters to the callers: the lookup takes index 2 as the enciphered file, and renaming
    // pairs old and new names by index.
    QString nom = TitrePhoto(titre) + QStringLiteral(".jpg");
    NomFichierValide(nom, QString());
    QString simple = nom;
    simple.replace(QLatin1Char(' '), QLatin1Char('_'));
    simple = SansAccents(simple, true);
    return {nom, simple, NomFichierSansExtension(simple) + QStringLiteral(".CRY")};
}

}

FichierPhoto ChercheFichierPhoto(const QString &titre, const std::function<QString(const QString &nom)> &existe)
{
    FichierPhoto r;
    const std::array<QString, 3> noms = nomsPhoto(titre);
    for (int i = 0; i < 3; ++i) {
        r.chemin = existe(noms[size_t(i)]);
        if (!r.chemin.isEmpty()) {
            r.trouve = true;
            r.crypte = i == 2;
            // This is the candidate as built from the title; its letter case may differ from that
            // of the file in chemin.
            r.nomFichier = noms[size_t(i)];
            return r;
        }
    }
    r.nomFichier = SansAccents(TitrePhoto(titre), true) + QStringLiteral(".jpg");
    r.nomFichier.replace(QLatin1Char(' '), QLatin1Char('_'));
    return r;
}

FichierPhoto ChercheFichierPhoto(const QString &titre)
{
    return ChercheFichierPhoto(titre, fichierPhotos);
}

CataloguePhotos::CataloguePhotos()
{
    m_dossier = TrouveNomSansCasse(DossierLogiciel, QStringLiteral("Photos"));
    if (m_dossier.isEmpty())
        return;
    // Sorting by name settles which file wins when several differ only in letter case.
    const QFileInfoList entrees =
        QDir(m_dossier).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entrees) {
        const QString nom = e.fileName();
        // Folders are recorded too, as false, so that fichier() can tell a folder from a missing
        // name.
        m_exacts.insert(nom, e.isFile());
        const QString cle = Majuscules(nom);
        // Inserting without this test would replace the earlier name, and the last one in sorted
        // order would win.
        if (!m_replies.contains(cle))
            m_replies.insert(cle, nom);
    }
}

QString CataloguePhotos::fichier(const QString &nom) const
{
    if (m_dossier.isEmpty() || nom.isEmpty())
        return {};
    const QString base = m_dossier.endsWith(QLatin1Char('/')) ? m_dossier : m_dossier + QLatin1Char('/');
    auto exact = m_exacts.constFind(nom);
    // An exact match settles the answer even when it is a folder: no file with other letter case
    // is then tried.
    if (exact != m_exacts.constEnd())
        return exact.value() ? base + nom : QString();
    auto replie = m_replies.constFind(Majuscules(nom));
    if (replie == m_replies.constEnd())
        return {};
    return m_exacts.value(replie.value()) ? base + replie.value() : QString();
}

FichierPhoto ChercheFichierPhoto(const QString &titre, const CataloguePhotos &catalogue)
{
    return ChercheFichierPhoto(titre, [&](const QString &nom) { return catalogue.fichier(nom); });
}

QStringList RenommePhotosTitre(const QString &ancien, const QString &nouveau)
{
    QStringList laissees;
    const std::array<QString, 3> anciens = nomsPhoto(ancien);
    const std::array<QString, 3> nouveaux = nomsPhoto(nouveau);
    for (size_t i = 0; i < 3; ++i) {
        const QString source = fichierPhotos(anciens[i]);
        // Titles that differ only from their "{" on give equal names, so their photo stays as it
        // is.
        if (source.isEmpty() || anciens[i] == nouveaux[i])
            continue;
        // Two kinds of name may be the same file (a title without blanks or accents): renamed once.
        if (i == 1 && anciens[1] == anciens[0])
            continue;
        const QString cible = QFileInfo(source).absolutePath() + QLatin1Char('/') + nouveaux[i];
        // A new name found on disk does not count as taken when it differs from the source only in
        // letter case: going from "tarte.jpg" to "Tarte.jpg" finds the source itself.
        const bool prise = !fichierPhotos(nouveaux[i]).isEmpty()
                           && Majuscules(nouveaux[i]) != Majuscules(QFileInfo(source).fileName());
        if (prise || !QFile::rename(source, cible))
            laissees << QFileInfo(source).fileName();
    }
    return laissees;
}

bool LitPhotoCryptee(QString &auteur, const QString &motDePasse, const QString &source, const QString &sortie,
                     const ProgressionCryptage &progression)
{
    // Emptied first, so that a "#" left from an earlier photo cannot pass for the header when
    // deciphering writes nothing.
    VideFichier(sortie);
    // A source that cannot be read leaves the output empty: reported below as a reading problem.
    CrypteFichier(false, motDePasse, source, sortie, PasCryptagePhotos, progression);
    auteur = LitChaineA(sortie, 1, OctetsEnTetePhoto);
    const qsizetype diese = auteur.indexOf(QLatin1Char('#'));
    if (diese >= 0) {
        // The "#" index counts from 0, so diese + 1 is the length of the name with its "#": for
        // "Anne#" the index is 4 and 5 bytes are cut from the start.
        auteur = auteur.left(diese);
        // The output then holds the bare picture; a header with nothing after it leaves an empty
        // output (the cut answers false), which no picture reader accepts.
        SupprimeBlocFichier(sortie, sortie + QLatin1Char('2'), 1, diese + 1);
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
    // A "#" in the name would end the header early when read back, leaving the rest of the name in
    // front of the picture.
    if (auteur.contains(QLatin1Char('#')) || auteur.size() > LongueurMaxiAuteurPhoto || !Codec1252::canEncode(auteur))
        return false;
    const qint64 taille = TailleFichier(cheminPhoto);
    if (taille <= 0)
        return false;
    const QString travail = cheminPhoto + QLatin1Char('2');
    const QString entete = auteur + QLatin1Char('#');
    // Each step runs only if the one before succeeded. Positions count from 1 and each
    // Windows-1252 character takes one byte: with "Anne#" the header fills bytes 1 to 5 and the
    // picture starts at byte 6.
    bool ok = VideFichier(travail) && EcritChaineA(travail, entete, 1)
              && CopieBlocFichier(cheminPhoto, travail, 1, taille, entete.size() + 1)
              && CrypteFichier(true, MotDePassePhotos, travail, cheminCry, PasCryptagePhotos);
    // Reached after a failed step too, so the unenciphered copy is not kept on either outcome.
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
    // The caller's image is filled only once the picture has passed the checks; until then it
    // stays null.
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
    // Decoding is tried only after the header was found and cut off, since before that the file
    // does not start with the picture's own bytes.
    bool ok = LitPhotoCryptee(auteur, MotDePassePhotos, photo.chemin, temporaire, progression)
              && ChargeImagePhoto(temporaire, image);
    // The picture is already in memory here, so the deciphered file is no longer needed.
    SupprimeFichier(temporaire);
    // The author may have been read although the picture then failed to decode; both are cleared
    // so that no name goes with a missing image.
    if (!ok) {
        image = QImage();
        auteur.clear();
    }
    return ok;
}
