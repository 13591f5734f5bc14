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
# prints each change as NAME=value or NAME, ending with a zero byte; values
# are assigned here, never evaluated.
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

__vorel_env_apply() {
    local __vorel_bin __vorel_pid __vorel_dir __vorel_rec __vorel_name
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
        case $__vorel_name in
            '' | _ | [0-9]* | *[!A-Za-z0-9_]*) continue ;;
        esac
        case $__vorel_rec in
            *=*)
                export "$__vorel_name=${__vorel_rec#*=}" 2>/dev/null || :
                __vorel_env_applied=$((__vorel_env_applied + 1))
                ;;
            *)
                if [ -n "${ZSH_VERSION-}" ]; then
                    unset "$__vorel_name" 2>/dev/null || :
                else
                    unset -v "$__vorel_name" 2>/dev/null || :
                fi
                __vorel_env_applied=$((__vorel_env_applied + 1))
                ;;
        esac
    done < <(command "$__vorel_bin" "--env-pending=$__vorel_pid" 2>/dev/null)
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
