#!/bin/sh
# Log triage in one call: the ERROR lines of every *.log file under a folder
# (subfolders too), without their time stamp, each with its line number in
# its file, under a header that names the file; files without errors stay
# silent.
#
#   examples/triage.sh [FOLDER [WORD]]
#
# -F with -+0 walks the folder, -* keeps the names that end in .LOG (names
# are compared upper-cased), -s2 -T1 drops the first word (the time) and the
# blank after it, -g keeps the lines that still hold the word, -#0 -#0 numbers
# by input line, -i-1 counts those per file, and -X4 writes a header before
# the first line of every file.
# The exit status is 2 when an error line was found (-x7), else 0.
folder=${1:-.}
word=${2:-ERROR}

vorel "-F$folder" -+0 '-**.LOG' "-g$word" -s2 -T1 -#0 -#0 -i-1 '-b#: ' -X4 -x7
