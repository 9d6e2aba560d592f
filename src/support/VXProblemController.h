#pragma once

#include "widgets/base/VXBaseViewController.h"

#include <QList>

class QLabel;
class QScrollArea;

// The help window's page of common problems: four questions with their answers ("Q1"…"A4"),
// dark on the help window's light grey (VXHelpPageStyle), each label as large as its text (no width
// limit), each pair 80 points below the previous one. The pairs lie on a sheet that scrolls when
// the page is smaller than they need. Texts are looked up once, when the page is
// built; they are plain text.
//
// Threads: main thread only.
class VXProblemController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kQuestionCount = 4;
    static constexpr int kPairGap = 80;
    static constexpr int kLeft = 70;
    static constexpr int kAnswerGap = 20;

    explicit VXProblemController(QWidget* parent = nullptr);

    void loadView();
    const QList<QLabel*>& questionLabels() const { return questions_; }
    const QList<QLabel*>& answerLabels() const { return answers_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* scrollArea_ = nullptr;
    QList<QLabel*> questions_;
    QList<QLabel*> answers_;
};
