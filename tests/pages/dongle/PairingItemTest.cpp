// The list row of the adapter pages: its parts and the look of each status.
#include "pages/dongle/VXBTPairingItem.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// What a status looks like from outside: the two status views, whether the spinner turns, and the
// image name, which is empty when there is none.
struct Look {
    bool spinnerShown;
    bool spinnerTurning;
    bool imageShown;
    const char* image;
};

void expectLook(const VXBTPairingItem& item, const Look& look)
{
    // The row itself is never shown in most tests, so isVisible() would be false throughout.
    // isVisibleTo() tells whether the view would show once the row does.
    EXPECT_EQ(item.indicator()->isVisibleTo(&item), look.spinnerShown);
    EXPECT_EQ(item.indicator()->isAnimating(), look.spinnerTurning);
    EXPECT_EQ(item.connectedIV()->isVisibleTo(&item), look.imageShown);
    EXPECT_EQ(item.statusImage(), QString::fromLatin1(look.image));
}

constexpr Look kIdle{false, false, false, ""};
// The image and the turning spinner show together while pairing.
constexpr Look kConnecting{true, true, true, "dongle_bt_connect"};
constexpr Look kConnected{false, false, true, "dongle_bt_succeed"};

} // namespace

TEST(PairingItem, AFreshItemShowsTheIconAndTheNameOnly)
{
    VXBTPairingItem item;
    item.resize(244, 22);
    item.setTitle(QStringLiteral("ES25"));
    expectLook(item, kIdle);
    EXPECT_FALSE(item.btIconImgV()->pixmap().isNull());
    // The icon is taller than the row: (22 - 30) / 2 = -4, so it reaches over both edges equally.
    EXPECT_EQ(item.btIconImgV()->geometry(), QRect(0, -4, 30, 30)) << "centred on a 22-point row";
    EXPECT_EQ(item.titleField()->x(), 30);
    // The status views share one frame, 2 right of the title and 2 inside the other edges.
    const QRect status = item.indicator()->geometry();
    // QRect::right() is the last column inside, so + 1 gives the edge and + 2 the gap. In the same
    // way the right end is 244 - 2 - 1 = 241.
    EXPECT_EQ(status.left(), item.titleField()->geometry().right() + 1 + 2);
    EXPECT_EQ(status.right(), 244 - 2 - 1);
    EXPECT_EQ(status.top(), 2);
    EXPECT_EQ(status.height(), 22 - 4);
    EXPECT_EQ(item.connectedIV()->geometry(), status);
}

TEST(PairingItem, EachStatusHasItsLookAndOthersChangeNothing)
{
    const struct {
        const char* what;
        // Applied in order on one row, with the look checked after the last. The values 5 and -1
        // must leave the previous look in place.
        std::vector<int> statuses;
        Look look;
    } cases[] = {
        {"connecting", {1}, kConnecting},
        {"connecting, then idle again", {1, 0}, kIdle},
        {"connected", {1, 2}, kConnected},
        {"an unknown status after connected", {2, 5}, kConnected},
        {"an unknown status after connecting", {1, -1}, kConnecting},
        {"connected, then idle", {2, 0}, kIdle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VXBTPairingItem item;
        item.resize(244, 30);
        for (int status : c.statuses) item.setStatus(status);
        expectLook(item, c.look);
    }
}

TEST(PairingItem, AnEmptyTitleAndSelectionChangeNoLook)
{
    QListWidget list;
    auto* row = new QListWidgetItem(&list);
    auto* item = new VXBTPairingItem;
    item->setTitle(QString());
    item->setStatus(2);
    // The list takes ownership of the row widget here, so nothing in the test deletes it.
    list.setItemWidget(row, item);
    list.setCurrentItem(row);
    EXPECT_TRUE(item->title().isEmpty());
    expectLook(*item, kConnected);
    // The status image is drawn above the spinner.
    item->setStatus(1);
    const QObjectList& children = item->children();
    // Qt paints siblings in child order, so the later child lies on top.
    EXPECT_GT(children.indexOf(item->connectedIV()), children.indexOf(item->indicator()));
}
