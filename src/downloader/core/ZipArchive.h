// Reading a ZIP archive's directory and unpacking its entries (stored, Deflate, Deflate64, with or
// without the traditional encryption) into a folder.
#pragma once
#include "downloader/core/Inflate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// One entry of the central directory, in directory order.
struct EntreeZip {
    quint16 VersionMadeBy = 0;      // low byte version x 10, high byte host system
    quint16 VersionNeeded = 0;
    quint16 Flags = 0;              // bit 0 encrypted, bit 3 data descriptor, bit 11 UTF-8 name
    quint16 Method = 0;
    quint16 FileTime = 0;           // DOS time
    quint16 FileDate = 0;           // DOS date
    quint32 CRC32 = 0;
    quint32 CompressedSize = 0;
    quint32 UncompressedSize = 0;
    quint16 DiskNumberStart = 0;
    quint16 InternalAttributes = 0;
    quint32 ExternalAttributes = 0;
    quint32 LocalHeaderOffset = 0;
    QString FileName;               // UTF-8 with flag bit 11, or valid UTF-8 from a Unix host; else Windows-1252,
                                    // or code page 437 when it holds a byte Windows-1252 leaves undefined
    QByteArray ExtraField;
    QString FileComment;
};

// Outcome of UnPack.
enum : int {
    UnPackTermine = 0,
    UnPackMotDePasseRefuse = -1, // no password or a wrong one: the unpacking stopped
    UnPackEntreeEnEchec = -2,    // an entry could not be unpacked (its message was shown; no file left for it)
    UnPackRienDecompresse = -3,  // files were asked for and none could be unpacked (each one left out has its
                                 // report line)
    UnPackImpossible = -10,      // no directory read, a flag list of the wrong size, or an imploded or tokenized entry
};

class Cls_Zip {
public:
    Cls_Zip() = default;
    Cls_Zip(const Cls_Zip &) = delete;
    Cls_Zip &operator=(const Cls_Zip &) = delete;

    // Reads the archive's directory. Erreur 0 when read (an archive without entries included), 1 when it
    // is refused, always with a report line (LignesRapport) that says why: the file cannot be read, is
    // empty, is not a ZIP archive (an HTML page, a 7-Zip archive, a piece of a split archive), lacks its
    // end record or directory (cut short, first or last volume of a split), counts more entries than its
    // directory holds or a comment longer than what is left, or would be read only in part: ZIP64 (a ZIP64
    // end record, or a locator whose fields agree with one; sizes or offsets at their 32-bit maximum; a
    // ZIP64 extra field in a central or local header; a count of 65,535 with more entries in the
    // directory), one file of an archive split over several (disk numbers other than 0), or one holding
    // more entries than its end record counts. An ordinary archive of exactly 65,535 entries is read whole.
    void Get_Contents(const QString &ZipName, int &Erreur);
    // Unpacks the entries whose flag is true (ZippedFile[i] stands for entry i + 1; its size must be
    // FileCount()) into ToPath. Resultat: see UnPackTermine and the following codes. An entry of a
    // method this reader does not know is left out with a line for the report; so is an entry whose name
    // is refused (CheminArchiveSur, NomTropLong), after a message that gives the reason, before any of
    // its folders is made. The others are unpacked.
    // The memory used stays the same whatever the entries' sizes.
    void UnPack(const QList<bool> &ZippedFile, const QString &ToPath, int &Resultat);
    // Lines for the download report left by the last Get_Contents (an archive refused) or UnPack (entries
    // left out or that failed, in entry order, each with its reason in French).
    QStringList LignesRapport() const;
    // The program never packs: does nothing, Resultat 0.
    void Pack(const QString &ZipName, const QStringList &Files, int CompType, int CompLevel, bool IncludeDir,
              int &Resultat);

    bool CanUnpack() const { return true; }
    int FileCount() const;
    // Archive comment.
    QString CommentsPack() const;

    // Entry properties, FileNum from 1; an entry number of 0, above the count, or asked before a
    // directory was read gives the empty value (0, "" or false).
    QString FileName(int FileNum) const;
    QString CommentsFile(int FileNum) const;
    bool IsDir(int FileNum) const;
    QString Method(int FileNum) const;
    quint32 CRC32(int FileNum) const;
    qint64 Compressed_Size(int FileNum) const;
    qint64 UnCompressed_Size(int FileNum) const;
    bool Encrypted(int FileNum) const;
    QDateTime FileDateTime(int FileNum) const;
    QString SystemMadeBy(int FileNum) const;
    QString VersionMadeBy(int FileNum) const;
    QString SystemNeeded(int FileNum) const;
    QString VersionNeeded(int FileNum) const;

private:
    const EntreeZip *entree(int FileNum) const;

    QString m_chemin;
    QString m_commentaire;
    int m_nombre = 0;
    bool m_lu = false;
    std::vector<EntreeZip> m_entrees;
    QStringList m_lignesRapport;
    DecodeurInflate m_decodeur;
};
