/*
 * Builds the header widgets of a document window from the kind's header descriptions and keeps
 * each one beside its description in fields_, in the kind's order. values(), show() and clear()
 * walk that list and act on each widget according to its type. The party is held as a code in
 * partyCode_, while its row shows only the name. The panel reports choices to the window through
 * signals: department, order or typed number, warehouse and party. Widgets are parented to the
 * window, not to the panel.
 */
#include "docheader.h"
#include "codelistboxes.h"
#include "commands.h"
#include "db.h"
#include "errors.h"
#include "handoff.h"
#include "messages.h"
#include "operatortexts.h"
#include "tdm1.h"
#include "windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace kolva {

namespace {
using K = HeaderField::Kind;


// Picks the party picker form by the kind's party table. "xfdm" gives TxfdmselForm; any other
// table gives TgfdmselForm.
QString pickerOf(const QString& partyColumn) {
    return partyColumn == QLatin1String("xfdm") ? QStringLiteral("TxfdmselForm") : QStringLiteral("TgfdmselForm");
}
} // namespace

HeaderPanel::HeaderPanel(const DocumentKind& kind, DocumentStore& store, QWidget* window, const Place& place)
    : QObject(window), kind_(kind), store_(store), window_(window) {
    // Fields are built and placed in the kind's order, so find() and field() return the first
    // field that matches.
    for (const HeaderField& f : kind_.header) {
        Field field{f, build(f)};
        fields_ << field;
        place(f.label, field.widget, f.span);
    }
}

QComboBox* HeaderPanel::combo(const HeaderField& f) {
    // Parented to the window, so the window owns and destroys the box.
    auto* box = new QComboBox(window_);
    box->setObjectName(f.objectName);
    box->setEditable(true);
    return box;
}

