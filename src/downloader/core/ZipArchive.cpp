#include "downloader/core/ZipArchive.h"

#include "downloader/core/CodePage437.h"
#include "downloader/core/NomsLocaux.h"
#include "downloader/core/ZipCrc32.h"
#include "downloader/core/ZipEncrypt.h"
#include "downloader/core/ZipFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "platform/ErreursSysteme.h"
#include "shared/FonctionsChaine.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
constexpr quint32 SIGNATURE_LOCALE = 0x04034b50;
constexpr quint32 SIGNATURE_CENTRALE = 0x02014b50;
constexpr quint32 SIGNATURE_FIN = 0x06054b50;
// Records and extra field of the ZIP64 extension (more than 65,535 entries or 4 GB), which this
// reader does not read: an archive that uses them is refused rather than read in part.
constexpr quint32 SIGNATURE_FIN_ZIP64 = 0x06064b50;
constexpr quint32 SIGNATURE_LOCALISATEUR_ZIP64 = 0x07064b50;
constexpr quint16 EXTRA_ZIP64 = 0x0001;
constexpr qint64 TAILLE_LOCALISATEUR_ZIP64 = 20;
constexpr qint64 TAILLE_FIN_ZIP64 = 56;
constexpr qint64 TAILLE_FIN = 22;
constexpr qint64 TAILLE_CENTRALE = 46;
constexpr qint64 TAILLE_LOCALE = 30;
// Room read after a local header for its name and extra field, when the window is read ahead: most
// entries' fit, and a longer one is read again where it stands.
constexpr qint64 MARGE_NOMS = 1024;
// Stored data are read, decrypted and written in pieces of this size.
constexpr size_t TRANCHE_COPIE = size_t(256) << 10;

quint16 lit16(const char *p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

quint32 lit32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16)
         | (quint32(quint8(p[3])) << 24);
}

// Names and comments without the UTF-8 flag, in the system's code page (Windows-1252); a text holding
// a byte that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) comes from a DOS or old Windows
// packer, which wrote it in code page 437 ("É" is 0x90 there, "ü" 0x81): it is read so rather than
// with control characters that would get the entry refused.
QString texteSansDrapeau(const QByteArray &octets)
{
    for (const char o : octets) {
        const unsigned char b = static_cast<unsigned char>(o);
        if (b >= 0x80 && Codec1252::toUnicode(b).category() == QChar::Other_Control)
            return CodePage437::decode(octets);
    }
    return Codec1252::decode(octets);
}

// Names and comments: UTF-8 when the entry says so (flag bit 11); from a Unix host, UTF-8 when the
// bytes are valid UTF-8 (zip on Linux writes them so without the flag); else the code page above.
QString texteEntree(const QByteArray &octets, quint16 flags, quint16 versionMadeBy)
{
    // A byte order mark is kept: it is part of the name the packer wrote.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    if (flags & 0x0800)
        return utf8.decode(octets);
    if ((versionMadeBy >> 8) == 3) {
        const QString texte = utf8.decode(octets);
        if (!utf8.hasError())
            return texte;
    }
    return texteSansDrapeau(octets);
}

QString nomSysteme(int s)
{
    static const char *const noms[] = {"MS-DOS and OS/2 (FAT / VFAT / FAT32 file systems)",
                                       "Amiga",
                                       "2 - OpenVMS",
                                       "UNIX",
                                       "VM/CMS",
                                       "Atari ST",
                                       "OS/2 H.P.F.S.",
                                       "Macintosh",
                                       "Z-System",
                                       "CP/M",
                                       "Windows NTFS",
                                       "MVS (OS/390 - Z/OS)",
                                       "VSE",
                                       "Acorn Risc",
                                       "VFAT",
                                       "Alternate MVS",
                                       "BeOS",
                                       "Tandem",
                                       "OS/400"};
    return s >= 0 && s < int(std::size(noms)) ? QString::fromLatin1(noms[s]) : QStringLiteral("UnKnown");
}

QString nomVersion(int v)
{
    return QStringLiteral("%1.%2").arg(v / 10).arg(v % 10);
}

void message(const QString &texte)
{
    MsgBox(texte);
}

// Reads `n` bytes at `pos` of the archive; false when they are not all there.
bool litA(QFile &f, qint64 pos, char *octets, qint64 n)
{
    return pos >= 0 && f.seek(pos) && f.read(octets, n) == n;
}

bool signatureA(QFile &f, qint64 pos, quint32 signature)
{
    char s[4];
    return litA(f, pos, s, 4) && lit32(s) == signature;
}

// The archive read by position through a window of 64 KB: the headers and data of small entries that
// follow one another come in one read, with no seek; each reader keeps its own window, so that several
// threads read the same archive side by side.
class LectureArchive {
public:
    // The window holds any header with its names or its extra field (each at most 65,535 bytes).
    static constexpr qint64 FENETRE = qint64(64) << 10;

    LectureArchive(int fd, qint64 taille) : m_fd(fd), m_taille(taille) {}
    // The n bytes at pos (n at most FENETRE), from the window; when it does not hold them, the window is
    // read again from pos on, as far as horizon when that is further (within FENETRE), so that what the
    // caller reads next is already there. nullptr when the archive does not hold them all.
    const char *donne(qint64 pos, qint64 n, qint64 horizon)
    {
        if (pos < 0 || n < 0 || n > FENETRE || pos > m_taille - n)
            return nullptr;
        if (pos >= m_debut && pos + n <= m_fin)
            return m_fenetre.get() + (pos - m_debut);
        if (!m_fenetre)
            m_fenetre.reset(new char[FENETRE]);
        const qint64 longueur = qMin(qMin(FENETRE, m_taille - pos), qMax(n, horizon - pos));
        m_debut = m_fin = 0;
        if (!litFichier(pos, m_fenetre.get(), longueur))
            return nullptr;
        m_debut = pos;
        m_fin = pos + longueur;
        return m_fenetre.get();
    }
    // Copies the n bytes at pos to dest: from the window, or straight from the file when they would fill
    // it. False when the archive does not hold them all.
    bool lit(qint64 pos, char *dest, qint64 n, qint64 horizon)
    {
        if (n >= FENETRE && !(pos >= m_debut && pos + n <= m_fin))
            return pos >= 0 && pos <= m_taille - n && litFichier(pos, dest, n);
        const char *p = donne(pos, n, horizon);
        if (p && n > 0)
            std::memcpy(dest, p, size_t(n));
        return p != nullptr;
    }

private:
    bool litFichier(qint64 pos, char *dest, qint64 n)
    {
        while (n > 0) {
            const ssize_t lus = ::pread(m_fd, dest, size_t(n), off_t(pos));
            if (lus < 0 && errno == EINTR)
                continue;
            if (lus <= 0)
                return false;
            dest += lus;
            pos += lus;
            n -= lus;
        }
        return true;
    }

