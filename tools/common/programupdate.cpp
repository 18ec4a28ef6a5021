#include "programupdate.h"
#include "singleinstance.h"
#include "errors.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // A client of any user and display counts: the updater runs as the administrator (pkexec), often
    // without a display. This session's guard is held until the copy is done, so no client starts here.
    SingleInstance clientGuard;
    if (!clientGuard.acquired() || clientGuard.heldElsewhere()) {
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
    // Written beside the target and renamed over it, with its permissions: never a half-written program.
    try {
        writeWholeFile(r.target, bytes);
    } catch (const FileError& e) {
        r.detail = e.text();
        return r;
    }
    r.outcome = UpdateResult::Outcome::Replaced;
    return r;
}

} // namespace kolva::deploy
