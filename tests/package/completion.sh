#!/usr/bin/env bash
# Completes daxoctl command lines with the generated completion, as bash does
# for a user at a prompt.
# Usage: completion.sh COMPLETION_FILE
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/rules.json" "$work/rules-old.json"
status=0

# complete LINE EXPECTED...: the candidates for the last word of LINE.
complete_line() {
  local line=$1
  shift
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _daxoctl daxoctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  local want
  want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' completes to '$got', expected '$want'" >&2
    status=1
  fi
}

complete_line "daxoctl sy" sync
complete_line "daxoctl lo" login logout
complete_line "daxoctl --v" --version
complete_line "daxoctl sync --" --db
complete_line "daxoctl blocks --" --since --db
complete_line "daxoctl match --ex" --explain
complete_line "daxoctl match --rules $work/rules" "$work/rules.json" "$work/rules-old.json"
complete_line "daxoctl match --app Fi"
complete_line "daxoctl logout --"
exit $status
