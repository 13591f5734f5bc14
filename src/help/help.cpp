/*
 * Decides which help a run asks for and writes it. help_level turns the option strings and bare
 * arguments into a level, write_help writes the texts for that level with the program name put in,
 * and show_help sends both to standard output. The -v view lists each argument and shorthand file
 * as a numbered, end-marked entry, then the option count and the line width. show_long_option
 * answers a lone --help or --version with the usage summary or the version line.
 */
#include "help/help.h"

#include <cstdio>
#include <cstring>

#include "io/line_reader.h"
#include "help/usage_summary.h"
#include "text/ascii_case.h"

namespace {
// The help texts are the reference card of every option. Text 1 holds the
// program name four times ("%s"); text 3 ends without a line end.
constexpr const char* help_text_1 =
    "vorel - line filter for shell and batch scripts\n"
    "\n"
    "usage     %s  [-options] [string1] [string2 etc]\n"
    "helps     %s  -h (simple help)  %s -H (more help)  %s -hH (manual)\n"
    "\n"
    "priority  -@ -<* -;* -hH -j# -v -V -X# -/# -BE*(#) -zZ# -$*(j20-28&#) -c# -:*\n"
    "\t  -^*(+1) -fF*(+0**X7X8) -*`*(X7X8) -pP*(M#+2) -iI# -lL# -sS# -dD*(C2n#)\t  -qr*(j1j2) -QR*(j3j4) -g*(G#J1!#)[X5] -m*(C3kK*) -Y# -t# -T# -a\n"
    "\t  -A* -~*(C1J2) -=#(X1) -y# -oO#(N#) -N# -be*(#) -w#(W#) -uU*(+3)\n"
    "\t  -#? -#?(even no. such options) -.# -x#\n"
    "\t  *=str, #|?=no. (after a char), ()=related mode, []=forced option\n"
    "exitcode  request via -x#, errorlevel 0=not achieved 1=sys error 2=fulfilled\n"
    "-x#       0=all 1=empty 2=pP 3=lL 4=sS 5=dD 6=qrQR 7=g 8=m 9=t 10=T 11=Y 12=a\n"
    "\t  13=A 14=N 15=y 16=~/cmd 17=env(=) 18=match via -fF*` 19=18+true files\n"
    "\t  -$* overrides -x0-19 21=!\n"
    "\t  20=-#? +outline no. / +inputline no. if even number of -#? (ign. -w)\n"
    "shorthand //# via -f^uU< is #th file of VORELFILES, -F//* parses * likewise\n"
    "extendkey 0? for -$* under -j28 is denoted by 255? e.g. \"-/255$;\"=F1\n";

// Texts 2 and 3 are written only at level 2 and hold no "%s", so they go out unchanged; the line
// end that opens text 2 leaves a blank line after text 1.
constexpr const char* help_text_2 =
    "\n"
    "-a   absorb consecutive spaces     -A*  * ahead each char. -/255A?: ?=dupl char\n"
    "-b*  begin everyline with *        -B*  begin output by *\n"
    "-c#  0-2: -:* strs only, 1/2=+path -C#  no case 1=~/vorel 2=-dD 3=-m 0=1+2+3\n"
    "-d*  left delimiter to locate str  -D*  *=right delimiter to locate a substr\n"
    "-e*  end everyline by appending *  -E*  end output by *\n"
    "-f*  filename * as input file      -F*  input file with wild cards\n"
    "-g*  str * to be gripped           -G#  cmp mode for -g: 0-5,10-15(wild)\n"
    "-h   simple help                   -H   detailed help. -hH=output manual\n"
    "-i#  input on from line #          -I#  input off from line #, #<0: filewise\n"
    "-j#  mode:1/2=qr 3/4=QR line:10-19 -J#  AND: 0=all 1=grip via -g 2=~/vorel\n"
    "-k#  ascii # for pre-marks to -m   -K#  post-marks,default=\" \\n\" -kK0=none\n"
    "-l#  letter on from #th position   -L#  letter off from position #\n"
    "-m*  str * as mask to filter       -M#  for -pP,ID|inside+nocase+spaces++wild\n"
    "-n#  -dD 0=find last 1=+delimiters -N#  total output lines, #<0: filewise\n"
    "-o#  output on from line #         -O#  output off from line #, #<0: filewise\n"
    "-p*  password toggle input on/off  -P*  password boundary line inclusive\n";

constexpr const char* help_text_3 =
    "-q*  str * quested to replace      -Q*  str * searched for replace\n"
    "-r*  replaced str (case sensitive) -R*  replaced str matching -Q (no case)\n"
    "-s#  str kept from  #th word       -S#  str off after #th word\n"
    "-t#  0=tab2space 1/2=up/low case   -T#  trim line, 1/2=lead/end spaces 0=1+2\n"
    "-u*  synchronised on left fr file* -U*  synchron. linewise add on right fr *\n"
    "-v   view cmd parameters etc       -V   visible via stderr for -beBE\n"
    "-w#  col width #, disabled by -uU* -W#  1=protect word 2=padwrap 3=pad 0=1+2\n"
    "-x#  exitcode request #:0-19, 20   -X#  0=1+2 1/2/3/4/=!/no/scr/out 5/6=all 7..\n"
    "-y#  yank 0/1=dupl/all empty lines -Y#  0/1=paragraph/all as a line\n"
    "-z#  sound frequency after -B*     -Z#  sound in milliseconds paring -z#\n"
    "-@   this cmd str=last option str  -#?  ?=ini no. for -beBE; more -# see -x20\n"
    "-/#  ascii code to next str option -+#  cyclic 0=-F 1=-^ 2=-pP 3=-uU\n"
    "-^*  output file as if \" > * \"     -:*  line * done first, then input/file\n"
    "-.#  force sum of # as exit code   -~*  non-grip strs that delete lines\n"
    "-<*  cmd options from file *       -;*  exec again with paras after this one\n"
    "-**  input files must match mask * -`*  input filenames must not match mask *\n"
    "-!#  lines to accept after gripped via the -g option\n"
    "-=#  setenv -1=all 0=org 1=parent; cmds: a=b: set a, =a: show a, ==: del all\n"
    "-&#  timeout/beep/flash/key/^C code/col/row/clrline/deline/insline/clrscr\n"
    "-$*  exitcode=kbd key, j20-28:case/echo/esc/beep/0char/0clrb/loop/wait/0extkey";

// Writes a text with every "%s" replaced by the name.
void write_with_name(OutStream& out, std::string_view text, std::string_view name) {
    // Each pass writes the text before the next "%s", then the name, and drops both the prefix and
    // the two marker characters; e.g. "a %s b" with name "vorel" writes "a ", "vorel", and then "
    // b" once the loop ends.
    for (;;) {
        std::size_t at = text.find("%s");
        if (at == std::string_view::npos) break;
        out_write(out, text.substr(0, at));
        out_write(out, name);
        text.remove_prefix(at + 2);
    }
    out_write(out, text);
}

// "\n ( %2d ) %s___": one entry of the view.
void write_view_entry(OutStream& out, std::size_t index, std::string_view text) {
    char head[32];
    // %2zu pads the index to two columns: 3 gives "\n (  3 ) " and 12 gives "\n ( 12 ) "; the
    // "___" after the text marks its end, so trailing spaces stay visible.
    int n = std::snprintf(head, sizeof head, "\n ( %2zu ) ", index);
    out_write(out, head, static_cast<std::size_t>(n));
    out_write(out, text);
    out_write(out, "___");
}

bool is_bare_help_word(const std::string& arg) {
    // Only these exact whole arguments count: "-hx" or "/help" is no help word.
    static constexpr const char* words[] = {"/?", "-?", "/h", "-h", "/H", "-H"};
    for (const char* w : words)
        if (arg == w) return true;
    return false;
}
}  // namespace

