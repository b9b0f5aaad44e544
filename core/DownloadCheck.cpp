#include "core/DownloadCheck.h"

#include "core/RemoteFileName.h"
#include "core/Texts.h"
#include "platform/Module.h"
#include "store/Error.h"
#include "store/Pem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace {

QString shown(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

bool isRedirect(int status)
{
    // Other statuses in the 300s, such as 304, are not followed and end as Kind::Status.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QUrl baseOf(const QString& text)
{
    // urlOf appends the file name straight to this path: without the slash, /files and a.xfs would
    // become /filesa.xfs. The path is read and set in encoded form, so a %2F in it is not turned
    // into a slash.
    QUrl url(text, QUrl::StrictMode);
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path(QUrl::FullyEncoded) + u'/', QUrl::StrictMode);
    return url;
}

} // namespace

bool holdsPemCertificate(const QByteArray& contents)
{
    const QList<QByteArray> certificates = pem::blocks(contents, "CERTIFICATE");
    return std::any_of(certificates.cbegin(), certificates.cend(),
                       [](const QByteArray& der) { return pem::isSequence(der); });
}

bool DownloadAnswer::answered() const
{
    // True when the server itself gave a final HTTP answer, whatever it says of the file.
    // Redirects that were not followed do not count.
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
        answer = Texts::downloadRight.arg(Texts::countOfBytes.of(*contentLength));
        break;
    case Kind::NotAsked:
        return detail;
    case Kind::Status:
        answer = Texts::downloadStatus.arg((QString::number(status) + u' ' + reason).trimmed());
        break;
    case Kind::OtherSize:
        answer = Texts::downloadOtherSize.arg(Texts::countOfBytes.of(*contentLength),
                                              Texts::countOfBytes.of(expectedSize));
        break;
    case Kind::NoLength:
        answer = Texts::downloadNoLength.arg(Texts::countOfBytes.of(expectedSize));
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
    // Even a 404 for the base address shows that the server can be reached, so it is reported as
    // reachable along with its status.
    if (answer.answered())
        return Texts::downloadReachable.arg(
            shown(answer.url), (QString::number(answer.status) + u' ' + answer.reason).trimmed());
    // The size is a filler: the kinds left over here do not put it in their text.
    return Texts::downloadUnreachable.arg(shown(answer.url), answer.text(-1));
}

// The files of one call in flight, a bounded number at a time, on a local event loop that the requests'
// answers come through.
class DownloadCheck::Batch {
public:
    // job and done are kept as references, so both must live until run() returns. At least one
    // file is let through at a time, as with 0 startMore would not start any.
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
        // May settle every file on the spot when none has a URL. The loop is then not entered,
        // since the quit() came before it and nothing would end it.
        startMore();
        // In the window, no click reaches it while its files are asked: a second press must not start
        // another change meanwhile.
        if (!running_.empty())
            loop_.exec(QEventLoop::ExcludeUserInputEvents);
    }

    void answered(std::uint64_t ask, HeadRequests::Answer reply)
    {
        const auto found = running_.find(ask);
        if (found == running_.end())
            return;
        Pending pending = std::move(found->second);
        running_.erase(found);
        DownloadAnswer& answer = pending.answer;
        answer.finalUrl = pending.current;
        using Outcome = HeadRequests::Answer::Outcome;
        switch (reply.outcome) {
        case Outcome::TimedOut:
            answer.kind = DownloadAnswer::Kind::NoAnswer;
            break;
        case Outcome::Tls:
            answer.kind = DownloadAnswer::Kind::Tls;
            answer.detail = reply.detail;
            break;
        case Outcome::Network:
            answer.kind = DownloadAnswer::Kind::Network;
            answer.detail = reply.detail;
            break;
        case Outcome::Answered:
            answer.status = reply.status;
            answer.reason = reply.reason;
            if (isRedirect(answer.status) && reply.location) {
                if (redirect(pending, pending.current.resolved(QUrl::fromEncoded(*reply.location))))
                    return;
            } else if (answer.status == 200) {
                answer.contentLength = reply.contentLength;
                answer.kind = !answer.contentLength                   ? DownloadAnswer::Kind::NoLength
                              : *answer.contentLength == pending.size ? DownloadAnswer::Kind::Right
                                                                      : DownloadAnswer::Kind::OtherSize;
            } else {
                answer.kind = DownloadAnswer::Kind::Status;
            }
            break;
        }
        done_(pending.index, answer);
        startMore();
    }

