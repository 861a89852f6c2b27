// mkmenu: builds the menu library KESTRAL.LIB from its readable source table.
//
//   mkmenu menus.txt KESTRAL.LIB [WYNFM.HLP]
//
// With a help file, the generator also fails when a help topic the command
// table names is not in it, when a command's topic names none of its default
// keys, or when the keys at a glance name a key that runs no command.
//
// The source format is described at the top of menus.txt. The library is written
// in version 2 ("TPROMENULIB2"); the menus go into the directory in source order.
//
// Choices the library format leaves open, and how this library (and our reader,
// which reads any library) settles them:
//  - Which item a submenu hangs from: a submenu record follows the item that opens
//    it, in the record stream of the submenu that holds that item; so the tree is
//    written depth first, each submenu right after its item. The reader rejects a
//    submenu record that does not follow an item, or that follows one which already
//    opens a submenu (status 8).
//  - Records out of place: an item, a submenu end or a settings record while no
//    submenu is open, a second menu bar, and an end record before any submenu are
//    all status 8, like a record before the start record or a second start record.
//    The end record may close submenus still open. The stream has to end with the
//    end record; running out of bytes first is status 5.
//  - Headers: the menu bar has no frame and no header; submenus that drop from the
//    bar have none either (the bar item names them); a nested submenu has a short
//    header, centred in its top frame, which must fit inside the frame.
//  - A library shorter than its 183-byte header is status 3 unless its first bytes
//    already hold a valid signature, then 5.
//  - Item positions count from the submenu's top-left corner, so in a framed
//    submenu the first item is at 1. Separators are items of key -1 drawn as a
//    line; both programs disable key -1, so they cannot be chosen. An item that
//    opens a submenu also has key -1: it is never returned.
//  - Settings record: value 1 is the help row counted from the screen's bottom
//    (so the help line stays on the last rows in 43- and 50-line modes), value 2
//    asks for a shadow. The help row field itself only has to be non-zero.
//  - Frame characters are stored top-left, bottom-left, top-right, bottom-right,
//    horizontal, vertical.
//  - Layout: the bar spans the screen at its row; a submenu drops from its bar
//    item's column and slides left to stay on an 80-column screen; a nested submenu
//    opens below its item, four columns in. Every submenu has to end above the help
//    row of a 25-line screen.
//
// The generator reads back every menu it wrote and fails the build when the reader
// does not return exactly what was written.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/command_table.h"
#include "common/menu/menu_library.h"
#include "common/menu/menu_library_writer.h"

namespace {

using wyn::Menu;
using wyn::MenuItem;
using wyn::Submenu;

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;
constexpr std::array<uint8_t, 6> kSingleFrame{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3};
constexpr uint8_t kLineChar = 0xC4;

struct Node {
    bool sub = false, line = false;
    int32_t key = -1;
    std::string text, hint, help, header;
    std::vector<Node> children;
    int lineNo = 0;
};

struct Source {
    std::string id;
    std::string select;
    int barRow = 1;
    int helpBottom = 1;
    std::array<uint8_t, 8> colours{0x30, 0x3E, 0x30, 0x0F, 0x34, 0x1F, 0x38, 0x0E};
    bool commandKeys = false;  // the item keys are WynFM's command codes
    std::vector<Node> items;
};

std::string g_file;

[[noreturn]] void Fail(int line, const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n", g_file.c_str(), line, msg.c_str());
    std::exit(1);
}

// Splits a line into words and quoted strings (with escapes).
std::vector<std::string> Tokens(const std::string& s, int lineNo) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        std::string t;
        if (s[i] != '"') {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') t += s[i++];
            out.push_back(t);
            continue;
        }
        ++i;
        for (;;) {
            if (i >= s.size()) Fail(lineNo, "unterminated string");
            char c = s[i++];
            if (c == '"') break;
            if (c != '\\') {
                t += c;
                continue;
            }
            if (i >= s.size()) Fail(lineNo, "unterminated string");
            c = s[i++];
            if (c == 'r') {
                t += '\r';
            } else if (c == 'x' && i + 2 <= s.size()) {
                t += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
                i += 2;
            } else if (c == '"' || c == '\\') {
                t += c;
            } else {
                Fail(lineNo, "unknown escape");
            }
        }
        out.push_back("\x01" + t);  // marks a quoted string
    }
    return out;
}

