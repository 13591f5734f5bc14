#!/bin/sh
# Replaces strings in a file in place, as `sed -i` with s/FROM/TO/g does:
# every FROM becomes its TO, case significant, pairs applied in the order
# given. The file keeps its mode and owner, and a link to it stays a link.
# Until vorel has written the whole new content the file stays as it was: a
# break (Ctrl-C) or an error leaves it untouched.
#
#   examples/edit-in-place.sh FILE FROM TO [FROM TO ...]
#   examples/edit-in-place.sh app.conf localhost db.example.org
#
# -f and -^ name the same file: vorel reads it as it stood before the run
# and puts the output in its place at the end of the run. Each -q/-r pair
# replaces every occurrence. The file is read as text, as every input is:
# carriage returns are dropped, so a file with CR LF line ends comes back
# with LF alone.
if [ $# -lt 3 ] || [ $(($# % 2)) -eq 0 ]; then
    echo "usage: $0 FILE FROM TO [FROM TO ...]" >&2
    exit 64
fi
file=$1
shift
pairs=$(($# / 2))
while [ "$pairs" -gt 0 ]; do
    from=$1
    to=$2
    shift 2
    set -- "$@" "-q$from" "-r$to"
    pairs=$((pairs - 1))
done
vorel "-f$file" "-^$file" "$@"
