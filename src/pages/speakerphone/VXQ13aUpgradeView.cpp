#include "pages/speakerphone/VXQ13aUpgradeView.h"

#include "devices/speakerphone/VXSPKDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/upgrade/UpgradeTexts.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/ServiceSettings.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/account/VXMirraViewUtility.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXImage.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInstructionSideMargin = 60;
constexpr int kPlusGap = 10;
constexpr int kPictureSide = 60;
const QColor kTextColor(0x28, 0x2D, 0x30);
// The text field kit's font sizes of the tips and of the "+" between the pictures.
constexpr qreal kTipsFont = 7;
constexpr qreal kPlusFont = 17;

// A read-only text of the instruction, wrapped to `width` and as large as its text.
VXTesselTextField* instructionText(const QString& text, qreal fontArgument, int width, QWidget* parent)
{
    VXTesselTextField* field = VXTesselTextField::getTextFieldWithFont(fontArgument, kTextColor, parent);
    field->textField()->setUsesSingleLineMode(false);
    field->textField()->setEditable(false);
    field->setAlignment(Qt::AlignHCenter);
    field->setStringValue(text);
    const QFontMetricsF metrics(field->textField()->font());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text);
    field->resize(static_cast<int>(std::ceil(bounds.width())) + 4, static_cast<int>(std::ceil(bounds.height())) + 2);
    return field;
}

} // namespace

VXQ13aUpgradeView::VXQ13aUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : VXUpgradeView(controller, std::move(engine))
{
    removeObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kDeviceRemoveNotification), [this](const platform::Notification&) { hidRemove(); }, this);
}

VXQ13aUpgradeView::~VXQ13aUpgradeView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(removeObserver_);
    if (instruction_) {
        instruction_->setCancleBlock({});
        delete instruction_.data();
    }
}

void VXQ13aUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    stage_ = Stage::Fetching;
    if (!device) return;
    pages::showDeviceTexts(*this, *device);
    setBottomTips(pages::upgradeTimeTips(kUpgradeMinutes));
    // The two texts are joined by the comma as the language writes it between two clauses: with a
    // space after it in the languages that put one there, the ideographic comma without one.
    setUpgradeSucceedMsg(VXLocalized(kUpdateCompletedKey) + VXLocalized("ClauseComma") + VXLocalized(kReplugKey));
}

void VXQ13aUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!std::dynamic_pointer_cast<VXSPKDevice>(device()) || !model) {
        errorUpgrade(QStringLiteral("there is no Q13A or no firmware to upgrade it with"));
        return;
    }
    // Without its burn tool this installation cannot burn anything: said before a byte is fetched.
    if (const firmware::StepResult tool = firmware::q13aToolCheck(burnToolPath()); !tool.ok()) {
        errorUpgrade(tool.context(), pages::UpgradeFailure::NotAvailable);
        return;
    }
    // Filed by their entries in the model, whatever their file names say.
    files_ = {VXFirmwareFile{model->flashboot_url, model->flashboot_md5},
              VXFirmwareFile{model->master_url, model->master_md5},
              VXFirmwareFile{model->respak_url, model->respak_md5}};
    fetch(0);
}

void VXQ13aUpgradeView::fetch(std::size_t index)
{
    QPointer<VXUpgradeView> self(this);
    // A second's rest before each image, also one already in place; never on the main thread.
    platform::DispatchQueue::global().after(kBeforeEachImageMs, [self, this, index] {
        if (!self || isFinished()) return;
        downloadFirmware({files_[index]}, [this, index](const std::vector<QString>& paths) {
            QString* const filed[] = {&images_.flashbootPath, &images_.masterPath, &images_.respakPath};
            QString* const md5s[] = {&images_.flashbootMd5, &images_.masterMd5, &images_.respakMd5};
            *filed[index] = paths[0];
            *md5s[index] = files_[index].md5;
            if (index + 1 < files_.size()) {
                fetch(index + 1);
                return;
            }
            if (stage_ == Stage::GivenUp) return;
            watingBurnMode();
            upagrade();
        });
    });
}

