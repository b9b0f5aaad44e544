/*
 * Runs one statement with named values on a connection the caller supplies. setStatement starts
 * afresh and bindValue collects values; open and execute both go through run, and open then hands
 * the executed query to the model.
 */
#include "store/StatementSlot.h"

#include "store/StoreErrors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

void StatementSlot::setStatement(const QString& text)
{
    closeResult();
    statement_ = text;
    bindings_.clear();
}

void StatementSlot::bindValue(const QString& name, const QVariant& value)
{
    // Only collected here: run binds them each time, so the statement can run again with the same
    // values until setStatement clears them.
    bindings_.emplace_back(name, value);
}

void StatementSlot::closeResult()
{
    result_.clear();
}

QSqlQuery StatementSlot::run(const QSqlDatabase& connection)
{
    closeResult();
    QSqlQuery query(connection);
    // Server-side prepared statements: values travel typed, and rows come in the compact binary protocol.
    if (!query.prepare(statement_))
        throw DatabaseError(query.lastError());
    for (const auto& [name, value] : bindings_)
        query.bindValue(name, value);
    const bool executed = query.exec();
    if (!executed)
        throw DatabaseError(query.lastError());
    return query;
}

void StatementSlot::open(const QSqlDatabase& connection)
{
    result_.setQuery(run(connection));
    // setQuery returns nothing, so a failure shows only in the model's lastError.
    if (result_.lastError().isValid())
        throw DatabaseError(result_.lastError());
}

int StatementSlot::execute(const QSqlDatabase& connection)
{
    return run(connection).numRowsAffected();
}
