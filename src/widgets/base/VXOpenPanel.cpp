#include "widgets/base/VXOpenPanel.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

QStringList VXOpenPanel::nameFilters(const Options& options)
{
    QStringList filters;
    if (!options.allowedFileTypes.isEmpty()) {
        QStringList patterns;
        for (const QString& type : options.allowedFileTypes) {
            patterns.append(QStringLiteral("*.") + type);
        }
        filters.append(QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))));
    }
    if (options.allowsOtherFileTypes || filters.isEmpty()) {
        filters.append(QStringLiteral("(*)"));
    }
    return filters;
}

void VXOpenPanel::begin(QWidget* parent, const Options& options, Completion completion)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // One item at a time. Qt's dialog picks either files or folders; files are what callers use, and
    // a folder opened and accepted in the dialog arrives as its path, which callers treat as a folder.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(options));
    auto done = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        const QStringList files = dialog->selectedFiles();
        const QString path = result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString();
        if (*done) {
            Completion run = std::move(*done);
            *done = nullptr;
            run(path);
        }
    });
    dialog->show();
}
