/*
 * Runs a GLib main loop on its own thread and lets other threads execute functions there
 * synchronously. The constructor returns once the loop is dispatching, invoke() hands over a
 * function and blocks until it has run, and the destructor quits the loop, joins the thread and
 * only then releases the loop and context.
 */
#include "support/kernel/KernelHandlerThread.h"

#include <glib.h>

#include <future>

namespace kernel {

KernelHandlerThread::KernelHandlerThread()
{
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    std::promise<void> running;
    std::future<void> started = running.get_future();
    thread_ = std::thread([this, &running] {
        g_main_context_push_thread_default(context_);
        // Told from inside the loop, so that invoke() never comes before the loop runs.
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                static_cast<std::promise<void>*>(data)->set_value();
                return G_SOURCE_REMOVE;
            },
            &running, nullptr);
        g_source_attach(source, context_);
        g_source_unref(source);
        g_main_loop_run(loop_);
        g_main_context_pop_thread_default(context_);
    });
    started.wait();
}

KernelHandlerThread::~KernelHandlerThread()
{
    invoke([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void KernelHandlerThread::invoke(const std::function<void()>& function)
{
    // On the loop's own thread, waiting for the loop to run the function would block for ever, so
    // it is called directly.
    if (isCurrent()) {
        function();
        return;
    }
    struct Call {
        const std::function<void()>* function;
        std::promise<void> done;
    } call{&function, {}};
    std::future<void> done = call.done.get_future();
    g_main_context_invoke(
        context_,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<Call*>(data);
            (*pending->function)();
            pending->done.set_value();
            return G_SOURCE_REMOVE;
        },
        &call);
    // The loop's thread uses `call` on this stack frame, so the frame must last until the promise
    // is set.
    done.wait();
}

} // namespace kernel
