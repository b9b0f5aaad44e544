/*
 * Decides whether a name can stand as a RemoteFile and words the refusal. The checks run in order
 * and the first broken rule is the one reported, either returned or thrown together with the name.
 * Refusing and displaying share one test for control characters, so those that are refused are
 * also made visible in the message.
 */
#include "core/RemoteFileName.h"

#include "core/Texts.h"

namespace {

// The C0 range, DEL and the C1 range up to 0x9F.
bool isControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

QString codePoint(char16_t unit)
{
    // Padded to four hex digits: a line feed gives U+000A.
    return QStringLiteral("U+%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::optional<QString> remoteFileProblem(const QString& name)
{
    if (name == u"." || name == u"..")
        return Texts::remoteFileDots;
    if (name.contains(u'/'))
        return Texts::remoteFileSlash;
    if (name.contains(u'\\'))
        return Texts::remoteFileBackslash;
    for (const QChar character : name) {
        if (isControl(character.unicode()))
            return Texts::remoteFileControl.arg(codePoint(character.unicode()));
    }
    // Bytes that are not UTF-8 reach Qt as replacement characters; UTF-16 from Windows as lone surrogates.
    if (name.contains(QChar::ReplacementCharacter) || !name.isValidUtf16())
        return Texts::remoteFileNotUtf8;
    return std::nullopt;
}

RemoteFileNameError::RemoteFileNameError(const QString& name, const QString& rule)
    : Error(Texts::remoteFileRefused.arg(shownRemoteFile(name), rule))
{}

void checkRemoteFile(const QString& name)
{
    if (const std::optional<QString> rule = remoteFileProblem(name))
        throw RemoteFileNameError(name, *rule);
}

QString shownRemoteFile(const QString& name)
{
    // "a", a tab and "b" come out as a<U+0009>b.
    QString shown;
    for (const QChar character : name)
        shown += isControl(character.unicode()) ? u'<' + codePoint(character.unicode()) + u'>'
                                                : QString(character);
    return shown;
}
