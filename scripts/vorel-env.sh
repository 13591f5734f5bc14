# Shell integration of vorel for bash and zsh: source this file.
#
# vorel -=N edits the environment blocks of the shells above it. A program
# cannot change its parent's variables on Linux, so vorel stores the changed
# block of each shell as an image in its state folder; this file defines a
# `vorel` function that runs the program and then applies the image stored
# for the shell itself: it exports what the block holds and unsets exported
# variables that the block dropped. Interactive shells also apply it before
# each prompt, so changes made by other programs' vorel runs arrive too.
#
# The program is $VOREL_BIN, else the vorel found in PATH. The image is read
# by the program's own helper (--env-pending=PID), which checks the file and
# prints each change as NAME=value or NAME, ending with a zero byte; values
# are assigned here, never evaluated.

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
        __vorel_files=("$__vorel_dir/$__vorel_pid"-*)
        [ "${#__vorel_files[@]}" -gt 0 ] || return 0
    else
        compgen -G "$__vorel_dir/$__vorel_pid-*" >/dev/null 2>&1 || return 0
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
            *=*) export "$__vorel_name=${__vorel_rec#*=}" 2>/dev/null || : ;;
            *)
                if [ -n "${ZSH_VERSION-}" ]; then
                    unset "$__vorel_name" 2>/dev/null || :
                else
                    unset -v "$__vorel_name" 2>/dev/null || :
                fi
                ;;
        esac
    done < <(command "$__vorel_bin" "--env-pending=$__vorel_pid" 2>/dev/null)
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
