// The floor of verify's network part: bare QNetworkAccessManager HEADs of a list of URLs, as many at a time
// as verify asks, with nothing else (no database, no compact list, no answer kept).
//
//   bench_head URL_FILE PARALLEL
//
// Prints "requests=N ok=M", M being the answers 200.

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <functional>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_head URL_FILE PARALLEL\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_head: cannot read %s\n", argv[1]);
        return 1;
    }
    const QList<QByteArray> urls = file.readAll().trimmed().split('\n');
    const int parallel = QByteArray(argv[2]).toInt();
    QNetworkAccessManager manager;
    qsizetype next = 0;
    int running = 0;
    int ok = 0;
    std::function<void()> startMore = [&] {
        while (running < parallel && next < urls.size()) {
            QNetworkRequest request(QUrl::fromEncoded(urls[next++]));
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            request.setRawHeader("Accept-Encoding", "identity");
            QNetworkReply* reply = manager.head(request);
            ++running;
            QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
                reply->deleteLater();
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
                    ++ok;
                --running;
                startMore();
            });
        }
        if (running == 0)
            QCoreApplication::quit();
    };
    startMore();
    if (running > 0)
        QCoreApplication::exec();
    std::printf("requests=%lld ok=%d\n", static_cast<long long>(urls.size()), ok);
    return 0;
}
