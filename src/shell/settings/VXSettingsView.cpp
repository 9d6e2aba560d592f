/*
 * Builds the settings page as a vertical stack of rows and bands, ties its switches to stored
 * defaults, and looks for a newer version in the feed. Creation order in setup() is the order on
 * screen, since items_ drives both the layout and the content height. The language list lives
 * outside the page, inside a backdrop attached to the window's content view when it opens, so its
 * closures hold guarded pointers to the page. Choosing a language ends with a notification that
 * can replace the page. The feed check starts only after setup(), because its reply marks a row
 * built there.
 */
#include "shell/settings/VXSettingsView.h"

#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/Updater.h"
#include "platform/update/VersionComparator.h"
#include "shell/settings/VXSettingsCell.h"
#include "widgets/account/VXTesselBackView.h"
#include "widgets/account/VXTesselCategoryView.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QPalette>

namespace {

// Reads the default afresh on each call, so a change made while the page is open is noticed at the
// next click.
bool testMode(const platform::UserDefaults& defaults)
{
    return defaults.boolForKey(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault));
}

QPixmap icon(const char* name)
{
    // Equal to VXSettingsCell::kIconSize, the square the row gives its icon.
    const qreal size = 18;
    return VXImage::imageNamed(QLatin1String(name), QSizeF(size, size));
}

} // namespace

VXSettingsView::VXSettingsView(VXSettingsServices services, QWidget* parent)
    : VXTesselBaseView(parent), services_(std::move(services))
{
    // Must be settled before the two calls below: setup() prints the version and checkForUpdate()
    // compares against it.
    if (services_.shortVersion.isEmpty()) {
        services_.shortVersion = QCoreApplication::applicationVersion();
    }
    setObjectName(QStringLiteral("settingsView"));
    setup();
    checkForUpdate();
}

// The language list is a child of the backdrop and is deleted with it. If the backdrop is already
// gone, deleting null does nothing.
VXSettingsView::~VXSettingsView()
{
    // The list floats in the window's content view; without this page it would only catch clicks.
    delete backView_.data();
}

// Appends the row below all earlier ones. It passes line width 0, so these rows have no separator.
// The caller keeps the returned pointer only if it needs the row later; the page is the row's
// parent and owns it.
VXSettingsCell* VXSettingsView::addRow(const QPixmap& icon, const QString& title, const QFont& font, unsigned rightType,
                                       bool indented)
{
    VXSettingsCell* cell = VXSettingsCell::cellWithImage(icon, title, font, 0, rightType, this);
    items_.append(Item{cell, false, indented});
    return cell;
}

void VXSettingsView::addBand()
{
    auto* band = new VXTesselBaseView(this);
    band->setObjectName(QStringLiteral("band"));
    band->setBackgroundColor(VXColor::colorWithHex(0xEEEEEE));
    // The band flag matters beyond the height: rows() casts every item without it to
    // VXSettingsCell.
    items_.append(Item{band, true, false});
}

// Links a switch row to a boolean default, in both directions. Use it only for rows of type
// Switch: the closure casts the control it gets to VXButton, which holds because such a row passes
// its switch.
void VXSettingsView::bindSwitch(VXSettingsCell* cell, const char* key)
{
    // Setting the state runs no closure, so loading the stored value does not write it back or
    // reach the updater.
    cell->setRightBtnSelected(services_.platform.defaults->boolForKey(QLatin1String(key)));
    const QString name = QLatin1String(key);
    cell->setRightClickBlock([this, name](QAbstractButton* control) {
        const bool on = static_cast<VXButton*>(control)->selected();
        services_.platform.defaults->setBool(name, on);
        // This one default has a second reader: the updater is told at once, not just the stored
        // setting.
        if (name == QLatin1String(kAutoUpdateDefault) && services_.updater != nullptr) {
            services_.updater->setAutomaticallyDownloadsUpdates(on);
        }
    });
}

