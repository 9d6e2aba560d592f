#include "shell/help/VXAboutController.h"

#include <algorithm>

#include "foundation/language/VXLanguageManager.h"
#include "platform/update/Updater.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

constexpr int kTextLeft = 60;
constexpr int kIntroductionTop = 80;
constexpr int kVersionGap = 16;
constexpr int kButtonWidth = 360;
constexpr int kButtonHeight = 48;
constexpr int kButtonBottomGap = 96;

QLabel* makeText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(VXFont::systemFont(16));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setWordWrap(false);
    QPalette palette = label->palette();
    // The body grey: the light 0xB6B6B6 read at 1.9:1 on the page's 0xF4F5F7.
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(VXColor::kBodyTextGrey));
    label->setPalette(palette);
    label->resize(label->sizeHint());
    return label;
}

} // namespace

VXAboutController::VXAboutController(platform::Updater* updater, QString shortVersion, QWidget* parent)
    : VXBaseViewController(parent), updater_(updater)
{
    setObjectName(QStringLiteral("aboutPage"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0xF4F5F7));
    setPalette(palette);
    if (shortVersion.isEmpty()) {
        shortVersion = updater != nullptr ? updater->installedVersion() : QCoreApplication::applicationVersion();
    }
    introduction_ = makeText(VXLocalized("AppIntroduce"), this);
    introduction_->move(kTextLeft, kIntroductionTop);
    version_ = makeText(QStringLiteral("%1:%2").arg(VXLocalized("CurrentSoftwareVersion"), shortVersion), this);
    version_->move(kTextLeft, introduction_->geometry().bottom() + 1 + kVersionGap);
    checkButton_ = VXCommitButton::buttonWithText(
        VXLocalized("CheckingNewVersion"), [this](VXCommitButton*) { checkVersion(); }, this);
    checkButton_->setFont(VXFont::systemFont(18));
    checkButton_->resize(kButtonWidth, kButtonHeight);
}

void VXAboutController::checkVersion()
{
    if (updater_ != nullptr) {
        updater_->checkForUpdates();
    }
}

void VXAboutController::layoutTexts()
{
    // Each text keeps its lines while they fit between the page's margins; in a narrower window
    // (a long translation at the window's smallest) it wraps within them.
    const int room = std::max(1, width() - 2 * kTextLeft);
    for (QLabel* label : {introduction_, version_}) {
        label->setWordWrap(false);
        const QSize natural = label->sizeHint();
        const bool wraps = natural.width() > room;
        label->setWordWrap(wraps);
        label->resize(wraps ? QSize(room, label->heightForWidth(room)) : natural);
    }
    version_->move(kTextLeft, introduction_->geometry().bottom() + 1 + kVersionGap);
}

void VXAboutController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutTexts();
    checkButton_->move((width() - kButtonWidth) / 2, height() - kButtonBottomGap - kButtonHeight);
}