QWidget* HeaderPanel::build(const HeaderField& f) {
    switch (f.kind) {
    case K::Department: {
        QComboBox* box = combo(f);
        select11(box, QStringLiteral("department"), QStringLiteral("department"));
        select11OnEntry(box, QStringLiteral("department"), QStringLiteral("department"));
        // Starts with nothing selected. textActivated fires only on the user's choice, so filling
        // the box from show() never emits departmentChosen.
        box->setCurrentIndex(-1);
        connect(box, &QComboBox::textActivated, this, &HeaderPanel::departmentChosen);
        return box;
    }
    case K::Person: {
        QComboBox* box = combo(f);
        // The panel goes before the fields when the window is destroyed: the hook checks it is still there.
        ui::whenEntered(box, [panel = QPointer<HeaderPanel>(this), box] {
            if (!panel)
                return;
            const Field* departmentField = panel->find(K::Department);
            auto* department = qobject_cast<QComboBox*>(departmentField ? departmentField->widget : nullptr);
            if (!department)
                return;
            // With no department yet, the person list cannot be filled, and focus is sent back to
            // the department box.
            if (department->currentText().isEmpty()) {
                get_department_name(department, box); // says "请先选择部门", once
                department->setFocus();
                return;
            }
            const QString keep = box->currentText();
            get_department_name(department, box);
            // Refills the list for the current department and keeps the earlier person if the new
            // list has it. If not, findText gives -1 and nothing is selected.
            box->setCurrentIndex(box->findText(keep));
        });
        return box;
    }
    case K::Employee:
    case K::Choice: {
        QComboBox* box = combo(f);
        const QString table = f.kind == K::Employee ? QStringLiteral("name") : f.choiceTable;
        const QString column = f.kind == K::Employee ? QStringLiteral("name") : f.choiceColumn;
        select11(box, table, column);
        select11OnEntry(box, table, column);
        box->setCurrentIndex(-1);
        // Shows the description's initial text even when it is not one of the listed items.
        box->setEditText(f.initial);
        return box;
    }
    case K::Store: {
        QComboBox* box = combo(f);
        select11(box, QStringLiteral("ck"), QStringLiteral("storename"));
        select11OnEntry(box, QStringLiteral("ck"), QStringLiteral("storename"));
        box->setCurrentIndex(-1);
        // currentTextChanged also fires on changes made from code. show() blocks this box's
        // signals, so loading a document neither writes the file nor emits storeChanged.
        connect(box, &QComboBox::currentTextChanged, this, [this](const QString& s) {
            try {
                handoff::writeLine(QString::fromLatin1(handoff::kCk), s);
            } catch (const Error& e) {
                // A failed write is only reported; storeChanged is still emitted.
                messages().inform(e.text());
            }
            emit storeChanged();
        });
        return box;
    }
    case K::Party: {
        auto* row = new QWidget(window_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLineEdit(row);
        name->setObjectName(f.objectName);
        name->setReadOnly(true);
        ui::onEnter(name, [this] { pickParty(); }); // Enter in the read-only box opens the picker
        layout->addWidget(name, 1);
        auto* pick = new QPushButton(QStringLiteral("选择"), row);
        pick->setObjectName(kind_.partyColumn == QLatin1String("xfdm") ? QStringLiteral("NewxfdmBitBtn")
                                                                       : QStringLiteral("selegfdmBitBtn"));
        // Keeps the button from becoming a dialog's default button, so Enter elsewhere does not
        // open the picker.
        pick->setAutoDefault(false);
        layout->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, &HeaderPanel::pickParty);
        return row;
    }
    case K::Text: {
        auto* e = new QLineEdit(window_);
        e->setObjectName(f.objectName);
        imefirstOnFocus(e);
        return e;
    }
    case K::LinesFrom: {
        auto* e = new QLineEdit(window_);
        e->setObjectName(f.objectName);
        // Every change typed takes the lines of the document of that number.
        connect(e, &QLineEdit::textEdited, this, [this](const QString& number) {
            if (!number.trimmed().isEmpty())
                emit orderChosen(number.trimmed());
        });
        return e;
    }
    case K::Date: {
        auto* d = new QDateEdit(QDate::currentDate(), window_);
        d->setObjectName(f.objectName);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    }
    case K::OrderImport: {
        // Not editable, unlike the boxes made by combo(): only listed orders can be chosen.
        auto* box = new QComboBox(window_);
        box->setObjectName(f.objectName);
        // Entering the box lists the party's orders as they are now.
        ui::whenEntered(box, [panel = QPointer<HeaderPanel>(this), box] {
            if (!panel)
                return;
            // Blocked so that clearing and refilling the box does not emit its own signals. With
            // no party chosen, partyCode_ is empty and is passed as it is.
            const QSignalBlocker block(box);
            box->clear();
            guarded([&] { box->addItems(panel->store_.openOrders(panel->partyCode_)); });
            box->setCurrentIndex(-1);
        });
        // The box's signal is forwarded straight to the panel's orderChosen, and only on the
        // user's choice.
        connect(box, &QComboBox::textActivated, this, &HeaderPanel::orderChosen);
        return box;
    }
    }
    // Reached only for a kind that no case handles; such a field has no widget.
    return nullptr;
}

const HeaderPanel::Field* HeaderPanel::find(HeaderField::Kind kind) const {
    for (const Field& f : fields_)
        if (f.def.kind == kind)
            return &f;
    return nullptr;
}

QWidget* HeaderPanel::field(const QString& column) const {
    for (const Field& f : fields_)
        if (f.def.column == column)
            return f.widget;
    return nullptr;
}

// Fields without a column are skipped. The party gives its code, not the shown name. Other values
// are read by widget type, with combo boxes before line edits and date edits, and any other widget
// stores an invalid QVariant.
QVariantMap HeaderPanel::values() const {
    QVariantMap out;
    for (const Field& f : fields_) {
        if (f.def.column.isEmpty())
            continue; // shown, not stored
        QVariant v;
        if (f.def.kind == K::Party)
            v = partyCode_;
        else if (auto* box = qobject_cast<QComboBox*>(f.widget))
            v = box->currentText();
        else if (auto* line = qobject_cast<QLineEdit*>(f.widget))
            v = line->text();
        else if (auto* date = qobject_cast<QDateEdit*>(f.widget))
            v = date->date();
        out.insert(f.def.column, v);
    }
    return out;
}

