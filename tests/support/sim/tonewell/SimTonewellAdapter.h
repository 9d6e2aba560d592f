#pragma once

#include "support/sim/tonewell/SimTonewell.h"

#include <vector>

namespace sim {

// The Tonewell-edition X30 adapter (unit 0): a SimTonewell whose version and serial number are
// scripted through report9Store(), plus the search list, pairing and link state of its Bluetooth
// side:
// - Search [9, 6, 3, 11] answers with the scripted list reports (whole reports, so a test can
//   split, lose or repeat fragments);
// - pairing [9, 6, 3, 12, 0, n, 0, n, address] keeps the address and answers with the scripted
//   acknowledgement status under command 12 (0x20 unless set; none when acknowledgements are off);
// - the link-state query [9, 6, 3, 10] answers [state, peer address] from a sequence (each query
//   takes the next state, the last repeats).
class SimTonewellAdapter : public SimTonewell {
public:
    // Answers stop before this simulator's members go.
    ~SimTonewellAdapter() override { stopAnswering(); }
    SimTonewellAdapter(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                       SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    void setSearchReports(std::vector<QByteArray> reports) { lockedStore(mutex_, searchReports_, std::move(reports)); }
    void setLinkStates(std::vector<std::uint8_t> states);
    void setPeer(const QByteArray& address) { lockedStore(mutex_, peer_, address); }
    void setPairingAcknowledged(bool on) { lockedStore(mutex_, acknowledges_, on); }
    QByteArray pairedAddress() const { return lockedCopy(mutex_, paired_); }
    int stateQueries() const { return lockedCopy(mutex_, stateQueries_); }

    // A list fragment [9, 6, 3, 11, index, total low, total high, length, payload] of 32 bytes;
    // `length` < 0: the payload's size.
    static QByteArray listFragment(int index, int total, const QByteArray& payload, int length = -1);
    // A whole list cut into fragments as the adapter sends it.
    static std::vector<QByteArray> listFragments(const QByteArray& list);
    // A list buffer: the count, then address, name length and name of each entry.
    static QByteArray list(const std::vector<std::pair<QByteArray, QByteArray>>& entries);

private:
    mutable std::mutex mutex_;
    std::vector<QByteArray> searchReports_;
    std::vector<std::uint8_t> linkStates_;
    std::size_t linkStateAt_ = 0;
    int stateQueries_ = 0;
    QByteArray peer_ = QByteArray(6, '\0');
    QByteArray paired_;
    bool acknowledges_ = true;
};

} // namespace sim
