/*
 * Shows the program's messages and file dialogs as widgets, or records them in a MessageRecorder
 * that returns queued answers. A file-level pointer selects the active service. service() returns
 * the installed one or the widget one, and install also hands it to setMessages, so code calling
 * messages() reaches the same one. File dialogs share a start folder kept in windows.ini beside
 * the settings file, updated after each choice. Every box and dialog takes dialogParent() as its
 * parent.
 */
#include "messageservice.h"
#include "settings.h"
#include "windows.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace kolva::ui {

namespace {
WidgetMessages widgetMessages;
MessageService* current = nullptr;

QWidget* parentWindow() { return dialogParent(); }

// File dialogs open where the operator last chose a file, at first in the documents folder — never
// in the program directory beside the database.
QString dialogsFile() { return QFileInfo(Settings::path()).absolutePath() + QStringLiteral("/windows.ini"); }

// The saved folder is used only while it still exists. Otherwise the documents folder is used, or
// the home folder when there is no documents folder.
QString startFolder() {
    const QString last = QSettings(dialogsFile(), QSettings::IniFormat).value(QStringLiteral("dialogs/folder")).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

QString runFileDialog(QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode, const QString& caption,
                      const QString& filter, const QString& suggested) {
    QWidget* const parent = parentWindow();
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    protectFileDialog(&dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!filter.isEmpty()) {
        dialog.setNameFilter(filter);
        // A saved file gets the filter's extension when the operator types none.
        static const QRegularExpression ext(QStringLiteral("\\*\\.(\\w+)"));
        // Only the first "*.ext" of the filter counts, and only when saving: "表格 (*.xls *.xlsx)"
        // gives the suffix "xls".
        if (const QRegularExpressionMatch m = ext.match(filter); m.hasMatch() && mode == QFileDialog::AcceptSave)
            dialog.setDefaultSuffix(m.captured(1));
    }
    const QFileInfo given(suggested);
    // An absolute suggestion opens its own folder. A bare file name, or nothing, opens the
    // remembered folder. Any file name goes in the name field, except when choosing a folder.
    dialog.setDirectory(given.isAbsolute() ? given.absolutePath() : startFolder());
    if (!given.fileName().isEmpty() && fileMode != QFileDialog::Directory)
        dialog.selectFile(given.fileName());
    const int answer = dialog.exec();
    // The keyboard goes back to the window that asked. The window manager may hand it back while the
    // dialog still counts as modal; the toolkit then passes it on to the dialog, which is gone, and no
    // window of the program is active although the keyboard is on the one that asked.
    if (parent && parent->isVisible()) {
        parent->window()->activateWindow();
        QApplication::setActiveWindow(parent->window());
    }
    // Cancelling, or choosing nothing, returns an empty string and leaves the remembered folder
    // unchanged.
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    // A chosen folder is remembered as it is; a chosen file is remembered by the folder it lies
    // in.
    QSettings(dialogsFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("dialogs/folder"), fileMode == QFileDialog::Directory ? chosen : QFileInfo(chosen).absolutePath());
    return chosen;
}

QString captionOr(const QString& caption) { return caption.isEmpty() ? QStringLiteral("提示") : caption; }
} // namespace

MessageService& service() { return current ? *current : widgetMessages; }

// Passing null goes back to the widget messages, both for service() and for messages().
void install(MessageService* s) {
    current = s;
    setMessages(s ? static_cast<Messages*>(s) : static_cast<Messages*>(&widgetMessages));
}

void WidgetMessages::inform(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Information, captionOr(caption), text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool WidgetMessages::confirm(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, captionOr(caption), text, QMessageBox::Ok | QMessageBox::Cancel,
                    parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Ok);
    // Only Ok answers yes. Cancel, Escape or closing the box gives false.
    return box.exec() == QMessageBox::Ok;
}

void WidgetMessages::warn(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, captionOr(caption), text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

QString WidgetMessages::openFileName(const QString& caption, const QString& filter, const QString& start) {
    // The trailing "/" makes the start read as a folder with no file name, so the dialog opens
    // there with nothing selected. An empty start falls back to the remembered folder.
    return runFileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, caption, filter,
                         start.isEmpty() ? QString() : start + QStringLiteral("/"));
}

QString WidgetMessages::saveFileName(const QString& caption, const QString& filter, const QString& suggested) {
    return runFileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, caption, filter, suggested);
}

QString WidgetMessages::directory(const QString& caption, const QString& start) {
    return runFileDialog(QFileDialog::AcceptOpen, QFileDialog::Directory, caption, {}, start.isEmpty() ? QString() : start + QStringLiteral("/"));
}

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

// Lists only the message boxes (inform, confirm, warn), leaving out the file dialogs that texts
// also lists.
QStringList MessageRecorder::said() const {
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("inform") || s.kind == QLatin1String("confirm") || s.kind == QLatin1String("warn"))
            out << s.text;
    return out;
}

void MessageRecorder::inform(const QString& text, const QString& caption) {
    shown.append({QStringLiteral("inform"), text, caption});
}

bool MessageRecorder::confirm(const QString& text, const QString& caption) {
    shown.append({QStringLiteral("confirm"), text, caption});
    // Each confirm takes the next queued answer; once the queue is empty it answers yes.
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

void MessageRecorder::warn(const QString& text, const QString& caption) {
    shown.append({QStringLiteral("warn"), text, caption});
}

// All three file dialogs take answers from one queue, in order, whatever their kind. An empty
// queue reads as a cancelled dialog.
QString MessageRecorder::nextFile() { return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst(); }

QString MessageRecorder::openFileName(const QString& caption, const QString&, const QString& start) {
    // For open and directory the start folder is recorded in place of a text; save records none.
    shown.append({QStringLiteral("open"), start, caption});
    return nextFile();
}

QString MessageRecorder::saveFileName(const QString& caption, const QString&, const QString&) {
    shown.append({QStringLiteral("save"), QString(), caption});
    return nextFile();
}

QString MessageRecorder::directory(const QString& caption, const QString& start) {
    shown.append({QStringLiteral("directory"), start, caption});
    return nextFile();
}

} // namespace kolva::ui
