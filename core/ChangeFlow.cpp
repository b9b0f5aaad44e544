#include "core/ChangeFlow.h"

#include "core/DownloadCheck.h"

#include <QScopeGuard>

DownloadStep checkDownloadServer(Change& change, const DownloadSettings& settings, bool skip,
                                 ChangeQuestions& questions)
{
    DownloadStep step;
    // Without download settings the change keeps its downloadCheck as it was, and step says to
    // send.
    if (!settings.enabled())
        return step;
    if (skip) {
        change.downloadCheck = DownloadCheckState::Skipped;
        return step;
    }
    DownloadVerdict verdict;
    {
        // The inner block ends the wait before the operator is asked; the guard ends it also when
        // the check throws.
        questions.waiting(true);
        const auto done = qScopeGuard([&] { questions.waiting(false); });
        verdict = askDownloadServer(change.entries, settings);
    }
    step.passed = verdict.passed;
    step.refused = verdict.refused;
    if (step.refused.isEmpty()) {
        change.downloadCheck = DownloadCheckState::Passed;
        return step;
    }
    step.send = questions.sendDespiteDownloads(step.refused);
    if (step.send)
        change.downloadCheck = DownloadCheckState::Skipped; // sent although the check said no
    return step;
}

ChangeResult applyAsking(Publisher& publisher, const Change& change, Hazards allowed,
                         ChangeQuestions& questions)
{
    for (;;) {
        ChangeResult result;
        {
            questions.waiting(true);
            const auto done = qScopeGuard([&] { questions.waiting(false); });
            result = publisher.apply(change, allowed);
        }
        // Anything new found on the next try is asked about too.
        if (!result.refusedHazards.any() || !questions.allowHazards(result.refusedHazards, result.message))
            return result;
        allowed.duplicateEntry = allowed.duplicateEntry || result.refusedHazards.duplicateEntry;
        allowed.lowerLimit = allowed.lowerLimit || result.refusedHazards.lowerLimit;
    }
}
