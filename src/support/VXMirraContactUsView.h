#pragma once

#include "support/VXSupportSettings.h"

#include <QList>
#include <QWidget>

class QLabel;
class VXImageView;

// The "ContactUs" tab of the support centre: three rows (telephone, web site, e-mail), each an
// icon, a title and its value under the title. A value holding "https://" or "http://" is a link
// that opens the maker's web site (whichever link it is); any other value is plain text. The
// e-mail row reads "<Support_> <address>", a blank line, "<Sales_> <address>".
//
// The values are the deployment's settings: a row whose value is not configured is left out (and
// an address of the e-mail row), and with none configured the tab says in one line that contact
// details are not available in this installation ("ContactNotAvailable").
//
// Threads: main thread only.
class VXMirraContactUsView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        const char* icon;
        const char* titleKey;
        QString value;
    };
    static constexpr int kIconSize = 18;
    static constexpr int kLeft = 24;
    static constexpr int kFirstTop = 16;
    static constexpr int kRowGap = 24;
    static constexpr int kTitleGap = 7;
    static constexpr int kValueGap = 16;

    explicit VXMirraContactUsView(VXSupportSettings settings, QWidget* parent = nullptr);

    // The rows the settings fill, top to bottom.
    static QList<Row> rows(const VXSupportSettings& settings);
    // Whether a value is shown as a link.
    static bool isLink(const QString& value);

    void setup();
    void goOfficial();

    // The value widget of each row: a VXButton for a link, a QLabel for text.
    const QList<QWidget*>& valueViews() const { return values_; }
    const QList<QLabel*>& titleLabels() const { return titles_; }
    // The not-available line, while no row has a value; nullptr otherwise.
    QLabel* notice() const { return notice_; }

private:
    VXSupportSettings settings_;
    QList<QLabel*> titles_;
    QList<QWidget*> values_;
    QLabel* notice_ = nullptr;
};