std::string Quoted(const std::vector<std::string>& t, size_t i, int lineNo, bool optional = false) {
    if (i >= t.size()) {
        if (optional) return {};
        Fail(lineNo, "missing string");
    }
    if (t[i].empty() || t[i][0] != '\x01') Fail(lineNo, "expected a quoted string");
    return t[i].substr(1);
}

int Number(const std::vector<std::string>& t, size_t i, int lineNo, int base = 10) {
    if (i >= t.size()) Fail(lineNo, "missing number");
    char* end = nullptr;
    const long v = std::strtol(t[i].c_str(), &end, base);
    if (!end || *end) Fail(lineNo, "bad number '" + t[i] + "'");
    return static_cast<int>(v);
}

const wyn::CommandRow* CommandNamed(const std::string& name) {
    for (const wyn::CommandRow& row : wyn::kCommandTable)
        if (row.name == name) return &row;
    return nullptr;
}

// An item of the command table: its text, key hint and help row are the row's.
Node CommandItem(const std::string& name, int lineNo) {
    const wyn::CommandRow* row = CommandNamed(name);
    if (!row) Fail(lineNo, "no command named '" + name + "' in the command table");
    if (row->menuText.empty()) Fail(lineNo, "command '" + name + "' has no menu text in the command table");
    Node n;
    n.lineNo = lineNo;
    n.key = static_cast<int32_t>(row->code);
    n.text = row->menuText;
    n.hint = wyn::CommandKeyHint(row->code);
    n.help = row->menuHelp;
    return n;
}

// An item written out in a menu of commands: a key hint that is not the key the
// command is bound to by default would tell the user a wrong key.
void CheckCommandItem(const Node& n) {
    if (!wyn::IsAssignedCommand(n.key)) Fail(n.lineNo, "item " + std::to_string(n.key) + " is no command");
    const std::string_view want = wyn::CommandKeyHint(static_cast<wyn::CommandCode>(n.key));
    if (n.hint != want)
        Fail(n.lineNo, "key hint \"" + n.hint + "\" of command " + std::to_string(n.key) + " is not its default key \"" +
                           std::string(want) + "\"");
}

// Every command the table gives a menu item appears in a menu of commands.
void CheckEveryCommandListed(const Source& src) {
    std::set<int32_t> listed;
    std::vector<const std::vector<Node>*> open{&src.items};
    while (!open.empty()) {
        const std::vector<Node>* nodes = open.back();
        open.pop_back();
        for (const Node& n : *nodes) {
            if (n.sub) open.push_back(&n.children);
            else if (!n.line) listed.insert(n.key);
        }
    }
    for (const wyn::CommandRow& row : wyn::kCommandTable)
        if (!row.menuText.empty() && !listed.count(static_cast<int32_t>(row.code)))
            Fail(0, "command '" + std::string(row.name) + "' has a menu item in the command table but not in menu " +
                        src.id);
}

