#pragma once

#include "camera/panels/VXPanelController.h"
#include "widgets/base/VXWeakDelegate.h"

class QLabel;
class QLineEdit;
class VXCommitButton;

// What the settings tab reports to its page.
class VXWSSettingControllerDelegate {
public:
    virtual ~VXWSSettingControllerDelegate() = default;
    // The update-check button was clicked.
    virtual void wsSettingButton() = 0;
    // The Save button was clicked; `name` is the field's text exactly as typed (possibly empty).
    virtual void saveName(const QString& name) = 0;
};

// The settings tab of the older self-contained webcam page: the camera's firmware version with a
// button that starts the update check, and a field to rename the camera with a Save button. The
// page fills in the version and the name from the camera's replies; the panel hands the two
// button presses to the delegate and keeps nothing but its two text fields.
//
// The controls are built the first time the view is asked for (view(), or showing the panel);
// checkHidden and nameHidden are read only then.
//
// Threads: main thread only.
class VXWSSettingController : public VXPanelController {
    Q_OBJECT
public:
    explicit VXWSSettingController(QWidget* parent = nullptr);
    ~VXWSSettingController() override;

    VXWSSettingControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VXWSSettingControllerDelegate* delegate) { delegate_.set(delegate); }
    bool checkHidden() const { return checkHidden_; }
    void setCheckHidden(bool hidden) { checkHidden_ = hidden; }
    bool nameHidden() const { return nameHidden_; }
    void setNameHidden(bool hidden) { nameHidden_ = hidden; }

    // Shows "<Version>V<version>".
    void setVer(const QString& version);
    // Puts the camera's name into the field, replacing what the user typed.
    void setName(const QString& name);

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* versionValueField() const { return versionValueField_; }
    VXCommitButton* checkButton() const { return checkButton_; }
    QLabel* nameLabel() const { return nameLabel_; }
    QLineEdit* nameValueField() const { return nameValueField_; }
    QWidget* underline() const { return underline_; }
    VXCommitButton* saveButton() const { return saveButton_; }

protected:
    void loadView() override;
    void layoutView() override;

private:
    VXWeakDelegate<VXWSSettingControllerDelegate> delegate_;
    bool checkHidden_ = false;
    bool nameHidden_ = false;
    QLabel* titleLabel_ = nullptr;
    QLabel* versionValueField_ = nullptr;
    VXCommitButton* checkButton_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameValueField_ = nullptr;
    QWidget* underline_ = nullptr;
    VXCommitButton* saveButton_ = nullptr;
};
