#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QHttpMultiPart;

// The parts of a "multipart/form-data" request body, collected before the request is sent: text
// fields, then files. A file that cannot be read makes the whole request fail before anything is
// sent (never a request with the file silently missing).
//
// Threads: used on the thread that builds the request (the main thread).
class VXMultipartFormData {
public:
    // A text field.
    void appendPartWithFormData(const QByteArray& data, const QString& name);
    // The contents of the file at `path` under the field `name`, announced with `fileName` (made
    // a plain name) and `mimeType`. False, with the reason kept in error(), when it cannot be read.
    bool appendPartWithFileURL(const QString& path, const QString& name, const QString& fileName,
                               const QString& mimeType);

    // The first failure of an append; empty when all parts are in.
    QString error() const { return error_; }
    // The body; the caller owns it.
    QHttpMultiPart* build() const;

    // Largest file the client uploads.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

private:
    struct Part {
        QString name;
        QString fileName; // empty for a text field
        QString mimeType;
        QByteArray data;
    };
    std::vector<Part> parts_;
    QString error_;
};
