# bash completion for vorel                                   -*- shell-script -*-
#
# vorel options are single letters glued to their values (-gERROR, -i5,
# -fnotes.txt), several to one argument (-ai5fnotes.txt). Completion offers
# the option letters with a short gloss, and file names behind the letters
# whose value is a file: -f -F -^ -u -U -<. Arguments after the option strings
# are plain strings (texts that delete lines), so nothing is offered there.

# The letter classes of the option grammar.
_vorel_flags='hHvVa'
_vorel_numbers='lLsSiIoOkKCMjJNnwWxX#/G+.cyYtT=&zZ!'
_vorel_strings='beBEqrQRdDgmuUpPfF^:<~;A$*`'
_vorel_file_letters='fF^uU<'

# One line per option: the option as typed, then a short gloss.
_vorel_glosses=(
    '-a   absorb runs of blanks'
    '-A*  text ahead of each character'
    '-b*  text before every line'
    '-B*  text at the start of the output'
    '-c#  only the -: lines (1/2: also program dir/path)'
    '-C#  no case: 1 non-grip 2 -dD 3 -m 0 all'
    '-d*  left delimiter'
    '-D*  right delimiter'
    '-e*  text after every line (replaces the line end)'
    '-E*  text at the end of the output'
    '-f*  input file'
    '-F*  input files by wildcard pattern'
    '-g*  grip: keep lines that match'
    '-G#  compare mode of -g'
    '-h   simple help'
    '-H   detailed help'
    '-i#  input on from line #'
    '-I#  input off after line #'
    '-j#  modes: 1-4 replace, 10-19 width, 20-28 key read'
    '-J#  all strings required: 1 -g 2 non-grip 0 both'
    '-k#  pre-mark character codes of -m'
    '-K#  post-mark character codes of -m'
    '-l#  letters kept from position #'
    '-L#  letters kept up to position #'
    '-m*  mask string'
    '-M#  compare mode of -p/-P'
    '-n#  delimiters: 0 last occurrence 1 keep them'
    '-N#  at most # output lines'
    '-o#  output on from line #'
    '-O#  output off after line #'
    '-p*  toggle marker, line dropped'
    '-P*  toggle marker, line kept'
    '-q*  search string (case significant)'
    '-Q*  search string (case ignored)'
    '-r*  replacement for -q'
    '-R*  replacement for -Q'
    '-s#  words kept from word #'
    '-S#  words kept up to word #'
    '-t#  0 tabs to blanks 1 upper 2 lower case'
    '-T#  trim: 1 leading 2 trailing 0 both'
    '-u*  side file on the left'
    '-U*  side file on the right'
    '-v   view the parameters'
    '-V   -b/-e/-B/-E strings to standard error'
    '-w#  fold at column #'
    '-W#  1 protect words 2 pad and fold 3 pad 0 1+2'
    '-x#  exit status: event # requested, 20 line count'
    '-X#  headers, reports and warnings'
    '-y#  yank blank lines: 0 repeated 1 all'
    '-Y#  newlines to blanks: 1 all 0 paragraphs'
    '-z#  tune frequency in Hz'
    '-Z#  tune note length in ms'
    '-~*  non-grip string: delete lines that contain it'
    '-:*  line processed before the input'
    '-;*  end of this run, next run follows'
    '-<*  command file'
    '-^*  output file'
    '-**  input names must match mask'
    '-`*  input names must not match mask'
    '-#?  numbering base for "#" in -b/-e/-B/-E'
    '-/#  character code into the next string'
    '-+#  cyclic: 0 -F dirs 1 append -^ 2 -pP 3 -uU'
    '-.#  force the exit status'
    '-=#  environment editing of blocks #'
    '-&#  timeout/beep/flash/key/break code/screen actions'
    '-$*  read a key: exit status = its position'
    '-!#  lines accepted after a gripped line'
    '-@   this is the last option string'
)

