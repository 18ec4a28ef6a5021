#pragma once
#include <QDateEdit>

namespace kolva::ui {

// A date box (yyyy-MM-dd, with the calendar) that also takes a date typed the short ways a clerk types
// it over the whole text: a year ("2025": that year, month and day kept), a year and month ("202503",
// "2025-3"), or a whole date without leading zeros ("20250305", "2025-3-5", "2025/3/5"). What it cannot
// read keeps the date it had.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

    // The date a typed text names, counting from `from` for what it leaves out; invalid when it names none.
    static QDate read(const QString& text, const QDate& from);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A digit typed over the whole text starts free typing: the text is the clerk's until it is taken
    // (Enter, leaving the box), instead of being fitted into the year, month and day at each key.
    void takeTyped();
    bool free_ = false;
    QString typed_;
};

} // namespace kolva::ui