    const int m_fd;
    const qint64 m_taille;
    std::unique_ptr<char[]> m_fenetre;
    qint64 m_debut = 0;
    qint64 m_fin = 0;
};

// True when an extra field holds a ZIP64 block: the entry's real sizes or offset stand there.
bool extraZip64(const char *extra, qint64 taille)
{
    for (qint64 p = 0; p + 4 <= taille; p += 4 + lit16(extra + p + 2))
        if (lit16(extra + p) == EXTRA_ZIP64)
            return true;
    return false;
}

quint64 lit64(const char *p)
{
    return quint64(lit32(p)) | (quint64(lit32(p + 4)) << 32);
}

// True when a ZIP64 end record stands at pos and ends exactly at limite (its size field agrees).
bool finZip64(QFile &f, qint64 pos, qint64 limite)
{
    char r[12];
    return litA(f, pos, r, 12) && lit32(r) == SIGNATURE_FIN_ZIP64 && lit64(r + 4) >= quint64(TAILLE_FIN_ZIP64 - 12)
        && quint64(limite - pos - 12) == lit64(r + 4);
}

// True when the ZIP64 records stand before the end record: a locator whose fields agree with a ZIP64
// end record where it points (or just before it, in an archive with data put in front), or such a
// record right before the end record. The 20 bytes of a locator alone may be the end of an entry's
// comment in a classic archive.
bool recordsZip64(QFile &f, qint64 debutFin)
{
    const qint64 localisateur = debutFin - TAILLE_LOCALISATEUR_ZIP64;
    char l[TAILLE_LOCALISATEUR_ZIP64];
    if (litA(f, localisateur, l, TAILLE_LOCALISATEUR_ZIP64) && lit32(l) == SIGNATURE_LOCALISATEUR_ZIP64) {
        const quint64 cible = lit64(l + 8);
        if (cible < quint64(localisateur) && finZip64(f, qint64(cible), localisateur))
            return true;
        if (finZip64(f, localisateur - TAILLE_FIN_ZIP64, localisateur))
            return true;
    }
    return finZip64(f, debutFin - TAILLE_FIN_ZIP64, debutFin);
}

// The report line of an archive refused as a whole.
QString ligneArchiveRefusee(const QString &chemin, const QString &raison)
{
    return QStringLiteral("[Attention] %1 refusée : %2 ; aucun fichier n'en a été extrait")
        .arg(QFileInfo(chemin).fileName(), raison);
}

QString raisonZip64()
{
    return QStringLiteral("archive au format ZIP64 (plus de 65 535 fichiers ou plus de 4 Go), que ce programme ne "
                          "lit pas");
}

QString raisonSegment()
{
    return QStringLiteral("ce n'est qu'une partie d'une archive découpée en plusieurs fichiers, que ce programme ne "
                          "lit pas");
}

QString raisonCommentaireTropLong(qint64 annonce, qint64 reste)
{
    return QStringLiteral("son enregistrement de fin annonce un commentaire de %1 octets alors qu'il n'en reste que %2 "
                          "dans le fichier (archive tronquée ou endommagée)")
        .arg(annonce)
        .arg(reste);
}

// Why a file without an end record is not read, from what it begins with.
QString raisonSansFin(QFile &f)
{
    const QByteArray debut = f.seek(0) ? f.read(1024) : QByteArray();
    if (debut.isEmpty())
        return QStringLiteral("le fichier est vide");
    // zip -s marks the first file of a split archive with the data descriptor's signature (older packers
    // with "PK00").
    if (debut.startsWith("PK\x07\x08") || debut.startsWith("PK00"))
        return QStringLiteral("c'est le premier fichier d'une archive découpée en plusieurs fichiers, que ce programme "
                              "ne lit pas");
    if (debut.startsWith("7z\xBC\xAF\x27\x1C"))
        return QStringLiteral("c'est une archive 7-Zip (ou le premier volume d'une archive 7-Zip découpée), que ce "
                              "programme ne lit pas");
    if (debut.startsWith("PK\x03\x04"))
        return QStringLiteral("le répertoire de fin de l'archive manque : archive tronquée, ou premier volume d'une "
                              "archive découpée en plusieurs fichiers");
    const QByteArray tete = debut.startsWith("\xEF\xBB\xBF") ? debut.mid(3).trimmed().toLower() : debut.trimmed().toLower();
    if (tete.startsWith("<") && (tete.contains("<html") || tete.contains("<!doctype html") || tete.contains("<body")
                                 || tete.contains("<head")))
        return QStringLiteral("c'est une page HTML et non une archive ZIP : le serveur a envoyé une page à la place de "
                              "l'archive");
    return QStringLiteral("ce n'est pas une archive ZIP, ou seulement un morceau du milieu d'une archive découpée en "
                          "plusieurs fichiers (aucun répertoire de fin d'archive)");
}

QString raisonRepertoireEndommage()
{
    return QStringLiteral("son répertoire est endommagé (archive tronquée ou abîmée)");
}

// An entry's name as messages and the report show it: control characters as visible marks, and a name
// too long to be read cut short.
QString nomAffiche(const QString &nom)
{
    constexpr qsizetype LONGUEUR_AFFICHEE = 120;
    const QString n = ControlesVisibles(nom);
    return n.size() > LONGUEUR_AFFICHEE ? n.left(LONGUEUR_AFFICHEE) + QStringLiteral("…") : n;
}

