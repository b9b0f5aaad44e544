#!/usr/bin/env bash
# Checks a bash completion for fetch-publisher as bash runs it: an interactive bash on a terminal of its own
# sources the script, and each case's line is typed and completed with Tab (complete_in_terminal.py).
#
#   check-completion.sh <completion script>
#
# A case: what is typed | the line Tab leaves (empty: not checked) | what bash lists, in any order. File
# names complete in a folder that holds release.json and a folder sub.
set -euo pipefail

if [ $# -ne 1 ]; then
    sed -n '5p' "$0" >&2
    exit 2
fi
script=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -f "$script" ] || { echo "FAIL: no bash completion at $1" >&2; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is missing (scripts/test.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/fetch-publisher-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/release.json"

sorted() { # the words, sorted as complete_in_terminal.py sorts them, on one line
    local words
    read -r -a words <<<"$1"
    [ ${#words[@]} -eq 0 ] || printf '%s\n' "${words[@]}" | LC_ALL=C sort | paste -s -d ' ' -
}

typed=() lines=() listed=()
while IFS='|' read -r line completed list; do
    typed+=("$line") lines+=("$completed") listed+=("$(sorted "$list")")
done <<'CASES'
fetch-publisher ||check help history log-table password publish release show undo verify
fetch-publisher --|fetch-publisher --|--config --help --version
fetch-publisher his|fetch-publisher history |
fetch-publisher help pu|fetch-publisher help publish |
fetch-publisher help --|fetch-publisher help --|--config --help
fetch-publisher log-table |fetch-publisher log-table --|--config --help --sql
fetch-publisher history --|fetch-publisher history --|--config --file --format --help --last --local --operator --server --since
fetch-publisher history --last |fetch-publisher history --last |
fetch-publisher history --limit |fetch-publisher history --limit |
fetch-publisher history --format |fetch-publisher history --format |json table
fetch-publisher show --format |fetch-publisher show --format |json table tsv
fetch-publisher show --format t|fetch-publisher show --format t|table tsv
fetch-publisher check --format |fetch-publisher check --format |json text
fetch-publisher password |fetch-publisher password |forget set
fetch-publisher password s|fetch-publisher password set |
fetch-publisher password set |fetch-publisher password set --|--config --help --stdin
fetch-publisher password forget --|fetch-publisher password forget --|--config --help
fetch-publisher publish --target |fetch-publisher publish --target |avatar graphics root sound
fetch-publisher publish --target g|fetch-publisher publish --target graphics |
fetch-publisher publish --dry-run --target root --|fetch-publisher publish --dry-run --target root --|--allow-duplicate --allow-lower-limit --config --file --format --help --limit --skip-download-check --version
fetch-publisher publish --file |fetch-publisher publish --file |release.json sub/
fetch-publisher undo --|fetch-publisher undo --|--change --config --dry-run --format --help
fetch-publisher release |fetch-publisher release |release.json sub/
fetch-publisher release r|fetch-publisher release release.json |
fetch-publisher --config |fetch-publisher --config |release.json sub/
fetch-publisher verify --config |fetch-publisher verify --config |release.json sub/
CASES

mapfile -t results < <(cd "$work" && printf '%s\n' "${typed[@]}" | python3 "$here/complete_in_terminal.py" "$script")
[ ${#results[@]} -eq ${#typed[@]} ] || { echo "FAIL: ${#results[@]} answers for ${#typed[@]} lines" >&2; exit 1; }

failures=0
for i in "${!typed[@]}"; do
    completed=${results[i]%%$'\t'*} list=${results[i]#*$'\t'}
    if [ -n "${lines[i]}" ] && [ "$completed" != "${lines[i]}" ]; then
        echo "FAIL: completing '${typed[i]}' left '$completed', not '${lines[i]}'" >&2
        failures=$((failures + 1))
    fi
    if [ "$list" != "${listed[i]}" ]; then
        echo "FAIL: completing '${typed[i]}' listed '$list', not '${listed[i]}'" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "all ${#typed[@]} completions as expected"
