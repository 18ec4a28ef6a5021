#include "startup.h"
#include "messageservice.h"
#include "singleinstance.h"
#include "tdm1.h"
#include "helpboxes.h"
#include "secu_shu.h"

#include "windows.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kolva {

namespace {

// With KOLVA_MESSAGE_LOG set, messages are appended to that file and answered with OK instead of
// showing boxes: lets scripts and tests drive the real program without a person at the screen.
class LogMessages final : public ui::MessageService {
public:
    explicit LogMessages(const QString& path) : path_(path) {}
    void inform(const QString& text, const QString& caption) override { log(QStringLiteral("inform"), text, caption); }
    bool confirm(const QString& text, const QString& caption) override {
        log(QStringLiteral("confirm"), text, caption);
        return true;
    }
    void warn(const QString& text, const QString& caption) override { log(QStringLiteral("warn"), text, caption); }
    QString openFileName(const QString& caption, const QString&, const QString&) override {
        log(QStringLiteral("open"), {}, caption);
        return {};
    }
    QString saveFileName(const QString& caption, const QString&, const QString&) override {
        log(QStringLiteral("save"), {}, caption);
        return {};
    }
    QString directory(const QString& caption, const QString&) override {
        log(QStringLiteral("directory"), {}, caption);
        return {};
    }

private:
    void log(const QString& kind, const QString& text, const QString& caption) {
        QFile f(path_);
        if (f.open(QIODevice::Append))
            f.write((kind + QLatin1Char('\t') + caption + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
    }
    QString path_;
};

} // namespace

int runClient(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kolva"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    // The program ends when the log-on window says so, never because a message box or a dialog
    // happened to be the last window open.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs (files, printing, preview) speak Chinese like the rest of the program.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    ui::keepWindowPlaces(app);

    std::unique_ptr<LogMessages> logMessages;
    if (qEnvironmentVariableIsSet("KOLVA_MESSAGE_LOG")) {
        logMessages = std::make_unique<LogMessages>(qEnvironmentVariable("KOLVA_MESSAGE_LOG"));
        ui::install(logMessages.get());
    } else {
        ui::install(nullptr);
    }

    SingleInstance guard;
    if (!guard.acquired()) {
        ui::service().warn(QStringLiteral("本程序已经在运行，你不能再次运行本程序!"), QStringLiteral("警告!"));
        return 0;
    }

    registerCoreWindows();
    Tdm1 dm;
    Tsecu_shuForm logon;
    // The program ends with the log-on window, whatever is still open: leaving every event loop at once,
    // not asking the windows to close (QApplication::quit would, and a main window still open behind a
    // backup or restore would ask "确定要退出菜单吗?" and, answered 取消, keep a program without its
    // log-on window).
    QObject::connect(&logon, &Tsecu_shuForm::finished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    logon.show();
    QApplication::exec();
    return 0;
}

} // namespace kolva
