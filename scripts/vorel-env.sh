# Shell integration of vorel for bash and zsh: source this file.
#
# vorel -=N edits the environment blocks of the shells above it. A program
# cannot change its parent's variables on Linux, so vorel keeps, for each
# shell whose block a run changed, the names that runs set or deleted with
# their final values. This file defines a `vorel` function that runs the
# program and then applies the changes kept for the shell itself: it exports
# the names that runs set, unsets the names that runs deleted, and touches no
# other variable. Interactive shells also apply them before each prompt, so
# changes made by other programs' vorel runs (bash -c '... vorel -=3 ...')
# arrive too; a script applies them with __vorel_env_apply.
#
# The program is $VOREL_BIN, else the vorel found in PATH. The changes are
# taken by the program's own helper (--env-pending=PID), which checks the
# files, removes them under the lock that runs take to store changes, and
# prints each change as NAME=value or NAME, ending with a zero byte; a name
# that no shell variable can have it says on the error stream instead.
#
# Values are data: they are assigned here, never evaluated. So a name is
# left alone, with one line on the error stream ("vorel: NAME: REASON, not
# applied"), when assigning or unsetting it would do more than that:
# - a variable that the shell has with the integer attribute (bash declare
#   -i, zsh integer or float; bash's RANDOM, SRANDOM, SECONDS, OPTIND,
#   HISTCMD, BASHPID among them): the shell evaluates what is assigned to
#   it as arithmetic, and a subscript in that runs $( ) as a command;
# - a name reference (bash declare -n), which would follow its value;
#   a read-only variable; an array;
# - the shells' special variables, whose assignment changes the shell
#   rather than a value: _ IFS LINENO EPOCHREALTIME EPOCHSECONDS FUNCNAME
#   GROUPS DIRSTACK PIPESTATUS SHELLOPTS BASHOPTS UID EUID PPID BASH BASH_*
#   COMP_* (bash), and _ IFS USERNAME ERRNO EPOCHSECONDS EPOCHREALTIME
#   (zsh; its other specials are integers, read-only or arrays). IFS is
#   among them because it changes how the rest of a script is split into
#   words; the shells do not take it from their environment either;
# - the variables that a shell runs or expands as code later: PS0 to PS4,
#   PROMPT_COMMAND, BASH_ENV, ENV, MAILPATH, and zsh's PROMPT, PROMPT2 to
#   PROMPT4, RPROMPT, RPROMPT2, RPS1, RPS2, SPROMPT and PROMPT_EOL_MARK, in
#   either shell, since an exported one reaches the shells it starts;
# - the variables of this file itself (__vorel_*).
# Everything else, PATH and LD_* included, is plain data and is applied.
#
# A subshell (a bash pipeline, ( ... ), $( ... )) is a process of its own:
# changes applied there end with it, and the function says so.

__vorel_env_bin() {
    if [ -n "${VOREL_BIN-}" ]; then
        printf '%s' "$VOREL_BIN"
    elif [ -n "${ZSH_VERSION-}" ]; then
        whence -p vorel
    else
        type -P vorel
    fi
}

# Sets __vorel_why to the reason why the shell must not take a change of
# the variable $1 (see above), or to nothing when it may. The attributes
# are the shell's at this moment: a script may have declared the name
# since the run.
__vorel_env_refusal() {
    local __vorel_decl __vorel_type
    __vorel_why=
    case $1 in
        '' | [0-9]* | *[!A-Za-z0-9_]*) __vorel_why='not a valid shell variable name'; return ;;
        __vorel_* | __VOREL_*) __vorel_why="a variable of vorel's shell integration"; return ;;
        PS[0-4] | PROMPT_COMMAND | BASH_ENV | ENV | MAILPATH | PROMPT | PROMPT[2-4] | \
            RPROMPT | RPROMPT2 | RPS[12] | SPROMPT | PROMPT_EOL_MARK)
            __vorel_why='the shell runs its value as code'; return ;;
    esac
    if [ -n "${ZSH_VERSION-}" ]; then
        case $1 in
            _ | IFS | USERNAME | ERRNO | EPOCHSECONDS | EPOCHREALTIME | RANDOM | SECONDS | LINENO | \
                HISTCMD | OPTIND)
                __vorel_why='a special variable of the shell'; return ;;
        esac
        __vorel_type=${(Pt)1}
        case $__vorel_type in
            *integer*) __vorel_why='an integer variable (its value would be evaluated)' ;;
            *float*) __vorel_why='a floating-point variable (its value would be evaluated)' ;;
            *readonly*) __vorel_why='read-only' ;;
            *array* | *association*) __vorel_why='an array' ;;
        esac
    else
        case $1 in
            _ | IFS | RANDOM | SRANDOM | SECONDS | LINENO | HISTCMD | OPTIND | EPOCHREALTIME | \
                EPOCHSECONDS | BASHPID | FUNCNAME | GROUPS | DIRSTACK | PIPESTATUS | SHELLOPTS | \
                BASHOPTS | UID | EUID | PPID | BASH | BASH_* | COMP_*)
                __vorel_why='a special variable of the shell'; return ;;
        esac
        # declare -p shows the attributes also of a variable declared
        # without a value, which ${NAME@a} does not.
        __vorel_decl=$(declare -p -- "$1" 2>/dev/null) || return 0
        __vorel_decl=${__vorel_decl#declare -}
        __vorel_decl=${__vorel_decl%% *}
        case $__vorel_decl in
            *n*) __vorel_why='a name reference (the shell would follow it)' ;;
            *i*) __vorel_why='an integer variable (its value would be evaluated)' ;;
            *r*) __vorel_why='read-only' ;;
            *[aA]*) __vorel_why='an array' ;;
        esac
    fi
}

