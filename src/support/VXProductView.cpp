#include "support/VXProductView.h"

#include "cloud/catalogue/VXProductItemService.h"
#include "cloud/http/VXNetworkManager.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "foundation/strings/VXUtils.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "support/VXDeviceSuitItem.h"
#include "support/VXDisplayItemView.h"
#include "widgets/base/VXImageView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPlainLabel.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLabel* emptyStateLabel(const char* key, qreal fontSize, unsigned color, QWidget* parent)
{
    auto* label =
        new VXPlainLabel(VXLocalized(key), VXFont::systemFont(fontSize), VXColor::colorWithHex(color), parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Whether the reply's "error_code" says success: absent, the number 0, or a text that reads as 0.
// A fraction (0.5), a number out of range (1e300) or a text that is no number is a refusal: only
// a successful reply's data may be shown and cached.
bool isSuccessCode(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QLatin1String("error_code"));
    if (code.isUndefined() || code.isNull()) {
        return true;
    }
    if (code.isDouble()) {
        return VXUtils::wholeNumber(code.toDouble()) == 0;
    }
    if (code.isString()) {
        bool ok = false;
        const qint64 value = code.toString().trimmed().toLongLong(&ok);
        return ok && value == 0;
    }
    if (code.isBool()) {
        return !code.toBool();
    }
    return false;
}

} // namespace

VXProductView::VXProductView(VXSupportServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("productView"));
    setup();
    loadCachedProductItems();
    requestProductItems();
}

void VXProductView::setup()
{
    collectionView_ = VXDeviceSuitItem::makeGrid(services_.images, this);
    collectionView_->setDataSource(this);

    emptyStateView_ = new QWidget(this);
    emptyStateView_->setObjectName(QStringLiteral("emptyStateView"));
    auto* stack = new QVBoxLayout(emptyStateView_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kEmptySpacing);
    auto* image = new VXImageView(
        VXImage::imageNamedAutoSize(QStringLiteral("no_message"), QSizeF(kEmptyImageWidth, kEmptyImageHeight)),
        emptyStateView_);
    image->setFixedSize(kEmptyImageWidth, kEmptyImageHeight);
    stack->addWidget(image, 0, Qt::AlignHCenter);
    emptyTitle_ = emptyStateLabel("no_product_info", 16, 0x5C5C5C, emptyStateView_);
    stack->addWidget(emptyTitle_, 0, Qt::AlignHCenter);
    emptyDetail_ = emptyStateLabel("no_product_cache", 12, VXColor::kBodyTextGrey, emptyStateView_);
    stack->addWidget(emptyDetail_, 0, Qt::AlignHCenter);
    emptyStateView_->hide();
    layoutParts();
}

void VXProductView::loadCachedProductItems()
{
    const QVariant cached = platform::UserDefaults::standard().value(QLatin1String(kCacheKey));
    if (!cached.isValid()) {
        // The first start, or no reply ever came: nothing went wrong, there is just nothing yet.
        VX_LOG_DEBUG("ProductItem: no cached catalogue");
        updateEmptyState();
        return;
    }
    const std::optional<QString> text =
        cached.typeId() == QMetaType::QString ? std::optional<QString>(cached.toString()) : std::nullopt;
    if (!updateWithBase64Data(text, false)) {
        updateEmptyState();
    }
}

