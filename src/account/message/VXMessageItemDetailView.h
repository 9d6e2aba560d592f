#pragma once

#include "account/message/VXMessageModel.h"
#include "widgets/modal/VXPopUpBaseView.h"

class QScrollArea;
class VXButton;
class VXImageView;
class VXMessageTextField;
class VXPopUpCard;

// The whole of one message, over the dimmed main window: a 480 × 310 card with the message icon,
// the title, the body with its line breaks in a scroll view, and one button ("I_know") that closes
// it. Nothing else closes it: a click outside the card shakes the card (the pop-up base).
//
// The body grows with its text (at least 384 × 100) so that a long message scrolls in its 180-high
// scroll view; texts are plain text, and an empty field shows nothing.
//
// Threads: main thread only.
class VXMessageItemDetailView : public VXPopUpBaseView {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 480;
    static constexpr int kPanelHeight = 310;
    static constexpr int kBodyWidth = 384;
    static constexpr int kBodyMinimumHeight = 100;
    static constexpr int kScrollHeight = 180;
    static inline constexpr char kIconName[] = "SystemTypeIcon";
    static inline constexpr char kButtonTitleKey[] = "I_know";

    // Builds a pop-up for `model` and shows it at once; it deletes itself when closed.
    static VXMessageItemDetailView* showWithModel(const VXMessageModel& model);

    const VXMessageModel& model() const { return model_; }
    VXPopUpCard* panel() const { return panel_; }
    VXImageView* icon() const { return icon_; }
    VXMessageTextField* title() const { return title_; }
    QScrollArea* scrollView() const { return scrollView_; }
    VXMessageTextField* body() const { return body_; }
    VXButton* button() const { return button_; }

protected:
    // Its one button: Return and Escape both close it.
    VXModalKeyboard::Buttons keyboardButtons() const override;

private:
    explicit VXMessageItemDetailView(const VXMessageModel& model);
    void buildContent();
    void layoutPanel();

    VXMessageModel model_;
    VXPopUpCard* panel_ = nullptr;
    VXImageView* icon_ = nullptr;
    VXMessageTextField* title_ = nullptr;
    QScrollArea* scrollView_ = nullptr;
    VXMessageTextField* body_ = nullptr;
    VXButton* button_ = nullptr;
};
