// The scheduler under every fleet operation: one thread per controller, at most Parallel
// at a time, results handed to the calling thread through a queue.
#pragma once
#include <atomic>
#include <functional>
#include <vector>

#include "fleet/fleet.h"

namespace belora::fleet::detail {

// Works one controller on its own thread and fills in the outcome (State, Text, ...).
using TWork = std::function<void(TResult&)>;

std::vector<TResult> Run(const std::vector<TController>& Controllers, int Parallel, const std::atomic<bool>& Cancel,
                         const std::function<void(const TResult&)>& On_Result, const TWork& Work);

}  // namespace belora::fleet::detail
