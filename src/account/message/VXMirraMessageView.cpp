#include "account/message/VXMirraMessageView.h"

#include "account/message/VXMessageItemDetailView.h"
#include "account/message/VXMessageList.h"
#include "account/message/VXMessageTextField.h"
#include "account/message/VXMirraMessageCellDelegate.h"
#include "account/message/VXMirraMessageCellView.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "foundation/mode/ModeManager.h"
#include "platform/core/Clock.h"
#include "platform/update/AppcastLoader.h"
#include "platform/update/VersionComparator.h"
#include "shell/settings/VXSettingsCell.h"
#include "widgets/base/VXImageView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPointer>

namespace {

constexpr QSizeF kEmptyImageSize(220, 188);
constexpr int kEmptyImageRaise = 40;
constexpr int kEmptyTextGap = 28;
// The empty state's sentence keeps this far from the view's sides; a longer one wraps.
constexpr int kEmptyTextMargin = 40;

// Set by the first feed check that finds a newer Kestrova; read by every later load.
bool readyUpdate = false;

// The list's rows as the list view counts them; the rows themselves stay in the message view.
class MessageRows : public QAbstractListModel {
public:
    explicit MessageRows(const QList<VXMessageModel>& rows, QObject* parent) : QAbstractListModel(parent), rows_(rows)
    {
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::AccessibleTextRole && index.row() < rows_.size()) {
            return rows_.at(index.row()).titleCn();
        }
        return {};
    }
    void replace(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    const QList<VXMessageModel>& rows_;
};

} // namespace

VXMirraMessageView::VXMirraMessageView(VXMessageCenterServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("messageView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    header_ = VXSettingsCell::cellWithImage(QPixmap(), QLatin1String(kHeaderTitleKey),
                                            VXFont::systemFont(16, QFont::Medium), 1, VXSettingsCell::None, this);

    rows_ = new MessageRows(dataArr_, this);
    tableView_ = new QListView(this);
    tableView_->setObjectName(QStringLiteral("messageTable"));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setUniformItemSizes(true);
    tableView_->setMouseTracking(false);
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->setModel(rows_);
    delegate_ = new VXMirraMessageCellDelegate(
        [this](int row) { return row >= 0 && row < dataArr_.size() ? &dataArr_.at(row) : nullptr; }, tableView_);
    tableView_->setItemDelegate(delegate_);
    // A click that lands on no row gives no index, so it opens nothing.
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) { ItemClicked(index.row()); });

    noMessageImageView_ = new VXImageView(VXImage::imageNamed(QLatin1String(kEmptyImageName), kEmptyImageSize), this);
    noMessageTextField_ = new VXMessageTextField(this);
    noMessageTextField_->setTextFont(VXFont::systemFont(14));
    noMessageTextField_->setTextColor(VXColor::colorWithHex(0x000000, 0.8f));
    noMessageTextField_->setAlignment(Qt::AlignHCenter);
    // A sentence to read ("This service is not set up on this computer."): it wraps, never cut.
    noMessageTextField_->setLineMode(VXMessageTextField::LineMode::Wrap);
    noMessageTextField_->setStringValue(VXLocalized(kEmptyTextKey));

    layoutParts();
}

VXMirraMessageView::~VXMirraMessageView()
{
    // The list and its row count read dataArr_: they go before it does.
    delete tableView_;
    delete rows_;
}

bool VXMirraMessageView::isReadyUpdate()
{
    return readyUpdate;
}

void VXMirraMessageView::resetIsReadyUpdateForTesting()
{
    readyUpdate = false;
}

void VXMirraMessageView::loadMessageListNewData()
{
    const std::uint64_t load = ++loadGeneration_;
    loading_ = true;
    QPointer<VXMirraMessageView> self(this);
    checkForUpdate([self, load] {
        if (self) {
            self->requestMessageList(load);
        }
    });
}

void VXMirraMessageView::checkForUpdate(std::function<void()> done)
{
    const QUrl feed =
        services_.productionFeedURL.isEmpty() ? KestrovaConfig::updateFeedUrl(false) : services_.productionFeedURL;
    const QString installed =
        services_.shortVersion.isEmpty() ? QCoreApplication::applicationVersion() : services_.shortVersion;
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
    }
    platform::AppcastLoader::load(
        *network_, feed, kFeedTimeoutMs, this,
        [installed, done = std::move(done)](const std::optional<platform::Appcast>& appcast, const QString& error) {
            if (!appcast) {
                VX_LOG_INFO("message centre: update feed not read: %s", qUtf8Printable(VXLogger::outsideText(error)));
            } else {
                for (const platform::AppcastEnclosure& enclosure : appcast->enclosures) {
                    // An enclosure without a version offers nothing.
                    if (!enclosure.shortVersionString.isEmpty() &&
                        platform::VersionComparator::isNewer(enclosure.shortVersionString, installed)) {
                        readyUpdate = true;
                    }
                }
            }
            done();
        });
}

