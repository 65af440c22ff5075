#include "shared/Tranches.h"
#include <algorithm>
#include <atomic>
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
    nbFils = std::clamp(nbFils, 1, tranches);
    std::vector<std::thread> fils;
    fils.reserve(size_t(nbFils - 1));
    for (int k = 1; k < nbFils; ++k) {
        try {
            fils.emplace_back(travaille);
        } catch (const std::system_error &) {
            break; // no more threads to be had: those started and this one share every tranche
        } catch (const std::bad_alloc &) {
            break; // nor memory for one: leaving here would end the process on the threads started
        }
    }
    travaille();
    for (std::thread &x : fils)
        x.join();
    if (erreur)
        std::rethrow_exception(erreur);
}
