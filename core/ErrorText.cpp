#include "core/ErrorText.h"

#include "core/Texts.h"
#include "store/DatabaseError.h"
#include "store/FetchList.h"
#include "store/ServerAddress.h"
#include "store/ServerPublicKey.h"

#include <QStringList>

QString visible(QString text)
{
    // Qt maps no control character to its picture (U+2400 to U+241F, U+2421 for DEL).
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            c = QChar(char16_t(0x2400 + code));
        else if (code == 0x7f)
            c = QChar(char16_t(0x2421));
        else if (code >= 0x80 && code < 0xa0)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

namespace {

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
        return Texts::serverStateUnreadable.arg(QString::number(refusal.code), refusal.detail);
    case Reason::UnprotectedPassword:
        return Texts::unprotectedPassword;
    }
    return refusal.detail;
}

} // namespace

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
    }
    return error.path();
}

QString describe(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error))
        return visible(database->message());
    if (const auto* pin = dynamic_cast<const TlsPinMismatchError*>(&error))
        return Texts::tlsPinMismatch.arg(pin->seenFingerprint());
    if (const auto* unchecked = dynamic_cast<const TlsPinUncheckedError*>(&error))
        return describe(*unchecked);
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
        return Texts::publicKeyAtConnect.arg(describe(*key));
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return ours->message();
    return QString::fromLocal8Bit(error.what());
}
