#pragma once

#include "support/VXSupportSettings.h"

#include <memory>

class ImageLoader;
class VXBusiness;
class VXNetworkManager;

// What the support centre's views reach of the rest of the application, handed to them when they
// are built: the HTTP session (catalogue call, links document), the account service's endpoints
// (feedback), the picture loader and the deployment's settings. Tests hand in their own.
struct VXSupportServices {
    std::shared_ptr<VXNetworkManager> session;
    VXBusiness* business = nullptr;
    ImageLoader* images = nullptr;
    VXSupportSettings settings;

    // The application's shared session, endpoints and loader with the deployment's settings.
    static VXSupportServices shared();
};