// Why an entry's name is refused (CheminArchiveSur false, or too long for the destination).
QString raisonNomEntree(const QString &nom, bool tropLong)
{
    const QString defaut = TexteDefautNom(nom, QStringLiteral("son nom"));
    if (!defaut.isEmpty())
        return defaut;
    return tropLong ? QStringLiteral("son nom est trop long pour le système de fichiers")
                    : QStringLiteral("son chemin sortirait du dossier de destination");
}

// The refusal of an entry's name, with its true reason, for the message box.
QString messageNomEntreeRefuse(const QString &nom, bool tropLong)
{
    if (nom.isEmpty())
        return QStringLiteral("Un fichier de l'archive ZIP n'a pas été décompressé : son nom est vide.");
    return QStringLiteral("Le fichier « %1 » de l'archive ZIP n'a pas été décompressé : %2.")
        .arg(nomAffiche(nom), raisonNomEntree(nom, tropLong));
}

// The report line of an entry left out, with its reason.
QString ligneEntree(const QString &nom, const QString &raison)
{
    return QStringLiteral("[Attention] %1 non décompressé : %2").arg(nomAffiche(nom), raison);
}

// The same for a refused name.
QString ligneNomEntreeRefuse(const QString &nom, bool tropLong)
{
    if (nom.isEmpty())
        return QStringLiteral("[Attention] Un fichier de l'archive non décompressé : son nom est vide");
    return ligneEntree(nom, raisonNomEntree(nom, tropLong));
}

QString raisonArchiveEndommagee()
{
    return QStringLiteral("l'archive est tronquée ou endommagée à l'endroit de ce fichier");
}
}

const EntreeZip *Cls_Zip::entree(int FileNum) const
{
    if (!m_lu || FileNum < 1 || FileNum > m_nombre)
        return nullptr;
    return &m_entrees[size_t(FileNum - 1)];
}

