// The account text-field widget: factories, layout, password eye, error tip, focus colour and the
// delegate's callbacks, driven through real key and focus events.
#include "widgets/account/VXTesselTextField.h"

#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"

#include "support/EventLoop.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kFocus = VXColor::colorWithHex(0x2D9DFF);
const QColor kError = VXColor::colorWithHex(0xF26060);
const QColor kGreyBorder = VXColor::colorWithHex(0xDEE1E3);

class RecordingDelegate : public VXTesselTextFieldDelegate {
public:
    QStringList events;
    std::function<void()> onEnd;
    void customTextDidChange(TesselTextField* field) override { events.append("change " + field->text()); }
    void customTextEndChange(TesselTextField* field) override
    {
        events.append("end " + field->text());
        if (onEnd) {
            onEnd();
        }
    }
};

// A shown window holding the widgets, so that focus and key events are real.
class TextFieldTest : public ::testing::Test {
protected:
    TextFieldTest()
    {
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        testsupport::processPendingEvents();
    }
    VXTesselTextField* bordered()
    {
        auto* field = VXTesselTextField::getTextFieldWithFont(7, 4, 1, QStringLiteral("Account"), &window);
        field->setGeometry(20, 20, 300, 40);
        field->show();
        return field;
    }
    void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        testsupport::processPendingEvents();
        QTest::keyClicks(field, text);
    }

    QWidget window;
};

TEST_F(TextFieldTest, FactoriesSetFontsBordersAndLayout)
{
    VXTesselTextField* field = bordered();
    EXPECT_EQ(field->textField()->font().pixelSize(), 14);
    EXPECT_EQ(field->textField()->placeholderFont().pixelSize(), 11) << "7 / 1.3 × 2 = 10.77 points";
    EXPECT_EQ(field->textField()->placeholder(), "Account") << "a key without a text shows itself";
    EXPECT_EQ(field->normalBorderColor(), kGreyBorder);
    EXPECT_EQ(field->layerStyle().borderWidth, 1);
    EXPECT_EQ(field->layerStyle().cornerRadius, 4);
    EXPECT_EQ(field->textField()->geometry(), QRect(0, 0, 300, 40)) << "no side views: edge to edge";
    field->setFieldInsertLeft(8);
    EXPECT_EQ(field->textField()->geometry(), QRect(8, 0, 284, 40));

    // A border colour without a border width is not the normal colour.
    auto* plain = VXTesselTextField::getTextFieldWithFont(7, Qt::black, 0, 0, Qt::red, QString(), QColor(), nullptr,
                                                          nullptr, VXTesselTextField::Plain, &window);
    EXPECT_FALSE(plain->normalBorderColor().isValid());

    // Side views: the field lies between them with the inset.
    auto* left = new QWidget;
    auto* right = new QWidget;
    auto* sided = VXTesselTextField::getTextFieldWithFont(7, Qt::black, 0, 0, QColor(), QString(), QColor(), left,
                                                          right, VXTesselTextField::Plain, &window);
    sided->resize(300, 40);
    sided->show();
    left->setGeometry(0, 10, 20, 20);
    right->setGeometry(270, 10, 30, 20);
    EXPECT_EQ(sided->textField()->geometry(), QRect(28, 0, 234, 40));

    auto* label = VXTesselTextField::labelWithText(QString(), 7, Qt::black, &window);
    EXPECT_EQ(label->type(), VXTesselTextField::Label);
    EXPECT_TRUE(label->textField()->isReadOnly());
    EXPECT_TRUE(label->stringValue().isEmpty());
    EXPECT_FALSE(label->stringValue().isNull());
}

TEST_F(TextFieldTest, PasswordEyeRevealsAndCopiesTheText)
{
    auto* field = VXTesselTextField::getTextFieldWithFont(7, Qt::black, 0, 1, kGreyBorder, QString(), QColor(), nullptr,
                                                          nullptr, VXTesselTextField::Password, &window);
    field->setGeometry(20, 20, 300, 40);
    field->show();
    ASSERT_NE(field->eyeButton(), nullptr);
    EXPECT_EQ(field->textField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->eyeButton()->geometry(), QRect(300 - 8 - 16, 12, 16, 16));
    typeInto(field->textField(), QStringLiteral("secret"));

    field->showPwdBtnClick();
    EXPECT_TRUE(field->textField()->isHidden());
    EXPECT_FALSE(field->secondTextField()->isHidden());
    EXPECT_EQ(field->secondTextField()->text(), "secret");
    EXPECT_EQ(field->secondTextField()->echoMode(), QLineEdit::Normal);

    typeInto(field->secondTextField(), QStringLiteral("42"));
    EXPECT_EQ(field->stringValue(), "secret42");
    field->setStringValue(QStringLiteral("other"));
    EXPECT_EQ(field->textField()->text(), "secret") << "only the visible field changes";

    field->showPwdBtnClick();
    EXPECT_EQ(field->textField()->text(), "other");
    EXPECT_EQ(field->stringValue(), "other");

    field->setFieldInsertLeft(20);
    EXPECT_EQ(field->secondTextField()->geometry().left(), field->textField()->geometry().left() - 2);
    EXPECT_EQ(field->eyeButton()->geometry().right(), 300 - 8 - 1) << "the eye keeps its gap";
}

