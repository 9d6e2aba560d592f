#include "cloud/http/VXMultipartFormData.h"

#include "foundation/files/FileTools.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QNetworkRequest>

namespace {

// A value inside a quoted header parameter: quotes, backslashes and line breaks would end it.
QString quotedParameter(QString value)
{
    for (QChar& character : value) {
        if (character == QLatin1Char('"') || character == QLatin1Char('\\') || character.unicode() < 0x20) {
            character = QLatin1Char('_');
        }
    }
    return value;
}

} // namespace

void VXMultipartFormData::appendPartWithFormData(const QByteArray& data, const QString& name)
{
    parts_.push_back(Part{name, {}, {}, data});
}

bool VXMultipartFormData::appendPartWithFileURL(const QString& path, const QString& name, const QString& fileName,
                                                const QString& mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error_.isEmpty()) {
            error_ = QStringLiteral("the file for part %1 cannot be read").arg(name);
        }
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        if (error_.isEmpty()) {
            error_ = QStringLiteral("the file for part %1 is larger than %2 bytes").arg(name).arg(kMaxFileBytes);
        }
        return false;
    }
    parts_.push_back(Part{name, FileTools::validatedBasename(fileName), mimeType, file.readAll()});
    return true;
}

QHttpMultiPart* VXMultipartFormData::build() const
{
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const Part& part : parts_) {
        QHttpPart httpPart;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(quotedParameter(part.name));
        if (!part.fileName.isEmpty()) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(quotedParameter(part.fileName));
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader, part.mimeType);
        }
        httpPart.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        httpPart.setBody(part.data);
        multipart->append(httpPart);
    }
    return multipart;
}
