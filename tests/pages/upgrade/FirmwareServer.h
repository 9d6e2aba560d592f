#pragma once

#include "cloud/http/VXNetworkManager.h"
#include "firmware/download/VXFirmwareDownload.h"
#include "support/server/TestHttpServer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <memory>

namespace upgradetest {

// The maker's firmware files on the loopback server, and the download settings an upgrade window
// needs to fetch them from it into a folder of the test's own.
//
//   FirmwareServer files;
//   model->kernel_url = files.serve("kernel.bin", image);
//   model->kernel_md5 = FirmwareServer::md5(image);
//   view.setDownloadOptions(files.options(sandbox.path("Downloads")));
//
// Threads: main thread.
class FirmwareServer {
public:
    FirmwareServer() { started_ = server.start(); }
    bool started() const { return started_; }

    // Serves `bytes` at /fw/<name>; its URL.
    QString serve(const QString& name, const QByteArray& bytes)
    {
        server.route("GET", QStringLiteral("/fw/") + name, testsupport::TestHttpServer::Response::with(200, bytes));
        return url(name);
    }
    // Serves the start of `bytes` and then drops the connection.
    QString serveCutShort(const QString& name, const QByteArray& bytes)
    {
        testsupport::TestHttpServer::Response response = testsupport::TestHttpServer::Response::with(200, bytes);
        response.dropConnection = true;
        server.route("GET", QStringLiteral("/fw/") + name, response);
        return url(name);
    }
    // The URL of /fw/<name> (nothing served there: 404).
    QString url(const QString& name) const { return server.url(QStringLiteral("/fw/") + name).toString(); }
    int requests(const QString& name) const { return server.requestCount(QStringLiteral("/fw/") + name); }

    static QString md5(const QByteArray& bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
    // `base` (a window's own options, say) made to fetch from the loopback server into `folder`.
    static VXFirmwareDownload::Options options(const QString& folder, VXFirmwareDownload::Options base = {})
    {
        VXFirmwareDownload::Options options = std::move(base);
        options.folder = folder;
        options.testEnvironment = true;
        options.session = std::make_shared<VXNetworkManager>(VXNetworkConfiguration{});
        return options;
    }

    testsupport::TestHttpServer server;

private:
    bool started_ = false;
};

} // namespace upgradetest
