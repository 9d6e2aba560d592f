#include "support/VXProblemController.h"

#include "foundation/language/VXLanguageManager.h"
#include "support/VXHelpPageStyle.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>

VXProblemController::VXProblemController(QWidget* parent) : VXBaseViewController(parent)
{
    loadView();
}

void VXProblemController::loadView()
{
    setObjectName(QStringLiteral("problemPage"));
    VXHelpPageStyle::applyBackground(this);
    // The pairs lie at fixed places on a sheet that scrolls: in a window smaller than the sheet
    // every answer can still be scrolled to.
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    // The view beyond the sheet (a window taller than the questions) is painted as the page.
    VXHelpPageStyle::applyBackground(scrollArea_);
    VXHelpPageStyle::applyBackground(scrollArea_->viewport());
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("problemSheet"));
    int anchorY = kPairGap;
    for (int n = 1; n <= kQuestionCount; ++n) {
        // "Q1"…"Q4" and "A1"…"A4".
        const QString questionKey = QStringLiteral("Q%1").arg(n);
        const QString answerKey = QStringLiteral("A%1").arg(n);
        QLabel* question =
            new VXPlainLabel(VXLanguageManager::manager().localStringbyKey(questionKey), VXFont::boldSystemFont(16),
                             VXColor::colorWithHex(VXHelpPageStyle::kQuestionColor), sheet);
        QLabel* answer =
            new VXPlainLabel(VXLanguageManager::manager().localStringbyKey(answerKey), VXFont::systemFont(16),
                             VXColor::colorWithHex(VXHelpPageStyle::kAnswerColor), sheet);
        // The question is centred on its anchor line; the next anchor lies 80 below the answer.
        const QSize questionSize = question->sizeHint();
        question->setGeometry(kLeft, anchorY - questionSize.height() / 2, questionSize.width(), questionSize.height());
        const QSize answerSize = answer->sizeHint();
        answer->setGeometry(kLeft, question->geometry().bottom() + 1 + kAnswerGap, answerSize.width(),
                            answerSize.height());
        anchorY = answer->geometry().bottom() + 1 + kPairGap;
        questions_.append(question);
        answers_.append(answer);
    }
    // The sheet is at least as large as its pairs with the page's margins around them.
    const QRect pairs = sheet->childrenRect();
    sheet->setMinimumSize(pairs.right() + 1 + kLeft, pairs.bottom() + 1 + kAnswerGap);
    scrollArea_->setWidget(sheet);
    VXHelpPageStyle::applyBackground(sheet); // the scroll area gives its sheet the plain background
    scrollArea_->setGeometry(rect());
}

void VXProblemController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    scrollArea_->setGeometry(rect());
}