void VXSettingsView::setup()
{
    const QFont header = VXFont::boldSystemFont(14);
    const QFont plain = VXFont::systemFont(14);

    // Made directly rather than through addRow(), because it is the one row with a separator line,
    // 1 wide.
    VXSettingsCell* title = VXSettingsCell::cellWithImage(
        QPixmap(), QStringLiteral("Settings"), VXFont::systemFont(16, QFont::Medium), 1, VXSettingsCell::None, this);
    items_.append(Item{title, false, false});

    languageCell_ = addRow(icon("blue_lanuChoose"), QStringLiteral("LanguageSelection"), header,
                           VXSettingsCell::LanguageChooser, false);
    languageCell_->setRightClickBlock([this](QAbstractButton*) { toggleLanguageList(); });
    addBand();

    addRow(icon("blue_update"), QStringLiteral("SoftwareUpgrade"), header, VXSettingsCell::None, false);
    VXSettingsCell* version = addRow(QPixmap(), QStringLiteral("SoftwareVersion"), plain, VXSettingsCell::Label, true);
    version->setRightText(QStringLiteral("V%1").arg(services_.shortVersion));
    checkUpdateCell_ =
        addRow(QPixmap(), QStringLiteral("CheckingNewVersion"), plain, VXSettingsCell::CheckForUpdates, true);
    // This hands over to the updater's own check, which is separate from the feed request made by
    // checkForUpdate().
    checkUpdateCell_->setRightClickBlock([this](QAbstractButton*) {
        if (services_.updater != nullptr) {
            services_.updater->checkForUpdates();
        }
    });
    bindSwitch(addRow(QPixmap(), QStringLiteral("SoftwareUpdateNotification"), plain, VXSettingsCell::Switch, true),
               kUpdateAlertDefault);
    bindSwitch(addRow(QPixmap(), QStringLiteral("AutoUpdate"), plain, VXSettingsCell::Switch, true),
               kAutoUpdateDefault);
    addBand();

    // Decided once, while the page is built. Switching the mode later neither adds nor removes
    // these rows.
    if (testMode(*services_.platform.defaults)) {
        addRow(QPixmap(), QString::fromUtf8(kTestHeaderTitle), header, VXSettingsCell::None, false);
        supportUnlimitedUpgradeCell_ =
            addRow(QPixmap(), QString::fromUtf8(kUnlimitedUpgradeTitle), plain, VXSettingsCell::Switch, true);
        supportUnlimitedUpgradeCell_->setRightBtnSelected(KestrovaConfig::supportsUnlimitedUpgrade());
        supportUnlimitedUpgradeCell_->setRightClickBlock([this](QAbstractButton* control) {
            // The mode may have been turned off since the row was built; then nothing is written.
            if (!testMode(*services_.platform.defaults)) {
                return;
            }
            updateSupportUnlimitedUpgradeConfig(static_cast<VXButton*>(control)->selected());
        });
        addBand();
    }

    addRow(icon("blue_notice"), QStringLiteral("Notification"), header, VXSettingsCell::None, false);
    bindSwitch(addRow(QPixmap(), QStringLiteral("AllowPopup"), plain, VXSettingsCell::Switch, true),
               kNotificationAllowDefault);

    buildLanguageView();

    debugTitle_ = VXTesselTextField::getTextFieldWithFont(7, VXColor::colorWithHex(0xFF0000), 0, 0, QColor(), QString(),
                                                          QColor(), nullptr, nullptr, VXTesselTextField::Plain, this);
    debugTitle_->setObjectName(QStringLiteral("modeCaption"));
    debugTitle_->setAlignment(Qt::AlignHCenter);
    debugTitle_->textField()->setFont(VXFont::boldSystemFont(40));
    debugTitle_->textField()->setEditable(false);
    debugTitle_->textField()->setUsesSingleLineMode(false);
    debugTitle_->textField()->setBackgroundColor(VXColor::clearColor());
    // The caption lies over the rows, so without this it would take the clicks meant for the
    // controls beneath it.
    debugTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    debugTitle_->raise();
    layoutItems();
}

