// Help screens, the parameter view and the --help/--version conventions,
// compared byte for byte with the reference card.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "options/option_table.h"
#include "support/run_vorel.h"

namespace {
// The reference card is kept here in its quoted form, one line per line:
// "\t" is a tab, "\"" a double quote and "\\" a backslash. The banner line
// is the first line of text 1.
const char* const card_text_1 = R"(vorel - line filter for shell and batch scripts

usage     vorel  [-options] [string1] [string2 etc]
helps     vorel  -h (simple help)  vorel -H (more help)  vorel -hH (manual)

priority  -@ -<* -;* -hH -j# -v -V -X# -/# -BE*(#) -zZ# -$*(j20-28&#) -c# -:*
\t  -^*(+1) -fF*(+0**X7X8) -*`*(X7X8) -pP*(M#+2) -iI# -lL# -sS# -dD*(C2n#)\t  -qr*(j1j2) -QR*(j3j4) -g*(G#J1!#)[X5] -m*(C3kK*) -Y# -t# -T# -a
\t  -A* -~*(C1J2) -=#(X1) -y# -oO#(N#) -N# -be*(#) -w#(W#) -uU*(+3)
\t  -#? -#?(even no. such options) -.# -x#
\t  *=str, #|?=no. (after a char), ()=related mode, []=forced option
exitcode  request via -x#, errorlevel 0=not achieved 1=sys error 2=fulfilled
-x#       0=all 1=empty 2=pP 3=lL 4=sS 5=dD 6=qrQR 7=g 8=m 9=t 10=T 11=Y 12=a
\t  13=A 14=N 15=y 16=~/cmd 17=env(=) 18=match via -fF*` 19=18+true files
\t  -$* overrides -x0-19 21=!
\t  20=-#? +outline no. / +inputline no. if even number of -#? (ign. -w)
shorthand //# via -f^uU< is #th file of VORELFILES, -F//* parses * likewise
extendkey 0? for -$* under -j28 is denoted by 255? e.g. \"-/255$;\"=F1
)";

// Text 2 starts with a line end and text 1 already ends with one, so joining them straight leaves
// one blank line between the banner part and the option list of the detailed screen.
const char* const card_text_2 = R"(
-a   absorb consecutive spaces     -A*  * ahead each char. -/255A?: ?=dupl char
-b*  begin everyline with *        -B*  begin output by *
-c#  0-2: -:* strs only, 1/2=+path -C#  no case 1=~/vorel 2=-dD 3=-m 0=1+2+3
-d*  left delimiter to locate str  -D*  *=right delimiter to locate a substr
-e*  end everyline by appending *  -E*  end output by *
-f*  filename * as input file      -F*  input file with wild cards
-g*  str * to be gripped           -G#  cmp mode for -g: 0-5,10-15(wild)
-h   simple help                   -H   detailed help. -hH=output manual
-i#  input on from line #          -I#  input off from line #, #<0: filewise
-j#  mode:1/2=qr 3/4=QR line:10-19 -J#  AND: 0=all 1=grip via -g 2=~/vorel
-k#  ascii # for pre-marks to -m   -K#  post-marks,default=\" \\n\" -kK0=none
-l#  letter on from #th position   -L#  letter off from position #
-m*  str * as mask to filter       -M#  for -pP,ID|inside+nocase+spaces++wild
-n#  -dD 0=find last 1=+delimiters -N#  total output lines, #<0: filewise
-o#  output on from line #         -O#  output off from line #, #<0: filewise
-p*  password toggle input on/off  -P*  password boundary line inclusive
)";

