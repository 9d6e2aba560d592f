#include "shell/help/VXShortcutKeyController.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "shell/help/VXShortcutKeyTableHeaderCell.h"
#include "widgets/base/VXYUpGeometry.h"
#include "widgets/extensions/VXColor.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QTableWidget>

namespace {
constexpr int kTitleHeight = 22;
constexpr int kTitleY = 404; // from the bottom edge
constexpr int kTableY = 50;  // from the bottom edge
constexpr int kColumnInset = 14;
} // namespace

VXShortcutKeyController::VXShortcutKeyController(QWidget* parent) : VXBaseViewController(parent)
{
    setObjectName(QStringLiteral("shortcutPage"));
    loadView();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0x343434));
    setPalette(palette);
    // Esc closes the table's window, as it does any small window of the desktop.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void VXShortcutKeyController::configData()
{
    // The chords the device's mute key types here (VXAnalogkeyboard): Ctrl and Shift, named as
    // this desktop names them, not the Command and Shift symbols of another system.
    const QString mute = shortcutText(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_M));
    const std::pair<const char*, QString> rows[] = {
        {"Zoom", shortcutText(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A))},
        {"Skype", mute},
        {"Skype for business", mute},
        {"Teams", mute},
        {"Wechat", QStringLiteral("-")},
        {"Lync", mute},
    };
    dataArray_.clear();
    for (const auto& [name, shortcut] : rows) {
        dataArray_.append(
            QVariantMap{{QLatin1String(kNameKey), QString::fromUtf8(name)}, {QLatin1String(kShortcutKey), shortcut}});
    }
}

QString VXShortcutKeyController::shortcutText(QKeyCombination chord)
{
    // "Ctrl+Shift+M" as the platform writes it, spaced out like the rest of the table.
    return QKeySequence(chord).toString(QKeySequence::NativeText).replace(QLatin1Char('+'), QStringLiteral(" + "));
}

int VXShortcutKeyController::heightOfRow(int) const
{
    return kRowHeight;
}

QString VXShortcutKeyController::cellText(const QString& identifier, int row) const
{
    if (row < 0 || row >= dataArray_.size()) {
        return {};
    }
    if (identifier == QLatin1String(kNameColumn)) {
        return dataArray_.at(row).value(QLatin1String(kNameKey)).toString();
    }
    if (identifier == QLatin1String(kShortcutColumn)) {
        return dataArray_.at(row).value(QLatin1String(kShortcutKey)).toString();
    }
    return {};
}

void VXShortcutKeyController::loadView()
{
    configData();
    resize(kViewWidth, kViewHeight);
    const int w = kViewWidth;
    const int h = kViewHeight;

    title_ = new QLabel(VXLocalized("Shortcuts"), this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(titlePalette);
    title_->setGeometry(VXYUpGeometry::rectToQt(QRectF(0, kTitleY, w, kTitleHeight), h).toRect());

    table_ = new QTableWidget(numberOfRowsInTableView(), 2, this);
    table_->setObjectName(QStringLiteral("shortcutTable"));
    table_->setGeometry(VXYUpGeometry::rectToQt(QRectF(0, kTableY, w, h - kTitleHeight - 60), h).toRect());
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->verticalHeader()->hide();
    QPalette tablePalette = table_->palette();
    tablePalette.setColor(QPalette::Base, VXColor::colorWithHex(0x404040));
    tablePalette.setColor(QPalette::Window, VXColor::colorWithHex(0x404040));
    table_->setPalette(tablePalette);
    table_->viewport()->setAutoFillBackground(true);
    VX_LOG_DEBUG("tableView width == %lf", static_cast<double>(table_->width()));

    auto* header = new VXShortcutKeyTableHeaderCell(table_);
    table_->setHorizontalHeader(header);
    table_->setHorizontalHeaderLabels({VXLocalized("Softphone"), VXLocalized("MicrophoneMuteShortcut")});
    const int columnWidth = table_->width() / 2 - kColumnInset;
    const QString identifiers[] = {QLatin1String(kNameColumn), QLatin1String(kShortcutColumn)};
    for (int column = 0; column < 2; ++column) {
        table_->setColumnWidth(column, columnWidth);
        table_->horizontalHeaderItem(column)->setData(Qt::UserRole, identifiers[column]);
    }
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        table_->setRowHeight(row, heightOfRow(row));
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(cellText(identifiers[column], row));
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(Qt::white);
            item->setFlags(Qt::ItemIsEnabled);
            table_->setItem(row, column, item);
        }
    }
}
