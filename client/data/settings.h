#pragma once
#include <QMap>
#include <QString>

namespace kolva {

// Settings that are not data: database driver and login, backup folder, signer line, till printer.
// One INI file readable only by its owner; the database keys can be overridden by environment variables.
class Settings {
public:
    // $KOLVA_CONFIG, else ~/.config/kolva/kolva.conf.
    static QString path();
    // Reads the file; a missing file gives empty settings. Throws FileError when it cannot be read.
    // A password in a file that others may read is warned about on standard error, once per process.
    static Settings load();
    // The warning for a settings file that holds a password and is readable by its group or by everyone
    // ("" when there is none, or no such file).
    static QString exposureWarning();

    // The stored value, or for driver/user/password/port the KOLVA_DB_* environment variable when set.
    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);
    // Writes the file with mode 0600; a folder it has to create gets mode 0700, a folder that exists
    // keeps its mode. Throws FileError.
    void save() const;

private:
    QMap<QString, QString> values_;
};

} // namespace kolva
