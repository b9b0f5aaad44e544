#include "core/DownloadCheck.h"

#include "core/RemoteFileName.h"
#include "core/Texts.h"
#include "store/Error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkReply>
#include <QSet>
#include <QSslCertificate>
#include <QTimer>

#include <unordered_map>

namespace {

QString shown(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QUrl baseOf(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path(QUrl::FullyEncoded) + u'/', QUrl::StrictMode);
    return url;
}

} // namespace

bool DownloadAnswer::answered() const
{
    return kind == Kind::Right || kind == Kind::Status || kind == Kind::OtherSize || kind == Kind::NoLength;
}

QString DownloadAnswer::kindName() const
{
    switch (kind) {
    case Kind::Right:
        return QStringLiteral("right");
    case Kind::NotAsked:
        return QStringLiteral("not_asked");
    case Kind::Status:
        return QStringLiteral("status");
    case Kind::OtherSize:
        return QStringLiteral("other_size");
    case Kind::NoLength:
        return QStringLiteral("no_length");
    case Kind::NoAnswer:
        return QStringLiteral("no_answer");
    case Kind::Tls:
        return QStringLiteral("tls");
    case Kind::TooManyRedirects:
        return QStringLiteral("too_many_redirects");
    case Kind::RedirectLoop:
        return QStringLiteral("redirect_loop");
    case Kind::BadRedirect:
        return QStringLiteral("bad_redirect");
    case Kind::Network:
        return QStringLiteral("network");
    }
    return {};
}

QString DownloadAnswer::text(std::int64_t expectedSize) const
{
    QString answer;
    switch (kind) {
    case Kind::Right:
        answer = Texts::downloadRight.arg(*contentLength);
        break;
    case Kind::NotAsked:
        return detail;
    case Kind::Status:
        answer = Texts::downloadStatus.arg((QString::number(status) + u' ' + reason).trimmed());
        break;
    case Kind::OtherSize:
        answer = Texts::downloadOtherSize.arg(*contentLength).arg(expectedSize);
        break;
    case Kind::NoLength:
        answer = Texts::downloadNoLength.arg(expectedSize);
        break;
    case Kind::NoAnswer:
        answer = Texts::downloadNoAnswer.arg(timeoutSeconds);
        break;
    case Kind::Tls:
        answer = Texts::downloadTls.arg(detail);
        break;
    case Kind::TooManyRedirects:
        return Texts::downloadTooManyRedirects.arg(DownloadCheck::maxRedirects).arg(shown(finalUrl));
    case Kind::RedirectLoop:
        return Texts::downloadRedirectLoop.arg(shown(finalUrl));
    case Kind::BadRedirect:
        return Texts::downloadBadRedirect.arg(shown(finalUrl));
    case Kind::Network:
        answer = Texts::downloadNetwork.arg(detail);
        break;
    }
    if (finalUrl.isValid() && finalUrl != url)
        return Texts::downloadRedirectedTo.arg(answer, shown(finalUrl));
    return answer;
}

QString describeDownload(const QString& remoteFile, std::int64_t expectedSize, const DownloadAnswer& answer)
{
    if (answer.url.isEmpty())
        return Texts::downloadProblemNotAsked.arg(remoteFile, answer.text(expectedSize));
    return Texts::downloadProblem.arg(remoteFile, shown(answer.url), answer.text(expectedSize));
}

QString describeProbe(const DownloadAnswer& answer)
{
    if (answer.answered())
        return Texts::downloadReachable.arg(
            shown(answer.url), (QString::number(answer.status) + u' ' + answer.reason).trimmed());
    return Texts::downloadUnreachable.arg(shown(answer.url), answer.text(-1));
}

// The files of one call in flight, a bounded number at a time, on a local event loop.
class DownloadCheck::Batch {
public:
    Batch(DownloadCheck& check, std::int64_t count, const std::function<Job(std::int64_t)>& job,
          const std::function<void(std::int64_t, const DownloadAnswer&)>& done, int parallel)
        : check_(check)
        , count_(count)
        , job_(job)
        , done_(done)
        , parallel_(std::max(parallel, 1))
    {}

