#!/bin/sh
# A word-list filter for word games: the words of a list (one per line) that
# fit a pattern, where "?" stands for any letter, and that hold none of the
# letters given after it; case is ignored and the words are written in lower
# case.
#
#   examples/wordlist.sh LIST PATTERN [LETTERS]
#   examples/wordlist.sh /usr/share/dict/words 'c?a??' 'tis'
#
# -G12 compares the whole line with the pattern, ignoring case; the line
# still ends in its newline, so -/10 adds one to the pattern (the code goes
# to the string option before it, since no string option follows). The
# letters become plain strings after the options, and lines that contain a
# plain string are deleted; -C1 makes that ignore case too. -t2 writes lower
# case. The exit status is the number of words written (-x20; the shell
# sees its low 8 bits).
list=$1
pattern=$2
letters=$3

set --
while [ -n "$letters" ]; do
    rest=${letters#?}
    set -- "$@" "${letters%"$rest"}"
    letters=$rest
done
vorel "-f$list" -G12 "-g$pattern" -/10 -C1 -t2 -x20 "$@"
