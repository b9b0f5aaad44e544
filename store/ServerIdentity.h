#pragma once

#include <QHash>
#include <QString>

// What a server says of itself, so that it is known again whichever address, socket or tunnel reaches it,
// and a server at an address that once reached another is not taken for that one. Read with the statements
// every server answers at the start of a session (SHOW GLOBAL VARIABLES and, on a Galera node, SHOW GLOBAL
// STATUS), under their lower-cased names:
// - a Galera node: its cluster's wsrep_cluster_state_uuid (every node of the cluster holds the same data);
// - MySQL: server_uuid, which it makes once for its data folder;
// - MariaDB, which has no server_uuid: hostname, port, datadir and server_id together.
// Empty when the server says none of these: what it is then known by is only the address it was reached at.
QString serverIdentityOf(const QHash<QString, QString>& variables);