void VXQ13aUpgradeView::watingBurnMode()
{
    stage_ = Stage::Instructed;
    auto* container = new QWidget;
    container->resize(width() - kInstructionSideMargin, height() / 2);
    auto* tips = instructionText(QStringLiteral("%1\n%2").arg(VXLocalized(kTip1Key), VXLocalized(kTip2Key)), kTipsFont,
                                 container->width(), container);
    tips->move((container->width() - tips->width()) / 2, 0);
    auto* plus = instructionText(QStringLiteral("+"), kPlusFont, container->width(), container);
    plus->move((container->width() - plus->width()) / 2, tips->geometry().bottom() + 1 + kPlusGap);
    const int pictureTop = plus->y() + plus->height() / 2 - kPictureSide / 2;
    auto picture = [container](const char* name, int x, int y) {
        auto* view = new QLabel(container);
        view->setObjectName(QString::fromLatin1(name));
        view->setPixmap(VXImage::imageNamed(QString::fromLatin1(name), QSizeF(kPictureSide, kPictureSide)));
        view->setGeometry(x, y, kPictureSide, kPictureSide);
    };
    picture(kPhoneButtonImage, plus->x() - kPictureSide, pictureTop);
    picture(kMicButtonImage, plus->geometry().right() + 1, pictureTop);
    // Half the window, or more where the tips take more lines than that leaves the pictures.
    container->resize(container->width(), std::max(container->height(), pictureTop + kPictureSide));

    auto* alert = new VXMirraAlertView(QSizeF(size()), QString::fromLatin1(kAlertTitleKey), container);
    // Nothing to confirm: the instruction goes when the tool burns; closing it gives up.
    if (alert->cancleBtn()) alert->cancleBtn()->hide();
    if (alert->confirmBtn()) alert->confirmBtn()->hide();
    QPointer<VXQ13aUpgradeView> self(this);
    alert->setCancleBlock([self] {
        if (self)
            self->errorUpgrade(QStringLiteral("the burn-mode instruction was closed"),
                               pages::UpgradeFailure::Cancelled);
    });
    instruction_ = alert;
    if (QWidget* root = VXMirraViewUtility::getRootViewController()) {
        alert->showInView(root);
    } else {
        VX_LOG_ERROR("Q13A: no root view for the burn-mode instruction");
    }
}

void VXQ13aUpgradeView::upagrade()
{
    firmware::Q13aBurn burn;
    burn.toolPath = burnToolPath();
    burn.images = images_;
    QPointer<VXQ13aUpgradeView> self(this);
    burn.burningBegun = [self] {
        platform::DispatchQueue::main().async([self] {
            if (self) self->hideInstruction();
        });
    };
    startUpgrade(firmware::q13aFlasher(std::move(burn)));
}

QString VXQ13aUpgradeView::burnToolPath()
{
    return platform::ServiceSettings::instance()
        .value(QString::fromLatin1(firmware::kQ13aBurnToolKey))
        .value_or(QString());
}

void VXQ13aUpgradeView::hideInstruction()
{
    if (!instruction_) return;
    instruction_->setCancleBlock({});
    instruction_->hide();
    instruction_->deleteLater();
    instruction_ = nullptr;
}

void VXQ13aUpgradeView::hidRemove()
{
    if (isFinished()) return;
    const Stage stage = stage_.load();
    if (stage == Stage::Fetching) {
        stage_ = Stage::GivenUp;
        errorUpgrade(QStringLiteral("a device was removed while the images were fetched"),
                     pages::UpgradeFailure::DeviceGone);
    } else if (progress() >= 1) {
        stage_ = Stage::GivenUp;
        errorUpgrade(QStringLiteral("a device was removed during the burn"), pages::UpgradeFailure::DeviceGone);
    }
    // Nothing burned yet and the instruction up: the speakerphone leaves for its burn mode.
}
