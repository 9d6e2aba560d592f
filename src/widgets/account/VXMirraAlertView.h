#pragma once

#include "widgets/modal/VXPopUpBaseView.h"

#include <QPixmap>
#include <QPointer>

#include <functional>

class VXButton;
class VXTesselTextField;

// The modal notice of the account and upgrade screens: an overlay that covers a view (as a rule
// the root view controller's), dims it (#0B0B0B at alpha 0.5) and shows a white panel of the size
// the caller gives: a bold title at its top left, a close mark at its top right, a thin line under
// the title, a body in the middle (a message, an image over a message, or any view), and a cancel
// and a confirm button side by side at the bottom (185 points together, centred).
//
// Titles given are looked up in the language tables (a finished text shows unchanged); messages
// are shown as they are, as plain text. It is a modal pop-up (VXPopUpBaseView): clicks outside the
// panel reach nothing underneath, and the panel shakes (5 degrees each way, three times in 0.3 s).
//
// Closing (cancel, the close mark, or confirm without a confirmCanCloseBlock) removes the alert
// first and then runs the matching closure; a removed alert is deleted unless the owner turned
// Qt::WA_DeleteOnClose off to show it again. With a confirmCanCloseBlock, confirm runs only that
// block and the alert stays.
//
// Threads: main thread only.
class VXMirraAlertView : public VXPopUpBaseView {
    Q_OBJECT
public:
    using Block = std::function<void()>;
    static constexpr int kButtonPairWidth = 185;
    static constexpr int kButtonWidth = 89;
    static constexpr int kButtonHeight = 32;

    VXMirraAlertView(QSizeF size, const QString& title, const QString& message, QWidget* parent = nullptr);
    VXMirraAlertView(QSizeF size, const QString& title, const QString& message, const QPixmap& image,
                     QWidget* parent = nullptr);
    // Takes over `customView` as the body; its size is its own.
    VXMirraAlertView(QSizeF size, const QString& title, QWidget* customView, QWidget* parent = nullptr);

    // Shows the alert over the root view controller's view (nothing without one).
    void show();
    void showInView(QWidget* view);
    void cancleAction();
    void confirmAction();
    void setConfirmEnable(bool enabled);
    // A notice: the cancel button goes and the confirm button stands alone in the middle.
    void setConfirmOnly();
    void beginShakeAnimation() { shakeCard(); }

    VXButton* confirmBtn() const { return confirmBtn_.data(); }
    VXButton* cancleBtn() const { return cancleBtn_.data(); }
    QWidget* alerView() const { return alerView_; }
    QWidget* body() const { return body_; }
    VXButton* closeMark() const { return closeMark_; }
    VXTesselTextField* titleField() const { return titleField_; }
    QSizeF alertSize() const { return alertSize_; }

    void setConfirmBlock(Block block) { confirmBlock_ = std::move(block); }
    void setConfirmCanCloseBlock(Block block) { confirmCanCloseBlock_ = std::move(block); }
    void setCancleBlock(Block block) { cancleBlock_ = std::move(block); }

protected:
    // Cancel and confirm (a notice: confirm alone); Return confirms, Escape cancels.
    VXModalKeyboard::Buttons keyboardButtons() const override;

private:
    // The defaults, then the caller's title and size.
    void setNomalValue(QSizeF size, const QString& title);
    static VXTesselTextField* messageWidget(const QString& message, qreal width);
    void setupAlertWithContentView(QWidget* contentView);
    void layoutPanel();
    void closeAlert();

    QSizeF alertSize_;
    QString title_;
    QString cancleTitle_;
    QString confirmTitle_;
    QWidget* alerView_ = nullptr;
    QWidget* body_ = nullptr;
    VXTesselTextField* titleField_ = nullptr;
    QWidget* line_ = nullptr;
    VXButton* closeMark_ = nullptr;
    QPointer<VXButton> confirmBtn_;
    QPointer<VXButton> cancleBtn_;
    Block confirmBlock_;
    Block confirmCanCloseBlock_;
    Block cancleBlock_;
};
