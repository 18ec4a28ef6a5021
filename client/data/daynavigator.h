#pragma once
#include "document.h"

namespace kolva {

// The documents of one day, in number order, and which of them is shown: the navigation bar of every
// document window (第一张单, 上一张单, 下一张单, 最后一张单).
class DayNavigator {
public:
    explicit DayNavigator(DocumentStore& store) : store_(store) {}

    // Reads the numbers of the day; none is shown yet. Throws DbError.
    void read(const QDate& day);
    bool empty() const { return numbers_.isEmpty(); }
    // The number shown is this one (-1 in the list when it is not of the day).
    void show(const QString& number) { index_ = int(numbers_.indexOf(number)); }
    // A number of another day or a new document is shown.
    void leave() { index_ = -1; }
    bool showsOneOfTheDay() const { return index_ >= 0; }

    // A move: the number to show, or what to tell the operator when there is nowhere to go.
    struct Move {
        QString number;
        QString refusal;
    };
    // noneText is the kind's text for a day without documents ("没有进仓单").
    Move first(const QString& noneText);
    Move prior(const QString& noneText);
    Move next(const QString& noneText);
    Move last(const QString& noneText);

private:
    Move to(int index);

    DocumentStore& store_;
    QStringList numbers_;
    int index_ = -1;
};

} // namespace kolva
