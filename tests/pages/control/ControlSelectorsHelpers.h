#pragma once

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/popup/VXPopUpItemView.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace controltest {

// The language types the screenshots are taken in.
inline constexpr unsigned kEnglish = 0;
inline constexpr unsigned kGerman = 5;

// Picks entry `index` (counted after the title entry) with the mouse, as a user does.
inline void pick(VXPopUpButton* button, std::int64_t index)
{
    button->showMenu();
    VXPopUpItemView* row = button->itemViewAt(static_cast<int>(index + 1));
    ASSERT_NE(row, nullptr) << "no entry " << index;
    QTest::mouseClick(row->button(), Qt::LeftButton, {}, QPoint(10, 10));
}

// Every entry's title, the title entry first.
inline QStringList titles(const VXPopUpButton* button)
{
    QStringList out;
    for (int item = 0; item < button->numberOfItems(); ++item) {
        out << button->itemTitleAt(item);
    }
    return out;
}

// The empty title entry, then the texts of the keys.
inline QStringList entries(std::initializer_list<const char*> keys)
{
    QStringList out{QString()};
    for (const char* key : keys) {
        out << VXLocalized(key);
    }
    return out;
}

} // namespace controltest
