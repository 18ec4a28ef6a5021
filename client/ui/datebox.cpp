#include "datebox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace kolva::ui {

namespace {
// What a clerk may be in the middle of typing: digits, or a year with separators and numbers after it.
const QRegularExpression& partial() {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,8}|\\d{4}[-/.]\\d{0,2}([-/.]\\d{0,2})?)$"));
    return re;
}
} // namespace

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The date changes once it is typed whole, not at every key on the way.
    setKeyboardTracking(false);
}

QDate DateBox::read(const QString& typed, const QDate& from) {
    const QString text = typed.trimmed();
    int year = 0, month = from.month(), day = from.day();
    bool ok = true;
    if (static const QRegularExpression digits(QStringLiteral("^\\d+$")); digits.match(text).hasMatch()) {
        if (text.size() != 4 && text.size() != 6 && text.size() != 8)
            return {};
        year = text.left(4).toInt();
        if (text.size() >= 6)
            month = text.mid(4, 2).toInt();
        if (text.size() == 8)
            day = text.mid(6, 2).toInt();
    } else {
        const QStringList parts = text.split(QRegularExpression(QStringLiteral("[-/.]")));
        if (parts.size() < 2 || parts.size() > 3 || parts[0].size() != 4)
            return {};
        year = parts[0].toInt(&ok);
        if (ok)
            month = parts[1].toInt(&ok);
        if (ok && parts.size() == 3)
            day = parts[2].toInt(&ok);
        if (!ok)
            return {};
    }
    if (month < 1 || month > 12)
        return {};
    // A day the month lacks (31 in April) becomes its last day only when the day was not typed.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const bool dayTyped = text.size() == 8 || text.count(QRegularExpression(QStringLiteral("[-/.]"))) == 2;
    if (!dayTyped)
        day = std::min(day, first.daysInMonth());
    return QDate(year, month, day);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0).isDigit();
    const bool separator = typed.size() == 1 && QStringLiteral("-/.").contains(typed.at(0));
    QLineEdit* line = lineEdit();
    if (!free_ && digit && line->hasSelectedText() && line->selectedText() == line->text()) {
        free_ = true;
        typed_.clear();
    }
    if (free_) {
        if (digit || separator || event->key() == Qt::Key_Backspace) {
            if (event->key() == Qt::Key_Backspace)
                typed_.chop(1);
            else if (partial().match(typed_ + typed).hasMatch())
                typed_ += typed;
            // Shown as typed; the spin box does not read it until it is taken.
            const QSignalBlocker quiet(line);
            line->setText(typed_);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            takeTyped();
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    if (free_)
        takeTyped();
    QDateEdit::focusOutEvent(event);
}

void DateBox::takeTyped() {
    free_ = false;
    const QDate d = read(typed_, date());
    typed_.clear();
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        setDate(d);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(date().toString(displayFormat())); // what cannot be read leaves the date as it was
}

} // namespace kolva::ui
