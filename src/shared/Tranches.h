// Bulk jobs cut into tranches of consecutive items, shared out among a few threads.
#pragma once
#include <functional>

// Runs travail(t) for every t from 0 to tranches - 1 on nbFils threads, the calling one among them, and
// returns once all are done. Each thread takes the next tranche left as it finishes one: a thread that
// the system holds back leaves its share to the others. An exception stops the threads from taking more
// tranches and is thrown again on the calling thread once all of them have ended.
void RepartitTranches(int tranches, int nbFils, const std::function<void(int tranche)> &travail);

// The threads a bulk job takes: one per core this process may run on, less `laisses` cores left to
// other work of the job going on meanwhile (the calling thread's), from 1 to maxi.
int FilsDisponibles(int maxi = 8, int laisses = 0);
