#pragma once

// Header only: the test programs that use it link the logger (kestrova_foundation) themselves.
#include "foundation/log/VXLogger.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// The application's log of a stretch of a test, read back from the day's file: the shared logger
// is made afresh in the current home (a sandbox's), keeps every level from DEBUG up, and only
// what was written after this object was made counts.
//
// Threads: the test's thread.
class LogOfRun {
public:
    struct Entry {
        QString level; // "DEBUG", "INFO", "WARN" or "ERROR"
        QString file;  // the call site's file name
        QString message;
    };

    LogOfRun()
    {
        VXLogger::resetSharedLoggerForTesting();
        VXLogger* logger = VXLogger::sharedLogger();
        logger->setMinLevel(VXLogger::Debug);
        logger->flush();
        path_ = logger->currentLogFilePath();
        start_ = QFile(path_).size();
    }
    ~LogOfRun() { VXLogger::resetSharedLoggerForTesting(); }
    LogOfRun(const LogOfRun&) = delete;
    LogOfRun& operator=(const LogOfRun&) = delete;

    // Every entry written so far, in order.
    std::vector<Entry> entries() const
    {
        VXLogger::sharedLogger()->flush();
        QFile file(path_);
        std::vector<Entry> found;
        if (!file.open(QIODevice::ReadOnly) || !file.seek(start_)) {
            return found;
        }
        static const QRegularExpression entry(
            QStringLiteral(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[(DEBUG|INFO |WARN |ERROR)\] )"
                           R"(\[([^\]:]*):\d+\] (.*)$)"));
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QRegularExpressionMatch match = entry.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                found.push_back({match.captured(1).trimmed(), match.captured(2), match.captured(3)});
            }
        }
        return found;
    }
    // The messages of the entries at `level` ("ERROR", ...).
    QStringList messagesAt(const QString& level) const
    {
        QStringList messages;
        for (const Entry& entry : entries()) {
            if (entry.level == level) {
                messages << entry.message;
            }
        }
        return messages;
    }
    // The level of every entry whose message contains `text`, in order.
    QStringList levelsOf(const QString& text) const
    {
        QStringList levels;
        for (const Entry& entry : entries()) {
            if (entry.message.contains(text)) {
                levels << entry.level;
            }
        }
        return levels;
    }

private:
    QString path_;
    qint64 start_ = 0;
};

} // namespace testsupport