void Cls_Zip::Get_Contents(const QString &ZipName, int &Erreur)
{
    Erreur = 0;
    m_chemin = ZipName;
    m_commentaire.clear();
    m_nombre = 0;
    m_lu = false;
    m_entrees.clear();
    m_lignesRapport.clear();

    // An archive whose entries this reader would only see in part, or not at all, is refused as a whole,
    // before anything is unpacked, with a line for the report that says why.
    const auto refuse = [&](const QString &raison) {
        Erreur = 1;
        m_lignesRapport = QStringList{ligneArchiveRefusee(ZipName, raison)};
    };
    QFile f(ZipName);
    if (!f.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("le fichier n'a pas pu être lu (%1)").arg(TexteErreurFichier(f)));
        return;
    }
    const qint64 taille = f.size();
    // The end record closes the file, followed only by its comment (at most 65,535 bytes): it is looked
    // for backwards, preferring a record whose comment ends exactly at the end of the file.
    const qint64 tailleQueue = qMin(taille, TAILLE_FIN + 65535);
    const qint64 debutQueue = taille - tailleQueue;
    const QByteArray queue = f.seek(debutQueue) ? f.read(tailleQueue) : QByteArray();
    if (queue.size() != tailleQueue) {
        refuse(QStringLiteral("le fichier n'a pas pu être lu (%1)").arg(TexteErreurFichier(f)));
        return;
    }
    qint64 trouve = -1, secours = -1, tropLong = -1;
    for (qint64 i = tailleQueue - TAILLE_FIN; i >= 0; --i) {
        const char *p = queue.constData() + i;
        if (p[0] != 'P' || p[1] != 'K' || lit32(p) != SIGNATURE_FIN)
            continue;
        const qint64 finRecord = i + TAILLE_FIN + lit16(p + 20);
        if (finRecord == tailleQueue) {
            trouve = i;
            break;
        }
        if (secours < 0 && finRecord < tailleQueue)
            secours = i;
        if (tropLong < 0 && finRecord > tailleQueue)
            tropLong = i;
    }
    if (trouve < 0)
        trouve = secours;
    if (trouve < 0) {
        refuse(tropLong >= 0 ? raisonCommentaireTropLong(lit16(queue.constData() + tropLong + 20),
                                                         tailleQueue - tropLong - TAILLE_FIN)
                             : raisonSansFin(f));
        return;
    }
    const char *fin = queue.constData() + trouve;
    const qint64 debutFin = debutQueue + trouve;
    const int nombre = lit16(fin + 8);
    const qint64 tailleRepertoire = lit32(fin + 12);
    const qint64 debutRepertoire = lit32(fin + 16);
    const QByteArray commentaire = queue.mid(trouve + TAILLE_FIN, lit16(fin + 20));
    // ZIP64: the ZIP64 records stand just before the end record, whose fields at their maximum send a
    // reader to them. A count of exactly 65,535 is also an ordinary archive's count: only the records,
    // or more entries in the directory than counted (below), make it ZIP64.
    const quint16 disque = lit16(fin + 4);
    const quint16 disqueRepertoire = lit16(fin + 6);
    if (disque == 0xFFFF || disqueRepertoire == 0xFFFF || tailleRepertoire == 0xFFFFFFFF
        || debutRepertoire == 0xFFFFFFFF || recordsZip64(f, debutFin)) {
        refuse(raisonZip64());
        return;
    }
    // One file of an archive split over several (zip -s): the others hold entries and the directory's
    // beginning, which this file lacks.
    if (disque != 0 || disqueRepertoire != 0 || lit16(fin + 10) != nombre) {
        refuse(raisonSegment());
        return;
    }
    const auto raisonNombre = [nombre] {
        // The count field can say no more than 65,535: an archive with more entries is ZIP64.
        return nombre == 0xFFFF ? raisonZip64() : QStringLiteral("elle contient plus de fichiers qu'elle n'en annonce");
    };
    const bool repertoireDansLArchive = debutRepertoire + tailleRepertoire <= debutFin;
    if (nombre == 0) {
        if (repertoireDansLArchive && tailleRepertoire >= TAILLE_CENTRALE
            && signatureA(f, debutRepertoire, SIGNATURE_CENTRALE))
            refuse(raisonNombre());
        return;
    }
    if (!repertoireDansLArchive) {
        refuse(QStringLiteral("son répertoire est annoncé hors du fichier : archive tronquée, ou dernier volume "
                              "d'une archive découpée en plusieurs fichiers"));
        return;
    }
    const auto raisonManque = [nombre] {
        return QStringLiteral("elle annonce %1 fichiers, plus que son répertoire n'en contient (archive endommagée)")
            .arg(nombre);
    };
    if (tailleRepertoire < nombre * TAILLE_CENTRALE) {
        refuse(raisonManque());
        return;
    }
    if (!f.seek(debutRepertoire)) {
        refuse(QStringLiteral("le fichier n'a pas pu être lu (%1)").arg(TexteErreurFichier(f)));
        return;
    }
    // The directory is read entry by entry: what is kept is the entries, never a buffer sized by a header.
    std::vector<EntreeZip> entrees;
    qint64 pos = 0;
    char p[TAILLE_CENTRALE];
    for (int k = 0; k < nombre; ++k) {
        // The directory ends before the count is reached: the count is wrong; anything else in its
        // place: the directory is damaged.
        if (pos + TAILLE_CENTRALE > tailleRepertoire) {
            refuse(raisonManque());
            return;
        }
        if (f.read(p, TAILLE_CENTRALE) != TAILLE_CENTRALE || lit32(p) != SIGNATURE_CENTRALE) {
            refuse(raisonRepertoireEndommage());
            return;
        }
        EntreeZip e;
        e.VersionMadeBy = lit16(p + 4);
        e.VersionNeeded = lit16(p + 6);
        e.Flags = lit16(p + 8);
        e.Method = lit16(p + 10);
        e.FileTime = lit16(p + 12);
        e.FileDate = lit16(p + 14);
        e.CRC32 = lit32(p + 16);
        e.CompressedSize = lit32(p + 20);
        e.UncompressedSize = lit32(p + 24);
        const qint64 longueurNom = lit16(p + 28);
        const qint64 longueurExtra = lit16(p + 30);
        const qint64 longueurCommentaire = lit16(p + 32);
        e.DiskNumberStart = lit16(p + 34);
        e.InternalAttributes = lit16(p + 36);
        e.ExternalAttributes = lit32(p + 38);
        e.LocalHeaderOffset = lit32(p + 42);
        pos += TAILLE_CENTRALE;
        const qint64 variable = longueurNom + longueurExtra + longueurCommentaire;
        const QByteArray champs = pos + variable <= tailleRepertoire ? f.read(variable) : QByteArray();
        if (champs.size() != variable) {
            refuse(raisonRepertoireEndommage());
            return;
        }
        e.FileName = texteEntree(champs.left(longueurNom), e.Flags, e.VersionMadeBy);
        e.ExtraField = champs.mid(longueurNom, longueurExtra);
        e.FileComment = texteEntree(champs.mid(longueurNom + longueurExtra), e.Flags, e.VersionMadeBy);
        pos += variable;
        if (e.CompressedSize == 0xFFFFFFFF || e.UncompressedSize == 0xFFFFFFFF || e.LocalHeaderOffset == 0xFFFFFFFF
            || e.DiskNumberStart == 0xFFFF || extraZip64(e.ExtraField.constData(), e.ExtraField.size())) {
            refuse(raisonZip64());
            return;
        }
        if (e.DiskNumberStart != 0) {
            refuse(raisonSegment());
            return;
        }
        entrees.push_back(std::move(e));
    }
    // One more central header after the announced entries: the count lost some of them.
    if (pos + TAILLE_CENTRALE <= tailleRepertoire && signatureA(f, debutRepertoire + pos, SIGNATURE_CENTRALE)) {
        refuse(raisonNombre());
        return;
    }
    // A ZIP64 block may also stand in the local headers alone (packers that do not know the sizes in
    // advance): each is looked at, so that nothing is written from such an archive.
    // The window is read whole when the next entry's header lies within it, so that the headers of small
    // entries come many at a time; a large entry's header is read alone.
    LectureArchive lecture(f.handle(), taille);
    for (size_t k = 0; k < entrees.size(); ++k) {
        const qint64 pos = entrees[k].LocalHeaderOffset;
        qint64 horizon = pos + TAILLE_LOCALE + MARGE_NOMS;
        if (k + 1 < entrees.size() && entrees[k + 1].LocalHeaderOffset > pos
            && entrees[k + 1].LocalHeaderOffset + TAILLE_LOCALE + MARGE_NOMS <= pos + LectureArchive::FENETRE)
            horizon = pos + LectureArchive::FENETRE;
        const char *local = lecture.donne(pos, TAILLE_LOCALE, horizon);
        if (!local || lit32(local) != SIGNATURE_LOCALE)
            continue;  // the unpacking tells of this entry
        const bool tailleZip64 = lit32(local + 18) == 0xFFFFFFFF || lit32(local + 22) == 0xFFFFFFFF;
        const qint64 longueurExtra = lit16(local + 28);
        const char *extra = lecture.donne(pos + TAILLE_LOCALE + lit16(local + 26), longueurExtra, horizon);
        if (tailleZip64 || (extra && extraZip64(extra, longueurExtra))) {
            refuse(raisonZip64());
            return;
        }
    }
    m_entrees = std::move(entrees);
    m_nombre = nombre;
    m_lu = true;
    m_commentaire = Codec1252::decode(commentaire);
}

namespace {
// What became of one entry: its messages, and whether the file was put in place.
struct BilanEntree {
    bool bon = true;
    bool ecritureEchouee = false; // the file could not be created or written: another key would not help
    QStringList messages;
    QString raison;               // why the entry was not unpacked, for the report: the first fault

