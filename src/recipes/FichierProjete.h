// A store file mapped read-only in memory, for the bulk walks and rewrites that read it whole.
#pragma once
#include "recipes/FichierBrut.h"
#include "shared/Tranches.h"
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace donnees {

// The store only ever appends to its files or renames a new file over one, so the mapped length stays
// readable for as long as the mapping lives. When the file cannot be mapped, it is read whole into
// memory instead.
class FichierProjete {
public:
    // Suivie: read from start to end. Dispersee: read all over (recipes in a new order).
    enum class Lecture { Suivie, Dispersee };
    FichierProjete() = default;
    FichierProjete(const FichierBrut &f, qint64 taille, Lecture lecture = Lecture::Suivie)
    {
        if (taille <= 0 || quint64(taille) > quint64(SIZE_MAX))
            return;
        // Every page mapped at once rather than one fault at a time, unless the reader jumps all over
        // the file and lets go of the pages as it goes (relache).
        const int peuple = lecture == Lecture::Suivie ? MAP_POPULATE : 0;
        void *p = ::mmap(nullptr, size_t(taille), PROT_READ, MAP_PRIVATE | peuple, f.descripteur(), 0);
        if (p != MAP_FAILED) {
            if (lecture != Lecture::Dispersee)
                ::madvise(p, size_t(taille), MADV_SEQUENTIAL);
            d_ = static_cast<const char *>(p);
            taille_ = taille;
            projete_ = true;
            return;
        }
        copie_ = f.litExactement(0, taille);
        if (copie_.size() == taille) {
            d_ = copie_.constData();
            taille_ = taille;
        }
    }
    ~FichierProjete()
    {
        if (projete_)
            ::munmap(const_cast<char *>(d_), size_t(taille_));
    }
    FichierProjete(const FichierProjete &) = delete;
    FichierProjete &operator=(const FichierProjete &) = delete;
    FichierProjete(FichierProjete &&o) noexcept
        : d_(std::exchange(o.d_, nullptr)), taille_(std::exchange(o.taille_, 0)),
          projete_(std::exchange(o.projete_, false)), copie_(std::move(o.copie_))
    {
    }
    // The bytes, or nullptr when the file could be neither mapped nor read.
    const char *donnees() const { return d_; }
    // Maps every page now, several threads each taking a part, for a reader all over the file that
    // would otherwise fault them in one at a time (each fault a trip through the system, far dearer than
    // mapping a page among many). Only a hint: where the system cannot, the pages are faulted in as read.
    void peuple() const
    {
#ifdef MADV_POPULATE_READ
        if (!projete_)
            return;
        constexpr qint64 kPart = qint64(8) << 20;
        RepartitTranches(int((taille_ + kPart - 1) / kPart), FilsDisponibles(8), [this, kPart](int t) {
            const qint64 a = qint64(t) * kPart;
            ::madvise(const_cast<char *>(d_) + a, size_t(std::min(kPart, taille_ - a)), MADV_POPULATE_READ);
        });
#endif
    }
    // Unmaps the pages read so far from this process (they stay in the system's cache, and the bytes stay
    // readable: a later read maps them again). A reader all over a large file keeps its memory bounded so.
    void relache() const { relache(0, taille_); }
    // The same for the pages that lie wholly or partly in [debut, debut + longueur).
    void relache(qint64 debut, qint64 longueur) const
    {
        if (!projete_ || longueur <= 0)
            return;
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        const qint64 a = std::clamp<qint64>(debut, 0, taille_) / page * page;
        const qint64 b = std::clamp<qint64>(debut + longueur, 0, taille_);
        if (b > a)
            ::madvise(const_cast<char *>(d_) + a, size_t(b - a), MADV_DONTNEED);
    }

private:
    const char *d_ = nullptr;
    qint64 taille_ = 0;
    bool projete_ = false;
    QByteArray copie_;
};

// Drops mappings and closes files on a thread of its own. When they hold the last reference to a file
// that was replaced, the system frees all its pages then: for a large file that takes a while, and
// nothing needs to wait for it.
inline void RelacheEnArrierePlan(std::vector<FichierProjete> projections, std::vector<FichierBrut> fichiers)
{
    try {
        std::thread([p = std::move(projections), f = std::move(fichiers)]() mutable {
            p.clear();
            f.clear();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: released here, on return.
    }
}

} // namespace donnees
