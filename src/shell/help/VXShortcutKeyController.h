#pragma once

#include "widgets/base/VXBaseViewController.h"

#include <QKeyCombination>
#include <QList>
#include <QVariantMap>

class QLabel;
class QTableWidget;

// A small dark page (424 × 426) listing, for six softphone and messaging applications, the key
// combination that mutes the microphone there: a read-only two-column table ("columen1" the
// application, "columen2" its shortcut) of rows 30 high under a white title. Nothing can be
// selected.
//
// Threads: main thread only.
class VXShortcutKeyController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kViewWidth = 424;
    static constexpr int kViewHeight = 426;
    static constexpr int kRowHeight = 30;
    static inline constexpr char kNameKey[] = "Name";
    static inline constexpr char kShortcutKey[] = "Shortcut";
    static inline constexpr char kNameColumn[] = "columen1";
    static inline constexpr char kShortcutColumn[] = "columen2";

    explicit VXShortcutKeyController(QWidget* parent = nullptr);
    // A chord as this desktop writes it, with spaces around the "+" ("Ctrl + Shift + M").
    static QString shortcutText(QKeyCombination chord);

    // The six rows, in order.
    void configData();
    const QList<QVariantMap>& dataArray() const { return dataArray_; }
    int numberOfRowsInTableView() const { return static_cast<int>(dataArray_.size()); }
    int heightOfRow(int row) const;
    // What the cell of the column with `identifier` shows in `row` (empty for other columns).
    QString cellText(const QString& identifier, int row) const;

    QTableWidget* tableView() const { return table_; }
    QLabel* titleField() const { return title_; }

private:
    void loadView();

    QList<QVariantMap> dataArray_;
    QLabel* title_ = nullptr;
    QTableWidget* table_ = nullptr;
};
