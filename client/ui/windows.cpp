/*
 * Implements the client's window helpers: a closing question for work windows, event hooks that
 * run callbacks on focus entry or Enter, the choice of a parent for dialogs, file-dialog
 * protection and remembered window places. EventHook is a QObject child of the widget it filters,
 * so it lives and dies with that widget. WindowPlaces is one application-wide event filter that
 * sees every Polish, Show and Hide. It protects each file dialog it meets, places an own window on
 * its first Show, and writes that window's geometry on each later Hide into windows.ini beside the
 * settings file, keyed by operator and object name.
 */
#include "windows.h"
#include "grobals.h"
#include "messageservice.h"
#include "settings.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QWidget>

namespace kolva::ui {

// The question is asked only while the window is shown and unsavedWork() reports something. A
// Cancel answer returns before QDialog::reject(), so the dialog stays open and emits no
// rejected(). A hidden window closes without asking.
void WorkWindow::reject() {
    if (isVisible() && unsavedWork() && !service().confirm(discardQuestion(), QStringLiteral("操作提示")))
        return;
    QDialog::reject();
}

QString WorkWindow::discardQuestion() const { return QStringLiteral("数据还没有存盘，确定要退出吗?"); }

namespace {
// Runs an action on the events of a widget that `match` picks; `consume` keeps them from the widget.
class EventHook final : public QObject {
public:
    // Parenting the hook to w ties its lifetime to the widget, so callers create it with new and
    // never delete it.
    EventHook(QWidget* w, std::function<bool(QEvent*)> match, std::function<void()> action, bool consume)
        : QObject(w), match_(std::move(match)), action_(std::move(action)), consume_(consume) {
        w->installEventFilter(this);
    }
    // Returning false lets the widget still receive the event. With consume set, a matching event
    // stops here, after the action has run.
    bool eventFilter(QObject*, QEvent* e) override {
        if (!match_(e))
            return false;
        action_();
        return consume_;
    }

private:
    std::function<bool(QEvent*)> match_;
    std::function<void()> action_;
    bool consume_;
};
} // namespace

void whenEntered(QWidget* widget, std::function<void()> action) {
    new EventHook(
        widget,
        [](QEvent* e) {
            if (e->type() != QEvent::FocusIn)
                return false;
            // Focus that comes back through a popup, window activation or the menu bar is
            // rejected, while Tab, Backtab, mouse and shortcut reasons pass. Closing a message box
            // reactivates the window, so an action that showed one is not run again.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason && r != Qt::MenuBarFocusReason;
        },
        std::move(action), false);
}

void onEnter(QWidget* widget, std::function<void()> action) {
    new EventHook(
        widget,
        [](QEvent* e) {
            if (e->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Both the main Return key and the keypad Enter count. Because the hook consumes the
            // press, the widget's own Enter handling never sees it.
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        },
        std::move(action), true);
}

void selectAllOnEntry(QLineEdit* box) {
    // The selection is deferred by a zero timer because a mouse click that gives focus would
    // otherwise place the cursor after selectAll and clear the selection.
    whenEntered(box, [box] { QTimer::singleShot(0, box, [box] { box->selectAll(); }); });
}

QWidget* dialogParent() {
    // Preference order: the visible active modal widget, then the visible active window, then a
    // scan of the top-level widgets.
    if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
        return w;
    if (QWidget* w = QApplication::activeWindow(); w && w->isVisible())
        return w;
    // After a file dialog or under a window manager that has not activated the window yet, nothing
    // is active: take the modal window on top, else any visible main window.
    QWidget* best = nullptr;
    // Popups, tooltips and message boxes are skipped. The first visible window is kept unless a
    // later one is modal and it is not. Example: a main window followed by a modal editor gives
    // the editor, and two modal windows give the first. Returns nullptr when nothing qualifies.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
            qobject_cast<QMessageBox*>(w))
            continue;
        if (!best || (w->isModal() && !best->isModal()))
            best = w;
    }
    return best;
}

namespace {

// Icons and type names from the file name alone: never opens a file.
class NameOnlyIcons final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return QAbstractFileIconProvider::icon(Folder);
        const QIcon themed = QIcon::fromTheme(mimeFor(info).iconName());
        return themed.isNull() ? QAbstractFileIconProvider::icon(File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QStringLiteral("文件夹") : mimeFor(info).comment();
    }

private:
    static QMimeType mimeFor(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

NameOnlyIcons& nameOnlyIcons() {
    static NameOnlyIcons icons;
    return icons;
}

// Leaves the database file and its journal files out of a file dialog's list.
class HideDatabaseFiles final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QString name = sourceModel()->index(row, 0, parent).data(QFileSystemModel::FileNameRole).toString();
        return !name.startsWith(QLatin1String("kolva_shu.db"));
    }
};

} // namespace

void protectFileDialog(QFileDialog* dialog) {
    // The shared icon provider marks a dialog as already protected, so Polish and Show on the same
    // dialog change it only once. A proxy model the dialog already has is kept, not replaced.
    if (dialog->iconProvider() == &nameOnlyIcons())
        return;
    dialog->setIconProvider(&nameOnlyIcons());
    if (!dialog->proxyModel())
        dialog->setProxyModel(new HideDatabaseFiles(dialog));
}

