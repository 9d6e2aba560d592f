#pragma once

#include "platform/core/Clock.h"
#include "support/sim/report/FirmwareFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace sim {

// Fixture of the firmware-transfer tests: a virtual clock that advances by itself (so the
// transfers' pauses are counted, not waited) and a folder for the files to send.
// Fixtures that need more override SetUp()/TearDown() and call these first/last.
class FirmwareFileTest : public ::testing::Test {
protected:
    explicit FirmwareFileTest(QString extension = QStringLiteral("bin")) : files(std::move(extension)) {}

    void SetUp() override
    {
        clock->setAutoAdvance(true);
        platform::Clock::setInstance(clock);
    }
    void TearDown() override { platform::Clock::setInstance(nullptr); }

    QString writeFile(const QByteArray& contents) { return files.write(contents); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    FirmwareFiles files;
};

} // namespace sim
