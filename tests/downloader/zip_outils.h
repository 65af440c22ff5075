// Test helpers for the ZIP and Inflate tests: raw Deflate streams from zlib, a small archive builder
// (for the cases no packer writes), outside packers, and folder comparison.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace ziptest {

// Raw Deflate (no zlib header) of the data.
QByteArray deflateBrut(const QByteArray &donnees, int niveau = 6, int strategie = 0);
// zlib's own inflate of a raw stream (the oracle); nullopt when zlib refuses it.
std::optional<QByteArray> inflateZlib(const QByteArray &brut, qint64 tailleMax);
quint32 crcZlib(const QByteArray &donnees);

// Deterministic test data: text-like, random, or a mix of both with long repeats.
QByteArray texte(int taille, unsigned graine);
QByteArray aleatoire(int taille, unsigned graine);
QByteArray melange(int taille, unsigned graine);

// One entry of an archive built by construitZip.
struct EntreeTest {
    QByteArray nom;                        // stored name bytes
    QByteArray donnees;                    // uncompressed content
    int methode = 8;                       // 8 compressed with zlib, anything else stored as is under that number
    quint16 flags = 0;
    quint16 heure = (13 << 11) | (45 << 5) | 15; // 13:45:30
    quint16 date = ((2021 - 1980) << 9) | (6 << 5) | 17; // 2021-06-17
    quint16 versionMadeBy = (3 << 8) | 30;  // host in the high byte (3 Unix, 0 MS-DOS)
    std::optional<quint32> crc{};          // value written instead of the real CRC
    std::optional<quint32> tailleDeclaree{}; // uncompressed size written instead of the real one
    std::optional<QByteArray> brut{};      // data written instead of the compressed content
    QByteArray motDePasse{};               // traditional encryption when not empty
    unsigned graineEnTete = 0;             // seed of the encryption header's random bytes (0: one per entry)
    bool descripteur = false;              // flag bit 3: sizes and CRC after the data, zero in the local header
    std::optional<quint32> signatureLocale{};
};
QByteArray construitZip(const std::vector<EntreeTest> &entrees, const QByteArray &commentaire = QByteArray());

// Encrypts data with the traditional ZIP encryption, header included (check byte as given).
QByteArray chiffre(const QByteArray &donnees, const QByteArray &motDePasse, quint8 octetControle, unsigned graine);

// Runs a program; its exit code (-1 when it could not start). stdout goes to `sortie` when given.
int lance(const QString &programme, const QStringList &arguments, const QString &dossier,
          const QString &fichierSortie = QString(), const QByteArray &entree = QByteArray());
bool programmeDisponible(const QString &programme);

// Peak memory while a piece of code runs. Under AddressSanitizer, the heap itself: the most bytes
// allocated at once above the start and the largest single block. Elsewhere, the resident size
// (VmHWM after resetting it), which also counts the heap.
class MesureMemoire {
public:
    MesureMemoire();  // starts measuring
    ~MesureMemoire(); // stops
    void arrete();
    qint64 pic() const { return m_pic; }                 // bytes above the start
    qint64 plusGrandBloc() const { return m_plusGrand; } // -1 when not known (no sanitizer)
    static bool surLeTas();                              // true when the heap itself is measured

private:
    qint64 m_base = 0;
    qint64 m_pic = -1;
    qint64 m_plusGrand = -1;
    bool m_actif = true;
};

// Every file and folder under a folder: relative path -> content ("<dossier>" for a folder).
QMap<QString, QByteArray> arbre(const QString &dossier);

// A folder of test files: texts, random and mixed data, an empty file, nested folders, an empty folder.
void creeCorpus(const QString &dossier);
}
