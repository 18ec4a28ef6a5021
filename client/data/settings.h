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
    static Settings load();

    // The stored value, or for driver/user/password/port the KOLVA_DB_* environment variable when set.
    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);
    // Writes the file with mode 0600 (its folder 0700). Throws FileError.
    void save() const;

private:
    QMap<QString, QString> values_;
};

} // namespace kolva
