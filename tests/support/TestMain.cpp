// The main() of every Qt-side test binary: a QApplication on the main thread (offscreen unless
// the environment says otherwise) and GoogleTest, with a fresh application context for every test,
// a temporary home for the whole run and the machine's language fixed.
#include "platform/backends/LinkedBackends.h"
#include "platform/core/AppContext.h"
#include "support/Sandbox.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test runs in an application context of its own: whatever it makes through the shared
// accessors (the clock, the HID manager, the page registries, the cloud session) goes with it, so
// no test sees what an earlier one installed. Fixtures fill the context with simulated backends.
class ContextPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        context_ = std::make_unique<platform::AppContext>();
        scope_ = std::make_unique<platform::AppContext::Scope>(*context_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        scope_.reset();
        context_.reset();
    }

private:
    std::unique_ptr<platform::AppContext> context_;
    std::unique_ptr<platform::AppContext::Scope> scope_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Where a test leaves the language to the system, the system's is the one every machine has
    // (its texts are the English ones): no assertion depends on where the tests run.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QApplication application(argc, argv);
    // The real backends are linked in: tests never load the backend module (one loader test does, on purpose).
    platform::useLinkedBackends();
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    // What a test writes outside a sandbox of its own (a log line of a record released after its
    // sandbox went) lands in this one, never in the home of whoever runs the tests.
    const testsupport::Sandbox processHome;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return RUN_ALL_TESTS();
}
