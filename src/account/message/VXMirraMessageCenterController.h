#pragma once

#include "account/message/VXMessageCenterServices.h"
#include "widgets/base/VXBaseViewController.h"

class VXMirraMessageView;

// The message centre tab: a white 1138 × 720 page holding the message view over its whole area.
// Each time the tab is about to be shown, the view loads the list again; nothing else loads it.
//
// Threads: main thread only.
class VXMirraMessageCenterController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kViewWidth = 1138;
    static constexpr int kViewHeight = 720;

    explicit VXMirraMessageCenterController(VXMessageCenterServices services = {}, QWidget* parent = nullptr);

    VXMirraMessageView* msgView() const { return msgView_; }
    // Reloads the list (also run whenever the page is shown).
    void viewWillAppear();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    VXMirraMessageView* msgView_ = nullptr;
};
