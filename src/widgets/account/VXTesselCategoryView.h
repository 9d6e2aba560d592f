#pragma once

#include "widgets/account/VXTesselBaseView.h"
#include "widgets/button/VXButton.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// The drop-down list of the settings page's language chooser and the phone input's calling codes:
// a column of full-width text rows, 32 points high, the first 9 below the top, one of them marked.
// A click on another row marks it, hides the list and reports the row's tag to the owner.
//
// Rows come from language types (setTitleArray: each row shows that language's own name, is
// tagged with the type, and the current interface language is marked at once) or from plain texts
// (setTextArray: row i tagged i). The list has no height of its own: the owner pins its bottom
// 9 points below lastView().
//
// Threads: main thread only.
class VXTesselCategoryView : public VXTesselBaseView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kTopInset = 9;
    static constexpr qreal kTitleLeftInset = 22;

    explicit VXTesselCategoryView(QWidget* parent = nullptr);

    QList<int> titleArray() const { return titleArray_; }
    void setTitleArray(const QList<int>& languageTypes);
    QStringList textArray() const { return textArray_; }
    void setTextArray(const QStringList& texts);
    void resetView();

    // The action of every row.
    void titleBtnClick(VXButton* row);
    void setTitleClickBlock(std::function<void(int tag)> block) { titleClickBlock_ = std::move(block); }

    // The bottom row after the last rebuild; nullptr without rows.
    VXButton* lastView() const { return lastView_.data(); }
    VXButton* selectedBtn() const { return selectedBtn_.data(); }
    QList<VXButton*> rows() const;
    // The height that ends 9 points below the last row (what owners pin the list to).
    int fittingHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows();

    QList<int> titleArray_;
    QStringList textArray_;
    std::function<void(int)> titleClickBlock_;
    QPointer<VXButton> lastView_;
    QPointer<VXButton> selectedBtn_;
};