void HeaderPanel::show(const QVariantMap& h) {
    for (const Field& f : fields_) {
        if (f.def.column.isEmpty())
            continue;
        const QVariant v = h.value(f.def.column);
        if (f.def.kind == K::Party) {
            // The code comes from the party column, while the shown name comes from the header's
            // "partyname" key.
            partyCode_ = v.toString();
            f.widget->findChild<QLineEdit*>()->setText(h.value(QStringLiteral("partyname")).toString());
        } else if (auto* box = qobject_cast<QComboBox*>(f.widget)) {
            // Blocking the box's signals keeps a loaded document from firing storeChanged, the
            // file write and order or department signals.
            const QSignalBlocker block(box);
            if (f.def.kind == K::OrderImport) {
                // The order (or document) the lines came from, whether or not it is still offered.
                if (!v.toString().isEmpty() && box->findText(v.toString()) < 0)
                    box->addItem(v.toString());
                // The value is added first when it is missing, so a document's source order still
                // shows after the order is no longer open.
                box->setCurrentIndex(box->findText(v.toString()));
                continue;
            }
            box->setCurrentText(v.toString());
        } else if (auto* line = qobject_cast<QLineEdit*>(f.widget)) {
            line->setText(v.toString());
        } else if (auto* date = qobject_cast<QDateEdit*>(f.widget)) {
            // An invalid or missing date leaves the date that the box already shows.
            if (v.toDate().isValid())
                date->setDate(v.toDate());
        }
    }
}

void HeaderPanel::clear() {
    for (const Field& f : fields_) {
        switch (f.def.kind) {
        // The warehouse, order import and dates are kept from one document to the next.
        case K::Store:
        case K::OrderImport:
        case K::Date:
            break;
        case K::Party:
            partyCode_.clear();
            f.widget->findChild<QLineEdit*>()->clear();
            break;
        case K::Person:
            // Both the person and its list are cleared; they are refilled from the department the
            // next time the box is entered.
            qobject_cast<QComboBox*>(f.widget)->clear();
            break;
        default:
            // Every other combo box and line edit, the department included, goes back to its
            // description's initial text.
            if (auto* box = qobject_cast<QComboBox*>(f.widget)) {
                box->setCurrentIndex(-1);
                box->setEditText(f.def.initial);
            } else if (auto* line = qobject_cast<QLineEdit*>(f.widget)) {
                line->setText(f.def.initial);
            }
        }
    }
}

void HeaderPanel::setParty(const QString& code) {
    const Field* f = find(K::Party);
    if (!f)
        return;
    guarded([&] {
        // Looks the code up in the table named by the kind's party column, passed through
        // checkedIdentifier before it is put into the SQL.
        const QVariant name = store_.db().scalar(
            QStringLiteral("SELECT unitname FROM %1 WHERE code = ?").arg(checkedIdentifier(kind_.partyColumn)), {code});
        // An unknown code changes nothing and emits no partyChosen.
        if (!name.isValid())
            return;
        partyCode_ = code;
        f->widget->findChild<QLineEdit*>()->setText(name.toString());
        emit partyChosen(code);
    });
}

void HeaderPanel::pickParty() {
    // Only the first picked code is used.
    const QStringList picked = pickCodes(pickerOf(kind_.partyColumn), window_);
    if (!picked.isEmpty()) // a cancelled pick changes nothing
        setParty(picked.first());
}

QString HeaderPanel::partyName() const {
    const Field* f = find(K::Party);
    // Gives an empty string when the kind has no party field, and store() below does the same for
    // the warehouse.
    return f ? f->widget->findChild<QLineEdit*>()->text() : QString();
}

QString HeaderPanel::store() const {
    const Field* f = find(K::Store);
    return f ? qobject_cast<QComboBox*>(f->widget)->currentText() : QString();
}

} // namespace kolva