HelpRequest help_level(const ArgList& args, std::size_t option_count) {
    HelpRequest r;
    r.h = has_option_letter(option_count, args, 'h');
    bool big_h = has_option_letter(option_count, args, 'H');
    // The letter h fixes level 1 at once. Bare help words are looked for only when neither H nor @
    // appears in the option strings, so with @ present a bare help word asks for nothing.
    if (r.h) {
        r.level = 1;
    } else if (!big_h && !has_option_letter(option_count, args, '@')) {
        // A bare word that is not an option string ("abc -H") asks for the
        // simple help only.
        for (std::size_t i = 1; i < args.size(); ++i)
            if (is_bare_help_word(args[i])) {
                r.level = 1;
                break;
            }
    }
    // H is checked last and raises any level to 2, so -hH gives level 2 with h set, which
    // write_help turns into the manual message instead of the texts.
    if (big_h) r.level = 2;
    return r;
}

bool help_requested(const ArgList& args, std::size_t option_count) {
    return help_level(args, option_count).level != 0;
}

std::string help_program_name(std::string_view arg0) {
    // Both separators count, so Windows paths work: "C:\tools\Vorel.exe" gives "Vorel",
    // upper-cased to "VOREL", while a name with no separator returns VOREL at once.
    std::size_t sep = arg0.find_last_of("/\\");
    if (sep == std::string_view::npos) return "VOREL";
    std::string_view base = arg0.substr(sep + 1);
    // Only the last dot cuts, so "vorel.tar.gz" keeps "vorel.tar".
    std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos) base = base.substr(0, dot);
    std::string name(base);
    upper_ascii_in_place(name);
    return name;
}

