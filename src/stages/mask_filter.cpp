#include "stages/mask_filter.h"
#include "stages/no_case.h"

#include <cstring>

#include "text/compare.h"

namespace {

enum : uint8_t {
    InOccurrence = 1,  // part of an accepted occurrence: written as it stands
    Separator = 2,     // in front of an accepted occurrence: written normalised
};

// What mask_filter_into made of a line.
enum : int {
    MaskEmptyLine = 0,   // the line was empty; nothing done
    MaskKeptSame = 1,    // something kept, the line unchanged
    MaskKeptChanged = 2, // something kept, the line changed
    MaskNowEmpty = 3,    // nothing kept: the line is now empty
};

// Builds the reduced line into work.out and returns the result. Boundaries
// and searches are judged on `line` as it entered; rewritten separators
// appear in the result only.
int mask_filter_into(std::string_view line, const std::vector<std::string>& masks,
                     const MarkSet& pre, const MarkSet& post, bool ignore_case, MaskWork& work) {
    work.out.clear();
    const std::size_t len = line.size();
    if (len == 0) return MaskEmptyLine;

    work.flags.assign(len, 0);
    uint8_t* flags = work.flags.data();
    const bool pre_any = !pre.chars.empty();
    const bool post_any = !post.chars.empty();
    bool accepted = false;
    bool keep_separators = false;          // an occurrence without a separator in front
    std::size_t first_separator = len;     // the leftmost separator position

    for (const std::string& mask : masks) {
        const std::size_t mlen = mask.size();
        if (mlen == 0) continue;
        std::size_t i = 0;
        while (i < len) {
            const std::size_t v = find_text_from(line, i, mask, ignore_case);
            if (v == text_not_found) break;
            const std::size_t u = v + mlen;
            const bool front = v == 0 || !pre_any || pre.contains(line[v - 1]);
            const bool back = u == len || !pre_any || pre.contains(line[u]);
            if (!front || !back) {
                i = v + 1;
                continue;
            }
            accepted = true;
            // A position inside an occurrence is written as it stands, whatever
            // else marks it, so its flags can simply be overwritten.
            std::memset(flags + v, InOccurrence, mlen);
            // The character behind the occurrence needs no mark of its own:
            // it is only ever written as the separator of an occurrence that
            // follows it, and is normalised as such.
            if (post_any && v > 0) {
                flags[v - 1] |= Separator;
                if (v - 1 < first_separator) first_separator = v - 1;
            } else {
                keep_separators = true;
            }
            i = u;
        }
    }
    // The result does not begin with a separator.
    if (first_separator < len && !keep_separators)
        flags[first_separator] &= static_cast<uint8_t>(~Separator);

    if (accepted) {
        work.out.resize(len);
        char* w = work.out.data();
        for (std::size_t k = 0; k < len; ++k) {
            const uint8_t f = flags[k];
            if (f == 0) continue;
            const char c = line[k];
            *w++ = (f == Separator && !post.contains(c)) ? post.chars[0] : c;
        }
        work.out.resize(static_cast<std::size_t>(w - work.out.data()));
    }

    int result = accepted ? MaskKeptSame : MaskEmptyLine;
    if (work.out != line) result = MaskKeptChanged;
    if (work.out.empty()) result = MaskNowEmpty;
    return result;
}

}  // namespace

std::string mark_set(const OptList& values) {
    if (values.empty()) return std::string(" \n");
    std::string set;
    for (const OptNode& n : values) {
        if (n.number == 0) break;
        const int code = n.number & 0xff;  // modulo 256, negative values included
        if (code != 0) set.push_back(static_cast<char>(code));
    }
    return set;
}

MarkSet make_mark_set(std::string_view chars) {
    MarkSet m;
    m.chars.assign(chars);
    for (char c : chars) m.has[static_cast<unsigned char>(c)] = true;
    return m;
}

MaskFilterSettings read_mask_filter_settings(const OptionLists& lists) {
    MaskFilterSettings s;
    s.masks = texts_of(lists.strings, 'm');
    s.active = !s.masks.empty();
    if (!s.active) return s;
    s.pre = make_mark_set(mark_set(select_letter(lists.numbers, 'k')));
    s.post = make_mark_set(mark_set(select_letter(lists.numbers, 'K')));
    s.ignore_case = read_no_case(lists).mask;
    return s;
}

Pass mask_filter_stage(const MaskFilterSettings& s, MaskFilterState& st, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    const int r = mask_filter_into(line.text(), s.masks, s.pre, s.post, s.ignore_case, st.work);
    if (r == MaskKeptSame || r == MaskKeptChanged) ev.raise(EventMask);
    // The result's buffer becomes the line's; the old line's buffer is kept
    // as scratch for the next line.
    if (r == MaskKeptChanged || r == MaskNowEmpty) line.swap_in(st.work.out);
    return Pass::Keep;
}
