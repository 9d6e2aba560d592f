#include "shell/startup/VXFirstFrame.h"

#include "platform/core/AppContext.h"

#include <QCoreApplication>
#include <QPointer>

#include <deque>
#include <memory>

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct FirstFrameState {
    bool awaiting = false;
    // The frame is on the screen and the waiting work runs, a piece per turn of the event loop.
    bool releasing = false;
    std::deque<Waiting> waiting;
};

// One launch per application: its context keeps the state.
std::shared_ptr<FirstFrameState> sharedState()
{
    return platform::AppContext::current().get<FirstFrameState>([] { return std::make_shared<FirstFrameState>(); });
}

FirstFrameState& state()
{
    return *sharedState();
}

// Runs the next piece of waiting work, and queues the one after it behind what the event loop has
// to do meanwhile; the launch stops waiting once none is left.
void releaseNext(const std::shared_ptr<FirstFrameState>& launch)
{
    while (!launch->waiting.empty()) {
        Waiting entry = std::move(launch->waiting.front());
        launch->waiting.pop_front();
        if (!entry.context) {
            continue;
        }
        entry.work();
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr) {
            continue;
        }
        QMetaObject::invokeMethod(
            application,
            [weak = std::weak_ptr<FirstFrameState>(launch)] {
                if (const std::shared_ptr<FirstFrameState> still = weak.lock()) {
                    releaseNext(still);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    launch->releasing = false;
    launch->awaiting = false;
}

} // namespace

void VXFirstFrame::afterFirstFrame(QObject* context, std::function<void()> work)
{
    if (!state().awaiting) {
        work();
        return;
    }
    state().waiting.push_back(Waiting{context, std::move(work)});
}

void VXFirstFrame::awaitFirstFrame()
{
    state().awaiting = true;
}

void VXFirstFrame::firstFrameShown()
{
    // Each piece of work runs in a turn of the event loop of its own, in the order given, so that
    // the window answers between them; work given meanwhile runs after them. The launch waits
    // until the last piece has run.
    const std::shared_ptr<FirstFrameState> launch = sharedState();
    if (!launch->awaiting || launch->releasing) {
        return;
    }
    launch->releasing = true;
    releaseNext(launch);
}

bool VXFirstFrame::isAwaiting()
{
    return state().awaiting;
}
