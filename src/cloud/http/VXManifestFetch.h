#pragma once

#include "foundation/mode/ModeManager.h"

#include <memory>

class VXNetworkManager;

// The development mode's manifest fetches go through the shared session's GET.
//
// Threads: main thread.
class VXManifestFetch {
public:
    // A fetcher over `session` (the reply body, or the error's description).
    static ModeManager::Fetcher fetcher(std::shared_ptr<VXNetworkManager> session);
    // Installs the fetcher over the shared session into the mode switch.
    static void install();
};
