// Writes the manual page made from the table of commands, at build time, with the hand-written end that
// names the files and the environment.
//
//   fetch-publisher-manual-page FILE VERSION DATE FILES_PART

#include "cli/CommandLine.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fputs("usage: fetch-publisher-manual-page FILE VERSION DATE FILES_PART\n", stderr);
        return 2;
    }
    QFile filesPart(QFile::decodeName(argv[4]));
    if (!filesPart.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fetch-publisher-manual-page: %s\n", qPrintable(filesPart.errorString()));
        return 1;
    }
    const QString page = manualPage(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]),
                                    QString::fromUtf8(filesPart.readAll()));
    QSaveFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "fetch-publisher-manual-page: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
