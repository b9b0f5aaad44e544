#include "core/change/HazardRules.h"

#include "core/Texts.h"

#include <algorithm>

std::vector<std::pair<FetchEntry, std::int64_t>> distinct(const QList<FetchEntry>& entries)
{
    std::vector<std::pair<FetchEntry, std::int64_t>> counted;
    for (const FetchEntry& entry : entries) {
        const auto known = std::find_if(counted.begin(), counted.end(),
                                        [&](const auto& each) { return each.first == entry; });
        if (known == counted.end())
            counted.emplace_back(entry, 1);
        else
            ++known->second;
    }
    return counted;
}

QString HazardsFound::message(const QString& server) const
{
    return Texts::hazardsFound.arg(server, named.join(QStringLiteral("; ")));
}

HazardsFound hazardsOf(const std::vector<EntryOnServer>& entries, std::int32_t limitBefore,
                       std::int32_t limitAfter)
{
    HazardsFound found;
    for (const EntryOnServer& each : entries) {
        if (each.identical > 0)
            found.named << Texts::hazardDuplicateEntry.arg(each.entry.remoteFile,
                                                           Texts::countOfIdentical.of(each.identical));
        if (each.times > 1)
            found.named << Texts::hazardRepeatedEntry.arg(each.entry.remoteFile, QString::number(each.times));
        found.hazards.duplicateEntry = found.hazards.duplicateEntry || each.identical > 0 || each.times > 1;
    }
    if (limitAfter < limitBefore) {
        found.hazards.lowerLimit = true;
        found.named << Texts::hazardLowerLimit.arg(QString::number(limitBefore), QString::number(limitAfter));
    }
    return found;
}
