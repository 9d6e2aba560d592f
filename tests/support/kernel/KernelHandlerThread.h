#pragma once

#include <functional>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace kernel {

// The thread on which the test bed answers the calls programs make on its nodes: a GLib main loop on a context of
// its own. umockdev serves a node's calls on the context that was the thread's default when its handler was
// attached, so handlers are attached through invoke().
//
// Threads: invoke() from any thread but this one (it waits for the function to have run there).
class KernelHandlerThread {
public:
    KernelHandlerThread();
    ~KernelHandlerThread();
    KernelHandlerThread(const KernelHandlerThread&) = delete;
    KernelHandlerThread& operator=(const KernelHandlerThread&) = delete;

    // Runs `function` on the thread, with its context as the default one, and returns once it has run.
    void invoke(const std::function<void()>& function);
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

} // namespace kernel
