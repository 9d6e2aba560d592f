/*
 * Builds a dark column with a version line, an optional update-check button and an optional rename
 * field with its Save button, then stacks them from the top down. Clicks go straight to the
 * delegate, which is looked up at click time, so it may be set or replaced after the controls
 * exist. A control hidden at build time stays null, and the layout and the setters test for that.
 */
#include "camera/panels/VXWSSettingController.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/rowkit/DarkPanel.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"

#include <QLabel>
#include <QLineEdit>

VXWSSettingController::VXWSSettingController(QWidget* parent) : VXPanelController(parent) {}

VXWSSettingController::~VXWSSettingController() = default;

void VXWSSettingController::loadView()
{
    titleLabel_ = rowkit::dark::mainLabel(this, VXLocalized("SoftwareUpgrade"));
    // A version placeholder reads the same in every language.
    versionValueField_ = rowkit::dark::subLabel(this, QStringLiteral("0.0.0"));
    versionValueField_->setFont(VXFont::systemFont(14));
    // Skipping the button leaves checkButton_ null, which makes layoutView hang the name block
    // directly below the version.
    if (!checkHidden_) {
        checkButton_ = rowkit::dark::wideButton(this, VXLocalized("CheckingNewVersion"), [this](VXCommitButton*) {
            if (VXWSSettingControllerDelegate* delegate = delegate_.get()) {
                delegate->wsSettingButton();
            }
        });
    }
    if (!nameHidden_) {
        nameLabel_ = rowkit::dark::mainLabel(this, VXLocalized("Device_Name"));
        nameValueField_ = new QLineEdit(this);
        nameValueField_->setFrame(false);
        nameValueField_->setFont(VXFont::systemFont(14));
        // The clear base lets the panel's background show through the field, so the text colour
        // has to be set to match the dark panel too.
        QPalette palette = nameValueField_->palette();
        palette.setColor(QPalette::Base, VXColor::clearColor());
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::PlaceholderText, VXColor::colorWithHex(rowkit::dark::kSubLabelColor));
        nameValueField_->setPalette(palette);
        nameValueField_->setPlaceholderText(VXLocalized("PleaseEnterName"));
        // Device names are Latin text: the field takes no input-method composition.
        nameValueField_->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Only a click focuses the field; tabbing passes over it.
        nameValueField_->setFocusPolicy(Qt::ClickFocus);
        underline_ = new QWidget(this);
        // A plain QWidget paints its Window colour only with this switched on; without it the line
        // would not show.
        underline_->setAutoFillBackground(true);
        QPalette linePalette = underline_->palette();
        linePalette.setColor(QPalette::Window, VXColor::colorWithHex(0x636363));
        underline_->setPalette(linePalette);
        saveButton_ = rowkit::dark::wideButton(this, VXLocalized("SaveChanges"), [this](VXCommitButton*) {
            if (VXWSSettingControllerDelegate* delegate = delegate_.get()) {
                delegate->saveName(nameValueField_->text());
            }
        });
    }
}

void VXWSSettingController::layoutView()
{
    using namespace rowkit;
    const int width = this->width();
    placeLabel(titleLabel_, 36);
    placeLabel(versionValueField_, bottomOf(titleLabel_) + 12);
    const QWidget* above = versionValueField_;
    if (checkButton_ != nullptr) {
        placeAcross(checkButton_, bottomOf(versionValueField_) + 16, 36, width);
        above = checkButton_;
    }
    // The four name controls are built together, so a null label means none of them exists.
    if (nameLabel_ == nullptr) {
        return;
    }
    placeLabel(nameLabel_, bottomOf(above) + 40);
    placeAcross(nameValueField_, bottomOf(nameLabel_) + 12, 20, width);
    placeAcross(underline_, bottomOf(nameValueField_) + 1, 2, width);
    placeAcross(saveButton_, bottomOf(underline_) + 16, 36, width);
}

void VXWSSettingController::setVer(const QString& version)
{
    if (versionValueField_ == nullptr) {
        return;
    }
    // Both placeholders are filled in one call, so a percent sign in the version is not taken for
    // a placeholder. Where the localized word is "Version", 1.2.3 shows as "Version: V1.2.3".
    versionValueField_->setText(QStringLiteral("%1: V%2").arg(VXLocalized("Version"), version));
    versionValueField_->adjustSize();
}

void VXWSSettingController::setName(const QString& name)
{
    // A name that arrives before the field is built is dropped, not kept for later.
    if (nameValueField_ != nullptr) {
        nameValueField_->setText(name);
    }
}
