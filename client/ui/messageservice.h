#pragma once
#include "messages.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace kolva::ui {

// Every message box, confirmation and file dialog of the program goes through the installed service.
class MessageService : public Messages {
public:
    // A warning box with its own caption (for example "警告!").
    virtual void warn(const QString& text, const QString& caption) = 0;
    // File dialogs; an empty result means cancelled. An open dialog starts in start when given, else
    // where the last file dialog ended.
    virtual QString openFileName(const QString& caption, const QString& filter, const QString& start = {}) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter, const QString& suggested = {}) = 0;
    virtual QString directory(const QString& caption, const QString& start = {}) = 0;
};

// The installed service; without one, the message-box service.
MessageService& service();
// Installs a service (also as the logic layer's Messages); nullptr restores the message boxes.
void install(MessageService* s);

// Real modal message boxes and file dialogs, over the active window.
class WidgetMessages final : public MessageService {
public:
    void inform(const QString& text, const QString& caption) override;
    bool confirm(const QString& text, const QString& caption) override;
    void warn(const QString& text, const QString& caption) override;
    QString openFileName(const QString& caption, const QString& filter, const QString& start = {}) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override;
    QString directory(const QString& caption, const QString& start) override;
};

// For tests: records every text shown and answers from queues (confirmations default to OK,
// file dialogs to cancelled).
class MessageRecorder final : public MessageService {
public:
    MessageRecorder() { install(this); }
    ~MessageRecorder() override { install(nullptr); }

    struct Shown {
        QString kind; // "inform", "confirm", "warn", "open", "save", "directory"
        QString text;  // of a file dialog: the folder it was asked to start in
        QString caption;
    };
    QList<Shown> shown;
    QList<bool> confirmAnswers;
    QStringList fileAnswers;

    QStringList texts() const;
    // The texts of message boxes and questions (file dialogs left out).
    QStringList said() const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }

    void inform(const QString& text, const QString& caption) override;
    bool confirm(const QString& text, const QString& caption) override;
    void warn(const QString& text, const QString& caption) override;
    QString openFileName(const QString& caption, const QString& filter, const QString& start = {}) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override;
    QString directory(const QString& caption, const QString& start) override;

private:
    QString nextFile();
};

} // namespace kolva::ui
