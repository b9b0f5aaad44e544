#include "core/ErrorText.h"

#include "core/Texts.h"
#include "store/DatabaseError.h"
#include "store/ServerAddress.h"
#include "store/ServerPublicKey.h"

#include <QStringList>

namespace {

QString describe(const ServerRefusal& refusal)
{
    using Reason = ServerRefusal::Reason;
    switch (refusal.reason) {
    case Reason::Failed:
        return refusal.detail;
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
    if (const auto* pin = dynamic_cast<const TlsPinMismatchError*>(&error))
        return Texts::tlsPinMismatch.arg(pin->seenFingerprint());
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
        return Texts::valueOutOfRange.arg(range->column());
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
