#include "support/VXProblemController.h"

#include "foundation/language/VXLanguageManager.h"
#include "support/VXDarkPage.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"

#include <QLabel>

VXProblemController::VXProblemController(QWidget* parent) : VXBaseViewController(parent)
{
    loadView();
}

void VXProblemController::loadView()
{
    setObjectName(QStringLiteral("problemPage"));
    VXDarkPage::applyBackground(this);
    int anchorY = kPairGap;
    for (int n = 1; n <= kQuestionCount; ++n) {
        // "Q1"…"Q4" and "A1"…"A4".
        const QString questionKey = QStringLiteral("Q%1").arg(n);
        const QString answerKey = QStringLiteral("A%1").arg(n);
        QLabel* question =
            new VXPlainLabel(VXLanguageManager::manager().localStringbyKey(questionKey), VXFont::boldSystemFont(16),
                             VXColor::colorWithHex(VXDarkPage::kQuestionColor), this);
        QLabel* answer =
            new VXPlainLabel(VXLanguageManager::manager().localStringbyKey(answerKey), VXFont::systemFont(16),
                             VXColor::colorWithHex(VXDarkPage::kAnswerColor), this);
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
}
