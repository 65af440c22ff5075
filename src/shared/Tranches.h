// Bulk jobs cut into tranches of consecutive items, shared out among a few threads.
#pragma once
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>

// Runs travail(t) for every t from 0 to tranches - 1 on nbFils threads, the calling one among them, and
// returns once all are done. Each thread takes the next tranche left as it finishes one: a thread that
// the system holds back leaves its share to the others. An exception stops the threads from taking more
// tranches and is thrown again on the calling thread once all of them have ended. When the system gives
// fewer threads than asked (too many threads, too little address space), the threads it gave, the calling
// one at least, do all the tranches.
void RepartitTranches(int tranches, int nbFils, const std::function<void(int tranche)> &travail);

// Runs lit(t) for every t from 0 to tranches - 1 on nbFils threads, the calling one among them, and rend(t)
// on the calling thread for each t in order, as soon as lit(t) is done: the calling thread hands a tranche's
// results over while the other threads read the next ones, and reads some itself while the tranche it waits
// for is still being read. No tranche starts more than enAvance tranches ahead of the last one handed over,
// so a caller keeps the results in enAvance slots (tranche t in slot t % enAvance) and its memory bounded.
// rend returns false to stop: no tranche starts after that, and the routine returns once those started have
// ended. An exception from lit or rend stops it the same way and is thrown again on the calling thread once
// every thread has ended; no tranche is handed over after it. Returns false when rend stopped it. When the
// system gives fewer threads than asked, the threads it gave, the calling one at least, do all the tranches.
bool RepartitTranchesEnOrdre(int tranches, int nbFils, int enAvance, const std::function<void(int tranche)> &lit,
                             const std::function<bool(int tranche)> &rend);

// Recipes 1 to total cut into tranches of parTranche consecutive numbers, the last one shorter.
struct TranchesDeRecettes {
    int total;
    int parTranche;
    int nombre() const { return int((qint64(total) + parTranche - 1) / parTranche); }
    int premier(int t) const { return 1 + t * parTranche; }
    int dernier(int t) const { return int(std::min<qint64>(total, qint64(premier(t)) + parTranche - 1)); }
};

// The threads a bulk job takes: one per core this process may run on, less `laisses` cores left to
// other work of the job going on meanwhile (the calling thread's), from 1 to maxi.
int FilsDisponibles(int maxi = 8, int laisses = 0);

// Starts travail on a thread of its own and returns that thread, for the caller to join. When the system
// gives no thread (std::system_error: too many threads, too little address space), travail runs at once
// on the calling thread instead and the thread returned is an empty one, not joinable: the work is done
// either way, and the caller's join of a joinable thread is skipped.
template <class F>
std::thread LanceFil(F &&travail)
{
    // Shared, so that it is still at hand here when the thread could not take it.
    auto t = std::make_shared<std::decay_t<F>>(std::forward<F>(travail));
    try {
        return std::thread([t] { (*t)(); });
    } catch (const std::system_error &) {
        (*t)();
        return std::thread();
    }
}

// A thread waited for before the objects it works on go, whichever way the caller leaves.
struct FilAttendu {
    std::thread fil;
    FilAttendu() = default;
    FilAttendu(const FilAttendu &) = delete;
    FilAttendu &operator=(const FilAttendu &) = delete;
    ~FilAttendu() { attend(); }
    void attend()
    {
        if (fil.joinable())
            fil.join();
    }
};
