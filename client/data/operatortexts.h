#pragma once
// Texts the operator sees from many windows, and the one way a window runs an action that may fail.
#include "errors.h"
#include "messages.h"

#include <QString>

namespace kolva::texts {

inline const QString kDbFault = QStringLiteral("数据库出错,恢复原来数据库");
inline const QString kRefused = QStringLiteral("对不起,你无权使用");
inline const QString kConfirmCaption = QStringLiteral("操作提示");
inline const QString kDeleteQuestion = QStringLiteral("确定要删除吗?");
inline const QString kExported = QStringLiteral("数据导出完毕");
inline const QString kNothingToPrint = QStringLiteral("没有数据，不能打印");

} // namespace kolva::texts

namespace kolva {

// Runs action; a database failure is logged and shown as the program's words for it (the recovery
// message, or what the operator can act on: a full disk, a lost connection, a busy database), any other
// failure with its own text. Returns whether the action finished.
template <class Action>
bool guarded(Action&& action) {
    try {
        action();
        return true;
    } catch (const DbError& e) {
        qWarning("%s", qUtf8Printable(e.text()));
        messages().inform(e.text().isEmpty() ? texts::kDbFault : e.text());
    } catch (const Error& e) {
        messages().inform(e.text());
    }
    return false;
}

} // namespace kolva
