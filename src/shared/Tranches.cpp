#include "shared/Tranches.h"
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

int FilsDisponibles(int maxi)
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, maxi));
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
    for (int k = 1; k < nbFils; ++k)
        fils.emplace_back(travaille);
    travaille();
    for (std::thread &x : fils)
        x.join();
    if (erreur)
        std::rethrow_exception(erreur);
}
