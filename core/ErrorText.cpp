#include "core/ErrorText.h"

#include "core/Process.h"
#include "core/RemoteFileName.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "store/DatabaseError.h"
#include "store/Error.h"
#include "store/FetchList.h"
#include "store/ServerAddress.h"
#include "store/ServerPublicKey.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include <errmsg.h>
#include <mysqld_error.h>

QString visible(QString text)
{
    // Qt maps no control character to its picture (U+2400 to U+241F, U+2421 for DEL). A character that shows
    // nothing, or turns the text around, is written as its code point.
    const auto plain = [](char32_t code) {
        return (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && !invisibleCharacter(code));
    };
    if (std::all_of(text.cbegin(), text.cend(),
                    [&](QChar c) { return c.isSurrogate() || plain(c.unicode()); }) &&
        std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isHighSurrogate(); }))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (const uint unit : text.toUcs4()) {
        const auto code = static_cast<char32_t>(unit);
        if (code < 0x20)
            shown += QChar(char16_t(0x2400 + code));
        else if (code == 0x7f)
            shown += QChar(char16_t(0x2421));
        else if (code >= 0x80 && code < 0xa0)
            shown += QChar(QChar::ReplacementCharacter);
        else if (invisibleCharacter(code))
            shown += QStringLiteral("<U+%1>").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += QString::fromUcs4(&code, 1);
    }
    return shown;
}

namespace {

// A connection the tool cut itself, because the operator interrupted the command.
bool cutByInterruption(const std::exception& error)
{
    const auto* database = dynamic_cast<const DatabaseError*>(&error);
    return database && database->connectionLost() && !process::interruptionName().isEmpty();
}

} // namespace

namespace {

// Gives only the reason; the caller sets the server's name before it with Texts::serverRefused.
QString describe(const ServerRefusal& refusal)
{
    using Reason = ServerRefusal::Reason;
    switch (refusal.reason) {
    case Reason::Failed:
        return visible(refusal.detail);
    case Reason::PinUnchecked:
        return Texts::serverPinUnchecked.arg(visible(refusal.detail));
    case Reason::ReadOnly:
        return Texts::serverReadOnly;
    case Reason::NotPrimary:
        return Texts::serverNotPrimary.arg(refusal.detail);
    case Reason::NotReady:
        return Texts::serverNotReady.arg(refusal.detail);
    case Reason::StateUnreadable:
        // The code is made a string so that both values go into one arg call, which fills them in
        // a single pass: a "%2" inside the detail stays as text instead of being taken for a place
        // to fill.
        return Texts::serverStateUnreadable.arg(QString::number(refusal.code), refusal.detail);
    case Reason::UnprotectedPassword:
        return Texts::unprotectedPassword;
    }
    // Reached only with a value outside the enumerators above. Leaving out a default lets a
    // compiler warn when a new reason has no case.
    return refusal.detail;
}

// Codes of MySQL servers that MariaDB's headers do not name.
constexpr unsigned mysqlAccountLocked = 3118;           // ER_ACCOUNT_HAS_BEEN_LOCKED
constexpr unsigned mysqlSecureTransportRequired = 3159; // ER_SECURE_TRANSPORT_REQUIRED
constexpr unsigned tooManyUserConnections = 1203;       // ER_TOO_MANY_USER_CONNECTIONS

// "DELETE command denied to user 'u'@'h' for table 'velkarisfile'", or `db`.`velkarisfile` (MariaDB 11).
QString commandDeniedHint(const QString& message, const QString& server, const QString& database)
{
    // Static, so the pattern is compiled once. Group 1 is the command, group 2 the table without
    // its database: for table `db`.`velkarisfile` the optional middle part takes db and the dot,
    // leaving velkarisfile. The command must be a single word, so "CREATE VIEW command denied"
    // does not match and gets no hint.
    static const QRegularExpression denied(
        QStringLiteral("^(\\w+) command denied .* for table [`']?(?:[^`'.]*[`']?\\.[`']?)?([^`'.]+)[`']?$"));
    const QRegularExpressionMatch match = denied.match(message);
    if (!match.hasMatch())
        return {};
    const QString command = match.captured(1).toUpper();
    // DELETE is the privilege privilegesUndoAdds lists beyond those for publishing, hence its own
    // text. The table is not looked at here.
    if (command == QLatin1String("DELETE"))
        return Texts::hintUndoNeedsDelete.arg(server, database);
    return Texts::hintCommandDenied.arg(server, database, command, match.captured(2));
}

QString hintForCode(unsigned code, const QString& message, const QString& server, const QString& database,
                    const QString& passwordPlace)
{
    switch (code) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
        return Texts::hintCannotConnect.arg(server);
    case CR_UNKNOWN_HOST:
        return Texts::hintUnknownHost.arg(server);
    case CR_SERVER_LOST:
    case CR_SERVER_GONE_ERROR:
        return Texts::hintLost.arg(server);
    case ER_ACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
        return passwordPlace.isEmpty() ? Texts::hintAccessDenied.arg(server)
                                       : Texts::hintAccessDeniedFrom.arg(server, passwordPlace);
    case ER_HOST_NOT_PRIVILEGED:
        return Texts::hintHostNotAllowed.arg(server);
    case ER_HOST_IS_BLOCKED:
        return Texts::hintHostBlocked.arg(server);
    case ER_BAD_DB_ERROR:
        return Texts::hintNoDatabase.arg(server, database);
    case ER_DBACCESS_DENIED_ERROR:
        return Texts::hintDatabaseDenied.arg(server, database);
    case ER_TABLEACCESS_DENIED_ERROR:
        return commandDeniedHint(message, server, database);
    case ER_LOCK_WAIT_TIMEOUT:
        return Texts::hintLockWait.arg(server);
    case CR_SSL_CONNECTION_ERROR:
        return Texts::hintTls.arg(server);
    case mysqlSecureTransportRequired:
        return Texts::hintTlsRequired.arg(server);
    case ER_MUST_CHANGE_PASSWORD:
    case ER_MUST_CHANGE_PASSWORD_LOGIN:
        return Texts::hintPasswordExpired.arg(server);
    case ER_ACCOUNT_HAS_BEEN_LOCKED:
    case mysqlAccountLocked:
        return Texts::hintAccountLocked.arg(server);
    case ER_NOT_SUPPORTED_AUTH_MODE:
    case CR_AUTH_PLUGIN_CANNOT_LOAD:
    case CR_PLUGIN_NOT_ALLOWED:
        return Texts::hintAuthMethod.arg(server);
    case ER_CON_COUNT_ERROR:
    case ER_USER_LIMIT_REACHED:
    case tooManyUserConnections:
        return Texts::hintTooManyConnections.arg(server);
    default:
        return {};
    }
}

} // namespace

