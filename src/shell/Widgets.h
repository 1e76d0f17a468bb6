#pragma once
// Small widgets every window shares.

#include "data/Transaction.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include <functional>

class QFocusEvent;

namespace orvanel {

// A text box with a typing limit. The limit holds for what the user types or
// pastes, never for what the program shows: a stored value longer than the
// box (a happiness of -150 in a 3-character box) is shown whole and, unless
// the user edits it, read back unchanged. (QLineEdit's own maximum length
// would cut text set by the program.) Getting the focus selects the whole
// text, so typing replaces it.
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedLineEdit(QWidget* parent = nullptr, int typingLimit = 0);

    // 0 means no limit.
    void setTypingLimit(int limit) { limit_ = limit; }
    int typingLimit() const { return limit_; }

    // The text after an edit that turned `before` into `after`, with the
    // typed or pasted part cut so the text is no longer than the limit (or no
    // longer than `before`, for a stored value already over the limit).
    static QString limitEdit(const QString& before, const QString& after, int limit, int* cursor);

    // The text as it stood before the edit now being validated.
    const QString& acceptedText() const { return accepted_; }

    // Shows a stored value whole, whatever the typing limit. (QLineEdit's
    // setText runs the text through the validator, which would cut it.)
    void setText(const QString& text);
    // True while the program, not the user, is setting the text.
    bool settingStoredText() const { return settingStored_; }

    // The widest value the box's field can hold ("-32768"); the box is never
    // narrower than it, nor than the widest text it has shown, nor than as
    // many digits as its typing limit lets through, so no digit is ever
    // hidden. A maximum width set on the box gives way to them.
    void setWidestValue(const QString& text);
    QString widestValue() const { return widest_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The width a line edit needs to show `text` whole in its font and style.
    static int widthToShow(const QLineEdit* box, const QString& text);

signals:
    // The box got the focus (the editors set their pending mark here).
    void focused();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void makeRoomFor(int width);

    int limit_ = 0;
    QString widest_;
    int textWidth_ = 0;  // width needed by the text shown
    QString accepted_;
    bool settingStored_ = false;
};

// A label in white, for text on the gradient background.
QLabel* whiteLabel(const QString& text, QWidget* parent);

// A label that acts as a button: a mouse click emits clicked().
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A plain widget that paints the gradient background behind its children.
class GradientWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A dialog that paints the gradient background (the pickers, the about
// window, the hull list editor, the chooser).
class GradientDialog : public QDialog {
    Q_OBJECT
public:
    explicit GradientDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Return or Enter on a focused push button presses it, in every window of
// the program (the toolkit presses only a dialog's default buttons so). Only
// a button with the focus is pressed: Return in a text box presses nothing.
// Installed once; every window calls it.
void pressFocusedButtonsOnReturn();

// A message box as the program asks for it.
struct Message {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The button Return presses; NoButton leaves the choice to the toolkit.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Shown behind the box's "Show Details..." button; none when empty.
    QString details;
    // A check box under the text, off at first; none when empty. Where it
    // was ticked is written to `optionTicked` (a handler leaves it off).
    QString option;
    bool* optionTicked = nullptr;
};

// The one way the program shows a message box. Returns the button pressed.
QMessageBox::StandardButton showMessage(QWidget* parent, const Message& message);
// The same for a box of title, text, icon and buttons as given.
QMessageBox::StandardButton showMessage(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Unattended runs (the fuzz harness, tests) pass every message to a handler
// instead of opening a box that would wait for a click. With a handler set,
// showMessage calls it and returns its answer; an empty handler (the default)
// brings the boxes back. Nothing else in the program sets one. A handler of
// the first kind sees the title, text, icon and buttons; one of the second
// kind the whole message, its default button and details too. Setting either
// replaces the other.
using MessageHandler = std::function<QMessageBox::StandardButton(
    const QString& title, const QString& text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)>;
void setMessageHandler(MessageHandler handler);
using WholeMessageHandler = std::function<QMessageBox::StandardButton(const Message& message)>;
void setWholeMessageHandler(WholeMessageHandler handler);

// "Please select a race", title "Error", exclamation icon.
void showPleaseSelectRace(QWidget* parent);

// "There's Nothing To Update", title "Sorry", question-mark icon.
void showNothingToUpdate(QWidget* parent);

// Edits not yet written are about to be dropped: "Save changes to Planet 6
// (Vendara)?", title "Save Changes", with Save (the default), Discard and
// Cancel. Returns the button pressed.
QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& object);

// A refused value or a failed write: title "Error", exclamation icon.
void showRefusal(QWidget* parent, const QString& text);

// A write refused: told to the status line in the words naming `subject`
// (unless its transaction already did) and shown in its own box ("Fuel
// Error") or the usual one. A refusal without a message is the host's own
// No or Cancel: nothing more is said.
void showRefused(QWidget* parent, const QString& subject, const WriteOutcome& outcome);

// The object name of the control at `index` of a control array: "PlanText(5)".
QString arrayName(const QString& name, int index);

// Whether a focus-in is the user entering the control, not the window getting
// the focus back (after a message box, another window) or a popup closing:
// only entering a box sets an editor's pending mark.
bool enteredByUser(const QFocusEvent* event);

// Sets or clears the pending-changes mark: the italic caption of an Update button.
void setPendingMark(QWidget* updateButton, bool pending);
bool hasPendingMark(const QWidget* updateButton);

} // namespace orvanel
