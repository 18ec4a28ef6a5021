#pragma once
// The demo shop the screenshot tools render windows on: a fresh SQLite database filled like
// `kolvactl demo-data`, and the folder the pictures go to.
#include "demodata.h"
#include "testdb.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QWidget>

#include <cstdio>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace kolva::test {

// Sets the application font; returns the output folder (made) from argv[1], or "" without one.
inline QString screenshotFolder(int argc, char** argv) {
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    if (argc < 2)
        return {};
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    return out;
}

// Shows the window, lets it lay itself out and saves it as NAME.png in dir (the path printed).
inline void saveScreenshot(QWidget& w, const QString& dir, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    w.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

inline std::unique_ptr<TestDb> demoShop(int books, int days) {
    auto t = std::make_unique<TestDb>(QStringLiteral("sqlite"));
    t->createSchema();
    DemoSizes sizes;
    sizes.books = books;
    sizes.days = days;
    fillDemoData(t->db(), sizes);
    return t;
}

} // namespace kolva::test