QString hintFor(const std::exception& error, const QString& server, const QString& database,
                const QString& passwordPlace)
{
    // The operator knows why the connection went.
    if (cutByInterruption(error))
        return {};
    if (const auto* failure = dynamic_cast<const DatabaseError*>(&error))
        return hintForCode(failure->code(), failure->message(), server, database, passwordPlace);
    if (const auto* none = dynamic_cast<const NoServerError*>(&error)) {
        QStringList hints;
        for (const ServerRefusal& refusal : none->refusals()) {
            if (refusal.reason != ServerRefusal::Reason::Failed)
                continue;
            const QString hint =
                hintForCode(refusal.code, refusal.detail, refusal.server.display(), database, passwordPlace);
            if (!hint.isEmpty() && !hints.contains(hint))
                hints << hint;
        }
        return hints.join(u'\n');
    }
    return {};
}

QString withHint(const QString& message, const QString& hint)
{
    return hint.isEmpty() ? message : message + u'\n' + hint;
}

// The detail goes through visible in the cases that show it, since it is inserted into a line of
// our own wording.
QString describe(const TlsPinUncheckedError& error)
{
    using Reason = TlsPinUncheckedError::Reason;
    const QString server = error.server().display();
    switch (error.reason()) {
    case Reason::NoConnection:
        return Texts::pinNoConnection.arg(server, visible(error.detail()));
    case Reason::NoAnswer:
        return Texts::pinNoAnswer.arg(server);
    case Reason::NoTls:
        return Texts::pinNoTls.arg(server);
    case Reason::HandshakeFailed:
        return Texts::pinHandshakeFailed.arg(server, visible(error.detail()));
    }
    return visible(error.message());
}

