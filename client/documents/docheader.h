#pragma once
#include "document.h"

#include <QObject>

#include <functional>

class QComboBox;
class QWidget;

namespace kolva {

class DocumentStore;

// The header fields of a document window, built from the kind's description: department (choosing one
// proposes the day's first number), person of the department, employees, the party through its
// picker, the warehouse (written to ck.txt), free text, code-list choices, dates and order import.
class HeaderPanel : public QObject {
    Q_OBJECT
public:
    // place puts a labelled field into the window's header grid.
    using Place = std::function<void(const QString& label, QWidget* field, int span)>;
    HeaderPanel(const DocumentKind& kind, DocumentStore& store, QWidget* window, const Place& place);

    // The values to store (the party by code).
    QVariantMap values() const;
    void show(const QVariantMap& header);
    // Clears what a new day or a loaded document clears (warehouse, order and dates stay).
    void clear();

    // The party: chosen by code (tests and scripts), or through the picker.
    void setParty(const QString& code);
    void pickParty();
    QString partyName() const;
    QString store() const;
    QWidget* field(const QString& column) const;

signals:
    // A department was chosen: the window proposes its number.
    void departmentChosen(const QString& department);
    // An order was chosen (or another document's number typed): the window takes its lines.
    void orderChosen(const QString& order);
    // A warehouse box changed.
    void storeChanged();
    // A party was chosen (by code or through the picker).
    void partyChosen(const QString& code);

private:
    struct Field {
        HeaderField def;
        QWidget* widget = nullptr;
    };
    QWidget* build(const HeaderField& f);
    QComboBox* combo(const HeaderField& f);
    const Field* find(HeaderField::Kind kind) const;

    const DocumentKind& kind_;
    DocumentStore& store_;
    QWidget* window_;
    QList<Field> fields_;
    QString partyCode_;
};

} // namespace kolva
