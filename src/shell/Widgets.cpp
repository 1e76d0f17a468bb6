/*
 * Shared controls, the program-wide Return key filter and the one path every message box takes.
 * LimitedLineEdit keeps a typing limit without cutting stored values: a validator runs each user
 * edit through limitEdit against acceptedText(), which the textChanged connection keeps at the
 * last settled text, while setText raises a flag so program-set text passes whole. Its width hints
 * only grow, through textWidth_, widest_ and the limit, and makeRoomFor lifts any maximum width to
 * match. showMessage reads one static handler slot that both setters fill; when it is empty a real
 * QMessageBox opens. The small helpers at the end format refusals, array names, focus reasons and
 * the italic pending mark.
 */
#include "shell/Widgets.h"

#include "shell/FADE.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QValidator>

namespace orvanel {

namespace {

// Runs every typed or pasted change through the box's typing limit. A
// validator sees only the user's input: text the program sets with setText()
// is never validated, so stored values are shown whole.
class TypingLimitValidator : public QValidator {
public:
    // Parented to the box, so the validator is deleted with the box it reads through box_.
    explicit TypingLimitValidator(LimitedLineEdit* box) : QValidator(box), box_(box) {}

    // Never rejects: it rewrites input and pos in place and returns Acceptable, and the line edit
    // then shows the rewritten text and cursor.
    State validate(QString& input, int& pos) const override
    {
        // A limit of 0 or less leaves every edit as typed.
        const int limit = box_->typingLimit();
        // Text the program sets leaves the box unmodified; only the user's
        // typing and pasting marks it modified before it is validated.
        if (limit > 0 && !box_->settingStoredText() && box_->isModified())
            input = LimitedLineEdit::limitEdit(box_->acceptedText(), input, limit, &pos);
        return Acceptable;
    }

private:
    LimitedLineEdit* box_;
};

} // namespace

// The limit may be changed later through setTypingLimit; validate reads it afresh on every edit.
LimitedLineEdit::LimitedLineEdit(QWidget* parent, int typingLimit)
    : QLineEdit(parent), limit_(typingLimit)
{
    setValidator(new TypingLimitValidator(this));
    // textChanged fires for program-set text as well as typing, so after each change accepted_
    // holds the text the next edit starts from.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { accepted_ = t; });
}

// Example: with limit 3, pasting "345" after "12" gives after "12345": prefix 2, suffix 0,
// inserted 3, room 3-2=1, so only "3" is kept, the result is "123" and the cursor lands at 3.
QString LimitedLineEdit::limitEdit(const QString& before, const QString& after, int limit, int* cursor)
{
    // Any result within the limit stands, whatever was inserted.
    if (after.size() <= limit)
        return after;
    // Find the inserted part: what lies between the common start and end.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix scan stops where the prefix ends, so the two never overlap: "11" to "111" gives
    // prefix 2, suffix 0 and one inserted character.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    const qsizetype insertedLength = after.size() - prefix - suffix;
    if (insertedLength <= 0)
        return after;  // only deleted: always allowed, even in an over-long stored value
    // The inserted characters get what room the kept ones leave under the
    // limit; a keystroke that finds no room changes nothing at all.
    const qsizetype untouched = prefix + suffix;
    // Example: a stored "-150" under limit 3 with "9" typed at the end has 4 untouched characters,
    // so room is max(0, -1) = 0.
    const qsizetype room = qMax<qsizetype>(0, limit - untouched);
    // With no room the edit is dropped whole: the earlier text comes back, with the cursor where
    // the insertion began.
    if (room == 0) {
        if (cursor)
            *cursor = static_cast<int>(qMin(prefix, before.size()));
        return before;
    }
    // Only the leading inserted characters that fit are kept, so the result is never longer than
    // the limit.
    const QString kept = after.mid(prefix, qMin(room, insertedLength));
    if (cursor)
        *cursor = static_cast<int>(prefix + kept.size());
    return after.left(prefix) + kept + after.right(suffix);
}

void LimitedLineEdit::setText(const QString& text)
{
    // The flag brackets the base call so the validator, which runs inside it, lets the whole value
    // through.
    settingStored_ = true;
    QLineEdit::setText(text);
    settingStored_ = false;
    // A stored value wider than the box asks the layout for room, past a
    // width the window set as the box's usual most.
    const int needed = widthToShow(this, text);
    // textWidth_ only grows, so a later shorter value never narrows the box; minimumSizeHint reads
    // it too.
    if (needed > textWidth_) {
        textWidth_ = needed;
        makeRoomFor(needed);
    }
}

void LimitedLineEdit::setWidestValue(const QString& text)
{
    // Kept for minimumSizeHint, which holds the box at least this wide from then on.
    widest_ = text;
    makeRoomFor(widthToShow(this, text));
}

bool LimitedLineEdit::event(QEvent* event)
{
    // Before its first showing: a maximum width set after the widest value
    // gives way to it too.
    if (event->type() == QEvent::Polish)
        makeRoomFor(minimumSizeHint().width());
    return QLineEdit::event(event);
}

void LimitedLineEdit::makeRoomFor(int width)
{
    // Only raises the maximum, never lowers it; updateGeometry tells the layout that the hints
    // changed.
    if (maximumWidth() < width)
        setMaximumWidth(width);
    updateGeometry();
}

int LimitedLineEdit::widthToShow(const QLineEdit* box, const QString& text)
{
    // Builds the frame option as the style expects for a line edit and asks sizeFromContents for
    // the outer width, so the frame and style padding are counted.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins margins = box->textMargins();
    const QMargins contents = box->contentsMargins();
    // The line edit keeps 2 pixels of its own on each side of the text, and
    // one for the cursor.
    const int inner = box->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right()
        + contents.left() + contents.right();
    const QSize size(inner, box->fontMetrics().height());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, box).width();
}

