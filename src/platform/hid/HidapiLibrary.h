#pragma once

namespace platform {

// Initialises hidapi once for the whole process: the HID manager, the raw HID access and the chip SDK share
// the one initialisation (chipsdk::HidapiBackend::initialiseLibrary), and nothing calls hid_exit while the
// application runs. A failure is logged once; the caller's open then fails and says so.
//
// Threads: any thread.
void ensureHidapiInitialised();

} // namespace platform
