/*
 * Fills the shared product grid from a fixed table and acts as the grid's data source. The
 * constructor creates the grid, copies the model names into dataArr_ and only then asks for a
 * reload. The grid's questions about counts and cells are answered from dataArr_, while headers
 * read their icon and title key from sections(), so both must keep the same section order.
 */
#include "support/VXMirraDeviceSuitView.h"

#include "foundation/language/VXLanguageManager.h"
#include "support/VXDeviceSuitItem.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"

namespace {
// The header title's font parameter: 14 points on screen.
constexpr qreal kHeaderFont = 7;
} // namespace

const std::array<VXMirraDeviceSuitView::Section, 4>& VXMirraDeviceSuitView::sections()
{
    // A section's position here is its index in the data source calls. The header's array size and
    // that of dataArr_ are both 4 and must change together with this table.
    static const std::array<Section, 4> table = {{
        {"support_camera",
         "Camera_Type",
         {QStringLiteral("Quasra"),   QStringLiteral("W320"),       QStringLiteral("W340 pro"),
          QStringLiteral("Borealis"), QStringLiteral("W330"),       QStringLiteral("W330L"),
          QStringLiteral("W310"),     QStringLiteral("W315"),       QStringLiteral("W325"),
          QStringLiteral("W350"),     QStringLiteral("Roomorb"),    QStringLiteral("Y410"),
          QStringLiteral("W320 2K"),  QStringLiteral("W320 4K"),    QStringLiteral("Roomorb Pro Kit"),
          QStringLiteral("W172"),     QStringLiteral("W320 AF"),    QStringLiteral("Quasra 4K"),
          QStringLiteral("W310 4K"),  QStringLiteral("W340Pro 4K"), QStringLiteral("W110"),
          QStringLiteral("W110 2K"),  QStringLiteral("W110 4K")}},
        {"support_mic",
         "Microphone_Type",
         {QStringLiteral("Q10"), QStringLiteral("Q14"), QStringLiteral("Q18"), QStringLiteral("Q14 Max"),
          QStringLiteral("Selka"), QStringLiteral("Selka Lite"), QStringLiteral("Q13A"), QStringLiteral("Q17"),
          QStringLiteral("Q10 Plus"), QStringLiteral("Selka Plus")}},
        {"support_audio",
         "Earphone_Type",
         {QStringLiteral("ES20"), QStringLiteral("ES25"), QStringLiteral("ES18"), QStringLiteral("ES15")}},
        {"support_usb", "Fittings_Type", {QStringLiteral("Hushkey"), QStringLiteral("X30"), QStringLiteral("X20")}},
    }};
    return table;
}

VXMirraDeviceSuitView::VXMirraDeviceSuitView(ImageLoader* images, QWidget* parent) : QWidget(parent), images_(images)
{
    setObjectName(QStringLiteral("deviceSuitView"));
    setup();
    for (std::size_t section = 0; section < dataArr_.size(); ++section) {
        dataArr_[section] = sections()[section].models;
    }
    // Needed after the copy: the grid got its data source in setup(), when each section was still
    // empty.
    collectionView_->reloadData();
}

void VXMirraDeviceSuitView::setup()
{
    // A null loader is passed on as it is; each cell then falls back to the shared one.
    collectionView_ = VXDeviceSuitItem::makeGrid(images_, this);
    collectionView_->setDataSource(this);
    collectionView_->setGeometry(rect());
}

int VXMirraDeviceSuitView::numberOfSections() const
{
    return static_cast<int>(dataArr_.size());
}

int VXMirraDeviceSuitView::numberOfItemsInSection(int section) const
{
    // Section must be 0 to 3, as there is no range check; section 3, for example, answers 3 for
    // its three accessories.
    return static_cast<int>(dataArr_[static_cast<std::size_t>(section)].size());
}

void VXMirraDeviceSuitView::configureItem(QWidget* item, int section, int index)
{
    // A widget of another class is left untouched.
    if (auto* cell = qobject_cast<VXDeviceSuitItem*>(item)) {
        // The built-in list has no pictures: every cell keeps the placeholder.
        cell->setDevice(dataArr_[static_cast<std::size_t>(section)].at(index));
    }
}

void VXMirraDeviceSuitView::configureHeader(QWidget* header, int section)
{
    // A header can be configured more than once, so its former icon and title are deleted first;
    // otherwise the new ones would lie on top of them. findChildren() returns a list of its own,
    // so deleting while walking it is sound.
    for (QWidget* child : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    const Section& entry = sections()[static_cast<std::size_t>(section)];
    auto* icon = new VXImageView(
        VXImage::imageNamedAutoSize(QLatin1String(entry.icon), QSizeF(kIconWidth, kIconHeight)), header);
    icon->setObjectName(QStringLiteral("headerIcon"));
    VXTesselTextField* field =
        VXTesselTextField::getTextFieldWithFont(kHeaderFont, VXColor::colorWithHex(0x282D30), 0, 0, QColor(), QString(),
                                                QColor(), icon, nullptr, VXTesselTextField::Plain, header);
    field->setObjectName(QStringLiteral("headerTitle"));
    field->textField()->setEditable(false);
    // Together with the switched-off editing, this keeps the title from reacting to clicks as a
    // text field would.
    field->textField()->setAttribute(Qt::WA_TransparentForMouseEvents);
    field->setStringValue(VXLocalized(entry.titleKey));
    field->setGeometry(kHeaderFieldLeft, kHeaderFieldTop, kHeaderFieldWidth, kHeaderFieldHeight);
    // Centres the icon in the field's height: (20 − 18) / 2 leaves 1 above it.
    icon->setGeometry(0, (kHeaderFieldHeight - kIconHeight) / 2, kIconWidth, kIconHeight);
    // Qt keeps a child added to an already visible parent hidden until it is shown, which is the
    // case when a header on screen is configured again.
    field->show();
}

void VXMirraDeviceSuitView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid is in no layout, so it follows the view's size only through this call.
    collectionView_->setGeometry(rect());
}