std::vector<Source> Parse(std::istream& in) {
    std::vector<Source> menus;
    std::vector<std::vector<Node>*> stack;  // stack[level-1] receives nodes of that level
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t first = raw.find_first_not_of(' ');
        if (first == std::string::npos || raw[first] == '#') continue;
        if (raw.find('\t') != std::string::npos) Fail(lineNo, "tabs are not allowed; indent with blanks");
        if (first % 2) Fail(lineNo, "indent by two blanks a level");
        const size_t level = first / 2;
        const std::vector<std::string> t = Tokens(raw, lineNo);
        const std::string& word = t[0];
        if (level == 0) {
            if (word != "menu" || t.size() != 2) Fail(lineNo, "expected 'menu ID'");
            menus.push_back(Source{});
            menus.back().id = t[1];
            stack.assign(1, &menus.back().items);
            continue;
        }
        if (menus.empty()) Fail(lineNo, "no menu started");
        Source& m = menus.back();
        if (level == 1 && word == "select") {
            m.select = Quoted(t, 1, lineNo);
        } else if (level == 1 && word == "bar") {
            m.barRow = Number(t, 1, lineNo);
        } else if (level == 1 && word == "help") {
            if (t.size() != 3 || t[1] != "bottom") Fail(lineNo, "expected 'help bottom N'");
            m.helpBottom = Number(t, 2, lineNo);
        } else if (level == 1 && word == "colours") {
            if (t.size() != 9) Fail(lineNo, "colours takes eight attributes");
            for (size_t i = 0; i < 8; ++i) m.colours[i] = static_cast<uint8_t>(Number(t, i + 1, lineNo, 16));
        } else if (level == 1 && word == "keys") {
            if (t.size() != 2 || t[1] != "commands") Fail(lineNo, "expected 'keys commands'");
            m.commandKeys = true;
        } else if (word == "sub" || word == "item" || word == "line" || word == "command") {
            if (level > stack.size()) Fail(lineNo, "indented deeper than its submenu");
            stack.resize(level);
            Node n;
            n.lineNo = lineNo;
            if (word == "sub") {
                n.sub = true;
                n.text = Quoted(t, 1, lineNo);
                n.help = Quoted(t, 2, lineNo);
                n.header = Quoted(t, 3, lineNo, true);
            } else if (word == "item") {
                n.key = Number(t, 1, lineNo);
                n.text = Quoted(t, 2, lineNo);
                n.hint = Quoted(t, 3, lineNo);
                n.help = Quoted(t, 4, lineNo);
                if (m.commandKeys) CheckCommandItem(n);
            } else if (word == "command") {
                if (!m.commandKeys) Fail(lineNo, "'command' in a menu without 'keys commands'");
                if (t.size() != 2) Fail(lineNo, "expected 'command NAME'");
                n = CommandItem(t[1], lineNo);
            } else {
                n.line = true;
            }
            stack.back()->push_back(std::move(n));
            if (stack.back()->back().sub) stack.push_back(&stack.back()->back().children);
        } else {
            Fail(lineNo, "unknown line '" + word + "'");
        }
    }
    return menus;
}

// Removes the "~" and returns the 1-based position of the character after it.
std::string StripHot(const std::string& s, int& hot, int lineNo) {
    const size_t p = s.find('~');
    if (p == std::string::npos) {
        hot = 0;
        return s;
    }
    if (p + 1 >= s.size() || s.find('~', p + 1) != std::string::npos) Fail(lineNo, "one '~' before a character");
    hot = static_cast<int>(p) + 1;
    return s.substr(0, p) + s.substr(p + 1);
}

class Builder {
public:
    explicit Builder(const Source& src) : src_(src) {}

    Menu Build() {
        Menu m;
        m.selectKeys = src_.select;
        menu_ = &m;
        Submenu bar = Base();
        bar.left = 1;
        bar.top = static_cast<uint8_t>(src_.barRow);
        bar.right = kScreenCols;
        bar.horizontal = true;
        m.submenus.push_back(bar);
        int col = 1;
        for (const Node& n : src_.items) {
            if (n.line) Fail(n.lineNo, "no separators in the menu bar");
            MenuItem it;
            int hot = 0;
            it.text = StripHot(n.text, hot, n.lineNo);
            it.hotPos = static_cast<uint8_t>(hot);
            it.help = n.help;
            it.position = static_cast<uint8_t>(col);
            it.key = n.sub ? -1 : n.key;
            col += static_cast<int>(it.text.size());
            if (col > kScreenCols) Fail(n.lineNo, "the menu bar is wider than the screen");
            m.submenus[0].items.push_back(it);
            if (n.sub) {
                const int left = 1 + it.position;
                AddSubmenu(0, static_cast<int>(m.submenus[0].items.size()) - 1, n, left, src_.barRow + 1);
            }
        }
        CheckHotKeys(m.submenus[0], src_.items);
        return m;
    }

private:
    Submenu Base() const {
        Submenu s;
        s.colours = src_.colours;
        s.helpRow = static_cast<uint8_t>(kScreenRows + 1 - src_.helpBottom);
        s.settings = {static_cast<uint16_t>(src_.helpBottom), 0, 0, 15};
        return s;
    }

