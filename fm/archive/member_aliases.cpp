/*
 * Builds a tree of the members' stored path levels, in which members naming the same levels share
 * nodes, then gives each level a DOS name and joins those names into every member's aliasedPath.
 * AliasMemberPaths works in three passes: it builds the tree while recording each member's chain
 * of node indices, names the children of each node through one DosNameTable, and then joins each
 * chain. MemberPathLevels does the splitting for the first pass.
 */
#include "fm/archive/member_aliases.h"

#include <string_view>
#include <unordered_map>

#include "platform/dos/dos_names.h"

namespace wyn {

namespace {

// One level of the archive's directory tree.
struct Node {
    std::string host;  // the level's stored name
    // The DOS name this level gets from its parent's name table; it stays empty for the root,
    // which is never part of a chain.
    std::string dos;
    std::unordered_map<std::string, uint32_t> children;  // by stored name
};

}  // namespace

std::vector<std::string_view> MemberPathLevels(std::string_view path) {
    std::vector<std::string_view> out;
    size_t at = 0;
    // "<=" lets the level after the last "/" be read; a trailing "/" then gives an empty level,
    // which is dropped. Example: "/a//b/" yields "a" and "b", and "" yields nothing.
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view level = path.substr(at, end - at);
        if (!level.empty() && level != ".") out.push_back(level);
        at = end + 1;
    }
    return out;
}

void AliasMemberPaths(std::vector<ArchiveMember>& members) {
    // Node 0 is the root; each new level becomes a child node, found again by its stored name.
    std::vector<Node> nodes(1);  // the root
    // chains[i] holds the node index of each level of member i, root excluded.
    std::vector<std::vector<uint32_t>> chains(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        uint32_t at = 0;
        for (const std::string_view level : MemberPathLevels(members[i].storedName)) {
            const std::string key(level);
            const auto found = nodes[at].children.find(key);
            uint32_t next = 0;
            if (found != nodes[at].children.end()) {
                next = found->second;
            } else {
                // The child is registered in nodes[at] and its index taken before push_back, since
                // push_back can reallocate the vector.
                next = static_cast<uint32_t>(nodes.size());
                nodes[at].children.emplace(key, next);
                nodes.push_back(Node{key, {}, {}});
            }
            chains[i].push_back(next);
            at = next;
        }
    }
    // A level's alias is chosen among its siblings only, and every member passing through that
    // node gets that same name.
    for (Node& node : nodes) {
        if (node.children.empty()) continue;
        std::vector<std::string> names;
        names.reserve(node.children.size());
        for (const auto& [name, index] : node.children)
            if (name != "..") names.push_back(name);
        const DosNameTable table(std::move(names), false);
        // Each table entry is matched back to its child node by the host name it was built from.
        for (const DosNameTable::Entry& e : table.Entries()) nodes[node.children.at(e.host)].dos = e.dos;
        if (const auto up = node.children.find(".."); up != node.children.end()) nodes[up->second].dos = "__";
    }
    for (size_t i = 0; i < members.size(); ++i) {
        std::string path;
        for (const uint32_t n : chains[i]) {
            if (!path.empty()) path += '\\';
            path += nodes[n].dos;
        }
        // A directory member gets a trailing "\"; a member whose path has no levels (stored as "/"
        // or ".") gets an empty aliasedPath.
        if (members[i].directory && !path.empty()) path += '\\';
        members[i].aliasedPath = std::move(path);
    }
}

}  // namespace wyn
