#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kolva::deploy {

// What `kolvactl server-setup` and the installer's network installation do to make this machine the
// shop's database server.
struct ServerSetup {
    QString role = QStringLiteral("kolva");
    QString database;  // "" = kolva_shu ($KOLVA_DB_NAME)
    QString adminHost; // "" = this machine's server through its socket, as the system user postgres
    int port = 5432;
    QString adminUser; // with adminHost; its password in $KOLVA_ADMIN_PASSWORD
    QString cluster = QStringLiteral("15/main");
    QString confDir = QStringLiteral("/etc/postgresql/15/main"); // "" = the LAN is not opened
    QString avahiDir = QStringLiteral("/etc/avahi/services");    // "" = no announcement
    bool installPackages = false; // install the server through the package manager when missing
    bool restartServices = true;  // start or restart the database server and the announcement daemon
};

// Reports each step as it starts (texts for the operator; never a secret).
using SetupProgress = std::function<void(const QString&)>;

// Installs (when asked) and starts the server, creates the login `role` with a generated password (kept in
// the settings file, reused when that file already holds this login), the database owned by it, opens the
// LAN (listen_addresses and pg_hba.conf, the local subnets only), creates the tables and publishes the
// DNS-SD service. Throws Error naming the step that failed; what was done before stays done.
void runServerSetup(const ServerSetup& setup, const SetupProgress& progress);

// A random password of letters and digits.
QString generatePassword(int length = 24);
// PostgreSQL's SCRAM-SHA-256 verifier of a password: what the server keeps instead of the password, so the
// password itself never reaches the server or its logs.
QString scramVerifier(const QString& password, const QByteArray& salt, int iterations = 4096);

struct LanAddress {
    QHostAddress address;
    QString subnet; // "192.168.1.0/24"
};
// This machine's IPv4 addresses on its local networks.
QList<LanAddress> lanAddresses();

// The configuration files, rewritten in place (owner and mode kept): `conf.d/kolva.conf` with
// listen_addresses, and one marked block of pg_hba.conf letting `role` reach `database` from each subnet with
// a SCRAM password. Running it again replaces the block. Throws FileError.
void openLan(const QString& confDir, const QList<LanAddress>& lan, const QString& role, const QString& database);
// The DNS-SD service file of the avahi daemon announcing _postgresql._tcp on `port`. Throws FileError.
void writeAnnouncement(const QString& avahiDir, int port, const QString& database);

} // namespace kolva::deploy

namespace kolva::deploy {

// kolvactl server-setup [--install] [--role NAME] [--host H --admin-user U] [--port P] [--cluster V/NAME]
//   [--conf-dir DIR|none] [--avahi-dir DIR|none] [--no-restart]: runServerSetup, each step's text on standard
// output; 0 done, 2 wrong usage, 3 a step failed (its text on standard error).
int serverSetupCommand(const QStringList& args);

} // namespace kolva::deploy
