// --help, made from the table of commands. cmake/ManPage.cmake reads its layout: headings ending in ":",
// items indented by two spaces, their text by six, and a command's options by six too, each with its text
// after a run of spaces.

#include "cli/CommandLine.h"
#include "core/Texts.h"

namespace {

constexpr qsizetype width = 100;

// The words, as many to a line as fit in the width; the first line starts at first, the others at rest.
QString wrapped(const QStringList& words, qsizetype first, qsizetype rest)
{
    QString text;
    QString line(first, u' ');
    qsizetype start = first;
    for (const QString& word : words) {
        if (line.size() > start && line.size() + 1 + word.size() > width) {
            text += line + u'\n';
            line = QString(rest, u' ');
            start = rest;
        }
        if (line.size() > start)
            line += u' ';
        line += word;
    }
    return text + line + u'\n';
}

QString paragraph(const QString& text, qsizetype indent)
{
    return wrapped(text.split(u' '), indent, indent);
}

// An option as the synopsis and its own line write it: "--format table|json", "--file RUTA", "--dry-run".
QString termOf(const Option& option)
{
    const QString name = QStringLiteral("--") + option.name;
    if (option.value.isEmpty())
        return name;
    return name + u' ' + (option.choices.isEmpty() ? option.value : option.choices.join(u'|'));
}

// Terms and their texts, each text starting at one column for all, a run of spaces after the longest term.
QString termLines(const QStringList& terms, const QStringList& texts, qsizetype indent)
{
    qsizetype column = 0;
    for (const QString& term : terms)
        column = std::max(column, indent + term.size() + 3);
    QString lines;
    for (qsizetype index = 0; index < terms.size(); ++index) {
        const QString term = QString(indent, u' ') + terms[index];
        lines += term + wrapped(texts[index].split(u' '), column, column).sliced(term.size());
    }
    return lines;
}

// A command, or one word of it (password set): its synopsis, its paragraph and its options. A synopsis too
// long for a line has the options it may leave out start a line of their own, after those it must have.
QString commandItem(const Command& command, const QString& word, const QString& help)
{
    QStringList required{command.name};
    if (!word.isEmpty())
        required << word;
    QStringList optional;
    QStringList terms;
    QStringList texts;
    for (const Option& option : optionsOf(command)) {
        if (!option.onlyAfter.isEmpty() && option.onlyAfter != word)
            continue;
        if (option.required)
            required << termOf(option);
        else
            optional << u'[' + termOf(option) + u']';
        terms << termOf(option);
        texts << option.help;
    }
    const qsizetype indent = 2 + command.name.size() + 1;
    const QStringList synopsis = required + optional;
    const bool oneLine = 2 + synopsis.join(u' ').size() <= width;
    const QString lines = oneLine || optional.isEmpty() || required.size() == 1
                              ? wrapped(synopsis, 2, indent)
                              : wrapped(required, 2, indent) + wrapped(optional, indent, indent);
    return lines + paragraph(help, 6) + termLines(terms, texts, 6);
}

} // namespace

QString commandLineHelp()
{
    QString help = Texts::helpStart + u'\n' + Texts::helpCommands + u'\n';
    for (const Command& command : commands()) {
        if (!command.word || command.word->choices.empty()) {
            help += commandItem(command, command.word ? command.word->name : QString(), command.help);
            continue;
        }
        for (const Choice& choice : command.word->choices)
            help += commandItem(command, choice.word, choice.help);
    }

    help += u'\n' + Texts::helpOptions + u'\n';
    QStringList terms;
    QStringList texts;
    for (const GlobalOption& global : globalOptions()) {
        const QString term = termOf(global.option);
        terms << (global.shortName.isEmpty() ? term : u'-' + global.shortName + QStringLiteral(", ") + term);
        texts << global.option.help;
    }
    terms << Texts::helpJoinedValue;
    texts << Texts::helpJoinedValueText;
    return help + termLines(terms, texts, 2) + u'\n' + Texts::helpEnd;
}
