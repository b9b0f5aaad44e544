#include "store/ServerIdentity.h"

#include <QStringList>

QString serverIdentityOf(const QHash<QString, QString>& variables)
{
    const auto value = [&](const char* name) { return variables.value(QLatin1String(name)); };
    const QString on = value("wsrep_on");
    const bool galera = on.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 || on == QLatin1String("1");
    if (galera && !value("wsrep_cluster_state_uuid").isEmpty())
        return QStringLiteral("galera cluster %1").arg(value("wsrep_cluster_state_uuid"));
    if (!value("server_uuid").isEmpty())
        return QStringLiteral("server_uuid %1").arg(value("server_uuid"));
    QStringList facts;
    for (const char* name : {"hostname", "port", "datadir", "server_id"}) {
        if (value(name).isEmpty())
            return {};
        facts << QStringLiteral("%1 %2").arg(QLatin1String(name), value(name));
    }
    return facts.join(QStringLiteral(", "));
}
