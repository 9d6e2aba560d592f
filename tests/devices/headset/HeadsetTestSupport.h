/*
 * Gives a test numbered firmware files in a temporary folder, which goes away with the object, and
 * a path in that folder that write() does not use.
 */
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Firmware files of a test, in one temporary folder.
class FirmwareFiles {
public:
    QString write(const QByteArray& contents)
    {
        const QString path = dir_.filePath(QStringLiteral("file%1.bin").arg(++count_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    QString missing() const { return dir_.filePath(QStringLiteral("missing.bin")); }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};
