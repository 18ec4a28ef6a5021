#include "basecheck.h"
#include "basiclists.h"
#include "commands.h"
#include "errors.h"
#include "messages.h"
#include "tdm1.h"

#include <QDialog>

#include <memory>

namespace kolva {

bool base_writed(QWidget* parent) {
    bool allFilled = true;
    for (const BasicList& list : basicLists()) {
        bool empty = false;
        try {
            empty = basicListEmpty(Tdm1::instance().db(), list.table);
        } catch (const DbError& e) {
            qWarning("%s", qUtf8Printable(e.text()));
            messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
            return false;
        }
        if (!empty)
            continue;
        allFilled = false;
        messages().inform(list.message);
        // A window not built into this program is left out; the message still tells what is missing.
        if (const std::unique_ptr<QDialog> w{createWindow(list.windowClass, parent)})
            w->exec();
    }
    return allFilled;
}

} // namespace kolva