QSize LimitedLineEdit::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    int w = qMax(textWidth_, widthToShow(this, widest_));
    if (limit_ > 0)
        w = qMax(w, widthToShow(this, QString(limit_, QLatin1Char('8'))));
    s.setWidth(qMax(s.width(), w));
    return s;
}

QSize LimitedLineEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    // The preferred width is never below the minimum, so the layout does not offer less than every
    // shown digit needs.
    s.setWidth(qMax(s.width(), minimumSizeHint().width()));
    return s;
}

void LimitedLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Select after the focus change settles, so a mouse click does not undo it.
    QTimer::singleShot(0, this, [this] { selectAll(); });
    selectAll();
    // Focus coming back to the window or from a closing popup does not emit focused().
    if (enteredByUser(event))
        emit focused();
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // The base handler runs first; a disabled label emits nothing.
    if (isEnabled())
        emit clicked();
}

namespace {

class ReturnPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every other event goes on untouched.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier, so that flag alone is ignored; any other modifier
        // lets the key through.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        // The filter sees every object's events; only a focused, enabled, visible push button that
        // is the event's own target is pressed.
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        // An auto-repeated key is swallowed without a click, so holding Return presses the button
        // once.
        if (!key->isAutoRepeat())
            button->click();
        // Consuming the press keeps any other handler, such as a dialog's default button, from
        // acting on the same key.
        return true;
    }
};

} // namespace

void pressFocusedButtonsOnReturn()
{
    // The QPointer turns null if the filter is deleted with the application, so a later call
    // installs a fresh one; with no application yet nothing is installed.
    static QPointer<ReturnPressesButton> filter;
    if (filter || !qApp)
        return;
    filter = new ReturnPressesButton(qApp);
    qApp->installEventFilter(filter);
}

GradientDialog::GradientDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Each gradient dialog makes sure the filter exists; after the first call this returns at
    // once.
    pressFocusedButtonsOnReturn();
}

void GradientWidget::paintEvent(QPaintEvent*)
{
    // The gradient is painted first; child widgets draw over it.
    PaintGradient(this);
}

