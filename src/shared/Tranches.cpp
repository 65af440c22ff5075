#include "shared/Tranches.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#ifdef __linux__
#include <sched.h>
#endif

int FilsDisponibles(int maxi, int laisses)
{
    // The cores this process may run on: a process held to some of the machine's (a container, a pinned
    // run) gains nothing from more threads than those, which would only take turns with each other.
    int coeurs = int(std::thread::hardware_concurrency());
#ifdef __linux__
    cpu_set_t permis;
    CPU_ZERO(&permis);
    if (::sched_getaffinity(0, sizeof permis, &permis) == 0 && CPU_COUNT(&permis) > 0)
        coeurs = coeurs > 0 ? std::min(coeurs, CPU_COUNT(&permis)) : CPU_COUNT(&permis);
#endif
    return std::clamp(coeurs - std::max(laisses, 0), 1, std::max(1, maxi));
}

namespace {
// Starts nbFils - 1 threads running travaille, as many as the system gives.
std::vector<std::thread> lanceFils(int nbFils, const std::function<void()> &travaille)
{
    std::vector<std::thread> fils;
    fils.reserve(size_t(std::max(nbFils - 1, 0)));
    for (int k = 1; k < nbFils; ++k) {
        try {
            fils.emplace_back(travaille);
        } catch (const std::system_error &) {
            break; // no more threads to be had: those started and this one share every tranche
        } catch (const std::bad_alloc &) {
            break; // nor memory for one: leaving here would end the process on the threads started
        }
    }
    return fils;
}
} // namespace

void RepartitTranches(int tranches, int nbFils, const std::function<void(int tranche)> &travail)
{
    if (tranches <= 0)
        return;
    std::atomic<int> suivante{0};
    std::exception_ptr erreur;
    std::atomic<bool> erreurVue{false};
    const auto travaille = [&] {
        try {
            for (int t; !erreurVue.load(std::memory_order_relaxed) && (t = suivante.fetch_add(1)) < tranches;)
                travail(t);
        } catch (...) {
            if (!erreurVue.exchange(true))
                erreur = std::current_exception();
        }
    };
    std::vector<std::thread> fils = lanceFils(std::clamp(nbFils, 1, tranches), travaille);
    travaille();
    for (std::thread &x : fils)
        x.join();
    if (erreur)
        std::rethrow_exception(erreur);
}

bool RepartitTranchesEnOrdre(int tranches, int nbFils, int enAvance, const std::function<void(int tranche)> &lit,
                             const std::function<bool(int tranche)> &rend)
{
    if (tranches <= 0)
        return true;
    enAvance = std::max(enAvance, 1);
    std::mutex verrou;
    std::condition_variable change; // a tranche read or handed over, or the end asked for
    std::vector<char> lue(size_t(tranches), 0);
    int suivante = 0; // the next tranche to start
    int rendues = 0;  // tranches handed over
    bool arret = false;
    std::exception_ptr erreur;
    const auto peutLire = [&] { return !arret && suivante < tranches && suivante < rendues + enAvance; };
    // Reads the next tranche, the lock held before and after, released meanwhile.
    const auto litSuivante = [&](std::unique_lock<std::mutex> &l) {
        const int t = suivante++;
        l.unlock();
        std::exception_ptr e;
        try {
            lit(t);
        } catch (...) {
            e = std::current_exception();
        }
        l.lock();
        if (e) {
            if (!erreur)
                erreur = e;
            arret = true;
        } else {
            lue[size_t(t)] = 1;
        }
        change.notify_all();
    };
    const auto travaille = [&] {
        std::unique_lock<std::mutex> l(verrou);
        for (;;) {
            change.wait(l, [&] { return arret || suivante >= tranches || peutLire(); });
            if (!peutLire())
                return;
            litSuivante(l);
        }
    };
    std::vector<std::thread> fils = lanceFils(std::clamp(nbFils, 1, tranches), travaille);
    bool complet = true;
    {
        std::unique_lock<std::mutex> l(verrou);
        for (int t = 0; t < tranches && !erreur; ++t) {
            while (!lue[size_t(t)] && !erreur) {
                if (peutLire())
                    litSuivante(l);
                else
                    change.wait(l);
            }
            if (erreur)
                break;
            l.unlock();
            bool suite = false;
            try {
                suite = rend(t);
            } catch (...) {
                l.lock();
                erreur = std::current_exception();
                break;
            }
            l.lock();
            rendues = t + 1;
            if (!suite) {
                complet = false;
                break;
            }
            change.notify_all();
        }
        arret = true;
        change.notify_all();
    }
    for (std::thread &x : fils)
        x.join();
    if (erreur)
        std::rethrow_exception(erreur);
    return complet;
}
