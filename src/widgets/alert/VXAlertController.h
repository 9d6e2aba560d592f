#pragma once

#include "widgets/base/VXBaseViewController.h"
#include "widgets/modal/VXModalKeyboard.h"

#include <QPixmap>
#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class VXButton;

// Told which alert button was pressed.
class VXAlertControllerDelegate {
public:
    virtual ~VXAlertControllerDelegate() = default;
    virtual void alertButtonsPressed(qint64 index) = 0;
    virtual void alertClosePressed() = 0;
};

// The alert's view: a dimmed backdrop that takes every click outside the card and does nothing
// with it, and a white 420 × 240 card with a heading, an optional icon, one content line and a row
// of 94 × 32 buttons (index 0 outlined, later ones filled blue), 9 apart, 24 above the bottom.
//
// Layout types: 0 plain (content 64 below the divider), 1 with the icon (content under the icon),
// anything else long text (content centred 16 above the card's middle, 30 from both sides).
//
// Keyboard (VXModalKeyboard): shown, the last button (the filled one) has the focus; Tab moves it
// along the buttons, Return presses the last one, Escape the first (Cancel, or a notice's only
// button).
//
// Threads: main thread only.
class VXAlertController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 420;
    static constexpr int kCardHeight = 240;

    VXAlertController(qint64 type, const QString& title, const QString& content, const QPixmap& image,
                      const QStringList& buttonTitles, QWidget* parent = nullptr);
    // A plain alert (layout type 0) without icon.
    VXAlertController(const QString& heading, const QString& content, const QStringList& buttonTitles,
                      QWidget* parent = nullptr);

    // The delegate is held weakly; the controller may also own a keeper that lives as long as it.
    void setDelegate(std::weak_ptr<VXAlertControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setKeeper(std::shared_ptr<void> keeper) { keeper_ = std::move(keeper); }

    qint64 type() const { return type_; }
    QString heading() const { return heading_; }
    QString content() const { return content_; }
    QStringList buttonTitles() const { return buttonTitles_; }

    QWidget* card() const { return card_; }
    VXButton* backdrop() const { return backdrop_; }
    QLabel* headingField() const { return headingField_; }
    QLabel* contentField() const { return contentField_; }
    QWidget* iconView() const { return iconView_; }
    const std::vector<VXButton*>& buttons() const { return buttons_; }

    void buttonPressed(VXButton* sender);
    void closePressed();

    // The left edge of button `index` of `count` inside the card.
    static qreal buttonLeft(int index, int count);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void loadView();
    void layoutCard();

    qint64 type_ = 0;
    QString heading_;
    QString content_;
    QStringList buttonTitles_;
    QPixmap image_;
    std::weak_ptr<VXAlertControllerDelegate> delegate_;
    std::shared_ptr<void> keeper_;
    VXButton* backdrop_ = nullptr;
    QWidget* card_ = nullptr;
    QLabel* headingField_ = nullptr;
    QLabel* contentField_ = nullptr;
    QWidget* iconView_ = nullptr;
    std::vector<VXButton*> buttons_;
    VXModalKeyboard keyboard_{[this] { return keyboardButtons(); }};
    VXModalKeyboard::Buttons keyboardButtons() const;
};
