#pragma once

#include "account/message/VXMessageCenterServices.h"
#include "account/message/VXMessageModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAbstractListModel;
class QListView;
class QNetworkAccessManager;
class VXImageView;
class VXMessageTextField;
class VXMirraMessageCellDelegate;
class VXSettingsCell;

// The message centre's list: a header ("Notification_Center"), the signed-in user's messages from
// the account service with, last, a local entry announcing a newer Kestrova, and an empty state
// ("NoMessageImage", "No_Message") over the list when there is nothing to show. A click on a row
// opens the whole message (VXMessageItemDetailView); a click below the last row opens nothing.
//
// Each load (loadMessageListNewData) first checks the update feed and then requests page 1 of the
// list ("userId", "pageNum" "1"), also when nobody is signed in. The feed check runs in the
// background and gives up after 2.0 s of the platform clock; the list request follows when it ends
// either way, so the window never waits for the feed. A feed whose enclosure offers a version newer
// than the installed one turns the process-wide isReadyUpdate() on, for good. From then on, and
// whenever the development mode is on, every successful load ends with the update entry.
//
// A reply with code 200 rebuilds the list (VXMessageList) and shows the empty state exactly when
// it has no rows; a reply with another code changes nothing; no reply hides the empty state and
// keeps the rows. Where that would leave a blank page, the empty state says why instead: with
// nobody signed in "Please_log_in_first", without the account service "ServiceNotConfigured". Only the newest load's
// reply is applied: an older one that arrives late is dropped. Nothing is stored.
//
// Threads: main thread only (the feed and the list replies arrive there).
class VXMirraMessageView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kFeedTimeoutMs = 2000;
    static constexpr int kHeaderInset = 16;
    static constexpr int kHeaderHeight = 56;
    static inline constexpr char kHeaderTitleKey[] = "Notification_Center";
    static inline constexpr char kEmptyImageName[] = "NoMessageImage";
    static inline constexpr char kEmptyTextKey[] = "No_Message";
    static inline constexpr char kUserIdKey[] = "userId";
    static inline constexpr char kPageNumKey[] = "pageNum";

    explicit VXMirraMessageView(VXMessageCenterServices services, QWidget* parent = nullptr);
    ~VXMirraMessageView() override;

    // Whether a feed check of this run has found a newer Kestrova; never turns off again.
    static bool isReadyUpdate();
    static void resetIsReadyUpdateForTesting();

    // Checks the feed, then requests the list and rebuilds it from the reply.
    void loadMessageListNewData();
    // The background feed check; `done` runs on the main thread when it ends, whatever the outcome.
    void checkForUpdate(std::function<void()> done);
    // Opens the detail pop-up of `row`; a row that does not exist opens nothing.
    void ItemClicked(int row);

    const QList<VXMessageModel>& dataArr() const { return dataArr_; }
    std::int64_t pageIndex() const { return pageIndex_; }
    bool isEmptyStateShown() const;
    // Set while a feed check or a list request of the newest load is under way.
    bool isLoading() const { return loading_; }

    VXSettingsCell* header() const { return header_; }
    QListView* tableView() const { return tableView_; }
    VXMirraMessageCellDelegate* cellDelegate() const { return delegate_; }
    VXImageView* noMessageImageView() const { return noMessageImageView_; }
    VXMessageTextField* noMessageTextField() const { return noMessageTextField_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestMessageList(std::uint64_t load);
    void applyReply(const QJsonDocument& envelope);
    void setEmptyStateHidden(bool hidden);
    // The empty state with the text of `textKey` in place of "No_Message".
    void showEmptyState(const char* textKey);
    std::optional<QJsonObject> currentUpdateEntry() const;
    void layoutParts();

    VXMessageCenterServices services_;
    QList<VXMessageModel> dataArr_;
    std::int64_t pageIndex_ = 0;
    std::uint64_t loadGeneration_ = 0;
    bool loading_ = false;
    QNetworkAccessManager* network_ = nullptr;
    VXSettingsCell* header_ = nullptr;
    QListView* tableView_ = nullptr;
    QAbstractListModel* rows_ = nullptr;
    VXMirraMessageCellDelegate* delegate_ = nullptr;
    VXImageView* noMessageImageView_ = nullptr;
    VXMessageTextField* noMessageTextField_ = nullptr;
};