    void echec(const QString &message, const QString &texte)
    {
        messages << message;
        bon = false;
        if (raison.isEmpty())
            raison = texte;
    }
    void echecEcriture(const QString &cause)
    {
        echec(QStringLiteral("error writing file"), QStringLiteral("le fichier n'a pas pu être écrit (%1)").arg(cause));
        ecritureEchouee = true;
    }
};

// The name of a method in the report, where the property has none.
QString nomMethodeRapport(int methode, const QString &nom)
{
    switch (methode) {
    case 14: return QStringLiteral("LZMA");
    case 93: return QStringLiteral("Zstandard");
    case 95: return QStringLiteral("XZ");
    case 98: return QStringLiteral("PPMd");
    case 99: return QStringLiteral("AES");
    default: break;
    }
    return nom == QLatin1String("Unknown") ? QStringLiteral("n° %1").arg(methode) : nom;
}

// Unpacks one entry whose data begin at debutDonnees (encryption header included), decrypting with
// the password's bytes when given. The archive's data and the output both pass through fixed
// buffers: the memory used does not depend on the entry's sizes.
// The folders are made by the caller. Horizon: how far the archive may be read ahead (see LectureArchive).
BilanEntree deballeEntree(LectureArchive &lecture, qint64 horizon, const EntreeZip &z, qint64 debutDonnees,
                          const QByteArray *motDePasse, const QString &dossier, DecodeurInflate &decodeur,
                          std::unique_ptr<unsigned char[]> &tamponCopie, SuiteEcritures &suite)
{
    BilanEntree b;
    qint64 reste = z.CompressedSize;
    qint64 position = debutDonnees;
    bool lectureBonne = true;
    Cls_Encrypt cles;
    if (motDePasse) {
        unsigned char enTete[Cls_Encrypt::TailleEnTete];
        lectureBonne = lecture.lit(position, reinterpret_cast<char *>(enTete), Cls_Encrypt::TailleEnTete, horizon);
        cles.ZipPrepareKey(enTete, *motDePasse);
        position += Cls_Encrypt::TailleEnTete;
        reste -= Cls_Encrypt::TailleEnTete;
    }
    const DecodeurInflate::Source lit = [&](unsigned char *o, size_t n) -> size_t {
        const qint64 voulu = qMin(qint64(n), reste);
        if (voulu <= 0 || !lectureBonne)
            return 0;
        if (!lecture.lit(position, reinterpret_cast<char *>(o), voulu, horizon)) {
            lectureBonne = false;
            return 0;
        }
        position += voulu;
        reste -= voulu;
        if (motDePasse)
            cles.ZipDecryptArray(o, voulu);
        return size_t(voulu);
    };

    FichierArchiveEnCours sortie;
    if (sortie.ouvre(z.FileName, dossier, true, &suite) != 0) {
        b.echecEcriture(sortie.raison());
        return b;
    }
    Cls_CRC32Init crc;
    quint64 produits = 0;
    bool ecritureBonne = true;
    const DecodeurInflate::Sortie recoit = [&](const unsigned char *o, size_t n) {
        crc.CalcCRC32Bloc(o, qint64(n));
        produits += n;
        ecritureBonne = sortie.ecrit(reinterpret_cast<const char *>(o), qint64(n));
        return ecritureBonne;
    };
    int r = InflateTermine;
    if (z.Method == 0) {
        if (!tamponCopie)
            tamponCopie.reset(new unsigned char[TRANCHE_COPIE]);
        while (ecritureBonne) {
            const size_t n = lit(tamponCopie.get(), TRANCHE_COPIE);
            if (n == 0)
                break;
            recoit(tamponCopie.get(), n);
        }
    } else {
        r = decodeur.decode(lit, z.Method == 9, z.UncompressedSize, recoit);
        if (decodeur.tableRefusee())
            b.messages << DecodeurInflate::texteErreurTable();
    }

    if (!ecritureBonne) {
        b.echecEcriture(sortie.raison());
    } else if (!lectureBonne) {
        b.echec(QStringLiteral("Error in zipfile"), raisonArchiveEndommagee());
    } else {
        const QString donneesEndommagees = QStringLiteral("ses données sont endommagées (contrôle CRC faux)");
        if (produits == 0 && z.CRC32 != 0)
            b.echec(QStringLiteral("CRC error"), donneesEndommagees);
        else if (crc.CRC32() != z.CRC32)
            b.echec(QStringLiteral("CRC calculation failed"), donneesEndommagees);
        if (produits != z.UncompressedSize)
            b.echec(QStringLiteral("Error in decompressed size"),
                    QStringLiteral("sa taille décompressée n'est pas celle que l'archive annonce"));
        if (b.bon && r != InflateTermine)
            b.echec(QStringLiteral("Error in compressed data"), QStringLiteral("ses données compressées sont endommagées"));
    }
    if (b.bon && sortie.termine(z.FileDate, z.FileTime) != 0)
        b.echecEcriture(sortie.raison());
    if (!b.bon)
        sortie.abandonne();
    return b;
}
// Where an entry's data begin, after its local header; -1 when the header is not there or the sizes do not
// fit in the archive (the entry then fails with "Error in zipfile"). The sizes are checked against the
// archive itself before anything is read or kept.
qint64 debutDonneesEntree(LectureArchive &lecture, qint64 taille, const EntreeZip &z, qint64 horizon)
{
    const char *local = lecture.donne(z.LocalHeaderOffset, TAILLE_LOCALE, horizon);
    if (!local || lit32(local) != SIGNATURE_LOCALE)
        return -1;
    const qint64 debut = qint64(z.LocalHeaderOffset) + TAILLE_LOCALE + lit16(local + 26) + lit16(local + 28);
    const bool chiffre = z.Flags & 1;
    if (debut > taille || qint64(z.CompressedSize) > taille - debut
        || (chiffre && z.CompressedSize < quint32(Cls_Encrypt::TailleEnTete)))
        return -1;
    return debut;
}

// How far an entry's reading may run ahead: over its own header and data, and on over the entries of its
// group that follow it in the archive, so that small entries come many to a read; a large entry's header
// alone, its data being read straight where they go.
qint64 horizonLecture(const EntreeZip &z, const EntreeZip &dernierDuGroupe)
{
    const auto fin = [](const EntreeZip &e) {
        return qint64(e.LocalHeaderOffset) + TAILLE_LOCALE + MARGE_NOMS + qint64(e.CompressedSize);
    };
    const qint64 debut = z.LocalHeaderOffset;
    if (fin(z) - debut > LectureArchive::FENETRE)
        return debut + TAILLE_LOCALE + MARGE_NOMS;
    return dernierDuGroupe.LocalHeaderOffset > z.LocalHeaderOffset ? qMax(fin(z), fin(dernierDuGroupe)) : fin(z);
}

// Unpacks the entries that need no password on worker threads, each with its own reading of the archive,
// its own decoder and its own buffers: the memory stays bounded by the number of workers, not by the
// entries. The entries are handed over in groups of one folder, so that a worker makes its files in one
// folder while the others work in theirs (the kernel makes the changes of one folder one at a time), and
// one hand-over serves many small files. The results are taken back in the order the entries were given,
// so that the messages and the report read as if the entries had been unpacked one after the other.
class AtelierDeballage {
public:
    AtelierDeballage(const QString &archive, const QString &dossier, int ouvriers)
        : m_archive(archive), m_dossier(dossier), m_ouvriersVoulus(ouvriers)
    {
    }
    ~AtelierDeballage()
    {
        {
            std::lock_guard<std::mutex> verrou(m_mutex);
            m_fin = true;
        }
        m_travail.notify_all();
        for (std::thread &t : m_ouvriers)
            t.join();
    }
    AtelierDeballage(const AtelierDeballage &) = delete;
    AtelierDeballage &operator=(const AtelierDeballage &) = delete;

