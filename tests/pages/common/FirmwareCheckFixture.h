#pragma once

#include "cloud/http/VXNetworkManager.h"
#include "devices/core/VXUSBDevice.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/SimEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class VXAlertController;
class VXConfirmPopUpView;
class VXSheetLabel;

namespace checktest {

using testsupport::TestHttpServer;

// A simulated world (virtual clock, sandbox home), a loopback manifest server that serves the test
// environment, a production base that is HTTPS (and so never reached), a main window for the
// alerts, pop-ups and toasts, and the shared HTTP session made for the test environment.
class FirmwareCheckFixture {
public:
    static inline const QString kTestPrefix = QStringLiteral("/test/");
    static inline const QString kProductionBase = QStringLiteral("https://manifests.invalid/prod/");

    FirmwareCheckFixture();
    ~FirmwareCheckFixture();

    // A record as discovery makes it.
    static VXUSBDevicePtr record(std::uint64_t type, std::uint16_t productId, const QString& version,
                                 const QString& serial = QStringLiteral("SN0001"), std::uint16_t vendorId = 0x328F);
    // A manifest with "kernel_version" and, when given, the two deny lists.
    static QByteArray manifest(const QString& kernelVersion, const QStringList& kernelRules = {},
                               const QStringList& appRules = {});

    // Serves `body` as JSON for a test-environment path.
    void serve(const QString& path, const QByteArray& body, int status = 200,
               const QByteArray& contentType = "application/json");
    // Requests the server received for a test-environment path, and in all.
    int requestsFor(const QString& path) const;
    int requests() const;
    void setTestEnvironment(bool on);
    void setUnlimited(bool on);
    // Lets replies and queued main-thread work run until `done` or the (real-time) limit, 30 s.
    bool waitFor(const std::function<bool()>& done);
    void settle();
    // Waits until no request of the HTTP session is on its way: every reply has come in and its handler has run
    // (and so has what the handler started on the main thread). The event a check that something did not follow
    // a reply waits for.
    bool waitForReplies();
    // The alert, pop-up and toasts shown now.
    QList<VXAlertController*> alerts() const;
    VXConfirmPopUpView* popUp() const;
    QList<VXSheetLabel*> toasts() const;
    static QString text(const char* key);

    sim::SimEnvironment world;
    TestHttpServer server;
    std::shared_ptr<VXNetworkManager> session;
    QWidget window;
};

} // namespace checktest
