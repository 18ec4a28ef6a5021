/*
 * Fills combo boxes from database columns or from a department's employees, and switches the input
 * method. A database error is logged and answered with one fixed message, and the box is left as
 * it was. The OnEntry and OnFocus variants attach the same work to every entry into the widget
 * through ui::whenEntered.
 */
#include "codelistboxes.h"
#include "basiclists.h"
#include "errors.h"
#include "grobals.h"
#include "inputmethods.h"
#include "messages.h"
#include "tdm1.h"
#include "windows.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace kolva {

namespace {
const QString kDbFault = QStringLiteral("数据库出错,恢复原来数据库");

void setList(QComboBox* box, const QStringList& items, const QString& text) {
    // Signals are blocked, so clearing and refilling does not fire the box's change handlers.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    // An editable box gets no selected item and simply shows the text again.
    if (box->isEditable()) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
        return;
    }
    int at = items.indexOf(text);
    // In a fixed list, a non-empty value the list lacks is inserted first so the record's value
    // stays shown. An empty value that is not in the list leaves nothing selected (index -1).
    if (at < 0 && !text.isEmpty()) {
        box->insertItem(0, text);
        at = 0;
    }
    box->setCurrentIndex(at);
}
} // namespace

void select11(QComboBox* box, const QString& table, const QString& column) {
    QStringList values;
    try {
        values = columnValues(Tdm1::instance().db(), table, column);
    } catch (const DbError& e) {
        qWarning("%s", qUtf8Printable(e.text()));
        messages().inform(kDbFault);
        return;
    }
    setList(box, values, box->currentText());
}

void select11OnEntry(QComboBox* box, const QString& table, const QString& column) {
    ui::whenEntered(box, [box, table, column] { select11(box, table, column); });
}

void get_department_name(QComboBox* department, QComboBox* employee) {
    const QString chosen = department->currentText();
    if (chosen.isEmpty()) {
        messages().inform(QStringLiteral("请先选择部门"));
        return;
    }
    QStringList names;
    try {
        names = employeesOf(Tdm1::instance().db(), chosen);
    } catch (const DbError& e) {
        qWarning("%s", qUtf8Printable(e.text()));
        messages().inform(kDbFault);
        return;
    }
    // An empty text clears the employee shown, because a new department's list replaces the old
    // choice.
    setList(employee, names, QString());
}

void imefirst(QWidget*) {
    try {
        // The name is trimmed of surrounding whitespace; a FileError counts as no input method
        // chosen.
        inputmethods::activate(TgrobalsForm::imename().trimmed());
    } catch (const FileError&) {
        // No input method chosen on this client.
    }
}

void imefirstOnFocus(QWidget* edit) {
    ui::whenEntered(edit, [edit] { imefirst(edit); });
}

} // namespace kolva
