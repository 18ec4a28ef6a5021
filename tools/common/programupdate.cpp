#include "programupdate.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kolva::deploy {

QString installDir() {
    const QString env = qEnvironmentVariable("KOLVA_INSTALL_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

UpdateResult replaceProgramFile(const QString& dir, const QString& chosen) {
    UpdateResult r;
    const QFileInfo source(chosen);
    r.target = QDir(dir).filePath(source.fileName());
    const QFileInfo target(r.target);
    if (source.fileName().isEmpty() || !target.exists() || !target.isFile()) {
        r.outcome = UpdateResult::Outcome::NoCounterpart;
        return r;
    }
    SingleInstance clientGuard;
    if (!clientGuard.acquired()) {
        r.outcome = UpdateResult::Outcome::ClientRunning;
        return r;
    }
    if (source.canonicalFilePath() == target.canonicalFilePath()) {
        r.outcome = UpdateResult::Outcome::Replaced; // already the installed file
        return r;
    }

    QFile in(chosen);
    if (!in.open(QIODevice::ReadOnly)) {
        r.detail = in.errorString();
        return r;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        r.detail = in.errorString();
        return r;
    }
    QSaveFile out(r.target);
    // Written beside the target and renamed over it: never a half-written program.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        r.detail = out.errorString();
        return r;
    }
    out.setPermissions(target.permissions());
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        r.detail = out.errorString();
        return r;
    }
    r.outcome = UpdateResult::Outcome::Replaced;
    return r;
}

} // namespace kolva::deploy
