// The bash completion, made from the table of commands when the tool is built (cmake/Install.cmake), so it
// offers exactly the commands and options the parser takes. Plain bash: no helper of the bash-completion
// package is needed.

#include "cli/CommandLine.h"

namespace {

// Single quotes make the list one shell word for compgen -W, which splits it again at the spaces.
// An entry must therefore hold neither a space nor a single quote. The entries --a and --b give
// '--a --b'; an empty list gives ''.
QString words(const QStringList& list)
{
    return u'\'' + list.join(u' ') + u'\'';
}

// compgen keeps the entries that begin with what is typed so far. The -- before "$cur" stops a
// typed word such as --a from being read as an option of compgen itself.
QString offered(const QStringList& list)
{
    return QStringLiteral("COMPREPLY=($(compgen -W %1 -- \"$cur\"))").arg(words(list));
}

// With compopt, readline treats the answers as file names: it adds a slash to directories and
// escapes special characters.
const QString files = QStringLiteral("compopt -o filenames\n"
                                     "COMPREPLY=($(compgen -f -- \"$cur\"))");

// Lines of a script, each indented by depth levels of four spaces.
class Script {
public:
    // Returns the script itself so that calls chain. Text of several lines is indented line by
    // line: depth 2 with "return\n;;" puts eight spaces before both. Empty lines stay empty.
    Script& operator()(int depth, const QString& lines)
    {
        for (const QString& line : lines.split(u'\n'))
            text_ += (line.isEmpty() ? line : QString(4 * depth, u' ') + line) + u'\n';
        return *this;
    }
    QString text() const { return text_; }

private:
    QString text_;
};

// An option bound to a word is listed just when that word is passed; an empty word leaves the
// unbound options.
QStringList namesOf(const std::vector<Option>& options, const QString& word)
{
    QStringList names;
    for (const Option& option : options) {
        if (option.onlyAfter.isEmpty() || option.onlyAfter == word)
            names << QStringLiteral("--") + option.name;
    }
    return names;
}

// What follows an option that takes a value: its files, its choices or nothing (the operator's own text).
void values(Script& script, int depth, const std::vector<Option>& options)
{
    // Options that share an answer are gathered here and get one case branch together. Those with
    // choices each need their own.
    QStringList filesAfter;
    QStringList nothingAfter;
    script(depth, QStringLiteral("case $prev in"));
    for (const Option& option : options) {
        if (option.value.isEmpty())
            continue;
        // The former name is matched here, so its value still completes, though namesOf does not
        // offer it.
        QStringList names{QStringLiteral("--") + option.name};
        if (!option.formerName.isEmpty())
            names << QStringLiteral("--") + option.formerName;
        if (option.offer == Offer::Choices)
            script(depth, names.join(QStringLiteral(" | ")) + u')')(depth + 1, offered(option.choices))(
                depth + 1, QStringLiteral("return\n;;"));
        else
            (option.offer == Offer::Files ? filesAfter : nothingAfter) << names;
    }
    if (!filesAfter.isEmpty())
        script(depth, filesAfter.join(QStringLiteral(" | ")) +
                          u')')(depth + 1, files)(depth + 1, QStringLiteral("return\n;;"));
    // Returning with COMPREPLY unfilled offers nothing, and keeps option names from being
    // suggested where a value belongs.
    if (!nothingAfter.isEmpty())
        script(depth, nothingAfter.join(QStringLiteral(" | ")) + QStringLiteral(") return ;;"));
    script(depth, QStringLiteral("esac"));
}

} // namespace

QString bashCompletion()
{
    std::vector<Option> before; // the options taken before the command
    std::vector<Option> after;  // and those taken among its own
    for (const GlobalOption& global : globalOptions()) {
        before.push_back(global.option);
        if (global.afterCommand)
            after.push_back(global.option);
    }
    QStringList names;
    for (const Command& command : commands())
        names << command.name;

    Script script;
    script(0, QStringLiteral("# bash completion for fetch-publisher                                  -*- "
                             "shell-script -*-\n"
                             "# Made from the table of commands (cli/CommandTable.cpp) when the tool is "
                             "built.\n\n"
                             "_fetch_publisher()\n{"));
    script(1, QStringLiteral("local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
                             "local words=(\"${COMP_WORDS[@]}\") cword=$COMP_CWORD\n\n"
                             "local command='' word\n"
                             "for word in \"${words[@]:1:cword-1}\"; do"));
    script(2, QStringLiteral("case $word in"))(2, names.join(QStringLiteral(" | ")) + u')')(
        3, QStringLiteral("command=$word\nbreak\n;;"))(2, QStringLiteral("esac"));
    script(1, QStringLiteral("done\n\nlocal options\ncase $command in\n'')"));
    values(script, 2, before);
    script(2, QStringLiteral("if [[ $cur != -* ]]; then"))(3, offered(names) + QStringLiteral("\nreturn"))(
        2, QStringLiteral("fi"))(2, QStringLiteral("options=") +
                                        words(namesOf(before, QString())))(2, QStringLiteral(";;"));

    for (const Command& command : commands()) {
        std::vector<Option> options = optionsOf(command);
        options.insert(options.end(), after.cbegin(), after.cend());
        script(1, command.name + u')');
        values(script, 2, options);
        if (!command.word || command.word->choices.empty()) {
            if (command.word && command.word->offer == Offer::Files)
                script(2, QStringLiteral("if [[ $cur != -* ]]; then"))(3, files + QStringLiteral("\nreturn"))(
                    2, QStringLiteral("fi"));
            if (command.word && command.word->offer == Offer::Commands)
                script(2, QStringLiteral("if [[ $cur != -* ]]; then"))(
                    3, offered(names) + QStringLiteral("\nreturn"))(2, QStringLiteral("fi"));
            script(2, QStringLiteral("options=") + words(namesOf(options, QString())))(2,
                                                                                       QStringLiteral(";;"));
            continue;
        }
        // First the word, then the options that go with it.
        QStringList choices;
        for (const Choice& choice : command.word->choices)
            choices << choice.word;
        script(2, QStringLiteral("local chosen=''\nfor word in \"${words[@]:1:cword-1}\"; do"))(
            3, QStringLiteral("case $word in %1) chosen=$word ;; esac")
                   .arg(choices.join(QStringLiteral(" | "))))(2,
                                                              QStringLiteral("done\ncase $chosen in\n'')"));
        script(3, QStringLiteral("if [[ $cur != -* ]]; then"))(
            4, offered(choices) + QStringLiteral("\nreturn"))(3, QStringLiteral("fi"))(
            3, QStringLiteral("options=") + words(namesOf(options, QString())))(3, QStringLiteral(";;"));
        for (const QString& choice : std::as_const(choices))
            script(2, choice + QStringLiteral(") options=") + words(namesOf(options, choice)) +
                          QStringLiteral(" ;;"));
        script(2, QStringLiteral("esac"))(2, QStringLiteral(";;"));
    }
    script(1, QStringLiteral("esac"));
    script(1, QStringLiteral("# An option is given once: those already on the line are not offered again.\n"
                             "local offered=() option\n"
                             "for option in $options; do"))(
        2, QStringLiteral("[[ \" ${words[*]:1:cword-1} \" == *\" $option \"* ]] || offered+=(\"$option\")"))(
        1, QStringLiteral("done\nCOMPREPLY=($(compgen -W \"${offered[*]}\" -- \"$cur\"))"));
    script(0, QStringLiteral("}\ncomplete -F _fetch_publisher fetch-publisher"));
    return script.text();
}
