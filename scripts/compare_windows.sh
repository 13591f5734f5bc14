#!/bin/sh
# Runs one set of command lines through the Linux build and through vorel.exe
# (under wine), each in a fresh copy of the same files, and compares what
# they wrote: standard output, standard error, the files they left, and the
# exit status. The Windows build ends its lines in CR LF, so its output is
# compared with each CR LF read as LF (and a bare LF there is a fault of its
# own); anything else that differs is a fault.
#
#   scripts/compare_windows.sh LINUX_VOREL WINDOWS_VOREL_EXE [RUNNER]
#
# RUNNER runs the .exe: wine by default; the Windows build folder's wine-run
# uses a wine prefix inside that folder. Exit status 0 when every case
# agrees.
set -u
abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
linux=$(abs "$1")
windows=$(abs "$2")
runner=${3:-wine}
case $runner in */*) runner=$(abs "$runner") ;; esac
here=$(mktemp -d "${TMPDIR:-/tmp}/vorel-compare.XXXXXX")
trap 'rm -rf "$here"' EXIT

# The files every case starts from.
make_files() {
    d=$1
    mkdir -p "$d/logs/old" "$d/docs"
    printf 'alpha one\nbeta two\n\ngamma three\nBeta four\nalpha five\n' > "$d/a.txt"
    printf 'first\r\nsecond\r\nthird line with more words\r\n' > "$d/crlf.txt"
    printf 'ERROR disk full\nINFO started\nWARN slow\nERROR net down\nINFO done\n' > "$d/logs/app.log"
    printf 'old ERROR\nold info\n' > "$d/logs/old/app1.log"
    printf 'readme line\n' > "$d/docs/README"
    printf 'notes\nmore notes\n' > "$d/docs/notes.txt"
    printf 'L1\nL2\nL3\n' > "$d/left.txt"
    printf 'no end at the last line' > "$d/noend.txt"
    printf 'before\032after the end\n' > "$d/ctrlz.txt"
    printf -- '-gERROR\n-fap.log\n' > "$d/cmds.txt"
    printf -- '-flogs/app.log -gINFO\n' > "$d/cmd2.txt"
    i=0
    : > "$d/long.txt"
    while [ $i -lt 300 ]; do
        echo "line $i of the long file with some words in it" >> "$d/long.txt"
        i=$((i + 1))
    done
}

# One case per line: the arguments as sh words, then an optional "<FILE"
# for standard input (after " ## ").
cases=$(cat <<'CASES'
-fa.txt
-fa.txt -galpha
-fa.txt -Galpha -C0
-fa.txt -~beta
-fa.txt -s2 -S2
-fa.txt -l3 -L5
-fa.txt -b# -#1
-fa.txt -b"[" -e"]"
-fa.txt -N2
-fa.txt -i2 -I4
-fa.txt -x20
-fa.txt -gzzz -x7
-fa.txt -galpha -x7
-fa.txt -y1
-fa.txt -qalpha -rOMEGA
-fa.txt -Qbeta -rB
-fa.txt -t1
-fa.txt -a -T0
-fa.txt -Y1
-fa.txt -w5
-fa.txt -w6 -W1
-fa.txt -w8 -W3
-flong.txt -w20 -N5
-flong.txt -gline -N3 -o100
-fcrlf.txt
-fcrlf.txt -w6
-fnoend.txt
-fctrlz.txt
-fmissing.txt
-fa.txt -fmissing.txt -fleft.txt
-fa.txt -fnodir/x.txt
-flogs/app.log -gERROR -X1
-flogs/app.log -flogs/old/app1.log -X1
-F*.txt
-F*.*
-F*.TXT -X1
-Flogs/*.log -X1
-Flogs\\*.log -X1
-Fdocs/* -X1
-F*.log -+0 -X1
-F*.* -+0 -X1
-F*.txt -*A*
-F*.txt '-`A*'
-:one -:two -c0
-:hello -e"!" -c0
-fa.txt -:first
-<cmd2.txt
-flogs/app.log -gERROR '-;' -fa.txt -gbeta
-fa.txt -uleft.txt
-fa.txt -Uleft.txt -e"|"
-fa.txt -^out.txt
-fa.txt -^out.txt -galpha '-;' -fout.txt -b">"
-fa.txt -^a.txt -galpha
-flong.txt -^long.txt -w10 -N20
-fa.txt -^a.txt -+1 -gbeta
-fa.txt -palpha -Pgamma
-fa.txt -dal -Dne
-fa.txt -m?e* -X0
-fa.txt -B"top" -E"bottom"
-fa.txt -.5
-v -fa.txt
-h
-fa.txt -gbeta -x20 -.0
-fa.txt -J1 -galpha -gfive
 ## a.txt
-gbeta ## a.txt
-w4 ## long.txt
CASES
)

run_one() {  # runner (empty: none) binary dir args stdin_file
    run=$1 bin=$2 dir=$3 args=$4 input=$5
    [ -n "$input" ] || input=/dev/null
    (
        cd "$dir" || exit 99
        if [ -n "$run" ]; then
            eval "\"\$run\" \"\$bin\" $args" < "$input" > ../stdout 2> ../stderr
        else
            eval "\"\$bin\" $args" < "$input" > ../stdout 2> ../stderr
        fi
        echo $? > ../status
    )
}

windows_enoent='File not found\.|Path not found\.|The system cannot find the (file|path) specified\.'
windows_eacces='Access denied\.|Access is denied\.'
export windows_enoent windows_eacces
n=0
failed=0
old_ifs=$IFS
IFS='
'
for line in $cases; do
    IFS=$old_ifs
    n=$((n + 1))
    args=${line%% ## *}
    input=""
    case $line in *" ## "*) input=${line#* ## } ;; esac
    for side in linux windows; do
        rm -rf "$here/$side"
        mkdir -p "$here/$side"
        make_files "$here/$side/files"
    done
    run_one "" "$linux" "$here/linux/files" "$args" "$input"
    run_one "$runner" "$windows" "$here/windows/files" "$args" "$input"
    for f in stdout stderr; do
        # Every line end that the Windows build wrote is CR LF.
        if ! perl -0777 -ne 'exit(/(?<!\r)\n/ ? 1 : 0)' "$here/windows/$f"; then
            echo "BARE LF in $f: vorel $line"
            failed=$((failed + 1))
        fi
        # The reason of "vorel: NAME: REASON" is the system's own text:
        # Windows' (wine's words, or Windows') read as the Linux ones. Names
        # show "\" on Windows and "/" on Linux (no case's lines hold a "\").
        perl -pe 's/\r\n/\n/g; tr{\\}{/}; s/^(vorel: .*): (?:$ENV{windows_enoent})$/$1: No such file or directory/;
                  s/^(vorel: .*): (?:$ENV{windows_eacces})$/$1: Permission denied/' \
            "$here/windows/$f" > "$here/windows/$f.lf"
        mv "$here/windows/$f.lf" "$here/windows/$f"
    done
    # The files each side left, CRs out of the Windows side's.
    find "$here/windows/files" -type f | while read -r f; do
        case $f in */crlf.txt|*/ctrlz.txt) continue ;; esac
        perl -pe 's/\r\n/\n/g' "$f" > "$f.lf" && mv "$f.lf" "$f"
    done
    if diff -r "$here/linux" "$here/windows" > "$here/diff" 2>&1; then
        :
    else
        failed=$((failed + 1))
        echo "DIFFERS: vorel $line"
        sed 's/^/    /' "$here/diff" | head -20
    fi
    IFS='
'
done
IFS=$old_ifs
echo "$n command lines, $((n - failed)) alike, $failed differ"
[ $failed -eq 0 ]
