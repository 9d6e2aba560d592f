#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// The one way the application opens a web address in the user's browser.
//
// Only absolute http and https addresses with a host are handed on; anything else (file:,
// javascript:, custom schemes, relative or empty addresses) is refused with a log line, because
// the addresses come from server replies and translations.
//
// Threads: main thread.
class UrlOpener {
public:
    using Handler = std::function<bool(const QUrl& url)>;

    // Whether `url` may be opened.
    static bool isOpenable(const QUrl& url);
    // Opens `url` with the system's default handler; false when refused or the system failed. When
    // the system fails (no browser could be started), the failure notice runs with the address.
    static bool openURL(const QUrl& url);
    static bool openURL(const QString& text) { return openURL(QUrl(text)); }

    // Tests replace what "opening" does (nothing reaches a browser) for the current application
    // context; an empty handler restores the system's default handler.
    static void setHandlerForTesting(Handler handler);

    // Tells the user that no browser could be opened for `url` (the shell installs a toast), for
    // the current application context; empty: nobody is told beyond the log line.
    using FailureNotice = std::function<void(const QUrl& url)>;
    static void setFailureNotice(FailureNotice notice);
};

} // namespace platform
