#include "messageservice.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kolva::ui {

namespace {
WidgetMessages widgetMessages;
MessageService* current = nullptr;

QWidget* parentWindow() { return QApplication::activeWindow(); }

QString captionOr(const QString& caption) { return caption.isEmpty() ? QStringLiteral("提示") : caption; }
} // namespace

MessageService& service() { return current ? *current : widgetMessages; }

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
    return box.exec() == QMessageBox::Ok;
}

void WidgetMessages::warn(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, captionOr(caption), text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

QString WidgetMessages::openFileName(const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(parentWindow(), caption, QString(), filter);
}

QString WidgetMessages::saveFileName(const QString& caption, const QString& filter, const QString& suggested) {
    return QFileDialog::getSaveFileName(parentWindow(), caption, suggested, filter);
}

QString WidgetMessages::directory(const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(parentWindow(), caption, start);
}

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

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
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

void MessageRecorder::warn(const QString& text, const QString& caption) {
    shown.append({QStringLiteral("warn"), text, caption});
}

QString MessageRecorder::nextFile() { return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst(); }

QString MessageRecorder::openFileName(const QString& caption, const QString&) {
    shown.append({QStringLiteral("open"), QString(), caption});
    return nextFile();
}

QString MessageRecorder::saveFileName(const QString& caption, const QString&, const QString&) {
    shown.append({QStringLiteral("save"), QString(), caption});
    return nextFile();
}

QString MessageRecorder::directory(const QString& caption, const QString&) {
    shown.append({QStringLiteral("directory"), QString(), caption});
    return nextFile();
}

} // namespace kolva::ui
