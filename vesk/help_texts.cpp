/*
 * Holds the help texts as static tables of lines and prints them through VeskRun. kTopics maps
 * each upper-case topic name to its table. FindTopic searches it by exact match, and Print writes
 * a table line by line, printing nothing on a quiet run. CommandShow answers SHOW from its first
 * parameter. ShowUsage gives a command's text after an argument error, and ShowUsageSummary prints
 * the general summary in two halves with a keypress pause between them.
 */
#include "vesk/help_texts.h"

#include <array>
#include <span>

#include "vesk/vesk_run.h"

namespace wyn::vesk {

namespace {

using Lines = std::span<const std::string_view>;

// Shown for SHOW with no topic, for SHOW ? and SHOW SHOW, and again after an invalid topic; the
// trailing empty string prints a blank line.
constexpr std::string_view kTopicList[] = {
    " Valid SHOW topics are:",
    "",
    "    BATCH    - Displays VESK Batch Command Language file usage",
    "    BEEP     - Beeps the internal speaker",
    "    BOX      - Displays a box on the screen with an optional drop shadow",
    "    BOXTYPES - Displays the various box types",
    "    CHAIN    - Calls another VESK script file from within an VESK script file",
    "    CLS      - Clears the screen",
    "    COLOR    - Changes the current text color for DOS",
    "    COLORS   - Displays valid color keywords and values",
    "    CURSOR   - Changes the shape of the cursor",
    "    DELAY    - Delays VESK script execution for the specified amount of time",
    "    DELAYKEY - Like DELAY, but delays until elapsed time or a key is pressed",
    "    EXEC     - Calls DOS to execute an external program",
    "    EXIT     - Exits an VESK script immediatly",
    "    GOSUB    - Calls a label in a script file, remembering current line",
    "    GOTO     - Jumps to a label in a script file",
    "    GOTOXY   - Positions the cursor on the screen",
    "    RETURN   - Executes the line immediatly following the last GOSUB",
    "    SHOW     - Displays help or descriptions for VESK",
    "    WRITE    - Displays text on the screen at a specific X, Y location",
    "    :label   - Creates a user defined label name in a script file",
    "",
};

// Each table is a list of lines in which an empty string prints a blank line; the tables convert
// to Lines, so a Topic refers to a table rather than holding its own copy.
constexpr std::string_view kBatch[] = {
    "A VESK script (batch) file holds one VESK command per line and is run with:",
    "",
    "    VESK @[PATH]FileName[.EXT] [GOTO label]",
    "",
    "  PATH     - the drive and directory of the script; the current directory",
    "             when it is left out.",
    "  FileName - the name of the script file.",
    "  .EXT     - the extension of the script file; .BCL is the default.  Give",
    "             a name ending in a dot for a file without an extension.",
    "",
    "  GOTO label starts the script on the line after the label instead of on",
    "  its first line.  Besides the VESK commands a script may use labels,",
    "  GOTO, GOSUB, RETURN, EXIT and CHAIN.",
    "",
};

constexpr std::string_view kBeep[] = {
    "", "Usage:", "", " VESK BEEP", "",
    "  Sounds a short two-tone beep on the speaker.  BEEP takes no arguments;",
    "  any given are ignored.", "",
};

constexpr std::string_view kBox[] = {
    "",
    "Usage:",
    "",
    " VESK BOX X1 Y1 X2 Y2 [FC] [BC] [BT] [SHADOW] [EXPLODE]",
    "",
    "  X1      - the left column of the box (1-80)",
    "  Y1      - the top row of the box",
    "  X2      - the right column of the box, larger than X1",
    "  Y2      - the bottom row of the box, larger than Y1",
    "  FC      - the foreground colour (default LightGray)",
    "  BC      - the background colour (default Black)",
    "  BT      - the box type, 0-9",
    "  SHADOW  - draws a drop shadow to the right of and below the box",
    "  EXPLODE - grows the box from its centre",
    "  BLINK   - makes the border blink",
    "",
    "  See SHOW COLORS for the colours and SHOW BOXTYPES for the box types.",
    "",
};

// The numbers listed here are the types that BoxCharsOf takes from its table, 0 to 9.
constexpr std::string_view kBoxTypes[] = {
    "The following is a list of valid valid box types:",
    "",
    "     0 - No border",
    "     1 - Single line border",
    "     2 - Double line border",
    "     3 - Double line sides, single line top and bottom",
    "     4 - Single line sides, double line top and bottom",
    "     5 - Single line left and bottom, double line top and right",
    "     6 - Single line top and left, double line right and bottom",
    "     7 - Single line top and right, double line left and bottom",
    "     8 - Single line right and bottom, double line left and top",
    "     9 - Thick solid border",
    "",
};

constexpr std::string_view kChain[] = {
    "", "Usage:", "", " CHAIN [[Drive:]Path]FileName[.ext] [GOTO label]", "",
    "  Runs another VESK script file from within a script.  When that script",
    "  ends, processing goes on with the line after the CHAIN.  GOTO label",
    "  starts the chained script on the line after the label.", "",
};

constexpr std::string_view kCls[] = {
    "", "Usage:", "", " VESK CLS", "",
    "  Clears the screen in the current text colour and puts the cursor in the",
    "  top left corner.  CLS takes no arguments.", "",
};

constexpr std::string_view kColor[] = {
    "", "Usage:", "", " VESK COLOR FC [BC] [BLINK]", "",
    "  FC    - the foreground colour",
    "  BC    - the background colour",
    "  BLINK - makes the foreground blink", "",
    "  The colour is used by CLS.  See SHOW COLORS for the colours.", "",
};

// The names and numbers match the kColourNames order that ParseColour accepts, where BLACK is 0
// and WHITE is 15, in any letter case.
constexpr std::string_view kColors[] = {
    "The following is a list of valid colors, either the word or the",
    "number may be used where color codes are applicable.",
    "",
    "     0 - Black                      8 - DarkGray",
    "     1 - Blue                       9 - LightBlue",
    "     2 - Green                     10 - LightGreen",
    "     3 - Cyan                      11 - LightCyan",
    "     4 - Red                       12 - LightRed",
    "     5 - Magenta                   13 - LightMagenta",
    "     6 - Brown                     14 - Yellow",
    "     7 - LightGray                 15 - White",
    "",
    "  All 16 colours may be used as foreground colours; the first eight as",
    "  background colours (all 16 where the display shows high-intensity",
    "  backgrounds).",
    "",
};

constexpr std::string_view kCursor[] = {
    "", "Usage:", "", " VESK CURSOR [SCANTOP SCANBOTTOM]", "",
    "  SCANTOP    - the first scan line of the cursor block",
    "  SCANBOTTOM - the last scan line of the cursor block", "",
    "  Without arguments CURSOR shows the current settings.", "",
};

constexpr std::string_view kDelay[] = {
    "", "Usage:", "", " DELAY hundredths_of_seconds", "",
    "  Pauses for the given number of hundredths of seconds (1 to 8639999),",
    "  giving up the processor to a multitasker while it waits.", "",
    " See Also:  DELAYKEY", "",
};

constexpr std::string_view kExec[] = {
    "", "Usage:", "", " VESK EXEC \"DOS Command\"", "",
    "  Runs a DOS command through the command interpreter.  The command must",
    "  be in double quotes.  VESK keeps about 70k of memory while the command",
    "  runs.", "",
};

constexpr std::string_view kExit[] = {
    "", "Usage:", "", " EXIT", "",
    "  For use in script files only: ends processing of the current script.", "",
};

constexpr std::string_view kGosub[] = {
    "", "Usage:", "", " GOSUB label", "",
    "  Searches the script for the label, remembers the current line and goes",
    "  on after the label.  A RETURN goes back to the line after the GOSUB.",
    "  VESK can track up to 20 GOSUB commands.", "",
    "See Also:  SHOW RETURN", "",
};

constexpr std::string_view kGoto[] = {
    "", "Usage:", "", " GOTO label", "",
    "  Goes on with the line after the label in the script file.", "",
    "See Also:  SHOW GOSUB", "",
};

constexpr std::string_view kGotoXY[] = {
    "", "Usage:", "", " VESK GOTOXY X Y", "",
    "  Moves the cursor to column X (1-80) and row Y.", "",
};

constexpr std::string_view kReturn[] = {
    "", "Usage:", "", " RETURN", "",
    "  Goes back to the line following the last GOSUB.", "",
    "See Also:  SHOW GOSUB", "",
};

constexpr std::string_view kWrite[] = {
    "", "Usage:", "", " VESK WRITE X1 Y1 [FC] [BC] [BLINK] \"Text\"", "",
    "  Writes the text at column X1, row Y1 without moving the cursor.  The",
    "  text must be in double quotes.  See SHOW COLORS for the colours.", "",
};

constexpr std::string_view kLabel[] = {
    "", "Usage:", "", " :LABEL", "",
    "  A label is a user-defined marker in a script file: a colon followed by",
    "  an alphanumeric name at the start of a line.", "",
    "See Also:  SHOW GOSUB, SHOW GOTO, SHOW RETURN", "",
};

// One SHOW entry: the exact name a topic must match and the text printed for it.
struct Topic {
    std::string_view name;
    // A view into a namespace-scope constant table, so the entry never owns its lines.
    Lines lines;
};

// Searched in order by FindTopic. Two names may share a table, as LABEL and :LABEL do, and as ?
// and SHOW do. The size 21 must equal the number of entries given, because extra slots would hold
// an empty name and no lines.
const std::array<Topic, 21> kTopics = {{
    {"BATCH", kBatch},     {"BEEP", kBeep},     {"BOX", kBox},       {"BOXTYPES", kBoxTypes},
    {"CHAIN", kChain},     {"CLS", kCls},       {"COLOR", kColor},   {"COLORS", kColors},
    {"CURSOR", kCursor},   {"DELAY", kDelay},   {"EXEC", kExec},     {"EXIT", kExit},
    {"GOSUB", kGosub},     {"GOTO", kGoto},     {"GOTOXY", kGotoXY}, {"RETURN", kReturn},
    {"WRITE", kWrite},     {":LABEL", kLabel},  {"LABEL", kLabel},   {"SHOW", kTopicList},
    {"?", kTopicList},
}};

// Writes each line through run.Line; a quiet run prints nothing, so a table can be passed here
// without checking first.
void Print(VeskRun& run, Lines lines) {
    if (run.Quiet()) return;
    for (std::string_view l : lines) run.Line(l);
}

// Compares names exactly, so the caller must pass the upper-case name; an unknown name gives an
// empty span, which Print turns into no output at all.
Lines FindTopic(std::string_view name) {
    for (const Topic& t : kTopics)
        if (t.name == name) return t.lines;
    return {};
}

}  // namespace

// Prints the banner, then the error line when it is not empty, then the topic's table; a topic
// with no entry leaves only the banner and the error line.
void ShowUsage(VeskRun& run, std::string_view topic, std::string_view errorLine) {
    // Checked first, so a quiet run does not show even the banner.
    if (run.Quiet()) return;
    run.ShowBanner();
    if (!errorLine.empty()) run.Line(errorLine);
    Print(run, FindTopic(topic));
}

// Only the first parameter is read as the topic; any further ones are left unread.
void CommandShow(VeskRun& run) {
    run.ShowBanner();
    // Counted before NextParameter takes the topic, so a call with no parameter is told apart from
    // one that has a parameter.
    const bool any = run.ParameterCount() > 0;
    // Upper-cased, so a topic typed in any case matches: show box finds BOX.
    const std::string topic = UpperAscii(run.NextParameter());
    if (!any || topic == "?" || topic == "SHOW") return Print(run, kTopicList);
    Lines text = FindTopic(topic);
    if (!text.empty()) return Print(run, text);
    // On a quiet run the error line and the topic list are both skipped, not only the table.
    if (run.Quiet()) return;
    // The error repeats the upper-cased topic, followed by a blank line and the full topic list.
    run.Line("?Invalid SHOW topic: " + topic);
    run.Line();
    Print(run, kTopicList);
}

void ShowUsageSummary(VeskRun& run) {
    if (run.Quiet()) return;
    run.ShowBanner();
    static constexpr std::string_view head[] = {
        "Usage:", "", "  VESK @FileName [GOTO label]", "",
        " Executes an VESK script file with the name FileName.  OR use", "", "  VESK COMMAND", "",
    };
    Print(run, head);
    // The erase sequence below assumes the six characters of -more- sit on the current line with
    // the cursor right after them.
    run.Text("-more-");
    // Flushed so the prompt is visible before the run blocks on a key; both services are optional
    // and are called only when they are set.
    if (run.Services().flush) run.Services().flush();
    if (run.Services().readKey) run.Services().readKey();
    // Six backspaces, six blanks and six backspaces again overwrite the six characters of -more-
    // and put the cursor back where the prompt began, so the second half starts at that column.
    run.ControlText("\b\b\b\b\b\b      \b\b\b\b\b\b");
    // The second half lists the commands in three columns and ends by pointing to SHOW for the
    // help on each command.
    static constexpr std::string_view tail[] = {
        " Where command is one of the following valid VESK commands:",
        "",
        "  BEEP            DELAY             GOTOXY",
        "  BOX             DELAYKEY          RETURN",
        "  CHAIN           EXEC              SHOW",
        "  CLS             EXIT              WRITE",
        "  COLOR           GOSUB             :label",
        "  CURSOR          GOTO",
        "",
        "",
        "For help on a particular command, type VESK SHOW COMMAND,",
        "where COMMAND is any valid VESK command.",
    };
    Print(run, tail);
}

}  // namespace wyn::vesk
