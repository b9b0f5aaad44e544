#include "core/RemoteFileName.h"

#include "core/Texts.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>

namespace {

bool isControl(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

QString codePoint(char32_t character)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
}

using Harm = RemoteFileProblem::Harm;

// What the download servers cannot serve: the name would reach no file, or another one.
std::optional<RemoteFileProblem> serverProblem(const QString& name)
{
    if (name == u"." || name == u"..")
        return RemoteFileProblem{Texts::remoteFileDots, Harm::NoServer};
    if (name.contains(u'/'))
        return RemoteFileProblem{Texts::remoteFileSlash, Harm::NoServer};
    if (name.contains(u'\\'))
        return RemoteFileProblem{Texts::remoteFileBackslash, Harm::NoServer};
    for (const QChar character : name) {
        if (isControl(character.unicode()))
            return RemoteFileProblem{Texts::remoteFileControl.arg(codePoint(character.unicode())),
                                     Harm::NoServer};
    }
    // Bytes that are not UTF-8 reach Qt as replacement characters; UTF-16 from Windows as lone surrogates.
    if (name.contains(QChar::ReplacementCharacter) || !name.isValidUtf16())
        return RemoteFileProblem{Texts::remoteFileNotUtf8, Harm::NoServer};
    return std::nullopt;
}

// The names Windows keeps for its devices, whatever follows the first dot. Windows reads the superscript
// digits ¹ ² ³ as digits in COM and LPT names.
bool windowsDeviceName(QStringView name)
{
    QStringView base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (base.endsWith(u' '))
        base.chop(1);
    static const std::array<QStringView, 6> plain{u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    if (std::any_of(plain.cbegin(), plain.cend(),
                    [&](QStringView device) { return base.compare(device, Qt::CaseInsensitive) == 0; }))
        return true;
    if (base.size() != 4 ||
        !(base.startsWith(u"COM", Qt::CaseInsensitive) || base.startsWith(u"LPT", Qt::CaseInsensitive)))
        return false;
    const char16_t digit = base.at(3).unicode();
    return (digit >= u'0' && digit <= u'9') || digit == u'¹' || digit == u'²' || digit == u'³';
}

// What the game's Windows clients cannot keep, or a reader would take for another name.
std::optional<RemoteFileProblem> clientProblem(const QString& name)
{
    for (const uint unit : name.toUcs4()) {
        const auto character = static_cast<char32_t>(unit);
        if (invisibleCharacter(character))
            return RemoteFileProblem{Texts::remoteFileInvisible.arg(codePoint(character)), Harm::Clients};
    }
    for (const QChar character : name) {
        if (QStringView(u"<>:\"|?*").contains(character))
            return RemoteFileProblem{Texts::remoteFileWindowsCharacter.arg(character), Harm::Clients};
    }
    if (windowsDeviceName(name))
        return RemoteFileProblem{Texts::remoteFileWindowsDevice.arg(
                                     name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'))),
                                 Harm::Clients};
    if (name.endsWith(u'.'))
        return RemoteFileProblem{Texts::remoteFileTrailingDot, Harm::Clients};
    if (name.endsWith(u' '))
        return RemoteFileProblem{Texts::remoteFileTrailingSpace, Harm::Clients};
    if (const QString composed = name.normalized(QString::NormalizationForm_C); composed != name)
        return RemoteFileProblem{Texts::remoteFileNotNfc.arg(composed), Harm::Clients};
    return std::nullopt;
}

} // namespace

bool invisibleCharacter(char32_t character)
{
    if (character == U' ')
        return false;
    switch (QChar::category(character)) {
    case QChar::Other_Format:        // zero width, direction marks and overrides, BOM, tags…
    case QChar::Separator_Space:     // no-break and the other spaces that pass for a plain one
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
        return true;
    default:
        break;
    }
    // Letters and marks that draw nothing: the combining grapheme joiner, the Hangul fillers, the Khmer
    // inherent vowels, the Mongolian variation selectors, the variation selectors, the blank Braille cell.
    constexpr std::array<std::pair<char32_t, char32_t>, 10> blank{{{0x034F, 0x034F},
                                                                   {0x115F, 0x1160},
                                                                   {0x17B4, 0x17B5},
                                                                   {0x180B, 0x180F},
                                                                   {0x2800, 0x2800},
                                                                   {0x3164, 0x3164},
                                                                   {0xFE00, 0xFE0F},
                                                                   {0xFFA0, 0xFFA0},
                                                                   {0xE0000, 0xE007F},
                                                                   {0xE0100, 0xE01EF}}};
    return std::any_of(
               blank.cbegin(), blank.cend(),
               [&](const auto& range) { return character >= range.first && character <= range.second; }) ||
           QChar::isNonCharacter(character);
}

std::optional<RemoteFileProblem> remoteFileProblem(const QString& name)
{
    if (std::optional<RemoteFileProblem> problem = serverProblem(name))
        return problem;
    return clientProblem(name);
}

RemoteFileNameError::RemoteFileNameError(const QString& name, const RemoteFileProblem& problem)
    : Error((problem.harm == RemoteFileProblem::Harm::NoServer ? Texts::remoteFileRefused
                                                               : Texts::remoteFileRefusedForClients)
                .arg(shownRemoteFile(name), problem.rule))
{}

void checkRemoteFile(const QString& name)
{
    if (const std::optional<RemoteFileProblem> problem = remoteFileProblem(name))
        throw RemoteFileNameError(name, *problem);
}

QString shownRemoteFile(const QString& name)
{
    QString shown;
    for (const uint unit : name.toUcs4()) {
        const auto character = static_cast<char32_t>(unit);
        if (isControl(character) || invisibleCharacter(character))
            shown += u'<' + codePoint(character) + u'>';
        else
            shown += QString::fromUcs4(&character, 1);
    }
    return shown;
}
