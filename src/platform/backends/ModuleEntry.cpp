// The two entry points of the kestrova-backends module, the only symbols BackendModule looks up in it.
#include "platform/modules/BackendAbi.h"
#include "platform/modules/BackendTable.h"

extern "C" {

__attribute__((visibility("default"))) const char* kestrova_backends_abi_tag()
{
    return KESTROVA_BACKEND_ABI_TAG;
}

__attribute__((visibility("default"))) const platform::BackendTable* kestrova_backends_table()
{
    return &platform::backendTableOfThisBuild();
}

} // extern "C"
