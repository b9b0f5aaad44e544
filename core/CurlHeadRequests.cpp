// The download module: HeadRequests on libcurl's multi interface, driven by Qt's event loop (a socket
// notifier per socket libcurl waits on, one timer for its timeouts), so a window keeps painting while its
// files are asked. Connections stay open from one HEAD to the next, at most Options::connectionsPerServer
// to a server.

#include "core/HeadRequests.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#endif

namespace {

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;
using Multi = std::unique_ptr<CURLM, MultiCleanup>;
using List = std::unique_ptr<curl_slist, ListCleanup>;

// The verification failures of OpenSSL (X509_V_ERR_*) in the words the tool gave them before it used libcurl
// (Qt's), so an answer reads the same; others keep libcurl's own sentence.
const char* verificationFailure(long result)
{
    switch (result) {
    case 2:
        return "The issuer certificate could not be found";
    case 4:
        return "The certificate signature could not be decrypted";
    case 6:
        return "The public key in the certificate could not be read";
    case 7:
        return "The signature of the certificate is invalid";
    case 9:
        return "The certificate is not yet valid";
    case 10:
        return "The certificate has expired";
    case 13:
        return "The certificate's notBefore field contains an invalid time";
    case 14:
        return "The certificate's notAfter field contains an invalid time";
    case 18:
        return "The certificate is self-signed, and untrusted";
    case 19:
        return "The root certificate of the certificate chain is self-signed, and untrusted";
    case 20:
        return "The issuer certificate of a locally looked up certificate could not be found";
    case 21:
        return "No certificates could be verified";
    case 23:
        return "The peer certificate has been revoked";
    case 24:
        return "One of the CA certificates is invalid";
    case 25:
        return "The basicConstraints path length parameter has been exceeded";
    case 26:
        return "The supplied certificate is unsuitable for this purpose";
    case 27:
        return "The root CA certificate is not trusted for this purpose";
    case 28:
        return "The root CA certificate is marked to reject the specified purpose";
    case 62:
        return "The host name did not match any of the valid hosts for this certificate";
    default:
        return nullptr;
    }
}

// A file's name as libcurl opens it: the system's bytes for it; on Windows UTF-8, which libcurl built with
// Unicode (scripts/windows.sh) turns into the wide-character name.
QByteArray fileName(const QString& path)
{
#ifdef _WIN32
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

bool isTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
        return true;
    default:
        return false;
    }
}

class CurlHeadRequests final : public HeadRequests {
public:
    CurlHeadRequests(const Options& options, Finished finished)
        : finished_(std::move(finished))
        , options_(options)
        , caFile_(fileName(options.caFile))
        , openssl_(QByteArray(curl_version_info(CURLVERSION_NOW)->ssl_version).startsWith("OpenSSL"))
    {
        headers_.reset(curl_slist_append(nullptr, "Accept-Encoding: identity"));
        curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &CurlHeadRequests::onSocket);
        curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &CurlHeadRequests::onTimer);
        curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
        curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, long{options.connectionsPerServer});
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    ~CurlHeadRequests() override
    {
        // libcurl's order: the transfers out of the multi handle, the multi handle (which may still tell of
        // sockets it closes), then the transfers' handles and the notifiers.
        for (const auto& transfer : transfers_) {
            if (transfer->busy)
                curl_multi_remove_handle(multi_.get(), transfer->easy.get());
        }
        multi_.reset();
        transfers_.clear();
        watches_.clear();
    }

    CurlHeadRequests(const CurlHeadRequests&) = delete;
    CurlHeadRequests& operator=(const CurlHeadRequests&) = delete;

    void head(std::uint64_t ask, const QByteArray& url, qint64 timeoutMs) override
    {
        Transfer& transfer = idleTransfer();
        transfer.busy = true;
        transfer.ask = ask;
        transfer.url = url;
        transfer.reason.clear();
        transfer.location.reset();
        transfer.error[0] = '\0';
        curl_easy_setopt(transfer.easy.get(), CURLOPT_URL, transfer.url.constData());
        curl_easy_setopt(transfer.easy.get(), CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::clamp<qint64>(timeoutMs, 1, 24LL * 3600 * 1000)));
        if (const CURLMcode added = curl_multi_add_handle(multi_.get(), transfer.easy.get());
            added != CURLM_OK) {
            // Answered from the event loop all the same, as every other answer.
            transfer.busy = false;
            Answer answer;
            answer.detail = QString::fromUtf8(curl_multi_strerror(added));
            QTimer::singleShot(0, &timer_, [this, ask, answer] { finished_(ask, answer); });
        }
    }

