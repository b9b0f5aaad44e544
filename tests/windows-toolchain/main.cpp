// Prints what the Windows build links and loads; exits 1 when a part is missing.
#include <QCoreApplication>
#include <QSslSocket>
#include <QTextStream>

#include <mysql.h>

// From mysql/client_plugin.h, which Connector/C installs without a header it includes (ma_compress.h).
extern "C" struct st_mysql_client_plugin* STDCALL mysql_client_find_plugin(MYSQL* mysql, const char* name,
                                                                           int type);
constexpr int MYSQL_CLIENT_AUTHENTICATION_PLUGIN = 2;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    out << "Qt " << qVersion() << '\n';
    out << "Connector/C " << mysql_get_client_info() << '\n';

    int status = 0;
    MYSQL* handle = mysql_init(nullptr);
    for (const char* plugin : {"client_ed25519", "caching_sha2_password", "sha256_password"}) {
        // Finds built-in plugins only: no plugin folder is shipped.
        const bool builtIn =
            mysql_client_find_plugin(handle, plugin, MYSQL_CLIENT_AUTHENTICATION_PLUGIN) != nullptr;
        out << "plugin " << plugin << (builtIn ? " built in" : " MISSING") << '\n';
        status |= builtIn ? 0 : 1;
    }
    mysql_close(handle);

    const QStringList backends = QSslSocket::availableBackends();
    out << "TLS backends: " << backends.join(QLatin1Char(' ')) << '\n';
    status |= backends.contains(QStringLiteral("schannel")) ? 0 : 1;
    return status;
}
