#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sim {

// Firmware files of a test, in one temporary folder that goes away with the object. Files are
// named by a counter and carry the extension given, since some readers look at it.
class FirmwareFiles {
public:
    explicit FirmwareFiles(QString extension = QStringLiteral("bin")) : extension_(std::move(extension)) {}

    // A new file holding exactly `contents`; returns its path.
    QString write(const QByteArray& contents)
    {
        const QString path = dir_.filePath(QStringLiteral("file%1.%2").arg(++count_).arg(extension_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(contents), contents.size());
        return path;
    }

    // A path in the folder where no file exists.
    QString missing() const { return dir_.filePath(QStringLiteral("missing.%1").arg(extension_)); }

    // The folder itself (a path that is no file).
    QString folder() const { return dir_.path(); }

private:
    QString extension_;
    QTemporaryDir dir_;
    int count_ = 0;
};

} // namespace sim