TEST_F(TextFieldTest, ErrorTipIsMadeOnceAndFollowsTheText)
{
    VXTesselTextField* field = bordered();
    field->showErrorViewWithText(QString());
    EXPECT_EQ(field->errorTipsTextField(), nullptr) << "no text: nothing is created";

    field->showErrorViewWithText(QStringLiteral(""));
    VXTesselTextField* tip = field->errorTipsTextField();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isHidden());
    EXPECT_EQ(tip->parentWidget(), &window);

    field->showErrorViewWithText(QStringLiteral("Wrong password"));
    EXPECT_EQ(field->errorTipsTextField(), tip);
    EXPECT_FALSE(tip->isHidden());
    EXPECT_EQ(tip->stringValue(), "Wrong password");
    EXPECT_EQ(tip->geometry(), QRect(20, 64, 300, 16)) << "4 below the field, as wide, 16 high";
    EXPECT_EQ(field->layerStyle().borderWidth, 0.5);
    EXPECT_EQ(field->layerStyle().borderColor, kError);
    EXPECT_GE(tip->textField()->geometry().left(), 12) << "the text starts after the icon";

    field->showErrorViewWithText(QStringLiteral("Too short"));
    EXPECT_EQ(field->errorTipsTextField(), tip);
    EXPECT_EQ(tip->stringValue(), "Too short");

    field->showErrorViewWithText(QString());
    EXPECT_TRUE(tip->isHidden());
    EXPECT_EQ(field->layerStyle().borderColor, kGreyBorder);

    // A widget without a normal colour goes back to clear.
    auto* plain = VXTesselTextField::getTextFieldWithFont(7, Qt::black, 0, 0, Qt::red, QString(), QColor(), nullptr,
                                                          nullptr, VXTesselTextField::Plain, &window);
    plain->showErrorViewWithText(QStringLiteral("x"));
    plain->showErrorViewWithText(QStringLiteral(""));
    EXPECT_EQ(plain->layerStyle().borderColor.alpha(), 0);
}

TEST_F(TextFieldTest, FocusColourTipAndDelegateFollowTheUsersEdits)
{
    VXTesselTextField* field = bordered();
    field->setShowRingType(true);
    RecordingDelegate delegate;
    field->setDelegate(&delegate);
    field->showErrorViewWithText(QStringLiteral("Required"));
    // The delegate shows an error when the edit ends: the red border must stay.
    delegate.onEnd = [&] { field->showErrorViewWithText(QStringLiteral("Still wrong")); };

    typeInto(field->textField(), QStringLiteral("ab"));
    EXPECT_TRUE(field->errorTipsTextField()->isHidden()) << "a keystroke hides the tip";
    EXPECT_EQ(field->layerStyle().borderColor, kFocus);
    EXPECT_EQ(delegate.events, (QStringList{"change a", "change ab"}));

    field->textField()->clearFocus();
    testsupport::processPendingEvents();
    EXPECT_EQ(delegate.events.last(), "end ab");
    EXPECT_EQ(field->layerStyle().borderColor, kError);

    // A field inside another widget clears the outer widget's tip on a keystroke.
    VXTesselTextField* outer = bordered();
    outer->move(20, 120);
    outer->showErrorViewWithText(QStringLiteral("Bad number"));
    auto* inner = VXTesselTextField::getTextFieldWithFont(7, Qt::black, outer);
    inner->setGeometry(60, 0, 200, 40);
    inner->show();
    typeInto(inner->textField(), QStringLiteral("1"));
    EXPECT_TRUE(outer->errorTipsTextField()->isHidden());
    EXPECT_EQ(outer->layerStyle().borderColor, kFocus);

    // Roman input only, unless Chinese is accepted: the hint, and a validator for input methods and
    // pastes that ignore it (Han, kana, Hangul, CJK punctuation and full-width forms).
    EXPECT_TRUE(field->textField()->acceptsOnlyLatinInput());
    field->textField()->clear();
    for (const QString& refused : {QStringLiteral("名前"), QStringLiteral("かな"), QStringLiteral("한글"),
                                   QStringLiteral("、"), QStringLiteral("１２３")}) {
        field->textField()->insert(refused);
        EXPECT_EQ(field->textField()->text(), QString()) << refused.toStdString();
    }
    field->textField()->insert(QStringLiteral("José Müller-Øst 123"));
    EXPECT_EQ(field->textField()->text(), QStringLiteral("José Müller-Øst 123"));
    field->setIsAcceptChinese(true);
    EXPECT_FALSE(field->textField()->acceptsOnlyLatinInput());
    field->textField()->insert(QStringLiteral("名前"));
    EXPECT_TRUE(field->textField()->text().endsWith(QStringLiteral("名前")));
}

} // namespace