    void CheckHotKeys(const Submenu& s, const std::vector<Node>& nodes) const {
        std::set<char> seen;
        size_t ni = 0;
        for (const MenuItem& it : s.items) {
            const Node& n = nodes[ni++];
            if (it.hotPos == 0) {
                if (!n.line) Fail(n.lineNo, "item without a hot character");
                continue;
            }
            char c = it.text[it.hotPos - 1u];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!seen.insert(c).second) Fail(n.lineNo, std::string("hot character '") + c + "' used twice");
        }
    }

    // Adds the submenu of `node` (an item of submenu `parent`) with its top-left corner near (left, top).
    void AddSubmenu(int parent, int parentItem, const Node& node, int left, int top) {
        if (node.children.empty()) Fail(node.lineNo, "empty submenu");
        // Labels and key hints side by side, one blank margin on each side.
        size_t width = node.header.size() + 2;
        std::vector<std::string> labels;
        std::vector<int> hots;
        for (const Node& c : node.children) {
            int hot = 0;
            labels.push_back(c.line ? std::string() : StripHot(c.text, hot, c.lineNo));
            hots.push_back(hot);
            const size_t w = 1 + labels.back().size() + (c.hint.empty() ? 0 : 2 + c.hint.size()) + 1;
            if (w > width) width = w;
        }
        const int rows = static_cast<int>(node.children.size());
        const int helpRow = kScreenRows + 1 - src_.helpBottom;
        int right = left + static_cast<int>(width) + 1;
        if (right > kScreenCols) {
            left -= right - kScreenCols;
            right = kScreenCols;
        }
        int bottom = top + rows + 1;
        if (bottom >= helpRow) {
            top -= bottom - helpRow + 1;
            bottom = helpRow - 1;
        }
        if (left < 1 || top <= src_.barRow) Fail(node.lineNo, "submenu does not fit on a 25-line screen");

        Submenu s = Base();
        s.left = static_cast<uint8_t>(left);
        s.top = static_cast<uint8_t>(top);
        s.frame = kSingleFrame;
        s.header = node.header;
        s.settings[1] = 1;  // shadow
        s.parent = parent;
        s.parentItem = parentItem;
        menu_->submenus.push_back(s);
        const int index = static_cast<int>(menu_->submenus.size()) - 1;
        menu_->submenus[static_cast<size_t>(parent)].items[static_cast<size_t>(parentItem)].submenu = index;

        for (size_t i = 0; i < node.children.size(); ++i) {
            const Node& c = node.children[i];
            MenuItem it;
            it.position = static_cast<uint8_t>(i + 1);
            if (c.line) {
                it.text.assign(width, static_cast<char>(kLineChar));
                it.key = -1;
            } else {
                it.text = " " + labels[i];
                it.text.resize(width - 1 - c.hint.size(), ' ');
                it.text += c.hint + " ";
                it.hotPos = static_cast<uint8_t>(hots[i] ? hots[i] + 1 : 0);
                it.key = c.sub ? -1 : c.key;
                it.help = c.help;
            }
            menu_->submenus[static_cast<size_t>(index)].items.push_back(it);
            if (c.sub) {
                AddSubmenu(index, static_cast<int>(i), c, left + 4, top + it.position + 1);
            }
        }
        CheckHotKeys(menu_->submenus[static_cast<size_t>(index)], node.children);
    }

    const Source& src_;
    Menu* menu_ = nullptr;
};

// The help file's pages by topic number ("@topic <number> <title>" opens one).
std::map<int, std::string> ReadHelpTopics(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mkmenu: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::map<int, std::string> topics;
    std::string* page = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("@topic ", 0) == 0) {
            page = &topics[std::atoi(line.c_str() + 7)];
        } else if (page) {
            *page += line;
            *page += '\n';
        }
    }
    return topics;
}

// The key names a page shows as keys: "{2 name}".
std::set<std::string> KeysNamedIn(const std::string& page) {
    std::set<std::string> keys;
    for (size_t at = page.find("{2 "); at != std::string::npos; at = page.find("{2 ", at + 1)) {
        const size_t end = page.find('}', at);
        if (end == std::string::npos) break;
        keys.insert(page.substr(at + 3, end - at - 3));
    }
    return keys;
}