private:
    struct Transfer {
        Easy easy;
        bool busy = false;
        std::uint64_t ask = 0;
        QByteArray url;
        QString reason;
        std::optional<QByteArray> location;
        std::array<char, CURL_ERROR_SIZE> error{};
    };
    // What libcurl waits for on one socket. Kept once made: libcurl tells of a socket it stops waiting on
    // from inside the notifier's own signal, where it must not be deleted; a socket of that number later is
    // watched by the same notifiers.
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    Transfer& idleTransfer()
    {
        for (const auto& transfer : transfers_) {
            if (!transfer->busy)
                return *transfer;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->easy.reset(curl_easy_init());
        CURL* easy = transfer->easy.get();
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        // Redirects are followed by the check, which words each step.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // The name as encoded, never rewritten (no "." or ".." segment is ever asked).
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
        // The size of the file as stored, never of a compressed answer.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_.get());
        curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.constData());
        // Straight to the download server, whatever proxy the environment names, as before libcurl.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile_.isEmpty()) {
            // In place of the system's authorities, not beside them.
            curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.constData());
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        // Schannel (Windows) asks for revocation lists an authority of one's own does not publish: a
        // certificate known to be revoked is still refused.
        curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, long{CURLSSLOPT_REVOKE_BEST_EFFORT});
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error.data());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlHeadRequests::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        transfers_.push_back(std::move(transfer));
        return *transfers_.back();
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* userdata)
    {
        auto& transfer = *static_cast<Transfer*>(userdata);
        const QByteArrayView line = QByteArrayView(data, static_cast<qsizetype>(size * count)).trimmed();
        constexpr QByteArrayView location = "location:";
        if (line.startsWith("HTTP/")) {
            // A new answer (after a 1xx): "HTTP/1.1 404 Not Found", "HTTP/2 200".
            const qsizetype code = line.indexOf(' ');
            const qsizetype words = code < 0 ? -1 : line.indexOf(' ', code + 1);
            transfer.reason = words < 0 ? QString() : QString::fromLatin1(line.sliced(words + 1));
            transfer.location.reset();
        } else if (line.size() >= location.size() &&
                   qstrnicmp(line.data(), location.data(), static_cast<size_t>(location.size())) == 0) {
            transfer.location = line.sliced(location.size()).trimmed().toByteArray();
        }
        return size * count;
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
    {
        static_cast<CurlHeadRequests*>(self)->watch(socket, what);
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* self)
    {
        // Never into libcurl from here: the timer calls back from the event loop.
        auto& requests = *static_cast<CurlHeadRequests*>(self);
        if (timeoutMs < 0)
            requests.timer_.stop();
        else
            requests.timer_.start(static_cast<int>(std::min(timeoutMs, 24L * 3600 * 1000)));
        return 0;
    }

    void watch(curl_socket_t socket, int what)
    {
        Watch& watch = watches_[socket];
        const auto notifier = [&](std::unique_ptr<QSocketNotifier>& slot, QSocketNotifier::Type type,
                                  int event) -> QSocketNotifier* {
            if (!slot) {
                slot = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
                QObject::connect(slot.get(), &QSocketNotifier::activated,
                                 [this, socket, event] { act(socket, event); });
            }
            return slot.get();
        };
        const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (reading || watch.read)
            notifier(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN)->setEnabled(reading);
        if (writing || watch.write)
            notifier(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT)->setEnabled(writing);
    }

    void act(curl_socket_t socket, int events)
    {
        int running = 0;
        curl_multi_socket_action(multi_.get(), socket, events, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            char* data = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &data);
            auto* transfer = reinterpret_cast<Transfer*>(data);
            const CURLcode code = message->data.result;
            Answer answer = answerOf(*transfer, code);
            curl_multi_remove_handle(multi_.get(), transfer->easy.get());
            transfer->busy = false;
            finished_(transfer->ask, std::move(answer));
        }
    }

    Answer answerOf(const Transfer& transfer, CURLcode code) const
    {
        CURL* easy = transfer.easy.get();
        Answer answer;
        if (code == CURLE_OK) {
            answer.outcome = Answer::Outcome::Answered;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            answer.status = static_cast<int>(status);
            answer.reason = transfer.reason;
            curl_off_t length = -1;
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length >= 0)
                answer.contentLength = length;
            answer.location = transfer.location;
            return answer;
        }
        if (code == CURLE_OPERATION_TIMEDOUT) {
            answer.outcome = Answer::Outcome::TimedOut;
            return answer;
        }
        const QString said = transfer.error[0] ? QString::fromUtf8(transfer.error.data())
                                               : QString::fromUtf8(curl_easy_strerror(code));
        if (isTlsFailure(code)) {
            answer.outcome = Answer::Outcome::Tls;
            QString why = said;
            if (openssl_ && code == CURLE_PEER_FAILED_VERIFICATION) {
                // OpenSSL's verdict on the chain; libcurl checks the host name itself once the chain holds,
                // and says so in its sentence.
                long result = 0;
                curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &result);
                constexpr long hostNameMismatch = 62;
                if (result <= 1 && said.contains(QLatin1String("target host name")))
                    result = hostNameMismatch;
                if (const char* words = verificationFailure(result))
                    why = QString::fromLatin1(words);
            }
            answer.detail = QStringLiteral("SSL handshake failed: ") + why;
            return answer;
        }
        answer.outcome = Answer::Outcome::Network;
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        answer.detail = networkFailure(transfer, code, osError).value_or(said);
        return answer;
    }

    // The usual failures in the words the tool gave them before it used libcurl (Qt's).
    static std::optional<QString> networkFailure(const Transfer& transfer, CURLcode code, long osError)
    {
        if (code == CURLE_COULDNT_RESOLVE_HOST)
            return QStringLiteral("Host %1 not found").arg(QUrl::fromEncoded(transfer.url).host());
        if (code == CURLE_GOT_NOTHING)
            return QStringLiteral("Connection closed");
        if (code != CURLE_COULDNT_CONNECT)
            return std::nullopt;
#ifdef _WIN32
        constexpr long refused = WSAECONNREFUSED, networkUnreachable = WSAENETUNREACH,
                       hostUnreachable = WSAEHOSTUNREACH;
#else
        constexpr long refused = ECONNREFUSED, networkUnreachable = ENETUNREACH,
                       hostUnreachable = EHOSTUNREACH;
#endif
        if (osError == refused)
            return QStringLiteral("Connection refused");
        if (osError == networkUnreachable)
            return QStringLiteral("Network unreachable");
        if (osError == hostUnreachable)
            return QStringLiteral("Host unreachable");
        return std::nullopt;
    }

    Finished finished_;
    Options options_;
    QByteArray caFile_;
    bool openssl_;
    Multi multi_{curl_multi_init()};
    List headers_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::map<curl_socket_t, Watch> watches_;
    QTimer timer_;
};

} // namespace

void fetchPublisherHeadRequests(const HeadRequests::Options& options, HeadRequests::Finished finished,
                                std::unique_ptr<HeadRequests>& made)
{
    // Once per process, before any handle: libcurl's and its TLS library's set-up.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
    made = std::make_unique<CurlHeadRequests>(options, std::move(finished));
}
