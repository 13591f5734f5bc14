#!/bin/sh
# A yes/no question with a countdown and a default: delete the *.log files
# older than a week in a folder, if the user says so within the time.
#
#   examples/key-menu.sh [FOLDER [SECONDS]]
#
# vorel asks, shows the seconds left from 5 on, beeps at the last one and,
# when no key comes in time (or there is no terminal, as under cron), takes
# N. Y and N count in either case; Esc cancels. The exit status of vorel is
# the position of the key in the list: 1 for Y, 2 for N, 0 for Esc.
folder=${1:-.}
seconds=${2:-10}

vorel -c "-BDelete the logs older than 7 days in $folder? [y/N] " '-$YN' -j20 \
    "-&$seconds" '-&1' '-&5' '-&78'
case $? in
    1) echo; find "$folder" -name '*.log' -type f -mtime +7 -print -delete ;;
    2) echo; echo 'Kept them.' ;;
    *) echo; echo 'Cancelled.' ;;
esac