namespace {

// Windows whose place is remembered: the program's own, named ones.
bool ownWindow(const QWidget* w) {
    // Qt's internal windows carry names starting with qt_, and unnamed windows have no stable key,
    // so neither is remembered.
    if (!w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    const Qt::WindowType t = w->windowType();
    if (t != Qt::Window && t != Qt::Dialog)
        return false;
    return !qobject_cast<const QMessageBox*>(w) && !qobject_cast<const QFileDialog*>(w);
}

QString placesFile() { return QFileInfo(Settings::path()).absolutePath() + QStringLiteral("/windows.ini"); }

QString placeKey(const QWidget* w) {
    // Places are kept per operator, with _ standing in when nobody is logged in. Example: operator
    // A and window menu_shuForm give the key A/menu_shuForm.
    QString op = TgrobalsForm::currentOperator();
    if (op.isEmpty())
        op = QStringLiteral("_");
    return op + QLatin1Char('/') + w->objectName();
}

// Moves and shrinks a window so that all of it, title bar included, is inside the area.
void fitInto(QWidget* w, const QRect& area) {
    QRect g = w->frameGeometry();
    QSize frame = g.size() - w->size();
    if (frame.isNull()) // not mapped yet: leave room for a usual title bar and border
        frame = QSize(8, 34);
    // The client size is first capped to what fits beside the frame, then raised to the minimum
    // size, which is itself capped to fit. Example: area 1280x720, frame 8x34, window 1400x800,
    // minimum 600x400 gives 1272x686.
    QSize size = w->size().boundedTo(area.size() - frame);
    size = size.expandedTo(w->minimumSize().boundedTo(area.size() - frame));
    if (size != w->size())
        w->resize(size);
    g = w->frameGeometry();
    g.setSize(size + frame);
    QPoint p = g.topLeft();
    // Right and bottom overflow is corrected first, then the left and top clamps win, so a window
    // that is still too big keeps its title bar on screen. Example: frame at x 1000, width 400,
    // area right edge 1279 gives x 880.
    if (g.right() > area.right())
        p.setX(area.right() - g.width() + 1);
    if (g.bottom() > area.bottom())
        p.setY(area.bottom() - g.height() + 1);
    p.setX(std::max(p.x(), area.left()));
    p.setY(std::max(p.y(), area.top()));
    if (p != g.topLeft())
        w->move(p);
}

class WindowPlaces final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Polish || e->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(o))
                protectFileDialog(dialog); // Qt's own dialogs too (print to file ...)
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !ownWindow(w))
            return false;
        // The kolvaPlaced property limits placement to the first Show of each window object. Hide
        // saves only windows that were placed, so a window hidden without ever being shown writes
        // nothing.
        if (e->type() == QEvent::Show && !w->property("kolvaPlaced").toBool()) {
            w->setProperty("kolvaPlaced", true);
            place(w);
        } else if (e->type() == QEvent::Hide && w->property("kolvaPlaced").toBool()) {
            // A fresh QSettings is opened for each save, and its destructor writes the value out
            // to windows.ini.
            QSettings s(placesFile(), QSettings::IniFormat);
            s.setValue(placeKey(w), w->saveGeometry());
        }
        return false;
    }

private:
    static void place(QWidget* w) {
        // Without any screen, the window stays where Qt put it.
        QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QByteArray saved = QSettings(placesFile(), QSettings::IniFormat).value(placeKey(w)).toByteArray();
        // A restored geometry is only pulled into the current area, and not at all when maximised,
        // so a place saved on a larger screen comes back visible. A failed restore falls through
        // to the default placement.
        if (!saved.isEmpty() && w->restoreGeometry(saved)) {
            if (!w->isMaximized())
                fitInto(w, area);
            return;
        }
        const bool fixed = w->minimumSize() == w->maximumSize();
        // The main window fills small screens.
        if (!fixed && w->objectName() == QLatin1String("menu_shuForm") &&
            (area.width() < 1400 || area.height() < 900)) {
            // Example: an area of 1366x728 is narrower than 1400, so the main window opens
            // maximised, while 1920x1040 leaves it at normal size and centred. Fixed-size windows,
            // whose minimum equals their maximum, are never maximised.
            w->setWindowState(w->windowState() | Qt::WindowMaximized);
            return;
        }
        // Centred over its parent window, or on the screen.
        const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        // A hidden parent gives no useful centre, so the screen area is used instead. The final
        // fitInto pulls a window centred near a screen edge fully inside the area.
        const QRect around = over && over->isVisible() ? over->frameGeometry() : area;
        QRect g(QPoint(), w->size());
        g.moveCenter(around.center());
        w->move(g.topLeft());
        fitInto(w, area);
    }
};

} // namespace

void keepWindowPlaces(QApplication& app) { app.installEventFilter(new WindowPlaces(&app)); }

} // namespace kolva::ui
