#pragma once

#include "widgets/account/VXTesselBackView.h"
#include "widgets/account/VXTesselCategoryView.h"
#include "widgets/account/VXTesselTextField.h"

#include <QPointer>
#include <QStringList>

class VXTesselImgTextButton;

// The phone-number entry of the account forms: a phone icon, a button with the chosen calling code
// ("+86" and a down arrow), a thin separator and the number entry. The button opens a drop-down of
// nine calling codes under the widget; picking one makes it the calling code, a click anywhere
// else in the window closes the list.
//
// The calling code starts as the one stored for the user, else "86" (a stored code that is not in
// the list is kept and shown). The number is not checked here.
//
// The list lies on an invisible backdrop that covers the content view of the widget's own window
// (given explicitly, never "the active window", which may not exist offscreen), made on the first
// opening and removed with the widget.
//
// Threads: main thread only.
class VXTesselMobileInputView : public VXTesselTextField {
    Q_OBJECT
public:
    static inline constexpr char kDefaultCname[] = "86";
    static constexpr int kContainerWidth = 80;
    static constexpr int kListWidth = 120;
    static constexpr int kListBottomInset = 9;

    explicit VXTesselMobileInputView(QWidget* parent = nullptr);
    ~VXTesselMobileInputView() override;

    // The number typed; setStringValue() with a null text empties it.
    QString stringValue() const;
    void setStringValue(const QString& text);
    // Also marks the number entry's own border, which covers the widget's.
    void showErrorViewWithText(const QString& text);

    QString curreentCname() const { return curreentCname_; }
    void setCurreentCname(const QString& cname) { curreentCname_ = cname; }
    // "+" and the calling code.
    QString showCname() const;

    // The codes offered, in list order, and as the list shows them.
    static QStringList cnameArr();
    static QStringList cnameShowArr();

    // Opens the list when closed, closes it when open.
    void mobileBtnClick();
    bool isListShown() const;

    VXTesselTextField* valueField() const { return valueField_; }
    VXTesselImgTextButton* mobileBtn() const { return mobileBtn_; }
    // Made on first use.
    VXTesselCategoryView* cnameView();
    VXTesselBackView* backView() const { return backView_.data(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadViews();
    void layoutParts();
    void placeList();
    void pick(int row);

    QString curreentCname_;
    VXTesselTextField* valueField_ = nullptr;
    QWidget* container_ = nullptr;
    QWidget* icon_ = nullptr;
    QWidget* separator_ = nullptr;
    VXTesselImgTextButton* mobileBtn_ = nullptr;
    QPointer<VXTesselBackView> backView_;
    QPointer<VXTesselCategoryView> cnameView_;
};
