/*
 * Steps through the numbers DocumentStore::dayList gives for one day, with index_ as the position
 * shown (-1 for none); each move returns a number or a refusal. With nothing shown, next goes to
 * index 0 and last to the end, while prior refuses as at the first.
 */
#include "daynavigator.h"

namespace kolva {

void DayNavigator::read(const QDate& day) {
    numbers_.clear();
    // read must come before any move, since the moves only look at this list.
    index_ = -1;
    numbers_ = store_.dayList(day);
}

DayNavigator::Move DayNavigator::to(int index) {
    index_ = index;
    return {numbers_.at(index), {}};
}

DayNavigator::Move DayNavigator::first(const QString& noneText) {
    if (numbers_.isEmpty())
        return {{}, noneText};
    return to(0);
}

DayNavigator::Move DayNavigator::prior(const QString& noneText) {
    if (numbers_.isEmpty())
        return {{}, noneText};
    if (index_ <= 0)
        return {{}, QStringLiteral("这是第一张单")};
    return to(index_ - 1);
}

DayNavigator::Move DayNavigator::next(const QString& noneText) {
    if (numbers_.isEmpty())
        return {{}, noneText};
    if (index_ >= numbers_.size() - 1)
        return {{}, QStringLiteral("这是最后一张单")};
    return to(index_ + 1);
}

DayNavigator::Move DayNavigator::last(const QString& noneText) {
    if (numbers_.isEmpty())
        return {{}, noneText};
    if (index_ == numbers_.size() - 1)
        return {{}, QStringLiteral("这是最后一张单")};
    return to(int(numbers_.size()) - 1);
}

} // namespace kolva
