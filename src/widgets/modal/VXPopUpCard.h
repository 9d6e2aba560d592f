#pragma once

#include <QWidget>

#include <functional>

// The white rounded card of the modal pop-ups. It lays its parts out through a callback each time
// its size changes.
class VXPopUpCard : public QWidget {
    Q_OBJECT
public:
    explicit VXPopUpCard(QWidget* parent = nullptr);
    void setLayoutCallback(std::function<void()> callback) { layout_ = std::move(callback); }
    qreal cornerRadius() const { return radius_; }
    void setCornerRadius(qreal radius) { radius_ = radius; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> layout_;
    qreal radius_ = 4;
};
