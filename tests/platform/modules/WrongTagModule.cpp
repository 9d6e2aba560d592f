// A module with the backend module's entry points and another build's ABI tag.
#include "platform/modules/BackendTable.h"

extern "C" {

__attribute__((visibility("default"))) const char* kestrova_backends_abi_tag()
{
    return "kestrova-backends/0.0.0/another-build";
}

__attribute__((visibility("default"))) const platform::BackendTable* kestrova_backends_table()
{
    static const platform::BackendTable empty;
    return &empty;
}

} // extern "C"