QString describe(const ServerListError& error)
{
    using Reason = ServerListError::Reason;
    // Puts a fixed reason into the common sentence that quotes the faulty item; the cases with a
    // sentence of their own do not use it.
    const auto bad = [&](const QString& why) { return Texts::badServer.arg(error.item(), why); };
    switch (error.reason()) {
    case Reason::Empty:
        return Texts::noServers;
    case Reason::EmptyItem:
        return Texts::emptyServer.arg(error.item());
    case Reason::BadPort:
        return bad(Texts::badServerPort);
    case Reason::UnclosedBracket:
        return bad(Texts::badServerBracket);
    case Reason::NotIpv6:
        return bad(Texts::badServerIpv6);
    case Reason::AfterBracket:
        return bad(Texts::badServerAfterBracket);
    case Reason::Ipv6WithoutBrackets:
        return bad(Texts::badServerIpv6NeedsBrackets);
    case Reason::NoName:
        return bad(Texts::badServerNoName);
    case Reason::BadName:
        return bad(Texts::badServerName);
    }
    return error.item();
}

QString describe(const PublicKeyFileError& error)
{
    using Reason = PublicKeyFileError::Reason;
    switch (error.reason()) {
    case Reason::Unreadable:
        return Texts::publicKeyUnreadable.arg(error.path(), error.detail());
    case Reason::NotRsaPublicKey:
        return Texts::publicKeyNotRsa.arg(error.path());
    case Reason::LibraryAsksServer:
        return Texts::publicKeyLibraryAsksServer.arg(error.path(), error.detail());
    case Reason::NoEmptyFile:
        // The detail decides the wording here: when it is empty, the text that takes only the path
        // is used.
        return error.detail().isEmpty() ? Texts::publicKeyEmptyFileUnnamed.arg(error.path())
                                        : Texts::publicKeyNoEmptyFile.arg(error.path(), error.detail());
    }
    return error.path();
}

// Returns a reference to one of its two arguments. When the caller passes temporaries, the result
// must be used or copied within the same expression.
const QString& inSystemTerms(const QString& modes, const QString& accessLists)
{
    return platform::permissions() == platform::Permissions::AccessLists ? accessLists : modes;
}

QString describe(const std::exception& error)
{
    if (cutByInterruption(error))
        return Texts::interruptedReason.arg(process::interruptionName());
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error))
        return visible(database->message());
    if (const auto* pin = dynamic_cast<const TlsPinMismatchError*>(&error))
        return Texts::tlsPinMismatch.arg(pin->seenFingerprint());
    if (const auto* unchecked = dynamic_cast<const TlsPinUncheckedError*>(&error))
        return describe(*unchecked);
    if (const auto* module = dynamic_cast<const ModuleUnavailableError*>(&error))
        return Texts::moduleUnavailable.arg(module->file(), module->problem());
    if (const auto* tooLarge = dynamic_cast<const ListTooLargeError*>(&error))
        return (tooLarge->limit() == ListTooLargeError::Limit::Rows ? Texts::listTooManyRows
                                                                    : Texts::listTooMuchText)
            .arg(QString::number(tooLarge->maximum()));
    if (const auto* none = dynamic_cast<const NoServerError*>(&error)) {
        // One server, and so no list to speak of: that server and why.
        if (none->refusals().size() == 1) {
            const ServerRefusal& refusal = none->refusals().front();
            return Texts::serverRefused.arg(refusal.server.display(), describe(refusal));
        }
        QStringList lines;
        for (const ServerRefusal& refusal : none->refusals())
            lines << Texts::serverRefused.arg(refusal.server.display(), describe(refusal));
        return Texts::noServerUsable.arg(lines.join(QStringLiteral("; ")));
    }
    if (const auto* range = dynamic_cast<const ValueOutOfRangeError*>(&error))
        return Texts::valueOutOfRange.arg(visible(range->column()));
    if (const auto* list = dynamic_cast<const ServerListError*>(&error))
        return describe(*list);
    if (dynamic_cast<const UnprotectedPasswordError*>(&error))
        return Texts::unprotectedPassword;
    if (const auto* key = dynamic_cast<const PublicKeyFileError*>(&error))
        return key->reason() == PublicKeyFileError::Reason::NoEmptyFile
                   ? describe(*key) // no server_public_key_file was given
                   : Texts::publicKeyAtConnect.arg(describe(*key));
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return ours->message();
    return QString::fromLocal8Bit(error.what());
}
