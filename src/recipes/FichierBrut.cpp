#include "recipes/FichierBrut.h"
#include "platform/Codec1252.h"
#include "shared/GrandesPages.h"
#include "shared/Tranches.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <climits>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

std::function<bool(EtapeEcriture, const QString &cible)> SimulationPanneEcriture;

namespace donnees {
namespace {
bool panne(EtapeEcriture e, const QString &cible)
{
    return SimulationPanneEcriture && SimulationPanneEcriture(e, cible);
}

QByteArray natif(const QString &chemin)
{
    return QFile::encodeName(chemin);
}

// A descriptor above the standard ones, so that 0 can keep meaning "closed" for the callers.
int ouvre(const QString &chemin, int drapeaux, mode_t mode = 0644)
{
    int fd;
    do {
        fd = ::open(natif(chemin).constData(), drapeaux | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT && (drapeaux & O_CREAT)) {
        // A missing work folder (Tmp) is created rather than failing the write.
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        do {
            fd = ::open(natif(chemin).constData(), drapeaux | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd >= 0 && fd < 3) {
        const int autre = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        fd = autre;
    }
    return fd;
}

// Copied bytes gather in a buffer of this size; what waits (copied or not) is written once it reaches
// kEnAttenteMaxi bytes or kMorceauxMaxi pieces; a single write of kDirect bytes or more is not copied.
constexpr qint64 kTailleTampon = qint64(1) << 20;
constexpr qint64 kEnAttenteMaxi = qint64(8) << 20;
constexpr size_t kMorceauxMaxi = 8192;
constexpr qint64 kDirect = qint64(1) << 20;
// Pieces smaller than kMorceauPetit on average are gathered into blocks of kRassemble bytes (small
// enough to stay in the processor's cache until written), reading kAvance pieces ahead.
constexpr qint64 kMorceauPetit = qint64(16) << 10;
constexpr qint64 kRassemble = qint64(1) << 20;
constexpr size_t kAvance = 16;

// The disk is asked to start writing every so many bytes, so that the flush before the rename waits only
// for the tail instead of the whole file.
constexpr qint64 kLancement = qint64(8) << 20;
// The bytes written by several threads at once are shared out in tranches of this size.
constexpr qint64 kTrancheParallele = qint64(4) << 20;

using Morceau = std::pair<const char *, qint64>;

// Many small pieces from all over a source (recipes in a new order) are gathered into blocks before being
// written: the copy then reads them with their next ones already on their way from memory.
bool aRassembler(size_t nbMorceaux, qint64 octets)
{
    return nbMorceaux >= 64 && octets / qint64(nbMorceaux) < kMorceauPetit;
}

// A file mapped in memory whose pieces are read through the file instead (see ecritEnParallele).
struct SourceProjetee {
    const FichierBrut *fichier = nullptr;
    const char *carte = nullptr;
    qint64 taille = 0;
};

// Threads writing into one file take turns: the system writes into a file's pages one writer at a time
// anyway, and those waiting here sleep, leaving the processor to the threads still gathering.
std::unique_lock<std::mutex> tourEcriture(std::mutex *verrou)
{
    return verrou ? std::unique_lock<std::mutex>(*verrou) : std::unique_lock<std::mutex>();
}

// Writes n bytes of the pieces m[0 .. nb), starting saut bytes into the first, at the offset: gathered
// kRassemble bytes at a time into bloc, each block written at its place (in turn with the other threads
// holding verrou, when given). The bytes of a piece that lies in the mapping of `lue` (when given) are
// read from its file.
bool rassemble(FichierBrut &f, const Morceau *m, size_t nb, qint64 saut, qint64 n, char *bloc, qint64 offset,
               const SourceProjetee *lue = nullptr, std::mutex *verrou = nullptr)
{
    const auto ecrit = [&](qint64 o, qint64 k) {
        const auto tour = tourEcriture(verrou);
        return f.ecritSansControle(o, bloc, k);
    };
    qint64 rempli = 0;
    for (size_t j = 0; j < nb && n > 0; ++j) {
        if (!lue && j + kAvance < nb) {
            const Morceau &p = m[j + kAvance];
            const qint64 l = std::min<qint64>(p.second, 4096);
            for (qint64 o = 0; o < l; o += 64)
                __builtin_prefetch(p.first + o);
        }
        const char *src = m[j].first + saut;
        qint64 reste = std::min(m[j].second - saut, n);
        saut = 0;
        n -= reste;
        const quintptr a = quintptr(src), c = lue ? quintptr(lue->carte) : 0;
        const bool lu = lue && a >= c && qint64(a - c) + reste <= lue->taille;
        while (reste > 0) {
            const qint64 k = std::min(reste, kRassemble - rempli);
            if (!lu)
                std::memcpy(bloc + rempli, src, size_t(k));
            else if (lue->fichier->litA(qint64(quintptr(src) - c), bloc + rempli, k) != k)
                return false;
            rempli += k;
            src += k;
            reste -= k;
            if (rempli == kRassemble) {
                if (!ecrit(offset, rempli))
                    return false;
                offset += rempli;
                rempli = 0;
            }
        }
    }
    return n == 0 && (rempli == 0 || ecrit(offset, rempli));
}

// The same without any copy: vectored writes straight from the pieces.
bool ecritVectorise(int fd, const Morceau *m, size_t nb, qint64 saut, qint64 n, qint64 offset,
                    std::mutex *verrou = nullptr)
{
    size_t j = 0;
    while (n > 0) {
        iovec iov[1024];
        int k = 0;
        qint64 lot = 0;
        for (size_t i = j; i < nb && k < 1024 && lot < n; ++i, ++k) {
            const qint64 debut = i == j ? saut : 0;
            const qint64 l = std::min(m[i].second - debut, n - lot);
            iov[k].iov_base = const_cast<char *>(m[i].first + debut);
            iov[k].iov_len = size_t(l);
            lot += l;
        }
        ssize_t r;
        {
            const auto tour = tourEcriture(verrou);
            r = ::pwritev(fd, iov, k, off_t(offset));
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        offset += r;
        n -= r;
        // A short write: the written pieces are passed, the one cut in the middle starts further on.
        for (qint64 reste = r; reste > 0;) {
            const qint64 l = m[j].second - saut;
            if (reste >= l) {
                reste -= l;
                ++j;
                saut = 0;
            } else {
                saut += reste;
                reste = 0;
            }
        }
    }
    return true;
}
}

IdentiteFichier IdentiteDe(const QString &chemin)
{
    IdentiteFichier id;
    struct stat st;
    if (chemin.isEmpty() || ::stat(natif(chemin).constData(), &st) != 0)
        return id;
    id.existe = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.taille = st.st_size;
    id.modifNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
}

bool IdentiteRecente(const IdentiteFichier &id)
{
    struct timespec maintenant;
    ::clock_gettime(CLOCK_REALTIME, &maintenant);
    const qint64 ns = qint64(maintenant.tv_sec) * 1000000000LL + maintenant.tv_nsec;
    return id.existe && ns - id.modifNs < 2000000000LL;
}

FichierBrut &FichierBrut::operator=(FichierBrut &&o) noexcept
{
    if (this != &o) {
        ferme();
        m_fd = o.m_fd;
        m_chemin = std::move(o.m_chemin);
        o.m_fd = -1;
    }
    return *this;
}

bool FichierBrut::ouvreLecture(const QString &chemin)
{
    ferme();
    m_chemin = chemin;
    // Only a regular file is a data file: a folder or a device in its place is refused, and a named pipe
    // is never waited on.
    m_fd = ouvre(chemin, O_RDONLY | O_NONBLOCK);
    if (m_fd < 0)
        return false;
    struct stat st;
    const int drapeaux = ::fcntl(m_fd, F_GETFL);
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || drapeaux < 0
        || ::fcntl(m_fd, F_SETFL, drapeaux & ~O_NONBLOCK) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return m_fd >= 0;
}

bool FichierBrut::ouvreEcriture(const QString &chemin)
{
    ferme();
    m_chemin = chemin;
    if (panne(EtapeEcriture::Creation, chemin))
        return false;
    m_fd = ouvre(chemin, O_RDWR | O_CREAT);
    return m_fd >= 0;
}

bool FichierBrut::cree(const QString &chemin)
{
    ferme();
    m_chemin = chemin;
    m_fd = ouvre(chemin, O_RDWR | O_CREAT | O_TRUNC);
    return m_fd >= 0;
}

void FichierBrut::ferme()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 FichierBrut::taille() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

qint64 FichierBrut::litA(qint64 offset, char *dest, qint64 n) const
{
    if (m_fd < 0 || offset < 0 || n < 0)
        return -1;
    qint64 lu = 0;
    while (lu < n) {
        const ssize_t r = ::pread(m_fd, dest + lu, size_t(n - lu), off_t(offset + lu));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        lu += r;
    }
    return lu;
}

QByteArray FichierBrut::litExactement(qint64 offset, qint64 n) const
{
    if (n <= 0)
        return {};
    QByteArray b(n, Qt::Uninitialized);
    if (litA(offset, b.data(), n) != n)
        return {};
    return b;
}

bool FichierBrut::ecritA(qint64 offset, const char *src, qint64 n)
{
    if (panne(EtapeEcriture::Ajout, m_chemin))
        return false;
    return ecritSansControle(offset, src, n);
}

bool FichierBrut::ecritSansControle(qint64 offset, const char *src, qint64 n)
{
    if (m_fd < 0 || offset < 0)
        return false;
    qint64 ecrit = 0;
    while (ecrit < n) {
        const ssize_t r = ::pwrite(m_fd, src + ecrit, size_t(n - ecrit), off_t(offset + ecrit));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        ecrit += r;
    }
    return true;
}

bool FichierBrut::tronque(qint64 longueur)
{
    return m_fd >= 0 && ::ftruncate(m_fd, off_t(longueur)) == 0;
}

bool FichierBrut::synchronise()
{
    return m_fd >= 0 && ::fdatasync(m_fd) == 0;
}

void FichierBrut::lanceSynchronisation(qint64 offset, qint64 n)
{
    // Only a hint: a system that refuses it leaves everything to synchronise().
    if (m_fd >= 0 && offset >= 0 && n > 0)
        ::sync_file_range(m_fd, off_t(offset), off_t(n), SYNC_FILE_RANGE_WRITE);
}

EcritureSure::EcritureSure(const QString &cible, const QString &temporaire)
    : m_cible(cible), m_temp(temporaire.isEmpty() ? cible + QStringLiteral(".tmp") : temporaire)
{
    if (panne(EtapeEcriture::Creation, m_cible))
        return;
    m_ok = m_fichier.cree(m_temp);
}

EcritureSure::EcritureSure(const QString &cible, Refusee) : m_cible(cible), m_fini(true) {}

EcritureSure::~EcritureSure()
{
    if (!m_fini)
        abandonne();
}

void EcritureSure::lanceEcritureDisque(bool tout)
{
    // Only a start: the disk writes these pages while the caller produces the next ones; fdatasync
    // still waits for them all (and reports any error) before the rename.
    const qint64 ecrits = m_position - m_enAttente;
    if (ecrits > m_lance && (tout || ecrits - m_lance >= kLancement)) {
        m_fichier.lanceSynchronisation(m_lance, ecrits - m_lance);
        m_lance = ecrits;
    }
}

bool EcritureSure::vide()
{
    if (m_morceaux.empty())
        return true;
    if (panne(EtapeEcriture::Ecriture, m_cible)) {
        m_ok = false;
        return false;
    }
    const qint64 offset = m_position - m_enAttente;
    bool ok;
    if (aRassembler(m_morceaux.size(), m_enAttente)) {
        if (!m_rassemble)
            m_rassemble.reset(new char[size_t(kRassemble)]);
        ok = rassemble(m_fichier, m_morceaux.data(), m_morceaux.size(), 0, m_enAttente, m_rassemble.get(), offset);
    } else {
        ok = ecritVectorise(m_fichier.descripteur(), m_morceaux.data(), m_morceaux.size(), 0, m_enAttente, offset);
    }
    if (!ok) {
        m_ok = false;
        return false;
    }
    m_morceaux.clear();
    m_utilise = 0;
    m_enAttente = 0;
    m_dernierCopie = false;
    lanceEcritureDisque(false);
    return true;
}

bool EcritureSure::ajoute(const char *src, qint64 n)
{
    if (!m_morceaux.empty() && !m_dernierCopie && m_morceaux.back().first + m_morceaux.back().second == src)
        m_morceaux.back().second += n;
    else
        m_morceaux.emplace_back(src, n);
    m_dernierCopie = false;
    m_enAttente += n;
    m_position += n;
    if (m_enAttente >= kEnAttenteMaxi || m_morceaux.size() >= kMorceauxMaxi)
        return vide();
    return true;
}

bool EcritureSure::ecrit(const char *src, qint64 n)
{
    if (!m_ok)
        return false;
    if (n <= 0)
        return true;
    // A large block is written from where it is, at once (the caller may reuse it on return).
    if (n >= kDirect)
        return ajoute(src, n) && vide();
    if (m_utilise + n > kTailleTampon && !vide())
        return false;
    if (!m_tampon)
        m_tampon.reset(new char[size_t(kTailleTampon)]);
    char *d = m_tampon.get() + m_utilise;
    std::memcpy(d, src, size_t(n));
    m_utilise += n;
    if (m_dernierCopie) {
        m_morceaux.back().second += n;
        m_enAttente += n;
        m_position += n;
        if (m_enAttente >= kEnAttenteMaxi)
            return vide();
        return true;
    }
    const bool ok = ajoute(d, n);
    m_dernierCopie = ok && !m_morceaux.empty();
    return ok;
}

bool EcritureSure::ecritSansCopie(const char *src, qint64 n)
{
    if (!m_ok)
        return false;
    if (n <= 0)
        return true;
    return ajoute(src, n);
}

bool EcritureSure::lanceSynchronisation()
{
    if (!m_ok || !vide())
        return false;
    lanceEcritureDisque(true);
    return true;
}

bool EcritureSure::copie(const FichierBrut &source, qint64 debut, qint64 n)
{
    if (!m_ok)
        return false;
#ifdef __linux__
    // A large range is copied by the kernel, file to file, without passing through this process.
    if (n >= kDirect && source.estOuvert()) {
        if (!vide())
            return false;
        if (panne(EtapeEcriture::Ecriture, m_cible)) {
            m_ok = false;
            return false;
        }
        loff_t entree = debut, sortie = m_position;
        bool repli = false;
        while (n > 0) {
            const ssize_t r = ::copy_file_range(source.descripteur(), &entree, m_fichier.descripteur(), &sortie,
                                                size_t(n), 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                // Not between these two files: what is left is copied through memory below.
                repli = true;
                break;
            }
            if (r <= 0) {
                m_ok = false;
                return false;
            }
            m_position += r;
            n -= r;
            debut += r;
            lanceEcritureDisque(false);
        }
        if (!repli)
            return true;
    }
#endif
    QByteArray bloc(std::min<qint64>(n, kDirect), Qt::Uninitialized);
    while (n > 0) {
        const qint64 k = std::min<qint64>(n, bloc.size());
        if (source.litA(debut, bloc.data(), k) != k) {
            m_ok = false;
            return false;
        }
        if (!ecrit(bloc.constData(), k))
            return false;
        debut += k;
        n -= k;
    }
    return true;
}

bool EcritureSure::ecritEnParallele(const std::vector<Morceau> &morceaux, int nbFils, const FichierBrut *source,
                                    const char *carte, qint64 tailleCarte)
{
    const SourceProjetee lue{source, carte, tailleCarte};
    if (!m_ok || !vide())
        return false;
    // Where each piece starts among the new bytes.
    std::vector<qint64> debuts;
    ReserveGrandesPages(debuts, morceaux.size() + 1);
    qint64 total = 0;
    for (const Morceau &m : morceaux) {
        if (m.second < 0) {
            m_ok = false;
            return false;
        }
        debuts.push_back(total);
        total += m.second;
    }
    debuts.push_back(total);
    if (total == 0)
        return true;
    if (panne(EtapeEcriture::Ecriture, m_cible)) {
        m_ok = false;
        return false;
    }
    // What came before is handed to the disk now; each tranche then hands over its own bytes.
    lanceEcritureDisque(true);
    const qint64 base = m_position;
    std::atomic<qint64> ecrits{0};
    std::atomic<bool> echec{false};
    // The blocks the threads gather small pieces into, each taken by one tranche at a time.
    std::mutex verrou, ecriture;
    std::vector<std::unique_ptr<char[]>> blocs;
    const int tranches = int((total + kTrancheParallele - 1) / kTrancheParallele);
    // Unusable until every tranche is known written (an exception out of a thread leaves it so).
    m_ok = false;
    RepartitTranches(tranches, nbFils, [&](int t) {
        if (echec.load(std::memory_order_relaxed))
            return;
        const qint64 debut = qint64(t) * kTrancheParallele;
        const qint64 n = std::min(kTrancheParallele, total - debut);
        // The pieces the tranche covers: from the one it starts in to the last starting before its end.
        const size_t j = size_t(std::upper_bound(debuts.begin(), debuts.end(), debut) - debuts.begin()) - 1;
        const size_t fin = size_t(std::lower_bound(debuts.begin() + qsizetype(j), debuts.end(), debut + n) - debuts.begin());
        const Morceau *m = morceaux.data() + j;
        const size_t nb = std::min(fin, morceaux.size()) - j;
        // Large pieces of a mapped source are read from its file: their pages are never mapped. Small ones
        // are gathered from memory, other large ones written straight from it.
        const bool lues = source && carte && !aRassembler(nb, n);
        bool ok;
        if (lues || aRassembler(nb, n)) {
            std::unique_ptr<char[]> bloc;
            {
                const std::lock_guard<std::mutex> garde(verrou);
                if (!blocs.empty()) {
                    bloc = std::move(blocs.back());
                    blocs.pop_back();
                }
            }
            if (!bloc)
                bloc.reset(new char[size_t(kRassemble)]);
            ok = rassemble(m_fichier, m, nb, debut - debuts[j], n, bloc.get(), base + debut, lues ? &lue : nullptr,
                           &ecriture);
            const std::lock_guard<std::mutex> garde(verrou);
            blocs.push_back(std::move(bloc));
        } else {
            ok = ecritVectorise(m_fichier.descripteur(), m, nb, debut - debuts[j], n, base + debut, &ecriture);
        }
        if (!ok) {
            echec.store(true, std::memory_order_relaxed);
            return;
        }
        m_fichier.lanceSynchronisation(base + debut, n);
        ecrits.fetch_add(n, std::memory_order_relaxed);
    });
    m_position += total;
    m_lance = m_position;
    m_ok = ecrits.load() == total;
    return m_ok;
}

bool EcritureSure::prepare()
{
    if (m_fini)
        return false;
    if (m_prete)
        return true;
    if (!m_ok || !vide()) {
        abandonne();
        return false;
    }
    const bool ok = !panne(EtapeEcriture::Synchronisation, m_cible) && m_fichier.synchronise();
    m_fichier.ferme();
    if (!ok) {
        abandonne();
        return false;
    }
    m_prete = true;
    return true;
}

bool EcritureSure::valide(bool dossierSynchronise)
{
    if (!prepare())
        return false;
    bool ok = true;
    if (panne(EtapeEcriture::Renommage, m_cible))
        ok = false;
    if (ok)
        ok = ::rename(natif(m_temp).constData(), natif(m_cible).constData()) == 0;
    if (!ok) {
        abandonne();
        return false;
    }
    // Make the rename itself durable.
    if (dossierSynchronise)
        SynchroniseDossier(QFileInfo(m_cible).absolutePath());
    m_fini = true;
    return true;
}

QString EcritureSure::libere()
{
    if (!m_prete || m_fini)
        return QString();
    m_fini = true;
    return m_temp;
}

void SynchroniseDossier(const QString &dossier)
{
    const int dir = ouvre(dossier, O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void EcritureSure::abandonne()
{
    if (m_fini)
        return;
    m_fini = true;
    m_ok = false;
    m_morceaux.clear();
    m_utilise = 0;
    m_enAttente = 0;
    m_dernierCopie = false;
    m_fichier.ferme();
    ::unlink(natif(m_temp).constData());
}

bool RemplaceContenuFichier(const QString &cible, const QByteArray &contenu, const QString &temporaire)
{
    EcritureSure e(cible, temporaire);
    return e.ecrit(contenu) && e.valide();
}

bool AjouteAuFichier(const QString &chemin, const QByteArray &octets)
{
    FichierBrut f;
    if (!f.ouvreEcriture(chemin))
        return false;
    const qint64 avant = f.taille();
    if (avant < 0)
        return false;
    if (octets.isEmpty())
        return true;
    if (!f.ecritA(avant, octets)) {
        f.tronque(avant);
        return false;
    }
    return true;
}

bool LitFichierEntier(const QString &chemin, QByteArray &contenu)
{
    contenu.clear();
    FichierBrut f;
    if (!f.ouvreLecture(chemin))
        return false;
    const qint64 n = f.taille();
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    contenu.resize(n);
    const qint64 lu = f.litA(0, contenu.data(), n);
    if (lu < 0)
        return false;
    contenu.resize(lu);
    return true;
}

qint64 FinDeLigne(const char *data, qint64 n, qint64 i, qint64 *finLigne)
{
    const qint64 j = ChercheFinDeLigne(data, i, n);
    if (finLigne)
        *finLigne = j;
    if (j >= n)
        return n;
    if (data[j] == '\r' && j + 1 < n && data[j + 1] == '\n')
        return j + 2;
    return j + 1;
}

QStringList DecoupeLignes(const QByteArray &contenu)
{
    QStringList lignes;
    const char *d = contenu.constData();
    const qint64 n = contenu.size();
    qint64 i = 0;
    while (i < n) {
        qint64 fin;
        const qint64 suivant = FinDeLigne(d, n, i, &fin);
        lignes.append(Codec1252::decode(QByteArray::fromRawData(d + i, fin - i)));
        i = suivant;
    }
    return lignes;
}

QByteArray AssembleLignes(const QStringList &lignes)
{
    QByteArray b;
    for (const QString &l : lignes) {
        b += Codec1252::encode(l);
        b += "\r\n";
    }
    return b;
}

namespace {
// The reading shared by text and stored bytes: only ASCII blanks, signs, digits and "." matter, so a
// Windows-1252 byte reads as the character it stands for.
template <class Caractere>
double valeurNombre(qsizetype n, Caractere c)
{
    qsizetype i = 0;
    while (i < n && (c(i) == u' ' || c(i) == u'\t'))
        ++i;
    std::string chiffres; // short numbers stay inside the string itself
    if (i < n && (c(i) == u'-' || c(i) == u'+')) {
        chiffres += char(c(i));
        ++i;
    }
    bool point = false;
    bool unChiffre = false;
    // A whole number of up to 18 digits is exact as an integer and converts to the nearest double, as
    // the general conversion would round it: the bulk scans read their counts this way.
    quint64 entier = 0;
    int chiffresEntiers = 0;
    for (; i < n; ++i) {
        const char16_t x = c(i);
        if (x >= u'0' && x <= u'9') {
            unChiffre = true;
            if (!point && chiffresEntiers < 19) {
                entier = entier * 10 + (x - u'0');
                ++chiffresEntiers;
            }
        } else if (x == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        chiffres += char(x);
    }
    if (!unChiffre)
        return 0.0;
    if (!point && chiffresEntiers <= 18)
        return !chiffres.empty() && chiffres[0] == '-' ? -double(entier) : double(entier);
    bool ok = false;
    const double v = QByteArray::fromRawData(chiffres.data(), qsizetype(chiffres.size())).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
}

double ValeurNombre(const QString &texte)
{
    return valeurNombre(texte.size(), [&texte](qsizetype i) { return char16_t(texte[i].unicode()); });
}

double ValeurNombre(const char *octets, qsizetype n)
{
    // The usual stored number, a few digits and nothing else, read straight away: the bulk scans read
    // two of them per entry.
    if (n >= 1 && n <= 9) {
        quint32 v = 0;
        qsizetype i = 0;
        while (i < n && uchar(octets[i] - '0') <= 9)
            v = v * 10 + quint32(octets[i++] - '0');
        if (i == n)
            return double(v);
    }
    return valeurNombre(n, [octets](qsizetype i) { return char16_t(uchar(octets[i])); });
}

int ValeurEntiere(const QString &texte)
{
    const double v = std::nearbyint(ValeurNombre(texte));
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

qint64 ValeurEntiere64(const QString &texte)
{
    const double v = std::nearbyint(ValeurNombre(texte));
    if (v >= 9.0e18)
        return qint64(9000000000000000000LL);
    if (v <= -9.0e18)
        return -qint64(9000000000000000000LL);
    return qint64(v);
}

QString TravailCopieDeCote(const QString &fichier, const QString &dossier)
{
    return QDir(dossier).filePath(QFileInfo(fichier).fileName() + QStringLiteral(".copie.tmp"));
}

namespace {
// Removes the dated copies of each file in the folder (its name followed by a mention and a date, as
// ConserveCopiesDeCote names them) but the `gardees` most recent by the date in their names.
void retireAnciennesCopies(const QStringList &fichiers, const QString &dossier, int gardees,
                           const QStringList &protegees)
{
    QStringList nomsProteges;
    for (const QString &p : protegees)
        nomsProteges << QFileInfo(p).fileName();
    const QDir d(dossier);
    const QStringList noms = d.entryList(QDir::Files);
    for (const QString &f : fichiers) {
        const QFileInfo info(f);
        const QString suffixe = info.suffix();
        const QRegularExpression motif(
            QStringLiteral("^") + QRegularExpression::escape(info.completeBaseName())
            + QStringLiteral(" \\(.* (\\d{4}-\\d\\d-\\d\\d \\d\\dh\\d\\dm\\d\\d)(?: \\d+)?\\)")
            + (suffixe.isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(suffixe))
            + QStringLiteral("$"));
        // Within one second, the number after the date does not tell the order (a name freed by a removal
        // is taken again): the time the copy was written does.
        struct Copie {
            QString date;
            qint64 ecrite;
            QString chemin;
        };
        std::vector<Copie> trouvees;
        for (const QString &nom : noms) {
            const QRegularExpressionMatch m = motif.match(nom);
            if (m.hasMatch() && !nomsProteges.contains(nom)) {
                const QString chemin = QDir::toNativeSeparators(d.filePath(nom));
                trouvees.push_back({m.captured(1), IdentiteDe(chemin).modifNs, chemin});
            }
        }
        std::sort(trouvees.begin(), trouvees.end(), [](const Copie &a, const Copie &b) {
            return a.date != b.date ? a.date > b.date : a.ecrite > b.ecrite;
        });
        for (size_t i = size_t(std::max(gardees, 0)); i < trouvees.size(); ++i)
            ::unlink(QFile::encodeName(trouvees[i].chemin).constData());
    }
}
} // namespace

bool ConserveCopiesDeCote(const QStringList &fichiers, const QString &dossier, const QString &mention,
                          QStringList &copies, int gardees, const QStringList &protegees)
{
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss"));
    const QDir cible(dossier);
    for (int essai = 1;; ++essai) {
        copies.clear();
        bool pris = false;
        for (const QString &f : fichiers) {
            const QFileInfo info(f);
            const QString suffixe = info.suffix();
            const QString nom = info.completeBaseName() + QStringLiteral(" (") + mention + QLatin1Char(' ') + date
                                + (essai > 1 ? QLatin1Char(' ') + QString::number(essai) : QString()) + QLatin1Char(')')
                                + (suffixe.isEmpty() ? QString() : QLatin1Char('.') + suffixe);
            copies << QDir::toNativeSeparators(cible.filePath(nom));
            pris = pris || IdentiteDe(copies.back()).existe;
        }
        if (!pris)
            break;
    }
    // Every copy is written whole into a work file of a fixed name and flushed before any takes its dated
    // name: a stop in the middle leaves no dated copy cut short, only these work files, which the next
    // keeping overwrites and the start-up removes.
    std::vector<std::unique_ptr<EcritureSure>> ecritures(size_t(fichiers.size()));
    for (qsizetype i = 0; i < fichiers.size(); ++i) {
        FichierBrut source;
        if (!source.ouvreLecture(fichiers[i])) {
            if (IdentiteDe(fichiers[i]).existe)
                return false;
            copies[i].clear();
            continue;
        }
        const qint64 n = source.taille();
        auto e = std::make_unique<EcritureSure>(copies[i], TravailCopieDeCote(fichiers[i], dossier));
        if (n < 0 || !e->copie(source, 0, n) || !e->prepare())
            return false;
        ecritures[size_t(i)] = std::move(e);
    }
    // Room is made for the new copies only once they are written whole, and before any takes its name: a
    // stop at any moment leaves at most `gardees` dated copies of each file, and a copy that could not be
    // written costs no older one.
    if (gardees > 0)
        retireAnciennesCopies(fichiers, dossier, gardees - 1, protegees);
    for (qsizetype i = 0; i < fichiers.size(); ++i) {
        if (!ecritures[size_t(i)])
            continue;
        const QByteArray travail = QFile::encodeName(ecritures[size_t(i)]->libere());
        if (::rename(travail.constData(), QFile::encodeName(copies[i]).constData()) != 0) {
            // The work files not renamed yet are removed as their writes end.
            ::unlink(travail.constData());
            return false;
        }
    }
    SynchroniseDossier(dossier);
    return true;
}

} // namespace donnees

#include "platform/Dialogues.h"
#include "recipes/FinProgramme.h"
#include "shared/FonctionsFichier.h"
#include <QDir>

namespace donnees {
void SignaleEchecEcriture(const QString &chemin)
{
    MsgBox(QStringLiteral("Le fichier ") + QDir::toNativeSeparators(chemin)
               + QStringLiteral(" n'a pas pu être enregistré : son ancien contenu est conservé."),
           IconeMessage::Critique, BoutonsMessage::Ok);
}

QString DescriptionFichierIllisible(const QString &chemin, LectureFichier etat)
{
    QString cause;
    switch (etat) {
    case LectureFichier::Dossier:
        cause = QStringLiteral("un dossier porte son nom");
        break;
    case LectureFichier::NonOrdinaire:
        cause = QStringLiteral("ce n'est pas un fichier ordinaire");
        break;
    case LectureFichier::Refusee:
        cause = QStringLiteral("les droits d'accès ne permettent pas de l'ouvrir");
        break;
    case LectureFichier::Absent:
        cause = QStringLiteral("il n'existe plus");
        break;
    case LectureFichier::ErreurLecture:
    case LectureFichier::Lisible:
        cause = QStringLiteral("une erreur de lecture s'est produite");
        break;
    }
    return QStringLiteral("Le fichier ") + QDir::toNativeSeparators(chemin) + QStringLiteral(" est illisible : ")
           + cause + QLatin1Char('.');
}

void ArretFichierIllisible(const QString &chemin, LectureFichier etat)
{
    MsgBox(DescriptionFichierIllisible(chemin, etat)
               + QStringLiteral("\r\n\r\nMijotin va s'arrêter sans modifier ce fichier. Rendez-le lisible, puis "
                                "relancez le logiciel."),
           IconeMessage::Critique, BoutonsMessage::Ok);
    TermineProgramme(1);
}

bool VerifieTexteEnregistrable(const QString &texte)
{
    const qsizetype i = Codec1252::firstUnencodable(texte);
    if (i < 0)
        return true;
    // A character outside the basic plane is two UTF-16 units: show it whole.
    QString c = texte.mid(i, texte[i].isHighSurrogate() && i + 1 < texte.size() ? 2 : 1);
    MsgBox(QStringLiteral("Le caractère « ") + c
               + QStringLiteral(" » ne peut pas être enregistré dans les fichiers du logiciel. "
                                "Remplacez-le, puis enregistrez de nouveau."),
           IconeMessage::Exclamation, BoutonsMessage::Ok);
    return false;
}
}
