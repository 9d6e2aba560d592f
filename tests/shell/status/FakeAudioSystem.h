#pragma once

// The in-memory audio server now lives with the shared test support.
#include "support/FakeAudioSystem.h"

namespace shelltest {
using FakeAudioSystem = testsupport::FakeAudioSystem;
} // namespace shelltest
