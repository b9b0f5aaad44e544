#include "core/ErrorText.h"

#include "core/Texts.h"
#include "store/DatabaseError.h"
#include "store/ServerAddress.h"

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

QString describe(const std::exception& error)
{
    if (const auto* pin = dynamic_cast<const TlsPinMismatchError*>(&error))
        return Texts::tlsPinMismatch.arg(pin->seenFingerprint());
    if (const auto* none = dynamic_cast<const NoServerError*>(&error)) {
        QStringList lines;
        for (const ServerRefusal& refusal : none->refusals())
            lines << Texts::serverRefused.arg(refusal.server.display(), describe(refusal));
        return Texts::noServerUsable.arg(lines.join(QStringLiteral("; ")));
    }
    if (const auto* range = dynamic_cast<const ValueOutOfRangeError*>(&error))
        return Texts::valueOutOfRange.arg(range->column());
    if (const auto* list = dynamic_cast<const ServerListError*>(&error))
        return describe(*list);
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return ours->message();
    return QString::fromLocal8Bit(error.what());
}
