#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

// Whether something accepts connections on the unix socket at `path`.
bool unixSocketAccepts(const QString& path);

// Makes the daemon end with the test process: should the test crash or be killed at its time
// limit, the daemon does not outlive the run. Call before QProcess::start().
void endWithTestProcess(QProcess& process);

// Waits until the started daemon accepts connections on `socketPath`. On failure returns false
// and says why in `reason` (the daemon exited, or the socket did not open in `timeoutMs`).
bool waitForDaemonSocket(const QProcess& process, const QString& name, const QString& socketPath, int timeoutMs,
                         QString* reason);

// Asks the daemon to end, then kills it if it has not ended within `timeoutMs`.
void stopDaemon(QProcess& process, int timeoutMs);

} // namespace testsupport
