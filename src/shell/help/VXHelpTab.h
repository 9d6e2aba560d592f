#pragma once

#include "widgets/base/VXWeakDelegate.h"

#include <QList>
#include <QWidget>

class VXButton;

// Told which tab button of the help page was pressed.
class VXHelpTabDelegate {
public:
    virtual ~VXHelpTabDelegate() = default;
    virtual void helpTabSelectedIndex(int index) { (void)index; }
};

// The help page's row of four tab buttons ("UserManual", "Faqs", "AboutKestrova", "ContactUs"),
// each a quarter of the row wide (when a quarter is too narrow for a title, each button as wide as
// its title, with what is left shared out), with a grey underline under the selected one: 1 point high until
// the first press, 2 points after. Pressing a button (also the selected one) selects it alone and
// tells the delegate its index.
//
// Threads: main thread only.
class VXHelpTab : public QWidget {
    Q_OBJECT
public:
    static inline constexpr const char* kTitleKeys[] = {"UserManual", "Faqs", "AboutKestrova", "ContactUs"};
    static constexpr int kButtonCount = 4;

    explicit VXHelpTab(QWidget* parent = nullptr);

    void setDelegate(VXHelpTabDelegate* delegate) { delegate_.set(delegate); }
    VXHelpTabDelegate* delegate() const { return delegate_.get(); }
    // Builds the buttons and the underline.
    void setup();
    void buttonPressed(VXButton* button);

    const QList<VXButton*>& buttons() const { return buttons_; }
    QWidget* sliderView() const { return sliderView_; }
    int selectedIndex() const;
    // The row width the buttons' titles need (after setup): a quarter of it for the widest title,
    // or, when that is more, the titles side by side.
    int widthForTitles() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    // The width title `index` needs, with room on both sides.
    int titleWidth(int index) const;

    QList<VXButton*> buttons_;
    QWidget* sliderView_ = nullptr;
    int underlineIndex_ = 0;
    int underlineHeight_ = 1;
    VXWeakDelegate<VXHelpTabDelegate> delegate_;
};
