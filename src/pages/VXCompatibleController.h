#pragma once

#include "widgets/base/VXBaseViewController.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class QLabel;
class VXButton;

// Settings keys (services.json) of the download pages and the brand name that chooses between them.
inline constexpr char kSoftwareDownloadBaseUrlSetting[] = "softwareDownloadBaseURL"; // international site
inline constexpr char kChineseSiteBaseUrlSetting[] = "chineseSiteBaseURL";           // Chinese-language site
inline constexpr char kChineseBrandNameSetting[] = "chineseBrandName";
// The user-defaults key of the do-not-remind flag; %1 is the application's short version.
inline constexpr char kRemindFlagKeyFormat[] = "REMIND_%1";

// The notice for a device that the maker's other application, Paletto, serves: a dimmed backdrop
// and a 420 × 434 white card with a title bar and close button, a headline with a warning icon,
// an explanation whose bracketed parts link to the compatible-devices list, the other
// application's icon and name, a download button and a do-not-remind check box.
//
// Closing stores the check box's state under "REMIND_<short version>" (true or false) and
// removes the sheet; downloading and the link leave it open. Server-free: every text is a
// translation shown as plain text (the explanation's link markup is built here, escaped).
//
// Threads: main thread only.
class VXCompatibleController : public VXBaseViewController {
    Q_OBJECT
public:
    explicit VXCompatibleController(QWidget* parent = nullptr);
    ~VXCompatibleController() override;

    // What the explanation's link does: its holder shows the compatible-devices list (nothing
    // until it is given).
    void setShowCompatibleList(std::function<void()> showCompatibleList)
    {
        showCompatibleList_ = std::move(showCompatibleList);
    }
    QString iconTitle() const { return iconTitle_; }
    bool showRemindMsg() const { return showRemindMsg_; }

    void closePressed();
    void downloadPressed();
    void checkDoNotRemind();
    // A click on a link of the explanation; true when handled here.
    bool clickedOnLink(const QString& link);

    // The explanation as rich text: the escaped text with every "(…)" turned into a link whose
    // inner text is the anchor. Public for tests.
    static QString explanationHtml(const QString& text);
    // The address the download button opens for an application name (empty when not configured).
    static QString downloadAddress(const QString& iconTitle);
    static QString remindKey(const QString& shortVersion);
    // The running application's short version.
    static QString shortVersion();

    QLabel* explanationLabel() const { return explanation_; }
    VXButton* checkBox() const { return checkBox_; }
    QWidget* card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutSheet();

    std::function<void()> showCompatibleList_;
    QString iconTitle_;
    bool showRemindMsg_ = false;
    QWidget* card_ = nullptr;
    VXButton* closeButton_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* separator_ = nullptr;
    QLabel* headline_ = nullptr;
    QLabel* warningIcon_ = nullptr;
    QLabel* explanation_ = nullptr;
    QWidget* applicationBox_ = nullptr;
    QLabel* applicationIcon_ = nullptr;
    QLabel* applicationName_ = nullptr;
    VXButton* downloadButton_ = nullptr;
    VXButton* checkBox_ = nullptr;
    QLabel* checkLabel_ = nullptr;
};
