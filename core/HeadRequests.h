#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// HTTP HEADs for the download check, many at once over connections kept open between them, each answered on
// the thread that asked, from its event loop. Implemented on libcurl in the download module
// (core/CurlHeadRequests.cpp), which the check loads the first time it asks (platform/Module.h).
class HeadRequests {
public:
    struct Options {
        QByteArray userAgent;
        QString caFile; // PEM authorities in place of the system's; empty: the system's
        int connectionsPerServer = 6;
    };
    struct Answer {
        enum class Outcome {
            Answered, // an HTTP status came back
            TimedOut, // nothing, or not all of it, within the time given
            Tls,      // the TLS handshake failed (the certificate, the protocol)
            Network,  // no HTTP answer: refused, no such host, closed, not HTTP
        };
        Outcome outcome = Outcome::Network;
        int status = 0;
        QString reason;                      // the status line's words
        std::optional<qint64> contentLength; // as the Content-Length header gives it
        std::optional<QByteArray> location;  // the Location header as sent
        QString detail;                      // Tls, Network: what failed, in the libraries' words
    };
    using Finished = std::function<void(std::uint64_t ask, Answer answer)>;

    virtual ~HeadRequests() = default;
    // A HEAD of url (fully encoded), given up after timeoutMs. finished is called once for it, from the event
    // loop, never from inside this call.
    virtual void head(std::uint64_t ask, const QByteArray& url, qint64 timeoutMs) = 0;
};

// The download module's entry: the requests, answering through finished.
extern "C" Q_DECL_EXPORT void fetchPublisherHeadRequests(const HeadRequests::Options& options,
                                                         HeadRequests::Finished finished,
                                                         std::unique_ptr<HeadRequests>& made);
