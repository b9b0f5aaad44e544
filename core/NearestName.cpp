#include "core/NearestName.h"

#include "core/Texts.h"

#include <algorithm>
#include <vector>

namespace {

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of two neighbours.
qsizetype editDistance(const QString& a, const QString& b)
{
    const qsizetype rows = a.size() + 1;
    const qsizetype columns = b.size() + 1;
    std::vector<qsizetype> d(static_cast<std::size_t>(rows * columns));
    const auto at = [&](qsizetype i, qsizetype j) -> qsizetype& {
        return d[static_cast<std::size_t>(i * columns + j)];
    };
    for (qsizetype i = 0; i < rows; ++i)
        at(i, 0) = i;
    for (qsizetype j = 0; j < columns; ++j)
        at(0, j) = j;
    for (qsizetype i = 1; i < rows; ++i) {
        for (qsizetype j = 1; j < columns; ++j) {
            const qsizetype cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(rows - 1, columns - 1);
}

} // namespace

QStringList nearestNames(const QString& typed, const QStringList& known)
{
    const QString folded = typed.toLower();
    if (folded.isEmpty())
        return {};
    // A slip: one edit in a short name, two in a longer one.
    const qsizetype allowed = folded.size() <= 4 ? 1 : 2;
    qsizetype best = allowed + 1;
    QStringList nearest;
    for (const QString& name : known) {
        const QString candidate = name.toLower();
        qsizetype distance = editDistance(folded, candidate);
        // The start of a longer name ("hist" for "history") is as close as a slip.
        if (distance > allowed && folded.size() >= 3 && candidate.startsWith(folded))
            distance = allowed;
        if (distance > allowed || distance > best || nearest.contains(name))
            continue;
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        nearest << name;
    }
    return nearest;
}

QString didYouMean(const QString& typed, const QStringList& known, const QString& prefix)
{
    QStringList quoted;
    for (const QString& name : nearestNames(typed, known))
        quoted << Texts::quoted.arg(prefix + name);
    if (quoted.isEmpty())
        return {};
    QString names = quoted.join(QStringLiteral(", "));
    if (quoted.size() > 1)
        names =
            quoted.first(quoted.size() - 1).join(QStringLiteral(", ")) + Texts::listOr + quoted.constLast();
    return Texts::didYouMean.arg(names);
}