void write_help(OutStream& out, HelpRequest request, std::string_view name) {
    if (request.level == 0) return;
    // h with level 2 writes only this message, using the name as passed, and no help text follows.
    if (request.h && request.level == 2) {
        out_write(out, name);
        out_write(out, " manual not linked in this compact version.");
        return;
    }
    // The texts show the name in lower case: "VOREL" appears as "vorel" in all four usage places.
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    write_with_name(out, help_text_1, lower);
    if (request.level == 2) {
        out_write(out, help_text_2);
        out_write(out, help_text_3);
    }
}

void show_help(const ArgList& args, std::size_t option_count) {
    // With no arguments, argument 0 is an empty view with no separator, so the name becomes VOREL.
    write_help(standard_output(), help_level(args, option_count),
               help_program_name(args.empty() ? std::string_view() : args[0]));
}

void write_parameter_view(OutStream& out, const ArgList& args, std::size_t option_count,
                          const OptList& shorthand, long width) {
    // Arguments are numbered by their index from 1, leaving out argument 0; shorthand entries are
    // numbered from 1 within their own list.
    out_write(out, "\nCommand line parameters interpreted as ( ___=end mark ) :");
    for (std::size_t i = 1; i < args.size(); ++i) write_view_entry(out, i, args[i]);
    if (!shorthand.empty()) {
        out_write(out, "\n\nShorthand filenames given via VORELFILES are :");
        for (std::size_t i = 0; i < shorthand.size(); ++i)
            write_view_entry(out, i + 1, shorthand[i].text);
    }
    char tail[128];
    // n is the length snprintf reports, so only the formatted bytes are written.
    int n = std::snprintf(tail, sizeof tail,
                          "\n\nValid number of option strs  ( %zu )\n"
                          "Chosen maximum line width    ( %ld )\n",
                          option_count, width);
    out_write(out, tail, static_cast<std::size_t>(n));
}

void show_parameter_view(const ArgList& args, const OptionLists&, const OptList& shorthand) {
    // The option count is counted again from the arguments, and the width comes from
    // max_line_width.
    write_parameter_view(standard_output(), args, count_option_strings(args), shorthand,
                         max_line_width());
}

bool show_long_option(const ArgList& args) {
    // Only a run with exactly one argument qualifies: "vorel --help -x1" goes on to the normal
    // options.
    if (args.size() != 2) return false;
    if (args[1] == "--help") {
        // --help writes the short usage summary, not the help texts of this file.
        write_usage_summary(standard_output());
        return true;
    }
    if (args[1] == "--version") {
        // VOREL_VERSION is joined to the literals at compile time, so it must expand to a string
        // literal.
        out_write(standard_output(), "vorel " VOREL_VERSION "\n");
        return true;
    }
    return false;
}
