#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The open panel: asks the user for one file (or, where the panel offers it, a folder) without
// blocking the window, and reports the path chosen, or an empty path when the user cancelled.
//
// Pages take a Chooser through their constructor so that tests answer in its place; begin() is
// the application's chooser, a QFileDialog.
//
// Threads: main thread only; the completion runs on the main thread.
class VXOpenPanel {
public:
    struct Options {
        // Extensions offered first ("png", "jpg"); with allowsOtherFileTypes every file may be picked.
        QStringList allowedFileTypes;
        bool allowsOtherFileTypes = false;
        bool canChooseDirectories = false;
    };
    using Completion = std::function<void(const QString& path)>;
    using Chooser = std::function<void(QWidget* parent, const Options& options, Completion completion)>;

    // Shows a non-modal file dialog over `parent`; the completion runs once, when it closes.
    static void begin(QWidget* parent, const Options& options, Completion completion);
    // The name filters the dialog shows for `options`.
    static QStringList nameFilters(const Options& options);
};
