// What the attribute, time, description, directory, print and selection
// commands ask and show through the screen: the "Set File Attributes", "Set
// File Time", "Describe File(s)", "Create Directory", "File Print" and
// "Wildcard Selection" dialogs, the print progress, and the notices that
// stay up while they work. The program implements them
// over its windows; tests script them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wyn {

struct AttributePrompt {
    // The selection, even of one file: the dialog then offers Merge and Clear.
    bool several = false;
    int count = 1;         // files to change
    std::string name;      // the one file's name
    uint8_t current = 0;   // the one file's attributes (several files start with none)
};

struct AttributeChoice {
    uint8_t bits = 0;      // the checked boxes
    bool merge = true;     // several files: add the checked bits
    bool clear = false;    // several files: remove the checked bits (before Merge)
};

struct TimeFields {
    std::string time;  // "HH:MM:SS"
    std::string date;  // "MM/DD/YYYY"
};

struct TimePrompt {
    std::string prompt;  // "Change 3 files' times to:" or "Change "a.txt"'s time to:"
    TimeFields fields;
    bool onDate = false;  // the dialog opens again on the date after a bad one
};

struct DescribePrompt {
    std::string prompt;   // "Describe 3 files:" or "Describe "readme.txt":"
    std::string initial;  // the highlighted file's description; empty for several files
};

struct PrintPrompt {
    std::string prompt;  // "Print 3 files to:" or "Print "a.txt" to:"
    std::string target;  // the last print target
};

// The print progress: the file being printed and how far it got.
class PrintView {
public:
    virtual ~PrintView() = default;
    virtual void Names(std::string_view source, std::string_view target) = 0;
    virtual void Bar(uint64_t done, uint64_t total) = 0;
};

enum class WildcardChoice : uint8_t { Select, Deselect, Cancel };

struct WildcardRequest {
    WildcardChoice choice = WildcardChoice::Cancel;
    std::string pattern;  // as typed
};

// The notices shown while a command works.
enum class BusyNotice : uint8_t {
    ChangingAttributes,  // "Changing attributes, please wait..."
    ChangingFileTimes,   // "Changing file times...Please Wait..."
    ComparingPanels,     // "Comparing panels...Please wait..."
    DescribingFiles,     // "Describing File(s)...Please wait..."
    ReadingTreeFile,     // "Reading tree file..."
    SavingTreeFile,      // "Saving tree file..."
    ConnectingRemote,    // "Connecting to ann@nas..." while a remote drive is mounted
};

// A window on the screen for as long as its owner keeps it.
class OpNotice {
public:
    virtual ~OpNotice() = default;
};

}  // namespace wyn
