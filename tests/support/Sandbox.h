#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace testsupport {

// Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the object,
// resets the user defaults store to it, and puts everything back afterwards.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    QString home() const;
    // A path below the sandbox's home.
    QString path(const QString& relative) const;
    // Writes `contents` to a file below home (creating folders) and returns its path.
    QString writeFile(const QString& relative, const QByteArray& contents) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::map<QByteArray, std::pair<bool, QByteArray>> saved_;
};

} // namespace testsupport
