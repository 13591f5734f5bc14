// One line stage driven the way a run drives it: its settings read by the
// stage's own reader from option strings ({"-qfoo", "-rbar", "-x6"}), its
// state kept from line to line, each line starting as a view of the input.
// The tests and the fuzz targets share it, so both hold the stage itself to
// their expectations and references rather than the pieces it is built of.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/outcome.h"
#include "options/option_store.h"
#include "stages/events.h"
#include "stages/line.h"
#include "support/args.h"

// What the stage made of one line.
struct StageRun {
    std::string line;     // the line after the stage
    Pass pass = Pass::Keep;
    bool event = false;   // the event that -x in the options asks for was raised on this line
    bool copied = false;  // the stage copied the line rather than leave or narrow the view
};

template <class Stage>
struct StageRunner {
    typename Stage::Settings settings;
    typename Stage::State state{};
    Events asked;  // what -x asks for; each line starts with nothing raised

    explicit StageRunner(const OptionLists& lists) : settings(Stage::read(lists)), asked(read_events(lists)) {}
    // The options without the program path.
    explicit StageRunner(const std::vector<std::string>& options)
        : StageRunner(build_option_lists(with_program(options))) {}

    StageRun run(std::string_view text) {
        Line line;
        line.reset(text);
        Events ev = asked;
        const Pass pass = Stage::run(settings, state, line, ev);
        return StageRun{std::string(line.text()), pass, ev.outcome == 2, line.owned};
    }
};

// The stage on one line with a fresh state.
template <class Stage>
StageRun run_stage(const std::vector<std::string>& options, std::string_view line) {
    return StageRunner<Stage>(options).run(line);
}
