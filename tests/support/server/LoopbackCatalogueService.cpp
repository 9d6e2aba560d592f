/*
 * Sets up a single POST route whose handler turns the JSON body into a protobuf request, stores
 * the outcome and answers with a JSON envelope. Handlers append to calls_ on server threads while
 * calls() copies it out, so both take mutex_. homePageFor() keeps no state, so a test can build
 * the same catalogue itself and compare.
 */
#include "support/server/LoopbackCatalogueService.h"

#include "cloud/proto/ProductItem.pb.h"

#include <QJsonDocument>

namespace testsupport {

namespace {

constexpr char kHomePageMethod[] = "activity.kestrovaHomepage";

// Errors travel in the JSON envelope while the HTTP status stays 200. The default `data` is null,
// which leaves that field out of the error replies.
TestHttpServer::Response reply(int code, const QString& message, const QByteArray& data = {})
{
    QJsonObject object{{QStringLiteral("error_code"), code}, {QStringLiteral("error_msg"), message}};
    if (!data.isNull()) {
        object.insert(QStringLiteral("data"), QString::fromLatin1(data.toBase64()));
    }
    return TestHttpServer::Response::with(200, QJsonDocument(object).toJson(QJsonDocument::Compact),
                                          "application/json");
}

} // namespace

LoopbackCatalogueService::LoopbackCatalogueService()
{
    server_.route("POST", QStringLiteral("/api/v1"), [this](const TestHttpServer::Request& request) {
        Call call;
        call.method = request.query.value(QStringLiteral("rpc_method"));
        call.body = QJsonDocument::fromJson(request.body).object();
        // Without the abort option Qt skips characters outside the Base64 alphabet, and a damaged
        // body could still decode.
        const QByteArray::FromBase64Result requestBytes = QByteArray::fromBase64Encoding(
            call.body.value(QStringLiteral("req_body")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        KESTROVA::KestrovaHomePageReq homePage;
        // A missing field reads as an empty string, which is valid Base64 for zero bytes;
        // isString() is what turns it down.
        call.requestDecoded =
            requestBytes && call.body.value(QStringLiteral("req_body")).isString() &&
            homePage.ParseFromArray(requestBytes.decoded.constData(), static_cast<int>(requestBytes.decoded.size()));
        call.lang = QString::fromStdString(homePage.lang());
        {
            // Recorded before any reply is built, so a client that has its answer finds its call
            // in calls(), rejected ones included.
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
        }
        if (!call.requestDecoded) {
            return reply(400, QStringLiteral("bad request"));
        }
        if (call.method != QLatin1String(kHomePageMethod)) {
            return reply(404, QStringLiteral("unknown method"));
        }
        return reply(0, QString(), homePageFor(call.lang));
    });
}

std::vector<LoopbackCatalogueService::Call> LoopbackCatalogueService::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// For "en" the category is "Webcams en", holding W1 and W2. The pointers from add_list() belong to
// `response`.
QByteArray LoopbackCatalogueService::homePageFor(const QString& lang)
{
    KESTROVA::KestrovaHomePageResp response;
    response.set_error_code(0);
    KESTROVA::KestrovaCategoryProductList* category = response.add_list();
    category->set_name("Webcams " + lang.toStdString());
    for (const char* name : {"W1", "W2"}) {
        KESTROVA::KestrovaProductItem* item = category->add_list();
        item->set_name(name);
        item->set_image_url(std::string("https://cdn.example/") + name + ".png");
        item->set_link_url(std::string("https://www.example/") + name);
    }
    std::string bytes;
    response.SerializeToString(&bytes);
    return QByteArray::fromStdString(bytes);
}

} // namespace testsupport
