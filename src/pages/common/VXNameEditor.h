#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class VXButton;
class VXConfirmPopUpView;
class VXInputTextField;

// The rename row of the device pages: the name field and, at its right, the edit button ("Change"
// while the name is shown, "Save" while it is edited). Each family gives its rules; the editor runs
// the cycle and hands a confirmed name to the page, which sends it.
//
// The cycle (save):
// - Not editing: the field becomes editable and takes the focus; the button shows "Save".
// - Editing: the typed text is checked. Empty (after trimming white space, unless the rules say
//   only an empty text is empty): the tip "PleaseEnterName" titled "FailedChangeSetting". A
//   character other than A-Z, a-z, 0-9 and the space: the tip "LetterNumberSpacerOnly". In both
//   cases editing goes on, the field showing the last name read again (or keeping the typed text,
//   as the rules say). Otherwise the confirmation pop-up (the rules' tip) opens and editing ends at
//   once; confirming hands the field's text, untrimmed, to `onConfirmed`; cancelling puts the last
//   name read back.
//
// The length limit (on every edit by the user): a text of exactly `limit` characters is kept as
// the longest seen; a longer one is put back to it (or, before any such text, cut to `limit`
// characters, so a long paste never leaves more). The last name read counts as seen when it is
// exactly `limit` long and the text still holds it.
//
// Height: the field grows by 16 points per further line its text needs in its width; the editor
// tells the page (`heightChanged`) so the rows below can move. An empty field shows the placeholder
// ("PleaseEnterName"); one too long for the field's width (a long translation) wraps at word
// boundaries and the field grows by its lines the same way, rather than being cut by the button.
//
// Geometry: the button (24 high, as wide as the wider of its two titles plus 20) at the right end of
// the row; the field from the left end to 10 left of the button,
// centred on it, 22 high or more.
//
// Threads: main thread only.
class VXNameEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonHeight = 24;
    static constexpr int kLineHeight = 16;
    static constexpr int kFieldPadding = 6;
    static constexpr int kGap = 10;
    static inline constexpr char kChangeKey[] = "Change";
    static inline constexpr char kSaveKey[] = "Save";
    static inline constexpr char kPlaceholderKey[] = "PleaseEnterName";
    static inline constexpr char kFailedTitleKey[] = "FailedChangeSetting";
    static inline constexpr char kLetterNumberSpaceKey[] = "LetterNumberSpacerOnly";
    static inline constexpr char kRestartTipKey[] = "DeviceRestartAfterChangingName";

    struct Rules {
        // The longest name in characters (asked at every edit: it may follow the firmware).
        std::function<int()> limit = [] { return 20; };
        // A text of only white space counts as empty.
        bool trimsBeforeEmptyCheck = true;
        // A refused text is replaced by the last name read (else the field keeps it).
        bool restoresOnRefusal = true;
        // Cancelling the confirmation puts the last name read back (else the field keeps the text).
        bool restoresOnCancel = true;
        // The confirmation has no close button.
        bool hidesCloseButton = false;
        // An over-long text goes back to maxString() whatever its length (the page sets it to each
        // name read; empty before any), instead of the longest text seen or the text cut to the limit.
        bool overLongRestoresMaxString = false;
        // The last name read is the text a too-long edit goes back to until a text of exactly
        // `limit` characters was typed (else such an edit is cut to `limit` characters).
        bool revertsToNameBeforeLimit = false;
        // The edit button is usable only while the text differs from the last name read.
        bool saveOnlyWhenChanged = false;
        // The confirmation's tip (a string key).
        std::function<QString()> confirmationTip = [] { return QString::fromLatin1(kRestartTipKey); };
    };

    explicit VXNameEditor(QWidget* parent = nullptr);

    void setRules(Rules rules) { rules_ = std::move(rules); }
    const Rules& rules() const { return rules_; }
    // Gets the confirmed text; the page sends it.
    void setConfirmedHandler(std::function<void(const QString& name)> handler) { onConfirmed_ = std::move(handler); }

    // The name last read from the device (`btName`), and what the field shows now.
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    void showText(const QString& text);
    QString maxString() const { return maxString_; }
    void setMaxString(const QString& text) { maxString_ = text; }

    bool isEditing() const;
    // The edit button's action.
    void save();
    // The field's text changed by the user (controlTextDidChange).
    void textDidChange();
    // The field's height its text needs now.
    int newTextFieldHeight() const;

    VXInputTextField* nameValueField() const { return field_; }
    VXButton* editButton() const { return button_; }
    VXConfirmPopUpView* confirmation() const;

    // The row's height for its width (the taller of the button and the field).
    int rowHeight() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The placeholder drawn in place of the field's own while it needs more than one line.
    bool placeholderWraps() const;

signals:
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();
    void refuse(const QString& tipKey, bool withTitle);
    void setEditing(bool editing);
    void updateFieldHeight();
    // The field's height for its text (or its placeholder) in a field `fieldWidth` wide.
    int fieldHeightFor(int fieldWidth) const;
    void updatePlaceholder();

    Rules rules_;
    std::function<void(const QString&)> onConfirmed_;
    VXInputTextField* field_ = nullptr;
    VXButton* button_ = nullptr;
    class QLabel* wrappedPlaceholder_ = nullptr;
    QString placeholder_;
    QPointer<VXConfirmPopUpView> confirmation_;
    QString name_;
    QString maxString_;
    int fieldHeight_ = kLineHeight + kFieldPadding;
};
