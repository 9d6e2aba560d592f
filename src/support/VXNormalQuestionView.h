#pragma once

#include "support/VXSupportSettings.h"

#include <QList>
#include <QWidget>

class QLabel;
class VXTesselImgTextButton;

// The "Faqs" tab of the support centre: four questions with their answers ("FAQs_Q1"…"FAQs_A4"),
// stacked from the top, each wrapping within the view's width less 24 points a side and pushing
// the next pair down, and at the bottom a link to the maker's FAQ page. Texts are looked up once,
// when the view is built; they are plain text.
//
// Threads: main thread only.
class VXNormalQuestionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQuestionCount = 4;
    static constexpr int kMargin = 24;
    static constexpr int kAnswerGap = 8;
    static constexpr int kLinkBottom = 30;
    static constexpr int kPreferredTextWidth = 772;
    static inline constexpr char kFaqPath[] = "/pages/product-faq";

    explicit VXNormalQuestionView(VXSupportSettings settings, QWidget* parent = nullptr);

    void setup();
    void otherQuestionBtnClick();
    // A wrapping plain-text label.
    QLabel* faqLabelWithText(const QString& text, const QFont& font, const QColor& textColor);

    const QList<QLabel*>& questionLabels() const { return questions_; }
    const QList<QLabel*>& answerLabels() const { return answers_; }
    VXTesselImgTextButton* linkButton() const { return linkButton_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    VXSupportSettings settings_;
    QList<QLabel*> questions_;
    QList<QLabel*> answers_;
    VXTesselImgTextButton* linkButton_ = nullptr;
};
