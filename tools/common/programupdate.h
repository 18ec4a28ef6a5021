#pragma once
#include <QString>

namespace kolva::deploy {

// The folder whose program files the updater replaces: $KOLVA_INSTALL_DIR, else the folder of the
// running program (the installation, /usr/lib/kolva for the package).
QString installDir();

struct UpdateResult {
    enum class Outcome { Replaced, NoCounterpart, ClientRunning, Failed };
    Outcome outcome = Outcome::Failed;
    QString target; // the installed file
    QString detail; // why a copy failed
};

// Replaces the file of the same name as `chosen` in `dir`: refused when there is none or while the client
// runs (its single-instance guard, held until the copy is done so that no client starts meanwhile). The new
// content is written beside the target and renamed over it, keeping its permissions: the target is either
// the old file or the whole new one.
UpdateResult replaceProgramFile(const QString& dir, const QString& chosen);

} // namespace kolva::deploy
