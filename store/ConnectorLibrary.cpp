// Connector/C, loaded the first time the tool asks it anything (a session, the library's version) rather than
// when the program starts: the window's first paint needs no database, and the library brings OpenSSL with
// it. On Linux the store links the functions below in place of libmariadb: each is the library's own of that
// name, found in the library loaded from the file the build linked against (its soname). A function of the
// library that the tool starts to call needs its line here (the link names it when it is missing). When the
// library cannot be loaded, the call throws ModuleUnavailableError. On Windows the store links the library.

#include "store/Error.h"

#include <QLibrary>

#include <cstdarg>
#include <mutex>

#include <mysql.h>

namespace {

QLibrary& connector()
{
    static QLibrary library(QStringLiteral(FETCH_PUBLISHER_CONNECTOR_LIBRARY));
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    if (!library.isLoaded() && !library.load())
        throw ModuleUnavailableError(library.fileName(), library.errorString());
    return library;
}

// The library's own function of this name.
template <typename Function> Function resolved(const char* name)
{
    QLibrary& library = connector();
    if (const QFunctionPointer function = library.resolve(name))
        return reinterpret_cast<Function>(function);
    throw ModuleUnavailableError(library.fileName(), library.errorString());
}

} // namespace

// Defines the function as a call of the library's own, resolved once.
#define FETCH_PUBLISHER_CONNECTOR(type, name, parameters, arguments)                                         \
    type STDCALL name parameters                                                                             \
    {                                                                                                        \
        static const auto function = resolved<decltype(&name)>(#name);                                       \
        return function arguments;                                                                           \
    }

extern "C" {

// The library and the session.
FETCH_PUBLISHER_CONNECTOR(int, mysql_server_init, (int argc, char** argv, char** groups),
                          (argc, argv, groups))
FETCH_PUBLISHER_CONNECTOR(unsigned long, mysql_get_client_version, (void), ())
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_get_client_info, (void), ())
FETCH_PUBLISHER_CONNECTOR(MYSQL*, mysql_init, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(int, mysql_options, (MYSQL * mysql, enum mysql_option option, const void* arg),
                          (mysql, option, arg))
FETCH_PUBLISHER_CONNECTOR(MYSQL*, mysql_real_connect,
                          (MYSQL * mysql, const char* host, const char* user, const char* passwd,
                           const char* db, unsigned int port, const char* unix_socket,
                           unsigned long clientflag),
                          (mysql, host, user, passwd, db, port, unix_socket, clientflag))
FETCH_PUBLISHER_CONNECTOR(void, mysql_close, (MYSQL * sock), (sock))
FETCH_PUBLISHER_CONNECTOR(int, mysql_ping, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(int, mysql_select_db, (MYSQL * mysql, const char* db), (mysql, db))
FETCH_PUBLISHER_CONNECTOR(int, mysql_set_character_set, (MYSQL * mysql, const char* csname), (mysql, csname))
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_character_set_name, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_errno, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_error, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_sqlstate, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_warning_count, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_info, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(unsigned long, mysql_thread_id, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(my_socket, mysql_get_socket, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(char*, mysql_get_server_info, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(unsigned long, mysql_get_server_version, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(char*, mysql_get_host_info, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_get_proto_info, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_get_ssl_cipher, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(my_bool, mariadb_get_info, (MYSQL * mysql, enum mariadb_value value, void* arg),
                          (mysql, value, arg))
FETCH_PUBLISHER_CONNECTOR(int, mysql_get_option, (MYSQL * mysql, enum mysql_option option, void* arg),
                          (mysql, option, arg))
FETCH_PUBLISHER_CONNECTOR(struct st_mysql_client_plugin*, mysql_client_find_plugin,
                          (struct st_mysql * mysql, const char* name, int type), (mysql, name, type))

// Text statements and their results.
FETCH_PUBLISHER_CONNECTOR(int, mysql_real_query, (MYSQL * mysql, const char* q, unsigned long length),
                          (mysql, q, length))
FETCH_PUBLISHER_CONNECTOR(int, mysql_query, (MYSQL * mysql, const char* q), (mysql, q))
FETCH_PUBLISHER_CONNECTOR(MYSQL_RES*, mysql_store_result, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(MYSQL_RES*, mysql_use_result, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(void, mysql_free_result, (MYSQL_RES * result), (result))
FETCH_PUBLISHER_CONNECTOR(MYSQL_ROW, mysql_fetch_row, (MYSQL_RES * result), (result))
FETCH_PUBLISHER_CONNECTOR(unsigned long*, mysql_fetch_lengths, (MYSQL_RES * result), (result))
FETCH_PUBLISHER_CONNECTOR(MYSQL_FIELD*, mysql_fetch_field, (MYSQL_RES * result), (result))
FETCH_PUBLISHER_CONNECTOR(MYSQL_FIELD*, mysql_fetch_fields, (MYSQL_RES * res), (res))
FETCH_PUBLISHER_CONNECTOR(MYSQL_FIELD*, mysql_fetch_field_direct, (MYSQL_RES * res, unsigned int fieldnr),
                          (res, fieldnr))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_num_fields, (MYSQL_RES * res), (res))
FETCH_PUBLISHER_CONNECTOR(my_ulonglong, mysql_num_rows, (MYSQL_RES * res), (res))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_eof, (MYSQL_RES * res), (res))
FETCH_PUBLISHER_CONNECTOR(void, mysql_data_seek, (MYSQL_RES * result, unsigned long long offset),
                          (result, offset))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_field_count, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(my_ulonglong, mysql_affected_rows, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(my_ulonglong, mysql_insert_id, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_more_results, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(int, mysql_next_result, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_autocommit, (MYSQL * mysql, my_bool mode), (mysql, mode))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_commit, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_rollback, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(unsigned long, mysql_real_escape_string,
                          (MYSQL * mysql, char* to, const char* from, unsigned long length),
                          (mysql, to, from, length))

// Reading a result's rows without blocking: the window's list (MYSQL_OPT_NONBLOCK).
FETCH_PUBLISHER_CONNECTOR(int, mysql_fetch_row_start, (MYSQL_ROW * ret, MYSQL_RES* result), (ret, result))
FETCH_PUBLISHER_CONNECTOR(int, mysql_fetch_row_cont, (MYSQL_ROW * ret, MYSQL_RES* result, int ready_status),
                          (ret, result, ready_status))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_get_timeout_value_ms, (const MYSQL* mysql), (mysql))

// Prepared statements.
FETCH_PUBLISHER_CONNECTOR(MYSQL_STMT*, mysql_stmt_init, (MYSQL * mysql), (mysql))
FETCH_PUBLISHER_CONNECTOR(int, mysql_stmt_prepare,
                          (MYSQL_STMT * stmt, const char* query, unsigned long length), (stmt, query, length))
FETCH_PUBLISHER_CONNECTOR(int, mysql_stmt_execute, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(int, mysql_stmt_fetch, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(int, mysql_stmt_fetch_column,
                          (MYSQL_STMT * stmt, MYSQL_BIND* bind_arg, unsigned int column,
                           unsigned long offset),
                          (stmt, bind_arg, column, offset))
FETCH_PUBLISHER_CONNECTOR(int, mysql_stmt_store_result, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(unsigned long, mysql_stmt_param_count, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_stmt_field_count, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_attr_set,
                          (MYSQL_STMT * stmt, enum enum_stmt_attr_type attr_type, const void* attr),
                          (stmt, attr_type, attr))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_attr_get,
                          (MYSQL_STMT * stmt, enum enum_stmt_attr_type attr_type, void* attr),
                          (stmt, attr_type, attr))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_bind_param, (MYSQL_STMT * stmt, MYSQL_BIND* bnd), (stmt, bnd))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_bind_result, (MYSQL_STMT * stmt, MYSQL_BIND* bnd), (stmt, bnd))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_close, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_reset, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_free_result, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(MYSQL_RES*, mysql_stmt_result_metadata, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(unsigned int, mysql_stmt_errno, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_stmt_error, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(const char*, mysql_stmt_sqlstate, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(unsigned long long, mysql_stmt_num_rows, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(unsigned long long, mysql_stmt_affected_rows, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(unsigned long long, mysql_stmt_insert_id, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(int, mysql_stmt_warning_count, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(int, mysql_stmt_next_result, (MYSQL_STMT * stmt), (stmt))
FETCH_PUBLISHER_CONNECTOR(my_bool, mysql_stmt_more_results, (MYSQL_STMT * stmt), (stmt))

// The two that take a variable list: the tool gives each a single value after the option, which is what is
// passed on (mysql_options and mariadb_get_info take exactly that).
int mysql_optionsv(MYSQL* mysql, enum mysql_option option, ...)
{
    static const auto function = resolved<decltype(&mysql_optionsv)>("mysql_optionsv");
    va_list values;
    va_start(values, option);
    const void* value = va_arg(values, const void*);
    va_end(values);
    return function(mysql, option, value);
}

my_bool mariadb_get_infov(MYSQL* mysql, enum mariadb_value value, void* arg, ...)
{
    static const auto function = resolved<decltype(&mariadb_get_infov)>("mariadb_get_infov");
    return function(mysql, value, arg);
}

} // extern "C"
