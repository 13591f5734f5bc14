// What makes a line stage a stage: its settings (read once at the start of
// a run from the option lists), its state (lives for the run), and the step
// it takes on one line. `StageList` holds stages in a fixed order and folds
// over them; the line loop keeps its own list (engine/line_stages.h).
//
// Everything here is resolved at compile time: a fold over a list is the
// same straight run of calls as writing the stages one after the other, so
// the hot loop pays nothing for it.
#pragma once
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "options/option_store.h"
#include "stages/events.h"
#include "stages/line.h"

// A stage made of its free functions: `Read` builds the settings, `Run` is
// the step on one line. Every settings record says with `active` whether
// its options are present; an inactive stage passes the line unchanged.
template <class S, class St, S (*Read)(const OptionLists&),
          Pass (*Run)(const S&, St&, Line&, Events&)>
struct StageOf {
    using Settings = S;
    using State = St;
    static Settings read(const OptionLists& lists) { return Read(lists); }
    static bool active(const Settings& s) { return s.active; }
    static Pass run(const Settings& s, State& st, Line& line, Events& ev) { return Run(s, st, line, ev); }
};

template <class... Stages>
struct StageList {
    static constexpr std::size_t size = sizeof...(Stages);

    // The place of stage T in the list.
    template <class T>
    static constexpr std::size_t position = [] {
        constexpr bool is[] = {std::is_same_v<T, Stages>...};
        std::size_t at = 0;
        while (at < size && !is[at]) ++at;
        return at;
    }();

    template <class T>
    static constexpr bool holds = position<T> < size;

    // The settings of every stage, in list order.
    struct Settings {
        std::tuple<typename Stages::Settings...> each;
        template <class T>
        const typename T::Settings& get() const { return std::get<position<T>>(each); }
        template <class T>
        typename T::Settings& get() { return std::get<position<T>>(each); }
    };

    // The state of every stage for one run.
    struct States {
        std::tuple<typename Stages::State...> each;
        template <class T>
        typename T::State& get() { return std::get<position<T>>(each); }
    };

    // Each stage reads its own letters (in list order: the braces fix it).
    static Settings read(const OptionLists& lists) { return Settings{{Stages::read(lists)...}}; }

    // Runs the stages in order on the line until one drops it. Returns the
    // position of the stage that dropped it, or `size` when none did.
    static std::size_t run(const Settings& s, States& st, Line& line, Events& ev) {
        return run_from<0>(s, st, line, ev);
    }

    // True when some stage of the list other than those named is active.
    template <class... Handled>
    static bool any_active_except(const Settings& s) {
        static_assert((holds<Handled> && ...), "a stage named here is not in the list");
        return any_active(s, [](std::size_t at) {
            return ((at != position<Handled>) && ...);
        });
    }

    // True when some stage ahead of T in the list is active.
    template <class T>
    static bool any_active_before(const Settings& s) {
        return any_active(s, [](std::size_t at) { return at < position<T>; });
    }

  private:
    template <std::size_t I>
    static std::size_t run_from(const Settings& s, States& st, Line& line, Events& ev) {
        if constexpr (I == size) {
            return size;
        } else {
            using T = std::tuple_element_t<I, std::tuple<Stages...>>;
            // An inactive stage passes the line unchanged; asking here saves
            // the call for every line.
            if (T::active(std::get<I>(s.each)) &&
                T::run(std::get<I>(s.each), std::get<I>(st.each), line, ev) == Pass::Drop)
                return I;
            return run_from<I + 1>(s, st, line, ev);
        }
    }

    template <class Counts>
    static bool any_active(const Settings& s, Counts counts) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((counts(I) && Stages::active(std::get<I>(s.each))) || ...);
        }(std::index_sequence_for<Stages...>{});
    }
};
