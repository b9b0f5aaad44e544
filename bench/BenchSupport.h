#pragma once

#include "app/FileChooser.h"
#include "core/Messenger.h"
#include "store/ConnectionSettings.h"
#include "store/MariaDb.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// Keeps every message instead of opening a box: a benchmark never waits for a person.
class RecordingMessenger final : public Messenger {
public:
    void show(const QString& text) override { messages << text; }
    QStringList messages;
};

// No benchmark presses "Seleccionar xfs"; were one to, the choice is cancelled rather than a dialog left
// open.
class NoFileChooser final : public FileChooser {
public:
    std::optional<QString> chooseXfsFile() override { return std::nullopt; }
};

// An administrator session of the benchmark's own, beside the tool's: root through the private server's
// socket (root has no TCP account there).
class BenchConnection {
public:
    explicit BenchConnection(const QString& socketPath);

    void open(); // throws std::runtime_error
    // The first column of the first row; throws when the statement fails or returns no row.
    QVariant scalar(const QString& sql);
    // The first two columns of every row.
    std::vector<std::pair<QString, QVariant>> pairs(const QString& sql);

private:
    QString socketPath_;
    std::unique_ptr<mariadb::Session> session_;
};

namespace Bench {

// A loopback TCP port from the command line; throws when it is not one.
int portArgument(const char* text);
// The operator account as the tool would use it on that port: the shipped password, other settings default.
ConnectionSettings operatorSettings(int port);
// Rows in velkarisfile, counted through a session of the benchmark's own.
qint64 countFetchEntries(const ConnectionSettings& settings);
// Peak resident memory of this process so far (getrusage ru_maxrss), in KiB.
long peakRssKib();
// Resident memory of this process now (/proc/self/statm), in KiB.
long residentKib();
double elapsedMs(const QElapsedTimer& clock);
// CPU time of this process so far (every thread, user and system), in ms: beside a wall time, it tells the
// program's own work from waiting for the server or for a core another process holds.
double processCpuMs();
// Shows the window and waits until the platform exposes it; throws when it never does.
void showExposed(QWidget& window);
// Throws with every message recorded when there is any.
void expectNoMessages(const RecordingMessenger& messenger, const char* when);

} // namespace Bench
