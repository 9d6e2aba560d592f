#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace chipsim {

// Runs `call` on a thread of its own, as a chip bridge's receive thread posts its notifications
// (their observers run on the posting thread), and waits for it to return, for `limit` at most.
// A call still blocked then (it and another thread waiting for each other's lock) ends the
// program with a message naming `what`: the test fails within the bound instead of hanging, and
// nothing could be torn down after it, as the blocked thread holds what the teardown waits for.
//
// Threads: any thread; the call runs on a new one.
inline void callWithin(std::function<void()> call, const char* what,
                       std::chrono::seconds limit = std::chrono::seconds(30))
{
    std::packaged_task<void()> task(std::move(call));
    std::future<void> returned = task.get_future();
    std::thread caller(std::move(task));
    if (returned.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not return within %lld s: a lock it waits for is held for ever\n", what,
                     static_cast<long long>(limit.count()));
        std::fflush(stdout);
        std::fflush(stderr);
        std::abort();
    }
    caller.join();
    returned.get(); // what the call threw, thrown here
}

} // namespace chipsim
