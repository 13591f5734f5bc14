#include "inputs/read_ahead_feed.h"

#include "text/ascii_case.h"

namespace {

// How far down the list a feed looks: past every slot's file and names
// that the masks keep out, never through the whole of a long list again
// and again.
constexpr int feed_window = 128;

// Whether open_input opens `entry` as a file by the name the listing gave,
// without asking anything of the system.
bool opens_as_listed_file(const InputList& list, const InputEntry& entry) {
    if (entry.walk_parent < 0 || entry.folder || names_no_file(entry.name)) return false;
    if (list.masks.include_masks.empty() && list.masks.exclude_masks.empty()) return true;
    return passes_name_masks(list.masks, upper_ascii(entry.name));
}

}  // namespace

void feed_read_ahead(InputList& list) {
    if (!list.ahead) return;
    int looked = 0;
    for (InputEntry& entry : list.names) {
        // The front entry is opened next, by the walk itself.
        if (looked++ == 0) continue;
        if (looked > feed_window) break;
        // A name as given (standard input, a FIFO, a name to search for)
        // and a folder end the stretch: what comes next is not known yet.
        if (entry.walk_parent < 0 || entry.folder) break;
        if (entry.ahead != 0) continue;
        if (!opens_as_listed_file(list, entry)) {
            entry.ahead = -1;
            continue;
        }
        const int ticket = read_ahead_submit(*list.ahead, entry.name, entry.regular);
        if (ticket == 0) break;  // every slot taken
        entry.ahead = ticket;
    }
    read_ahead_wake(*list.ahead);
}
