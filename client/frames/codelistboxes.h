#pragma once
#include <QString>

class QComboBox;
class QWidget;

// Choice boxes filled from the code lists, and the input method of Chinese text boxes.
namespace kolva {

// Fills the box's list with the non-empty values of column in table, in stored order. The text the box
// holds (the record's value) is kept, also when the list does not offer it.
void select11(QComboBox* box, const QString& table, const QString& column);
// The same each time the box is entered, so the list always shows the table as it is now.
void select11OnEntry(QComboBox* box, const QString& table, const QString& column);

// Without a chosen department shows "请先选择部门"; otherwise replaces the employee box's list and text by
// the names of the department's employees, in stored order.
void get_department_name(QComboBox* department, QComboBox* employee);

// Switches to the input method named in ime.txt (nothing when the file is missing or names none).
void imefirst(QWidget* edit);
// The same each time the box gets the focus.
void imefirstOnFocus(QWidget* edit);

} // namespace kolva
