// The hidden helper of the shell integration (scripts/vorel-env.sh): with
// "--env-pending=PID" as the only argument, the program takes the changes
// that runs stored for that process (the shell itself) and writes them to
// standard output, "NAME=value" to export and "NAME" to unset, each ending
// with a zero byte, in the order of their last change. Only names that are
// shell identifiers are written; each other name is said on the error
// stream ("vorel: NAME: not a valid shell variable name, not applied"), as
// is a store that cannot be read. The shell's other variables are none of
// the helper's business, so it never looks at them; which names the shell
// itself must not take (its special and code-run variables) is for the
// shell function to decide, where the shell's own state is known.
#pragma once
#include <string_view>

bool is_env_pending_option(std::string_view arg);
// Returns the exit status.
int print_env_pending(std::string_view arg);