    // Adds the entry, whose folder is `repertoire`, to the group being formed; the group goes to the
    // workers once full, at the next entry of another folder, or when a result is waited for.
    // False when no worker could be started (threads refused): the caller then unpacks the entry itself.
    bool confie(const EntreeZip &z, const QString &repertoire)
    {
        if (!demarre())
            return false;
        if (m_groupe && (repertoire != m_repertoireGroupe || m_groupe->z.size() >= GROUPE_ENTREES
                         || m_octetsGroupe >= GROUPE_OCTETS))
            remet();
        if (!m_groupe) {
            m_groupe = std::make_unique<Tache>();
            m_repertoireGroupe = repertoire;
            m_octetsGroupe = 0;
        }
        m_groupe->z.push_back(&z);
        m_octetsGroupe += z.UncompressedSize;
        return true;
    }
    qsizetype enCours() const { return qsizetype(m_taches.size()); }
    qsizetype limite() const { return qsizetype(m_ouvriers.size()) * 4; }
    // The oldest entry's result; with attendre, waits for it (handing over the group being formed when
    // nothing else is left). False when it is not (yet) there.
    bool plusAncienne(BilanEntree &bilan, const EntreeZip *&z, bool attendre)
    {
        if (attendre && m_taches.empty() && m_groupe)
            remet();
        std::unique_lock<std::mutex> verrou(m_mutex);
        if (m_taches.empty())
            return false;
        Tache *t = m_taches.front().get();
        if (attendre)
            m_termine.wait(verrou, [t] { return t->faite; });
        if (!t->faite)
            return false;
        bilan = std::move(t->bilans[t->rendus]);
        z = t->z[t->rendus];
        if (++t->rendus == t->z.size())
            m_taches.pop_front();
        return true;
    }

private:
    // A group of entries of one folder, in their order, and their results.
    struct Tache {
        std::vector<const EntreeZip *> z;
        std::vector<BilanEntree> bilans;
        size_t rendus = 0; // results already taken back
        bool faite = false;
    };
    // A group holds at most this many entries, or this many bytes once unpacked (the entry that passes
    // the limit included): large files are still shared out among the workers.
    static constexpr size_t GROUPE_ENTREES = 128;
    static constexpr quint64 GROUPE_OCTETS = quint64(1) << 20;

    void remet()
    {
        {
            std::lock_guard<std::mutex> verrou(m_mutex);
            m_taches.push_back(std::move(m_groupe));
            m_aFaire.push_back(m_taches.back().get());
        }
        m_travail.notify_one();
    }

    bool demarre()
    {
        if (!m_ouvriers.empty())
            return true;
        for (int i = 0; i < m_ouvriersVoulus; ++i) {
            try {
                m_ouvriers.emplace_back([this] { travaille(); });
            } catch (const std::system_error &) {
                break;
            }
        }
        return !m_ouvriers.empty();
    }

    void travaille()
    {
        QFile f(m_archive);
        const bool ouvert = f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const qint64 taille = ouvert ? f.size() : 0;
        LectureArchive lecture(ouvert ? f.handle() : -1, taille);
        DecodeurInflate decodeur;
        decodeur.afficheErreurTable(false);
        std::unique_ptr<unsigned char[]> tamponCopie;
        SuiteEcritures suite;
        for (;;) {
            Tache *t = nullptr;
            {
                std::unique_lock<std::mutex> verrou(m_mutex);
                m_travail.wait(verrou, [this] { return m_fin || !m_aFaire.empty(); });
                if (m_aFaire.empty())
                    return;
                t = m_aFaire.front();
                m_aFaire.pop_front();
            }
            std::vector<BilanEntree> bilans(t->z.size());
            for (size_t i = 0; i < t->z.size(); ++i) {
                const EntreeZip &z = *t->z[i];
                const qint64 horizon = horizonLecture(z, *t->z.back());
                const qint64 debut = ouvert ? debutDonneesEntree(lecture, taille, z, horizon) : -1;
                if (debut >= 0)
                    bilans[i] = deballeEntree(lecture, horizon, z, debut, nullptr, m_dossier, decodeur, tamponCopie, suite);
                else
                    bilans[i].echec(QStringLiteral("Error in zipfile"), raisonArchiveEndommagee());
            }
            {
                std::lock_guard<std::mutex> verrou(m_mutex);
                t->bilans = std::move(bilans);
                t->faite = true;
            }
            m_termine.notify_all();
        }
    }

    const QString m_archive;
    const QString m_dossier;
    const int m_ouvriersVoulus;
    std::vector<std::thread> m_ouvriers;
    std::mutex m_mutex;
    std::condition_variable m_travail;
    std::condition_variable m_termine;
    std::deque<std::unique_ptr<Tache>> m_taches; // every group handed over and not wholly taken back, oldest first
    std::deque<Tache *> m_aFaire;                // those no worker has started
    bool m_fin = false;
    // The group being formed (this thread's alone until handed over).
    std::unique_ptr<Tache> m_groupe;
    QString m_repertoireGroupe;
    quint64 m_octetsGroupe = 0;
};
}

