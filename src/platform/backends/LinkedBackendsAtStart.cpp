// Installs the linked-in backends while the program starts, for programs whose main() is not ours (the fuzz
// targets under libFuzzer or the corpus replay). Everything useLinkedBackends() touches is made on first use, so
// the order of static initialisation does not matter.
#include "platform/backends/LinkedBackends.h"

namespace {

const bool kLinkedBackendsInstalled = [] {
    platform::useLinkedBackends();
    return true;
}();

} // namespace
