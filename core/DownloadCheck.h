#pragma once

#include "core/DownloadSettings.h"
#include "core/HeadRequests.h"
#include "store/FetchEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// What the download server answered for one file.
struct DownloadAnswer {
    enum class Kind {
        Right,            // 200 with the expected Content-Length
        NotAsked,         // the name (or the entry) cannot be asked for; see detail
        Status,           // an HTTP status other than 200
        OtherSize,        // 200 with another Content-Length
        NoLength,         // 200 without a Content-Length
        NoAnswer,         // nothing within the timeout
        Tls,              // the TLS handshake failed: detail holds the libraries' words
        TooManyRedirects, // more than maxRedirects
        RedirectLoop,     // a redirect back to an address already asked
        BadRedirect,      // from https to http, or to another scheme
        Network,          // no HTTP answer (refused, no such host...): detail holds the libraries' words
    };

    Kind kind = Kind::Right;
    QUrl url;      // asked first; empty when not asked
    QUrl finalUrl; // after redirects
    int status = 0;
    QString reason; // the status line's words
    std::optional<std::int64_t> contentLength;
    QString detail;
    int timeoutSeconds = 0;

    bool right() const { return kind == Kind::Right; }
    // An HTTP status came back: the server can be reached.
    bool answered() const;
    // For scripts: right, not_asked, status, other_size, no_length, no_answer, tls, too_many_redirects,
    // redirect_loop, bad_redirect, network.
    QString kindName() const;
    // What the server answered, in words, against the size the entry gives.
    QString text(std::int64_t expectedSize) const;
};

// "<file>" (<URL>): <answer>, for messages.
QString describeDownload(const QString& remoteFile, std::int64_t expectedSize, const DownloadAnswer& answer);
// What DownloadCheck::probe found, for a report: the server answers (with its status), or why not.
QString describeProbe(const DownloadAnswer& answer);

// Asks the download server, with an HTTP HEAD per file, whether it holds each file with the size the fetch
// list gives. Runs synchronously for the caller, on a local event loop: the thread needs a
// QCoreApplication and must not be inside another request of this object. The requests go through the
// download module (libcurl, core/HeadRequests.h), loaded the first time a file is asked; connections to the
// server stay open from one file to the next. When the module cannot be loaded, no file can be asked: each is
// answered Network, with that reason.
class DownloadCheck {
public:
    static constexpr int maxRedirects = 5;
    // Six at a time, each on a connection of its own, as a browser asks one server: more at once would
    // only queue on the server, with their timeouts running.
    static constexpr int defaultParallel = 6;

    // Throws Error when download_ca_file cannot be used.
    explicit DownloadCheck(const DownloadSettings& settings);
    ~DownloadCheck();
    DownloadCheck(const DownloadCheck&) = delete;
    DownloadCheck& operator=(const DownloadCheck&) = delete;

    const QUrl& baseUrl() const { return base_; }
    // <base>/<remoteFile>, the name percent-encoded as one path segment. Empty for a name that is not one
    // file of that folder: empty, "." or "..", or holding "/" or "\" (servers decode %2F and %5C).
    QUrl urlOf(const QString& remoteFile) const;

    DownloadAnswer check(const QString& remoteFile, std::int64_t fileSize);
    // Checks count files, at most parallel at a time. file(i) gives the i-th name and size, or nothing for
    // an entry that cannot be asked (answered NotAsked with notAskedReason); done(i, answer) is called once
    // per file, in the order the answers come.
    using File = std::optional<std::pair<QString, std::int64_t>>;
    void checkAll(std::int64_t count, const std::function<File(std::int64_t)>& file,
                  const std::function<void(std::int64_t, const DownloadAnswer&)>& done,
                  int parallel = defaultParallel, const QString& notAskedReason = {});
    // Whether the server answers at all: a HEAD of the base URL. Any HTTP status counts as reachable.
    DownloadAnswer probe();

private:
    // One file's ask: its URL, or why it is not asked; size -1 for none expected.
    struct Job {
        QUrl url;
        std::int64_t size = -1;
        QString notAsked;
    };
    class Batch;
    void run(std::int64_t count, const std::function<Job(std::int64_t)>& job,
             const std::function<void(std::int64_t, const DownloadAnswer&)>& done, int parallel);
    // The requests, loaded on first use; null with loadProblem_ when the module could not be loaded.
    HeadRequests* requests();

    QUrl base_;
    int timeoutSeconds_;
    QString caFile_;
    std::unique_ptr<HeadRequests> requests_;
    QString loadProblem_;
    Batch* batch_ = nullptr; // the call in flight, which the requests answer
    std::uint64_t nextAsk_ = 0;
};

// Whether a download_ca_file's contents hold at least one certificate in PEM (a well-formed DER sequence
// between BEGIN and END CERTIFICATE lines), as the TLS library will read it.
bool holdsPemCertificate(const QByteArray& contents);

// The file of each entry asked on the download server, before a change is written: each described, among
// those answered as the entry says or among the others. Throws Error when download_ca_file cannot be used.
struct DownloadVerdict {
    QStringList passed;
    QStringList refused;
};
DownloadVerdict askDownloadServer(const QList<FetchEntry>& entries, const DownloadSettings& settings);
