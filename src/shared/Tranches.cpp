#include "shared/Tranches.h"
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void RepartitTranches(int tranches, int nbFils, const std::function<void(int tranche)> &travail)
{
    if (tranches <= 0)
        return;
    std::atomic<int> suivante{0};
    const auto travaille = [&] {
        for (int t; (t = suivante.fetch_add(1)) < tranches;)
            travail(t);
    };
    nbFils = std::clamp(nbFils, 1, tranches);
    std::vector<std::thread> fils;
    fils.reserve(size_t(nbFils - 1));
    for (int k = 1; k < nbFils; ++k)
        fils.emplace_back(travaille);
    travaille();
    for (std::thread &x : fils)
        x.join();
}
