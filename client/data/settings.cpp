#include "settings.h"
#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kolva {

namespace {
QString envFor(const QString& key) {
    static const QMap<QString, const char*> names{{QStringLiteral("driver"), "KOLVA_DB_DRIVER"},
                                                  {QStringLiteral("user"), "KOLVA_DB_USER"},
                                                  {QStringLiteral("password"), "KOLVA_DB_PASSWORD"},
                                                  {QStringLiteral("port"), "KOLVA_DB_PORT"}};
    const auto it = names.find(key);
    return it == names.end() ? QString() : QString::fromLatin1(it.value());
}
} // namespace

QString Settings::path() {
    const QString env = qEnvironmentVariable("KOLVA_CONFIG");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.config/kolva/kolva.conf");
}

Settings Settings::load() {
    Settings s;
    QFile file(path());
    if (!file.exists())
        return s;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw FileError(QStringLiteral("无法读设置文件 %1: %2").arg(file.fileName(), file.errorString()));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        s.values_.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return s;
}

QString Settings::value(const QString& key, const QString& fallback) const {
    const QString env = envFor(key);
    if (!env.isEmpty() && qEnvironmentVariableIsSet(env.toLatin1().constData()))
        return qEnvironmentVariable(env.toLatin1().constData());
    return values_.value(key, fallback);
}

void Settings::setValue(const QString& key, const QString& value) { values_.insert(key, value); }

void Settings::save() const {
    const QString file = path();
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        throw FileError(QStringLiteral("无法建立目录 %1").arg(dir));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QByteArray text = "[kolva]\n";
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("无法写设置文件 %1: %2").arg(file, out.errorString()));
    // Restrict before any secret is written.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (out.write(text) != text.size() || !out.commit())
        throw FileError(QStringLiteral("无法写设置文件 %1: %2").arg(file, out.errorString()));
}

} // namespace kolva
