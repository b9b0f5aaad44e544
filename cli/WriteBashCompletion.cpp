// Writes the bash completion made from the table of commands to the file named, at build time.
//
//   fetch-publisher-bash-completion FILE

#include "cli/CommandLine.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: fetch-publisher-bash-completion FILE\n", stderr);
        return 2;
    }
    QSaveFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bashCompletion().toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "fetch-publisher-bash-completion: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
