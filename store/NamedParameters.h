#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// A statement written with `:Name` markers, as the server wants it: each marker replaced by `?`, and the
// name of every position in order (a name used twice holds two positions).
struct PositionalStatement {
    QByteArray text; // UTF-8, as sent to the server
    QStringList names;

    // The positions a name holds; empty when the statement has no such marker.
    QList<int> positionsOf(QStringView name) const;
};

// A marker is a colon followed by a letter or underscore, then letters, digits and underscores. Colons
// inside quoted literals ('…', "…", `…`) and comments are text, not markers.
PositionalStatement toPositional(QStringView statement);
