// The main() of every Qt-side test binary: a QApplication on the main thread (offscreen unless
// the environment says otherwise) and GoogleTest, with a fresh application context for every test.
#include "platform/core/AppContext.h"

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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return RUN_ALL_TESTS();
}
