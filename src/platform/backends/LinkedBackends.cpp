/*
 * Registers the table's address, which stays valid because the table is a function-local static,
 * then sets up the chip SDK.
 */
#include "platform/backends/LinkedBackends.h"

#include "platform/modules/BackendModule.h"
#include "platform/modules/BackendTable.h"

namespace platform {

void useLinkedBackends()
{
    BackendModule::useLinkedTable(&backendTableOfThisBuild());
    handChipSdkItsHidBackend();
}

} // namespace platform
