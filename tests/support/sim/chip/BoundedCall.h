#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace chipsim {

// The bound of a test's wait for a thread: an event wait's, long enough for a loaded machine.
inline constexpr std::chrono::seconds kThreadWaitBound{30};

// Ends the program with a message: `what` has waited for a thread for `limit` in vain. Nothing
// could be torn down after it, as the blocked thread holds what the teardown waits for (two
// threads waiting for each other's lock), so the test fails within the bound instead of hanging.
[[noreturn]] inline void endStuck(const std::string& what, std::chrono::seconds limit)
{
    std::fprintf(stderr, "%s: still waiting after %lld s, a thread is blocked for ever\n", what.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stdout);
    std::fflush(stderr);
    std::abort();
}

// Runs `call` on a thread of its own, as a chip bridge's receive thread posts its notifications
// (their observers run on the posting thread), and waits for it to return, for `limit` at most;
// a call still blocked then ends the program (endStuck()).
//
// Threads: any thread; the call runs on a new one.
inline void callWithin(std::function<void()> call, const std::string& what,
                       std::chrono::seconds limit = kThreadWaitBound)
{
    std::packaged_task<void()> task(std::move(call));
    std::future<void> returned = task.get_future();
    std::thread caller(std::move(task));
    if (returned.wait_for(limit) != std::future_status::ready) endStuck(what, limit);
    caller.join();
    returned.get(); // what the call threw, thrown here
}

} // namespace chipsim
