/*
 * Turns one radio's result into a CSV row and appends it to the log, putting the header in front
 * only when the file is still empty.
 */
#include "core/jobs/FleetLog.h"

#include "core/datafile/OutputPath.h"

#include <QFile>

namespace vx48::FleetLog {

QString verifyWord(const FleetWrite::Radio &radio)
{
    if (!radio.verify)
        return QStringLiteral("off");
    // Tested before the result, since a radio stopped during its verify is recorded as Written and
    // would otherwise read as passed.
    if (radio.verifyCancelled)
        return QStringLiteral("cancelled");
    switch (radio.result) {
    case FleetWrite::Result::Written:
        return QStringLiteral("passed");
    case FleetWrite::Result::VerifyFailed:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("not-run");
    }
}

QString row(const FleetWrite::Radio &radio)
{
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(radio.finishedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(radio.number)
        .arg(FleetWrite::resultWord(radio.result))
        .arg(radio.retries)
        .arg(verifyWord(radio));
}

bool append(const QString &path, const FleetWrite::Radio &radio, QString *error)
{
    QFile file;
    if (!OutputPath::openForAppend(file, path, {}, error))
        return false;
    QByteArray text;
    if (file.size() == 0)
        text += QByteArray(Header) + '\n';
    text += row(radio).toUtf8() + '\n';
    // A short write counts as a failure, and so does a failed flush, where buffered data may first
    // meet a disk error.
    if (file.write(text) != text.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vx48::FleetLog
