#pragma once

#include "support/VXSupportSettings.h"
#include "widgets/base/VXBaseViewController.h"

class QLabel;
class VXCommitButton;

// The help window's contact page, on the help window's light grey (VXHelpPageStyle): "SupportEmail" followed directly
// by the help window's support address, and a large button that opens the maker's web site. Each is there only when
// the deployment's settings name its address; with neither, the label says that contact details are not available in
// this installation ("ContactNotAvailable").
//
// Threads: main thread only.
class VXContactController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kLabelLeft = 60;
    static constexpr int kLabelTop = 80;
    static constexpr int kButtonWidth = 360;
    static constexpr int kButtonHeight = 48;
    static constexpr int kButtonBottom = 96;

    explicit VXContactController(VXSupportSettings settings, QWidget* parent = nullptr);

    void loadView();
    void more();
    QLabel* emailLabel() const { return emailLabel_; }
    VXCommitButton* websiteButton() const { return websiteButton_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    VXSupportSettings settings_;
    QLabel* emailLabel_ = nullptr;
    VXCommitButton* websiteButton_ = nullptr;
};