void VXProductView::requestProductItems()
{
    VXProductItemService::configureTestDomain(services_.settings.catalogueTestDomain,
                                              services_.settings.catalogueProductionDomain);
    KESTROVA::KestrovaHomePageReq request;
    request.set_lang(VXProductItemRPCLanguage(static_cast<int>(VXLanguageManager::manager().getCurrentLanguageType()))
                         .toStdString());
    std::shared_ptr<VXNetworkManager> session =
        services_.session ? services_.session : VXNetworkManager::sessionManager();
    QPointer<VXProductView> self(this);
    requestPending_ = true;
    VXProductItemService::requestWithRPCMethod(
        *session, QLatin1String(VXProductItemService::kHomePageMethod), &request,
        [self](const VXNetworkTaskPtr&, const VXResponseObject& reply) {
            if (self) {
                self->requestPending_ = false;
                self->handleResponseObject(reply);
            }
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            // No catalogue named in this installation: the internet would not help, so the empty
            // state says the list is not available here.
            const bool notConfigured = error.domain == QLatin1String(VXProductItemService::kErrorDomain) &&
                                       error.code == VXProductItemService::kMissingArgument;
            if (!notConfigured) {
                VX_LOG_ERROR("ProductItem request failed: %s",
                             qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            }
            if (self) {
                self->requestPending_ = false;
                if (notConfigured) {
                    self->emptyDetail_->setText(VXLocalized("ServiceNotConfigured"));
                }
                self->updateEmptyState();
            }
        });
}

void VXProductView::handleResponseObject(const VXResponseObject& reply)
{
    if (!reply.json.isObject()) {
        VX_LOG_ERROR("ProductItem response is not JSON: %s", qUtf8Printable(VXLogger::replySummary(reply.data)));
        updateEmptyState();
        return;
    }
    const QJsonObject object = reply.json.object();
    if (!isSuccessCode(object)) {
        VX_LOG_ERROR(
            "ProductItem request failed: %s",
            qUtf8Printable(VXLogger::outsideText(object.value(QLatin1String("error_msg")).toVariant().toString())));
        updateEmptyState();
        return;
    }
    const QJsonValue data = object.value(QLatin1String("data"));
    if (!updateWithBase64Data(data.isString() ? std::optional<QString>(data.toString()) : std::nullopt, true)) {
        updateEmptyState();
    }
}

bool VXProductView::updateWithBase64Data(const std::optional<QString>& base64, bool cacheOnSuccess)
{
    auto fail = [](const QString& reason) {
        VX_LOG_ERROR("ProductItem decode failed: %s", qUtf8Printable(reason));
        return false;
    };
    if (!base64) {
        return fail(QStringLiteral("there is no Base64 text to decode"));
    }
    KESTROVA::KestrovaHomePageResp response;
    QString reason;
    if (!VXProductItemService::decodeMessage(*base64, response, &reason)) {
        return fail(reason);
    }
    if (response.error_code() != 0) {
        return fail(QString::fromStdString(response.error_msg()));
    }
    if (cacheOnSuccess) {
        platform::UserDefaults::standard().setValue(QLatin1String(kCacheKey), *base64);
    }
    std::vector<KESTROVA::KestrovaCategoryProductList> categories(response.list().begin(), response.list().end());
    QPointer<VXProductView> self(this);
    platform::DispatchQueue::main().async([self, categories = std::move(categories)]() mutable {
        if (!self) {
            return;
        }
        self->categories_ = std::move(categories);
        // A good reply hides the block even when it lists no category.
        self->emptyStateView_->hide();
        self->collectionView_->reloadData();
    });
    return true;
}

void VXProductView::updateEmptyState()
{
    QPointer<VXProductView> self(this);
    platform::DispatchQueue::main().async([self] {
        if (!self) {
            return;
        }
        const bool empty = !self->categories_ || self->categories_->empty();
        self->emptyStateView_->setVisible(empty);
    });
}

int VXProductView::numberOfSections() const
{
    return categories_ ? static_cast<int>(categories_->size()) : 0;
}

int VXProductView::numberOfItemsInSection(int section) const
{
    return categories_ ? (*categories_)[static_cast<std::size_t>(section)].list_size() : 0;
}

void VXProductView::configureItem(QWidget* item, int section, int index)
{
    auto* cell = qobject_cast<VXDeviceSuitItem*>(item);
    if (cell == nullptr || !categories_) {
        return;
    }
    const KESTROVA::KestrovaProductItem& product = (*categories_)[static_cast<std::size_t>(section)].list(index);
    cell->setDevice(QString::fromStdString(product.name()));
    cell->setImageURL(QString::fromStdString(product.image_url()));
}

void VXProductView::configureHeader(QWidget* header, int section)
{
    // A reused header drops the title of the section it showed before.
    for (QWidget* child : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    if (!categories_) {
        return;
    }
    auto* title =
        new VXDisplayItemView(QString::fromStdString((*categories_)[static_cast<std::size_t>(section)].name()), header);
    const QSize size(std::min(title->sizeHint().width(), std::max(0, header->width() - kHeaderTitleLeft)),
                     title->sizeHint().height());
    title->setGeometry(kHeaderTitleLeft, (header->height() - size.height()) / 2, size.width(), size.height());
    title->show();
}

void VXProductView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXProductView::layoutParts()
{
    collectionView_->setGeometry(rect());
    const QSize block = emptyStateView_->sizeHint();
    emptyStateView_->setGeometry((width() - block.width()) / 2, (height() - block.height()) / 2, block.width(),
                                 block.height());
}
