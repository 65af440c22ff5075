/*
 * Makes the material the ZIP tests compare against: seeded bytes, raw Deflate streams, archives
 * assembled field by field, and folders read back into maps. In construitZip each entry is
 * compressed or taken as given, passed to chiffre when it has a password, then written with its
 * local header, while the central headers gather in a second buffer that is appended last. lance
 * runs outside programs and arbre turns the files on disk into comparable maps. MesureMemoire
 * keeps its sanitizer figures in globals shared by the process, so two measurements must not
 * overlap.
 */
#include "zip_outils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <cstring>
#include <random>
#include "deflate_zlib.h"
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZIPTEST_TAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIPTEST_TAS_ASAN 1
#endif
#endif
#ifdef ZIPTEST_TAS_ASAN
// The sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                              void (*free_hook)(const volatile void *));
size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace ziptest {

QByteArray deflateBrut(const QByteArray &donnees, int niveau, int strategie)
{
    return deflateZlibBrut(donnees, niveau, strategie);
}

// Decodes in one call into a buffer of tailleMax bytes. A stream that is damaged, cut short or
// longer than tailleMax ends with another code than Z_STREAM_END and gives nullopt; bytes after
// the end of the stream are ignored.
std::optional<QByteArray> inflateZlib(const QByteArray &brut, qint64 tailleMax)
{
    z_stream z{};
    inflateInit2(&z, -15);
    QByteArray sortie(qsizetype(tailleMax), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(brut.constData()));
    z.avail_in = uInt(brut.size());
    z.next_out = reinterpret_cast<Bytef *>(sortie.data());
    z.avail_out = uInt(sortie.size());
    const int r = inflate(&z, Z_FINISH);
    sortie.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    if (r != Z_STREAM_END)
        return std::nullopt;
    return sortie;
}

quint32 crcZlib(const QByteArray &donnees)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(donnees.constData()), uInt(donnees.size())));
}

// Adds words and separators until the size is reached, then cuts. The last addition overshoots by
// at most 9 bytes (an 8-letter word and CR LF added at taille - 1), which the 16 spare bytes hold.
QByteArray texte(int taille, unsigned graine)
{
    static const char *const mots[] = {"farine", "beurre", "sucre", "oeufs", "lait", "sel", "poivre", "cuire",
                                       "four", "minutes", "melanger", "verser", "la", "le", "et", "dans"};
    std::mt19937 g(graine);
    QByteArray t;
    t.reserve(taille + 16);
    while (t.size() < taille) {
        t += mots[g() % 16];
        t += (g() % 9 == 0) ? "\r\n" : " ";
    }
    t.truncate(taille);
    return t;
}

QByteArray aleatoire(int taille, unsigned graine)
{
    std::mt19937 g(graine);
    QByteArray t(taille, '\0');
    for (char &c : t)
        c = char(g());
    return t;
}

QByteArray melange(int taille, unsigned graine)
{
    std::mt19937 g(graine);
    QByteArray t;
    t.reserve(taille + 70000);
    while (t.size() < taille) {
        switch (g() % 4) {
        case 0: t += texte(int(g() % 20000) + 100, g()); break;
        case 1: t += aleatoire(int(g() % 5000) + 10, g()); break;
        case 2: // a repeat far back (up to 60 KB), the kind only Deflate64 reaches beyond 32 KB
            if (t.size() > 1000) {
                const int d = int(g() % std::min<qsizetype>(t.size(), 60000)) + 1;
                const int l = int(g() % 3000) + 3;
                // Byte by byte, because the source may run into what is being written: with d = 1
                // and l = 5 the last byte is repeated five times.
                for (int i = 0; i < l; ++i)
                    t += t.at(t.size() - d);
            }
            break;
        default: t += QByteArray(int(g() % 500) + 1, char(g())); break;
        }
    }
    t.truncate(taille);
    return t;
}

