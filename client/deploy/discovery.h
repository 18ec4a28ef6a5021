#pragma once
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

namespace kolva::deploy {

// The port a PostgreSQL server listens on unless told otherwise ($KOLVA_DISCOVERY_PORT overrides it for
// the subnet probe, for a shop whose server uses another port).
quint16 probePort();

// One PostgreSQL server seen on the network, as the client's server name: "." for this machine on the
// default port, else an address, with ":port" when the port is not 5432 ("[v6]:port" for IPv6).
QString serverName(const QHostAddress& address, quint16 port, const QList<QHostAddress>& own);

// The servers in the parsable output of `avahi-browse -rpt _postgresql._tcp` (resolved "=" lines):
// IPv4 before IPv6, link-local IPv6 left out (it needs an interface to be usable), each server once.
QStringList parseBrowse(const QByteArray& output, const QList<QHostAddress>& own);

// Addresses of this machine (loopback included).
QList<QHostAddress> ownAddresses();
// Hosts of the local IPv4 subnets (at most the /24 around each LAN address) and this machine.
QList<QHostAddress> subnetHosts();

// The hosts among `hosts` that answer on `port` as a PostgreSQL server does (a reply to the SSL request
// of its protocol), in the order given; waits at most timeoutMs.
QList<QHostAddress> probePostgres(const QList<QHostAddress>& hosts, quint16 port, int timeoutMs);

struct Discovery {
    QStringList servers; // names for ip.txt, each once
    QString problem;     // why the announcement could not be browsed ("" when it could)
};

// PostgreSQL servers visible on the LAN: the DNS-SD announcements (_postgresql._tcp, through avahi-browse),
// and where none is found, the local subnet probed on probePort(). Within browseMs + probeMs.
Discovery discoverServers(int browseMs = 4000, int probeMs = 1500);

} // namespace kolva::deploy
