#pragma once

namespace platform {

// For programs that link the backends in (kestrova_backends_linked: the tests, the showcase and other tools):
// installs this build's backend table in BackendModule, so that the seams make the same real backends the module
// would, without loading it, and hands the chip SDK its hidapi backend. Call it before the first service is made.
void useLinkedBackends();

} // namespace platform
