/*
 * Builds the pieces every document window shares: command buttons with their shortcuts, date and
 * number boxes, the labelled header grid, the print menu, buttons to linked windows, the status
 * bar and read-only figure boxes. Each helper creates its widgets with the given window or row
 * widget as Qt parent, so they are destroyed with it. HeaderGrid keeps a running cell count, so
 * fields appear in the order of the place calls. relabel depends on the buddy that place sets on
 * each label.
 */
#include "shell.h"
#include "commands.h"
#include "grobals.h"
#include "printlabels.h"
#include "tdm1.h"

#include <QBoxLayout>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

namespace kolva::shell {

namespace {
// The control a label names: the field itself, or the first input inside a composite field.
QWidget* inputOf(QWidget* field) {
    // A field that takes focus itself is its own input. Otherwise its first focusable child that
    // is not a button becomes the input, such as the edit beside the 查找单号 button in a numberBox
    // row.
    if (field->focusPolicy() != Qt::NoFocus)
        return field;
    for (QWidget* w : field->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QPushButton*>(w)) {
            // With the focus proxy set, focus given to the composite field itself also lands in
            // this input.
            field->setFocusProxy(w);
            return w;
        }
    // No focusable input was found, so the label names the container.
    return field;
}
} // namespace

QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& name, const QString& text, const QKeySequence& key) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without this, a focused button could become a dialog's default and catch Enter pressed in
    // the boxes.
    b->setAutoDefault(false);
    if (!key.isEmpty()) {
        b->setShortcut(key);
        // The tool tip shows the text and the key in the platform's notation, for example "存盘
        // (Ctrl+S)".
        b->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    row->addWidget(b);
    return b;
}

QDateEdit* dateBox(QWidget* parent, const QString& name, bool calendar) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setCalendarPopup(calendar);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The width of the sample date text plus 48 pixels, which leaves room for the arrows or the
    // calendar button.
    d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
    return d;
}

QLineEdit* numberBox(QWidget* parent, QWidget** row, QPushButton** find) {
    *row = new QWidget(parent);
    auto* r = new QHBoxLayout(*row);
    r->setContentsMargins(0, 0, 0, 0);
    auto* code = new QLineEdit(*row);
    code->setObjectName(QStringLiteral("CodeEdit"));
    // Sized to the sample number's width plus 12 pixels, so a long number's start stays in view.
    code->setMinimumWidth(code->fontMetrics().horizontalAdvance(QStringLiteral("MM-ls01-26121400001")) + 12);
    // Stretch 1 gives any extra width to the edit; the button keeps its own size.
    r->addWidget(code, 1);
    *find = button(*row, r, QStringLiteral("findBitBtn"), QStringLiteral("查找单号"));
    return code;
}

HeaderGrid::HeaderGrid(QWidget* owner) : owner_(owner), grid_(new QGridLayout) {
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(5);
    // Fields sit in the odd columns 1, 3, 5 and 7 and share the spare width. The label columns 0,
    // 2, 4 and 6 keep their natural width.
    for (int c = 1; c < 8; c += 2)
        grid_->setColumnStretch(c, 1);
}

QLabel* HeaderGrid::place(const QString& label, QWidget* field, int span) {
    // Four cells per row, each cell two grid columns wide. For example, cell_ 5 gives row 1 and
    // column 2.
    const int row = cell_ / 4;
    const int col = (cell_ % 4) * 2;
    auto* l = new QLabel(label, owner_);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget* input = inputOf(field);
    l->setBuddy(input);
    // An accessible name the field already has is kept; only an unnamed field takes the label's
    // text.
    if (input->accessibleName().isEmpty())
        input->setAccessibleName(label);
    grid_->addWidget(l, row, col);
    // A field spans span*2-1 columns. With span 2 it covers its own field column plus the next
    // label column and the next field column.
    grid_->addWidget(field, row, col + 1, 1, span * 2 - 1);
    cell_ += span;
    return l;
}

void HeaderGrid::relabel(QLabel* label, const QString& text) {
    label->setText(text);
    // The buddy is the input that place chose, so screen readers hear the new text.
    if (QWidget* field = label->buddy())
        field->setAccessibleName(text);
}

void printMenu(QPushButton* button, const QList<PrintLayout>& layouts, const std::function<void(const QString&)>& print) {
    auto* menu = new QMenu(button);
    for (const PrintLayout& layout : layouts) {
        const QString text = layout.menuText;
        // Each action captures its own menu text, so print receives the layout's text.
        menu->addAction(text, button, [print, text] { print(text); });
    }
    QObject::connect(button, &QPushButton::clicked, button, [menu, button] {
        // The menu opens at the button's top-right corner.
        menu->popup(button->mapToGlobal(QPoint(button->width(), 0)));
        menu->setActiveAction(menu->actions().value(0)); // Enter prints at once, arrows choose
    });
}

void linkButtons(QWidget* window, QBoxLayout* row, const QList<DocumentKind::Link>& links) {
    for (const DocumentKind::Link& link : links) {
        const Command* c = commandByItem(link.commandItem);
        // Links whose command is unknown, or whose window class is not registered, get no button
        // at all.
        if (!c || !isRegistered(c->windowClass))
            continue;
        auto* b = button(window, row, link.objectName, link.text);
        QObject::connect(b, &QPushButton::clicked, window, [window, c] {
            // The gate is checked on every click against the globals as they are at that moment,
            // not when the window was built.
            if (gatePasses(*c, Tdm1::instance().grobals()))
                openModal(c->windowClass, window);
        });
    }
}

QStatusBar* statusBar(QWidget* window) {
    auto* status = new QStatusBar(window);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // The operator name and the date below are fixed when the bar is built.
    auto* opLabel = new QLabel(QStringLiteral("操作员：") + TgrobalsForm::currentOperator(), status);
    opLabel->setObjectName(QStringLiteral("operatorLabel"));
    status->addWidget(opLabel);
    status->addWidget(new QLabel(QStringLiteral("日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), status));
    auto* signer = new QLabel(get_print_label1(), status);
    signer->setObjectName(QStringLiteral("signerLabel"));
    // A permanent widget, so the signer stays at the right end.
    status->addPermanentWidget(signer);
    return status;
}

QLineEdit* figureBox(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus); // figures are read, not visited by Tab
    e->setAlignment(Qt::AlignRight);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: #f4f4ee; }"));
    return e;
}

} // namespace kolva::shell
