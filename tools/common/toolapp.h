#pragma once
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

} // namespace kolva::deploy