namespace {
void ajoute16(QByteArray &b, quint32 v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void ajoute32(QByteArray &b, quint32 v)
{
    ajoute16(b, v & 0xFFFF);
    ajoute16(b, v >> 16);
}

// Key state of the traditional ZIP cipher. It starts from fixed values, takes in the password
// through maj, and then has to see each plain byte in order.
struct Cles {
    quint32 k[3] = {0x12345678u, 0x23456789u, 0x34567890u};
    static quint32 crc(quint32 c, quint8 b)
    {
        c ^= b;
        for (int i = 0; i < 8; ++i)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        return c;
    }
    void maj(quint8 p)
    {
        // The order counts: each key takes in the one just updated.
        k[0] = crc(k[0], p);
        k[1] = (k[1] + (k[0] & 0xFF)) * 134775813u + 1;
        k[2] = crc(k[2], quint8(k[1] >> 24));
    }
    quint8 octet() const
    {
        const quint32 t = (k[2] | 2) & 0xFFFF;
        return quint8((t * (t ^ 1)) >> 8);
    }
};
}

// The result is 12 bytes longer than the data: 11 random bytes and the check byte go first, under
// the same key stream. A reader deciphers these twelve and compares the last one to reject most
// wrong passwords early.
QByteArray chiffre(const QByteArray &donnees, const QByteArray &motDePasse, quint8 octetControle, unsigned graine)
{
    Cles c;
    for (char ch : motDePasse)
        c.maj(quint8(ch));
    QByteArray clair = aleatoire(11, graine);
    clair += char(octetControle);
    clair += donnees;
    QByteArray sortie(clair.size(), '\0');
    for (int i = 0; i < clair.size(); ++i) {
        sortie[i] = char(quint8(clair[i]) ^ c.octet());
        c.maj(quint8(clair[i]));
    }
    return sortie;
}

// An override changes the field it names and leaves the rest right, so a test can break one thing
// at a time. With an empty list the result is the 22-byte end record and the comment.
QByteArray construitZip(const std::vector<EntreeTest> &entrees, const QByteArray &commentaire)
{
    QByteArray zip, central;
    unsigned graine = 7;
    for (const EntreeTest &e : entrees) {
        const quint32 crc = e.crc.value_or(crcZlib(e.donnees));
        const quint32 tailleNC = e.tailleDeclaree.value_or(quint32(e.donnees.size()));
        // brut wins over the method and the content, yet the CRC and the uncompressed size above
        // still come from donnees.
        QByteArray donnees = e.brut.value_or(e.methode == 8 ? deflateBrut(e.donnees) : e.donnees);
        quint16 flags = e.flags;
        if (!e.motDePasse.isEmpty()) {
            flags |= 1;
            // With a descriptor the local header holds no CRC, so the time's high byte is used:
            // 13:45:30 is 0x6DAF and gives 0x6D.
            const quint8 controle = e.descripteur ? quint8(e.heure >> 8) : quint8(crc >> 24);
            ++graine;
            // The 12 header bytes are now part of donnees, so the compressed sizes written below
            // count them.
            donnees = chiffre(donnees, e.motDePasse, controle, e.graineEnTete ? e.graineEnTete : graine);
        }
        if (e.descripteur)
            flags |= 8;
        // Taken before the local header is added, because the central header must point at its
        // signature.
        const quint32 offset = quint32(zip.size());
        ajoute32(zip, e.signatureLocale.value_or(0x04034b50));
        ajoute16(zip, 20);
        ajoute16(zip, flags);
        ajoute16(zip, quint32(e.methode));
        ajoute16(zip, e.heure);
        ajoute16(zip, e.date);
        ajoute32(zip, e.descripteur ? 0 : crc);
        ajoute32(zip, e.descripteur ? 0 : quint32(donnees.size()));
        ajoute32(zip, e.descripteur ? 0 : tailleNC);
        ajoute16(zip, quint32(e.nom.size()));
        ajoute16(zip, 0);
        zip += e.nom;
        zip += donnees;
        if (e.descripteur) {
            ajoute32(zip, 0x08074b50);
            ajoute32(zip, crc);
            ajoute32(zip, quint32(donnees.size()));
            ajoute32(zip, tailleNC);
        }
        ajoute32(central, 0x02014b50);
        ajoute16(central, e.versionMadeBy);
        ajoute16(central, 20);
        ajoute16(central, flags);
        ajoute16(central, quint32(e.methode));
        ajoute16(central, e.heure);
        ajoute16(central, e.date);
        ajoute32(central, crc);
        ajoute32(central, quint32(donnees.size()));
        ajoute32(central, tailleNC);
        ajoute16(central, quint32(e.nom.size()));
        ajoute16(central, 0);
        ajoute16(central, 0);
        ajoute16(central, 0);
        ajoute16(central, 0);
        ajoute32(central, 0);
        ajoute32(central, offset);
        central += e.nom;
    }
    const quint32 debutCentral = quint32(zip.size());
    zip += central;
    ajoute32(zip, 0x06054b50);
    ajoute16(zip, 0);
    ajoute16(zip, 0);
    ajoute16(zip, quint32(entrees.size()));
    ajoute16(zip, quint32(entrees.size()));
    ajoute32(zip, quint32(central.size()));
    ajoute32(zip, debutCentral);
    ajoute16(zip, quint32(commentaire.size()));
    zip += commentaire;
    return zip;
}

// Output goes to a file or the null device rather than a pipe, so a talkative program cannot block
// on a full one. The result is also -1 after a crash or when the program still runs after 120
// seconds.
int lance(const QString &programme, const QStringList &arguments, const QString &dossier,
          const QString &fichierSortie, const QByteArray &entree)
{
    QProcess p;
    p.setWorkingDirectory(dossier);
    if (!fichierSortie.isEmpty())
        p.setStandardOutputFile(fichierSortie);
    else
        p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(programme, arguments);
    if (!p.waitForStarted(60000))
        return -1;
    if (!entree.isEmpty())
        p.write(entree);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

namespace {
#ifdef ZIPTEST_TAS_ASAN
std::atomic<bool> mesureActive{false};
std::atomic<size_t> picTas{0};
std::atomic<size_t> plusGrandBlocVu{0};

void garde(std::atomic<size_t> &max, size_t v)
{
    // A failed exchange reloads m with the present maximum, so the loop ends once another thread
    // has stored a value at least as large.
    size_t m = max.load(std::memory_order_relaxed);
    while (v > m && !max.compare_exchange_weak(m, v, std::memory_order_relaxed)) {
    }
}

// Called after every allocation: the heap's total then includes the new block, so its peaks are all seen.
void surAllocation(const volatile void *, size_t taille)
{
    if (!mesureActive.load(std::memory_order_relaxed))
        return;
    garde(plusGrandBlocVu, taille);
    garde(picTas, __sanitizer_get_current_allocated_bytes());
}
void surLiberation(const volatile void *) {}
#else
// nom includes the colon. The kernel counts in kilobytes: 1234 kB returns 1263616. Gives -1 when
// the file or the line cannot be found.
qint64 champStatus(const char *nom)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : f.readAll().split('\n'))
        if (ligne.startsWith(nom))
            return ligne.mid(qsizetype(strlen(nom))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
#endif
}

MesureMemoire::MesureMemoire()
{
#ifdef ZIPTEST_TAS_ASAN
    // The static installs the hooks once; they stay for the rest of the process, and mesureActive
    // decides whether they count.
    static const bool installe = __sanitizer_install_malloc_and_free_hooks(surAllocation, surLiberation) != 0;
    Q_UNUSED(installe);
    m_base = qint64(__sanitizer_get_current_allocated_bytes());
    picTas = size_t(m_base);
    plusGrandBlocVu = 0;
    mesureActive = true;
#else
    // Resets the peak resident size to the present one.
    QFile raz(QStringLiteral("/proc/self/clear_refs"));
    if (raz.open(QIODevice::WriteOnly))
        raz.write("5");
    m_base = champStatus("VmRSS:");
#endif
}

MesureMemoire::~MesureMemoire() { arrete(); }

void MesureMemoire::arrete()
{
    if (!m_actif)
        return;
    // A later call, such as the destructor's, must not replace the figures taken at the first
    // stop.
    m_actif = false;
#ifdef ZIPTEST_TAS_ASAN
    mesureActive = false;
    m_pic = qint64(picTas.load()) - m_base;
    m_plusGrand = qint64(plusGrandBlocVu.load());
#else
    m_pic = champStatus("VmHWM:") - m_base;
#endif
}

bool MesureMemoire::surLeTas()
{
#ifdef ZIPTEST_TAS_ASAN
    return true;
#else
    return false;
#endif
}

bool programmeDisponible(const QString &programme)
{
    return !QStandardPaths::findExecutable(programme).isEmpty();
}

// Hidden entries are included so that a work file left behind shows up in a comparison. The map
// sorts its paths, so keys() can be compared with a sorted list.
QMap<QString, QByteArray> arbre(const QString &dossier)
{
    QMap<QString, QByteArray> m;
    const QDir base(dossier);
    QDirIterator it(dossier, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString rel = base.relativeFilePath(chemin);
        if (it.fileInfo().isDir()) {
            m.insert(rel, "<dossier>");
        } else {
            QFile f(chemin);
            f.open(QIODevice::ReadOnly);
            m.insert(rel, f.readAll());
        }
    }
    return m;
}

void creeCorpus(const QString &dossier)
{
    const auto ecrit = [&](const QString &rel, const QByteArray &b) {
        const QString chemin = dossier + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    ecrit(QStringLiteral("recette.txt"), texte(30000, 1));
    ecrit(QStringLiteral("bruit.bin"), aleatoire(70000, 2));
    ecrit(QStringLiteral("vide.txt"), QByteArray());
    ecrit(QStringLiteral("un.txt"), "x");
    ecrit(QStringLiteral("grand/melange.dat"), melange(2'600'000, 3));
    // These 50000 random bytes repeat at a distance of 50000, past the 32 KB that Deflate reaches
    // and within the 64 KB of Deflate64.
    ecrit(QStringLiteral("grand/niveau2/repete.bin"), aleatoire(50000, 4).repeated(3));
    ecrit(QStringLiteral("grand/niveau2/zeros.bin"), QByteArray(300000, '\0'));
    QDir().mkpath(dossier + QStringLiteral("/dossier vide"));
}
}
