#pragma once

#include "account/legacy/VXLegacyAccountPage.h"
#include "shell/home/VXHomePages.h"

#include <QList>

class QStackedWidget;
class VXLogInController;
class VXPersonalController;
class VXRegisteredController;
class VXResetPwdController;

// The earlier account section: a 1138 × 720 container showing one of its four pages at a time
// (0 login, 1 registration, 2 password reset, 3 personal page), all built once with it and kept
// while it lives. It shows the login page first.
//
// The pages move between each other through the home controller's current page, so the container
// works only as the page of the selected home tab. Whoever shows it sets `fromTabIndex` (the tab
// to go back to) and then selects page 3 when a token is stored, else page 0; selecting page 0 or
// 3 hands `fromTabIndex` on to that page.
//
// Threads: main thread only.
class VXUserController : public VXBaseViewController, public VXSubPageSelectable, public VXFromTabIndexTaking {
    Q_OBJECT
public:
    static constexpr int kPageCount = 4;

    explicit VXUserController(VXLegacyAccountServices services = {}, QWidget* parent = nullptr);

    std::int64_t selectedIndex() const { return selectedIndex_; }
    // Indexes outside 0 to 3 are ignored.
    void setSelectedIndex(int index) override;
    std::int64_t fromTabIndex() const override { return fromTabIndex_; }
    void setFromTabIndex(std::int64_t index) override { fromTabIndex_ = index; }

    QStackedWidget* tabView() const { return tabView_; }
    const QList<QWidget*>& controllers() const { return controllers_; }
    VXLogInController* loginPage() const;
    VXRegisteredController* registrationPage() const;
    VXResetPwdController* resetPage() const;
    VXPersonalController* personalPage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::int64_t selectedIndex_ = 0;
    std::int64_t fromTabIndex_ = 0;
    QStackedWidget* tabView_ = nullptr;
    QList<QWidget*> controllers_;
};
