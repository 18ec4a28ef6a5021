/*
 * Keeps the program's key=value settings in one file and hands them out, letting four database
 * keys be answered from the environment first. load fills the map from the file and warns once
 * about an exposed password. value checks the environment before the map. save writes the whole
 * map back behind a "[kolva]" section line, which load skips.
 */
#include "settings.h"
#include "errors.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

namespace kolva {

namespace {
// Only driver, user, password and port have a variable; any other key gives "", and value then
// reads the file alone.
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
    // Keys and values are trimmed. Comment lines (# or ;), section lines, and lines whose "=" is
    // missing or comes first are skipped. A key seen twice keeps its last value.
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
    // The flag is per process, so only the first load that finds a password checks the file's
    // mode.
    static bool warned = false;
    if (!warned && !s.values_.value(QStringLiteral("password")).isEmpty()) {
        warned = true;
        const QString warning = exposureWarning();
        if (!warning.isEmpty())
            std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
    }
    return s;
}

QString Settings::exposureWarning() {
    const QString file = path();
    struct stat st {};
    // No warning when the file cannot be stat'ed or when neither group nor others may read it.
    // Otherwise the file is read again, and a warning comes only for a password line with a
    // non-empty value.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || (st.st_mode & (S_IRGRP | S_IROTH)) == 0)
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool password = false;
    while (!f.atEnd() && !password) {
        const QByteArray line = f.readLine().trimmed();
        const qsizetype eq = line.indexOf('=');
        password = eq > 0 && line.left(eq).trimmed() == "password" && !line.mid(eq + 1).trimmed().isEmpty();
    }
    if (!password)
        return {};
    return QStringLiteral("警告: 设置文件 %1 存有数据库密码,却可被其他用户读取; 请执行 chmod 600 %1").arg(file);
}

QString Settings::value(const QString& key, const QString& fallback) const {
    const QString env = envFor(key);
    // A variable that is set but empty still wins, and gives "".
    if (!env.isEmpty() && qEnvironmentVariableIsSet(env.toLatin1().constData()))
        return qEnvironmentVariable(env.toLatin1().constData());
    return values_.value(key, fallback);
}

void Settings::setValue(const QString& key, const QString& value) { values_.insert(key, value); }

void Settings::save() const {
    const QString file = path();
    const QString dir = QFileInfo(file).absolutePath();
    if (!QFileInfo(dir).isDir()) {
        // The program's own folder is private; a folder that exists (a shared one too) is left as it is.
        if (!QDir().mkpath(dir))
            throw FileError(QStringLiteral("无法建立目录 %1").arg(dir));
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // QMap keeps its keys sorted, so the file lists them in key order, whatever order they were
    // set in.
    QByteArray text = "[kolva]\n";
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';

    // Owner-only from its creation, before any secret is written.
    writeWholeFile(file, text, true);
}

} // namespace kolva