    void run()
    {
        startMore();
        // In the window, no click reaches it while its files are asked: a second press must not start
        // another change meanwhile.
        if (!running_.empty())
            loop_.exec(QEventLoop::ExcludeUserInputEvents);
    }

private:
    struct Pending {
        std::int64_t index = 0;
        std::int64_t size = -1;
        DownloadAnswer answer;
        QSet<QUrl> asked;
        QNetworkReply* reply = nullptr; // deleted later, when it has finished
        QTimer deadline;
        bool timedOut = false;
    };

    void startMore()
    {
        while (static_cast<int>(running_.size()) < parallel_ && next_ < count_) {
            const std::int64_t index = next_++;
            const Job job = job_(index);
            if (job.url.isEmpty()) {
                DownloadAnswer answer;
                answer.kind = DownloadAnswer::Kind::NotAsked;
                answer.detail = job.notAsked;
                done_(index, answer);
                continue;
            }
            auto pending = std::make_unique<Pending>();
            pending->index = index;
            pending->size = job.size;
            pending->answer.url = job.url;
            pending->answer.timeoutSeconds = check_.timeoutSeconds_;
            // One deadline for the file, redirects included.
            pending->deadline.setSingleShot(true);
            Pending* raw = pending.get();
            QObject::connect(&pending->deadline, &QTimer::timeout, [raw] {
                raw->timedOut = true;
                // Queued: the abort ends the file, and with it this timer, which must not go inside its own
                // signal.
                QMetaObject::invokeMethod(raw->reply, &QNetworkReply::abort, Qt::QueuedConnection);
            });
            pending->deadline.start(check_.timeoutSeconds_ * 1000);
            running_.emplace(index, std::move(pending));
            send(*raw, job.url);
        }
        if (running_.empty())
            loop_.quit();
    }

    void send(Pending& pending, const QUrl& url)
    {
        pending.asked.insert(url);
        QNetworkRequest request(url);
        // Redirects are followed here, not by Qt: after following one itself, Qt 6.4 now and then reports the
        // redirect's own headers (its Content-Length: 0) with the final status.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The size of the file as stored, never of a compressed answer.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName() + u'/' +
                                                                QCoreApplication::applicationVersion());
        request.setSslConfiguration(check_.tls_);
        pending.reply = check_.manager_.head(request);
        QObject::connect(pending.reply, &QNetworkReply::finished, [this, &pending] { finished(pending); });
    }

    void finished(Pending& pending)
    {
        QNetworkReply* reply = pending.reply;
        reply->deleteLater();
        DownloadAnswer& answer = pending.answer;
        answer.finalUrl = reply->url();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (pending.timedOut) {
            answer.kind = DownloadAnswer::Kind::NoAnswer;
        } else if (status.isValid()) {
            answer.status = status.toInt();
            answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
            if (isRedirect(answer.status) && location.isValid()) {
                if (redirect(pending, reply->url().resolved(location.toUrl())))
                    return;
            } else if (answer.status == 200) {
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid())
                    answer.contentLength = length.toLongLong();
                answer.kind = !answer.contentLength                   ? DownloadAnswer::Kind::NoLength
                              : *answer.contentLength == pending.size ? DownloadAnswer::Kind::Right
                                                                      : DownloadAnswer::Kind::OtherSize;
            } else {
                answer.kind = DownloadAnswer::Kind::Status;
            }
        } else {
            answer.kind = reply->error() == QNetworkReply::SslHandshakeFailedError
                              ? DownloadAnswer::Kind::Tls
                              : DownloadAnswer::Kind::Network;
            answer.detail = reply->errorString();
        }
        const std::int64_t index = pending.index;
        const DownloadAnswer result = answer;
        running_.erase(index); // pending is gone from here on
        done_(index, result);
        startMore();
    }

    // Follows a redirect, or ends the file with the reason it is not followed; true when followed.
    bool redirect(Pending& pending, const QUrl& target)
    {
        DownloadAnswer& answer = pending.answer;
        answer.finalUrl = target;
        const QString scheme = target.scheme();
        const bool secure = answer.url.scheme() == QLatin1String("https");
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            (secure && scheme == QLatin1String("http"))) {
            answer.kind = DownloadAnswer::Kind::BadRedirect;
            return false;
        }
        if (pending.asked.contains(target)) {
            answer.kind = DownloadAnswer::Kind::RedirectLoop;
            return false;
        }
        if (pending.asked.size() > maxRedirects) {
            answer.kind = DownloadAnswer::Kind::TooManyRedirects;
            return false;
        }
        send(pending, target);
        return true;
    }

    DownloadCheck& check_;
    std::int64_t count_;
    const std::function<Job(std::int64_t)>& job_;
    const std::function<void(std::int64_t, const DownloadAnswer&)>& done_;
    int parallel_;
    std::int64_t next_ = 0;
    std::unordered_map<std::int64_t, std::unique_ptr<Pending>> running_;
    QEventLoop loop_;
};

