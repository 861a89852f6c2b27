# wyn: WynFM from bash or zsh, and the shell follows it. When WynFM quits, the
# shell changes to the directory of WynFM's active panel, as users of console
# file managers expect. Load it from ~/.bashrc or ~/.zshrc:
#
#     . /usr/local/share/wyn/wyn.sh
#
# and start WynFM with "wyn". It runs the resident launcher wynlaunch: beside
# this file in a build tree, in ../../bin once installed, else along PATH.

if [ -n "${ZSH_VERSION-}" ]; then
    eval '_wyn_here=${${(%):-%x}:A:h}'
else
    _wyn_here=$(cd "$(dirname "${BASH_SOURCE[0]:-$0}")" && pwd -P)
fi
if [ -x "$_wyn_here/wynlaunch" ]; then
    _wyn_launcher=$_wyn_here/wynlaunch
elif [ -x "$_wyn_here/../../bin/wynlaunch" ]; then
    _wyn_launcher=$(cd "$_wyn_here/../../bin" && pwd -P)/wynlaunch
else
    _wyn_launcher=wynlaunch
fi
unset _wyn_here

wyn() {
    local lastdir dir rc
    lastdir=$(mktemp "${TMPDIR:-/tmp}/wyn.XXXXXX") || return 1
    # WynFM writes its directory there only at a normal quit.
    WYNLASTDIR=$lastdir "$_wyn_launcher" "$@"
    rc=$?
    dir=$(cat "$lastdir" 2>/dev/null)
    rm -f "$lastdir"
    if [ -n "$dir" ] && [ -d "$dir" ] && [ "$dir" != "$PWD" ]; then
        cd "$dir" || rc=$?
    fi
    return $rc
}