void Cls_Zip::UnPack(const QList<bool> &ZippedFile, const QString &ToPath, int &Resultat)
{
    Resultat = UnPackTermine;
    m_lignesRapport.clear();
    if (!m_lu || ZippedFile.size() != m_nombre) {
        Resultat = UnPackImpossible;
        return;
    }
    const auto echec = [&Resultat](int code) {
        if (Resultat == UnPackTermine)
            Resultat = code;
    };
    QFile f(m_chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("Error in zipfile"));
        m_lignesRapport << ligneArchiveRefusee(m_chemin, QStringLiteral("le fichier n'a pas pu être lu (%1)")
                                                             .arg(TexteErreurFichier(f)));
        Resultat = UnPackEntreeEnEchec;
        return;
    }
    const qint64 taille = f.size();
    LectureArchive lecture(f.handle(), taille);
    SuiteEcritures suite;

    QString dossier = ToPath;
    if (!dossier.endsWith(QLatin1Char('\\')) && !dossier.endsWith(QLatin1Char('/')))
        dossier += SeparateurChemin();
    bool motDePasseSaisi = false;
    // The typed password as bytes: in the Windows code page, then in UTF-8 (what packers on Linux
    // use); the form that opened an entry is tried first for the next ones.
    QList<QByteArray> formesMotDePasse;
    qsizetype formePreferee = 0;
    std::unique_ptr<unsigned char[]> tamponCopie;
    // An attempt with the wrong form of the password must not show the decoder's message.
    m_decodeur.afficheErreurTable(false);
    // Files asked for, and those put in place: an archive of which no file could be unpacked has failed.
    int fichiersDemandes = 0;
    int fichiersEcrits = 0;
    const auto bilanPris = [&](const EntreeZip &z, const BilanEntree &bilan) {
        for (const QString &m : std::as_const(bilan.messages))
            message(m);
        if (bilan.bon) {
            ++fichiersEcrits;
        } else {
            m_lignesRapport << ligneEntree(z.FileName, bilan.raison);
            echec(UnPackEntreeEnEchec);
        }
    };

    // The folder's limits are read once; the folders made or seen are remembered, so that a file costs
    // only the system calls of its own writing.
    const LimitesNoms limites = LimitesNomsDossier(dossier);
    QSet<QString> dossiersPresents;
    // Folders made for files that failed: removed once every file is written, when still empty (another
    // file may have been put in them meanwhile).
    QStringList dossiersARetirer;
    qsizetype selectionnes = 0;
    for (bool b : ZippedFile)
        selectionnes += b ? 1 : 0;
    AtelierDeballage atelier(m_chemin, dossier,
                             selectionnes > 1 ? qBound(1, QThread::idealThreadCount(), 8) : 0);
    // The results of the entries given to the workers, in their order; with attendre, all of them.
    const auto resultatsAtelier = [&](bool attendre) {
        BilanEntree bilan;
        const EntreeZip *z = nullptr;
        while (atelier.plusAncienne(bilan, z, attendre))
            bilanPris(*z, bilan);
    };

    for (int i = 0; i < m_nombre; ++i) {
        if (!ZippedFile[i])
            continue;
        const EntreeZip &z = m_entrees[size_t(i)];
        // The entry's place in the archive cannot be read: it is left out, and the others are tried.
        const auto endommagee = [&] {
            message(QStringLiteral("Error in zipfile"));
            m_lignesRapport << ligneEntree(z.FileName, raisonArchiveEndommagee());
            echec(UnPackEntreeEnEchec);
        };
        // A name refused is refused before any folder of its path is made.
        const bool sur = CheminArchiveSur(z.FileName);
        const bool tropLong = sur && NomTropLong(z.FileName, limites);
        if (!sur || tropLong) {
            resultatsAtelier(true);
            MsgBox(messageNomEntreeRefuse(z.FileName, tropLong), IconeMessage::Exclamation);
            m_lignesRapport << ligneNomEntreeRefuse(z.FileName, tropLong);
            echec(UnPackEntreeEnEchec);
            continue;
        }
        if (IsDir(i + 1)) {
            // Made without waiting for the entries before it: only a failure, whose box comes after their
            // messages, waits for them.
            const QString rep = dossier + z.FileName;
            if (!CreeDossiers(rep, nullptr, true)) {
                resultatsAtelier(true);
                if (!CreeDossiers(rep))
                    echec(UnPackEntreeEnEchec);
            }
            // A folder the archive names stays, even when a file that failed made it first.
            dossiersARetirer.removeIf([&rep](const QString &d) { return rep.startsWith(d + QLatin1Char('/')) || rep == d; });
            continue;
        }
        ++fichiersDemandes;
        const bool chiffre = z.Flags & 1;
        const bool methodeConnue = z.Method == 0 || z.Method == 8 || z.Method == 9;
        // The folders of the file are made here, on this thread, where a failure can be shown; those made
        // for a file that then fails are removed at the end.
        const QString repertoire = DossierDuChemin(dossier + z.FileName);
        const auto dossiersFaits = [&] {
            if (dossiersPresents.contains(repertoire))
                return true;
            QStringList faits;
            if (!CreeDossiers(repertoire, &faits, true)) {
                // The entries before it are told first; the failure then shows its own box.
                resultatsAtelier(true);
                CreeDossiers(repertoire);
                BilanEntree b;
                b.echecEcriture(QStringLiteral("ses dossiers n'ont pas pu être créés"));
                bilanPris(z, b);
                return false;
            }
            dossiersPresents.insert(repertoire);
            dossiersARetirer += faits;
            return true;
        };
        if (!chiffre && methodeConnue) {
            if (!dossiersFaits())
                continue;
            if (atelier.confie(z, repertoire)) {
                // A few entries ahead of the workers at most: the oldest is waited for past that.
                BilanEntree plusAncien;
                const EntreeZip *sienne = nullptr;
                if (atelier.enCours() > atelier.limite() && atelier.plusAncienne(plusAncien, sienne, true))
                    bilanPris(*sienne, plusAncien);
                resultatsAtelier(false);
                continue;
            }
        }
        resultatsAtelier(true);
        const qint64 horizon = horizonLecture(z, z);
        const qint64 debutDonnees = debutDonneesEntree(lecture, taille, z, horizon);
        if (debutDonnees < 0) {
            endommagee();
            continue;
        }
        if (!methodeConnue) {
            // Not a method this reader knows: the entry is left out and the report says so.
            m_lignesRapport << ligneEntree(z.FileName, QStringLiteral("méthode de compression %1 non prise en charge")
                                                           .arg(nomMethodeRapport(z.Method, Method(i + 1))));
            if (z.Method == 6 || z.Method == 7 || z.Method == 10)
                echec(UnPackImpossible);
            continue;
        }
        if (!dossiersFaits())
            continue;

        // With a password, the forms whose check byte fits, in the order they are tried.
        QList<qsizetype> formes;
        if (chiffre) {
            if (!motDePasseSaisi) {
                const QString motDePasse =
                    InputBox(QStringLiteral("Give Password"), QStringLiteral("Password requered"));
                motDePasseSaisi = true;
                if (!motDePasse.isEmpty()) {
                    formesMotDePasse << Codec1252::encode(motDePasse);
                    const QByteArray utf8 = motDePasse.toUtf8();
                    if (utf8 != formesMotDePasse.front())
                        formesMotDePasse << utf8;
                }
            }
            unsigned char enTete[Cls_Encrypt::TailleEnTete];
            if (!lecture.lit(debutDonnees, reinterpret_cast<char *>(enTete), Cls_Encrypt::TailleEnTete, horizon)) {
                endommagee();
                continue;
            }
            // The last header byte repeats the high byte of the CRC, or of the DOS time when the sizes
            // and CRC follow the data (flag bit 3), as the packers write it.
            const unsigned char attendu = (z.Flags & 0x0008) ? (z.FileTime >> 8) & 0xFF : z.CRC32 >> 24;
            for (qsizetype k = 0; k < formesMotDePasse.size(); ++k) {
                const qsizetype forme = (formePreferee + k) % formesMotDePasse.size();
                unsigned char essai[Cls_Encrypt::TailleEnTete];
                std::memcpy(essai, enTete, sizeof essai);
                Cls_Encrypt cles;
                cles.ZipPrepareKey(essai, formesMotDePasse[forme]);
                if (essai[Cls_Encrypt::TailleEnTete - 1] == attendu)
                    formes << forme;
            }
            if (formes.isEmpty()) {
                message(QStringLiteral("Password is incorrect"));
                m_lignesRapport << ligneEntree(z.FileName, formesMotDePasse.isEmpty()
                                                               ? QStringLiteral("aucun mot de passe donné")
                                                               : QStringLiteral("mot de passe incorrect"));
                Resultat = UnPackMotDePasseRefuse;
                break;
            }
        }

        // A wrong key passes the one-byte check once in 256: the data's own check decides, and the
        // other form is tried when they do not check out.
        BilanEntree bilan;
        for (qsizetype essai = 0;; ++essai) {
            const QByteArray *cle = chiffre ? &formesMotDePasse[formes[essai]] : nullptr;
            bilan = deballeEntree(lecture, horizon, z, debutDonnees, cle, dossier, m_decodeur, tamponCopie, suite);
            if (bilan.bon && chiffre)
                formePreferee = formes[essai];
            if (bilan.bon || bilan.ecritureEchouee || !chiffre || essai + 1 >= formes.size())
                break;
        }
        bilanPris(z, bilan);
    }
    resultatsAtelier(true);
    RetireDossiersCrees(dossiersARetirer);
    f.close();
    if (fichiersDemandes > 0 && fichiersEcrits == 0)
        echec(UnPackRienDecompresse);
}

