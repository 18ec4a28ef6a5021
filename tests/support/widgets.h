#pragma once
// Finding and driving controls of a window by object name in widget tests.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace kolva::test {

// The child of that name; the test stops when the window has none.
template <class T> T* child(QObject& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline QPushButton* button(QWidget& w, const QString& name) { return child<QPushButton>(w, name); }
inline void click(QWidget& w, const QString& name) { button(w, name)->click(); }
inline QLineEdit* edit(QWidget& w, const QString& name) { return child<QLineEdit>(w, name); }

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

} // namespace kolva::test
