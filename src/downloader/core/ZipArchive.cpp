#include "downloader/core/ZipArchive.h"

#include "downloader/core/ZipCrc32.h"
#include "downloader/core/ZipEncrypt.h"
#include "downloader/core/ZipFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"

#include <QFile>

namespace {
constexpr quint32 SIGNATURE_LOCALE = 0x04034b50;
constexpr quint32 SIGNATURE_CENTRALE = 0x02014b50;
constexpr quint32 SIGNATURE_FIN = 0x06054b50;
constexpr qint64 TAILLE_FIN = 22;
constexpr qint64 TAILLE_CENTRALE = 46;
constexpr qint64 TAILLE_LOCALE = 30;
// Stored data are handed to the file in pieces of this size.
constexpr qint64 TRANCHE_COPIE = 1 << 20;

quint16 lit16(const char *p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

quint32 lit32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16)
         | (quint32(quint8(p[3])) << 24);
}

// Names and comments: UTF-8 when the entry says so (flag bit 11), else the Windows code page.
QString texteEntree(const QByteArray &octets, quint16 flags)
{
    return (flags & 0x0800) ? QString::fromUtf8(octets) : Codec1252::decode(octets);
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

    QFile f(ZipName);
    if (!f.open(QIODevice::ReadOnly)) {
        Erreur = 1;
        return;
    }
    const qint64 taille = f.size();
    if (taille < TAILLE_FIN) {
        Erreur = 1;
        return;
    }
    // The end record closes the file, followed only by its comment (at most 65,535 bytes): it is looked
    // for backwards, preferring a record whose comment ends exactly at the end of the file.
    const qint64 tailleQueue = qMin(taille, TAILLE_FIN + 65535);
    const qint64 debutQueue = taille - tailleQueue;
    if (!f.seek(debutQueue)) {
        Erreur = 1;
        return;
    }
    const QByteArray queue = f.read(tailleQueue);
    if (queue.size() != tailleQueue) {
        Erreur = 1;
        return;
    }
    qint64 trouve = -1, secours = -1;
    for (qint64 i = tailleQueue - TAILLE_FIN; i >= 0; --i) {
        const char *p = queue.constData() + i;
        if (p[0] != 'P' || p[1] != 'K' || lit32(p) != SIGNATURE_FIN)
            continue;
        const qint64 finRecord = i + TAILLE_FIN + lit16(p + 20);
        if (finRecord == tailleQueue) {
            trouve = i;
            break;
        }
        if (secours < 0 && finRecord <= tailleQueue)
            secours = i;
    }
    if (trouve < 0)
        trouve = secours;
    if (trouve < 0) {
        Erreur = 1;
        return;
    }
    const char *fin = queue.constData() + trouve;
    const int nombre = lit16(fin + 8);
    const qint64 tailleRepertoire = lit32(fin + 12);
    const qint64 debutRepertoire = lit32(fin + 16);
    const QByteArray commentaire = queue.mid(trouve + TAILLE_FIN, lit16(fin + 20));
    if (nombre == 0)
        return;
    if (debutRepertoire + tailleRepertoire > debutQueue + trouve || tailleRepertoire < nombre * TAILLE_CENTRALE
        || !f.seek(debutRepertoire)) {
        Erreur = 1;
        return;
    }
    const QByteArray repertoire = f.read(tailleRepertoire);
    if (repertoire.size() != tailleRepertoire) {
        Erreur = 1;
        return;
    }
    std::vector<EntreeZip> entrees;
    entrees.reserve(size_t(nombre));
    qint64 pos = 0;
    for (int k = 0; k < nombre; ++k) {
        if (pos + TAILLE_CENTRALE > tailleRepertoire) {
            Erreur = 1;
            return;
        }
        const char *p = repertoire.constData() + pos;
        if (lit32(p) != SIGNATURE_CENTRALE) {
            Erreur = 1;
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
        if (pos + longueurNom + longueurExtra + longueurCommentaire > tailleRepertoire) {
            Erreur = 1;
            return;
        }
        e.FileName = texteEntree(repertoire.mid(pos, longueurNom), e.Flags);
        pos += longueurNom;
        e.ExtraField = repertoire.mid(pos, longueurExtra);
        pos += longueurExtra;
        e.FileComment = texteEntree(repertoire.mid(pos, longueurCommentaire), e.Flags);
        pos += longueurCommentaire;
        entrees.push_back(std::move(e));
    }
    m_entrees = std::move(entrees);
    m_nombre = nombre;
    m_lu = true;
    m_commentaire = Codec1252::decode(commentaire);
}

void Cls_Zip::UnPack(const QList<bool> &ZippedFile, const QString &ToPath, int &Resultat)
{
    Resultat = UnPackTermine;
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
        Resultat = UnPackEntreeEnEchec;
        return;
    }
    const qint64 taille = f.size();
    // The archive is read one entry at a time into one buffer (a mapping of the whole archive would
    // hold its pages as the unpacking goes), so the memory held is that of the largest entry.
    QByteArray tampon;
    const auto lit = [&](qint64 pos, qint64 n) -> const unsigned char * {
        if (pos < 0 || n < 0 || pos > taille || n > taille - pos)
            return nullptr;
        tampon.resize(qsizetype(n));
        if (!f.seek(pos) || f.read(tampon.data(), n) != n)
            return nullptr;
        return reinterpret_cast<const unsigned char *>(tampon.constData());
    };

    QString dossier = ToPath;
    if (!dossier.endsWith(QLatin1Char('\\')) && !dossier.endsWith(QLatin1Char('/')))
        dossier += SeparateurChemin();
    QString motDePasse;
    bool motDePasseSaisi = false;

    for (int i = 0; i < m_nombre; ++i) {
        if (!ZippedFile[i])
            continue;
        const EntreeZip &z = m_entrees[size_t(i)];
        if (!CheminArchiveSur(z.FileName)) {
            message(QStringLiteral("Unsafe path in zipfile: ") + z.FileName);
            echec(UnPackEntreeEnEchec);
            continue;
        }
        if (IsDir(i + 1)) {
            if (!CreeDossiers(dossier + z.FileName))
                echec(UnPackEntreeEnEchec);
            continue;
        }
        const unsigned char *local = lit(z.LocalHeaderOffset, TAILLE_LOCALE);
        if (!local || lit32(reinterpret_cast<const char *>(local)) != SIGNATURE_LOCALE) {
            message(QStringLiteral("Error in zipfile"));
            echec(UnPackEntreeEnEchec);
            continue;
        }
        const qint64 debutDonnees = qint64(z.LocalHeaderOffset) + TAILLE_LOCALE
                                  + lit16(reinterpret_cast<const char *>(local) + 26)
                                  + lit16(reinterpret_cast<const char *>(local) + 28);
        const bool chiffre = z.Flags & 1;
        const unsigned char *donnees = lit(debutDonnees, z.CompressedSize);
        if (!donnees || (chiffre && z.CompressedSize < quint32(Cls_Encrypt::TailleEnTete))) {
            message(QStringLiteral("Error in zipfile"));
            echec(UnPackEntreeEnEchec);
            continue;
        }
        if (z.Method != 0 && z.Method != 8 && z.Method != 9) {
            echec(UnPackImpossible);
            continue;
        }
        qint64 taillDonnees = z.CompressedSize;
        if (chiffre) {
            if (!motDePasseSaisi) {
                motDePasse = InputBox(QStringLiteral("Give Password"), QStringLiteral("Password requered"));
                motDePasseSaisi = true;
            }
            bool bon = !motDePasse.isEmpty();
            if (bon) {
                if (donnees != reinterpret_cast<const unsigned char *>(tampon.constData()))
                    tampon = QByteArray(reinterpret_cast<const char *>(donnees), taillDonnees);
                auto *clair = reinterpret_cast<unsigned char *>(tampon.data());
                Cls_Encrypt chiffrement;
                chiffrement.ZipPrepareKey(clair, motDePasse);
                // The last header byte repeats the high byte of the CRC, or of the DOS time when the sizes
                // and CRC follow the data (flag bit 3), as the packers write it.
                const unsigned char attendu = (z.Flags & 0x0008) ? (z.FileTime >> 8) & 0xFF : z.CRC32 >> 24;
                bon = clair[Cls_Encrypt::TailleEnTete - 1] == attendu;
                if (bon) {
                    chiffrement.ZipDecryptArray(clair + Cls_Encrypt::TailleEnTete,
                                                taillDonnees - Cls_Encrypt::TailleEnTete);
                    donnees = clair + Cls_Encrypt::TailleEnTete;
                    taillDonnees -= Cls_Encrypt::TailleEnTete;
                }
            }
            if (!bon) {
                message(QStringLiteral("Password is incorrect"));
                Resultat = UnPackMotDePasseRefuse;
                break;
            }
        }

        FichierArchiveEnCours sortie;
        if (sortie.ouvre(z.FileName, dossier) != 0) {
            message(QStringLiteral("error writing file"));
            echec(UnPackEntreeEnEchec);
            continue;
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
            for (qint64 pos = 0; pos < taillDonnees && ecritureBonne; pos += TRANCHE_COPIE)
                recoit(donnees + pos, size_t(qMin(TRANCHE_COPIE, taillDonnees - pos)));
        } else {
            r = m_decodeur.decode(donnees, size_t(taillDonnees), z.Method == 9, z.UncompressedSize, recoit);
        }

        bool bon = true;
        if (!ecritureBonne) {
            message(QStringLiteral("error writing file"));
            bon = false;
        } else {
            if (produits == 0 && z.CRC32 != 0) {
                message(QStringLiteral("CRC error"));
                bon = false;
            } else if (crc.CRC32() != z.CRC32) {
                message(QStringLiteral("CRC calculation failed"));
                bon = false;
            }
            if (produits != z.UncompressedSize) {
                message(QStringLiteral("Error in decompressed size"));
                bon = false;
            }
            if (bon && r != InflateTermine) {
                message(QStringLiteral("Error in compressed data"));
                bon = false;
            }
        }
        if (bon && sortie.termine(z.FileDate, z.FileTime) != 0) {
            message(QStringLiteral("error writing file"));
            bon = false;
        }
        if (!bon) {
            sortie.abandonne();
            echec(UnPackEntreeEnEchec);
        }
    }
    f.close();
}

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
    const EntreeZip *e = entree(FileNum);
    return e && e->CompressedSize == 0 && e->FileName.endsWith(QLatin1Char('/'));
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
