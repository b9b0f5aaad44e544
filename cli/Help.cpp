// --help and each command's help, made from the table of commands. The manual page is made from the same
// table (cli/ManualPage.cpp).

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"

namespace {

constexpr qsizetype width = 100;
const QString programName = QStringLiteral("fetch-publisher");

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

// A command's options that go with one word of it (password set --stdin), as terms and texts.
void optionLines(const Command& command, const QString& word, QStringList& terms, QStringList& texts)
{
    for (const Option& option : optionsOf(command)) {
        if (!option.onlyAfter.isEmpty() && option.onlyAfter != word)
            continue;
        terms << termOf(option);
        texts << option.help;
    }
}

// A synopsis as lines: those it must have first, then the options it may leave out, starting a line of
// their own when all do not fit on one.
QString synopsisLines(const Synopsis& synopsis, qsizetype first, qsizetype rest)
{
    const QStringList all = synopsis.required + synopsis.optional;
    const bool oneLine = first + all.join(u' ').size() <= width;
    if (oneLine || synopsis.optional.isEmpty() || synopsis.required.size() == 1)
        return wrapped(all, first, rest);
    return wrapped(synopsis.required, first, rest) + wrapped(synopsis.optional, rest, rest);
}

// A command, or one word of it (password set), in the whole help: its synopsis, its paragraph and its
// options.
QString commandItem(const Command& command, const QString& word, const QString& help)
{
    QStringList terms;
    QStringList texts;
    optionLines(command, word, terms, texts);
    return synopsisLines(synopsisOf(command, word), 2, 2 + command.name.size() + 1) + paragraph(help, 6) +
           termLines(terms, texts, 6);
}

// The options taken among any command's own (--config, --help).
void globalLines(bool afterCommand, QStringList& terms, QStringList& texts)
{
    for (const GlobalOption& global : globalOptions()) {
        if (afterCommand && !global.afterCommand)
            continue;
        const QString term = termOf(global.option);
        terms << (global.shortName.isEmpty() ? term : u'-' + global.shortName + QStringLiteral(", ") + term);
        texts << global.option.help;
    }
}

} // namespace

QString termOf(const Option& option)
{
    const QString name = QStringLiteral("--") + option.name;
    if (option.value.isEmpty())
        return name;
    return name + u' ' + (option.choices.isEmpty() ? option.value : option.choices.join(u'|'));
}

Synopsis synopsisOf(const Command& command, const QString& word)
{
    Synopsis synopsis{{command.name}, {}};
    if (!word.isEmpty())
        synopsis.required << (command.word && command.word->optional ? u'[' + word + u']' : word);
    for (const Option& option : optionsOf(command)) {
        if (!option.onlyAfter.isEmpty() && option.onlyAfter != word)
            continue;
        if (option.required)
            synopsis.required << termOf(option);
        else
            synopsis.optional << u'[' + termOf(option) + u']';
    }
    return synopsis;
}

std::vector<CommandUse> usesOf(const Command& command)
{
    if (command.word && !command.word->choices.empty()) {
        std::vector<CommandUse> uses;
        for (const Choice& choice : command.word->choices)
            uses.push_back({choice.word, choice.help});
        return uses;
    }
    return {{command.word ? command.word->name : QString(), command.help}};
}

std::vector<HelpSection> helpSections()
{
    return {
        {Texts::helpPasswordTitle, {{Texts::helpPasswordWhere, Texts::helpPasswordText}}, true},
        {Texts::helpExitCodesTitle,
         {{QString::number(ExitCode::done), Texts::exitCodeDone},
          {QString::number(ExitCode::failed), Texts::exitCodeFailed},
          {QString::number(ExitCode::badUsage), Texts::exitCodeBadUsage},
          {QString::number(ExitCode::unknown), Texts::exitCodeUnknown},
          {QString::number(ExitCode::partlyWritten), Texts::exitCodePartlyWritten},
          {QString::number(ExitCode::earlierSettled), Texts::exitCodeEarlierSettled},
          {QString::number(ExitCode::earlierUnchecked), Texts::exitCodeEarlierUnchecked}},
         false},
    };
}

QString commandLineHelp()
{
    QString help = Texts::helpUsage + programName + u' ' + Texts::helpSynopsis + u'\n' +
                   paragraph(Texts::helpDescription, 0) + u'\n' + Texts::helpCommands + u'\n';
    for (const Command& command : commands()) {
        for (const CommandUse& use : usesOf(command))
            help += commandItem(command, use.word, use.help);
    }

    help += u'\n' + Texts::helpOptions + u'\n';
    QStringList terms;
    QStringList texts;
    globalLines(false, terms, texts);
    terms << Texts::helpJoinedValue;
    texts << Texts::helpJoinedValueText;
    help += termLines(terms, texts, 2);

    for (const HelpSection& section : helpSections()) {
        help += u'\n' + section.title + QStringLiteral(":\n");
        for (const auto& [term, text] : section.items) {
            // A paragraph under its term, or a short term with its text beside it.
            help += section.paragraphs ? QStringLiteral("  ") + term + u'\n' + paragraph(text, 6)
                                       : QStringLiteral("  ") + term + QStringLiteral("  ") +
                                             wrapped(text.split(u' '), 5, 5).sliced(5);
        }
    }
    return help;
}

QString commandHelp(const Command& command)
{
    const QString usage = Texts::helpUsage + programName + u' ';
    QString help;
    const std::vector<CommandUse> uses = usesOf(command);
    for (const CommandUse& use : uses) {
        const QString start = help.isEmpty() ? usage : QString(usage.size(), u' ');
        help += start + synopsisLines(synopsisOf(command, use.word), start.size(),
                                      usage.size() + command.name.size() + 1)
                            .sliced(start.size());
    }
    for (const CommandUse& use : uses)
        help +=
            u'\n' + (uses.size() > 1 ? use.word + QStringLiteral(": ") : QString()) + paragraph(use.help, 0);

    QStringList terms;
    QStringList texts;
    QStringList seen;
    for (const CommandUse& use : uses) {
        QStringList useTerms;
        QStringList useTexts;
        optionLines(command, use.word, useTerms, useTexts);
        for (qsizetype index = 0; index < useTerms.size(); ++index) {
            if (seen.contains(useTerms[index]))
                continue;
            seen << useTerms[index];
            terms << useTerms[index];
            texts << useTexts[index];
        }
    }
    globalLines(true, terms, texts);
    help += u'\n' + Texts::helpOptions + u'\n' + termLines(terms, texts, 2);

    if (!command.examples.isEmpty()) {
        help += u'\n' + Texts::helpExamples + u'\n';
        for (const QString& example : command.examples)
            help += QStringLiteral("  ") + example + u'\n';
    }
    return help + u'\n' + Texts::helpSeeWhole + u'\n';
}
