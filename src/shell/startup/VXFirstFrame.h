#pragma once

#include <QObject>

#include <functional>

// Start-up work that must not hold back the main window's first frame. The device layer's start
// is the one that matters: it spins the event loop for half a second so that the devices already
// plugged in are typed before the device strip is filled. A user waiting for the window sees that
// half second as a slow start; a user waiting for the devices does not mind it after the window.
//
// While the application launches, from awaitFirstFrame() until firstFrameShown(), the work given
// to afterFirstFrame() waits; firstFrameShown() then runs it in the order it was given, each piece
// in a turn of the event loop of its own (the window answers between them), and work given
// meanwhile after it; the launch counts as awaiting until the last piece has run. At any other
// time (tests, a home controller rebuilt after a language change) the work runs at once. Work
// whose context has gone by then is skipped.
//
// Threads: main thread only.
class VXFirstFrame {
public:
    static void afterFirstFrame(QObject* context, std::function<void()> work);
    static void awaitFirstFrame();
    static void firstFrameShown();
    static bool isAwaiting();
};
