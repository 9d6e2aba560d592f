#pragma once

#include <QWidget>

#include <functional>

class VXButton;

// One row of a pop-up button's menu: a 32-point-high VXButton filling the row, white with dark
// text, 0xE9F4FF under the mouse, and 0xE9F4FF with blue text when it is the chosen entry.
class VXPopUpItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 32;

    explicit VXPopUpItemView(const QString& title = QString(), QWidget* parent = nullptr);
    static VXPopUpItemView* viewWithTitle(const QString& title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    VXButton* button() const { return button_; }

    // Marks the row chosen (and clears its hover look) unless it already is.
    void itemSelected();
    // Clears the chosen look (and the hover look) when set.
    void itemDeselected();

    // Runs when the row is clicked: closes the menu and, unless the row is already chosen, chooses
    // it (the owner's choice runs first, then the row takes the chosen look).
    void setChooseHandler(std::function<void()> closeMenu, std::function<void()> choose);
    void buttonClicked();

private:
    QString title_;
    VXButton* button_ = nullptr;
    std::function<void()> closeMenu_;
    std::function<void()> choose_;
};
