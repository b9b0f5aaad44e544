#pragma once

#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class QSqlDatabase;

// Holds one statement text, its bound values and, after a query, its open result. The result is kept
// client-side in the binary protocol and read row by row on demand, which keeps a million-row list cheap.
class StatementSlot {
public:
    StatementSlot() = default;
    StatementSlot(const StatementSlot&) = delete;
    StatementSlot& operator=(const StatementSlot&) = delete;

    // Closes the open result first, so a view of it empties before the new statement runs.
    void setStatement(const QString& text);
    void bindValue(const QString& name, const QVariant& value);
    void closeResult();

    // Both throw DatabaseError with the database layer's message. The caller has connected.
    void open(const QSqlDatabase& connection);
    // Returns the rows matched (the connection reports found rows, not changed ones).
    int execute(const QSqlDatabase& connection);

    // The open result; empty (no rows, no columns) when the slot holds none.
    QSqlQueryModel& result() { return result_; }

private:
    QSqlQuery run(const QSqlDatabase& connection);

    QString statement_;
    std::vector<std::pair<QString, QVariant>> bindings_;
    QSqlQueryModel result_;
};