private:
    struct Pending {
        std::int64_t index = 0;
        std::int64_t size = -1;
        DownloadAnswer answer;
        QSet<QUrl> asked;
        QUrl current;            // the address of the request in flight
        QDeadlineTimer deadline; // one for the file, redirects included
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
            Pending pending;
            pending.index = index;
            pending.size = job.size;
            pending.answer.url = job.url;
            pending.answer.timeoutSeconds = check_.timeoutSeconds_;
            pending.deadline = QDeadlineTimer(std::chrono::seconds(check_.timeoutSeconds_));
            send(std::move(pending), job.url);
        }
        if (running_.empty())
            loop_.quit();
    }

    void send(Pending pending, const QUrl& url)
    {
        pending.asked.insert(url);
        pending.current = url;
        HeadRequests* requests = check_.requests();
        if (!requests) {
            DownloadAnswer& answer = pending.answer;
            answer.finalUrl = url;
            answer.kind = DownloadAnswer::Kind::Network;
            answer.detail = check_.loadProblem_;
            done_(pending.index, answer);
            return;
        }
        const std::uint64_t ask = check_.nextAsk_++;
        const qint64 remainingMs = pending.deadline.remainingTime();
        running_.emplace(ask, std::move(pending));
        requests->head(ask, url.toEncoded(QUrl::FullyEncoded), std::max<qint64>(remainingMs, 1));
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
        if (pending.deadline.hasExpired()) {
            answer.kind = DownloadAnswer::Kind::NoAnswer;
            return false;
        }
        send(std::move(pending), target);
        return true;
    }

    DownloadCheck& check_;
    std::int64_t count_;
    const std::function<Job(std::int64_t)>& job_;
    const std::function<void(std::int64_t, const DownloadAnswer&)>& done_;
    int parallel_;
    std::int64_t next_ = 0;
    std::unordered_map<std::uint64_t, Pending> running_; // by the ask in flight
    QEventLoop loop_;
};

DownloadCheck::DownloadCheck(const DownloadSettings& settings)
    : base_(baseOf(settings.url))
    , timeoutSeconds_(settings.timeoutSeconds)
    , caFile_(settings.caFile)
{
    if (!caFile_.isEmpty()) {
        QFile file(caFile_);
        // A bundle of every authority there is takes a few hundred KiB.
        constexpr qint64 largestBundle = 16 * 1024 * 1024;
        if (!file.open(QIODevice::ReadOnly) || !holdsPemCertificate(file.read(largestBundle)))
            throw Error(Texts::downloadCaUnusable.arg(caFile_, Texts::downloadCaUnreadable));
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

HeadRequests* DownloadCheck::requests()
{
    if (requests_ || !loadProblem_.isEmpty())
        return requests_.get();
    const auto entry = platform::moduleEntry<decltype(fetchPublisherHeadRequests)>(
        QStringLiteral(FETCH_PUBLISHER_DOWNLOAD_MODULE), "fetchPublisherHeadRequests");
    if (!entry.function) {
        loadProblem_ = Texts::moduleUnavailable.arg(entry.file, entry.problem);
        return nullptr;
    }
    HeadRequests::Options options;
    options.userAgent =
        (QCoreApplication::applicationName() + u'/' + QCoreApplication::applicationVersion()).toUtf8();
    options.caFile = caFile_;
    options.connectionsPerServer = defaultParallel;
    entry.function(
        options,
        [this](std::uint64_t ask, HeadRequests::Answer answer) {
            if (batch_)
                batch_->answered(ask, std::move(answer));
        },
        requests_);
    return requests_.get();
}

void DownloadCheck::run(std::int64_t count, const std::function<Job(std::int64_t)>& job,
                        const std::function<void(std::int64_t, const DownloadAnswer&)>& done, int parallel)
{
    Batch batch(*this, count, job, done, parallel);
    Batch* const outer = std::exchange(batch_, &batch);
    batch.run();
    batch_ = outer;
}

DownloadAnswer DownloadCheck::check(const QString& remoteFile, std::int64_t fileSize)
{
    DownloadAnswer result;
    // With a count of 1 the callback runs exactly once before checkAll returns, so result is
    // filled by then.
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
            // The text is used only when urlOf returns an empty URL, so it can be given for every
            // job without harm.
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
            // The base itself is asked for. A size of -1 matches no length a server would send, so
            // a plain 200 ends as OtherSize or NoLength, both of which answered() accepts.
            return Job{base_, -1, {}};
        },
        [&](std::int64_t, const DownloadAnswer& answer) { result = answer; }, 1);
    return result;
}

DownloadVerdict askDownloadServer(const QList<FetchEntry>& entries, const DownloadSettings& settings)
{
    // Throws Error for unusable settings before anything is asked, and leaves that to the caller.
    DownloadCheck check(settings);
    DownloadVerdict verdict;
    check.checkAll(
        entries.size(),
        [&](std::int64_t index) -> DownloadCheck::File {
            const FetchEntry& entry = entries[static_cast<qsizetype>(index)];
            return std::pair{entry.remoteFile, std::int64_t{entry.fileSize}};
        },
        [&](std::int64_t index, const DownloadAnswer& answer) {
            // The answers come in any order, so passed and refused are in the order of arrival and
            // not that of the entries; each text therefore names its file.
            const FetchEntry& entry = entries[static_cast<qsizetype>(index)];
            (answer.right() ? verdict.passed : verdict.refused)
                << describeDownload(entry.remoteFile, entry.fileSize, answer);
        });
    return verdict;
}
