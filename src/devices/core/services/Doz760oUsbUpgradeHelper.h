#pragma once

#include <cstdint>
#include <functional>

// Tells which product a DOZ760o-family camera in boot mode is, from the id its customer memory
// holds. The flasher layer installs the real lookup with setLookup(); until then every camera
// answers 0 ("cannot tell"), so boot-mode cameras are not listed. The lookup writes its lines to
// the log, and the product it names comes from the product table's boot-mode ids.
//
// The helper's upgrade run lives in the camera layer, which the device layer may not include: it is
// firmware::doz760oFlasher on the update engine (camera/chips/doz760o/Doz760oFlasher.h), whose
// steps write the run's progress and diagnostic lines through the logger and whose end the upgrade
// window shows.
//
// Threads: getBootDevceTypeByVid() from any thread; install the lookup before discovery starts.
class Doz760oUsbUpgradeHelper {
public:
    using Lookup = std::function<std::uint64_t(std::uint16_t vendorId, std::uint16_t productId)>;

    // The device type of the boot-mode camera with these ids, or 0.
    static std::uint64_t getBootDevceTypeByVid(std::uint16_t vendorId, std::uint16_t productId);
    static void setLookup(Lookup lookup);
};
