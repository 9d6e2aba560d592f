#pragma once

#include "widgets/base/VXWeakDelegate.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class VXTesselImgTextButton;

// Told which tab of a title tab bar was chosen (optional).
class VXMirraTitleTabbarDelegate {
public:
    virtual ~VXMirraTitleTabbarDelegate() = default;
    virtual void titleTabBarSelectedIndex(int index) { (void)index; }
};

// The row of text tabs over the login, registration, personal and support pages: titles (looked
// up in the language tables) in the medium-weight system font of 2 × fontSize points, the selected
// one in the selected colour with a short index line under it, and an optional thin grey line
// under the whole row. The first tab starts leftInsert from the left edge and each next one
// buttonsMargin after the previous; tabs are as wide as their titles and tagged index + 100.
//
// Choosing a tab (also the selected one) selects it and tells the delegate; the bar reports index 0
// while it is being built when a delegate was given then. The owner sizes and places the bar.
//
// Threads: main thread only.
class VXMirraTitleTabbar : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kDefaultFontSize = 18;
    static constexpr qreal kDefaultIndexHeight = 2;
    static constexpr qreal kDefaultLeftInsert = 28;
    static constexpr qreal kDefaultTopInsert = 25;
    static constexpr qreal kDefaultButtonsMargin = 49;
    static constexpr int kTagOffset = 100;

    // Titles, size, index line, bottom line and delegate.
    static VXMirraTitleTabbar* titleTabbar(const QStringList& titles, qreal fontSize, qreal indexLineHeight,
                                           bool showBottomLine, VXMirraTitleTabbarDelegate* delegate,
                                           QWidget* parent = nullptr);
    // Titles, size, colours and index line; no delegate, the bottom line shown.
    static VXMirraTitleTabbar* titleTabbarWithColors(const QStringList& titles, qreal fontSize,
                                                     const QColor& normalColor, const QColor& selectedColor,
                                                     qreal indexLineHeight, QWidget* parent = nullptr);
    // Titles, size and insets (each replaces its default only when it is not 0), bottom line and
    // delegate.
    static VXMirraTitleTabbar* titleTabbarWithInsets(const QStringList& titles, qreal fontSize, qreal leftInsert,
                                                     qreal buttonsMargin, qreal topInsert, bool showBottomLine,
                                                     VXMirraTitleTabbarDelegate* delegate, QWidget* parent = nullptr);

    void setDelegate(VXMirraTitleTabbarDelegate* delegate) { delegate_.set(delegate); }
    VXMirraTitleTabbarDelegate* delegate() const { return delegate_.get(); }

    // The action of every tab.
    void buttonAction(VXTesselImgTextButton* tab);
    // As a click on the tab with that index.
    void setSelectIndex(int index);

    QList<VXTesselImgTextButton*> tabs() const { return tabs_; }
    VXTesselImgTextButton* selectedBtn() const { return selectedBtn_.data(); }
    QWidget* indexView() const { return indexView_; }
    QWidget* bottomLine() const { return bottomLine_; }
    qreal fontSize() const { return fontSize_; }
    qreal leftInsert() const { return leftInsert_; }
    qreal buttonsMargin() const { return buttonsMargin_; }
    // Moves the tabs closer together or further apart (a page that needs room at the bar's end).
    void setButtonsMargin(qreal margin);
    qreal topInsert() const { return topInsert_; }
    QColor nomalColor() const { return nomalColor_; }
    QColor selectedColor() const { return selectedColor_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit VXMirraTitleTabbar(QWidget* parent);
    void setup();
    void layoutParts();

    QStringList titles_;
    qreal fontSize_ = kDefaultFontSize;
    QColor nomalColor_;
    QColor selectedColor_;
    qreal indexHeight_ = kDefaultIndexHeight;
    qreal leftInsert_ = kDefaultLeftInsert;
    qreal topInsert_ = kDefaultTopInsert;
    qreal buttonsMargin_ = kDefaultButtonsMargin;
    bool showBottomLine_ = true;
    QList<VXTesselImgTextButton*> tabs_;
    QPointer<VXTesselImgTextButton> selectedBtn_;
    QWidget* indexView_ = nullptr;
    QWidget* bottomLine_ = nullptr;
    VXWeakDelegate<VXMirraTitleTabbarDelegate> delegate_;
};