DownloadCheck::DownloadCheck(const DownloadSettings& settings)
    : base_(baseOf(settings.url))
    , timeoutSeconds_(settings.timeoutSeconds)
    , tls_(QSslConfiguration::defaultConfiguration())
{
    if (!settings.caFile.isEmpty()) {
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(settings.caFile, QSsl::Pem);
        if (authorities.isEmpty())
            throw Error(Texts::downloadCaUnusable.arg(settings.caFile, Texts::downloadCaUnreadable));
        tls_.setCaCertificates(authorities);
    }
}

DownloadCheck::~DownloadCheck() = default;

QUrl DownloadCheck::urlOf(const QString& remoteFile) const
{
    // A name the clients could not keep is still asked for: the download server may well hold it.
    const std::optional<RemoteFileProblem> problem = remoteFileProblem(remoteFile);
    if (remoteFile.isEmpty() || (problem && problem->harm == RemoteFileProblem::Harm::NoServer))
        return {};
    QUrl url = base_;
    url.setPath(base_.path(QUrl::FullyEncoded) + QString::fromLatin1(QUrl::toPercentEncoding(remoteFile)),
                QUrl::StrictMode);
    return url;
}

void DownloadCheck::run(std::int64_t count, const std::function<Job(std::int64_t)>& job,
                        const std::function<void(std::int64_t, const DownloadAnswer&)>& done, int parallel)
{
    Batch(*this, count, job, done, parallel).run();
}

DownloadAnswer DownloadCheck::check(const QString& remoteFile, std::int64_t fileSize)
{
    DownloadAnswer result;
    checkAll(
        1,
        [&](std::int64_t) {
            return File{{remoteFile, fileSize}};
        },
        [&](std::int64_t, const DownloadAnswer& answer) { result = answer; });
    return result;
}

void DownloadCheck::checkAll(std::int64_t count, const std::function<File(std::int64_t)>& file,
                             const std::function<void(std::int64_t, const DownloadAnswer&)>& done,
                             int parallel, const QString& notAskedReason)
{
    run(
        count,
        [&](std::int64_t index) {
            const File named = file(index);
            if (!named)
                return Job{{}, -1, notAskedReason};
            return Job{urlOf(named->first), named->second, Texts::downloadBadName};
        },
        done, parallel);
}

DownloadAnswer DownloadCheck::probe()
{
    DownloadAnswer result;
    run(
        1,
        [&](std::int64_t) {
            return Job{base_, -1, {}};
        },
        [&](std::int64_t, const DownloadAnswer& answer) { result = answer; }, 1);
    return result;
}

DownloadVerdict askDownloadServer(const QList<FetchEntry>& entries, const DownloadSettings& settings)
{
    DownloadCheck check(settings);
    DownloadVerdict verdict;
    check.checkAll(
        entries.size(),
        [&](std::int64_t index) -> DownloadCheck::File {
            const FetchEntry& entry = entries[static_cast<qsizetype>(index)];
            return std::pair{entry.remoteFile, std::int64_t{entry.fileSize}};
        },
        [&](std::int64_t index, const DownloadAnswer& answer) {
            const FetchEntry& entry = entries[static_cast<qsizetype>(index)];
            (answer.right() ? verdict.passed : verdict.refused)
                << describeDownload(entry.remoteFile, entry.fileSize, answer);
        });
    return verdict;
}