# Prints the index of the first string letter of an option string (the
# value starts behind it), or nothing when the word holds none. Returns 1
# when the word is not an option string at all; 2 when it is one that ends
# the option strings (holds "@" before its value).
_vorel_scan()
{
    local word=$1 i=1 c last=0
    [[ $word == -* ]] || return 1
    while (( i < ${#word} )); do
        c=${word:i:1}
        if [[ $_vorel_strings == *"$c"* ]]; then
            printf '%s' "$i"
            return $last
        elif [[ $_vorel_numbers == *"$c"* ]]; then
            (( i++ ))
            [[ ${word:i:1} == - ]] && (( i++ ))
            while [[ ${word:i:1} == [0-9] ]]; do (( i++ )); done
            continue
        elif [[ $c == @ ]]; then
            last=2
        elif [[ $_vorel_flags != *"$c"* ]]; then
            return 1
        fi
        (( i++ ))
    done
    return $last
}

# Splits the command line up to the cursor into words the way the shell
# will pass them (blanks separate, quotes and backslashes are removed), into
# _vorel_words; the last entry is the word being completed. Also sets
# _vorel_rl_text: the part of that word that readline itself replaces, which
# starts behind an open quote or behind the last word-break character (such
# as the "<" of -<), so that replies can be cut to match it, and
# _vorel_quote: the quote that is still open at the cursor, if any.
_vorel_split()
{
    local line=${COMP_LINE:0:COMP_POINT} i c q='' w='' inword=0 rl=''
    _vorel_words=()
    for (( i = 0; i < ${#line}; i++ )); do
        c=${line:i:1}
        if [[ -n $q ]]; then
            if [[ $c == "$q" ]]; then q=''; else w+=$c; rl+=$c; fi
        elif [[ $c == [\'\"] ]]; then
            q=$c; inword=1; rl=''
        elif [[ $c == '\' ]]; then
            (( i++ )); w+=${line:i:1}; rl+=${line:i:1}; inword=1
        elif [[ $c == [[:space:]] ]]; then
            (( inword )) && _vorel_words+=("$w")
            w=''; rl=''; inword=0
        else
            w+=$c; inword=1
            if [[ ${COMP_WORDBREAKS-} == *"$c"* ]]; then rl=''; else rl+=$c; fi
        fi
    done
    _vorel_words+=("$w")
    _vorel_rl_text=$rl
    _vorel_quote=$q
}

_vorel()
{
    local cur word at rc k n
    COMPREPLY=()
    _vorel_split
    n=$(( ${#_vorel_words[@]} - 1 ))
    cur=${_vorel_words[n]}

    # Only option strings are completed: the first argument that is not one,
    # or an option string holding "@", ends them.
    for (( k = 1; k < n; k++ )); do
        word=${_vorel_words[k]}
        _vorel_scan "$word" >/dev/null
        rc=$?
        (( rc == 0 )) || return 0
    done

    if [[ -z $cur || $cur == - ]]; then
        COMPREPLY=("${_vorel_glosses[@]}")
        return 0
    fi

    at=$(_vorel_scan "$cur")
    [[ -n $at ]] || return 0
    local letter=${cur:at:1}
    [[ $_vorel_file_letters == *"$letter"* ]] || return 0

    # File names behind the letter, with everything up to the letter kept in
    # front, cut to the part of the word that readline replaces.
    local head=${cur:0:at+1} value=${cur:at+1} name
    local cut=$(( ${#cur} - ${#_vorel_rl_text} ))
    local IFS=$'\n' names
    names=($(compgen -f -- "$value"))
    # Inside quotes readline closes the quote behind a single reply unless
    # the reply itself names a folder, and ours do not (they start with the
    # option letters). So a lone folder goes with its entries as further
    # replies (or with "*" when it has none): readline inserts their common
    # start, the folder, and leaves the quote open.
    if [[ -n $_vorel_quote ]] && (( ${#names[@]} == 1 )) && [[ -d ${names[0]} ]]; then
        names[0]+=/
        names+=($(compgen -f -- "${names[0]}"))
        (( ${#names[@]} > 1 )) || names+=("${names[0]}*")
    fi
    for name in "${names[@]}"; do
        [[ -d $name && $name != */ ]] && name+=/
        name=$head$name
        COMPREPLY+=("${name:cut}")
    done
    compopt -o filenames 2>/dev/null
    # A folder is a step on the way: do not close the word behind it.
    if (( ${#COMPREPLY[@]} == 1 )) && [[ ${COMPREPLY[0]} == */ ]]; then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}

complete -F _vorel vorel
