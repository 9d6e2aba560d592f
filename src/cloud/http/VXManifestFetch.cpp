#include "cloud/http/VXManifestFetch.h"

#include "cloud/http/VXNetworkManager.h"

ModeManager::Fetcher VXManifestFetch::fetcher(std::shared_ptr<VXNetworkManager> session)
{
    return [session = std::move(session)](const QString& url, std::function<void(const QByteArray&)> success,
                                          std::function<void(const QString&)> failure) {
        session->GET(
            url, {}, [success = std::move(success)](const VXNetworkTaskPtr&, const QByteArray& body) { success(body); },
            [failure = std::move(failure)](const VXNetworkTaskPtr&, const VXNetworkError& error) {
                failure(error.localizedDescription);
            });
    };
}

void VXManifestFetch::install()
{
    ModeManager::setFetcher(fetcher(VXNetworkManager::sessionManager()));
}
