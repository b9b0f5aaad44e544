// The manual page fetch-publisher(1), made from the table of commands as --help is: a synopsis for each
// command, a section for each, the options, the password, the exit codes and examples. The files and the
// environment are written by hand (packaging/manual-files.roff) and follow.

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"

namespace {

// Text as roff: backslashes and dashes kept literally, a leading dot or quote not read as a request.
QString roff(QString text)
{
    text.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

QString bold(const QString& text)
{
    return QStringLiteral("\\fB") + roff(text) + QStringLiteral("\\fR");
}

// An option's term, its name in bold: "\fB\-\-format\fR table|json".
QString term(const QString& written)
{
    const qsizetype space = written.indexOf(u' ');
    if (space < 0)
        return bold(written);
    return bold(written.left(space)) + roff(written.mid(space));
}

// A synopsis word as the page writes it: the command and options in bold, [ and ] as they are.
QString synopsisWord(const QString& word)
{
    if (word.startsWith(u'[') && word.endsWith(u']'))
        return u'[' + synopsisWord(word.mid(1, word.size() - 2)) + u']';
    return word.startsWith(u'-') ? term(word) : roff(word);
}

QString heading(const QString& title)
{
    // Capitals, accents included; quoted when it has more than one word.
    const QString upper = title.toUpper();
    return QStringLiteral(".SH ") + (upper.contains(u' ') ? u'"' + upper + u'"' : upper) + u'\n';
}

QString item(const QString& tag, const QString& text)
{
    return QStringLiteral(".TP\n") + tag + u'\n' + roff(text) + u'\n';
}

// The first sentence of the description, for the page's name line (whatis).
QString summary()
{
    QString sentence = Texts::helpDescription.toString().section(QStringLiteral(". "), 0, 0);
    if (sentence.endsWith(u'.'))
        sentence.chop(1);
    return sentence.left(1).toLower() + sentence.mid(1);
}

} // namespace

QString manualPage(const QString& version, const QString& date, const QString& filesPart)
{
    const QString program = QStringLiteral("fetch-publisher");
    QString page = QStringLiteral(".\\\" -*- coding: UTF-8 -*-\n"
                                  ".\\\" Made from the table of commands (cli/CommandTable.cpp) when the "
                                  "tool is built; the files and the\n"
                                  ".\\\" environment are written by hand in packaging/manual-files.roff.\n");
    page += QStringLiteral(".TH %1 1 %2 \"%3\" \"%4\"\n")
                .arg(roff(program.toUpper()), date, roff(program + u' ' + version), Texts::manualSection);
    // Nothing is hyphenated, the tool's name and options least of all: every paragraph of the man macros
    // takes its hyphenation from HY.
    page += QStringLiteral(".nr HY 0\n.nh\n");
    page += heading(Texts::manualName) + roff(program) + QStringLiteral(" \\- ") + roff(summary()) + u'\n';

    page += heading(Texts::manualSynopsis);
    page += QStringLiteral(".SY ") + roff(program) + u'\n';
    for (const QString& word : Texts::helpSynopsis.toString().split(u' '))
        page += synopsisWord(word) + u'\n';
    page += QStringLiteral(".YS\n");
    for (const Command& command : commands()) {
        for (const CommandUse& use : usesOf(command)) {
            const Synopsis synopsis = synopsisOf(command, use.word);
            page += QStringLiteral(".SY ") + roff(program) + u'\n' + bold(command.name) + u'\n';
            for (const QString& word : synopsis.required.sliced(1) + synopsis.optional)
                page += synopsisWord(word) + u'\n';
            page += QStringLiteral(".YS\n");
        }
    }

    page += heading(Texts::manualDescription) + roff(Texts::helpDescription) + u'\n';

    page += heading(Texts::helpCommands.toString().chopped(1));
    for (const Command& command : commands()) {
        for (const CommandUse& use : usesOf(command)) {
            const Synopsis synopsis = synopsisOf(command, use.word);
            QStringList words;
            for (const QString& word : synopsis.required + synopsis.optional)
                words << synopsisWord(word);
            words[0] = bold(command.name);
            page += item(words.join(u' '), use.help);
            QString options;
            for (const Option& option : optionsOf(command)) {
                if (option.onlyAfter.isEmpty() || option.onlyAfter == use.word)
                    options += item(term(termOf(option)), option.help);
            }
            if (!options.isEmpty())
                page += QStringLiteral(".RS\n") + options + QStringLiteral(".RE\n");
        }
    }

    page += heading(Texts::helpOptions.toString().chopped(1));
    for (const GlobalOption& global : globalOptions()) {
        const QString written = term(termOf(global.option));
        page +=
            item(global.shortName.isEmpty() ? written
                                            : bold(u'-' + global.shortName) + QStringLiteral(", ") + written,
                 global.option.help);
    }
    page += item(term(Texts::helpJoinedValue), Texts::helpJoinedValueText);

    for (const HelpSection& section : helpSections()) {
        page += heading(section.title);
        for (const auto& [name, text] : section.items)
            page += item(bold(name), text);
    }

    page += heading(Texts::helpExamples.toString().chopped(1));
    for (const Command& command : commands()) {
        if (command.examples.isEmpty())
            continue;
        page += QStringLiteral(".SS ") + roff(command.name) + QStringLiteral("\n.EX\n");
        for (const QString& example : command.examples)
            page += roff(example) + u'\n';
        page += QStringLiteral(".EE\n");
    }
    return page + filesPart;
}
