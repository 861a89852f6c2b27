#include "fm/shell/name_fragments.h"

#include "fm/shell/associations.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_host_name.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/proc/command_translate.h"

namespace wyn {

TemplateExpansion ExpandTemplateParts(std::string_view tmpl, const TemplateParts& parts) {
    TemplateExpansion x;
    for (char c : tmpl) {
        const std::string* value = c == '!' ? &parts.base : c == '#' ? &parts.ext : c == '@' ? &parts.dir : nullptr;
        if (!value) {
            x.text += c;
            x.fromName.push_back(false);
            continue;
        }
        if (!SafeSubstitution(*value)) x.unsafe = true;
        x.text += *value;
        x.fromName.insert(x.fromName.end(), value->size(), c != '@');
    }
    return x;
}

TemplateParts PartsOfDosName(std::string_view directory, std::string_view name) {
    TemplateParts parts;
    const size_t dot = name.find('.');
    parts.base = std::string(name.substr(0, dot));
    if (dot != std::string_view::npos) parts.ext = std::string(name.substr(dot + 1));
    parts.dir = std::string(directory);
    if (!parts.dir.empty() && parts.dir.back() == '\\') parts.dir.pop_back();
    return parts;
}

TemplateParts PartsOfEntry(const Dos& dos, std::string_view directory, std::string_view dosName) {
    TemplateParts parts = PartsOfDosName(directory, dosName);
    DosDirEntry e;
    if (dos.GetEntry(WithTrailingBackslash(std::string(directory)) + std::string(dosName), e) != kDosOk || !HostNameDiffers(e)) return parts;
    // A host name with no exact CP437 form keeps its alias parts; the word check of
    // ExpandTemplateForEntry keeps them from naming another file.
    const std::optional<std::string> host = Cp437FromUtf8(e.hostName);
    if (!host || HostTextFromCp437(*host) != e.hostName) return parts;
    // Without its last extension; a leading point starts the name, not an extension.
    const size_t dot = host->rfind('.');
    if (dot == std::string::npos || dot == 0) {
        parts.base = *host;
        parts.ext.clear();
    } else {
        parts.base = host->substr(0, dot);
        parts.ext = host->substr(dot + 1);
    }
    return parts;
}

std::optional<std::string> ExpandTemplateForEntry(const Dos& dos, std::string_view tmpl, std::string_view directory,
                                                  std::string_view dosName) {
    const std::string dir = WithTrailingBackslash(std::string(directory));
    const TemplateExpansion x = ExpandTemplateParts(tmpl, PartsOfEntry(dos, dir, dosName));
    if (x.unsafe) return std::nullopt;
    DosDirEntry self;
    const bool haveSelf = dos.GetEntry(dir + std::string(dosName), self) == kDosOk;

    std::string out;
    size_t i = 0;
    while (i < x.text.size()) {
        if (IsCommandWordBreak(x.text[i])) {
            out += x.text[i++];
            continue;
        }
        size_t end = i;
        bool fromName = false;
        for (; end < x.text.size() && !IsCommandWordBreak(x.text[end]); ++end)
            if (x.fromName[end]) fromName = true;
        const std::string word = x.text.substr(i, end - i);
        const bool backslash = word.find('\\') != std::string::npos;
        const bool path = HasDrivePrefix(word) || backslash || word.find('/') != std::string::npos;
        if (fromName && x.fromName[i] && word[0] == '-') {
            // A name that starts with "-" would be read as an option: as a path it cannot be.
            DosDirEntry e;
            if (path) out += backslash ? ".\\" : "./";
            else if (dos.GetEntry(dir + word, e) == kDosOk) out += "./";
            else return std::nullopt;
        } else if (fromName && !path) {
            // A plain word is taken for a file when it is that file's alias: a word made with a
            // part of this name may only ever be this file's.
            DosDirEntry e;
            if (dos.GetEntry(dir + word, e) == kDosOk && DosNamesEqual(word, e.name) && HostNameDiffers(e) &&
                !(haveSelf && e.hostName == self.hostName))
                return std::nullopt;
        }
        out += word;
        i = end;
    }
    return out;
}

}  // namespace wyn
