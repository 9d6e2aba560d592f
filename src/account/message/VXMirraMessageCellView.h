#pragma once

#include "account/message/VXMessageModel.h"

#include <QWidget>

#include <cstdint>

class VXMessageBadge;
class VXMessageTextField;

// One row of the message list, 74 high: the kind badge and the title on the first line, the body
// (its line breaks removed, cut after what fits) and the time on the second, a thin separator at
// the bottom.
//
// The badge reads "Product Activitie" (so written, never translated) in orange for product
// activities (kind 2) and the localised "System_message" in blue for every other kind; it is as
// wide as its text plus 20. A cell is reused for other rows: every setModel() sets all texts, the
// badge and its width anew, and an empty field shows nothing, never a placeholder.
//
// Threads: main thread only.
class VXMirraMessageCellView : public QWidget {
    Q_OBJECT
public:
    static inline constexpr char kIdentifier[] = "VXMirraMessageCellView";
    static inline constexpr char kProductActivityText[] = "Product Activitie";
    static inline constexpr char kSystemMessageKey[] = "System_message";
    static constexpr int kRowHeight = 74;
    static constexpr int kBadgeLeft = 22;
    static constexpr int kBadgeTop = 16;
    static constexpr int kBadgeHeight = 20;
    static constexpr int kInitialBadgeWidth = 64;
    static constexpr int kBadgePadding = 20;
    static constexpr int kTimeWidth = 130;

    // The badge's look for a kind of message.
    struct BadgeStyle {
        QString text;
        std::uint32_t background = 0;
        std::uint32_t textColor = 0;
    };
    static BadgeStyle badgeStyle(std::uint64_t type);

    explicit VXMirraMessageCellView(QWidget* parent = nullptr);

    const VXMessageModel& model() const { return model_; }
    void setModel(const VXMessageModel& model);

    VXMessageBadge* type() const { return type_; }
    VXMessageTextField* title() const { return title_; }
    VXMessageTextField* detai() const { return detai_; }
    VXMessageTextField* time() const { return time_; }
    QWidget* separator() const { return line_; }

    // Places the parts for the current size (also done on every resize and setModel()).
    void layoutParts();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VXMessageModel model_;
    qreal badgeWidth_ = kInitialBadgeWidth;
    VXMessageBadge* type_ = nullptr;
    VXMessageTextField* title_ = nullptr;
    VXMessageTextField* detai_ = nullptr;
    VXMessageTextField* time_ = nullptr;
    QWidget* line_ = nullptr;
};
