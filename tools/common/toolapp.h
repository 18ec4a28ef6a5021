#pragma once
#include "messageservice.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace kolva::deploy {

// What every deployment program sets up before its window: its name (the window class its desktop entry
// names), the client's font, Chinese texts in Qt's own dialogs, the program icon.
inline void setUpToolApplication(QApplication& app, QTranslator& qtTexts, const QString& name) {
    QApplication::setApplicationName(name);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kolva/kolva-48.png")));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
}

// The main routine of a deployment program: its window until it is closed; with work, the window shows
// while work runs, and the program ends with work's result.
template <class Form>
int runTool(int argc, char** argv, const QString& name, const std::function<int(Form&)>& work = {}) {
    QApplication app(argc, argv);
    QTranslator qtTexts;
    setUpToolApplication(app, qtTexts, name);
    ui::install(nullptr);
    Form form;
    form.show();
    int code = 0;
    if (work)
        QTimer::singleShot(100, &form, [&] {
            code = work(form);
            QApplication::quit();
        });
    const int loop = QApplication::exec();
    return work ? code : loop;
}

} // namespace kolva::deploy