QStringList Cls_Zip::LignesRapport() const { return m_lignesRapport; }

void Cls_Zip::Pack(const QString &, const QStringList &, int, int, bool, int &Resultat)
{
    Resultat = 0;
}

int Cls_Zip::FileCount() const { return m_lu ? m_nombre : 0; }

QString Cls_Zip::CommentsPack() const { return m_commentaire; }

QString Cls_Zip::FileName(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? e->FileName : QString();
}

QString Cls_Zip::CommentsFile(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? e->FileComment : QString();
}

bool Cls_Zip::IsDir(int FileNum) const
{
    // A folder has nothing to unpack, whatever its compressed body (an empty Deflate stream is 2 bytes).
    const EntreeZip *e = entree(FileNum);
    return e && e->UncompressedSize == 0 && e->FileName.endsWith(QLatin1Char('/'));
}

QString Cls_Zip::Method(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    if (!e)
        return QString();
    switch (e->Method) {
    case 0: return QStringLiteral("No Compression");
    case 1: return QStringLiteral("Shrunk");
    case 2: return QStringLiteral("Reduce Factor 1");
    case 3: return QStringLiteral("Reduce Factor 2");
    case 4: return QStringLiteral("Reduce Factor 3");
    case 5: return QStringLiteral("Reduce Factor 4");
    case 6: return QStringLiteral("Imploded");
    case 7: return QStringLiteral("Tokenized");
    case 8: return QStringLiteral("Deflated");
    case 9: return QStringLiteral("Enhanced Deflating");
    case 10: return QStringLiteral("PKWARE Imploding");
    case 11: return QStringLiteral("Reserved");
    case 12: return QStringLiteral("BZip2");
    default: return QStringLiteral("Unknown");
    }
}

quint32 Cls_Zip::CRC32(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? e->CRC32 : 0;
}

qint64 Cls_Zip::Compressed_Size(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? e->CompressedSize : 0;
}

qint64 Cls_Zip::UnCompressed_Size(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? e->UncompressedSize : 0;
}

bool Cls_Zip::Encrypted(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e && (e->Flags & 1);
}

QDateTime Cls_Zip::FileDateTime(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? DateHeureDOS(e->FileDate, e->FileTime) : QDateTime();
}

QString Cls_Zip::SystemMadeBy(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? nomSysteme(e->VersionMadeBy >> 8) : QString();
}

QString Cls_Zip::VersionMadeBy(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? nomVersion(e->VersionMadeBy & 0xFF) : QString();
}

QString Cls_Zip::SystemNeeded(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? nomSysteme(e->VersionNeeded >> 8) : QString();
}

QString Cls_Zip::VersionNeeded(int FileNum) const
{
    const EntreeZip *e = entree(FileNum);
    return e ? nomVersion(e->VersionNeeded & 0xFF) : QString();
}
