#pragma once

#include <QByteArray>
#include <QtGlobal>

// Benchmarks need no display: offscreen unless the caller chose a platform. Call before QApplication exists.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}