// The topic that lists the keys of the panels at a glance: every key it names
// that the key tables know must run a command by default.
constexpr int kKeysAtAGlanceTopic = 2;

// Fails unless the help file agrees with the command table: every help topic
// of the table is in the file, the topic of a command with default keys names
// one of them, and the keys at a glance are keys the table binds.
void CheckHelp(const std::string& path) {
    const std::map<int, std::string> topics = ReadHelpTopics(path);
    for (const wyn::CommandRow& row : wyn::kCommandTable) {
        if (row.helpTopic == 0) continue;
        const auto topic = topics.find(row.helpTopic);
        if (topic == topics.end()) {
            std::fprintf(stderr, "%s: no topic %d, the help of command %s\n", path.c_str(), row.helpTopic,
                         std::string(row.name).c_str());
            std::exit(1);
        }
        if (row.keys.empty()) continue;
        const std::set<std::string> named = KeysNamedIn(topic->second);
        bool found = false;
        for (size_t i = 0; !wyn::KeyNameAt(row.keys, i).empty(); ++i)
            found = found || named.count(std::string(wyn::KeyNameAt(row.keys, i)));
        if (!found) {
            std::fprintf(stderr, "%s: topic %d names none of the keys \"%s\" of command %s\n", path.c_str(),
                         row.helpTopic, std::string(row.keys).c_str(), std::string(row.name).c_str());
            std::exit(1);
        }
    }
    const auto glance = topics.find(kKeysAtAGlanceTopic);
    if (glance == topics.end()) return;
    for (const std::string& key : KeysNamedIn(glance->second)) {
        const wyn::KeySlot slot = wyn::KeySlotOf(key);
        if (slot.kind == wyn::KeySlotKind::Unknown) continue;  // a key of the panels' own, as Up or Home
        bool bound = false;
        for (const wyn::CommandRow& row : wyn::kCommandTable)
            for (size_t i = 0; !wyn::KeyNameAt(row.keys, i).empty(); ++i)
                bound = bound || wyn::SameSlot(wyn::KeySlotOf(wyn::KeyNameAt(row.keys, i)), slot);
        if (!bound) {
            std::fprintf(stderr, "%s: topic %d names the key \"%s\", which runs no command\n", path.c_str(),
                         kKeysAtAGlanceTopic, key.c_str());
            std::exit(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mkmenu menus.txt KESTRAL.LIB [WYNFM.HLP]\n");
        return 2;
    }
    if (argc == 4) CheckHelp(argv[3]);
    g_file = argv[1];
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "mkmenu: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<Source> sources = Parse(in);
    if (sources.empty() || sources.size() > wyn::kMenuDirEntries) Fail(0, "between one and ten menus");

    std::vector<wyn::MenuLibraryEntry> entries;
    std::vector<Menu> menus;
    for (const Source& src : sources) {
        if (src.id.empty() || src.id.size() > wyn::kMenuIdMax) Fail(0, "menu id of 1 to 12 characters");
        if (src.commandKeys) CheckEveryCommandListed(src);
        menus.push_back(Builder(src).Build());
        entries.push_back({src.id, wyn::EncodeMenuRecords(menus.back(), 2)});
    }
    const std::vector<uint8_t> lib = wyn::BuildMenuLibrary(2, entries);

    for (const wyn::MenuLibraryEntry& e : entries) {
        const wyn::MenuLoad back = wyn::ReadMenuLibrary(lib, e.id);
        if (back.status != wyn::kMenuOk || wyn::EncodeMenuRecords(back.menu, 2) != e.records) {
            std::fprintf(stderr, "mkmenu: menu %s does not read back (status %d)\n", e.id.c_str(), back.status);
            return 1;
        }
    }

    // Written beside the target and renamed into place, so a failed run leaves no half file.
    const std::string out = argv[2];
    const std::string tmp = out + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(lib.data()), static_cast<std::streamsize>(lib.size()));
        if (!f.flush()) {
            std::fprintf(stderr, "mkmenu: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::fprintf(stderr, "mkmenu: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
