/*
 * Lists the input methods configured on a Linux desktop and switches to one by name. The names
 * come from two sources, read again on every call: the Fcitx 5 profile file, and the IBus preload
 * list fetched through gsettings. installed() merges the two lists, and activate() asks whichever
 * source lists the name to switch, trying Fcitx 5 first.
 */
#include "inputmethods.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kolva::inputmethods {

namespace {
// The profile is read line by line. A section header containing /Items/ opens an item section, and
// each Name= line inside one gives a name: Name=pinyin gives pinyin. A missing profile file gives
// an empty list.
QStringList fcitx5() {
    QStringList out;
    QFile f(QDir::homePath() + QStringLiteral("/.config/fcitx5/profile"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    bool inItem = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inItem = line.contains(QLatin1String("/Items/"));
        else if (inItem && line.startsWith(QLatin1String("Name=")))
            out << line.mid(5);
    }
    return out;
}

QStringList ibus() {
    QStringList out;
    if (QStandardPaths::findExecutable(QStringLiteral("ibus")).isEmpty())
        return out;
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return out;
    QProcess p;
    p.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.freedesktop.ibus.general"),
                        QStringLiteral("preload-engines")});
    // Waits at most three seconds; a slower or failing gsettings gives an empty list. The output
    // is a list such as ['a', 'b'], and each single-quoted part becomes one name.
    if (!p.waitForFinished(3000))
        return out;
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
    auto it = quoted.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}
} // namespace

// Keeps the first occurrence of each name, with Fcitx 5 names ahead of IBus names.
QStringList installed() {
    QStringList out;
    for (const QString& n : fcitx5() + ibus())
        if (!out.contains(n))
            out << n;
    return out;
}

QString desktopDefault() { return QStringLiteral("桌面当前输入法"); }

void activate(const QString& name) {
    if (name.isEmpty())
        return;
    if (fcitx5().contains(name)) {
        const QString remote = QStandardPaths::findExecutable(QStringLiteral("fcitx5-remote"));
        if (!remote.isEmpty())
            QProcess::startDetached(remote, {QStringLiteral("-s"), name});
    } else if (ibus().contains(name)) {
        QProcess::startDetached(QStandardPaths::findExecutable(QStringLiteral("ibus")), {QStringLiteral("engine"), name});
    }
}

} // namespace kolva::inputmethods
