#include "shell/startup/VXFirstFrame.h"

#include "platform/core/AppContext.h"

#include <QPointer>

#include <vector>

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct FirstFrameState {
    bool awaiting = false;
    std::vector<Waiting> waiting;
};

// One launch per application: its context keeps the state.
FirstFrameState& state()
{
    return *platform::AppContext::current().get<FirstFrameState>([] { return std::make_shared<FirstFrameState>(); });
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
    state().awaiting = false;
    // Work may add more (it then runs at once); take the list first.
    std::vector<Waiting> waiting;
    waiting.swap(state().waiting);
    for (Waiting& entry : waiting) {
        if (entry.context) {
            entry.work();
        }
    }
}

bool VXFirstFrame::isAwaiting()
{
    return state().awaiting;
}