std::optional<QJsonObject> VXMirraMessageView::currentUpdateEntry() const
{
    const bool developmentMode =
        services_.developmentMode ? services_.developmentMode() : ModeManager::manager().getModeState();
    if (!readyUpdate && !developmentMode) {
        return std::nullopt;
    }
    return VXMessageList::updateEntry(platform::Clock::instance().currentDateTime().toLocalTime());
}

void VXMirraMessageView::requestMessageList(std::uint64_t load)
{
    VXBusiness& business = services_.business != nullptr ? *services_.business : VXBusiness::shared();
    const QString userId = VXDevicePersonInfo::sharedInstanced().userId();
    // The page index never moves: the first page is all the centre shows.
    const QJsonObject query{{QLatin1String(kUserIdKey), userId.isNull() ? QStringLiteral("") : userId},
                            {QLatin1String(kPageNumKey), QString::number(pageIndex_ + 1)}};
    QPointer<VXMirraMessageView> self(this);
    auto current = [self, load] { return self && self->loadGeneration_ == load; };
    (void)business.getUserMessageList(
        query,
        [self, current](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (!current()) {
                return;
            }
            self->loading_ = false;
            self->applyReply(envelope);
        },
        [self, current](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            if (!current()) {
                return;
            }
            VX_LOG_INFO("message centre: no message list: %s",
                        qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            self->loading_ = false;
            // A blank page would tell the user nothing: without the account service, or without
            // anyone signed in, the centre says why it has no messages.
            if (error.code == VXNetworkError::kNotConfigured) {
                self->showEmptyState("ServiceNotConfigured");
            } else if (VXDevicePersonInfo::sharedInstanced().userId().isEmpty() && self->dataArr_.isEmpty()) {
                self->showEmptyState("Please_log_in_first");
            } else {
                self->setEmptyStateHidden(true);
            }
        });
}

void VXMirraMessageView::applyReply(const QJsonDocument& envelope)
{
    const std::optional<QList<VXMessageModel>> rows =
        VXMessageList::rowsForReply(envelope, KestrovaConfig::isTestMode(), currentUpdateEntry());
    if (!rows) {
        if (VXDevicePersonInfo::sharedInstanced().userId().isEmpty() && dataArr_.isEmpty()) {
            showEmptyState("Please_log_in_first");
        }
        return;
    }
    noMessageTextField_->setStringValue(VXLocalized(kEmptyTextKey));
    layoutParts();
    setEmptyStateHidden(!rows->isEmpty());
    static_cast<MessageRows*>(rows_)->replace([this, &rows] { dataArr_ = *rows; });
}

void VXMirraMessageView::setEmptyStateHidden(bool hidden)
{
    noMessageImageView_->setHidden(hidden);
    noMessageTextField_->setHidden(hidden);
}

void VXMirraMessageView::showEmptyState(const char* textKey)
{
    noMessageTextField_->setStringValue(VXLocalized(textKey));
    // Its width and lines follow the new text.
    layoutParts();
    setEmptyStateHidden(false);
}

bool VXMirraMessageView::isEmptyStateShown() const
{
    return !noMessageImageView_->isHidden() && !noMessageTextField_->isHidden();
}

void VXMirraMessageView::ItemClicked(int row)
{
    if (row < 0 || row >= dataArr_.size()) {
        return;
    }
    VXMessageItemDetailView::showWithModel(dataArr_.at(row));
}

void VXMirraMessageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXMirraMessageView::layoutParts()
{
    const int w = width();
    const int h = height();
    header_->setGeometry(kHeaderInset, 0, std::max(0, w - 2 * kHeaderInset), kHeaderHeight);
    tableView_->setGeometry(0, kHeaderHeight, w, std::max(0, h - kHeaderHeight));

    const QSize imageSize = kEmptyImageSize.toSize();
    const int imageTop = h / 2 - kEmptyImageRaise - imageSize.height() / 2;
    noMessageImageView_->setGeometry((w - imageSize.width()) / 2, imageTop, imageSize.width(), imageSize.height());
    // As wide as the sentence on one line (at least the picture's width), at most the view's room;
    // as tall as its lines at that width.
    const int room = std::max(imageSize.width(), w - 2 * kEmptyTextMargin);
    const int textWidth = std::clamp(noMessageTextField_->sizeHint().width(), imageSize.width(), room);
    noMessageTextField_->setGeometry((w - textWidth) / 2, imageTop + imageSize.height() + kEmptyTextGap, textWidth,
                                     noMessageTextField_->heightForWidth(textWidth));
    noMessageImageView_->raise();
    noMessageTextField_->raise();
}