// Creates the list and its backdrop once, both hidden. The backdrop has no parent yet;
// attachLanguageList() supplies one at the first opening.
void VXSettingsView::buildLanguageView()
{
    auto* list = new VXTesselCategoryView;
    list->setObjectName(QStringLiteral("languageList"));
    list->setTitleArray({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); // following the system is not offered again
    list->hide();
    list->setBackgroundColor(Qt::white);
    auto* shadow = new QGraphicsDropShadowEffect(list);
    shadow->setColor(VXColor::colorWithHex(0x000000, 0.2f));
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(21);
    list->setGraphicsEffect(shadow);
    QPointer<VXSettingsView> self(this);
    list->setTitleClickBlock([self](int type) {
        if (self) {
            self->chooseLanguage(type);
        }
    });

    auto* back = new VXTesselBackView;
    back->setObjectName(QStringLiteral("languageBackdrop"));
    list->setParent(back);
    back->hide();
    // A click beside the list goes through the row's own click action, which flips the arrow and
    // ends in toggleLanguageList(). Hiding the views directly would leave the arrow in its open
    // state.
    back->setBackClickBlock([self] {
        if (self && self->languageCell_) {
            self->languageCell_->chooseLanBtnClick();
        }
    });
    languageView_ = list;
    backView_ = back;
}

// Finds the widget the backdrop must cover and fits it there. This is repeated at every opening,
// since the page may have moved to another window or the window may have changed size.
void VXSettingsView::attachLanguageList()
{
    if (!backView_) {
        return;
    }
    QWidget* host = VXHostWindow::contentView(window());
    // The host must be a real ancestor of the page, because toggleLanguageList() maps the row's
    // corner into it with mapTo().
    if (host == nullptr || host == this || !host->isAncestorOf(this)) {
        host = window(); // a page shown on its own: its top-level widget
    }
    if (backView_->parentWidget() != host) {
        backView_->setParent(host);
    }
    backView_->setGeometry(host->rect());
    backView_->raise();
}

void VXSettingsView::toggleLanguageList()
{
    if (!languageView_ || !backView_) {
        return;
    }
    // isHidden() reports the list's own flag. isVisible() would also be false whenever the
    // backdrop is hidden, so it could not tell the two states apart.
    const bool hide = !languageView_->isHidden();
    languageView_->setHidden(hide);
    if (!hide) {
        // Comes before the geometry, which needs the backdrop's parent. The backdrop starts at the
        // host's origin, so host coordinates also fit the list inside it: with a width of 160, a
        // row corner at (780, 112) puts the list at x 620, y 112.
        attachLanguageList();
        // Under the language row, its right edge on the row's, 160 wide, 9 below its last item.
        const QPoint rowBottomRight =
            languageCell_->mapTo(backView_->parentWidget(), QPoint(languageCell_->width(), languageCell_->height()));
        languageView_->setGeometry(rowBottomRight.x() - kLanguageListWidth, rowBottomRight.y(), kLanguageListWidth,
                                   languageView_->fittingHeight());
    }
    // Done last, because setParent() leaves a widget hidden and the backdrop may just have been
    // given a new parent.
    backView_->setHidden(hide);
}

void VXSettingsView::chooseLanguage(int languageType)
{
    // A negative value becomes a very large unsigned one, fails the size test below and yields an
    // empty text.
    const unsigned type = static_cast<unsigned>(languageType);
    languageCell_->setRightText(type < VXLanguageTypeStr.size() ? VXLocalized(VXLanguageTypeStr[type]) : QString());
    if (languageCell_->rightChooseLanBtn() != nullptr) {
        // Resets the arrow directly. Calling chooseLanBtnClick() here would run the toggle and
        // open the list again.
        languageCell_->rightChooseLanBtn()->setSelected(false);
    }
    // The list has hidden itself; its backdrop goes too, or it would keep catching every click.
    if (backView_) {
        backView_->hide();
    }
    // Rebuilds the home controller, which replaces this page.
    services_.language->setLanguageByType(type);
    // Kept as the last statement: the page may be replaced in response, so no member should be
    // used after it.
    services_.platform.notifications->post(QLatin1String(kDeviceMatchNotification));
}

void VXSettingsView::updateSupportUnlimitedUpgradeConfig(bool on)
{
    const bool written = KestrovaConfig::writeSupportUnlimitedUpgrade(on);
    // Only a file that is really on disk may be reported as saved.
    VXAlert::alertWithType(0, VXLocalized("Notice"),
                           QString::fromUtf8(written ? kChangesSavedMessage : kChangesNotSavedMessage),
                           {VXLocalized("OK")}, {});
}

// Asks the feed quietly for a newer version and puts a red point on the update button if there is
// one. Without an updater or a feed address it returns at once, leaves checking_ alone and emits
// no updateCheckFinished().
void VXSettingsView::checkForUpdate()
{
    if (services_.updater == nullptr) {
        return;
    }
    // The production feed, whatever the environment: it is what users get.
    const QUrl feed =
        services_.productionFeedURL.isEmpty() ? KestrovaConfig::updateFeedUrl(false) : services_.productionFeedURL;
    if (feed.isEmpty()) {
        return;
    }
    // Set before the request, so that a reply delivered during the call itself is not overwritten
    // afterwards.
    checking_ = true;
    QPointer<VXSettingsView> self(this);
    services_.updater->fetchFeed(feed, kUpdateCheckTimeoutMs, this,
                                 [self](const std::optional<platform::Appcast>& appcast, const QString&) {
                                     if (!self) {
                                         return;
                                     }
                                     self->checking_ = false;
                                     bool newer = false;
                                     // A failed fetch brings no appcast. It counts as nothing
                                     // newer, but the signal below is still emitted, so listeners
                                     // learn that the check has ended.
                                     if (appcast) {
                                         for (const platform::AppcastEnclosure& enclosure : appcast->enclosures) {
                                             // An enclosure without a version says nothing.
                                             if (!enclosure.shortVersionString.isEmpty() &&
                                                 platform::VersionComparator::isNewer(enclosure.shortVersionString,
                                                                                      self->services_.shortVersion)) {
                                                 // One newer enclosure is enough. With 2.1.0
                                                 // installed, the versions "", 2.0.0 and 2.2.0 give
                                                 // true because of the last one.
                                                 newer = true;
                                             }
                                         }
                                     }
                                     if (newer && self->checkUpdateCell_->rightCheckVerBtn() != nullptr) {
                                         self->checkUpdateCell_->rightCheckVerBtn()->setIsShowRedPoint(true);
                                     }
                                     emit self->updateCheckFinished(newer);
                                 });
}

QList<VXSettingsCell*> VXSettingsView::rows() const
{
    QList<VXSettingsCell*> cells;
    for (const Item& item : items_) {
        if (!item.band) {
            cells.append(static_cast<VXSettingsCell*>(item.view));
        }
    }
    return cells;
}

QList<QWidget*> VXSettingsView::bands() const
{
    QList<QWidget*> views;
    for (const Item& item : items_) {
        if (item.band) {
            views.append(item.view);
        }
    }
    return views;
}

void VXSettingsView::setCaption(const QString& text)
{
    // The text goes in first, because the centring measures it.
    debugTitle_->setStringValue(text);
    centreCaption();
}

void VXSettingsView::centreCaption()
{
    const QSize size = debugTitle_->textField()->fittingSize();
    // The width is capped at the page's, the height is not. On a page 800 × 600, a caption of 300
    // × 48 lands at (250, 276).
    const int w = std::min(width(), size.width());
    debugTitle_->setGeometry((width() - w) / 2, (height() - size.height()) / 2, w, size.height());
}

// Must add up the same heights as layoutItems(), or the page and its content would disagree.
// Outside test mode there are 9 rows and 2 bands: 504 plus two band heights. Test mode adds 2 rows
// and a band.
int VXSettingsView::contentHeight() const
{
    int height = 0;
    for (const Item& item : items_) {
        height += item.band ? kBandHeight : VXSettingsCell::kRowHeight;
    }
    return height;
}

// Stacks the items from the top in list order. Bands span the full width, while rows keep an inset
// on both sides.
void VXSettingsView::layoutItems()
{
    int top = 0;
    for (const Item& item : items_) {
        if (item.band) {
            item.view->setGeometry(0, top, width(), kBandHeight);
            top += kBandHeight;
            continue;
        }
        // Indenting moves only the left edge, so the controls on the right stay aligned across all
        // rows.
        const int left = kSideInset + (item.indented ? kSubRowIndent : 0);
        const int right = width() - kSideInset;
        // On a page narrower than the insets the difference is negative, and the width is held at
        // 0.
        item.view->setGeometry(left, top, std::max(0, right - left), VXSettingsCell::kRowHeight);
        top += VXSettingsCell::kRowHeight;
    }
    centreCaption();
}

void VXSettingsView::resizeEvent(QResizeEvent* event)
{
    VXTesselBaseView::resizeEvent(event);
    layoutItems();
    // An open backdrop follows its host's new size. A hidden one is left alone, as the next
    // opening fits it anyway.
    if (backView_ && !backView_->isHidden() && backView_->parentWidget() != nullptr) {
        backView_->setGeometry(backView_->parentWidget()->rect());
    }
}
