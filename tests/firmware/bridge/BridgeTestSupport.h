#pragma once

#include "firmware/bridge/MarloHidCoreHelper.h"
#include "platform/core/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bridgetest {

// The notifications the bridge posts, as "name" plus "progress", or "code text" for a failure (of a recorder whose
// entries have a name and a userInfo).
template <typename Recorder>
std::vector<std::string> posted(const Recorder& recorder)
{
    std::vector<std::string> lines;
    for (const auto& entry : recorder.entries()) {
        std::string line = entry.name.toStdString();
        if (entry.userInfo.contains(QStringLiteral("progress")))
            line += " " + std::to_string(entry.userInfo.value(QStringLiteral("progress")).toInt());
        if (entry.userInfo.contains(QStringLiteral("code")))
            line += " " + std::to_string(entry.userInfo.value(QStringLiteral("code")).toInt()) + " " +
                    entry.userInfo.value(QStringLiteral("text")).toString().toStdString();
        // What the failure came from, where the bridge knows it: "(timeout)", "(removed)", "(refused)".
        if (const QString cause = entry.userInfo.value(QStringLiteral("cause")).toString(); !cause.isEmpty())
            line += " (" + cause.toStdString() + ")";
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<QString> bridgeNotifications()
{
    return {QLatin1String(MarloHidCoreHelper::kUpdateBTProgressNotification),
            QLatin1String(MarloHidCoreHelper::kDeviceRebootNotification),
            QLatin1String(MarloHidCoreHelper::kDeviceUpdateSuccessNotification),
            QLatin1String(MarloHidCoreHelper::kDeviceUpdateFailNotification)};
}

// Records the notifications of the given names as they are posted, on any thread. Qt Core only (unlike the
// simulated world's recorder), so that the receive-thread tests also build in the ThreadSanitizer tree.
class PostedRecorder {
public:
    struct Entry {
        QString name;
        QVariantMap userInfo;
    };

    explicit PostedRecorder(const std::vector<QString>& names)
    {
        for (const QString& name : names) {
            mTokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification& notification) {
                    std::lock_guard<std::mutex> guard(mLock);
                    mEntries.push_back({notification.name, notification.userInfo});
                }));
        }
    }
    ~PostedRecorder()
    {
        for (const auto token : mTokens) platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
    PostedRecorder(const PostedRecorder&) = delete;
    PostedRecorder& operator=(const PostedRecorder&) = delete;

    std::vector<Entry> entries() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mEntries;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEntries.clear();
    }

private:
    std::vector<platform::NotificationCenter::Token> mTokens;
    mutable std::mutex mLock;
    std::vector<Entry> mEntries;
};

// Waits (in real time) until the bridge has acted on every record handed to it. Taking the bridge's lock to ask
// also makes what its receive thread posted visible here.
inline bool drained(MarloHidCoreHelper& bridge)
{
    for (int tries = 0; tries < 20000; ++tries) {
        if (bridge.isIdle()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

// A firmware file in a folder of the test's own.
class FirmwareFile {
public:
    explicit FirmwareFile(const std::vector<uint8_t>& image = std::vector<uint8_t>(64, 0x5A))
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    }
    QString path() const { return mFolder.filePath(QStringLiteral("agent.bin")); }
    QString folder() const { return mFolder.path(); }

private:
    QTemporaryDir mFolder;
};

} // namespace bridgetest
