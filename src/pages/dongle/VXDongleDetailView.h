#pragma once

#include "devices/dongle/DongleCommands.h"
#include "devices/dongle/DongleListAssembler.h"
#include "devices/dongle/VXBTModel.h"
#include "pages/VXDeviceDetailView.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class VXBTPairingItem;
class VXCommitButton;
class VXHIDDevice;
namespace platform {
class ClockTimer;
}

// The page of the X20 audio adapter (and the base of the X30/X35 page): the version line, the
// Search button and the list of the Bluetooth devices the adapter found, with pairing and the
// adapter's link state.
//
// Search empties the list and asks the adapter to search; the adapter reports each device it finds
// as a list message (fragments joined by dongle::DongleListAssembler), and each complete message
// adds an entry and enables Search again. Choosing an entry other than the chosen one resets the
// old entry, shows the new one pairing and sends one pairing command. A failed search request
// leaves the list as it was.
//
// X20 specifics: the version is the USB release number ("%x.%x"); the page reads the link state
// once when it gets the device, and polls it every 4 s from a choice until the adapter reports
// itself connected (state 3: the chosen entry shows connected, "Connected" toast, poll stops) or a
// list message completes. There is no search time-out: Search stays disabled until a list message
// completes.
//
// Threads: main thread only (replies arrive there, decoded by the family's command table).
class VXDongleDetailView : public VXFamilyDetailView<dongle::Setting> {
    Q_OBJECT
public:
    static constexpr int kMargin = 28;
    // The title's row: its top and its height while the title is one line.
    static constexpr int kTitleTop = 26;
    static constexpr int kTitleHeight = 22;
    static constexpr std::int64_t kPollMs = 4000;
    static constexpr int kItemWidth = 244;
    static constexpr int kItemHeight = 22;
    static constexpr int kConnected = 3;

    VXDongleDetailView();
    ~VXDongleDetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    // The Search button's action.
    void search();
    // The user chose the list entry at `row`.
    void selectEntry(int row);
    void startTimer();
    void endTimer();
    void refreshStatus();

    QLabel* versionValueField() const { return versionValueField_; }
    VXCommitButton* searchButton() const { return searchButton_; }
    QListWidget* collectionView() const { return collectionView_; }
    const std::vector<VXBTModel>& btList() const { return btList_; }
    std::optional<int> selectedIndex() const { return selectedIndexPath_; }
    // The item showing the entry at `row` (nullptr outside the list).
    VXBTPairingItem* item(int row) const;
    bool isPolling() const;

protected:
    void loadViews() override;
    void resizeEvent(QResizeEvent* event) override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;

    // What the two pages do differently.
    virtual int separatorGap() const { return 12; }
    virtual int searchGap() const { return 32; }
    // Extra controls on the title's row (the X30/X35 update button).
    virtual void addTitleRowControls(QLabel* title) { (void)title; }
    // Places the title's row (the title, one line high, and the controls beside it) and returns its
    // bottom edge; the title may wrap beside the controls and grow, and the rows below follow.
    virtual int layoutTitleRow(QLabel* title);
    virtual void linkStateReplied(std::int64_t state);
    // Before the search request goes out, and what its result does.
    virtual void searchWillStart() {}
    virtual void searchFailed();
    virtual void searchStarted();
    virtual void listMessageCompleted();
    // A pairing command went out (the X20 polls from now on).
    virtual void pairingStarted();

    void appendEntry(const VXBTModel& entry);
    void reloadData();
    // Empties the list and forgets the choice.
    void refreshDongleSearchList();
    void showToast(const char* key);
    // Sends through the session; nothing without one. `done` gets the result on the main thread.
    void sendToDevice(std::function<int(VXHIDDevice& device)> write, std::function<void(int)> done = {});
    void setVersionText(const QString& version);

    QLabel* titleLabel_ = nullptr;
    QLabel* versionValueField_ = nullptr;
    QWidget* separator_ = nullptr;
    VXCommitButton* searchButton_ = nullptr;
    QListWidget* collectionView_ = nullptr;
    platform::ClockTimer* timer_ = nullptr;
    std::vector<VXBTModel> btList_;
    std::optional<int> selectedIndexPath_;
    dongle::DongleListAssembler assembler_;

private:
    void layoutParts();
};