// Text 3 follows text 2's last line end directly and has no closing line end, so the detailed
// screen ends on the last character of its final option line with no newline after it.
const char* const card_text_3 = R"(-q*  str * quested to replace      -Q*  str * searched for replace
-r*  replaced str (case sensitive) -R*  replaced str matching -Q (no case)
-s#  str kept from  #th word       -S#  str off after #th word
-t#  0=tab2space 1/2=up/low case   -T#  trim line, 1/2=lead/end spaces 0=1+2
-u*  synchronised on left fr file* -U*  synchron. linewise add on right fr *
-v   view cmd parameters etc       -V   visible via stderr for -beBE
-w#  col width #, disabled by -uU* -W#  1=protect word 2=padwrap 3=pad 0=1+2
-x#  exitcode request #:0-19, 20   -X#  0=1+2 1/2/3/4/=!/no/scr/out 5/6=all 7..
-y#  yank 0/1=dupl/all empty lines -Y#  0/1=paragraph/all as a line
-z#  sound frequency after -B*     -Z#  sound in milliseconds paring -z#
-@   this cmd str=last option str  -#?  ?=ini no. for -beBE; more -# see -x20
-/#  ascii code to next str option -+#  cyclic 0=-F 1=-^ 2=-pP 3=-uU
-^*  output file as if \" > * \"     -:*  line * done first, then input/file
-.#  force sum of # as exit code   -~*  non-grip strs that delete lines
-<*  cmd options from file *       -;*  exec again with paras after this one
-**  input files must match mask * -`*  input filenames must not match mask *
-!#  lines to accept after gripped via the -g option
-=#  setenv -1=all 0=org 1=parent; cmds: a=b: set a, =a: show a, ==: del all
-&#  timeout/beep/flash/key/^C code/col/row/clrline/deline/insline/clrscr
-$*  exitcode=kbd key, j20-28:case/echo/esc/beep/0char/0clrb/loop/wait/0extkey)";

std::string unquote(const char* quoted) {
    std::string out;
    for (const char* p = quoted; *p; ++p) {
        if (*p == '\\' && p[1]) {
            ++p;
            // Any escaped character other than t is copied literally. So the card's \" \\n\"
            // prints as a quote, a space, a backslash, the letter n and a quote, not as a line
            // end.
            out.push_back(*p == 't' ? '\t' : *p);
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

// The whole of text 1 is the simple -h screen, banner line included.
const std::string text_1 = unquote(card_text_1);
// The -H screen is the three parts joined with no separator added: the blank line and the missing
// final newline come from the texts themselves.
const std::string detailed = unquote(card_text_1) + unquote(card_text_2) + unquote(card_text_3);
// The manual requests print only this line, with no line end, and the comparison is exact.
const std::string manual = "VOREL manual not linked in this compact version.";

// Input is always offered; help and view must not read it.
const std::string unread_input = "MUST-NOT-APPEAR\n";

// One help case: the arguments and the exact stdout expected. A null expectation means the run
// must act as a plain filter and echo unread_input.
struct HelpCase {
    const char* name;
    std::vector<std::string> args;
    const std::string* expected;  // null: the input is copied through
};

class HelpScreens : public ::testing::TestWithParam<HelpCase> {};

// Every help case must exit 0 with nothing on stderr. The stdout comparison is byte for byte, so
// an extra blank line or a missing final newline fails.
TEST_P(HelpScreens, CompleteOutput) {
    const HelpCase& c = GetParam();
    RunOutput r = run_vorel(c.args, unread_input);
    EXPECT_EQ(r.out, c.expected ? *c.expected : unread_input);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// These pin down how help requests combine. h and H together in one word or in separate words give
// the manual. -h still wins when v follows it in the same word. After a plain string, /? and -H
// give only the simple screen. -@ turns the following /? into a plain string. --help with another
// argument is not help. -h after -; still applies in the second segment.
const HelpCase help_cases[] = {
    {"simple", {"-h"}, &text_1},
    {"detailed", {"-H"}, &detailed},
    {"manual", {"-hH"}, &manual},
    {"manual_Hh", {"-Hh"}, &manual},
    {"manual_apart", {"-h", "-H"}, &manual},
    {"help_before_view", {"-hv"}, &text_1},
    {"bare_question_after_plain", {"abc", "/?"}, &text_1},
    {"bare_dash_H_simple", {"abc", "-H"}, &text_1},
    {"at_makes_word_plain", {"-@", "/?"}, nullptr},
    {"long_help_not_alone", {"--help", "x"}, nullptr},
    {"help_in_second_segment", {"-c", "-;", "-h"}, &text_1},
};

// The name callback turns each case name into the test name, so names must stay unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Help, HelpScreens, ::testing::ValuesIn(help_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --help is a summary for newcomers, not the reference card: it ends with a
// line end, points at the manual and the help screens, and every option it
// shows carries the option table's own gloss.
TEST(LongOptions, HelpIsASummaryThatEndsAndPointsOn) {
    const RunOutput r = run_vorel({"--help"}, unread_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    // rfind with position 0 can only match at index 0, so this checks that the output begins with
    // the usage line.
    EXPECT_EQ(r.out.rfind("Usage: vorel ", 0), 0u);
    EXPECT_NE(r.out.find("man vorel"), std::string::npos);
    EXPECT_NE(r.out.find("vorel -H"), std::string::npos);
    EXPECT_NE(r.out.find("-gport= -d="), std::string::npos) << "the stage order's trap";
    std::istringstream lines(r.out);
    std::string line;
    int shown = 0;
    while (std::getline(lines, line)) {
        // Only lines starting with two spaces and a dash are checked, and index 3 is then the
        // option letter. Lines shorter than 14 characters, or with a blank at index 13, are not
        // counted.
        if (line.rfind("  -", 0) != 0 || line.size() < 14 || line[13] == ' ') continue;
        const char letter = line[3];
        const OptionInfo* info = nullptr;
        // If a letter appeared twice in the table, the last entry would be the one compared.
        for (const OptionInfo& o : option_table)
            if (o.letter == letter) info = &o;
        ASSERT_NE(info, nullptr) << line;
        // The gloss starts after the first run of spaces following the option word: the space
        // search starts at index 4, just after the letter. For "  -d=   left delimiter" the space
        // is at index 5, the gloss starts at 8, and "left delimiter" must equal the table's gloss
        // up to the line's end.
        EXPECT_EQ(line.substr(line.find_first_not_of(' ', 4 + line.substr(4).find(' '))), info->gloss) << line;
        ++shown;
    }
    // Requiring at least ten matched lines makes a layout the filter no longer recognises fail,
    // instead of passing with nothing checked.
    EXPECT_GE(shown, 10) << r.out;
}

// --version alone prints the name and the build's version macro with one line end. Combined with
// --help it is not treated as a long option, and the input is copied through.
TEST(LongOptions, VersionAlone) {
    RunOutput r = run_vorel({"--version"}, unread_input);
    EXPECT_EQ(r.out, "vorel " VOREL_VERSION "\n");
    EXPECT_EQ(r.status, 0);
    r = run_vorel({"--version", "--help"}, unread_input);
    EXPECT_EQ(r.out, unread_input);
}

// One -v case: the arguments, environment entries in NAME=value form, and the exact stdout
// expected.
struct ViewCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string expected;
};

class ParameterView : public ::testing::TestWithParam<ViewCase> {};

// The RunOptions form of run_vorel is used so that the environment can be set. Unlike the help
// cases, stderr is not checked.
TEST_P(ParameterView, CompleteOutput) {
    const ViewCase& c = GetParam();
    RunOptions o;
    o.input = unread_input;
    o.env = c.env;
    RunOutput r = run_vorel(c.args, o);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.status, 0);
}

// Each parameter is shown with ___ at its end, so an empty argument shows as bare ___, and the
// index is right-aligned in two columns. In these cases the option count equals the words starting
// with a dash. -j12 gives width 8934 and -j19 gives 29780, against 21844 by default. A width set
// before -; still shows in the second segment, which lists only its own parameters. VORELFILES
// splits on ';', keeps the empty middle entry and adds none for the trailing separator.
const ViewCase view_cases[] = {
    {"alone", {"-v"}, {},
     "\nCommand line parameters interpreted as ( ___=end mark ) :"
     "\n (  1 ) -v___"
     "\n\nValid number of option strs  ( 1 )\nChosen maximum line width    ( 21844 )\n"},
    {"width_and_plain", {"-j12", "-v", "a b", ""}, {},
     "\nCommand line parameters interpreted as ( ___=end mark ) :"
     "\n (  1 ) -j12___\n (  2 ) -v___\n (  3 ) a b___\n (  4 ) ___"
     "\n\nValid number of option strs  ( 2 )\nChosen maximum line width    ( 8934 )\n"},
    {"width_from_earlier_run", {"-j19", "-c", "-;", "-v", "x"}, {},
     "\nCommand line parameters interpreted as ( ___=end mark ) :"
     "\n (  1 ) -v___\n (  2 ) x___"
     "\n\nValid number of option strs  ( 1 )\nChosen maximum line width    ( 29780 )\n"},
    {"shorthand_list", {"-av", "//2"}, {"VORELFILES=one;;t h.txt;"},
     "\nCommand line parameters interpreted as ( ___=end mark ) :"
     "\n (  1 ) -av___\n (  2 ) //2___"
     "\n\nShorthand filenames given via VORELFILES are :"
     "\n (  1 ) one___\n (  2 ) ___\n (  3 ) t h.txt___"
     "\n\nValid number of option strs  ( 1 )\nChosen maximum line width    ( 21844 )\n"},
    {"two_digit_index", {"-v", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {},
     "\nCommand line parameters interpreted as ( ___=end mark ) :"
     "\n (  1 ) -v___\n (  2 ) 1___\n (  3 ) 2___\n (  4 ) 3___\n (  5 ) 4___"
     "\n (  6 ) 5___\n (  7 ) 6___\n (  8 ) 7___\n (  9 ) 8___\n ( 10 ) 9___\n ( 11 ) 10___"
     "\n\nValid number of option strs  ( 1 )\nChosen maximum line width    ( 21844 )\n"},
};

INSTANTIATE_TEST_SUITE_P(View, ParameterView, ::testing::ValuesIn(view_cases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