__vorel_env_apply() {
    local __vorel_bin __vorel_pid __vorel_dir __vorel_rec __vorel_name __vorel_why
    __vorel_env_applied=0
    # The process that runs this code: in a subshell that is not $$.
    if [ -n "${ZSH_VERSION-}" ]; then
        setopt localoptions nullglob
        zmodload zsh/system 2>/dev/null || :
        __vorel_pid=${sysparams[pid]:-$$}
    else
        __vorel_pid=${BASHPID:-$$}
    fi
    case ${XDG_RUNTIME_DIR-} in
        /*) __vorel_dir=$XDG_RUNTIME_DIR/vorel ;;
        *) __vorel_dir=/tmp/vorel-$UID ;;
    esac
    # Nothing stored for this shell: no need to start the program.
    if [ -n "${ZSH_VERSION-}" ]; then
        local -a __vorel_files
        __vorel_files=("$__vorel_dir/$__vorel_pid"-*.changes)
        [ "${#__vorel_files[@]}" -gt 0 ] || return 0
    else
        compgen -G "$__vorel_dir/$__vorel_pid-*.changes" >/dev/null 2>&1 || return 0
    fi
    __vorel_bin=$(__vorel_env_bin) || return 0
    [ -n "$__vorel_bin" ] || return 0
    while IFS= read -r -d '' __vorel_rec; do
        case $__vorel_rec in
            *=*) __vorel_name=${__vorel_rec%%=*} ;;
            *) __vorel_name=$__vorel_rec ;;
        esac
        __vorel_env_refusal "$__vorel_name"
        if [ -n "$__vorel_why" ]; then
            printf 'vorel: %s: %s, not applied\n' "$__vorel_name" "$__vorel_why" >&2
            continue
        fi
        case $__vorel_rec in
            *=*)
                if ! export "$__vorel_name=${__vorel_rec#*=}" 2>/dev/null; then
                    printf 'vorel: %s: the shell refused it, not applied\n' "$__vorel_name" >&2
                    continue
                fi
                ;;
            *)
                if [ -n "${ZSH_VERSION-}" ]; then
                    unset "$__vorel_name" 2>/dev/null
                else
                    unset -v "$__vorel_name" 2>/dev/null
                fi || {
                    printf 'vorel: %s: the shell refused it, not applied\n' "$__vorel_name" >&2
                    continue
                }
                ;;
        esac
        __vorel_env_applied=$((__vorel_env_applied + 1))
    done < <(command "$__vorel_bin" "--env-pending=$__vorel_pid")
    if [ "$__vorel_env_applied" -gt 0 ] && [ "$__vorel_pid" != "$$" ]; then
        echo 'vorel: environment changes applied in a subshell end with it, not in the shell' >&2
    fi
    return 0
}

vorel() {
    local __vorel_bin __vorel_status=0
    __vorel_bin=$(__vorel_env_bin) || :
    if [ -z "$__vorel_bin" ]; then
        echo "vorel: program not found (set VOREL_BIN)" >&2
        return 127
    fi
    command "$__vorel_bin" "$@" || __vorel_status=$?
    __vorel_env_apply
    return "$__vorel_status"
}

case $- in
    *i*)
        if [ -n "${ZSH_VERSION-}" ]; then
            case " ${precmd_functions[*]-} " in
                *" __vorel_env_apply "*) ;;
                *) precmd_functions+=(__vorel_env_apply) ;;
            esac
        else
            case "$(declare -p PROMPT_COMMAND 2>/dev/null)" in
                "declare -a"*)
                    case " ${PROMPT_COMMAND[*]} " in
                        *" __vorel_env_apply "*) ;;
                        *) PROMPT_COMMAND+=(__vorel_env_apply) ;;
                    esac
                    ;;
                *)
                    case ";${PROMPT_COMMAND-};" in
                        *";__vorel_env_apply;"*) ;;
                        *) PROMPT_COMMAND="__vorel_env_apply${PROMPT_COMMAND:+;$PROMPT_COMMAND}" ;;
                    esac
                    ;;
            esac
        fi
        ;;
esac
