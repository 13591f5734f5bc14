# Loads a settings file of name=value lines into the calling shell (bash or
# zsh): every name becomes an exported variable, upper-cased; lines that
# start with "#" are comments. Source it:
#
#   . examples/load-settings.sh app.conf
#   echo "$HOST:$PORT"
#
# vorel -=2 sets the variables of the program that ran it, here this shell;
# the shell integration (vorel-env.sh) carries the change into the shell.
# Values may not hold "=" (such lines are passed over), and each variable
# must fit the shell's environment block (VORELENVSIZE).

# The shell integration is installed under the prefix of the program.
if [ -n "${ZSH_VERSION-}" ]; then
    __settings_env=$(whence -p vorel)
else
    __settings_env=$(type -P vorel)
fi
__settings_env=${__settings_env%/*}/../share/vorel/vorel-env.sh
. "$__settings_env" || return 1
unset __settings_env

# -M10 '-p#*' -p -+2: every line that matches "#*" (from its first column)
# is a marker that is dropped, and the empty marker after it turns the input
# straight back on.
vorel -=2 -M10 '-p#*' -p -+2 "-f$1"