void GradientDialog::paintEvent(QPaintEvent*)
{
    PaintGradient(this);
}

namespace {
// The single slot read by showMessage and filled by both setters, so setting one kind of handler
// replaces the other.
WholeMessageHandler& messageHandler()
{
    static WholeMessageHandler handler;
    return handler;
}
} // namespace

QLabel* whiteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

void setMessageHandler(MessageHandler handler)
{
    if (!handler) {
        // An empty handler empties the slot, so real message boxes open again.
        messageHandler() = {};
        return;
    }
    // The narrow handler is wrapped to take a whole Message, passing on only title, text, icon and
    // buttons.
    messageHandler() = [handler = std::move(handler)](const Message& m) {
        return handler(m.title, m.text, m.icon, m.buttons);
    };
}

void setWholeMessageHandler(WholeMessageHandler handler)
{
    messageHandler() = std::move(handler);
}

QMessageBox::StandardButton showMessage(QWidget* parent, const Message& message)
{
    // A set handler answers alone: no box opens and optionTicked is left as it was.
    if (const WholeMessageHandler& handler = messageHandler())
        return handler(message);
    QMessageBox box(message.icon, message.title, message.text, message.buttons, parent);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (!message.details.isEmpty())
        box.setDetailedText(message.details);
    // Parented to the box, the check box is destroyed with it when the function returns.
    auto* option = message.option.isEmpty() ? nullptr : new QCheckBox(message.option, &box);
    if (option)
        box.setCheckBox(option);
    // With standard buttons, exec returns the StandardButton value of the button pressed.
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    // Read after exec while the box and its check box still exist.
    if (option && message.optionTicked)
        *message.optionTicked = option->isChecked();
    return pressed;
}

QMessageBox::StandardButton showMessage(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    // The short form carries no details, no check box and nowhere to report one.
    return showMessage(parent, Message{title, text, icon, buttons, defaultButton, QString(), QString(), nullptr});
}

void showPleaseSelectRace(QWidget* parent)
{
    showMessage(parent, QStringLiteral("Error"), QStringLiteral("Please select a race\n"),
                QMessageBox::Warning);
}

void showNothingToUpdate(QWidget* parent)
{
    showMessage(parent, QStringLiteral("Sorry"), QStringLiteral("There's Nothing To Update\n"),
                QMessageBox::Question);
}

QMessageBox::StandardButton askSaveChanges(QWidget* parent, const QString& object)
{
    return showMessage(parent, QStringLiteral("Save Changes"), QStringLiteral("Save changes to %1?").arg(object),
                       QMessageBox::Question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                       QMessageBox::Save);
}

void showRefusal(QWidget* parent, const QString& text)
{
    showMessage(parent, QStringLiteral("Error"), text, QMessageBox::Warning);
}

void showRefused(QWidget* parent, const QString& subject, const WriteOutcome& outcome)
{
    // Outcomes of any other kind, and refusals without a message, return here with nothing said.
    if (outcome.kind != WriteOutcome::Kind::Refused || outcome.message.isEmpty())
        return;
    // reported marks a refusal its transaction already told the status line, so it is not told
    // twice.
    if (!outcome.reported)
        reportNotWritten(subject, outcome.message);
    if (outcome.title.isEmpty())
        showRefusal(parent, outcome.message);
    else
        showMessage(parent, outcome.title, outcome.message, QMessageBox::Warning);
}

QString arrayName(const QString& name, int index)
{
    // Example: "Name" and 0 give "Name(0)".
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

bool enteredByUser(const QFocusEvent* event)
{
    // Every other reason, such as a click, Tab or a shortcut, counts as the user entering.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

void setPendingMark(QWidget* updateButton, bool pending)
{
    QFont f = updateButton->font();
    // The font's italic flag is the mark itself, and hasPendingMark reads it back, so there is no
    // other state to keep in step.
    f.setItalic(pending);
    updateButton->setFont(f);
}

bool hasPendingMark(const QWidget* updateButton)
{
    return updateButton->font().italic();
}

} // namespace orvanel
